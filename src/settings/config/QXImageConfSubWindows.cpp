// The magnifying glass window ([GLASSWND]), the wrap window ([WRAPWND]) and
// what the mouse buttons and double-clicks do in a sub-window
// ([SUBWINDOW]).

#include "settings/config/MenuToMeasureSections.h"

#include "settings/config/QXImageConfNames.h"

namespace MenuToMeasure {

namespace {

// Exactly "rect" is 0; every other text, the empty one included, is 1.
const SettingWord kWindowShapes[] = {{0, "rect"}, {1, "circle"}};
const SettingWord kCentreMarks[] = {{0, "none"}, {1, "mark"}, {2, "density"}};

const char* const kGlass = "GLASSWND";
const char* const kWrap = "WRAPWND";
const char* const kSub = "SUBWINDOW";

template <class M, class D>
void windowRow(Section& t, const char* section, const char* key, M Conf::*member, D def)
{
    addInOrder(t, Section::value(section, key, member, def));
}

} // namespace

const Section& magnifierAndSubWindow()
{
    static const Section s = [] {
        Section t("glass, wrap and sub-window");
        windowRow(t, kGlass, "RATE", &Conf::glassRate, 300);
        windowRow(t, kGlass, "INTERPORATE", &Conf::glassInterpolate, false);
        windowRow(t, kGlass, "SHOW_RATE", &Conf::glassShowRate, false);
        windowRow(t, kGlass, "SHOW_ANT", &Conf::glassShowAnt, true);
        addInOrder(t, Section::word(kGlass, "SHAPE", &Conf::glassShape, kWindowShapes, 1));
        windowRow(t, kGlass, "NORMALSIZE", &Conf::glassNormalSize, 200);
        windowRow(t, kGlass, "LARGESIZE", &Conf::glassLargeSize, 400);
        addInOrder(t, Section::word(kGlass, "CENTERTYPE", &Conf::glassCenterType, kCentreMarks, 1, "mark"));

        addInOrder(t, Section::word(kWrap, "SHAPE", &Conf::wrapShape, kWindowShapes, 1));
        windowRow(t, kWrap, "NORMALSIZE", &Conf::wrapNormalSize, 200);
        windowRow(t, kWrap, "LARGESIZE", &Conf::wrapLargeSize, 400);
        // The wrap window takes an unknown centre mark as "density".
        addInOrder(t, Section::word(kWrap, "CENTERTYPE", &Conf::wrapCenterType, kCentreMarks, 2, "mark"));

        const struct {
            const char* key;
            Conf::Buttons button;
            const char* defaultText;
        } drags[] = {{"LEFTDRAG", Conf::kLeft, "scroll"},
                     {"RIGHTDRAG", Conf::kRight, "wwwl"},
                     {"BOTHDRAG", Conf::kBoth, nullptr},
                     {"CENTERDRAG", Conf::kCentre, "zoom"},
                     {"CENTERRIGHTDRAG", Conf::kCentreRight, "zoom"}};
        for (const auto& d : drags) {
            const std::size_t b = static_cast<std::size_t>(d.button);
            addInOrder(t, wordAt(kSub, d.key, [b](auto& c) -> auto& { return c.subWindowDrag[b]; },
                                 ConfNames::dragFunctions(), 0, d.defaultText));
        }
        const struct {
            const char* key;
            const char* defaultText;
        } clicks[] = {{"DBL", "add"}, {"DBL_SHIFT", nullptr}, {"DBL_CTRL", nullptr}, {"DBL_ALT", nullptr}};
        for (std::size_t i = 0; i < std::size(clicks); ++i) {
            addInOrder(t, wordAt(kSub, clicks[i].key, [i](auto& c) -> auto& { return c.subWindowDblClick[i]; },
                                 ConfNames::dblClickActions(), 0, clicks[i].defaultText));
        }
        windowRow(t, kSub, "DIFFERENTPATIENTSSUBWINDOWSERIESONLY", &Conf::differentPatientsSubWindowSeriesOnly,
                  false);
        return t;
    }();
    return s;
}

} // namespace MenuToMeasure
