// Launches of outside programs. The parameter template is split into
// arguments once and every placeholder is replaced inside its argument in
// one pass (see LaunchTemplate), so study values never become part of a
// command line; exports write into a folder of this launch alone. The logs
// show the template, never the expanded arguments (they may hold a
// password).

#include "app/base/ExternalProgramLaunch.h"

#include "app/base/ExternalLaunchSource.h"
#include "app/base/ExternalProgram.h"
#include "app/base/ExternalProgramList.h"
#include "app/base/LaunchFolder.h"
#include "app/base/LaunchTemplate.h"
#include "app/base/QXApp.h"
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "model/ImageDataService.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "settings/IniFileManager.h"
#include "ui/base/TreeItem.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/TextUtil.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void logLine(int level, const std::string& text)
{
    if (Logger* logger = util::appLogger())
        logger->write(level, "ExternalProgram " + text);
}

std::string numbered(int number, const char* extension)
{
    char name[32];
    std::snprintf(name, sizeof name, "Temp%03d%s", number, extension);
    return name;
}

std::string timeText(const char* format)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

CTagDic* dictionary()
{
    if (QXApp* app = QXApp::instance(); app && app->getTagDic())
        return app->getTagDic();
    static CTagDic fallback;
    return &fallback;
}

// A path for the list files: one line each, so a path holding a line break
// cannot be written.
bool writeLines(const fs::path& path, const std::vector<std::string>& lines)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    for (const std::string& line : lines)
        out << line << "\n";
    out.close();
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    return static_cast<bool>(out);
}

// An export's result as a placeholder value: empty means it failed.
std::optional<std::string> orFailed(std::string path)
{
    return path.empty() ? std::nullopt : std::optional<std::string>(std::move(path));
}

bool hasLineBreak(const std::string& text)
{
    return text.find_first_of(std::string("\n\r\0", 3)) != std::string::npos;
}

} // namespace

void ExternalLaunchSource::showMessage(int messageId)
{
    util::appContext()->showMessage(messageId, std::string());
}

bool ExternalLaunchSource::writeBitmap(ImageInfo& image, const fs::path& path, bool ownSize)
{
    // The pixel image alone, drawn at the image's own size.
    (void)ownSize;
    if (!image.getPixelImage())
        return false;
    if (image.getWidth() < 10 || image.getHeight() < 10)
        return false;
    return image.saveAsPicture(path.string(), -1, 100, std::string());
}

fs::path ExternalLaunchSource::temporaryRoot()
{
    return fs::path(util::appContext()->getWorkFolder("Temp"));
}

ExternalProgramLaunch::ExternalProgramLaunch(ExternalProgramList& list, ExternalLaunchSource& source)
    : list(list), source(source)
{
}

bool ExternalProgramLaunch::isWebAddress(const std::string& command)
{
    return util::isHttpUrl(command);
}

std::string ExternalProgramLaunch::fixedLengthId(const std::string& id, std::size_t length)
{
    if (id.size() >= length)
        return id.substr(id.size() - length);
    return std::string(length - id.size(), '0') + id;
}

std::string ExternalProgramLaunch::slashedDate(const std::string& date)
{
    if (date.size() < 7)
        return date;
    return date.substr(0, 4) + "/" + date.substr(4, 2) + "/" + date.substr(6);
}

std::string ExternalProgramLaunch::rectText(long left, long top, long right, long bottom)
{
    return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right - left) + "," +
           std::to_string(bottom - top);
}

const fs::path& ExternalProgramLaunch::folder()
{
    if (!folderTried) {
        folderTried = true;
        const fs::path root = source.temporaryRoot();
        folder_ = LaunchFolder::create(root);
        if (!folder_.empty())
            list.noteLaunchRoot(root);
    }
    return folder_;
}

// Exports ---------------------------------------------------------------------

