#include "model/VideoSubseriesSplitter.h"

bool VideoSubseriesSplitter::run(int method)
{
    switch (method) {
    case 0: return keepSeries();
    case 1: return splitLikeStillImages();
    case 10: return splitPerImage();
    case 11: return splitBySopInstance();
    case 20: return splitVideoAndStill();
    case 21: return splitVideoAndStillStillsFirst();
    case 22: return splitVideoAndStillVideosFirst();
    default: return false;
    }
}
