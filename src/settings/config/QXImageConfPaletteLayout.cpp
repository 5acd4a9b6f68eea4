// The history palette (list height, calendar thumbnails, placement on the
// monitor), the patient list colours and the layout sizes: bars and areas
// around the panes, the largest stack and tile divisions and the division
// panel.

#include "settings/config/QXImageConf.h"

#include "settings/config/SettingsSection.h"

namespace {

using PlConf = QXImageConf;
using PlSection = SettingsSection<QXImageConf>;

const char* const kPalette = "HISTORYPALETTE";
const char* const kPatientList = "PATIENTLIST";
const char* const kLayout = "LAYOUT";

PlSection::Row layoutSize(const char* key, std::int32_t PlConf::*member, std::int32_t def)
{
    return PlSection::value(kLayout, key, member, def);
}

PlSection::Row listColor(const char* key, COLORREF PlConf::*member, COLORREF def)
{
    return PlSection::value(kPatientList, key, member, def);
}

const PlSection& paletteAndLayoutSettings()
{
    static const PlSection s = [] {
        PlSection t("history palette, patient list and layout sizes");
        t.add(PlSection::value(kPalette, "LISTHEIGHT", &PlConf::historyPaletteListHeight, 120))
            .add(PlSection::value(kPalette, "CALENDER_THUMBSIZE", &PlConf::calenderThumbSize, 60))
            .add(PlSection::value(kPalette, "SHOW_CALENDER_THUMB", &PlConf::showCalenderThumb, true))
            .add(PlSection::value(kPalette, "PALETTE_USE_DISPOSITION", &PlConf::paletteUseDisposition, false))
            .add(PlSection::percentFraction(kPalette, "PALETTE_DISPOSITION_MONIRATIO",
                                            &PlConf::paletteDispositionMoniRatio, 50))
            .add(PlSection::value(kPalette, "PALETTE_DISPOSITION_USE_STACK_LIMIT",
                                  &PlConf::paletteDispositionUseStackLimit, false))
            .add(PlSection::value(kPalette, "PALETTE_DISPOSITION_STACK_COL", &PlConf::paletteDispositionStackCol, 10))
            .add(PlSection::value(kPalette, "PALETTE_DISPOSITION_STACK_ROW", &PlConf::paletteDispositionStackRow, 10))
            .add(listColor("TEXTCOLOR", &PlConf::patientListTextColor, makeColorRef(0, 0, 0)))
            .add(listColor("TEXTCOLOR:SEL", &PlConf::patientListTextSelColor, makeColorRef(255, 255, 255)))
            .add(listColor("BGCOLOR", &PlConf::patientListBgColor, makeColorRef(255, 255, 255)))
            .add(listColor("BGCOLOR:SEL", &PlConf::patientListBgSelColor, makeColorRef(10, 36, 106)))
            .add(listColor("BGCOLOR:ODD", &PlConf::patientListBgOddColor, makeColorRef(230, 230, 230)))
            .add(layoutSize("PAGINGBAR_WIDTH", &PlConf::pagingBarWidth, 150))
            .add(layoutSize("FUSIONBAR_WIDTH", &PlConf::fusionBarWidth, 110))
            .add(layoutSize("THUMBHEIGHT", &PlConf::thumbHeight, 120))
            .add(layoutSize("WWWLAREAWIDTH", &PlConf::wwwlAreaWidth, 50))
            .add(layoutSize("MAXSTACKCOL", &PlConf::maxStackCol, 10))
            .add(layoutSize("MAXSTACKROW", &PlConf::maxStackRow, 10))
            .add(layoutSize("MAXTILECOL", &PlConf::maxTileCol, 10))
            .add(layoutSize("MAXTILEROW", &PlConf::maxTileRow, 10))
            .add(layoutSize("DIVPANELSIZE", &PlConf::divPanelSize, 200))
            .add(layoutSize("DIVPANELMARGIN_TOP", &PlConf::divPanelMarginTop, 2))
            .add(layoutSize("DIVPANELMARGIN_LEFT", &PlConf::divPanelMarginLeft, 2))
            .add(layoutSize("DIVPANELMARGIN_BOTTOM", &PlConf::divPanelMarginBottom, 3))
            .add(layoutSize("DIVPANELMARGIN_RIGHT", &PlConf::divPanelMarginRight, 3));
        // The palette's COL is read before ROW and written after it.
        t.loadRows();
        for (const PlSection::Row& row : t.rows()) {
            if (row.key == "PALETTE_DISPOSITION_STACK_COL")
                t.saveRow(kPalette, "PALETTE_DISPOSITION_STACK_ROW");
            else if (row.key == "PALETTE_DISPOSITION_STACK_ROW")
                t.saveRow(kPalette, "PALETTE_DISPOSITION_STACK_COL");
            else
                t.saveRow(row.section, row.key);
        }
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadPaletteAndLayoutSettings(SettingsIo& io)
{
    paletteAndLayoutSettings().load(*this, io);
}

void QXImageConf::savePaletteAndLayoutSettings(SettingsIo& io)
{
    paletteAndLayoutSettings().save(*this, io);
}
