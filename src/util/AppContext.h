#pragma once

// What the libraries below the application reach of the application
// object: its services through one small interface that the application
// implements. A null context means no logger, no settings files, nobody
// logged in, and progress jobs run on a plain thread.

#include <cstdint>
#include <memory>
#include <string>

class IniFile;
class Logger;
class ProgressWorker;
class QIcon;

class IAppContext {
public:
    virtual ~IAppContext();

    // The process log; null when the process writes none.
    virtual Logger* getLogger() { return nullptr; }

    // Runs a progress job to its end and answers its result: the viewer
    // shows the progress dialog (the user may interrupt), tools and tests
    // run the job on a plain thread and wait for it.
    virtual bool runProgress(const std::shared_ptr<ProgressWorker>& job);

    // The settings file of a kind: 0 common (the start-up ini when there is
    // no common one), 1 start-up, 2 previous values; null for any other
    // kind or while none is loaded. Not owned.
    virtual IniFile* getIniFile(int kind);
    // The per-user work folder with subFolder below it, ending in "/";
    // empty when there is none.
    virtual std::string getWorkFolder(const std::string& subFolder);
    // The logged-in user's level (-1 nobody) and whether its permission
    // mask holds any of the bits.
    virtual int getUserLevel() { return -1; }
    virtual bool hasPermission(std::uint32_t bits);
    // Whether a command is unavailable to this user, flavour and option set.
    virtual bool isCommandDisabled(int commandId, int context);
    // Shows the numbered message (filled with arg where it holds "%s") and
    // answers the button pressed; without a window side the text goes to the
    // log and the answer is 0.
    virtual int showMessage(int messageId, const std::string& arg);
    // The password question of a locked medium or file: asks for the
    // password until the digest of what was typed (hexDigits its 16-digit
    // alphabet) equals storedDigest, telling a wrong one by message 2738;
    // false when the user gives up. Without a window side nothing can be
    // typed: false.
    virtual bool askPassword(const std::string& storedDigest, const std::string& hexDigits);

    // Message-box styles and answers, with the values the Windows message
    // box gives them.
    static constexpr int kStyleOk = 0;
    static constexpr int kStyleYesNoCancel = 3;
    static constexpr int kIconQuestion = 0x20;
    static constexpr int kIconExclamation = 0x30;
    static constexpr int kAnswerOk = 1;
    static constexpr int kAnswerCancel = 2;
    static constexpr int kAnswerYes = 6;
    static constexpr int kAnswerNo = 7;
    // Shows a finished text with the buttons and icon of style and answers
    // the button pressed; without a window side the text goes to the log and
    // the answer is Cancel for a question with buttons, OK otherwise.
    virtual int showText(const std::string& text, int style);

    // What the command table asks of the application --------------------
    // Option switches that decide which command groups the command editor
    // offers.
    enum class CommandOption {
        TeachingFile,
        Stereo,
        ClinicalTrial,
        Angiography,
        CoronaryLvgAnalysis,
        RvgAnalysis,
        Registration,
        PerfusionAnalysis,
    };
    virtual bool isCommandOptionOn(CommandOption) { return false; }
    // True in the standalone flavours (no application server).
    virtual bool isStandaloneFlavour() { return false; }
    // Whether the application's server status tells that the client program
    // must hear of a failed server request (message 1063).
    virtual bool readServerStatus() { return false; }
    // The text of a command in the program's string table ("prompt\ntool
    // tip"); empty when there is none.
    virtual std::string getCommandText(int) { return {}; }
    // The user's name of composite command index (0 to 98); empty for none.
    virtual std::string getMacroName(int) { return {}; }
    // The label and the icon of outside program index (0 to 19), the icon at
    // the width (0 or less: the program's own); false when no such program
    // is configured.
    virtual bool getExternalProgramLabel(int, std::string&) { return false; }
    virtual bool getExternalProgramIcon(int, int, QIcon&) { return false; }
    // A tool icon (the pane's grip icons 249, 272, 255 and 275) at size kind
    // 1 to 3 (16, 28, 40 pixels), kept by the application; null for none.
    virtual const QIcon* getToolIcon(int, int) { return nullptr; }
};

namespace util {

IAppContext* appContext();
// Not owned; null takes the context away.
void setAppContext(IAppContext* context);

// The context's logger, or null without a context.
Logger* appLogger();
// The context's progress run, or a plain thread without a context.
bool runProgress(const std::shared_ptr<ProgressWorker>& job);
// Runs the job on a thread of its own and waits for its end.
bool runProgressOnThread(const std::shared_ptr<ProgressWorker>& job);

} // namespace util
