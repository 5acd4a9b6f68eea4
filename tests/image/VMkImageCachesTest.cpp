// Filtered copy, zoom cache, preview and clones of the image classes.

#include "image/BufferPtr.h"
#include "image/DisplayFilter.h"
#include "image/IBufferObject.h"
#include "image/VMkImage16.h"
#include "image/VMkImage16u.h"
#include "image/VMkImage8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

template<typename T>
bool plusHundred(const T* source, T* destination, int width, int height, int samples, int)
{
    const int row = (samples * width + 3) / 4 * 4;
    for (int i = 0; i < row * height; ++i)
        destination[i] = static_cast<T>(source[i] + 100);
    return true;
}

class VMkImageCachesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        util::DisplayFilters filters;
        filters.filter8 = plusHundred<std::uint8_t>;
        filters.filter16s = plusHundred<std::int16_t>;
        filters.filter16u = plusHundred<std::uint16_t>;
        util::setDisplayFilters(&filters);
    }
    void TearDown() override { util::setDisplayFilters(nullptr); }

    template<typename Image>
    static std::unique_ptr<Image> makeImage(int width, int height)
    {
        auto image = std::make_unique<Image>("", 1);
        image->setFormat({width, height}, 1, 8, sizeof(typename Image::Element) * 8, false, false);
        util::BufferPtr<typename Image::Element> p(image->getPixelBuffer());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p.get()[y * image->rowStride() + x] = static_cast<typename Image::Element>(10 * y + x);
        return image;
    }
    template<typename T>
    static T at(util::IBufferObject* buffer, std::size_t index)
    {
        util::BufferPtr<T> p(buffer);
        return p.get()[index];
    }
};

TEST_F(VMkImageCachesTest, FilteredCopyFollowsTheFilterKind)
{
    auto image = makeImage<VMkImage16>(4, 2);
    EXPECT_EQ(image->getPixelBuffer(false), image->getPixelBuffer());
    image->setFilterKind(FilterKind::MedianStrong);
    EXPECT_EQ(image->getPixelBuffer(true), image->getPixelBuffer());
    util::IBufferObject* filtered = image->getPixelBuffer(false);
    ASSERT_NE(filtered, image->getPixelBuffer());
    EXPECT_EQ(at<std::int16_t>(filtered, 5), 111);
    EXPECT_EQ(image->getPixelBuffer(false), filtered);
    image->setFilterKind(FilterKind::None);
    EXPECT_EQ(image->getPixelBuffer(false), image->getPixelBuffer());
    // A kind the filters do not know leaves the stored values in use.
    image->setFilterKind(13);
    EXPECT_EQ(image->getPixelBuffer(false), image->getPixelBuffer());
}

TEST_F(VMkImageCachesTest, ZoomCacheIsKeptForItsSize)
{
    auto image = makeImage<VMkImage16u>(4, 4);
    ASSERT_TRUE(image->buildZoomCache(true, 2.0, 8, 8, util::Interpolation::Nearest));
    EXPECT_TRUE(image->hasZoomCache());
    ASSERT_TRUE(image->buildZoomCache(true, 0.5, 8, 8, util::Interpolation::Nearest));
    // Same size: the first result stays (nearest at zoom 2: cache pixel
    // (3, 2) is source (2, 1), rows of 8 elements).
    EXPECT_EQ(at<std::uint16_t>(image->getZoomCache(), 2 * 8 + 3), 12);
    image->dropZoomCache(false);
    EXPECT_FALSE(image->hasZoomCache());
    EXPECT_EQ(image->getZoomCacheWidth(), 8);
    ASSERT_TRUE(image->buildZoomCache(true, 0.5, 8, 8, util::Interpolation::Nearest));
    image->dropZoomCache(true);
    EXPECT_EQ(image->getZoomCacheWidth(), 0);
    ASSERT_TRUE(image->buildZoomCache(true, 1.0, 4, 4, util::Interpolation::AreaAverage));
    EXPECT_TRUE(image->hasZoomCache());
    VMkImage16u empty("", 2);
    EXPECT_FALSE(empty.buildZoomCache(true, 1.0, 4, 4, util::Interpolation::AreaAverage));
    EXPECT_FALSE(empty.buildPreview(1.0, 4, 4, util::Interpolation::AreaAverage));
}

TEST_F(VMkImageCachesTest, PreviewShowsFilteredValuesOnlyForSixteenBits)
{
    auto wide = makeImage<VMkImage16u>(4, 4);
    auto bytes = makeImage<VMkImage8>(4, 4);
    wide->setFilterKind(FilterKind::MedianLight);
    bytes->setFilterKind(FilterKind::MedianLight);
    ASSERT_TRUE(wide->buildPreview(1.0, 4, 4, util::Interpolation::AreaAverage));
    ASSERT_TRUE(bytes->buildPreview(1.0, 4, 4, util::Interpolation::AreaAverage));
    EXPECT_TRUE(wide->hasPreview());
    EXPECT_EQ(at<std::uint16_t>(wide->getPreviewBuffer(), 5), 111);
    EXPECT_EQ(at<std::uint8_t>(bytes->getPreviewBuffer(), 5), 11);
    std::unique_ptr<VMkImage> wideClone(wide->clone(false));
    EXPECT_FALSE(wideClone->hasPreview());
    wide->dropPreview();
    EXPECT_FALSE(wide->hasPreview());
}

TEST_F(VMkImageCachesTest, ClonesShareOrCopyTheStoredValues)
{
    auto image = makeImage<VMkImage8>(4, 2);
    image->setWindow(50, 20);
    std::unique_ptr<VMkImage> copied(image->clone(false));
    std::unique_ptr<VMkImage> shared(image->clone(true));
    ASSERT_TRUE(dynamic_cast<VMkImage8*>(copied.get()));
    EXPECT_EQ(copied->getWindowWidth(), 50);
    EXPECT_EQ(at<std::uint8_t>(copied->getPixelBuffer(), 5), 11);
    {
        util::BufferPtr<std::uint8_t> p(image->getPixelBuffer());
        p.get()[5] = 99;
    }
    EXPECT_EQ(at<std::uint8_t>(copied->getPixelBuffer(), 5), 11);
    EXPECT_EQ(at<std::uint8_t>(shared->getPixelBuffer(), 5), 99);
    EXPECT_FALSE(copied->hasZoomCache());
}

} // namespace
