#include "settings/AddStorageSettings.h"

int AddStorageSettings::intervalMs(int seconds)
{
    if (seconds < kMinInterval)
        seconds = kMinInterval;
    if (seconds > kMaxInterval)
        seconds = kMaxInterval;
    return seconds * 1000;
}
