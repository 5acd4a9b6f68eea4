// The items of the series popup menu: captions of the default columns, the
// padding of SERIESDRAW_MN_SAME_LOCATION in display columns (CJK text takes
// two a character), the configured keys, the description read from the
// first image's file and kept, the one checked item, and the filter of a
// stack of several series telling sub-series apart.
#include "StackFixture.h"
#include "TempDir.h"
#include "TestSource.h"

#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/StackProfileSettings.h"
#include "settings/IniFileMap.h"
#include "util/DisplayWidth.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {

struct SeriesText {
    const char* number;
    const char* modality = "CT";
    const char* body = "CHEST";
    const char* protocol = "ROUTINE";
    const char* description = "AX";
    const char* count = "3";
};

class StackSeriesMenuTest : public ::testing::Test {
protected:
    void SetUp() override { ImageModel::profileSettings() = StackProfileSettings{}; }
    void TearDown() override { ImageModel::profileSettings() = StackProfileSettings{}; }

    SeriesInfo* makeSeries(const SeriesText& t, const std::string& uid)
    {
        auto* series = new SeriesInfo(study.get(), false);
        series->setValueString(0, uid);
        series->setValueString(1, t.number);
        series->setValueString(16, t.modality);
        series->setValueString(2, t.body);
        series->setValueString(4, t.protocol);
        series->setValueString(8, t.description);
        series->setValueString(15, t.count);
        study->addChild(series);
        return series;
    }

    std::unique_ptr<StudyInfo> study = std::make_unique<StudyInfo>(3);
};

} // namespace

TEST_F(StackSeriesMenuTest, DefaultCaptionsAndThePaddingOfTheSameLocationSetting)
{
    SeriesInfo* two = makeSeries({"2"}, "1.2.3.2");
    SeriesInfo* ten = makeSeries({"10", "MR", "HEAD", "T1", "SAG"}, "1.2.3.10");
    ImageModel model;
    model.prepareSeriesMenu();
    EXPECT_EQ(model.getSeriesMenuColumns(), (std::vector<int>{1, 16, 2, 4, 8}));
    model.addSeriesMenuItem(*two, nullptr);
    model.addSeriesMenuItem(*ten, nullptr);
    EXPECT_EQ(model.getSeriesMenuCaption(0), "[2] CT CHEST ROUTINE AX ");
    EXPECT_EQ(model.getSeriesMenuCaption(1), "[10] MR HEAD T1 SAG ");
    EXPECT_EQ(model.getSeriesMenuWidth(1), 4);
    ImageModel::profileSettings().seriesMenuSameLocation = true;
    EXPECT_EQ(model.getSeriesMenuCaption(0), "[2]  CT CHEST ROUTINE AX  ");
    EXPECT_EQ(model.getSeriesMenuCaption(1), "[10] MR HEAD  T1      SAG ");
    EXPECT_THROW(model.getSeriesMenuCaption(2), std::out_of_range);
    // Unknown codes and padding turned off leave the text alone.
    EXPECT_EQ(model.padSeriesMenuText("[2]", 1, true), "[2]");
    EXPECT_EQ(model.padSeriesMenuText("x", 99, false), "x");
    EXPECT_EQ(model.getSeriesMenuColumnText(0, 99, false), "");
}

