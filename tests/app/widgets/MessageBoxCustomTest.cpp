// The program's message box on the offscreen platform: its buttons, focus,
// icon, size and caption by the style flags, and the rules around showing
// it (logging first, full screen ended first, resource texts, no window).

#include "app/widgets/MessageBoxCustom.h"

#include "util/AppContext.h"
#include "util/Logger.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using MB = MessageBoxCustom;

// The log of this test's application context.
class LoggingContext : public IAppContext {
public:
    explicit LoggingContext(const fs::path& folder)
        : logger(0, (folder.string() + "/").c_str(), "box", 1)
    {
    }
    Logger* getLogger() override { return &logger; }
    std::string text(const fs::path& folder) const
    {
        std::string all;
        for (const auto& e : fs::directory_iterator(folder))
            all += TempDir::read(e.path());
        return all;
    }
    Logger logger;
};

class MessageBoxTest : public TempDirTest {
protected:
    void SetUp() override
    {
        fs::create_directories(tmp / "log");
        context = std::make_unique<LoggingContext>(tmp / "log");
        util::setAppContext(context.get());
        owner.resize(400, 300);
        owner.show();
        MB::services() = MB::Services();
    }
    void TearDown() override
    {
        MB::setAnswerer({});
        MB::services() = MB::Services();
        util::setAppContext(nullptr);
    }
    std::string logText() const { return context->text(tmp / "log"); }

    std::unique_ptr<LoggingContext> context;
    QWidget owner;
};

struct FlagCase {
    const char* name;
    std::uint32_t flags;
    std::vector<int> buttons;
    int focused;
    QStyle::StandardPixmap icon;
};

