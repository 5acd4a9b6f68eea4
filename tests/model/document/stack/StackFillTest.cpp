// Filling a stack from series and study records: copies that the stack
// owns, the fill and clear codes, the non-image refusal with message 2229
// shown once, series against study stacks, the zoom carried over with
// KEEP_ZOOMANDPOS, and the base-offset section chosen by AE title before
// manufacturer.
#include "StackFixture.h"

#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "settings/IniFileMap.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"

#include <gtest/gtest.h>

namespace {

using Codes = std::vector<std::int32_t>;

class RecordingContext : public IAppContext {
public:
    int showMessage(int messageId, const std::string&) override
    {
        shown.push_back(messageId);
        return 0;
    }
    IniFile* getIniFile(int kind) override { return kind == 0 ? &common : nullptr; }
    std::vector<int> shown;
    IniFileMap common;
};

class StackFillTest : public ::testing::Test {
protected:
    void SetUp() override { util::setAppContext(&context); }
    void TearDown() override { util::setAppContext(nullptr); }

    // A series of n images of a SOP class under the study.
    SeriesInfo* addSeries(int number, int n, const char* sopClass = "1.2.840.10008.5.1.4.1.1.2", int plane = 1)
    {
        auto* series = new SeriesInfo(study.get(), false);
        series->setValueString(0, "1.2.3." + std::to_string(number));
        series->setValueString(1, std::to_string(number));
        for (int i = 1; i <= n; ++i) {
            auto image = makeStackImage({number, i, 5.0 * (i - 1)});
            image->setAttr(ImageAttr::SopClassUid, sopClass);
            image->getPrimaryParam()->planeCode = plane;
            image->setStudy(study.get());
            series->addImage(image.release());
        }
        study->addChild(series);
        return series;
    }

    RecordingContext context;
    SettingsReset reset;
    std::unique_ptr<StudyInfo> study = std::make_unique<StudyInfo>(3);
};

} // namespace

TEST_F(StackFillTest, FillingCopiesTheSeriesAndTellsOnce)
{
    SeriesInfo* series = addSeries(7, 12);
    ImageModel model;
    CodeRecorder recorder;
    model.attach(&recorder);
    EXPECT_TRUE(model.setSeries(series, true));
    EXPECT_EQ(recorder.codes, Codes{event::StackFilled});
    EXPECT_TRUE(model.isReady());
    ASSERT_EQ(model.getImageCount(), 12);
    EXPECT_NE(model.getImageAt(0), series->getImage(0));  // a copy
    EXPECT_EQ(model.getImageAt(9)->getAttr(ImageAttr::InstanceNumber), "10");
    EXPECT_EQ(model.getSeriesCount(), 1);
    EXPECT_EQ(model.getCaption(), "Sr:7 AXIAL");
    EXPECT_FALSE(model.isStudyStack());
    EXPECT_EQ(model.getFocusIndex(), 0);
    recorder.codes.clear();
    model.clear();
    EXPECT_EQ(recorder.codes, (Codes{event::StackClearing, event::ReconstructionDropped, event::StackCleared,
                                     event::RedrawVisible}));
    EXPECT_EQ(model.getSeriesCount(), 0);
    EXPECT_EQ(series->getImageCount(), 12);  // the document's records stay
    model.detach(&recorder);
}

TEST_F(StackFillTest, StructuredReportSeriesIsRefusedWithOneMessage)
{
    SeriesInfo* report = addSeries(3, 2, "1.2.840.10008.5.1.4.1.1.88.11");
    ImageModel model;
    CodeRecorder recorder;
    model.attach(&recorder);
    EXPECT_FALSE(model.setSeries(report, true));
    EXPECT_EQ(context.shown, std::vector<int>{msg::TheStackedSeriesContainsAFile_2229});
    EXPECT_EQ(model.getImageCount(), 0);
    EXPECT_FALSE(model.isReady());
    EXPECT_TRUE(recorder.codes.empty());  // not ready: the clear tells nothing
    ImageModel::settings().viewNonImageAlert = false;
    EXPECT_FALSE(model.setSeries(report, true));
    EXPECT_EQ(context.shown.size(), 1u);
    model.detach(&recorder);
}

TEST_F(StackFillTest, StudyStacksTakeOnlyImageSeries)
{
    addSeries(1, 12);
    addSeries(2, 2, "1.2.840.10008.5.1.4.1.1.88.11");
    addSeries(3, 12);
    ImageModel model;
    EXPECT_TRUE(model.setSeries(study.get(), true));
    EXPECT_TRUE(model.isStudyStack());
    EXPECT_EQ(model.getImageCount(), 24);
    EXPECT_TRUE(context.shown.empty());
    EXPECT_EQ(model.getGroupCount(), 2);
    // A study stack takes no single series without a reset, and a series
    // stack no whole study.
    EXPECT_FALSE(model.setSeries(study->getSeries(0), false));
    EXPECT_EQ(model.getImageCount(), 24);
    ImageModel seriesStack;
    seriesStack.setSeries(study->getSeries(0), true);
    EXPECT_FALSE(seriesStack.setSeries(study.get(), false));
    EXPECT_EQ(seriesStack.getImageCount(), 12);
}

TEST_F(StackFillTest, KeepZoomAndPositionCarriesOverOnTheSamePlane)
{
    SeriesInfo* first = addSeries(1, 12);
    SeriesInfo* sameplane = addSeries(2, 12);
    SeriesInfo* sagittal = addSeries(3, 12, "1.2.840.10008.5.1.4.1.1.2", 2);
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        ImageModel::settings().keepZoomAndPos = keep;
        ImageModel model;
        model.setSeries(first, true);
        model.getFocusImage()->setZoom(1, 3.0, false);
        const double zoom = model.getFocusImage()->getZoomFactor();
        model.setSeries(sameplane, true);
        EXPECT_EQ(model.getFocusImage()->getZoomFactor() == zoom, keep);
        model.getFocusImage()->setZoom(1, 3.0, false);
        model.setSeries(sagittal, true);
        EXPECT_NE(model.getFocusImage()->getZoomFactor(), zoom);
    }
}

TEST_F(StackFillTest, BaseOffsetsFromTheAeTitleSectionFirst)
{
    study->setValueString(39, "CTAE");
    study->setValueString(41, "MAKER");
    context.common.setDouble("BASEOFFSET:AE:CTAE", "POSITION_Z", 12.5);
    context.common.setBool("BASEOFFSET:AE:CTAE", "POSITION_Z_INVERT", true);
    context.common.setDouble("BASEOFFSET:MANUFACTURE:MAKER", "POSITION_Z", 99);
    SeriesInfo* series = addSeries(1, 3);
    ImageModel model;
    model.setSeries(series, true);
    EXPECT_DOUBLE_EQ(model.getBaseOffsets().z, 12.5);
    EXPECT_TRUE(model.getBaseOffsets().invertZ);
    study->setValueString(39, "OTHER");
    ImageModel byMaker;
    byMaker.setSeries(series, true);
    EXPECT_DOUBLE_EQ(byMaker.getBaseOffsets().z, 99);
    EXPECT_FALSE(byMaker.getBaseOffsets().invertZ);
}
