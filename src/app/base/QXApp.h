#pragma once

// The application-object base of the program family. It fixes the flavour
// from the two constructor flags, loads the start-up ini set, keeps the
// instance name, opens the process log, builds the names and folders of the
// family, holds the single-instance mutex, and owns what the whole program
// reaches through it: the settings files, the tag dictionary, the logged-in
// user and the server requesters. It is a plain object: main owns the Qt
// application and calls InitInstance; the running instance is instance().
// The libraries below the application reach it through IAppContext.

#include "platform/WindowMessage.h"
#include "util/AppContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AppRequester;
class CTagDic;
class IniFile;
class IniFileManager;
class LoginInfo;
class StudyInfo;
class Logger;
class UidSearchQido;
class ProcMonUtil;

class QXApp : public IAppContext {
public:
    QXApp(int standalone, int mediaViewer);
    ~QXApp() override;
    QXApp(const QXApp&) = delete;
    QXApp& operator=(const QXApp&) = delete;

    // The running application object; null before one is made current. The
    // current object is also the process's application context. Null takes
    // it away; the destructor of the current object does so.
    static QXApp* instance();
    static void setInstance(QXApp* app);

    // Start-up: the start-up ini (false, after "Failed to read INI file.",
    // ends the program), the instance name with the flavour letter, the log
    // and the drawing start. commandLine is logged.
    virtual bool InitInstance(const std::string& commandLine = {});

    // Virtual operations the viewer's application object overrides.
    virtual std::string getBuildDate() { return {}; }
    virtual bool checkWindowRects() { return true; }
    bool isCommandDisabled(int commandId, int context) override;

    // Settings files, dictionary, user ----------------------------------------

    // 0 common (the start-up ini without a common one), 1 start-up, 2
    // previous values; null for another kind.
    IniFile* getIniFile(int kind) override;
    CTagDic* getTagDic() const { return tagDic.get(); }
    // Loads "TagDic.dic" of the program folder, else the built-in dictionary
    // of resourceId; then the [Encoding] settings of the common ini.
    void loadTagDic(int resourceId);
    // Created on first use; never null.
    LoginInfo* getLoginInfo();
    int getUserLevel() override;
    // True when the user's permission mask holds any of the bits.
    bool hasPermission(std::uint32_t bits) override;
    Logger* getLogger() override { return logger.get(); }

    // No 32-bit emulation layer exists here: always false.
    bool isWow64Process() const { return false; }
    // True for a version of four "."-separated parts whose third is "500".
    static bool isVersion500(const std::string& version);
    // acceptOwnCert: [SERVER] HTTPS_ACCEPT_OWN_CERT of the start-up ini,
    // defaulting to [OPTION] HTTPS_ACCEPT_OWN_CERT of the common ini, else
    // true; isHttps set when the server is reached over HTTPS, else kept.
    // False, both kept, without a start-up ini.
    bool getHttpsOptions(bool& isHttps, bool& acceptOwnCert) const;

    // Work folder and named objects --------------------------------------------

    // The per-user work folder ending in "/": [MODE] PROFILEPATH, else the
    // application-data folder with the flavour's folder; with [GENERAL]
    // INSTANCE the instance name is one more level; then subFolder. Not
    // created here (makeWorkFolder does). Empty when no safe folder exists.
    std::string getWorkFolder(const std::string& subFolder) override;
    // getWorkFolder, created 0700; empty when it cannot be made.
    std::string makeWorkFolder(const std::string& subFolder);
    // Where dragged-out images go: [DND_OUTPUT] DIR (relative to the work
    // folder) or the work folder, then "DnDImage"; no trailing "/".
    std::string getDragImageFolder();
    // The auto-save file of [MODE] AUTOSAVE:PATH: "%APPDATA%" stands for the
    // application-data folder, a relative path lies in the work folder
    // (never beside the program); empty when it cannot be resolved. Each
    // step is logged under the caller's name.
    std::string resolveAutoSavePath(const std::string& configured, const std::string& caller);
    std::string getMainFrameClassName() const;
    std::string getClientFrameClassName() const;
    std::string getMutexName(const std::string& base) const;
    // True only when another process holds the mutex. Any other failure
    // answers false and leaves its reason in getInstanceMutexError(), which
    // the caller shows before ending.
    bool isAlreadyRunning(const std::string& mutexName, int messageId);
    const std::string& getInstanceMutexError() const { return instanceMutexError; }