class MessageBoxFlags : public MessageBoxTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(MessageBoxFlags, ButtonsFocusIconAndEscape)
{
    const FlagCase& c = GetParam();
    MB box(&owner, "A question\nof two lines", c.flags, "Caption");
    box.OnInitDialog();
    box.open();
    QApplication::setActiveWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    // The row, left to right, shown and enabled; the others hidden.
    int lastX = -1;
    for (int id : c.buttons) {
        QPushButton* b = box.button(id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->objectName().toStdString(), "c" + std::to_string(id));
        EXPECT_TRUE(b->isVisible()) << id;
        EXPECT_TRUE(b->isEnabled()) << id;
        EXPECT_GT(b->x(), lastX) << id;
        lastX = b->x();
    }
    for (int id = 1; id <= 7; ++id)
        if (std::find(c.buttons.begin(), c.buttons.end(), id) == c.buttons.end()) {
            EXPECT_FALSE(box.button(id)->isVisible()) << id;
        }
    EXPECT_EQ(MB::buttonRow(c.flags), c.buttons);
    EXPECT_EQ(MB::defaultButtonOf(c.flags), c.focused);
    EXPECT_EQ(QApplication::focusWidget(), box.button(c.focused));
    EXPECT_TRUE(box.button(c.focused)->isDefault());
    EXPECT_TRUE(box.iconControl()->isVisible());
    EXPECT_EQ(box.iconControl()->property("standardIcon").toInt(), static_cast<int>(c.icon));
    EXPECT_EQ(box.windowTitle(), "Caption");
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), MB::IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, MessageBoxFlags,
    ::testing::Values(
        FlagCase{"Ok", 0, {MB::IDOK}, MB::IDOK, QStyle::SP_MessageBoxQuestion},
        FlagCase{"OkDefault2", MB::MB_OK | MB::MB_DEFBUTTON2, {MB::IDOK}, MB::IDOK, QStyle::SP_MessageBoxQuestion},
        FlagCase{"OkCancel131", 0x131, {MB::IDOK, MB::IDCANCEL}, MB::IDCANCEL, QStyle::SP_MessageBoxWarning},
        FlagCase{"AbortRetryIgnoreDefault3", MB::MB_ABORTRETRYIGNORE | MB::MB_DEFBUTTON3 | MB::MB_ICONHAND,
                 {MB::IDABORT, MB::IDRETRY, MB::IDIGNORE}, MB::IDIGNORE, QStyle::SP_MessageBoxCritical},
        FlagCase{"YesNoCancelDefault2", MB::MB_YESNOCANCEL | MB::MB_DEFBUTTON2, {MB::IDYES, MB::IDNO, MB::IDCANCEL},
                 MB::IDNO, QStyle::SP_MessageBoxQuestion},
        FlagCase{"YesNoCancelDefault3", MB::MB_YESNOCANCEL | MB::MB_DEFBUTTON3 | MB::MB_ICONASTERISK,
                 {MB::IDYES, MB::IDNO, MB::IDCANCEL}, MB::IDCANCEL, QStyle::SP_MessageBoxInformation},
        FlagCase{"YesNoDefault2", MB::MB_YESNO | MB::MB_DEFBUTTON2, {MB::IDYES, MB::IDNO}, MB::IDNO,
                 QStyle::SP_MessageBoxQuestion},
        FlagCase{"RetryCancel", MB::MB_RETRYCANCEL, {MB::IDRETRY, MB::IDCANCEL}, MB::IDRETRY,
                 QStyle::SP_MessageBoxQuestion},
        FlagCase{"UnknownSet", 0x9, {MB::IDOK}, MB::IDOK, QStyle::SP_MessageBoxQuestion}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

TEST_F(MessageBoxTest, ThreeButtonsAndAShortTextAreExactlyTheRowWide)
{
    MB box(&owner, "Hm", MB::MB_YESNOCANCEL, "");
    box.OnInitDialog();
    const QPushButton* yes = box.button(MB::IDYES);
    const QPushButton* cancel = box.button(MB::IDCANCEL);
    EXPECT_EQ(box.rowWidth(), 2 * MB::M + 3 * (yes->width() + MB::M));
    EXPECT_EQ(box.width(), box.rowWidth());
    EXPECT_EQ(yes->x(), MB::M);
    EXPECT_EQ(cancel->x() + cancel->width(), box.width() - 2 * MB::M);
    // The text keeps its place beside the icon.
    EXPECT_EQ(box.textControl()->x(), 3 * MB::M + box.iconControl()->width());
    EXPECT_EQ(yes->y(), box.height() - MB::M - yes->height());
}

TEST_F(MessageBoxTest, ALineWiderThanTheScreenIsNotWrapped)
{
    const std::string line(600, 'W');
    MB box(&owner, line, MB::MB_OK | MB::MB_ICONEXCLAMATION, "");
    box.OnInitDialog();
    const QFontMetrics metrics(box.font());
    EXPECT_GT(box.width(), QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_EQ(box.textControl()->height(), metrics.height());
    EXPECT_GE(box.textControl()->width(), metrics.horizontalAdvance(QString::fromStdString(line)));
    EXPECT_FALSE(box.textControl()->wordWrap());
}

TEST_F(MessageBoxTest, EmptyOrNullCaptionGivesTheApplicationTitle)
{
    for (const MB::Text& caption : {MB::Text(""), MB::Text(), MB::Text(static_cast<const char*>(nullptr))}) {
        MB box(&owner, "x", 0, caption.resolve());
        box.OnInitDialog();
        EXPECT_EQ(box.windowTitle(), "QX Vindra");
    }
    std::vector<std::string> captions;
    MB::setAnswerer([&](const MB::Record& r) {
        captions.push_back(r.caption);
        return MB::IDOK;
    });
    MB::show(&owner, "x", 0, "");
    MB::show(&owner, "x", 0, MB::Text());
    MB::show(&owner, "x", 0, "Own");
    EXPECT_EQ(captions, (std::vector<std::string>{"QX Vindra", "QX Vindra", "Own"}));
}

TEST_F(MessageBoxTest, TheTextIsLoggedBeforeTheBoxAndFullScreenEndsFirst)
{
    bool fullScreen = true;
    MB::services().endFullScreen = [&] { fullScreen = false; };
    bool loggedFirst = false;
    bool endedFirst = false;
    MB::setAnswerer([&](const MB::Record& r) {
        loggedFirst = logText().find("Disk full: 12 files kept") != std::string::npos;
        endedFirst = !fullScreen;
        EXPECT_EQ(r.buttons, (std::vector<int>{MB::IDYES, MB::IDNO}));
        EXPECT_EQ(r.defaultButton, MB::IDNO);
        return MB::IDNO;
    });
    EXPECT_EQ(MB::show(&owner, "Disk full: 12 files kept", MB::MB_YESNO | MB::MB_DEFBUTTON2, ""), MB::IDNO);
    EXPECT_TRUE(loggedFirst);
    EXPECT_TRUE(endedFirst);
    // The dialog's own initialisation ends it too.
    fullScreen = true;
    MB box(&owner, "y", 0, "");
    box.OnInitDialog();
    EXPECT_FALSE(fullScreen);
}

TEST_F(MessageBoxTest, AResourceNumberShowsAndLogsItsString)
{
    MB::services().loadString = [](int id) { return id == 4242 ? std::string("Resource text 4242") : std::string(); };
    std::string shown;
    MB::setAnswerer([&](const MB::Record& r) {
        shown = r.text;
        return MB::IDOK;
    });
    MB::show(&owner, 4242, 0, "");
    EXPECT_EQ(shown, "Resource text 4242");
    EXPECT_NE(logText().find("Resource text 4242"), std::string::npos);
}

TEST_F(MessageBoxTest, ShowPlainAddsTheQuestionIconOnlyWithoutIconBits)
{
    std::vector<MB::Record> boxes;
    MB::setAnswerer([&](const MB::Record& r) {
        boxes.push_back(r);
        return MB::IDYES;
    });
    EXPECT_EQ(MB::showPlain(&owner, "plain", MB::MB_YESNO, ""), MB::IDYES);
    EXPECT_EQ(MB::showPlain(&owner, "plain", MB::MB_YESNO | MB::MB_ICONHAND, ""), MB::IDYES);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].plain);
    EXPECT_EQ(boxes[0].flags, MB::MB_YESNO | MB::MB_ICONQUESTION);
    EXPECT_EQ(boxes[1].flags, MB::MB_YESNO | MB::MB_ICONHAND);
    EXPECT_EQ(boxes[0].caption, "QX Vindra");
}

