// What the document keeps for the open patients on behalf of other parts:
// the perfusion-analysis results, and the KMD request files that ask an
// outside program to fetch a past study found on a remote DICOM node.

#include "model/document/QXImageDoc.h"

#include "analysis/CompartmentModelResultManager.h"
#include "model/StudyInfo.h"
#include "settings/IniFile.h"
#include "util/AppContext.h"
#include "util/CodePage.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/MessageIds.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kStartupIni = 1;

void logLine(const std::string& text)
{
    if (Logger* log = util::appLogger())
        log->write(Logger::kWarning, text);
}

// Our own request file names: 14 digits, "_", 5 digits, ".kmd".
bool isKmdFileName(const std::string& name)
{
    if (name.size() != 14 + 1 + 5 + 4 || name.compare(20, 4, ".kmd") != 0 || name[14] != '_')
        return false;
    for (std::size_t i = 0; i < 20; ++i)
        if (i != 14 && (name[i] < '0' || name[i] > '9'))
            return false;
    return true;
}

} // namespace

// Computation results ----------------------------------------------------------------

bool QXImageDoc::addCmResult(CompartmentModelResultManager* result)
{
    getCmResultList(true);
    return appendCmResult(result);
}

bool QXImageDoc::appendCmResult(CompartmentModelResultManager* result)
{
    if (!cmResults || !result)
        return false;
    Logger* log = loadServices_.perfusionLog;
    if (result != currentCmResult)
        deleteCurrentCmResult();
    currentCmResult = result;
    if (log)
        log->write(Logger::kError, "[CurrentCMResultManager]:Set");
    cmResults->add(result);
    if (log)
        log->write(Logger::kError, "[CMResultManagerList]:Append (" + std::to_string(cmResults->size()) + ")");
    return true;
}

bool QXImageDoc::setCurrentCmResult(CompartmentModelResultManager* result)
{
    if (!result)
        return false;
    // Making the current result current again must not delete it.
    if (result != currentCmResult)
        deleteCurrentCmResult();
    currentCmResult = result;
    if (Logger* log = loadServices_.perfusionLog)
        log->write(Logger::kError, "[CurrentCMResultManager]:Set");
    return true;
}

bool QXImageDoc::deleteCurrentCmResult()
{
    if (!currentCmResult || currentCmResult->getConstructionValue() != 0)
        return false;
    if (Logger* log = loadServices_.perfusionLog)
        log->write(Logger::kError, "[CurrentCMResultManager]:Delete");
    // A result that the list holds goes with the list.
    if (!cmResults || !cmResults->contains(currentCmResult))
        delete currentCmResult;
    currentCmResult = nullptr;
    notify(kCmResultDeleted, 0);
    return true;
}

bool QXImageDoc::deleteCmResults()
{
    deleteCurrentCmResult();
    if (cmResults) {
        if (Logger* log = loadServices_.perfusionLog)
            log->write(Logger::kError, "[CMResultManagerList]:Delete (size:" + std::to_string(cmResults->size()) + ")");
        // A current result of its own maker stays with its maker; one the list
        // holds goes with the list.
        if (currentCmResult && cmResults->contains(currentCmResult))
            currentCmResult = nullptr;
        delete cmResults;
        cmResults = nullptr;
        notify(kCmResultsDeleted, 0);
    }
    currentCmResult = nullptr;
    return true;
}

// KMD requests --------------------------------------------------------------------------

std::string QXImageDoc::getKmdFolder()
{
    IAppContext* context = util::appContext();
    if (!context)
        return {};
    std::string base;
    if (const IniFile* startup = context->getIniFile(kStartupIni))
        base = startup->getString("DICOM", "KMD_PATH", "");
    std::replace(base.begin(), base.end(), '\\', '/');
    // Without a setting the folder lies in the work folder, never beside
    // the program.
    if (base.empty())
        return context->getWorkFolder("kmd");
    return FileUtil::addBackslash(base) + "kmd/";
}

bool QXImageDoc::formatKmdLine(const StudyInfo& study, std::string& line)
{
    line.clear();
    const std::array<const std::string*, 7> fields{
        &study.getValue(12, 0), &study.getValue(1, 0),  &study.getValue(27, 0), &study.getValue(28, 0),
        &study.getValue(34, 0), &study.getValue(13, 0), &study.getValue(2, 0),
    };
    // The reader splits the line at commas and the file at line ends: a
    // value holding one would forge fields or requests.
    for (const std::string* field : fields)
        if (field->find_first_of(",\r\n") != std::string::npos)
            return false;
    line = "I," + *fields[0] + "," + *fields[1] + "," + *fields[2] + "," + *fields[3] + ",01," + *fields[4] + "," +
           *fields[5] + "," + *fields[6];
    return true;
}

bool QXImageDoc::writeKmdRequest(PatientInfo* /*patient*/, StudyInfo* study, const std::string& seriesKey)
{
    if (!study)
        return false;
    if (!seriesKey.empty() && study->findSeriesIndex(seriesKey, "") >= 0)
        return true;
    if (seriesKey.empty() && study->getChildCount() > 0)
        return false;
    if (study->getSourceKind() != StudyInfo::kSourceQuery)
        return false;

    std::string line;
    if (!formatKmdLine(*study, line)) {
        logLine("KMD request refused: a study value holds a comma or a line break");
        return false;
    }
    // The outside reader takes the legacy code page; a value it cannot
    // carry is refused, never written altered.
    const std::string encoded = util::fromUtf8(line);
    if (util::toUtf8(encoded) != line) {
        logLine("KMD request refused: a study value has no form in the legacy code page");
        return false;
    }

    const std::string folder = getKmdFolder();
    if (folder.empty())
        return false;
    if (!FileUtil::makeFolder(folder, 0700)) {
        if (IAppContext* context = util::appContext())
            context->showMessage(msg::FailedToCreateKMDFile_3718, "");
        return false;
    }
    const std::time_t now = kmdClock_ ? kmdClock_() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
    char name[64] = {};
    std::snprintf(name, sizeof name, "%s_%05d.kmd", stamp, kmdCounter);
    ++kmdCounter;

    const fs::path path = fs::path(folder) / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    const std::string bytes = encoded + "\r\n";
    bool written = fd >= 0 && FileUtil::writeAll(fd, bytes.data(), bytes.size());
    if (fd >= 0 && ::close(fd) != 0)
        written = false;
    if (!written) {
        logLine("KMD request not written: " + path.string());
        if (fd >= 0)
            ::unlink(path.c_str());
        return false;
    }
    study->setRetrievalRequested(true);
    return true;
}

void QXImageDoc::removeKmdFiles()
{
    const std::string folder = getKmdFolder();
    if (folder.empty())
        return;
    std::error_code error;
    // Without its trailing "/", so that a link is seen as a link.
    const fs::path path = fs::path(folder).parent_path();
    if (!fs::is_directory(fs::symlink_status(path, error)))
        return;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        if (fs::is_regular_file(it->symlink_status(entryError)) && isKmdFileName(it->path().filename().string()))
            fs::remove(it->path(), entryError);
    }
    // The folder goes only when nothing else is in it.
    ::rmdir(path.c_str());
}
