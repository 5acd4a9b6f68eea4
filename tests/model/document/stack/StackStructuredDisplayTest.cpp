// A stack of one structured-display box: the box's images in its order,
// focused on the first frame of the focus image; a reference the series
// does not hold is told and leaves the stack as it was.
#include "StackFixture.h"

#include "dicom/document/StructuredDisplayBox.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class BoxTextContext : public IAppContext {
public:
    int showText(const std::string& text, int) override
    {
        texts.push_back(text);
        return kAnswerOk;
    }
    std::vector<std::string> texts;
};

class BoxCodeRecorder : public Observer {
public:
    void update(Subject*, std::int32_t message, std::intptr_t) override { codes.push_back(message); }
    std::vector<std::int32_t> codes;
};

// Series 1.2.3.4 of the study: A, B and C (frame 0 each), then the frame 3
// of D.
struct BoxScene {
    BoxScene()
    {
        util::setAppContext(&context);
        study.setValueString(12, "1.2.3");
        auto* series = new SeriesInfo(&study, false);
        series->setValueString(0, "1.2.3.4");
        series->setValueString(1, "4");
        int instance = 1;
        for (const auto& [sop, position] : {std::pair{"A", 0}, {"B", 0}, {"C", 0}, {"D", 3}}) {
            auto image = makeStackImage({4, instance++, 0.0, sop, position});
            image->setStudy(&study);
            series->addImage(image.release());
        }
        study.addChild(series);
        model.attach(&recorder);
    }
    ~BoxScene()
    {
        model.detach(&recorder);
        util::setAppContext(nullptr);
    }
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        for (const ImageInfo* image : model.getImageList())
            out.push_back(image->getAttr(ImageAttr::SopInstanceUid) + "/" + image->getAttr(ImageAttr::PositionNo));
        return out;
    }
    bool heardFocus() const
    {
        return std::count(recorder.codes.begin(), recorder.codes.end(), event::FocusChanged) > 0;
    }
    BoxTextContext context;
    StudyInfo study{0};
    ImageModel model;
    BoxCodeRecorder recorder;
};

} // namespace

TEST(StackStructuredDisplay, TheBoxImagesInItsOrderFocusedOnTheFirstFrame)
{
    BoxScene s;
    const StructuredDisplayBox box{"1.2.3.4", {"C", "D", "B", "A"}, "B"};
    ASSERT_TRUE(s.model.loadStructuredDisplayBox(&box, &s.study, false));
    EXPECT_EQ(s.shown(), (std::vector<std::string>{"C/0", "D/3", "B/0", "A/0"}));
    EXPECT_EQ(s.model.getFocusIndex(), 2);
    EXPECT_TRUE(s.heardFocus());
    EXPECT_TRUE(s.context.texts.empty());
    // The stack holds copies: the study's own records stay where they are.
    EXPECT_NE(s.model.getImageList()[3], s.study.getSeries(0)->getImage(0));
}

TEST(StackStructuredDisplay, AFocusImageWithoutAFirstFrameLeavesTheFocus)
{
    BoxScene s;
    const StructuredDisplayBox box{"1.2.3.4", {"A", "D"}, "D"};
    ASSERT_TRUE(s.model.loadStructuredDisplayBox(&box, &s.study, false));
    EXPECT_EQ(s.shown(), (std::vector<std::string>{"A/0", "D/3"}));
    EXPECT_EQ(s.model.getFocusIndex(), 0);
    EXPECT_FALSE(s.heardFocus());
}

TEST(StackStructuredDisplay, AMissingReferenceIsToldAndChangesNothing)
{
    BoxScene s;
    const StructuredDisplayBox first{"1.2.3.4", {"A", "B"}, "B"};
    ASSERT_TRUE(s.model.loadStructuredDisplayBox(&first, &s.study, false));
    s.recorder.codes.clear();
    const StructuredDisplayBox missing{"1.2.3.4", {"C", "X"}, "C"};
    EXPECT_FALSE(s.model.loadStructuredDisplayBox(&missing, &s.study, false));
    EXPECT_EQ(s.context.texts, (std::vector<std::string>{"not found reference images"}));
    EXPECT_EQ(s.shown(), (std::vector<std::string>{"A/0", "B/0"}));
    EXPECT_EQ(s.model.getFocusIndex(), 1);
    EXPECT_TRUE(s.recorder.codes.empty());
    // No box, no study, or a series the study does not hold: false, nothing told.
    const StructuredDisplayBox otherSeries{"1.2.3.9", {"A"}, "A"};
    EXPECT_FALSE(s.model.loadStructuredDisplayBox(nullptr, &s.study, false));
    EXPECT_FALSE(s.model.loadStructuredDisplayBox(&first, nullptr, false));
    EXPECT_FALSE(s.model.loadStructuredDisplayBox(&otherSeries, &s.study, false));
    EXPECT_EQ(s.context.texts.size(), 1u);
    EXPECT_EQ(s.shown().size(), 2u);
}
