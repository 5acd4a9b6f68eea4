#pragma once

// The logged-in user of the process: who it is, its level, its permission
// mask and its per-user switches; the user records of the server, the
// authorisation ini that gives users their rights, the list of all users,
// and the user's own settings files in the server's profile store.

#include "app/base/AppRequester.h"
#include "model/LoginView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IniFile;
class IniFileManager;
class Logger;
class NamedSharedMemory;
class QXApp;

class LoginInfo : public LoginView {
public:
    // Levels.
    static constexpr int kNobody = -1;
    static constexpr int kHandOver = 0;
    static constexpr int kGuest = 1;
    static constexpr int kStudent = 2;
    static constexpr int kGeneral = 3;
    static constexpr int kAdmin = 4;
    static constexpr int kEngineer = 5;
    static constexpr int kAdministrator = 6;
    // The mask everybody starts with: the rights that "nopreset",
    // "hideMenu" and "fixedBar" take away.
    static constexpr std::uint32_t kInitialPermissions = 0x30800;
    // The built-in administrator's mask.
    static constexpr std::uint32_t kAdministratorPermissions = 0xFFFDFFFF;
    // The longest column of a user record that is read.
    static constexpr std::uint64_t kMaxColumnLength = 64 * 1024;

    // Both may be null. With an application whose instance name is not
    // empty, instanceKey is the MD5 of that name.
    LoginInfo(QXApp* app, Logger* logger);
    ~LoginInfo() override;
    LoginInfo(const LoginInfo&) = delete;
    LoginInfo& operator=(const LoginInfo&) = delete;

    // What the records and server reads see of the user. The filter
    // exclusions come from the authorisation ini of the application's
    // server (none without one).
    std::string getUserId() const override { return userId; }
    std::string getUserName() const override { return userName; }
    int getUserLevel() const override { return level; }
    std::vector<std::string> getFilterExclusions(const std::string& section) const override;

    // userId, or "dlluser" for an empty one when defaultIfEmpty is set.
    void getUserName(std::string& out, bool defaultIfEmpty) const;
    // True for level 6, or when a ","-token of the list is the level's name.
    bool isLevelInList(const std::string& list) const;
    // The name of a level ("guest" ... "engineer"), empty for the others.
    static std::string levelName(int level);

    // Level (1 without a level word) and mask from the comma list of level
    // and permission words; tokens compare exactly, untrimmed.
    static void parseAuthorization(const std::string& text, int& level, std::uint32_t& mask);
    // "mode0".."mode15" 1..16, "advanced" 17, else 0.
    static int parseDicomSaveMode(const std::string& text);
    static void getDefaultRights(bool& useSearch, bool& useConfig, int level);

    // The administrator's display name in the current language (message
    // 944), cached again at every switch of the message table.
    static void cacheAdministratorName();
    static std::string administratorName();
    // Registers the cache with the message-table switch once per process.
    static void registerAdministratorNameRefresher();

    // The display name of a user: the cached name for "administrator"
    // without a request; else from the server's user record.
    static bool fetchUserInfo(Logger* logger, AppRequester* requester, std::string& name, const std::string& userId);
    // "QXAuthorize.ini" of the profile store into target; false on failure.
    static bool getAuthorizeIni(AppRequester* requester, IniFile& target);
    // The keys of the section whose ","-list of user ids does not hold this
    // user.
    void getKeysWithoutUser(AppRequester* requester, std::vector<std::string>& out, const std::string& section) const;
    // Every user of the server with its rights (the administrator left out;
    // no password kept). The caller owns what is put into the list.
    static bool loadUserList(AppRequester* requester, std::vector<std::unique_ptr<LoginInfo>>& list, bool namesOnly);

    // Login -------------------------------------------------------------------

    // Logs the user in: "administrator" against the digest of [OPTION]
    // ADMINISTRATOR_PASSWORD_MD5 of the common settings (no server needed);
    // anyone else against the server's user record (the id padded with "0"
    // to idDigits, matched exactly or, without caseSensitiveId, in upper case
    // taking the server's spelling) and the password scheme passwordType:
    // "QXReport" DES crypt, "MD5" the hexadecimal digest, "FUJITSU" decided
    // by the server ("authentication"), otherwise the text in upper case.
    // Level and mask come from [Authorize] of the authorisation ini, the four
    // switches from its sections under the id as typed. With
    // allowUnknownUser an id without record logs in as guest. computerName
    // may be null; with publish the client's hand-over record is written.
    // Every failure is logged (never a password) and answers false; the
    // user fields change only on success (or before a failed publish).
    bool login(Logger* logger, AppRequester* requester, bool sendVendorType, const std::string& typedId, int idDigits,
               const std::string& passwordType, const char* typedPassword, const char* computer, bool publish,
               bool caseSensitiveId, bool allowUnknownUser);
    // login, then the send-DICOM rights completed from [OPTION]
    // SENDDICOM_AUTHORITY of settings when the mask holds both or neither of
    // "off_senddicom" and "on_senddicom"; false without settings. With
    // publish the record is written again.
    bool loginWithSettings(Logger* logger, AppRequester* requester, bool sendVendorType, const std::string& typedId,
                           int idDigits, const std::string& passwordType, const char* typedPassword,
                           const char* computer, bool publish, bool caseSensitiveId, IniFile* settings,
                           bool allowUnknownUser);
    static constexpr std::uint32_t kDicomBit = 0x2;
    static constexpr std::uint32_t kSendDicomBit = 0x2000000;
    static constexpr std::uint32_t kOffSendDicomBit = 0x20000000;
    static constexpr std::uint32_t kOnSendDicomBit = 0x40000000;
    static constexpr std::size_t kMaxUserIdBytes = 32;
    static constexpr std::size_t kMaxPasswordBytes = 128;

