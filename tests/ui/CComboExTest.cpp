#include "ui/CComboEx.h"
#include "ui/CEditFlex.h"
#include "ui/CommandEvent.h"
#include "platform/WindowMessageEvent.h"

#include "TempDir.h"
#include "UiTestUtil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

namespace {

// Records the numbered messages sent to it.
struct MessageSink : QWidget {
    struct Message {
        std::uint32_t message;
        std::intptr_t wParam, lParam;
    };
    std::vector<Message> messages;
    bool event(QEvent* e) override
    {
        if (e->type() == WindowMessageEvent::eventType()) {
            auto* m = static_cast<WindowMessageEvent*>(e);
            messages.push_back({m->message(), m->wParam(), m->lParam()});
            return true;
        }
        return QWidget::event(e);
    }
    std::vector<std::intptr_t> codes() const
    {
        std::vector<std::intptr_t> out;
        for (const auto& m : messages)
            out.push_back(m.wParam);
        return out;
    }
};

struct ComboFixture : ::testing::Test {
    QWidget window;
    CComboEx* combo = new CComboEx(&window);
    QLineEdit* other = new QLineEdit(&window);
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(combo);
        layout->addWidget(other);
        combo->setEditable(true);
        combo->addItems({QStringLiteral("10"), QStringLiteral("20")});
        combo->applyStyle();
        window.show();
        QApplication::setActiveWindow(&window);
        combo->lineEdit()->setFocus();
    }
};

} // namespace

TEST_F(ComboFixture, TypingFollowsTheRules)
{
    struct Case {
        const char* format;
        const char* keys;
        const char* shown;
    };
    const Case cases[] = {
        {"D-", "12-", "12"},  // a minus after the digits is refused
        {"D-", "-12", "-12"},
        {"D:0,100", "1234", "12"},
        {"V:CS", "ab c", "AB C"},
        {"R", "1.5.", "1.5"},
    };
    for (const auto& c : cases) {
        combo->setFormat(c.format, -1);
        combo->setText("", true);
        QTest::keyClicks(combo, QString::fromLatin1(c.keys));
        EXPECT_EQ(combo->getText(false), c.shown) << c.format << " " << c.keys;
    }
}

TEST_F(ComboFixture, ListOnlyComboRefusesTypedCharacters)
{
    CComboEx list(&window);
    list.addItems({QStringLiteral("alpha"), QStringLiteral("beta")});
    list.applyStyle();
    EXPECT_EQ(list.editField(), nullptr);
    list.setCurrentIndex(0);
    QTest::keyClick(&list, 'b');
    EXPECT_EQ(list.currentIndex(), 0);
}

TEST_F(ComboFixture, SavedValueFromTheList)
{
    combo->setFormat("D", -1);
    combo->colors.on = true;
    combo->colors.text = Qt::black;
    combo->colors.background = Qt::white;
    combo->colors.modifiedText = Qt::red;
    combo->colors.modifiedBackground = Qt::yellow;
    ASSERT_TRUE(combo->setText("10", true));
    EXPECT_FALSE(combo->getModified());
    combo->lineEdit()->end(false);
    QTest::keyClick(combo, '5');
    EXPECT_TRUE(combo->getModified());
    EXPECT_EQ(combo->lineEdit()->palette().color(QPalette::Base), QColor(Qt::yellow));
    combo->setCurrentIndex(0);
    emit combo->activated(0);  // choosing the saved value again
    EXPECT_FALSE(combo->getModified());
    EXPECT_EQ(combo->lineEdit()->palette().color(QPalette::Base), QColor(Qt::white));

    EXPECT_FALSE(combo->setText("1a", false));
    ASSERT_TRUE(combo->setString("2\r\n0", false));
    EXPECT_EQ(combo->getText(false), "20");
}

TEST_F(ComboFixture, FocusColoursAndEnterCommand)
{
    combo->colors.on = true;
    combo->colors.text = Qt::black;
    combo->colors.background = Qt::white;
    combo->colors.focusOn = true;
    combo->colors.focusBackground = Qt::cyan;
    other->setFocus();
    combo->lineEdit()->setFocus();
    EXPECT_EQ(combo->lineEdit()->palette().color(QPalette::Base), QColor(Qt::cyan));
    other->setFocus();
    EXPECT_EQ(combo->lineEdit()->palette().color(QPalette::Base), QColor(Qt::white));

    uitest::CommandSink sink;
    combo->enterCommand = 555;
    combo->commandTarget = &sink;
    combo->enterMovesFocus = true;
    combo->lineEdit()->setFocus();
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(&sink);
    EXPECT_EQ(sink.ids, std::vector<int>{555});
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(ComboFixture, DroppedPaths)
{
    TempDir tmp;
    const std::string file = tmp.write("a.dcm", "x").string();
    const std::string folder = tmp.path().string();
    combo->setText("", true);
    combo->setDropMode(CComboEx::kDropFolders, nullptr, 0);
    EXPECT_TRUE(combo->acceptDrops());
    combo->onDropFile({file});
    EXPECT_EQ(combo->getText(false), "");  // a file in folder mode
    combo->onDropFile({folder, file});
    EXPECT_EQ(combo->getText(false), folder);
    combo->onDropFile({(tmp / "gone").string()});
    EXPECT_EQ(combo->getText(false), folder);

    MessageSink sink;
    combo->setObjectName("c1450");
    combo->setDropMode(CComboEx::kDropFiles, &sink, 1200);
    combo->onDropFile({file, folder});
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].message, 1200u);
    EXPECT_EQ(sink.messages[0].wParam, 1450);
    EXPECT_EQ(combo->droppedPath(), file);
    combo->setDropMode(7, &sink, 1200);
    EXPECT_FALSE(combo->acceptDrops());
}

