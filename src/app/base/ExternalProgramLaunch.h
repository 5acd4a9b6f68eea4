#pragma once

// One launch of an outside program: its fresh folder, the exports that the
// placeholders of its parameters name (each gives the path or identifier
// that replaces its placeholder, empty on failure after the numbered
// message), the table of placeholder values and the start itself: a
// program with an argument vector, a document opened by the desktop, or a
// web address with percent-encoded values.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class ExternalLaunchSource;
class ExternalProgram;
class ExternalProgramList;
class ImageInfo;
class LaunchTemplate;
class StudyInfo;

class ExternalProgramLaunch {
public:
    // Writes a bitmap of the launch's image at the path (own size or not).
    using BitmapWriter = std::function<bool(const std::filesystem::path& path, bool ownSize)>;

    ExternalProgramLaunch(ExternalProgramList& list, ExternalLaunchSource& source);

    // The document launch of the program.
    bool launch(const ExternalProgram& program);
    // The launch for one image of an analysis window, with its bitmap writer.
    bool launchForImage(const ExternalProgram& program, ImageInfo& image, const BitmapWriter& writer);
    // The clear or wake-up tool for a study.
    bool launchTool(const std::string& command, const std::string& parameters, StudyInfo& study);

    // Exports --------------------------------------------------------------

    // The image's own file path when it has one (nothing written), else a
    // DICOM file (TempNNN.dcm) or, with stored, the stored file (TempNNN.tag).
    std::string exportDicom(ImageInfo& image, bool stored);
    std::string exportBitmap(ImageInfo& image, bool ownSize);
    // A folder TempNNN of image0000001.dcm, ... for the target stacks, with
    // list.txt when asked.
    std::string exportFolder(bool withList);
    std::string exportWebList();
    std::string exportReadingState();
    std::string exportStackState();
    std::string registerReadingStateLink();
    std::string registerStackStateLink();

    // The launch's folder (made on first use; empty when it cannot be made).
    const std::filesystem::path& folder();

    // Starting ---------------------------------------------------------------

    // A web address: the command followed by the expanded parameters.
    bool openAddress(const std::string& address);
    // A program (or a document) with arguments, in the command's folder.
    bool startFile(const std::string& command, const std::vector<std::string>& arguments, bool hidden, bool wait);

    // Whether the command names a web address.
    static bool isWebAddress(const std::string& command);
    // A patient ID cut to its last length characters or padded with "0".
    static std::string fixedLengthId(const std::string& id, std::size_t length);
    // "YYYYMMDD" as "YYYY/MM/DD"; other texts unchanged.
    static std::string slashedDate(const std::string& date);
    // "left,top,width,height".
    static std::string rectText(long left, long top, long right, long bottom);

private:
    bool writeDicomFile(ImageInfo& image, const std::filesystem::path& path);
    std::string exportState(bool stack);
    void addCommonValues(LaunchTemplate& values, ImageInfo* image, StudyInfo& study, bool withImage,
                         const std::string& patientId, bool toolModality);
    bool run(const std::string& command, const std::string& parameters, LaunchTemplate& values, bool hidden,
             bool wait);

    ExternalProgramList& list;
    ExternalLaunchSource& source;
    std::filesystem::path folder_;
    bool folderTried = false;
    bool startFailed = false;
};
