#include "image/VMkImage16.h"
#include "image/VMkImage8.h"
#include "image/BufferPtr.h"
#include "util/NamedBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

// A named image keeps its pixels and its value buffer apart: named buffers
// share storage by name, so the two must not be made under one name.
TEST(VMkImageNamedBuffers, PixelsAndValuesOfANamedImageStayApart)
{
    VMkImage16 image("study-1/series-2/image-3", 7);
    image.setFormat({4, 1}, 1, 12, 16, true, false);
    const std::int16_t pixels[4] = {10, 20, 30, 40};
    const std::int16_t values[4] = {-1, -2, -3, -4};
    util::NamedBuffer p, v;
    ASSERT_TRUE(p.allocate(sizeof pixels));
    ASSERT_TRUE(v.allocate(sizeof values));
    std::memcpy(p.data(), pixels, sizeof pixels);
    std::memcpy(v.data(), values, sizeof values);
    image.assignPixels({4, 1}, image, &p, &v);
    // The values as delivered...
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(image.getStoredValue(x, 0, 0), values[x]) << x;
    // ...and the pixels the display maps, unchanged by them.
    util::BufferPtr<std::int16_t> shown(image.getPixelBuffer(true));
    ASSERT_NE(shown.get(), nullptr);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(shown.get()[x], pixels[x]) << x;
}