TEST(FontFaceCombo, ListsEachScalableFaceOnce)
{
    FontFaceCombo all;
    all.fill();
    EXPECT_GE(all.findText(QStringLiteral("DejaVu Sans"), Qt::MatchExactly), 0);
    const int count = all.count();
    all.addFace(QStringLiteral("DejaVu Sans"));
    all.addFace(QStringLiteral("@MS Gothic"));
    EXPECT_EQ(all.count(), count);
    all.addFace(QStringLiteral("DejaVu"));  // the beginning of a listed name is a face of its own
    EXPECT_EQ(all.count(), count + 1);

    FontFaceCombo fixed;
    fixed.fixedPitchOnly = true;
    fixed.fill();
    EXPECT_GE(fixed.findText(QStringLiteral("DejaVu Sans Mono"), Qt::MatchExactly), 0);
    EXPECT_LT(fixed.findText(QStringLiteral("DejaVu Sans"), Qt::MatchExactly), 0);
}

namespace {

struct FlexFixture : ::testing::Test {
    MessageSink parent;
    QPointer<CEditFlex> flex;
    void SetUp() override
    {
        parent.resize(600, 400);
        parent.show();
        QApplication::setActiveWindow(&parent);
    }
    void open(bool existing, const char* text, bool enterEnds = false)
    {
        flex = new CEditFlex(existing, 77);
        const QPoint at(100, 100);
        ASSERT_TRUE(flex->create(&parent, CEditFlex::kNotifyMessage, &at, 120, 0, 2, enterEnds, text));
    }
    void gone() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace

TEST_F(FlexFixture, GrowsWithItsText)
{
    open(false, "");
    ASSERT_FALSE(parent.messages.empty());
    EXPECT_EQ(parent.messages[0].wParam, CEditFlex::kCreated);
    EXPECT_EQ(parent.messages[0].lParam, reinterpret_cast<std::intptr_t>(flex.data()));
    const QSize empty = flex->size();
    EXPECT_GT(empty.width(), 4);  // one space plus the margins
    EXPECT_LT(flex->y(), 100);  // centred on the point

    QTest::keyClicks(flex, QStringLiteral("Annotation"));
    EXPECT_GT(flex->width(), empty.width());
    EXPECT_EQ(flex->height(), empty.height());
    EXPECT_EQ(parent.messages.back().wParam, CEditFlex::kChanged);
    EXPECT_EQ(parent.messages.back().lParam, 77);

    const int oneLine = flex->height();
    QTest::keyClick(flex, Qt::Key_Return);  // Enter does not end: a new line
    EXPECT_EQ(flex->currentText(), "Annotation\n");
    EXPECT_GT(flex->height(), oneLine);  // the empty last line counts
    const int twoLines = flex->height();
    QTest::keyClick(flex, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_GT(flex->height(), twoLines);
    EXPECT_FALSE(flex.isNull());
}

TEST_F(FlexFixture, EndingsNotifyOnceAndRemoveTheEditor)
{
    open(true, "old\ntext", true);
    EXPECT_EQ(flex->pos(), QPoint(100, 100));
    EXPECT_EQ(flex->currentText(), "old\ntext");
    EXPECT_TRUE(flex->textCursor().hasSelection());
    QTest::keyClick(flex, Qt::Key_Return);
    EXPECT_EQ(parent.codes().back(), CEditFlex::kEndedByEnter);
    gone();
    EXPECT_TRUE(flex.isNull());

    parent.messages.clear();
    open(true, "again");
    QLineEdit elsewhere(&parent);
    elsewhere.show();
    elsewhere.setFocus();  // a click elsewhere
    gone();
    EXPECT_TRUE(flex.isNull());
    const auto codes = parent.codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CEditFlex::kEndedExisting), 1);

    parent.messages.clear();
    open(false, "");
    QTest::keyClick(flex, Qt::Key_Escape);
    EXPECT_EQ(parent.codes().back(), CEditFlex::kEndedNew);
    gone();
    EXPECT_TRUE(flex.isNull());
}

TEST_F(FlexFixture, EscapeWhileComposingIsLeftToTheInputMethod)
{
    open(false, "");
    QInputMethodEvent compose(QStringLiteral("か"), {});
    QApplication::sendEvent(flex, &compose);
    EXPECT_TRUE(flex->isComposing());
    QTest::keyClick(flex, Qt::Key_Escape);
    EXPECT_FALSE(flex->isEnding());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("か"));
    QApplication::sendEvent(flex, &commit);
    EXPECT_FALSE(flex->isComposing());
    EXPECT_EQ(flex->currentText(), "か");
    QTest::keyClick(flex, Qt::Key_Escape);
    EXPECT_TRUE(flex->isEnding());
}
