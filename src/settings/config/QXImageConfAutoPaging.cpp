// [AUTOPAGING]: what is hidden while a stack pages by itself, when it stops,
// the speed and acceleration steps of the tool bar (entry 0) and of the
// keyboard steps 1 to 9, and paging by mouse drag. The keyboard keys are
// read and written pairwise (KBSPEED:1, ACCEL:1, KBSPEED:2, ...). No value
// is clamped: negative speeds page backwards. Two keys are read later, with
// the similar-series settings.

#include "settings/config/ScreeningToSpineSections.h"

namespace ScreeningToSpine {

namespace {

const char* const kAutoSection = "AUTOPAGING";

// The defaults of the tool-bar step (entry 0) and of the keyboard steps.
const std::int32_t kSpeedDefaults[Conf::kAutoPagingSteps] = {10, -64, -10, -3, -1, 0, 1, 3, 10, 64};
const std::int32_t kAccelDefaults[Conf::kAutoPagingSteps] = {1, 1, 2, 3, 4, 1, 4, 3, 2, 1};

template <class M, class D>
void autoRow(Section& t, const char* key, M Conf::*member, D def)
{
    MenuToMeasure::addInOrder(t, Section::value(kAutoSection, key, member, def));
}

void stepRows(Section& t, const std::string& speedKey, const std::string& accelKey, int step)
{
    MenuToMeasure::addInOrder(
        t, MenuToMeasure::at<std::int32_t>(kAutoSection, speedKey,
                                           [step](auto& c) -> auto& { return c.autoPagingSpeeds[step]; },
                                           kSpeedDefaults[step]));
    MenuToMeasure::addInOrder(
        t, MenuToMeasure::at<std::int32_t>(kAutoSection, accelKey,
                                           [step](auto& c) -> auto& { return c.autoPagingAccels[step]; },
                                           kAccelDefaults[step]));
}

// A switch held as the number 0 or 1, written as "true" or "false".
Section::Row flagRow(const char* key, std::int32_t Conf::*member)
{
    return Section::custom<bool>(
        kAutoSection, key, [member](const Conf& c) { return c.*member != 0; },
        [member](Conf& c, bool on) { c.*member = on ? 1 : 0; }, true);
}

} // namespace

const Section& autoPaging()
{
    static const Section s = [] {
        Section t("auto paging");
        autoRow(t, "MAKECACHE", &Conf::autoPagingMakeCache, false);
        autoRow(t, "HIDEOVERLAY", &Conf::autoPagingHideOverlay, false);
        autoRow(t, "HIDEREFLINE", &Conf::autoPagingHideRefLine, false);
        autoRow(t, "DEACTIVATESTOP", &Conf::autoPagingDeactivateStop, true);
        autoRow(t, "SEAMLESS", &Conf::autoPagingSeamless, true);
        stepRows(t, "TBSPEED", "TBACCEL", 0);
        autoRow(t, "USE_FRAMETIME", &Conf::autoPagingUseFrameTime, true);
        for (int n = 1; n < Conf::kAutoPagingSteps; ++n)
            stepRows(t, "KBSPEED:" + std::to_string(n), "ACCEL:" + std::to_string(n), n);
        autoRow(t, "RESTART", &Conf::autoPagingRestart, false);
        autoRow(t, "DRAG_OFFSET", &Conf::autoPagingDragOffset, 20);
        autoRow(t, "DRAG_DISTANCE", &Conf::autoPagingDragDistance, 300);
        autoRow(t, "DRAG_FPS", &Conf::autoPagingDragFps, 20);
        MenuToMeasure::addInOrder(t, Section::value(kAutoSection, "REPLACESTACKSTOP",
                                                    &Conf::autoPagingReplaceStackStop, true)
                                         .defaultFrom(&Conf::autoPagingDeactivateStop));
        return t;
    }();
    return s;
}

const Section& autoPagingLateKeys()
{
    static const Section s = [] {
        Section t("auto paging, late keys");
        t.add(flagRow("MULTIPLAYSCALE100", &Conf::multiPlayScale100))
            .add(flagRow("CARDIOMODESTARTAUTOPAGING", &Conf::cardioModeStartAutoPaging));
        return t;
    }();
    return s;
}

} // namespace ScreeningToSpine
