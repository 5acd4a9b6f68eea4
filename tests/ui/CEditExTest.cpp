#include "ui/CEditEx.h"
#include "ui/CommandEvent.h"

#include "UiTestUtil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace {

// Types the text key by key; characters outside ASCII arrive as key events
// that carry their text, as an input method delivers them.
void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, static_cast<char>(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

struct EditFixture : ::testing::Test {
    QWidget window;
    CEditEx* edit = new CEditEx(&window);
    CEditEx* next = new CEditEx(&window);
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        window.show();
        edit->setFocus();
        QApplication::setActiveWindow(&window);
    }
    std::string typed(const char* format, const char* keys, int decimals = 0)
    {
        edit->setFormat(format, -1);
        if (decimals)
            edit->setDecimals(decimals);
        edit->setText("", true);
        typeText(edit, QString::fromUtf8(keys));
        return edit->getText(false);
    }
};

} // namespace

TEST_F(EditFixture, TypingThroughFormatCodes)
{
    struct Case {
        const char* format;
        int decimals;
        const char* keys;
        const char* shown;
    };
    const Case cases[] = {
        {"D", 0, "12a3", "123"},
        {"D", 0, "12345678901", "123456789"},  // the tenth digit is refused
        {"D", 0, "-5", "5"},
        {"D-", 0, "-5-", "-5"},  // a sign only in front
        {"D:0,100", 0, "1015", "10"},  // 101 refused at its key; 105 too
        {"D:1,99", 0, "0", ""},
        {"H", 0, "1fg2", "1f2"},
        {"Hu", 0, "ab", "AB"},
        {"O", 0, "178", "17"},
        {"R", 2, "1.234", "1.23"},
        {"R", 2, ".123", ".123"},
        {"R", 0, "1.2.3", "1.23"},
        {"V:DS", 0, "-1.5", "1.5"},
        {"V:IS", 0, "+12", "+12"},
        {"V:CS", 0, "ab_1", "AB_1"},
        {"V:AS", 0, "012y", "012Y"},
        {"V:DA", 0, "2024/1a", "2024/1"},
        {"T:0123456789.-", 0, "-1,5", "-15"},
        {"A:ALP", 0, "ab1c", "abc"},
        {"A:NUM", 0, "1日2", "12"},  // a Japanese character is one refused character
        {"T", 0, "検査 1", "検査 1"},
        {"Tl", 0, "ABc", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typed(c.format, c.keys, c.decimals), c.shown) << c.format << " " << c.keys;
}

TEST_F(EditFixture, BackspaceAndDeleteAreChecked)
{
    edit->setFormat("D:10,99", -1);
    ASSERT_TRUE(edit->setText("15", true));
    edit->setCursorPosition(2);
    QTest::keyClick(edit, Qt::Key_Backspace);  // "1" is below 10
    EXPECT_EQ(edit->getText(false), "15");
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Delete);  // "5" too
    EXPECT_EQ(edit->getText(false), "15");

    edit->setFormat("D-", -1);
    ASSERT_TRUE(edit->setText("-5", true));
    edit->setCursorPosition(2);
    QTest::keyClick(edit, Qt::Key_Delete);  // at the last position: nothing to delete
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->getText(false), "-");
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->getText(false), "");
}

TEST_F(EditFixture, RefusedPasteKeepsTheText)
{
    edit->setFormat("D:0,100", -1);
    ASSERT_TRUE(edit->setText("12", true));
    QApplication::clipboard()->setText(QStringLiteral("9x"));
    edit->setCursorPosition(1);
    edit->paste();
    EXPECT_EQ(edit->getText(false), "12");
    QApplication::clipboard()->setText(QStringLiteral("0"));
    edit->paste();
    EXPECT_EQ(edit->getText(false), "12");  // 102 is over 100
    ASSERT_TRUE(edit->setText("10", true));
    edit->setCursorPosition(2);
    edit->paste();
    EXPECT_EQ(edit->getText(false), "100");
    EXPECT_TRUE(edit->getModified());
}

