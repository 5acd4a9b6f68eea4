// The gradation bar range dialog offscreen: equal values accepted, a
// minimum above the maximum refused with message 1881 leaving the stack
// alone, preset buttons enabled exactly for the profile's valid presets.
#include "app/BarRangeEditDlg.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "settings/IniFileMap.h"
#include "settings/ProfileWWWLEdit.h"
#include "settings/WindowingPresetData.h"
#include "settings/profile/ProfileData.h"
#include "ui/CEditEx.h"
#include "ui/base/ModelEvents.h"
#include "ui/base/Observer.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <memory>
#include <vector>

namespace {

class RecordingMessages : public IAppContext {
public:
    int showMessage(int messageId, const std::string&) override
    {
        shown.push_back(messageId);
        return kAnswerOk;
    }
    IniFile* getIniFile(int kind) override { return kind == 0 ? &common : nullptr; }
    std::vector<int> shown;
    IniFileMap common;
};

class BarRangeEditDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        util::setAppContext(&context);
        auto image = std::make_unique<ImageInfo>(nullptr, false, false);
        image->setAttr(ImageAttr::Modality, "CT");
        focus = image.get();
        std::vector<ImageInfo*> images{image.release()};
        stack.setImages(std::move(images), true);
    }
    void TearDown() override { util::setAppContext(nullptr); }

    void fill(BarRangeEditDlg& dialog, const char* minimum, const char* maximum)
    {
        dialog.minimumEdit()->setText(minimum, false);
        dialog.maximumEdit()->setText(maximum, false);
    }

    RecordingMessages context;
    ImageModel stack;
    ImageInfo* focus = nullptr;
};

} // namespace

TEST_F(BarRangeEditDlgTest, EqualValuesAreAcceptedAsTheOverride)
{
    ASSERT_NE(stack.getFocusImage(), nullptr);
    BarRangeEditDlg dialog(nullptr, &stack);
    dialog.OnInitDialog();
    fill(dialog, "-20.5", "-20.5");
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(context.shown.empty());
    double minimum = 0;
    double maximum = 0;
    ASSERT_TRUE(stack.getGradationBarRange(minimum, maximum));
    EXPECT_DOUBLE_EQ(minimum, -20.5);
    EXPECT_DOUBLE_EQ(maximum, -20.5);
    // A second dialog shows the stored override.
    BarRangeEditDlg again(nullptr, &stack);
    again.OnInitDialog();
    EXPECT_DOUBLE_EQ(again.minimumEdit()->getDouble(0), -20.5);
    EXPECT_DOUBLE_EQ(again.maximumEdit()->getDouble(0), -20.5);
}

TEST_F(BarRangeEditDlgTest, MinimumAboveMaximumIsRefusedAndChangesNothing)
{
    BarRangeEditDlg dialog(nullptr, &stack);
    dialog.show();
    fill(dialog, "100", "50");
    dialog.OnOK();
    EXPECT_EQ(context.shown, std::vector<int>{msg::DisabledRangeHasBeenSpecified_1881});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(stack.hasGradationBarOverride());
    dialog.reject();
}

TEST_F(BarRangeEditDlgTest, PresetButtonsFollowTheProfile)
{
    ProfileData profile;
    ASSERT_NE(profile.wwwlEdit, nullptr);
    profile.wwwlEdit->barPresets[0].assign(true, "Lung", -1000, 200);
    profile.wwwlEdit->barPresets[2].assign(true, "Bone", 0, 2000);
    focus->setProfile(&profile);
    {
        BarRangeEditDlg dialog(nullptr, &stack);
        dialog.OnInitDialog();
        for (int n = 0; n < BarRangeEditDlg::kPresetCount; ++n)
            EXPECT_EQ(dialog.presetButton(n)->isEnabled(), n == 0 || n == 2) << n;
        EXPECT_EQ(dialog.presetButton(0)->text(), QStringLiteral("Lung"));
        EXPECT_EQ(dialog.presetButton(2)->text(), QStringLiteral("Bone"));
        EXPECT_EQ(dialog.presetButton(1)->text(), QStringLiteral("2"));
        EXPECT_EQ(dialog.presetButton(2)->objectName(), QStringLiteral("c3940"));
        // A preset confirms as OK does.
        dialog.presetButton(2)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        double minimum = 0;
        double maximum = 0;
        ASSERT_TRUE(stack.getGradationBarRange(minimum, maximum));
        EXPECT_DOUBLE_EQ(minimum, 0);
        EXPECT_DOUBLE_EQ(maximum, 2000);
    }
    focus->setProfile(nullptr);
}

TEST_F(BarRangeEditDlgTest, WithoutAProfileAllPresetsAreDisabled)
{
    BarRangeEditDlg dialog(nullptr, &stack);
    dialog.OnInitDialog();
    for (int n = 0; n < BarRangeEditDlg::kPresetCount; ++n)
        EXPECT_FALSE(dialog.presetButton(n)->isEnabled()) << n;
}

TEST_F(BarRangeEditDlgTest, StackRangeFallsBackToTheFocusWindowAndTellsChanges)
{
    struct Recorder : Observer {
        void update(Subject*, std::int32_t message, std::intptr_t) override { codes.push_back(message); }
        std::vector<std::int32_t> codes;
    } recorder;
    stack.attach(&recorder);
    double width = 0;
    double centre = 0;
    focus->getWindow(width, centre);
    double minimum = 1;
    double maximum = 0;
    ASSERT_TRUE(stack.getGradationBarRange(minimum, maximum));
    EXPECT_DOUBLE_EQ(minimum, centre - width / 2);
    EXPECT_DOUBLE_EQ(maximum, centre + width / 2);
    EXPECT_TRUE(stack.setBarRange(true, 1, 2));
    EXPECT_FALSE(stack.setBarRange(true, 1, 2));
    EXPECT_TRUE(stack.setBarRange(false, 0, 0));
    EXPECT_EQ(recorder.codes, (std::vector<std::int32_t>{event::GradationBarChanged, event::GradationBarChanged}));
    stack.detach(&recorder);
    ImageModel empty;
    EXPECT_FALSE(empty.getGradationBarRange(minimum, maximum));
}
