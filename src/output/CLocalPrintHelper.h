#pragma once

// The settings of the current local (desktop) print job that the renderer
// copies into the image it draws for printing. Local printing fills the one
// helper of the process; until it does, the values are the defaults. Every
// read of the helper goes through current(), which counts the reads.

#include <atomic>

struct CLocalPrintHelper {
    int printType = 0;          // 5: real size
    int imageSourceType = 0;
    double printScale = 1.0;
    double secondPrintScale = 1.0;
    int textParameter = 0;
    bool realSizeDone = false;  // the copy is placed for real size already
    double realSizeFactor = 1.0;
    int offsetX = 0;
    int offsetY = 0;
    double resolutionX = 300;   // printer pixels per inch
    double resolutionY = 300;

    // The helper of the process; reads counted for the renderer's tests.
    static CLocalPrintHelper& current()
    {
        static CLocalPrintHelper helper;
        reads().fetch_add(1, std::memory_order_relaxed);
        return helper;
    }
    static std::atomic<long>& reads()
    {
        static std::atomic<long> count{0};
        return count;
    }
};
