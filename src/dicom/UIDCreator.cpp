#include "dicom/UIDCreator.h"

#include "platform/ModuleInfo.h"
#include "settings/IniFile.h"
#include "settings/IniFileManager.h"
#include "util/SystemUtil.h"
#include "util/TextUtil.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "SERIAL";
constexpr const char* kLockFileName = "QXSerial.lock";

const char* keyOf(UIDCreator::Counter counter)
{
    switch (counter) {
    case UIDCreator::Counter::SOP: return "SOP";
    case UIDCreator::Counter::Series: return "SERIES";
    case UIDCreator::Counter::Print: return "PRINT";
    }
    return "";
}

int limitOf(UIDCreator::Counter counter)
{
    return counter == UIDCreator::Counter::Print ? 999 : 99999;
}

int stepped(int value, UIDCreator::Counter counter)
{
    // A negative stored value simply counts on upwards.
    return value >= limitOf(counter) ? 1 : value + 1;
}

bool isDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// An exclusive flock held for one counter step.
class FileLock {
public:
    explicit FileLock(const fs::path& path)
    {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = std::system_category().message(errno);
            return;
        }
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno == EINTR)
                continue;
            error = std::system_category().message(errno);
            ::close(fd);
            fd = -1;
            return;
        }
    }
    ~FileLock()
    {
        if (fd >= 0)
            ::close(fd);  // drops the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd >= 0; }
    const std::string& errorText() const { return error; }

private:
    int fd = -1;
    std::string error;
};

std::string formatTime(const std::tm& time)
{
    char buf[32];
    std::tm copy = time;
    if (std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &copy) == 0)
        return {};
    return buf;
}

} // namespace

UIDCreator& UIDCreator::instance()
{
    static UIDCreator creator;
    return creator;
}

bool UIDCreator::isValidUID(const std::string& text)
{
    if (text.empty() || text.size() > kMaxUIDLength)
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        const std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!isDigits(part) || (part.size() > 1 && part[0] == '0'))
            return false;
        if (dot == std::string::npos)
            return true;
        start = dot + 1;
    }
}

bool UIDCreator::initialize(const std::string& hospitalCode, const std::string& terminalId,
                            const std::string& productNumber, const fs::path& folder,
                            const std::string& organisationRoot)
{
    const std::string classUID = organisationRoot + "." + productNumber;
    const std::string prefix = classUID + ".10" + hospitalCode + terminalId;
    std::string problem;
    if (!isValidUID(organisationRoot))
        problem = "the organisation root [" + organisationRoot + "] is not a UID";
    else if (!isDigits(productNumber) || !isValidUID(classUID))
        problem = "the product number [" + productNumber + "] is not a UID component";
    else if (!(hospitalCode.empty() || isDigits(hospitalCode)) || !(terminalId.empty() || isDigits(terminalId)))
        problem = "the hospital code [" + hospitalCode + "] and terminal id [" + terminalId +
                  "] must be digits";
    else if (prefix.size() + kSuffixLength > kMaxUIDLength)
        problem = "the UID prefix [" + prefix + "] leaves UIDs longer than 64 characters";
    if (!problem.empty()) {
        setError("UID settings refused: " + problem);
        return false;
    }

    const std::string version = util::readVersionStrings(util::getModulePath()).productVersion;
    std::lock_guard<std::mutex> guard(lock);
    uidPrefix = prefix;
    implementationClassUID = classUID;
    implementationVersionName = version.substr(0, 16);  // SH
    workFolder = folder;
    lastError.clear();
    return true;
}

bool UIDCreator::initializeFromSettings(const IniFile* common, const IniFile* startup, const fs::path& folder)
{
    auto value = [](const IniFile* ini, const char* key, const char* fallback) {
        return ini ? ini->getValue("UID", key, fallback) : std::string(fallback);
    };
    return initialize(value(common, "HOSPITAL_CODE", kDefaultHospitalCode),
                      value(startup, "TERMINAL_ID", kDefaultTerminalId),
                      value(common, "PRODUCT_NUMBER", kDefaultProductNumber), folder,
                      value(common, "ORGANIZATION_ROOT", kDefaultOrganisationRoot));
}

fs::path UIDCreator::getSerialFilePath() const
{
    std::lock_guard<std::mutex> guard(lock);
    return workFolder.empty() ? fs::path() : workFolder / kSerialFileName;
}

std::string UIDCreator::getLastError() const
{
    std::lock_guard<std::mutex> guard(lock);
    return lastError;
}

void UIDCreator::setError(std::string text)
{
    std::lock_guard<std::mutex> guard(lock);
    lastError = std::move(text);
}

std::string UIDCreator::createSOPInstanceUID(const std::tm& time)
{
    return create(".3.", time, Counter::SOP);
}

std::string UIDCreator::createSeriesUID(const std::tm& time)
{
    return create(".2.", time, Counter::Series);
}

std::string UIDCreator::create(const char* infix, const std::tm& time, Counter counter)
{
    const std::string stamp = formatTime(time);
    const int serial = next(counter);
    if (serial <= 0)
        return {};
    std::lock_guard<std::mutex> guard(lock);
    return uidPrefix + infix + stamp + "." + std::to_string(serial);
}

int UIDCreator::next(Counter counter)
{
    std::lock_guard<std::mutex> guard(lock);
    if (workFolder.empty()) {
        int& value = memoryCounters[static_cast<int>(counter)];
        value = stepped(value, counter);
        return value;
    }
    return nextFromFile(counter);
}

int UIDCreator::nextFromFile(Counter counter)
{
    std::error_code ec;
    fs::create_directories(workFolder, ec);
    FileLock fileLock(workFolder / kLockFileName);
    if (!fileLock.held()) {
        lastError = "cannot lock the serial counters in " + workFolder.string() + ": " + fileLock.errorText();
        return 0;
    }
    const fs::path path = workFolder / kSerialFileName;
    IniFileManager ini;
    if (!ini.openFile(path.c_str(), -1) && fs::exists(path, ec)) {
        lastError = "cannot read the serial counters " + path.string();
        return 0;
    }
    const std::string key = keyOf(counter);
    std::int32_t value = 0;
    const std::string text = util::trim(ini.getValue(kSection, key, "0"));
    if (!util::parseInt32(text, value)) {
        lastError = "the serial counter " + key + " [" + text + "] of " + path.string() + " is not a number";
        ini.clear();  // nothing to write back
        return 0;
    }
    const int n = stepped(value, counter);
    ini.setValue(kSection, key, std::to_string(n));
    if (!ini.save(path.c_str(), 0, 1000)) {
        // Handing the number out would give it again on the next step.
        lastError = "cannot write the serial counters " + path.string();
        ini.clear();
        return 0;
    }
    return n;
}