bool ExternalProgramLaunch::writeDicomFile(ImageInfo& image, const fs::path& path)
{
    SFDicomFile::Ptr file = SFDicomFile::create(dictionary());
    std::string error;
    if (!image.exportDicom(ImageDataService::instance(), *file, -1, 0, false, false, 0, false, error)) {
        logLine(Logger::kError, "export of " + image.getAttr(ImageAttr::SopInstanceUid) + " failed: " + error);
        source.showMessage(msg::FailedToDownloadImage_1851);
        return false;
    }
    if (!file->prepareSave(std::string())) {
        source.showMessage(msg::DICOMFileIsInvalid_1852);
        return false;
    }
    file->updateSpecificCharacterSet(false);
    if (!file->save(path, false)) {
        source.showMessage(msg::FailedToSaveImage_1853);
        return false;
    }
    return true;
}

std::string ExternalProgramLaunch::exportDicom(ImageInfo& image, bool stored)
{
    if (!image.getDicomPath().empty())
        return image.getDicomPath();
    if (folder().empty()) {
        source.showMessage(msg::FailedToCreateAWorkDirectory_1850);
        return {};
    }
    if (stored) {
        const fs::path path = folder() / numbered(list.nextTempNumber(), ".tag");
        try {
            ImageDataService* service = ImageDataService::instance();
            if (!service)
                throw std::runtime_error("no image-data service");
            service->saveImageFile(nullptr, image, 3, path);
            if (fs::exists(path))
                return path.string();
            source.showMessage(msg::FailedToDownloadImage_1851);
            return {};
        } catch (const std::exception& e) {
            logLine(Logger::kMessage, std::string("stored file not fetched, exported instead: ") + e.what());
        }
    }
    const fs::path path = folder() / numbered(list.nextTempNumber(), ".dcm");
    return writeDicomFile(image, path) ? path.string() : std::string();
}

std::string ExternalProgramLaunch::exportBitmap(ImageInfo& image, bool ownSize)
{
    if (folder().empty()) {
        source.showMessage(msg::FailedToCreateAWorkDirectory_1850);
        return {};
    }
    const fs::path path = folder() / numbered(list.nextTempNumber(), ".bmp");
    if (!source.writeBitmap(image, path, ownSize) || !fs::exists(path)) {
        source.showMessage(msg::FailedToDownloadImage_1855);
        return {};
    }
    return path.string();
}

std::string ExternalProgramLaunch::exportFolder(bool withList)
{
    if (folder().empty()) {
        source.showMessage(msg::FailedToCreateAWorkDirectory_1850);
        return {};
    }
    const fs::path target = folder() / numbered(list.nextTempNumber(), "");
    std::error_code ec;
    fs::remove_all(target, ec);
    if (!fs::create_directory(target, ec)) {
        source.showMessage(msg::FailedToCreateAWorkDirectory_1850);
        return {};
    }
    std::vector<std::string> paths;
    int number = 1;
    for (const ExternalLaunchSource::Stack& stack : source.targetStacks()) {
        if (stack.reconstruction) {
            source.showMessage(msg::CanTExecuteAReconstructedImage_1846);
            return {};
        }
        std::string previous;
        bool first = true;
        for (ImageInfo* image : stack.images) {
            if (!image)
                continue;
            const std::string& uid = image->getAttr(ImageAttr::SopInstanceUid);
            if (!first && uid == previous)
                continue;
            first = false;
            previous = uid;
            char name[32];
            std::snprintf(name, sizeof name, "image%07d.dcm", number++);
            const fs::path path = target / name;
            if (!writeDicomFile(*image, path))
                return {};
            if (withList)
                paths.push_back(path.string());
        }
    }
    if (withList && !paths.empty() && !writeLines(target / "list.txt", paths)) {
        source.showMessage(msg::FailedToCreateListFile_1854);
        return {};
    }
    return target.string();
}

