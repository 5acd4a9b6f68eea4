// The three sections that close the viewer ini: [GSPS], how the annotations
// of presentation states are shown (only when the common settings enable
// it), [SR], the same for structured reports with the graphic types shown,
// and [ECG], the look of the waveform viewer. The load reads [GSPS], [SR],
// [ECG]; the save writes [GSPS], [ECG], [SR].

#include "settings/config/QXImageConf.h"

#include "settings/config/SettingsSection.h"
#include "util/TextUtil.h"

namespace {

using RptConf = QXImageConf;
using RptSection = SettingsSection<QXImageConf>;

const char* const kRptGsps = "GSPS";
const char* const kRptSr = "SR";
const char* const kRptEcg = "ECG";

const COLORREF kRptWhite = makeColorRef(255, 255, 255);

const char* const kRptGspsKeys[] = {"USE_GSPS_AUTO",  "USE_GSPS_COLOR",   "GSPS_COLOR",
                                    "SHOW_ANT_STACK", "ANT_DEFAULT_SHOW", "SHOW_ANT_ACTIVE"};

template <class M>
RptSection::Row rptRow(const char* section, const char* key, M RptConf::*member, M def)
{
    return RptSection::value(section, key, member, def);
}

const RptSection& reportDisplaySettings()
{
    static const RptSection s = [] {
        RptSection t("presentation-state, report and ECG display");
        t.add(rptRow(kRptGsps, "USE_GSPS_AUTO", &RptConf::gspsAuto, false))
            .add(rptRow(kRptGsps, "USE_GSPS_COLOR", &RptConf::gspsUseColor, false))
            .add(rptRow(kRptGsps, "GSPS_COLOR", &RptConf::gspsColor, kRptWhite))
            .add(rptRow(kRptGsps, "SHOW_ANT_STACK", &RptConf::gspsAntStack, false))
            .add(rptRow(kRptGsps, "ANT_DEFAULT_SHOW", &RptConf::gspsAntDefaultShow, true))
            .add(rptRow(kRptGsps, "SHOW_ANT_ACTIVE", &RptConf::gspsAntActive, true))
            .add(rptRow(kRptSr, "USE_SR_AUTO", &RptConf::srAuto, false))
            .add(rptRow(kRptSr, "USE_SR_COLOR", &RptConf::srUseColor, false))
            .add(rptRow(kRptSr, "SR_COLOR", &RptConf::srColor, kRptWhite))
            .add(rptRow(kRptSr, "SHOW_ANT_STACK", &RptConf::srAntStack, false))
            .add(rptRow(kRptSr, "ANT_DEFAULT_SHOW", &RptConf::srAntDefaultShow, true))
            .add(rptRow(kRptSr, "SHOW_ANT_ACTIVE", &RptConf::srAntActive, true))
            .add(RptSection::custom<std::string>(
                kRptSr, "SHOW_ANT_TYPE", [](const RptConf& c) { return util::join(c.srGraphicTypes, ","); },
                [](RptConf& c, std::string v) { c.srGraphicTypes = util::splitString(v, ","); },
                std::string("POINT,MULTIPOINT,POLYLINE,CIRCLE,ELLIPSE")))
            .add(rptRow(kRptEcg, "GRID", &RptConf::ecgGrid, 1))
            .add(rptRow(kRptEcg, "COLOR", &RptConf::ecgColor, 0))
            .add(rptRow(kRptEcg, "CALIPER", &RptConf::ecgCaliper, 0))
            .add(rptRow(kRptEcg, "ANT_SHOW", &RptConf::ecgAntShow, true))
            .add(rptRow(kRptEcg, "ANT_COLOR", &RptConf::ecgAntColor, makeColorRef(0, 255, 0)))
            .add(rptRow(kRptEcg, "ANT_WIDTH", &RptConf::ecgAntWidth, 2))
            .add(rptRow(kRptEcg, "ANT_FONTSIZE", &RptConf::ecgAntFontSize, 160));

        const auto gsps = [](bool load) {
            return [load](RptConf& c, SettingsIo& io) {
                if (!RptConf::gspsSettingsEnabled(io)) {
                    // Not enabled: the section stays as the file has it.
                    if (load)
                        c.gspsAuto = c.gspsUseColor = c.gspsAntStack = false;
                    return;
                }
                for (const char* key : kRptGspsKeys) {
                    const RptSection::Row& row = *reportDisplaySettings().find(kRptGsps, key);
                    if (load)
                        RptSection::readRow(row, c, io);
                    else
                        RptSection::writeRow(row, c, io);
                }
            };
        };
        t.loadHook("presentation states", gsps(true))
            .loadRow(kRptSr, "USE_SR_AUTO")
            .loadRow(kRptSr, "USE_SR_COLOR")
            .loadRow(kRptSr, "SR_COLOR")
            .loadHook("report drawing colour",
                      [](RptConf& c, SettingsIo&) { c.srDrawColor = c.srUseColor ? c.srColor : kRptWhite; })
            .loadRow(kRptSr, "SHOW_ANT_STACK")
            .loadRow(kRptSr, "ANT_DEFAULT_SHOW")
            .loadRow(kRptSr, "SHOW_ANT_ACTIVE")
            .loadRow(kRptSr, "SHOW_ANT_TYPE")
            .loadHook("image windows flag", [](RptConf& c, SettingsIo&) { c.imageWindowsFlag = false; });
        t.saveHook("presentation states", gsps(false));
        for (const char* key : {"GRID", "COLOR", "CALIPER", "ANT_SHOW", "ANT_COLOR", "ANT_WIDTH", "ANT_FONTSIZE"}) {
            t.loadRow(kRptEcg, key);
            t.saveRow(kRptEcg, key);
        }
        for (const char* key : {"USE_SR_AUTO", "USE_SR_COLOR", "SR_COLOR", "SHOW_ANT_STACK", "ANT_DEFAULT_SHOW",
                                "SHOW_ANT_ACTIVE", "SHOW_ANT_TYPE"})
            t.saveRow(kRptSr, key);
        return t;
    }();
    return s;
}

} // namespace

bool QXImageConf::gspsSettingsEnabled(const SettingsIo& io)
{
    return io.ini(kCommonIni) && io.readBool(kCommonIni, "OPTION", "ENABLE_GSPS_SETTING", false);
}

void QXImageConf::loadReportDisplaySettings(SettingsIo& io)
{
    reportDisplaySettings().load(*this, io);
}

void QXImageConf::saveReportDisplaySettings(SettingsIo& io)
{
    reportDisplaySettings().save(*this, io);
}
