#pragma once

// The one maker of new UIDs: SOP Instance and Series Instance UIDs of the
// objects the program creates, the implementation identification written
// into the meta information of files it re-encodes, and the running numbers
// of film-print jobs.
//
// A UID is <prefix>.3.<time>.<serial> (SOP instance) or
// <prefix>.2.<time>.<serial> (series), where the prefix is
// <organisation root>.<product number>.10<hospital code><terminal id> and
// time is YYYYMMDDhhmmss. The organisation root and the product number are
// settings: [UID] "ORGANIZATION_ROOT" and "PRODUCT_NUMBER" of the common
// settings, with the defaults below. The defaults are placeholders: a site
// that makes objects for real use sets the root registered to it.
//
// The serials come from the counter file "QXSerial.ini" in the work folder,
// section [SERIAL], keys "SOP" and "SERIES" (1 .. 99999) and "PRINT"
// (1 .. 999), each holding the last number handed out. A counter step reads,
// increments and writes the file while holding the process's lock and an
// flock on "QXSerial.lock" beside it, so threads and processes sharing the
// work folder never receive the same number. A step whose file cannot be
// read as a number or cannot be written hands out nothing.

#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>

class IniFile;

class UIDCreator {
public:
    // 19 characters, like a maker's root.
    static constexpr const char* kDefaultOrganisationRoot = "1.2.826.0.1.3680043";
    static constexpr const char* kDefaultProductNumber = "10000001";
    static constexpr const char* kDefaultHospitalCode = "20000";
    static constexpr const char* kDefaultTerminalId = "000";
    static constexpr const char* kSerialFileName = "QXSerial.ini";
    static constexpr std::size_t kMaxUIDLength = 64;
    // What a UID adds to the prefix at most: ".3." + 14 digits + "." + 5 digits.
    static constexpr std::size_t kSuffixLength = 23;

    enum class Counter { SOP, Series, Print };

    UIDCreator() = default;
    virtual ~UIDCreator() = default;
    UIDCreator(const UIDCreator&) = delete;
    UIDCreator& operator=(const UIDCreator&) = delete;

    // The program's instance.
    static UIDCreator& instance();

    // Builds the prefix and the implementation identification; the counter
    // file is kept in workFolder (empty: counters live in memory only). False,
    // with the reason in getLastError() and the fields left as they were,
    // when the UIDs made from these parts would not be valid: a part that is
    // not digits and dots (hospital code and terminal id digits only), or a
    // prefix too long for a UID of at most 64 characters.
    bool initialize(const std::string& hospitalCode, const std::string& terminalId,
                    const std::string& productNumber, const std::filesystem::path& workFolder,
                    const std::string& organisationRoot = kDefaultOrganisationRoot);
    // initialize with [UID] "HOSPITAL_CODE", "ORGANIZATION_ROOT" and
    // "PRODUCT_NUMBER" of the common settings and [UID] "TERMINAL_ID" of the
    // start-up settings (either may be null: the defaults).
    bool initializeFromSettings(const IniFile* common, const IniFile* startup,
                                const std::filesystem::path& workFolder);

    // A new UID; empty when no serial could be had (see getLastError()).
    std::string createSOPInstanceUID(const std::tm& time);
    std::string createSeriesUID(const std::tm& time);

    // The next value of a counter; 0 when none could be had.
    int nextInstanceSerial() { return next(Counter::SOP); }
    int nextSeriesSerial() { return next(Counter::Series); }
    int nextPrintSerial() { return next(Counter::Print); }

    const std::string& getUIDPrefix() const { return uidPrefix; }
    const std::string& getImplementationClassUID() const { return implementationClassUID; }
    const std::string& getImplementationVersionName() const { return implementationVersionName; }
    std::filesystem::path getSerialFilePath() const;
    std::string getLastError() const;

    // True for a non-empty text of digits and single dots, starting and
    // ending with a digit, without leading zeros in a component, of at most
    // 64 characters.
    static bool isValidUID(const std::string& text);

private:
    int next(Counter counter);
    int nextFromFile(Counter counter);
    std::string create(const char* infix, const std::tm& time, Counter counter);
    void setError(std::string text);

    mutable std::mutex lock;  // guards every field and serialises counter steps
    std::string uidPrefix;
    std::string implementationClassUID;
    std::string implementationVersionName;
    std::filesystem::path workFolder;
    int memoryCounters[3] = {0, 0, 0};
    std::string lastError;
};
