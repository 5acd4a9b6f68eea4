#pragma once

// The program's one message box: every numbered message, question and
// warning the user reads goes through it. The caller hands a text (line
// breaks separate lines), the Windows message-box style flags (bits 0-3 the
// button set, 4-7 the icon, 8-11 the default button) and a caption, and gets
// the id of the button pressed (1 OK ... 7 No). The box is the program's own
// dialog: it takes the language's dialog font, is as wide as its longest
// line (never wrapped) or its button row, and opens where the program's
// dialogs open. Every text is logged before it shows.
//
// A text or a caption is a string or a string-resource number. showPlain
// hands the text to Qt's standard message box instead.
//
// Tests: an answerer installed in the process takes the place of the
// user: each box is recorded and answered without being shown. A build
// with test hooks also reads scripted answers, one a line, from the file
// that QX_TEST_MESSAGEBOX_ANSWERS names (each answer logged).

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

class MessageBoxCustom : public QDialog {
    Q_OBJECT
public:
    // Button ids (the results) and style flags, as Windows numbers them.
    enum Result { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };
    static constexpr std::uint32_t MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
                                   MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5;
    static constexpr std::uint32_t MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                                   MB_ICONASTERISK = 0x40;
    static constexpr std::uint32_t MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200;
    // The dialog template, its controls and the application title's string.
    static constexpr int kTemplateId = 594;
    static constexpr int kIconControl = 3549;
    static constexpr int kTextControl = 3454;
    static constexpr int kTitleString = 57344;
    // The margin between the parts of the box, pixels.
    static constexpr int M = 10;

    // A text or caption: a string, a resource number (0xFFFF or less), or
    // none (a null pointer).
    class Text {
    public:
        Text() : isNull_(true) {}
        Text(const char* text) : isNull_(text == nullptr), text_(text ? text : "") {}
        Text(const std::string& text) : isNull_(false), text_(text) {}
        Text(int resource) : isNull_(false), resource_(resource) {}
        // The string (a resource number loaded); empty for none.
        std::string resolve() const;
        bool isNull() const { return isNull_; }

    private:
        bool isNull_;
        std::string text_;
        int resource_ = -1;
    };

    // What the box needs of the program around it; each may be empty.
    struct Services {
        // The current main window (default: the window registry's).
        std::function<QWidget*()> mainWindow;
        // The main frame leaves full screen before a box shows.
        std::function<void()> endFullScreen;
        // The centre point the box opens on (default: the owner's centre).
        std::function<QPoint(QWidget* box)> popupPosition;
        // A string resource (default: the language data's string table;
        // the application title is built in).
        std::function<std::string(int id)> loadString;
        // The language's dialog font (default: the Japanese template's).
        std::function<QFont()> dialogFont;
    };
    static Services& services();

    // One box as the answerer sees it.
    struct Record {
        std::string text;
        std::string caption;
        std::uint32_t flags = 0;
        std::vector<int> buttons;  // the row, left to right
        int defaultButton = 0;     // the focused button
        bool plain = false;        // showPlain
    };
    using Answerer = std::function<int(const Record& box)>;
    // Null restores the user.
    static void setAnswerer(Answerer answerer);

    // The buttons of a style's row; the button the style puts the focus on.
    static std::vector<int> buttonRow(std::uint32_t flags);
    static int defaultButtonOf(std::uint32_t flags);

    // Shows the box modally over the owner (null: the main window) and
    // answers the button pressed; 2 without an owner and a main window.
    static int show(QWidget* owner, const Text& text, std::uint32_t flags, const Text& caption);
    static int showOnMainWnd(const Text& text, std::uint32_t flags, const Text& caption);
    // Qt's standard box with the same owner, logging and caption rules;
    // without icon bits the question icon is added.
    static int showPlain(QWidget* owner, const Text& text, std::uint32_t flags, const Text& caption);

    // The box itself (show makes one); laid out by OnInitDialog.
    MessageBoxCustom(QWidget* owner, std::string text, std::uint32_t flags, std::string caption);
    ~MessageBoxCustom() override;
    void OnInitDialog();
    std::uint32_t flags() const { return m_flags; }
    QPushButton* button(int id) const;
    QLabel* textControl() const { return m_textCtrl; }
    QLabel* iconControl() const { return m_iconCtrl; }
    // The width of the button row as laid out (rowW).
    int rowWidth() const { return m_rowWidth; }

    // Escape and the close box: IDCANCEL.
    void reject() override;

private:
    static QWidget* resolveOwner(QWidget* owner);
    // The owner (else the main window) with the text logged; null, the
    // text logged as a warning, when there is neither.
    static QWidget* ownerOrLog(QWidget* owner, const std::string& text);
    static bool answeredByTest(Record& record, int& answer);

    std::string m_text;
    std::uint32_t m_flags;
    std::string m_caption;
    QLabel* m_iconCtrl = nullptr;
    QLabel* m_textCtrl = nullptr;
    std::vector<QPushButton*> m_buttons;  // by id - 1
    int m_rowWidth = 0;
};