std::string ExternalProgramLaunch::exportWebList()
{
    std::vector<std::string> paths;
    for (const ExternalLaunchSource::Stack& stack : source.targetStacks()) {
        if (stack.reconstruction) {
            source.showMessage(msg::CanTExecuteAReconstructedImage_1846);
            return {};
        }
        const int count = static_cast<int>(stack.images.size());
        const int start = std::clamp(stack.loopStart, 0, count);
        const int end = stack.loopEnd < 0 ? count - 1 : std::min(stack.loopEnd, count - 1);
        for (int i = start; i <= end; ++i) {
            ImageInfo* image = stack.images[std::size_t(i)];
            if (!image || image->getPositionNo() >= 1)
                continue;
            const std::string& path = image->getDicomPath();
            if (path.empty()) {
                source.showMessage(msg::DICOMFileIsNotFound_1862);
                return {};
            }
            // One path a line: a name holding a line break would split.
            if (hasLineBreak(path)) {
                source.showMessage(msg::FailedToCreatePathlist_1863);
                return {};
            }
            paths.push_back(path);
        }
    }
    if (paths.empty()) {
        source.showMessage(msg::FailedToCreatePathlist_1863);
        return {};
    }
    std::error_code ec;
    const fs::path webFolder = folder().empty() ? fs::path() : folder() / "weblist";
    if (webFolder.empty() || (!fs::create_directory(webFolder, ec) && !fs::is_directory(webFolder))) {
        source.showMessage(msg::FailedToCreateAWorkDirectory_1850);
        return {};
    }
    const fs::path path = webFolder / ("list" + timeText("_%Y%m%d%H%M%S") + ".txt");
    if (!writeLines(path, paths)) {
        source.showMessage(msg::FailedToCreatePathlist_1863);
        return {};
    }
    return path.string();
}

std::string ExternalProgramLaunch::exportReadingState()
{
    return exportState(false);
}

std::string ExternalProgramLaunch::exportStackState()
{
    return exportState(true);
}

// The reading state of the display (Temp.prs) or of the active stack
// (Temp.pr1) in ini form.
std::string ExternalProgramLaunch::exportState(bool stack)
{
    if (folder().empty()) {
        source.showMessage(msg::FailedToCreateAWorkDirectory_1850);
        return {};
    }
    IniFileManager ini;
    if (!(stack ? source.saveStackState(ini) : source.saveReadingState(ini)))
        return {};
    const fs::path path = folder() / (stack ? "Temp.pr1" : "Temp.prs");
    if (!ini.save(path.c_str(), 0, 1000)) {
        source.showMessage(stack ? msg::FailedToCreateStackStateFile_1857 : msg::FailedToCreatePresentationStateFile_1856);
        return {};
    }
    return path.string();
}

std::string ExternalProgramLaunch::registerReadingStateLink()
{
    IniFileManager ini;
    if (!source.saveReadingState(ini))
        return {};
    if (!source.hasServer()) {
        source.showMessage(msg::FailedToRegistPresentationStateNot_1858);
        return {};
    }
    // The server registration needs the application requester, which this
    // edition does not hold.
    source.showMessage(msg::FailedToRegistPresentationStateNot_1858);
    return {};
}

std::string ExternalProgramLaunch::registerStackStateLink()
{
    IniFileManager ini;
    if (!source.saveStackState(ini))
        return {};
    source.showMessage(msg::FailedToRegistPresentationStateNot_1858);
    return {};
}

// Values ------------------------------------------------------------------------

void ExternalProgramLaunch::addCommonValues(LaunchTemplate& values, ImageInfo* image, StudyInfo& study,
                                            bool withImage, const std::string& patientId, bool toolModality)
{
    values.add("%USERID%", [this]() -> std::optional<std::string> { return source.userId(); });
    values.add("%PASSWORD%", [this]() -> std::optional<std::string> { return source.password(); });
    values.addText("%EXAMID%", study.getValue(0, 0));
    values.addText("%PATIENTID%", study.getValue(1, 0));
    values.addText("%PATIENTID:7%", fixedLengthId(patientId, 7));
    values.addText("%PATIENTID:10%", fixedLengthId(patientId, 10));
    values.addText("%STUDY_IUID%", study.getValue(12, 0));
    if (withImage && image) {
        values.addText("%SERIES_IUID%", image->getAttr(ImageAttr::SeriesInstanceUid));
        values.addText("%SERIES_NO%", image->getSeriesNumberKey());
        values.addText("%MODALITY%", image->getAttr(ImageAttr::Modality));
        values.addText("%SOP_IUID%", image->getAttr(ImageAttr::SopInstanceUid));
        values.addText("%FRAME%", image->getAttr(ImageAttr::PositionNo));
        values.addText("%INSTANCE_NO%", image->getAttr(ImageAttr::InstanceNumber));
    } else if (toolModality) {
        values.addText("%MODALITY%", study.getValue(27, 0));
    }
}

