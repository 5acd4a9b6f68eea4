// The clip memo and the slice-location dialog as real windows on the
// offscreen platform, with the previous-value ini in memory and a recording
// keeper of window rectangles.
#include "app/widgets/MakeSliceLocationDlg.h"
#include "app/widgets/MemoDlg.h"
#include "app/widgets/MessageBoxCustom.h"
#include "model/ImageInfo.h"
#include "settings/IniFileMap.h"
#include "ui/CEditEx.h"
#include "ui/CEditFlex.h"
#include "util/AppContext.h"
#include "util/Messages.h"
#include "view/base/IMainFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <map>
#include <string>
#include <vector>

namespace {

class Context : public IAppContext {
public:
    IniFile* getIniFile(int kind) override { return kind == 2 ? &previous : nullptr; }
    IniFileMap previous;
};

class Places : public IMainFrame {
public:
    void postCommand(unsigned) override {}
    bool isMagnifierShown() const override { return false; }
    bool restoreWindowRect(QWidget* window, const std::string& key) override
    {
        const auto found = rects.find(key);
        if (found == rects.end())
            return false;
        window->setGeometry(found->second);
        return true;
    }
    void saveWindowRect(QWidget* window, const std::string& key) override { rects[key] = window->geometry(); }
    void placePopup(QWidget*) override { ++popups; }
    std::map<std::string, QRect> rects;
    int popups = 0;
};

class SmallDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        util::setAppContext(&context);
        util::initMessageTable("en");
        MemoDlg::memoText().clear();
    }
    void TearDown() override { util::setAppContext(nullptr); }

    Context context;
    Places places;
    QWidget frame;
};

TEST_F(SmallDialogsTest, CancelEmptiesTheMemoSoTheNextWindowStartsEmpty)
{
    {
        MemoDlg memo(&frame, &places);
        ASSERT_TRUE(memo.create());
        memo.show();
        memo.edit()->setPlainText("kept\nline 2");
        memo.accept();
        EXPECT_FALSE(memo.isVisible());
    }
    EXPECT_EQ(MemoDlg::memoText(), "kept\nline 2");
    MemoDlg memo(&frame, &places);
    ASSERT_TRUE(memo.create());
    EXPECT_EQ(memo.edit()->toPlainText().toStdString(), "kept\nline 2");
    memo.show();
    QTest::keyClick(&memo, Qt::Key_Escape);
    EXPECT_FALSE(memo.isVisible());
    EXPECT_EQ(MemoDlg::memoText(), "");
    ASSERT_TRUE(memo.create());
    EXPECT_EQ(memo.edit()->toPlainText().toStdString(), "");
}

TEST_F(SmallDialogsTest, OkPutsTheTextOnTheClipboardEvenAnEmptyOne)
{
    MemoDlg memo(&frame, &places);
    ASSERT_TRUE(memo.create());
    memo.show();
    memo.edit()->insertPlainText(QStringLiteral("メモ "));
    QTest::keyClicks(memo.edit(), "a");
    QTest::keyClick(memo.edit(), Qt::Key_Return);
    QTest::keyClicks(memo.edit(), "b");
    EXPECT_TRUE(memo.isVisible()) << "Return breaks the line";
    memo.accept();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "メモ a\nb");
    ASSERT_TRUE(memo.create());
    memo.show();
    memo.edit()->clear();
    memo.accept();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "");
    EXPECT_EQ(MemoDlg::memoText(), "");
}

TEST_F(SmallDialogsTest, TheFontSizeAndTheRectangleAreRemembered)
{
    context.previous.setInt("MemoDlg", "FontSize", 0);
    {
        MemoDlg memo(&frame, &places);
        ASSERT_TRUE(memo.create());
        EXPECT_EQ(memo.fontSize(), 0);
        EXPECT_TRUE(memo.findChild<QRadioButton*>("c2954")->isChecked());
        EXPECT_EQ(memo.findChild<QRadioButton*>("c2954")->text(), QStringLiteral("大"));
        EXPECT_EQ(memo.edit()->font().pointSize(), 32);
        memo.show();
        memo.setGeometry(40, 50, 420, 310);
        QTest::mouseClick(memo.findChild<QRadioButton*>("c2964"), Qt::LeftButton);
        EXPECT_EQ(memo.edit()->font().pointSize(), 16);
        memo.reject();
    }
    EXPECT_EQ(context.previous.getInt("MemoDlg", "FontSize", -1, 0, 0), 1);
    ASSERT_EQ(places.rects.count("RECT:Memo"), 1u);
    MemoDlg memo(&frame, &places);
    ASSERT_TRUE(memo.create());
    EXPECT_EQ(memo.geometry().size(), QSize(420, 310));
    EXPECT_EQ(memo.edit()->font().pointSize(), 16);
    // The field follows the window's size; the buttons its bottom right.
    QWidget* ok = memo.findChild<QWidget*>("c1");
    EXPECT_EQ(memo.width() - ok->geometry().right(), 300 - (170 + 58 - 1));
    EXPECT_EQ(memo.edit()->width(), 286 + 420 - 300);
    for (const int unknown : {-1, 3, 7}) {
        context.previous.setInt("MemoDlg", "FontSize", unknown);
        ASSERT_TRUE(memo.create());
        EXPECT_EQ(memo.fontSize(), 2) << unknown;
        EXPECT_EQ(memo.edit()->font().pointSize(), 10);
    }
}

// Presses OK of the slice-location dialog; the plain box that a refusal
// shows is answered and counted.
struct SliceOk {
    explicit SliceOk(MakeSliceLocationDlg& dialog)
    {
        MessageBoxCustom::setAnswerer([this](const MessageBoxCustom::Record& box) {
            texts.push_back(box.text);
            return 1;
        });
        QTest::mouseClick(dialog.findChild<QWidget*>("c1"), Qt::LeftButton);
        MessageBoxCustom::setAnswerer(nullptr);
    }
    std::vector<std::string> texts;
};

TEST_F(SmallDialogsTest, SliceThicknessMustBeAboveZero)
{
    struct Case {
        const char* text;
        bool accepted;
        double thickness;
    } cases[] = {
        {"0", false, 0}, {"0.001", true, 0.001}, {"", false, 0}, {"2.5", true, 2.5}, {"0.000", false, 0},
    };
    for (const Case& c : cases) {
        MakeSliceLocationDlg dialog(&frame, nullptr, &places);
        dialog.show();
        dialog.edit()->setText(c.text, false);
        const SliceOk ok(dialog);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.text;
        EXPECT_EQ(dialog.isVisible(), !c.accepted) << c.text;
        EXPECT_DOUBLE_EQ(dialog.m_thickness, c.thickness) << c.text;
        EXPECT_EQ(ok.texts, c.accepted ? std::vector<std::string>{}
                                       : std::vector<std::string>{"Specify the slice thickness"})
            << c.text;
    }
    EXPECT_EQ(places.popups, 5);
}

TEST_F(SmallDialogsTest, AnUnknownThicknessOpensWithZero)
{
    ImageInfo image(nullptr, false, false);
    ASSERT_FALSE(image.hasSliceThickness());
    MakeSliceLocationDlg dialog(&frame, &image, nullptr);
    EXPECT_EQ(dialog.edit()->getDouble(-1), 0.0);
    EXPECT_EQ(dialog.m_thickness, 0.0);
    EXPECT_EQ(dialog.findChild<QWidget*>("c4593"), dialog.edit());
    dialog.show();
    const SliceOk ok(dialog);
    EXPECT_EQ(ok.texts.size(), 1u);
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
