// The fixed preset tables: three user zoom ratios ([USERZOOM]), ten MPR
// slab presets ([MPR_PRESET]), six computed-DWI presets ([CDWI_PRESET]) and
// five display-place presets ([DISPLAY_PLACE_PREST]). Entry n is stored
// under keys ending in ":n", counted from 1; there is no count key.

#include "settings/config/MenuToMeasureSections.h"

#include "util/MessageIds.h"
#include "util/Messages.h"

namespace MenuToMeasure {

namespace {

const SettingWord kUserZoomTypes[] = {{0, "mag"},   {1, "fit"},    {2, "real"},
                                      {3, "width"}, {4, "height"}, {5, "in"}};

std::string presetKey(const char* name, int n)
{
    return std::string(name) + ":" + std::to_string(n);
}

// Message 1825 with the entry's number in place of "%d", as the localized
// defaults of the start-up hold it.
std::string userZoomTitle(const Conf& c, int n)
{
    auto it = c.localizedDefaults.find(msg::UserSpecifiedMagnification_1825);
    std::string text = it != c.localizedDefaults.end() ? it->second
                                                       : util::getMessage(msg::UserSpecifiedMagnification_1825);
    const std::size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(n));
    return text;
}

} // namespace

const Section& userZoomPresets()
{
    static const Section s = [] {
        Section t("user zoom presets");
        for (int n = 1; n <= 3; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            Section::Row title = at<std::string>("USERZOOM", presetKey("TITLE", n),
                                                 [i](auto& c) -> auto& { return c.userZoomPresets[i].title; },
                                                 std::string());
            title.defaultOf = [n](const Conf& c) { return SettingValue(userZoomTitle(c, n)); };
            addInOrder(t, std::move(title));
            addInOrder(t, wordAt("USERZOOM", presetKey("TYPE", n),
                                 [i](auto& c) -> auto& { return c.userZoomPresets[i].type; }, kUserZoomTypes, 0,
                                 "mag"));
            addInOrder(t, at<std::int32_t>("USERZOOM", presetKey("RATE", n),
                                           [i](auto& c) -> auto& { return c.userZoomPresets[i].rate; }, 100));
        }
        return t;
    }();
    return s;
}

const Section& volumePresetLists()
{
    static const Section s = [] {
        Section t("MPR, computed-DWI and display-place presets");
        for (int n = 1; n <= 10; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            Section::Row type = at<std::int32_t>("MPR_PRESET", presetKey("MPR_PRESET_TYPE", n),
                                                 [i](auto& c) -> auto& { return c.mprSlabPresets[i].type; }, 0);
            // Types 1 to 3 stay as read, every other value is 0.
            type.set = [i](Conf& c, SettingValue&& v) {
                const std::int32_t read = std::get<std::int32_t>(v);
                c.mprSlabPresets[i].type = read >= 1 && read <= 3 ? read : 0;
            };
            addInOrder(t, std::move(type));
            addInOrder(t, at<double>("MPR_PRESET", presetKey("MPR_PRESET_SLAB", n),
                                     [i](auto& c) -> auto& { return c.mprSlabPresets[i].slab; }, 0.0));
        }
        for (int n = 1; n <= 6; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            const char* const sec = "CDWI_PRESET";
            addInOrder(t, at<std::int32_t>(sec, presetKey("CDWI_PRESET_BVALUE", n),
                                           [i](auto& c) -> auto& { return c.cdwiPresets[i].bValue; }, 500 * n));
            addInOrder(t, at<double>(sec, presetKey("CDWI_PRESET_THRESHOLD", n),
                                     [i](auto& c) -> auto& { return c.cdwiPresets[i].threshold; }, 0.4));
            addInOrder(t, at<double>(sec, presetKey("CDWI_PRESET_WW", n),
                                     [i](auto& c) -> auto& { return c.cdwiPresets[i].windowWidth; }, 1.0));
            addInOrder(t, at<double>(sec, presetKey("CDWI_PRESET_WL", n),
                                     [i](auto& c) -> auto& { return c.cdwiPresets[i].windowLevel; }, 1.0));
            // The name's default is the entry's default b-value, whatever
            // b-value was read.
            addInOrder(t, at<std::string>(sec, presetKey("CDWI_PRESET_NAME", n),
                                          [i](auto& c) -> auto& { return c.cdwiPresets[i].name; },
                                          std::to_string(500 * n)));
        }
        for (int n = 1; n <= 5; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            const char* const sec = "DISPLAY_PLACE_PREST";
            addInOrder(t, at<std::int32_t>(sec, presetKey("DISPLAY_PLACE_PREST_RAITOX", n),
                                           [i](auto& c) -> auto& { return c.displayPlacePresets[i].ratioX; }, 1));
            addInOrder(t, at<std::int32_t>(sec, presetKey("DISPLAY_PLACE_PREST_RAITOY", n),
                                           [i](auto& c) -> auto& { return c.displayPlacePresets[i].ratioY; }, 1));
            addInOrder(t, at<std::string>(sec, presetKey("DISPLAY_PLACE_PREST_NAME", n),
                                          [i](auto& c) -> auto& { return c.displayPlacePresets[i].name; },
                                          std::string()));
        }
        return t;
    }();
    return s;
}

} // namespace MenuToMeasure
