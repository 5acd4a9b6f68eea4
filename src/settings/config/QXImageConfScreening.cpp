// [ZVM]: how the screening (health-check) findings are drawn on the image,
// the size and quality of the finding images, the judgements shown and the
// double-click action. The site keys of [ZVM] belong to the site options.

#include "settings/config/ScreeningToSpineSections.h"

namespace ScreeningToSpine {

namespace {

const SettingWord kFindingMarks[] = {{0, "arrow1"}, {1, "arrow2"},  {2, "arrow3"},
                                     {3, "arrow4"}, {4, "balloon"}, {5, "balloonTrans"}};
const SettingWord kFindingStyles[] = {{0, "solid"}, {1, "shadow"}, {2, "outline"}};

template <class M, class D>
void screeningRow(Section& t, const char* key, M Conf::*member, D def)
{
    MenuToMeasure::addInOrder(t, Section::value("ZVM", key, member, def));
}

} // namespace

const Section& screeningDisplay()
{
    static const Section s = [] {
        Section t("screening findings display");
        screeningRow(t, "COLOR", &Conf::zvmColor, makeColorRef(255, 255, 255));
        MenuToMeasure::addInOrder(t, Section::word("ZVM", "ANT_TYPE", &Conf::zvmAntType, kFindingMarks, 0));
        MenuToMeasure::addInOrder(t, Section::word("ZVM", "DRAW_TYPE", &Conf::zvmDrawType, kFindingStyles, 0));
        screeningRow(t, "SHOW_ANY_JUDGE", &Conf::zvmShowAnyJudge, true);
        screeningRow(t, "ARROW_LENGTH", &Conf::zvmArrowLength, 100);
        screeningRow(t, "LINE_WIDTH", &Conf::zvmLineWidth, 2);
        screeningRow(t, "DRAW_FINDINGS", &Conf::zvmDrawFindings, false);
        screeningRow(t, "FONTSIZE", &Conf::zvmFontSize, 100);
        screeningRow(t, "SAVE_IMAGESIZE", &Conf::zvmSaveImageSize, 192);
        screeningRow(t, "SAVE_QFACTOR", &Conf::zvmSaveQFactor, 80);
        screeningRow(t, "SHOW_IMAGESIZE", &Conf::zvmShowImageSize, 128);
        screeningRow(t, "DBLCLICK", &Conf::zvmDblClick, true);
        return t;
    }();
    return s;
}

} // namespace ScreeningToSpine
