// [SPINE_LABEL:0] to [SPINE_LABEL:5]: six presets for labelling vertebrae,
// each naming a label set, the label to start from, the direction in which
// labels follow and how the marks are drawn. The texts are kept as stored.

#include "settings/config/ScreeningToSpineSections.h"

namespace ScreeningToSpine {

namespace {

template <class M, class Ref>
void spineRow(Section& t, const std::string& section, const char* key, Ref ref, M def)
{
    MenuToMeasure::addInOrder(t, MenuToMeasure::at<M>(section, key, ref, def));
}

} // namespace

const Section& spineLabels()
{
    static const Section s = [] {
        Section t("spine label presets");
        for (int n = 0; n < Conf::kSpineLabelCount; ++n) {
            const std::string section = "SPINE_LABEL:" + std::to_string(n);
            spineRow(t, section, "NAME", [n](auto& c) -> auto& { return c.spineLabels[n].name; },
                     std::string("---"));
            spineRow(t, section, "START_LABEL", [n](auto& c) -> auto& { return c.spineLabels[n].startLabel; },
                     std::string());
            spineRow(t, section, "DIRECTION", [n](auto& c) -> auto& { return c.spineLabels[n].direction; },
                     std::string());
            spineRow(t, section, "ARROW_TYPE", [n](auto& c) -> auto& { return c.spineLabels[n].arrowType; },
                     std::int32_t(0));
            spineRow(t, section, "DIAMETER", [n](auto& c) -> auto& { return c.spineLabels[n].diameter; },
                     std::int32_t(20));
        }
        return t;
    }();
    return s;
}

} // namespace ScreeningToSpine
