// The fourth run of [OPTION] keys of the viewer options: loading and
// opening studies, windows, reports and reading-state files, and details of
// the display. The save writes them in an order of its own.

#include "settings/config/QXImageConf.h"

#include "settings/config/SettingsSection.h"
#include "util/Messages.h"

namespace {

using OpenConf = QXImageConf;
using OpenSection = SettingsSection<QXImageConf>;

const char* const kOpenOption = "OPTION";

const SettingWord kOpenReports[] = {{1, "every"}, {2, "has"}};
const SettingWord kPrOpenTypes[] = {{0, "stack"}, {1, "focus"}, {2, "sub"}, {3, "subAdd"}};

OpenSection::Row openFlag(const char* key, bool OpenConf::*member, bool def)
{
    return OpenSection::value(kOpenOption, key, member, def);
}

// The patient name in the title is a Japanese-only choice: other languages
// do not read it and keep it off (the save still writes it).
void readPatientNameTitle(OpenConf& c, SettingsIo& io)
{
    c.savePatientNameTitle =
        util::getLanguageIndex() == 0 && io.readBool(OpenConf::kViewerIni, kOpenOption, "SAVEPATIENTNAMETITLE", false);
}

const OpenSection& studyOpenSettings()
{
    static const OpenSection s = [] {
        OpenSection t("study opening and display");
        t.add(openFlag("EVERLOAD_THINSLICE", &OpenConf::everLoadThinSlice, false))
            .add(openFlag("OPEN_STUDYWINDOW", &OpenConf::openStudyWindow, false))
            .add(OpenSection::word(kOpenOption, "OPEN_REPORT", &OpenConf::openReport, kOpenReports, 0))
            .add(openFlag("RESET_MONITOR_SPLIT", &OpenConf::resetMonitorSplit, false))
            .add(OpenSection::value(kOpenOption, "DEFAULT_MONITOR_SPLIT", &OpenConf::defaultMonitorSplit, 1))
            .add(OpenSection::word(kOpenOption, "PR1OPENTYPE", &OpenConf::prOpenType, kPrOpenTypes, 0))
            .add(OpenSection::value(kOpenOption, "QXPALETTE_IMAGESIZE", &OpenConf::paletteImageSize, POINT{300, 300}))
            .add(openFlag("PRSIMAGE", &OpenConf::prsImage, true))
            .add(openFlag("STEREO_OFFSET_SYNC", &OpenConf::stereoOffsetSync, false))
            .add(openFlag("USE_MINIBRW", &OpenConf::useMiniBrowser, false))
            .add(openFlag("DIFFSERIES_RECON", &OpenConf::diffSeriesRecon, false))
            .add(openFlag("LAYOUTCHANGEMPRCLOSE", &OpenConf::layoutChangeMprClose, true))
            .add(openFlag("SAVEPATIENTNAMETITLE", &OpenConf::savePatientNameTitle, false))
            .add(openFlag("CHECKPRESENTATIONPASSWD", &OpenConf::checkPresentationPassword, true))
            .add(openFlag("SLIDINGSTARTCENTER", &OpenConf::slidingStartCenter, false))
            .add(openFlag("SLIDINGCENTERDISP", &OpenConf::slidingCenterDisp, true))
            .add(openFlag("RECONT_FUSION_SCALESYNC", &OpenConf::reconFusionScaleSync, true))
            .add(openFlag("GAMMA_PARAMETER_INVERSE", &OpenConf::gammaParameterInverse, false));
        for (const OpenSection::Row& row : std::vector<OpenSection::Row>(t.rows())) {
            if (row.key == "SAVEPATIENTNAMETITLE")
                t.loadHook("patient name in the title", readPatientNameTitle);
            else
                t.loadRow(row.section, row.key);
        }
        for (const char* key : {"EVERLOAD_THINSLICE", "OPEN_STUDYWINDOW", "OPEN_REPORT", "RESET_MONITOR_SPLIT",
                                "DEFAULT_MONITOR_SPLIT", "PR1OPENTYPE", "QXPALETTE_IMAGESIZE", "PRSIMAGE",
                                "STEREO_OFFSET_SYNC", "RECONT_FUSION_SCALESYNC", "GAMMA_PARAMETER_INVERSE",
                                "USE_MINIBRW", "DIFFSERIES_RECON", "LAYOUTCHANGEMPRCLOSE", "SAVEPATIENTNAMETITLE",
                                "CHECKPRESENTATIONPASSWD", "SLIDINGSTARTCENTER", "SLIDINGCENTERDISP"})
            t.saveRow(kOpenOption, key);
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadStudyOpenSettings(SettingsIo& io)
{
    studyOpenSettings().load(*this, io);
}

void QXImageConf::saveStudyOpenSettings(SettingsIo& io)
{
    studyOpenSettings().save(*this, io);
}
