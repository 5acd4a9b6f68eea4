// The calibration length dialog: the length shown from the previous-value
// ini (10 at the first use), kept after OK, also across a restart with the
// same ini, left alone by Cancel, and refused when it is no length.
#include "DialogScene.h"

#include "settings/IniFileManager.h"
#include "ui/CEditEx.h"
#include "util/AppContext.h"
#include "view/dialogs/RescaleDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <cmath>
#include <string>

using namespace dialogs_test;

namespace {

struct PreviousValuesContext : IAppContext {
    IniFile* getIniFile(int kind) override { return kind == 2 ? previous.get() : nullptr; }
    std::unique_ptr<IniFileManager> previous = std::make_unique<IniFileManager>();
};

struct PreviousValuesScope {
    explicit PreviousValuesScope(IAppContext* context) : before(util::appContext()) { util::setAppContext(context); }
    ~PreviousValuesScope() { util::setAppContext(before); }
    IAppContext* before;
};

// Opens the dialog, types the text and presses OK (or Cancel); the text
// shown at the opening.
std::string enter(QWidget* parent, const char* typed, bool ok, double* value = nullptr, bool* accepted = nullptr)
{
    RescaleDlg dialog(parent);
    dialog.show();
    const std::string shown = dialog.lengthEdit()->text().toStdString();
    if (typed) {
        // The text as it stands in the edit (also one its format would
        // refuse to take from the keyboard, as a paste brings it).
        dialog.lengthEdit()->QLineEdit::setText(QString::fromUtf8(typed));
        auto* button = dialog.findChild<QPushButton*>(ok ? "c1" : "c2");
        EXPECT_NE(button, nullptr);
        if (button)
            button->click();
    }
    if (value)
        *value = dialog.getValue();
    if (accepted)
        *accepted = dialog.result() == QDialog::Accepted && !dialog.isVisible();
    return shown;
}

} // namespace

TEST(RescaleDlg, TheLayoutOfItsTemplate)
{
    DialogScene s;
    RescaleDlg dialog(&s.parent);
    EXPECT_EQ(dialog.objectName(), "c630");
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("画素間隔を指定"));
    ASSERT_NE(dialog.findChild<CEditEx*>("c2652"), nullptr);
    EXPECT_NE(dialog.findChild<QPushButton*>("c1"), nullptr);
    EXPECT_NE(dialog.findChild<QPushButton*>("c2"), nullptr);
    bool unit = false;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        unit = unit || label->text() == "mm";
    EXPECT_TRUE(unit);
    EXPECT_DOUBLE_EQ(dialog.getValue(), 0);
}

TEST(RescaleDlg, TheLastLengthIsShownAgainAlsoAfterARestart)
{
    DialogScene s;
    PreviousValuesContext context;
    PreviousValuesScope scope(&context);
    EXPECT_EQ(enter(&s.parent, nullptr, false), "10");

    double value = 0;
    bool accepted = false;
    EXPECT_EQ(enter(&s.parent, "25.5", true, &value, &accepted), "10");
    EXPECT_TRUE(accepted);
    EXPECT_DOUBLE_EQ(value, 25.5);
    EXPECT_EQ(enter(&s.parent, nullptr, false), "25.5");

    // Cancel keeps it.
    EXPECT_EQ(enter(&s.parent, "40", false, &value, &accepted), "25.5");
    EXPECT_FALSE(accepted);
    EXPECT_EQ(enter(&s.parent, nullptr, false), "25.5");

    // The same user starts again with the ini written at the exit.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("QXPrev.ini").toStdString();
    ASSERT_TRUE(context.previous->save(path.c_str(), 0, 0));
    context.previous = std::make_unique<IniFileManager>();
    ASSERT_TRUE(context.previous->openFile(path.c_str(), 0));
    EXPECT_EQ(enter(&s.parent, nullptr, false), "25.5");
}

TEST(RescaleDlg, ZeroNegativeAndUnreadableLengthsAreRefusedAndTheDialogStaysOpen)
{
    DialogScene s;
    PreviousValuesContext context;
    PreviousValuesScope scope(&context);
    context.previous->setDouble(RescaleDlg::kSection, RescaleDlg::kKey, 12.5);
    for (const char* typed : {"0", "-5", "abc", "", "0.0"}) {
        SCOPED_TRACE(typed);
        double value = -1;
        bool accepted = true;
        EXPECT_EQ(enter(&s.parent, typed, true, &value, &accepted), "12.5");
        EXPECT_FALSE(accepted);
        EXPECT_DOUBLE_EQ(value, 0);
        EXPECT_DOUBLE_EQ(context.previous->getDouble(RescaleDlg::kSection, RescaleDlg::kKey, 0, 0, 0), 12.5);
    }
    for (double length : {0.0, -5.0, std::nan(""), HUGE_VAL})
        EXPECT_FALSE(RescaleDlg::isAccepted(length)) << length;
    EXPECT_TRUE(RescaleDlg::isAccepted(0.001));
}
