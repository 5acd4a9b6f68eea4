// The index of loaded images answers what the walk of the study's series
// in order finds, also after images were removed, reordered or moved
// between series without telling it.
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/LoadedImageIndex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Study {
    Study()
    {
        study.setValueString(12, "1.2.9");
        for (int s = 0; s < 3; ++s) {
            auto* series = new SeriesInfo(&study, false);
            study.addChild(series);
            for (int i = 0; i < 4; ++i)
                series->addImage(make("1.2.9." + std::to_string(s) + "." + std::to_string(i), 0));
        }
    }
    ImageInfo* make(const std::string& uid, int position)
    {
        auto* image = new ImageInfo(nullptr, false, false);
        image->setStudy(&study);
        image->setAttrString(ImageAttr::SopInstanceUid, uid);
        image->setAttrString(ImageAttr::PositionNo, std::to_string(position));
        return image;
    }
    SeriesInfo* series(int s) const { return dynamic_cast<SeriesInfo*>(study.getChild(unsigned(s))); }
    ImageInfo* find(const std::string& uid, int position)
    {
        found = nullptr;
        return index.find(study, uid, position, found);
    }
    StudyInfo study{0};
    LoadedImageIndex index;
    SeriesInfo* found = nullptr;
};

} // namespace

TEST(LoadedImageIndex, FindsImagesFramesAndPairedRecordsInWalkOrder)
{
    Study t;
    EXPECT_EQ(t.find("1.2.9.2.3", 0), t.series(2)->getImage(3));
    EXPECT_EQ(t.found, t.series(2));
    EXPECT_EQ(t.find("1.2.9.0.0", 0), t.series(0)->getImage(0));
    EXPECT_EQ(t.find("1.2.9.0.0", 1), nullptr);
    EXPECT_EQ(t.found, nullptr);
    EXPECT_EQ(t.find("1.2.9.9.9", 0), nullptr);

    // Frames and a paired record of a top-level image; a second record of
    // one key in a later series is not the one found.
    ImageInfo* top = t.series(1)->getImage(2);
    ImageInfo* frame = t.make("1.2.9.mf", 3);
    top->addTiledFrame(frame);
    ImageInfo* paired = t.make("1.2.9.pair", 0);
    top->setPairedImage(paired, true);
    t.series(2)->addImage(t.make("1.2.9.mf", 3));
    EXPECT_EQ(t.find("1.2.9.mf", 3), frame);
    EXPECT_EQ(t.found, t.series(1));
    EXPECT_EQ(t.find("1.2.9.pair", 0), paired);
    EXPECT_EQ(t.study.getChildCount(), 3);
}

TEST(LoadedImageIndex, PlacesThatMovedAreFoundAgain)
{
    struct Case {
        const char* name;
        void (*change)(Study&);
        const char* uid;
        int series;  // where it is now; -1 gone
        int image;
    };
    const Case cases[] = {
        {"an earlier image removed and deleted", [](Study& t) { delete t.series(1)->takeImage(0); }, "1.2.9.1.3", 1, 2},
        {"the image itself removed and deleted", [](Study& t) { delete t.series(1)->takeImage(3); }, "1.2.9.1.3", -1, 0},
        {"the list emptied and refilled in reverse",
         [](Study& t) {
             ImageInfoList images(false);
             t.series(1)->getImages(images);
             t.series(1)->clearImages();
             t.series(1)->addImages(images, true);
         },
         "1.2.9.1.3", 1, 0},
        {"moved into another series",
         [](Study& t) { t.series(0)->addImage(t.series(1)->takeImage(3)); }, "1.2.9.1.3", 0, 4},
        {"a series removed before it",
         [](Study& t) {
             delete t.study.takeChild(0);
         },
         "1.2.9.1.3", 0, 3},
        {"a new image added", [](Study& t) { t.series(2)->addImage(t.make("1.2.9.new", 0)); }, "1.2.9.new", 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Study t;
        // Indexed before the change.
        ASSERT_NE(t.find("1.2.9.1.3", 0), nullptr);
        c.change(t);
        ImageInfo* image = t.find(c.uid, 0);
        if (c.series < 0) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        EXPECT_EQ(image, t.series(c.series)->getImage(c.image));
        EXPECT_EQ(t.found, t.series(c.series));
    }
}

TEST(LoadedImageIndex, KeepsABoundedNumberOfStudies)
{
    LoadedImageIndex index;
    for (std::size_t n = 0; n < LoadedImageIndex::kMaxStudies + 3; ++n) {
        Study t;
        t.study.setValueString(12, "1.2.9." + std::to_string(n));
        SeriesInfo* series = nullptr;
        ASSERT_NE(index.find(t.study, "1.2.9.0.0", 0, series), nullptr);
    }
    EXPECT_EQ(index.studyCount(), LoadedImageIndex::kMaxStudies);
}
