#pragma once

// One DICOM object in memory: its data set, the file meta information, the
// transfer syntax in force and the converter of its text values. It reads
// Part-10 files and streams (with or without the preamble and meta group)
// and answers the frame, window, spacing and palette questions of the image
// code.
//
// Sharing follows one rule: the object is counted (addRef / release) and
// the last release deletes it. It is made with create(), whose holder takes
// the first count; it is never deleted directly, nor held on the stack.

#include "dicom/SFElementSet.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CTagDic;
class Logger;
class MultibyteCtrl;
class SFElementSet;
class SFErrorList;
class SyntaxInfo;
struct ImagePixelModuleInfo;
class VMkStream;

namespace util {
class NamedBuffer;
}

class SFDicomFile : public SFElementSet {
public:
    using Ptr = boost::intrusive_ptr<SFDicomFile>;

    static Ptr create(CTagDic* dictionary);

    void addRef();
    void release();
    int getUseCount() const { return useCount.load(); }

    // Reading --------------------------------------------------------------

    // How an object is read.
    struct ReadOptions {
        // Pixel Data is left in the stream; readPixelData loads a frame.
        bool deferPixelData = false;
        // The syntax of a bare data set (no "DICM" after a 128-byte
        // preamble); empty: implicit VR little endian, retried once as
        // explicit VR little endian.
        std::string defaultTransferSyntax = {};
        // Gets the ERROR line of a failure and the reader's log lines.
        Logger* logger = nullptr;
        // With a list, the object is also checked against the dictionary and
        // its SOP class's rules, and every problem found is appended.
        SFErrorList* errors = nullptr;
    };

    // Reads one object from length bytes at the stream's position.
    bool read(VMkStream* stream, std::uint64_t length, const ReadOptions& options);
    // Reads one object from a file, on any storage: the header in a few
    // blocks that grow from a small first one, a large value (pixel data)
    // in one read straight into its buffer, so no byte is read or copied
    // twice.
    bool read(const std::filesystem::path& path, const ReadOptions& options);

    // The same reads with their options one by one.
    bool parse(VMkStream* stream, std::uint64_t length, bool deferPixelData, const std::string& defaultTransferSyntax,
               Logger* logger, SFErrorList* errors);
    bool parseStream(Logger* logger, VMkStream* stream, bool deferPixelData, const std::string& defaultTransferSyntax);
    bool loadFile(const std::filesystem::path& path, bool deferPixelData, const std::string& defaultTransferSyntax,
                  Logger* logger, SFErrorList* errors);
    bool load(Logger* logger, const std::filesystem::path& path, bool deferPixelData,
              const std::string& defaultTransferSyntax);
    // Loads a frame of Pixel Data left in the stream by a deferred read.
    bool readPixelData(util::NamedBuffer& buffer, VMkStream* stream, int frameIndex);

    const std::string& getLastError() const { return lastError; }
    CTagDic* getDictionary() const { return dictionary; }
    // Group 0002 as read; null without "DICM" or for an object made in memory.
    const SFElementGroup* getMetaGroup() const { return metaGroup.get(); }
    const std::string& getTransferSyntaxUID() const { return transferSyntaxUID; }
    const SyntaxInfo* getSyntaxInfo() const { return syntaxInfo; }
    const std::string& getMediaStorageSOPClassUID() const { return mediaStorageSOPClassUID; }
    const std::string& getMediaStorageSOPInstanceUID() const { return mediaStorageSOPInstanceUID; }
    const std::string& getImplementationClassUID() const { return implementationClassUID; }
    const std::string& getImplementationVersionName() const { return implementationVersionName; }

    // Writing --------------------------------------------------------------

    // Readies the object for writing: the character-set terms (empty: those
    // the text values use), person names encoded for them, even text
    // lengths, (0040,0253) as SH, and the SOP class's rules of the
    // dictionary. A text value the terms cannot hold switches the whole
    // object to "ISO_IR 192", every text re-encoded as UTF-8. False, with
    // lastError, when a required element is missing or empty.
    bool prepareSave(const std::string& charsetTerms);
    // Preamble, "DICM", the file meta information rebuilt from the object's
    // strings (little endian, explicit VR, with its group length), then the
    // data set in the object's transfer syntax. False without a transfer
    // syntax (nothing written) or when a writer fails.
    bool writeStream(VMkStream* stream, bool withGroupLengths) const;
    // Writes a Part-10 file: to a temporary file in the same folder, renamed
    // over path only when complete, so a failed save leaves the file that was
    // there untouched. The new file is readable by its owner only. A failure
    // leaves the system's reason in lastError; temporaries that killed saves
    // of the same file left behind are removed.
    bool save(const std::filesystem::path& path, bool withGroupLengths) const;
    // The data set alone, without group lengths, in a byte-order kind.
    bool writeElements(VMkStream* stream, int byteOrderKind) const;
    // The identification written as (0002,0012) and (0002,0013); an empty
    // class UID writes the program's own.
    void setImplementationIdentity(std::string classUID, std::string versionName);
    void setMediaStorageUIDs(std::string sopClassUID, std::string sopInstanceUID);

    // Transfer syntax ------------------------------------------------------

