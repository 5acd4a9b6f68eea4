#include "annotation/AntCRatio.h"

#include <atomic>
#include <mutex>

namespace {

struct CRatioShared {
    std::mutex lock;
    AntCRatio::SaveOptions save;
    std::atomic<bool> bicolor{false};
    std::atomic<COLORREF> breast{makeColorRef(255, 0, 0)};
    std::atomic<COLORREF> heart{makeColorRef(0, 0, 255)};
};

CRatioShared& cratioShared()
{
    static CRatioShared shared;
    return shared;
}

} // namespace

void AntCRatio::setSaveOptions(bool syncAnnotationStore, bool use, const std::string& path, const IniFile* common)
{
    CRatioShared& s = cratioShared();
    std::lock_guard<std::mutex> guard(s.lock);
    s.save = SaveOptions{syncAnnotationStore, use, path, common};
}

AntCRatio::SaveOptions AntCRatio::getSaveOptions()
{
    CRatioShared& s = cratioShared();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.save;
}

void AntCRatio::setDrawBicolor(bool on)
{
    cratioShared().bicolor = on;
}

bool AntCRatio::isDrawBicolor()
{
    return cratioShared().bicolor;
}

void AntCRatio::setBreastColor(COLORREF color)
{
    cratioShared().breast = color;
}

COLORREF AntCRatio::getBreastColor()
{
    return cratioShared().breast;
}

void AntCRatio::setHeartColor(COLORREF color)
{
    cratioShared().heart = color;
}

COLORREF AntCRatio::getHeartColor()
{
    return cratioShared().heart;
}