namespace {

void addStudyValues(LaunchTemplate& values, StudyInfo& study)
{
    values.addText("%STUDY_DATE%", study.getStudyDate());
    values.addText("%STUDY_DATE2%", ExternalProgramLaunch::slashedDate(study.getStudyDate()));
}

void addColumnKeys(LaunchTemplate& values, StudyInfo& study)
{
    for (const ColumnKeyEntry* e = StudyInfo::getColumnKeyTable(); e && e->keyName; ++e)
        if (e->itemColumn >= 0)
            values.addText(std::string("%") + e->keyName + "%", study.getValue(e->itemColumn, 0));
}

} // namespace

// Starting -------------------------------------------------------------------------

bool ExternalProgramLaunch::openAddress(const std::string& address)
{
    if (source.usesMiniBrowser()) {
        source.openMiniBrowser(address);
        return true;
    }
    // A percent sign the template holds as text (not an escape) becomes
    // "%25"; the substituted values are encoded already.
    std::string text;
    for (std::size_t i = 0; i < address.size(); ++i) {
        const bool escape = address[i] == '%' && i + 2 < address.size() &&
                            std::isxdigit(static_cast<unsigned char>(address[i + 1])) &&
                            std::isxdigit(static_cast<unsigned char>(address[i + 2]));
        text += address[i] == '%' && !escape ? std::string("%25") : std::string(1, address[i]);
    }
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid() || !QDesktopServices::openUrl(url)) {
        logLine(Logger::kError, "the address could not be opened");
        return false;
    }
    return true;
}

bool ExternalProgramLaunch::startFile(const std::string& command, const std::vector<std::string>& arguments,
                                      bool hidden, bool wait)
{
    if (hidden)
        logLine(Logger::kMessage, "HDIECALL is read and ignored: a program's window cannot be started hidden here");
    const QFileInfo info(QString::fromStdString(command));
    const QString workFolder = info.absolutePath();
    if (!info.isExecutable() || info.isDir()) {
        // A document: the desktop opens it with its own program.
        if (!arguments.empty())
            logLine(Logger::kMessage, "a document gets no parameters: " + command);
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))) {
            logLine(Logger::kError, "could not open " + command);
            return false;
        }
        return true;
    }
    QStringList list;
    for (const std::string& a : arguments)
        list << QString::fromStdString(a);
    if (!wait) {
        if (!QProcess::startDetached(info.absoluteFilePath(), list, workFolder)) {
            logLine(Logger::kError, "could not start " + command);
            return false;
        }
        return true;
    }
    // Waiting: the main window refuses input while it paints on, through a
    // local event loop on the process's end; no thread blocks.
    QProcess process;
    process.setProgram(info.absoluteFilePath());
    process.setArguments(list);
    process.setWorkingDirectory(workFolder);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start();
    if (!process.waitForStarted(10000)) {
        logLine(Logger::kError, "could not start " + command);
        return false;
    }
    source.setMainWindowEnabled(false);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    source.setMainWindowEnabled(true);
    return true;
}

bool ExternalProgramLaunch::run(const std::string& command, const std::string& parameters, LaunchTemplate& values,
                                bool hidden, bool wait)
{
    logLine(Logger::kMessage, "start " + command + " with " + parameters);
    if (isWebAddress(command)) {
        std::string expanded;
        const LaunchTemplate::Result result = values.expandText(parameters, true, expanded);
        if (result == LaunchTemplate::Result::Refused)
            logLine(Logger::kError, "refused: a value holds a line break or NUL");
        if (result != LaunchTemplate::Result::Ok)
            return false;
        startFailed = !openAddress(command + expanded);
        return !startFailed;
    }
    std::vector<std::string> arguments, expanded;
    if (!LaunchTemplate::splitArguments(parameters, arguments)) {
        logLine(Logger::kError, "refused: the parameters have an unclosed quote");
        return false;
    }
    const LaunchTemplate::Result result = values.expand(arguments, false, expanded);
    if (result == LaunchTemplate::Result::Refused)
        logLine(Logger::kError, "refused: a value holds a line break or NUL");
    if (result != LaunchTemplate::Result::Ok)
        return false;
    startFailed = !startFile(command, expanded, hidden, wait);
    return !startFailed;
}

