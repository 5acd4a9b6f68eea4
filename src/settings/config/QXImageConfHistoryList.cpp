// The history list and the patient information: where the list stands and
// how high it is (read right after the default division, never written),
// the patient information font and view mode, the list's font and colours
// with the brush and the mid colour made from them, and its colouring rules.

#include "settings/config/QXImageConf.h"

#include "settings/config/SettingsSection.h"
#include "util/MessageIds.h"

namespace {

using HistConf = QXImageConf;
using HistSection = SettingsSection<QXImageConf>;

const char* const kHistory = "HISTORYLIST";
const char* const kPatientInfo = "PATIENTINFO";
const char* const kListFont = "100,400,0,128,50,MS UI Gothic";

const SettingWord kViewModes[] = {{0, "normal"}, {1, "name"}, {2, "large"},
                                  {3, "flat"},   {4, "simple"}, {5, "age"}};

HistSection::Row historyColor(const char* key, COLORREF HistConf::*member, COLORREF def)
{
    return HistSection::value(kHistory, key, member, def);
}

// A font text whose default is the localized list font (message 1828).
HistSection::Row listFont(const char* section, const char* key, std::string HistConf::*member)
{
    HistSection::Row r = HistSection::value(section, key, member, std::string());
    r.defaultOf = [](const HistConf& c) {
        return SettingValue(c.localizedText(msg::M100400012850MS_1828, kListFont));
    };
    return r;
}

COLORREF midColor(COLORREF a, COLORREF b)
{
    return makeColorRef((colorRed(a) + colorRed(b)) / 2, (colorGreen(a) + colorGreen(b)) / 2,
                        (colorBlue(a) + colorBlue(b)) / 2);
}

const HistSection& historySettings()
{
    static const HistSection s = [] {
        HistSection t("history list and patient information");
        // Only "bottom" itself places the list at the bottom.
        t.add(HistSection::custom<std::string>(
                  kHistory, "HISTORY_POSITION",
                  [](const HistConf& c) { return std::string(c.historyBottom ? "bottom" : "top"); },
                  [](HistConf& c, const std::string& v) { c.historyBottom = v.compare("bottom") == 0; }, "top")
                  .notSaved())
            .add(HistSection::value(kHistory, "HISTORY_HEIGHT", &HistConf::historyHeight, 120).notSaved())
            .add(listFont(kPatientInfo, "FONT", &HistConf::patientInfoFont))
            .add(HistSection::word(kPatientInfo, "VIEWMODE", &HistConf::patientInfoViewMode, kViewModes, 0,
                                   "normal"))
            .add(listFont(kHistory, "HISTORYLISTFONT", &HistConf::historyListFont))
            .add(historyColor("TEXTCOLOR", &HistConf::historyTextColor, makeColorRef(255, 255, 255)))
            .add(historyColor("TEXTCOLOR:SEL", &HistConf::historyTextSelColor, makeColorRef(0, 0, 0)))
            .add(historyColor("TEXTCOLOR:THISSTUDY", &HistConf::historyTextThisStudyColor,
                              makeColorRef(255, 255, 255)))
            .add(historyColor("BGCOLOR", &HistConf::historyBgColor, makeColorRef(0, 0, 0)))
            .add(historyColor("BGCOLOR:SEL", &HistConf::historyBgSelColor, makeColorRef(255, 255, 255)))
            .add(historyColor("BGCOLOR:THISSTUDY", &HistConf::historyBgThisStudyColor, makeColorRef(0, 0, 0)))
            .add(historyColor("BGCOLOR:ODD", &HistConf::historyBgOddColor, makeColorRef(48, 48, 48)))
            .add(HistSection::value(kHistory, "USECOLOR_THISSTUDY", &HistConf::historyUseColorThisStudy, false))
            .add(HistSection::value(kHistory, "ALLSELECT", &HistConf::historyAllSelect, false))
            .add(HistSection::value(kHistory, "USE_HISTORYCOLOR", &HistConf::useHistoryColor, false));
        for (const HistSection::Row& row : std::vector<HistSection::Row>(t.rows())) {
            if (!row.saved)
                continue;  // the placement is read right after the default division
            t.loadRow(row.section, row.key);
            t.saveRow(row.section, row.key);
            if (row.key == "BGCOLOR")
                t.loadHook("history list brush",
                           [](HistConf& c, SettingsIo&) { c.historyBgBrush.rebuild(c.historyBgColor); });
            else if (row.key == "BGCOLOR:ODD")
                t.loadHook("mid colour", [](HistConf& c, SettingsIo&) {
                    c.historyMidColor = midColor(c.historyTextColor, c.historyBgColor);
                });
        }
        t.loadHook("colouring rules", [](HistConf& c, SettingsIo& io) { c.loadStudyColorConditions(io); });
        t.saveHook("colouring rules", [](HistConf& c, SettingsIo& io) { c.saveStudyColorConditions(io); });
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadHistoryPlacement(SettingsIo& io)
{
    for (const char* key : {"HISTORY_POSITION", "HISTORY_HEIGHT"})
        HistSection::readRow(*historySettings().find(kHistory, key), *this, io);
}

void QXImageConf::loadHistoryListSettings(SettingsIo& io)
{
    historySettings().load(*this, io);
}

void QXImageConf::saveHistoryListSettings(SettingsIo& io)
{
    historySettings().save(*this, io);
}