    // Per-user settings files ------------------------------------------------

    // The user's file of type T (with the default user's file as its
    // default; level 6 reads the default user's file itself), overridden
    // by the shared file "<T>All.ini" when its [file] mente is greater. Null
    // without a requester, for nobody and level 0, or when a request fails.
    std::unique_ptr<IniFileManager> loadUserSettings(Logger* logger, AppRequester* requester, const std::string& type,
                                                     const std::string& segment, const std::string& suffix) const;
    // The same as the built-in administrator (the default user's file).
    std::unique_ptr<IniFileManager> loadDefaultUserSettings(Logger* logger, AppRequester* requester,
                                                            const std::string& type, const std::string& segment,
                                                            const std::string& suffix);
    // Uploads the ini as the user's file (the default user's for level 6).
    // False for nobody and guests, without ini or requester, or on failure.
    bool saveUserSettings(Logger* logger, AppRequester* requester, const IniFileManager* ini, const std::string& type,
                          const std::string& segment, const std::string& suffix) const;

    // Login hand-over record ------------------------------------------------
    //
    // The logged-in user handed between the programs of the family: a named
    // shared block of kRecordSize bytes, fields at fixed offsets, texts
    // UTF-8 ending in NUL. Every operation names the record as its base name
    // followed by instanceKey; the writer also makes a 1-byte block named
    // instanceKey alone. The password field is always zeros.

    static constexpr std::size_t kRecordSize = 860;
    static constexpr std::size_t kExitMarkOffset = 729;
    static constexpr const char* kTovaRecordName = "QXTova_LoginUser_Information";
    static constexpr const char* kClientRecordName = "QXClient_LoginUser_Information";

    // The full name of a record: base followed by instanceKey.
    std::string recordName(const std::string& base) const { return base + instanceKey; }
    // Reads the record of a live writer into this object; false when there
    // is none (or it is short, another user's, open to others).
    bool openSharedMem(const std::string& name);
    bool openLoginSharedMem();
    // Makes the record (and the key block) from this object's fields and
    // holds it while this object lives or until the next hand-over
    // operation; the logger may be null.
    bool writeSharedMem(Logger* logger, const std::string& name);
    // The exit mark; a missing record counts as going to exit.
    bool isProcessGoingToExitSharedMem(const std::string& name);
    bool setExitOnSharedMem(const std::string& name);
    bool isClientGoingToExit();
    bool isTovaGoingToExit();
    bool setExitOnClient();
    bool setExitOnTova();
    // The record bytes of this object's fields with the given tick, and
    // the fields taken back from record bytes (false for fewer than
    // kRecordSize bytes; nothing is changed then).
    std::string encodeRecord(std::uint32_t tick) const;
    bool decodeRecord(const std::uint8_t* bytes, std::size_t size);

    bool modified = false;
    std::int32_t level = kNobody;
    std::string userId;
    std::string password;
    std::string userName;
    std::string computerName;
    std::string report;
    std::uint32_t loginTick = 0;
    std::uint32_t permissions = 0;
    std::int32_t dicomSaveDefaultMode[4] = {};
    std::int32_t dicomSaveUseModeButton[4] = {};
    std::int32_t dicomSaveSkipCalcCapacity[4] = {};
    std::int32_t dicomSaveMode = 0;
    std::string sendTo;
    bool useAntAutoSave = true;
    bool useAnnotationSave = false;
    bool useShutterSave = false;
    bool useSearch = true;
    bool useConfig = true;
    bool enableExcludeSpecifiedStudies = false;
    bool useStudyComment = false;
    std::string instanceKey;
    // The hand-over record and key blocks this object wrote, held while it
    // lives.
    std::unique_ptr<NamedSharedMemory> recordMapping;
    std::unique_ptr<NamedSharedMemory> keyMapping;

private:
    void closeMappings();
    std::string userFileName(const std::string& suffix) const;
};

// Receives user records ("getUserInfo"): column 0 the id, 1 and 2 the
// password and the name (name first when the server uses its common user
// database), 3 a number nobody reads. With a list target every row appends
// a new LoginInfo; listed users keep no password.
class UserInfoResultHandler : public AppReplyHandler {
public:
    explicit UserInfoResultHandler(std::vector<std::unique_ptr<LoginInfo>>* list);

    void onRow() override;
    // A column longer than LoginInfo::kMaxColumnLength is a reply error
    // (VMkReadException), refused before anything is allocated.
    void onColumn(AppReplyReader& reader, std::uint64_t length) override;

    bool rowSeen = false;
    std::string lastId;
    std::string lastPassword;
    std::string lastName;

private:
    std::vector<std::unique_ptr<LoginInfo>>* list;
    LoginInfo* current = nullptr;
    int column = 0;
};

// Receives the reply of "authentication": the password is accepted when the
// first column of the reply is exactly "1".
class AuthorizeHandler : public AppReplyHandler {
public:
    void onBegin() override { columns = 0; }
    void onColumn(AppReplyReader& reader, std::uint64_t length) override;

    bool accepted = false;
    int columns = 0;
};