    // The syntax of a byte-order kind (0 implicit, 1 explicit little, 2
    // explicit big; another kind keeps the current one) and a compression
    // code; combinations without a syntax leave the UID empty.
    void setTransferSyntax(int byteOrderKind, int compression);
    // A syntax by its UID (one the dictionary knows, else no syntax record).
    void setTransferSyntaxUID(std::string uid) { setSyntax(std::move(uid)); }
    void getTransferSyntaxName(std::string& out) const;
    // The compression code of the syntax, -1 without one.
    int getSyntaxFlags() const;

    // Character set --------------------------------------------------------

    void resetCharset();
    MultibyteCtrl* getCharsetConverter();
    void getCharsetName(std::string& out, const std::string& newTerms);
    void updateSpecificCharacterSet(bool resetUsage);
    void setSpecificCharset(std::string& terms);
    bool usesUnicodeCharset() const;

    // Objects of the program's own ------------------------------------------

    // Replaces the content by the attributes of DICOM JSON text (an array of
    // objects; see DicomJsonReader); defaultTransferSyntax stands in for a
    // missing (0002,0010). Malformed or over-limit text leaves the object as
    // it was; a missing, unknown or unsupported syntax gives false.
    bool readJson(const std::string& jsonText, Logger* logger, const std::string& defaultTransferSyntax);
    // The image pixel attributes whose mask bits are set; Pixel Data (bit 9)
    // becomes one OB frame holding a copy of the bytes, and the object's
    // syntax implicit VR little endian.
    void putImagePixelModule(const ImagePixelModuleInfo& info);

    // Copies ---------------------------------------------------------------

    Ptr clone(bool copyOption) const;
    void assign(const SFDicomFile& other, bool copyOption);

    // Frames and display attributes ----------------------------------------

    SFElementSet* getPerFrameItem(int frameIndex, std::uint16_t group, std::uint16_t element) const;
    SFElementSet* getSharedItem(std::uint16_t group, std::uint16_t element) const;
    SFElementSet* getPerFrameItem(int frameIndex, DicomTag t) const { return getPerFrameItem(frameIndex, t.group, t.element); }
    SFElementSet* getSharedItem(DicomTag t) const { return getSharedItem(t.group, t.element); }
    bool getFrameData(const std::uint8_t*& bytes, std::uint64_t& length, int frameIndex) const;
    bool getOverlayData(const std::uint8_t*& bytes, std::uint64_t& length, std::uint16_t group) const;
    bool getDefaultWindow(double& centre, double& width, int frameIndex, int windowIndex) const;
    bool getWindowFromPixelRange(double& centre, double& width) const;
    void setPixelSpacingMode(int mode);
    int getPixelSpacingMode() const { return pixelSpacingMode; }
    bool getPixelSpacing(double& columnSpacing, double& rowSpacing, int frameIndex) const;
    // The duration of a frame and its start offset (the sum of the
    // durations up to and including it) from the Frame Time Vector
    // (0018,1065). The two lists are made once from the element's text, its
    // pieces read in the C locale, and kept with the object. False when the
    // vector holds no value for the frame.
    bool getFrameTimeFromVector(int frameIndex, double& duration, double& offset) const;
    // One colour channel (0 red, 1 green, 2 blue) of the palette as 2^bits
    // bytes (bits 1 to 16).
    bool getPaletteLUT(std::uint8_t* table, int bits, int channel) const;

    bool setStringByDictionary(std::uint16_t group, std::uint16_t element, const std::string& text);
    bool setStringByDictionary(DicomTag t, const std::string& text) { return setStringByDictionary(t.group, t.element, text); }

protected:
    explicit SFDicomFile(CTagDic* dictionary);
    ~SFDicomFile() override;

private:
    friend void intrusive_ptr_add_ref(SFDicomFile* file) { file->addRef(); }
    friend void intrusive_ptr_release(SFDicomFile* file) { file->release(); }

    bool parseOnce(VMkStream* stream, std::uint64_t length, const ReadOptions& options, bool& retry);
    bool readMetaGroup(VMkStream* stream, Logger* logger);
    void checkClassRules(SFErrorList* errors);
    bool fail(Logger* logger, std::string message);
    void setSyntax(std::string uid);
    // Selects transferSyntaxUID; false (371, 372 or 373) when it is missing,
    // unknown or not supported.
    bool selectTransferSyntax(Logger* logger);
    void switchToUtf8();
    bool needsUtf8(const std::string& previousTerms);
    bool applyClassRules();

    CTagDic* dictionary;
    std::unique_ptr<MultibyteCtrl> charsetConverter;
    std::unique_ptr<SFElementGroup> metaGroup;
    std::string transferSyntaxUID;
    const SyntaxInfo* syntaxInfo = nullptr;
    std::string mediaStorageSOPClassUID;
    std::string mediaStorageSOPInstanceUID;
    std::string implementationClassUID;
    std::string implementationVersionName;
    mutable std::string lastError;  // a failed save, const, tells its reason too
    std::atomic<int> useCount{0};
    int pixelSpacingMode = -1;
    // The Frame Time Vector's increments and running sums, with the text
    // they were made from.
    mutable std::mutex frameTimesMutex;
    mutable std::string frameTimesText;
    mutable std::vector<double> frameIncrements;
    mutable std::vector<double> frameTimeSums;
};
