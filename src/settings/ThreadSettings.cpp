#include "settings/ThreadSettings.h"

int ThreadSettings::priorityFromText(std::string_view text)
{
    if (text == "above")
        return 1;
    if (text == "normal")
        return 0;
    if (text == "below")
        return -1;
    if (text == "lowest")
        return -2;
    if (text == "idle")
        return -15;
    return -1;
}