TEST_F(StackSeriesMenuTest, CjkDescriptionsLineUpByDisplayWidth)
{
    EXPECT_EQ(util::displayColumns("胸部"), 4);
    EXPECT_EQ(util::displayColumns("ｱｲ"), 2);  // halfwidth kana
    EXPECT_EQ(util::displayColumns("e\xCC\x81"), 1);  // combining accent
    EXPECT_EQ(util::displayColumns("\xFF"), 1);
    ImageModel::profileSettings().seriesMenuShowItems = "SeriesMenu.SERIES_DESCRIPTION,SeriesMenu.IMAGE_COUNT";
    ImageModel::profileSettings().seriesMenuSameLocation = true;
    SeriesInfo* a = makeSeries({"1", "CT", "", "", "胸部", "3"}, "1.2.3.1");
    SeriesInfo* b = makeSeries({"2", "CT", "", "", "ABCDE", "12"}, "1.2.3.2");
    SeriesInfo* c = makeSeries({"3", "CT", "", "", "胸部造影", "7"}, "1.2.3.3");
    ImageModel model;
    model.prepareSeriesMenu();
    for (SeriesInfo* s : {a, b, c})
        model.addSeriesMenuItem(*s, nullptr);
    EXPECT_EQ(model.getSeriesMenuWidth(8), 8);
    EXPECT_EQ(model.getSeriesMenuCaption(0), "胸部     (3)  ");
    EXPECT_EQ(model.getSeriesMenuCaption(1), "ABCDE    (12) ");
    EXPECT_EQ(model.getSeriesMenuCaption(2), "胸部造影 (7)  ");
    // Every count starts in the same display column.
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string caption = model.getSeriesMenuCaption(i);
        EXPECT_EQ(util::displayColumns(caption.substr(0, caption.find('('))), 9) << caption;
    }
}

TEST_F(StackSeriesMenuTest, OnlyPrefixedKeysOfTheTableCount)
{
    ImageModel::profileSettings().seriesMenuShowItems =
        "SERIES_NUMBER,seriesmenu.MODALITY,SeriesMenu.modality,SeriesMenu.IMAGE_COUNT";
    SeriesInfo* series = makeSeries({"4"}, "1.2.3.4");
    ImageModel model;
    model.prepareSeriesMenu();
    EXPECT_EQ(model.getSeriesMenuColumns(), std::vector<int>{15});
    model.addSeriesMenuItem(*series, nullptr);
    EXPECT_EQ(model.getSeriesMenuCaption(0), "(3) ");
    // A key twice gives its column twice.
    ImageModel::profileSettings().seriesMenuShowItems = "SeriesMenu.MODALITY,SeriesMenu.MODALITY";
    model.prepareSeriesMenu();
    model.addSeriesMenuItem(*series, nullptr);
    EXPECT_EQ(model.getSeriesMenuCaption(0), "CT CT ");
}

TEST_F(StackSeriesMenuTest, AnEmptyDescriptionIsReadFromTheFirstImagesFileAndKept)
{
    TempDir dir;
    const std::string file = (dir.path() / "first.dcm").string();
    const std::string command = std::string("/usr/bin/python3 ") + testSourceDir() +
                                "/tests/model/document/stack/scripts/make_stack_files.py described '" + file + "' '動脈相 ARTERIAL'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    SeriesInfo* series = makeSeries({"5", "CT", "ABD", "P", "  "}, "1.2.3.5");
    auto image = makeStackImage({5, 1, 0});
    image->setDicomPath(file);
    series->addImage(image.release());
    ImageModel model;
    model.prepareSeriesMenu();
    model.addSeriesMenuItem(*series, nullptr);
    EXPECT_EQ(model.getSeriesMenuCaption(0), "[5] CT ABD P 動脈相 ARTERIAL ");
    EXPECT_EQ(series->getValue(8, 0), "動脈相 ARTERIAL");
    // Not read while the description is not shown.
    SeriesInfo* other = makeSeries({"6", "CT", "ABD", "P", ""}, "1.2.3.6");
    auto second = makeStackImage({6, 1, 0});
    second->setDicomPath(file);
    other->addImage(second.release());
    ImageModel::profileSettings().seriesMenuShowItems = "SeriesMenu.SERIES_NUMBER";
    model.prepareSeriesMenu();
    model.addSeriesMenuItem(*other, nullptr);
    EXPECT_EQ(other->getValue(8, 0), "");
    // A missing file leaves it empty.
    SeriesInfo* lost = makeSeries({"7", "CT", "ABD", "P", ""}, "1.2.3.7");
    auto third = makeStackImage({7, 1, 0});
    third->setDicomPath((dir.path() / "gone.dcm").string());
    lost->addImage(third.release());
    ImageModel::profileSettings() = StackProfileSettings{};
    model.prepareSeriesMenu();
    model.addSeriesMenuItem(*lost, nullptr);
    EXPECT_EQ(model.getSeriesMenuCaption(0), "[7] CT ABD P ");
}

