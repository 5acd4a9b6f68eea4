// A loader thread replacing an image's pixels while the user interface
// thread draws the image in a loop (run under ThreadSanitizer with the
// concurrency tests): the working copy holds the pixels it draws.

#include "../RenderFixtures.h"

#include "model/ImageInfoLocker.h"

#include <atomic>
#include <thread>

using namespace render_test;

namespace {

TEST(ImageDrawerConcurrency, LoaderReplacingPixelsWhileDrawing)
{
    Scene scene({recordOf(uniform16(128, 128, 3000))});
    ImageInfo* image = scene.image();
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        for (int i = 0; !stop.load(); ++i) {
            std::unique_ptr<VMkImage> pixels = uniform16(128, 128, i % 2 ? 1000 : 3000);
            ImageInfoLocker locker(image);
            locker.lock(true);
            image->setPixelImage(pixels.release());
        }
    });
    std::unique_ptr<ImageInfo> low(recordOf(uniform16(128, 128, 1000))), high(recordOf(uniform16(128, 128, 3000)));
    const int lowGrey = referenceGrey(*low), highGrey = referenceGrey(*high);
    ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
    for (int i = 0; i < 50; ++i) {
        QImage out = target(64, 64);
        EXPECT_TRUE(drawInto(drawer, out, scene.model, nullptr));
        // Always one whole picture of the pixels of one moment.
        const int grey = qGray(out.pixel(32, 32));
        EXPECT_TRUE(std::abs(grey - lowGrey) <= 1 || std::abs(grey - highGrey) <= 1) << grey;
    }
    stop = true;
    loader.join();
}

} // namespace
