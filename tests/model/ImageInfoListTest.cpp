#include "StudyTestSupport.h"

#include "model/ImageInfo.h"

#include <algorithm>
#include <memory>
#include <random>

namespace {

std::unique_ptr<ImageInfo> record(StudyInfo* study, bool viaParent, const char* series, const char* seriesNo,
                                  const char* uid, const char* instance, const char* position)
{
    auto r = std::make_unique<ImageInfo>(study, viaParent, false);
    r->setAttr(ImageAttr::SeriesInstanceUid, series);
    r->setAttr(ImageAttr::SeriesNumber, seriesNo);
    r->setAttr(ImageAttr::SopInstanceUid, uid);
    r->setAttr(ImageAttr::InstanceNumber, instance);
    r->setAttr(ImageAttr::PositionNo, position);
    return r;
}

class ImageInfoListTest : public EnglishTest {
protected:
    std::unique_ptr<StudyInfo> study = makeStudy(3, {});
};

} // namespace

TEST_F(ImageInfoListTest, SortOrderRules)
{
    std::vector<std::unique_ptr<ImageInfo>> keep;
    const auto add = [&](auto... args) {
        keep.push_back(record(study.get(), args...));
        return keep.back().get();
    };
    ImageInfo* s10 = add(false, "1.10", "10", "a", "1", "0");
    ImageInfo* s9 = add(false, "1.9", "9", "a", "1", "0");
    ImageInfo* blankB = add(false, "1.b", "", "a", "1", "0");
    ImageInfo* zeroA = add(false, "1.a", "0", "a", "1", "0");
    ImageInfo* frame2 = add(false, "1.9", "9", "c", "3", "2");
    ImageInfo* frame1 = add(false, "1.9", "9", "c", "3", "1");
    ImageInfo* viaParent = add(true, "1.9", "9", "z", "99", "0");
    ImageInfo* instance2 = add(false, "1.9", "9", "b", "2", "0");
    ImageInfoList list(false);
    for (ImageInfo* r : {s10, s9, blankB, zeroA, frame2, frame1, viaParent, instance2})
        list.add(r);
    list.sort();
    const std::vector<ImageInfo*> expected = {zeroA, blankB, viaParent, s9, instance2, frame1, frame2, s10};
    EXPECT_EQ(std::vector<ImageInfo*>(list.begin(), list.end()), expected);
}

TEST_F(ImageInfoListTest, OwningListCopiesPlainListShares)
{
    auto r = record(study.get(), false, "1.9", "9", "a", "1", "0");
    {
        ImageInfoList owning(true);
        owning.add(r.get());
        owning.add(r.get());
        ASSERT_EQ(owning.size(), 2u);
        EXPECT_NE(owning[0], r.get());
        EXPECT_NE(owning[0], owning[1]);
        EXPECT_EQ(owning[1]->getAttr(ImageAttr::SopInstanceUid), "a");
    }
    ImageInfoList plain(false);
    plain.add(r.get());
    plain.add(r.get());
    EXPECT_EQ(plain[0], r.get());
    EXPECT_EQ(plain[1], r.get());
}

// The sort equals a reference stable sort on random lists of every length
// from 1 to 200, both sides of the switch to merging, with many equal keys.
TEST_F(ImageInfoListTest, SortMatchesReferenceStableSort)
{
    std::mt19937 random(38);
    for (int n = 1; n <= 200; ++n) {
        SCOPED_TRACE(n);
        std::vector<std::unique_ptr<ImageInfo>> keep;
        ImageInfoList list(false);
        for (int i = 0; i < n; ++i) {
            // Numbers follow their UIDs (the order is a strict weak one),
            // and two UIDs share each number.
            const unsigned s = random() % 3, u = random() % 4;
            const std::string series = "1." + std::to_string(s);
            const std::string number = s == 2 ? "0" : "1";
            const std::string uid = "2." + std::to_string(u);
            const std::string instance = std::to_string(u % 3);
            const std::string position = std::to_string(random() % 2);
            keep.push_back(record(study.get(), random() % 5 == 0, series.c_str(), number.c_str(), uid.c_str(),
                                  instance.c_str(), position.c_str()));
            list.add(keep.back().get());
        }
        std::vector<ImageInfo*> reference(list.begin(), list.end());
        std::stable_sort(reference.begin(), reference.end(), ImageInfoList::lessInList);
        list.sort();
        ASSERT_EQ(std::vector<ImageInfo*>(list.begin(), list.end()), reference);

        // By image time from a first index, both directions.
        for (auto& r : keep)
            r->setAttr(ImageAttr::ImageTime, std::to_string(random() % 7 * 0.5).c_str());
        keep.back()->setAttr(ImageAttr::ImageTime, "nan");
        const std::size_t first = static_cast<std::size_t>(random() % static_cast<unsigned>(n));
        for (bool ascending : {true, false}) {
            std::vector<ImageInfo*> before(list.begin(), list.end());
            std::vector<ImageInfo*> expect = before;
            const auto timeOf = [](const ImageInfo* r) {
                const std::string& t = r->getAttr(ImageAttr::ImageTime);
                return t == "nan" ? 0.0 : std::stod(t);
            };
            std::stable_sort(expect.begin() + static_cast<long>(first), expect.end(),
                             [&](const ImageInfo* a, const ImageInfo* b) {
                                 return ascending ? timeOf(a) < timeOf(b) : timeOf(b) < timeOf(a);
                             });
            list.sortByImageTime(ascending, first);
            ASSERT_EQ(std::vector<ImageInfo*>(list.begin(), list.end()), expect);
        }
    }
}
