// The mouse-mode state: the drag mode of each button combination, the
// switches that turn single modes on beside it, and the display tests built
// on them.

#include "settings/config/QXImageConf.h"

namespace {

bool validMode(int mode)
{
    return mode >= 0 && mode < QXImageConf::kMouseModeCount;
}

// The button combination of a press (centre first, then left, then right
// only); -1 for no button.
int pressCombination(bool left, bool right, bool centre)
{
    if (centre)
        return right ? QXImageConf::kCentreRight : QXImageConf::kCentre;
    if (left)
        return right ? QXImageConf::kBoth : QXImageConf::kLeft;
    if (right)
        return QXImageConf::kRight;
    return -1;
}

} // namespace

void QXImageConf::resetMouseModes()
{
    currentDrag = configuredDrag;
    modeFlags.fill(false);
    anyModeOn = false;
}

bool QXImageConf::getMouseModeFlag(int mode) const
{
    if (mode < 0)
        return anyModeOn;
    return validMode(mode) && modeFlags[static_cast<std::size_t>(mode)];
}

bool QXImageConf::isMouseModeOn(int mode) const
{
    if (validMode(mode) && modeFlags[static_cast<std::size_t>(mode)])
        return true;
    if (anyModeOn)
        return false;
    return mode == currentDrag[kLeft];
}

bool QXImageConf::setMouseModeFlag(int mode, bool on)
{
    if (mode < 0) {
        bool changed = false;
        for (bool& flag : modeFlags) {
            changed = changed || flag != on;
            flag = on;
        }
        anyModeOn = on;
        return changed;
    }
    if (!validMode(mode))
        return false;
    bool& flag = modeFlags[static_cast<std::size_t>(mode)];
    if (flag == on)
        return false;
    flag = on;
    if (on) {
        anyModeOn = true;
    } else {
        anyModeOn = false;
        for (bool f : modeFlags)
            anyModeOn = anyModeOn || f;
    }
    return true;
}

bool QXImageConf::isButtonMouseMode(bool left, bool right, bool centre, int mode) const
{
    if (validMode(mode) && modeFlags[static_cast<std::size_t>(mode)])
        return true;
    if (anyModeOn)
        return false;
    const int combination = pressCombination(left, right, centre);
    if (combination < 0)
        return false;
    if (combination == kBoth && bothClickSelect)
        return false;
    return mode == currentDrag[static_cast<std::size_t>(combination)];
}

bool QXImageConf::isSubWindowButtonMode(bool left, bool right, bool centre, int function) const
{
    const int combination = pressCombination(left, right, centre);
    return combination >= 0 && function == subWindowDrag[static_cast<std::size_t>(combination)];
}

bool QXImageConf::isDrawingMode() const
{
    return showAnnotation || isMouseModeOn(11) || isMouseModeOn(12) || isMouseModeOn(13);
}

bool QXImageConf::isShutterShown() const
{
    return showShutter || currentDrag[kLeft] == 10 || currentDrag[kRight] == 10 || currentDrag[kCentre] == 10;
}

bool QXImageConf::isPerfusionRoiShown() const
{
    if (showPerfusionRoi)
        return true;
    for (int mode = 34; mode <= 38; ++mode) {
        if (isMouseModeOn(mode))
            return true;
    }
    return false;
}
