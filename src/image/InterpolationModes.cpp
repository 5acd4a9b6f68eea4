#include "image/InterpolationModes.h"

#include <mutex>

namespace DrawUtil {

std::map<int, int>& interpolationModes()
{
    static std::map<int, int> modes = [] {
        std::map<int, int> m;
        for (int index = 0; index <= 8; ++index)
            m[index] = index - 1;
        return m;
    }();
    return modes;
}

int interpolationMode(int index)
{
    // Drawing may run on more than one thread; a lookup may insert.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    return interpolationModes()[index];
}

} // namespace DrawUtil