TEST_F(EditFixture, SavedValueAndModifiedColours)
{
    const QColor text(Qt::black), back(Qt::white), modText(Qt::red), modBack(QColor(255, 255, 160));
    edit->setFormat("D", -1);
    edit->setColors(true, text, back, modText, modBack);
    ASSERT_TRUE(edit->setInt(42, true));
    EXPECT_FALSE(edit->getModified());
    EXPECT_EQ(edit->palette().color(QPalette::Base), back);

    edit->setCursorPosition(2);
    QTest::keyClick(edit, Qt::Key_3);
    EXPECT_TRUE(edit->getModified());
    EXPECT_EQ(edit->palette().color(QPalette::Base), modBack);
    EXPECT_EQ(edit->palette().color(QPalette::Text), modText);
    const QImage shown = edit->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() - 6, shown.height() / 2), modBack);

    QTest::keyClick(edit, Qt::Key_Backspace);  // typing back the saved text
    EXPECT_FALSE(edit->getModified());
    EXPECT_EQ(edit->palette().color(QPalette::Base), back);

    ASSERT_TRUE(edit->setInt(7, false));
    EXPECT_TRUE(edit->getModified());
    edit->setColors(false, text, back, modText, modBack);
    EXPECT_EQ(edit->palette().color(QPalette::Base), QPalette().color(QPalette::Base));
}

TEST_F(EditFixture, SettersAndGetters)
{
    edit->setFormat("T", -1);
    ASSERT_TRUE(edit->setText("abc", true));
    EXPECT_FALSE(edit->setInt(5, false));  // no number format for text
    EXPECT_EQ(edit->getText(false), "abc");
    ASSERT_TRUE(edit->setString("one\r\ntwo\n", false));
    EXPECT_EQ(edit->getText(false), "onetwo");

    edit->setFormat("D:0,100", -1);
    EXPECT_FALSE(edit->setText("101", false));
    EXPECT_EQ(edit->getText(false), "onetwo");
    ASSERT_TRUE(edit->setText("", false));
    EXPECT_EQ(edit->getInt(-1), -1);
    EXPECT_FALSE(edit->isIntInRange(0, 100));  // an empty text is not 0
    ASSERT_TRUE(edit->setInt(50, false));
    EXPECT_EQ(edit->getInt(-1), 50);
    EXPECT_TRUE(edit->isIntInRange(0, 50));
    EXPECT_FALSE(edit->isIntInRange(51, 100));

    edit->setFormat("R", -1);
    edit->setDecimals(2);
    ASSERT_TRUE(edit->setDouble(1.0, false));
    EXPECT_EQ(edit->getText(false), "1");  // the blank of the two-character field is gone
    EXPECT_DOUBLE_EQ(edit->getDouble(0), 1.0);
    EXPECT_TRUE(edit->isRealInRange(0.5, 1.5));
    ASSERT_TRUE(edit->setText(".", false));
    EXPECT_FALSE(edit->isRealInRange(-1, 1));
    EXPECT_EQ(edit->getDouble(9.5), 9.5);

    edit->setFormat("T", -1);
    ASSERT_TRUE(edit->setText("ab  ", false));
    EXPECT_EQ(edit->getText(true), "ab");
    EXPECT_EQ(edit->getText(false), "ab  ");
    ASSERT_TRUE(edit->setText("   ", false));
    EXPECT_FALSE(edit->hasText(true));
    EXPECT_TRUE(edit->hasText(false));
}

TEST_F(EditFixture, EnterCommandAndFocus)
{
    uitest::CommandSink sink;
    edit->setEnterCommand(33010, &sink);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(&sink);
    EXPECT_EQ(sink.ids, std::vector<int>{33010});
    EXPECT_TRUE(edit->hasFocus());

    edit->setEnterMovesFocus(true);
    QTest::keyClick(edit, Qt::Key_Enter);
    QCoreApplication::sendPostedEvents(&sink);
    EXPECT_EQ(sink.ids, (std::vector<int>{33010, 33010}));
    EXPECT_TRUE(next->hasFocus());

    // Without a target the command goes to the field's window.
    next->setEnterCommand(7, nullptr);
    uitest::CommandSink windowSink;
    window.installEventFilter(&windowSink);
    QTest::keyClick(next, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(windowSink.ids, std::vector<int>{7});
}

TEST_F(EditFixture, SelectAllOnFocus)
{
    next->setSelectAllOnFocus(true);
    ASSERT_TRUE(next->setText("hello", true));
    next->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(next->selectedText(), QStringLiteral("hello"));
}
