#include "DialogScene.h"

#include "settings/IniFileManager.h"
#include "settings/config/SettingsIo.h"
#include "ui/CEditEx.h"
#include "ui/ColorSelBtn.h"
#include "view/dialogs/FixedTextDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace dialogs_test;

namespace {

void fill(QXImageConf& conf)
{
    for (std::size_t i = 0; i < 20; ++i) {
        conf.fixedTexts[i].text = "phrase " + std::to_string(i + 1);
        conf.fixedTexts[i].color = makeColorRef(unsigned(i), 100, 200);
        conf.fixedTexts[i].fill = i % 2 == 0;
    }
}

} // namespace

TEST(FixedTextDlg, RowsShowTheConfigurationUnderTheirControlIds)
{
    DialogScene s;
    fill(s.conf);
    FixedTextDlg dialog(&s.parent, &s.conf);
    dialog.show();
    EXPECT_EQ(dialog.objectName(), "c607");
    for (int row = 0; row < 20; ++row) {
        auto* edit = dialog.findChild<CEditEx*>(QStringLiteral("c%1").arg(2912 + row));
        auto* color = dialog.findChild<ColorSelBtn*>(QStringLiteral("c%1").arg(2449 + row));
        auto* check = dialog.findChild<QCheckBox*>(QStringLiteral("c%1").arg(2862 + row));
        ASSERT_TRUE(edit && color && check) << row;
        EXPECT_EQ(edit->getText(false), "phrase " + std::to_string(row + 1));
        EXPECT_EQ(color->color(), QColor(row, 100, 200));
        EXPECT_EQ(check->isChecked(), row % 2 == 0);
    }
    EXPECT_NE(dialog.findChild<QPushButton*>(QStringLiteral("c2402")), nullptr);
}

TEST(FixedTextDlg, ClearAllThenCancelKeepsThePhrases)
{
    DialogScene s;
    fill(s.conf);
    const auto before = s.conf.fixedTexts;
    FixedTextDlg dialog(&s.parent, &s.conf);
    dialog.show();
    dialog.findChild<QPushButton*>(QStringLiteral("c2402"))->click();
    for (int row = 0; row < 20; ++row) {
        EXPECT_EQ(dialog.textEdit(row)->getText(false), "");
        EXPECT_EQ(dialog.colorButton(row)->color(), QColor(255, 255, 255));
        EXPECT_FALSE(dialog.fillCheck(row)->isChecked());
    }
    dialog.reject();
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(s.conf.fixedTexts[i].text, before[i].text);
        EXPECT_EQ(s.conf.fixedTexts[i].color, before[i].color);
        EXPECT_EQ(s.conf.fixedTexts[i].fill, before[i].fill);
    }
}

TEST(FixedTextDlg, OkStoresTheRowsAsTypedAndTheSettingsSaveThem)
{
    DialogScene s;
    fill(s.conf);
    FixedTextDlg dialog(&s.parent, &s.conf);
    dialog.show();
    dialog.textEdit(0)->setText("  leading blanks ", false);
    dialog.colorButton(3)->setColor(QColor(1, 2, 3), true);
    dialog.fillCheck(1)->setChecked(true);
    dialog.textEdit(19)->setText("", false);
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(s.conf.fixedTexts[0].text, "  leading blanks ");
    EXPECT_EQ(s.conf.fixedTexts[3].color, makeColorRef(1, 2, 3));
    EXPECT_TRUE(s.conf.fixedTexts[1].fill);
    EXPECT_EQ(s.conf.fixedTexts[19].text, "");
    EXPECT_EQ(s.conf.fixedTexts[5].text, "phrase 6");

    IniFileManager ini;
    SettingsIo io(&ini);
    s.conf.saveMenuToMeasureSettings(io);
    EXPECT_EQ(ini.getString("ANNOTATION", "FIXEDTEXT:1", "?"), "  leading blanks ");
    EXPECT_EQ(ini.getString("ANNOTATION", "FIXEDCOLOR:4", "?"), "1,2,3");
    EXPECT_EQ(ini.getString("ANNOTATION", "FIXEDFILL:2", "?"), "true");
    EXPECT_EQ(ini.getString("ANNOTATION", "FIXEDTEXT:6", "?"), "phrase 6");
}

TEST(FixedTextDlg, ACancelledColourDialogKeepsTheButtonsColour)
{
    DialogScene s;
    fill(s.conf);
    FixedTextDlg dialog(&s.parent, &s.conf);
    dialog.show();
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* colors = qobject_cast<QColorDialog*>(w); colors && colors->isVisible()) {
                seen = true;
                colors->setCurrentColor(QColor(9, 9, 9));
                colors->reject();
            }
    });
    EXPECT_FALSE(dialog.colorButton(2)->pickColor());
    EXPECT_TRUE(seen);
    EXPECT_EQ(dialog.colorButton(2)->color(), QColor(2, 100, 200));
    dialog.OnOK();
    EXPECT_EQ(s.conf.fixedTexts[2].color, makeColorRef(2, 100, 200));
}