bool ExternalProgramLaunch::launch(const ExternalProgram& program)
{
    const std::string& command = program.command();
    const bool web = isWebAddress(command);
    if (!web && !fs::exists(command)) {
        source.showMessage(msg::ExecutableFileDoesNotExistCannot_1845);
        return false;
    }
    ImageInfo* image = source.focusImage();
    StudyInfo* study = image ? image->getStudy() : nullptr;
    if (!study)
        return false;
    const std::string& parameters = program.parameters();
    LaunchTemplate values;
    if (!web) {
        values.add("%DICOM%", [this, image]() -> std::optional<std::string> {
            if (source.showsReconstruction()) {
                source.showMessage(msg::CanTExecuteAReconstructedImage_1846);
                return std::nullopt;
            }
            ImageInfo* target = image;
            if (image->getMovieFlag()) {
                const std::vector<ImageInfo*> shown = source.activeImages();
                target = shown.empty() ? nullptr : shown.front();
            }
            return orFailed(target ? exportDicom(*target, false) : std::string());
        });
        values.add("%FILENAME%", [this, image]() -> std::optional<std::string> {
            if (source.showsReconstruction()) {
                source.showMessage(msg::CanTExecuteAReconstructedImage_1846);
                return std::nullopt;
            }
            return orFailed(exportDicom(*image, true));
        });
        values.add("%BITMAP%", [this, image]() -> std::optional<std::string> {
            return orFailed(exportBitmap(*image, false));
        });
        values.add("%BITMAP_ORIGIN%", [this, image]() -> std::optional<std::string> {
            return orFailed(exportBitmap(*image, true));
        });
        values.add("%DICOM2%", [this]() -> std::optional<std::string> {
            ImageInfo* second = nullptr;
            bool reconstruction = false;
            if (!source.secondStack(second, reconstruction))
                return std::nullopt;
            if (!second)
                return std::string();
            if (reconstruction) {
                source.showMessage(msg::CanTExecuteAReconstructedImage_1846);
                return std::nullopt;
            }
            return orFailed(exportDicom(*second, false));
        });
        // "%FOLDER%" and "%LIST%" share one export.
        auto folderPath = std::make_shared<std::optional<std::string>>();
        auto folderDone = std::make_shared<bool>(false);
        const bool withList = LaunchTemplate::mentions(parameters, "%LIST%");
        auto exportOnce = [this, folderPath, folderDone, withList]() {
            if (!*folderDone) {
                *folderDone = true;
                std::string path = exportFolder(withList);
                if (!path.empty())
                    *folderPath = path;
            }
            return *folderPath;
        };
        values.add("%FOLDER%", exportOnce);
        values.add("%LIST%", [exportOnce]() -> std::optional<std::string> {
            const std::optional<std::string> path = exportOnce();
            return path ? std::optional<std::string>((fs::path(*path) / "list.txt").string()) : std::nullopt;
        });
        values.add("%WEBLIST%", [this]() -> std::optional<std::string> {
            if (source.showsReconstruction()) {
                source.showMessage(msg::CanTExecuteAReconstructedImage_1846);
                return std::nullopt;
            }
            return orFailed(exportWebList());
        });
        values.add("%PRS%", [this]() -> std::optional<std::string> {
            return orFailed(exportReadingState());
        });
        values.add("%STACK%", [this]() -> std::optional<std::string> {
            return orFailed(exportStackState());
        });
    } else if (LaunchTemplate::mentions(parameters, "%PRS%")) {
        source.showMessage(msg::PresentationStateFileIsNotBy_1847);
        return false;
    }
    values.add("%PRSLINK%", [this]() -> std::optional<std::string> {
        return orFailed(registerReadingStateLink());
    });
    if (!web)
        values.add("%STACKLINK%", [this]() -> std::optional<std::string> {
            return orFailed(registerStackStateLink());
        });
    addCommonValues(values, image, *study, true, source.currentPatientId(), false);
    values.addText("%SYSTEMDATE%", timeText("%Y/%m/%d"));
    values.addText("%SYSTEMDATETIME%", timeText("%Y/%m/%d %H:%M:%S"));
    addStudyValues(values, *study);
    values.add("%SERVERURL%", [this, image]() -> std::optional<std::string> { return source.serverUrl(*image); });
    addColumnKeys(values, *study);
    const RECT main = source.mainWindowRect(), view = source.viewRect();
    const RECT mainMonitor = source.stackMonitorRect(false), viewMonitor = source.stackMonitorRect(true);
    values.addText("%QXIMAGE_RECT%", rectText(main.left, main.top, main.right, main.bottom));
    values.addText("%IMAGE_RECT%", rectText(view.left, view.top, view.right, view.bottom));
    values.addText("%STACKMONITOR_QXIMAGE_RECT%",
                   rectText(mainMonitor.left, mainMonitor.top, mainMonitor.right, mainMonitor.bottom));
    values.addText("%STACKMONITOR_IMAGE_RECT%",
                   rectText(viewMonitor.left, viewMonitor.top, viewMonitor.right, viewMonitor.bottom));
    startFailed = false;
    if (!run(command, parameters, values, program.isHidden(), program.waitsForExit())) {
        // The exports tell their own failures; a program that would not
        // start is told here.
        if (startFailed)
            source.showMessage(msg::ExecutableFileDoesNotExistCannot_1845);
        return false;
    }
    return true;
}