    // Server connection and its options ----------------------------------------

    // Drops the requesters and clears the option states; standalone: true at
    // once, no requester. Otherwise builds the requester of [SERVER] OPTION
    // (false without one), with the thin-slice server chained when asked and
    // configured, asks the server's option states (a failed request: one
    // ERROR line, no requester, false) and, when asked, adds the sub-servers
    // SUB1 to SUB7 that are on and have a name and a URL, in that order.
    virtual bool connectServer(bool withThinSlice, bool withSubServers);
    // Deletes the sub-servers in list order, then the requester.
    virtual void disconnectServer();
    // Server flavour: the DICOMweb settings of the main server (WADOURL or
    // WADOURI set) and of every sub-server whose entry matches its label,
    // URL and HID exactly (the last matching entry wins); each owned by its
    // requester. kind 0 is the viewer's.
    void loadDicomWebSettings(int kind, int unused);
    // The QIDO servers of the study UID search: the DICOMweb clients of the
    // main server and the sub-servers that have a QIDO-RS address, in that
    // order. Made again by loadDicomWebSettings, emptied by disconnectServer;
    // a caller that gives the requesters their DICOMweb clients itself calls
    // updateQidoServers.
    const std::vector<UidSearchQido*>& getQidoServers() const { return qidoServers; }
    void updateQidoServers();
    // The certificate acceptance ([SERVER] HTTPS_ACCEPT_OWN_CERT, defaulting
    // to [OPTION] HTTPS_ACCEPT_OWN_CERT, else true) on the requester, the one
    // chained to it and every sub-server; false without a start-up ini.
    bool applyHttpsSettings();
    // Thumbnail and WADO options of the requesters; nothing without one.
    void applyXJpegThumbnailOptions();
    void applyThumbnailRetrievalType();
    void applyWadoTransferSyntaxes();
    // The column titles of [STUDYLIST_EX], [SEARCHSTUDY_EX], [SERIESLIST_EX]
    // and [PATIENTLIST_EX] applied to the list tables; null does nothing.
    void loadListExtensions(IniFile* settings);

    // Start-up ini set and settings files -------------------------------------

    // "QXLocal.ini" of the program folder, else "QXCommon.ini".
    bool loadStartupIni();
    // Server flavour: the common ini of the profile store, and the pushed
    // values of "QXLocalAll.ini" merged in memory when its mente is newer.
    bool loadServerProfiles();
    // The path of a usable copy of a settings file, or empty (never throws).
    std::string getAnyFile(const std::string& name, const std::string& folder);
    // Writes the unavailable sub-servers to "REdAvadudStatus.ini" of the work
    // folder; true when one was written.
    bool saveServerStatus();
    // Reads the sub-servers' availability back from that file.
    bool loadServerStatus();
    // True while that file marks no server unavailable: a failed server
    // request is then news the client program must hear (message 1063).
    // Only reads; the sub-servers' flags stay as they are.
    bool readServerStatus() override;
    // Whether patient information is hidden on this computer.
    bool isAnonymousTerminal();
    // The terminal-list rule: the exact address, then a.b.c.*, a.b.*, a.*.
    static bool isAnonymousAddress(const IniFile& terminals, const std::string& address);

    // Previous-value ini ------------------------------------------------------

    // Loads the ini of what the program remembers between runs (name is the
    // program's name); getIniFile(2) yields it afterwards. False only when,
    // in the server flavour, the user declines to start with defaults.
    bool loadPreviousValueIni(const std::string& name, bool perUser);
    // The exit step when the ini is kept: saved to its file, or uploaded
    // when loading tried the server store. False without an ini (or, for an
    // upload, without a requester).
    bool uploadPreviousValueIni();
    // The exit step when the ini is dropped: its file deleted (logged with
    // message 3085) and nothing written back later.
    void deletePreviousValueIni();
    // The local file the ini was loaded from and the program's own profile
    // reads and writes; empty after a load from the server store.
    const std::string& getPreviousValueIniPath() const { return previousValueIniPath; }

    // Close request, action log, version dialog --------------------------------

