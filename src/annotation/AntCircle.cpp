#include "annotation/AntCircle.h"

#include <atomic>

namespace {

std::atomic<bool>& circleDrawCenter()
{
    static std::atomic<bool> on{false};
    return on;
}

} // namespace

void AntCircle::setDrawCenter(bool on)
{
    circleDrawCenter() = on;
}

bool AntCircle::isDrawCenter()
{
    return circleDrawCenter();
}