TEST_F(StackSeriesMenuTest, TheFocusSeriesIsTheOneCheckedItem)
{
    SeriesInfo* one = makeSeries({"1"}, "1.2.3.1");
    SeriesInfo* two = makeSeries({"2"}, "1.2.3.2");
    SeriesInfo* sameUid = makeSeries({"3"}, "1.2.3.2");  // renumbered copy
    auto focus = makeStackImage({2, 1, 0});
    ImageModel model;
    model.prepareSeriesMenu();
    for (SeriesInfo* s : {one, two, sameUid})
        model.addSeriesMenuItem(*s, focus.get());
    const auto& items = model.getSeriesMenuItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].menuFlags, 0);
    EXPECT_EQ(items[1].menuFlags, ImageModel::kMenuChecked);
    EXPECT_EQ(items[2].menuFlags, 0);
    EXPECT_EQ(items[1].seriesNumber, 2);
    EXPECT_EQ(items[1].texts[10], "1.2.3.2");
}

TEST_F(StackSeriesMenuTest, TheFilterKeepsOneItemPerRunAndTellsSubSeriesApart)
{
    // Series 1.2.3.1 as two sub-series (0 and 1) of number 1, and 1.2.3.2.
    SeriesInfo* main = makeSeries({"1"}, "1.2.3.1");
    SeriesInfo* sub = makeSeries({"1"}, "1.2.3.1");
    sub->setSeriesNumber("1", 1);
    SeriesInfo* other = makeSeries({"2"}, "1.2.3.2");
    const auto add = [this](SeriesInfo* series, int number, int subNo, int n) {
        for (int i = 1; i <= n; ++i) {
            auto image = makeStackImage({number, i, 5.0 * i});
            image->setSubseriesNo(subNo);
            image->setStudy(study.get());
            series->addImage(image.release());
        }
    };
    add(main, 1, 0, 2);
    add(sub, 1, 1, 2);
    add(other, 2, 0, 3);
    ImageModel model;
    ASSERT_TRUE(model.setSeries(study.get(), true, true, true, false, false, false));
    ASSERT_EQ(model.getImageCount(), 7);
    model.prepareSeriesMenu();
    // Items in another order than the images show them.
    model.addSeriesMenuItem(*other, nullptr);
    model.addSeriesMenuItem(*sub, nullptr);
    model.addSeriesMenuItem(*main, nullptr);
    model.filterSeriesMenuItems({0});
    const auto& items = model.getSeriesMenuItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].subSeriesNumber, 0);
    EXPECT_EQ(items[0].texts[10], "1.2.3.1");
    EXPECT_EQ(items[1].subSeriesNumber, 1);
    EXPECT_EQ(items[2].texts[10], "1.2.3.2");
    EXPECT_EQ(model.getSeriesMenuSelection(), (std::vector<unsigned>{0, 2, 4}));
    EXPECT_THROW(model.filterSeriesMenuItems({5}), std::out_of_range);
}

TEST(StackProfileSettingsTest, ReadsTheMenuKeysAndTheBiplaneKeysOnlyWhenAllowed)
{
    IniFileMap ini;
    StackProfileSettings settings;
    settings.read(ini, true);
    EXPECT_TRUE(settings.useBiplane);  // both default to true where read
    EXPECT_TRUE(settings.keepBiplaneState);
    EXPECT_EQ(settings.seriesMenuShowItems, StackProfileSettings{}.seriesMenuShowItems);
    EXPECT_FALSE(settings.seriesMenuSameLocation);
    ini.setString("STUDY_SERIES_LISTMENU", "SERIESMENU_SHOWITEM", "SeriesMenu.IMAGE_COUNT");
    ini.setBool("STUDY_SERIES_LISTMENU", "SERIESDRAW_MN_SAME_LOCATION", true);
    ini.setBool("BIPLANE", "USE_BIPLANE", true);
    settings.read(ini, false);
    EXPECT_FALSE(settings.useBiplane);
    EXPECT_FALSE(settings.keepBiplaneState);
    EXPECT_EQ(settings.seriesMenuShowItems, "SeriesMenu.IMAGE_COUNT");
    EXPECT_TRUE(settings.seriesMenuSameLocation);
}