    using ExitMark = bool (LoginInfo::*)();
    // Asks the program of the window class to close (message 0x408) unless
    // its hand-over record says it is going already; at most one close
    // request of the family runs at a time. The target's record gets its
    // exit mark first, so it does not ask back. Null marks stand for the
    // client's record. -1 when nothing was sent or no window answered.
    int sendCloseRequest(const std::string& targetClass, bool waitForExit, int expectedResult, ExitMark checkExit,
                         ExitMark setExit);
    // Sends what the user did with a study to the server's action log when
    // the server has it on ("QXputLog"); false only when the request failed.
    bool writeActionLog(const StudyInfo* study, const std::string& exam, const std::string& action,
                        const std::string& note, AppRequester* through);
    bool writeActionLog(const std::string& exam, const std::string& action, const std::string& note,
                        AppRequester* through);
    bool writeActionLog(const std::string& action, const std::string& note);
    // Shows the version dialog of the plug-in "KVT/QXKVT.dll" of the program
    // folder (loaded by that absolute path only); a missing library or
    // export is only logged.
    void showKvtAboutDialog();
    // The edition code handed to the version dialog.
    std::string kvtEditionCode() const;

    // The masking level of the records the action log reports (0 shows
    // every column).
    std::uint32_t actionLogMaskFlags = 0;
    // Bounds of the close request's waits.
    MFCUtil::SendLimits closeRequestLimits;

    // Plumbing -------------------------------------------------------------

    const std::string& getInstanceName() const { return instanceName; }
    int getStandalone() const { return standalone; }
    int getMediaViewer() const { return mediaViewer; }
    // The folder of the files beside the program (ending in "/"); the
    // executable's folder unless set (tests give each object its own).
    const std::string& getProgramFolder() const { return programFolder; }
    void setProgramFolder(const std::string& folder);
    // The server connection sets these; tests put their peer here.
    AppRequester* getRequester() const { return requester.get(); }
    void setRequester(std::unique_ptr<AppRequester> server);
    void addSubServer(std::unique_ptr<AppRequester> server);
    const std::vector<std::unique_ptr<AppRequester>>& getSubServers() const { return subServers; }
    bool isAnySubServerDown() const { return anySubServerDown; }
    // The text of the last start-up failure that was shown.
    const std::string& getStartupError() const { return startupError; }

    // Server options the server connection records; false in the standalone
    // flavours.
    bool userLoginOption = false;
    bool userEditOption = false;
    bool actionLogOption = false;
    bool antUserManagementOption = false;
    bool useCommonDbOption = false;
    // The scan-position synchronisations ("topimage", "topimage2"): off,
    // and nothing in this program switches them on.
    bool scanPositionSyncOption = false;
    // Set by the main frame's close request, read at exit.
    bool checkWindowRectsAtExit = false;
    bool deletePreviousValueIniAtExit = false;
    // The server's URL scheme as the requester reports it (4 HTTPS).
    int serverScheme = 0;

protected:
    // The framework's plain message box at start-up; the base writes the
    // text to the standard error stream.
    virtual void showStartupError(const std::string& text);
    // The framework's plain message box with Yes and No, No the default;
    // true for Yes. The base answers No.
    virtual bool askYesNo(const std::string& text);
    std::string logVersionText() const;

    std::unique_ptr<LoginInfo> loginInfo;
    std::unique_ptr<IniFile> commonIni;
    std::unique_ptr<IniFile> startupIni;
    std::unique_ptr<IniFileManager> previousValueIni;
    std::string previousValueIniPath;
    std::string previousValueName;
    bool previousValueIniPerUser = false;
    bool previousValueIniFromServer = false;
    std::unique_ptr<AppRequester> requester;
    std::vector<std::unique_ptr<AppRequester>> subServers;
    // After the requesters, whose DICOMweb clients they search.
    std::vector<std::unique_ptr<UidSearchQido>> qidoSearches;
    std::vector<UidSearchQido*> qidoServers;
    bool anySubServerDown = false;
    std::unique_ptr<ProcMonUtil> instanceMutexHolder;
    std::string instanceMutexError;
    int standalone;
    int mediaViewer;
    std::unique_ptr<Logger> logger;
    std::unique_ptr<CTagDic> tagDic;
    std::string instanceName;
    std::string programFolder;
    std::string startupError;
    bool gdiplusStarted = false;

private:
    std::string workBaseFolder();
    // [MODE] PREVINIPATH when it can be made, else the work folder (writes
    // never go beside the program); empty when neither is usable.
    std::string previousValueFolder();
    void logLine(int level, const std::string& text) const;
};