TEST_F(MessageBoxTest, WithoutAnyWindowTheAnswerIsCancelAndTheTextIsLogged)
{
    MB::services().mainWindow = [] { return static_cast<QWidget*>(nullptr); };
    bool asked = false;
    MB::setAnswerer([&](const MB::Record&) {
        asked = true;
        return MB::IDOK;
    });
    EXPECT_EQ(MB::show(nullptr, "Nobody sees this", MB::MB_OK, ""), MB::IDCANCEL);
    EXPECT_EQ(MB::showOnMainWnd("Nobody sees this either", MB::MB_OK, ""), MB::IDCANCEL);
    EXPECT_FALSE(asked);
    EXPECT_NE(logText().find("WARNING"), std::string::npos);
    EXPECT_NE(logText().find("Nobody sees this"), std::string::npos);
}

TEST_F(MessageBoxTest, ButtonsEndTheBoxWithTheirIds)
{
    for (int id : {MB::IDYES, MB::IDNO, MB::IDCANCEL}) {
        MB box(&owner, "q", MB::MB_YESNOCANCEL, "");
        box.OnInitDialog();
        box.open();
        box.button(id)->click();
        EXPECT_EQ(box.result(), id);
    }
}

#ifdef QX_TEST_HOOKS
// Each test runs in a process of its own, which reads the answers file at
// its first box.
TEST_F(MessageBoxTest, ScriptedAnswersComeFromTheFileInTheirOrderAndAreLogged)
{
    const fs::path answers = tmp.write("answers.txt", "6\n7\n");
    ::setenv("QX_TEST_MESSAGEBOX_ANSWERS", answers.c_str(), 1);
    bool fullScreen = true;
    MB::services().endFullScreen = [&] { fullScreen = false; };
    EXPECT_EQ(MB::show(&owner, "first question", MB::MB_YESNO, ""), MB::IDYES);
    EXPECT_FALSE(fullScreen);
    EXPECT_EQ(MB::showPlain(&owner, "second question", MB::MB_YESNO, ""), MB::IDNO);
    // Past the script every box reads as cancelled.
    EXPECT_EQ(MB::show(&owner, "third question", MB::MB_YESNO, ""), MB::IDCANCEL);
    ::unsetenv("QX_TEST_MESSAGEBOX_ANSWERS");
    const std::string log = logText();
    EXPECT_NE(log.find("scripted message box answer 6 to: first question"), std::string::npos) << log;
    EXPECT_NE(log.find("scripted message box answer 7 to: second question"), std::string::npos);
    EXPECT_NE(log.find("scripted message box answer 2 to: third question"), std::string::npos);
}
#endif

} // namespace
