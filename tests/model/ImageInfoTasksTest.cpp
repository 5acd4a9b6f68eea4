#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoModels.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

VMkImage* taskPixels()
{
    return VMkImage::create(1, {.size = {2, 2}}, PixelCompression::Native, {}).release();
}

// What a percent request leaves as the window, for records before and after
// their pixels are loaded. Value range 0 to 1000 throughout.
TEST(ImageInfoTasks, PercentWindowRequests)
{
    enum Step { Request1, Request2, DirectWindow, Load, Run };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool pendingAfter;
        double width, centre;
    };
    // Request1 is 10..30 % (width 200, centre 200), Request2 50..100 %
    // (width 500, centre 750), DirectWindow 40/20.
    const Case cases[] = {
        {"before loading nothing is applied", {Request1}, true, 256, 128},
        {"the second of two requests wins", {Request1, Request2, Load, Run}, false, 500, 750},
        {"a loaded image applies at once", {Load, Request1}, false, 200, 200},
        {"a direct window after the request wins", {Request1, DirectWindow, Load, Run}, false, 40, 20},
        {"a request after a direct window applies", {DirectWindow, Request2, Load, Run}, false, 500, 750},
        {"the same direct window again still drops the request",
         {DirectWindow, Request1, DirectWindow, Load, Run}, false, 40, 20},
        {"running twice applies once", {Request1, Load, Run, DirectWindow, Run}, false, 40, 20},
        {"running without a request changes nothing", {Load, Run}, false, 256, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageInfo r(nullptr, false, false);
        r.setValueRange(0, 1000);
        ImageInfo::AsyncTasks& tasks = *r.getAsyncTasks();
        for (Step step : c.steps) {
            switch (step) {
            case Request1: EXPECT_TRUE(tasks.setWindowByPercent(10, 30, false)); break;
            case Request2: EXPECT_TRUE(tasks.setWindowByPercent(50, 100, true)); break;
            case DirectWindow: r.setWindow(40, 20); break;
            case Load: r.setPixelImage(taskPixels()); break;
            case Run: tasks.runPending(); break;
            }
        }
        EXPECT_EQ(tasks.hasPending(), c.pendingAfter);
        EXPECT_DOUBLE_EQ(r.getWindowWidth(), c.width);
        EXPECT_DOUBLE_EQ(r.getWindowCenter(), c.centre);
    }
}

} // namespace