bool ExternalProgramLaunch::launchForImage(const ExternalProgram& program, ImageInfo& image,
                                           const BitmapWriter& writer)
{
    StudyInfo* study = image.getStudy();
    if (!study)
        return false;
    const std::string& command = program.command();
    const bool web = isWebAddress(command);
    if (!web && !fs::exists(command)) {
        source.showMessage(msg::ExecuteFileDoesNotExist_1849);
        return false;
    }
    const std::string& parameters = program.parameters();
    LaunchTemplate values;
    if (!web) {
        for (const char* name : {"%DICOM%", "%DICOM2%", "%FILENAME%"})
            if (LaunchTemplate::mentions(parameters, name)) {
                source.showMessage(msg::CanTExecuteAReconstructedImage_1846);
                return false;
            }
        for (const auto& [name, ownSize] : {std::pair{"%BITMAP%", false}, std::pair{"%BITMAP_ORIGIN%", true}})
            values.add(name, [this, &writer, ownSize]() -> std::optional<std::string> {
                if (folder().empty()) {
                    source.showMessage(msg::FailedToCreateAWorkDirectory_1850);
                    return std::nullopt;
                }
                const fs::path path = folder() / numbered(list.nextTempNumber(), ".bmp");
                if (!writer || !writer(path, ownSize))
                    return std::nullopt;
                return path.string();
            });
    }
    if (LaunchTemplate::mentions(parameters, "%PRS%") || LaunchTemplate::mentions(parameters, "%STACK%")) {
        source.showMessage(msg::CanTExecuteAReconstructedImage_1846);
        return false;
    }
    addCommonValues(values, &image, *study, true, study->getValue(1, 0), false);
    addStudyValues(values, *study);
    addColumnKeys(values, *study);
    return run(command, parameters, values, false, false);
}

bool ExternalProgramLaunch::launchTool(const std::string& command, const std::string& parameters, StudyInfo& study)
{
    if (!isWebAddress(command) && !fs::exists(command))
        return false;
    LaunchTemplate values;
    addCommonValues(values, nullptr, study, false, study.getValue(1, 0), true);
    addStudyValues(values, study);
    addColumnKeys(values, study);
    return run(command, parameters, values, false, false);
}
