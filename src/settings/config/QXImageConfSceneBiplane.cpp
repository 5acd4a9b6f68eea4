// The display-profile list with [MPR] PID_OVERLAY, [SCENE] LABELMASTER,
// [STACK_SIMILAR_SERIES] SHOW_RESULT_FACTOR, the biplane display and the
// hand-over to the cardiac analysis programs. The display profiles save
// themselves; [MPR] PID_OVERLAY and [CARDIO_ANALYSIS] are never written.

#include "settings/config/QXImageConf.h"

#include "settings/IniFile.h"
#include "settings/config/SettingsSection.h"
#include "settings/profile/ProfileList.h"
#include "util/TextUtil.h"

namespace {

using ScnConf = QXImageConf;
using ScnSection = SettingsSection<QXImageConf>;

const char* const kScnLabelSeparator = "<BR>";

const ScnSection& sceneSettings()
{
    static const ScnSection s = [] {
        ScnSection t("display profiles, scene labels and similar series");
        t.add(ScnSection::custom<bool>(
                  "MPR", "PID_OVERLAY", [](const ScnConf& c) { return c.profiles && c.profiles->mprPidOverlay; },
                  [](ScnConf& c, bool v) { c.profiles->mprPidOverlay = v; }, false)
                  .notSaved())
            .add(ScnSection::custom<std::string>(
                "SCENE", "LABELMASTER", [](const ScnConf& c) { return util::join(c.sceneLabels, kScnLabelSeparator); },
                [](ScnConf& c, std::string v) { c.sceneLabels = util::splitString(v, kScnLabelSeparator); },
                std::string()))
            .add(ScnSection::value("STACK_SIMILAR_SERIES", "SHOW_RESULT_FACTOR", &ScnConf::similarSeriesResultFactor,
                                   0));
        t.loadHook("display-profile list",
                   [](ScnConf& c, SettingsIo&) {
                       // Made once and kept: the series hold profiles built from it.
                       if (!c.profiles)
                           c.profiles = std::make_unique<ProfileList>();
                   })
            .loadRow("MPR", "PID_OVERLAY")
            .loadHook("display profiles",
                      [](ScnConf& c, SettingsIo& io) {
                          if (IniFile* ini = io.ini(ScnConf::kViewerIni))
                              c.profiles->load(*ini);
                      })
            .loadRow("SCENE", "LABELMASTER")
            .loadRow("STACK_SIMILAR_SERIES", "SHOW_RESULT_FACTOR");
        return t;
    }();
    return s;
}

const char* const kScnBiplane = "BIPLANE";
const char* const kScnCardio = "CARDIO_ANALYSIS";

ScnSection::Row scnCardioFlag(const char* key, bool ScnConf::*member, bool def)
{
    return ScnSection::value(kScnCardio, key, member, def).notSaved();
}

const ScnSection& biplaneSettings()
{
    static const ScnSection s = [] {
        ScnSection t("biplane display and cardiac analysis");
        t.add(ScnSection::value(kScnBiplane, "USE_BIPLANE", &ScnConf::useBiplane, true))
            .add(ScnSection::value(kScnBiplane, "KEEP_BIPLANE_STATE", &ScnConf::keepBiplaneState, true))
            .add(scnCardioFlag("USE_CORONARY_AND_LV", &ScnConf::cardioCoronaryAndLv, false))
            .add(scnCardioFlag("USE_RV", &ScnConf::cardioRv, false))
            .add(scnCardioFlag("IS_CARDIO_BIPLANE", &ScnConf::cardioBiplane, false))
            .add(scnCardioFlag("USE_STENOSIS_CAL", &ScnConf::cardioStenosisCalc, false))
            .add(scnCardioFlag("IS_CARDIO_AUTOCALL", &ScnConf::cardioAutoCall, true))
            .add(scnCardioFlag("OUTPUT_RESIZE", &ScnConf::cardioOutputResize, false))
            .add(ScnSection::value(kScnCardio, "OUTPUT_RESIZE_WIDTH", &ScnConf::cardioOutputWidth, 0).notSaved())
            .add(ScnSection::value(kScnCardio, "OUTPUT_RESIZE_HEIGHT", &ScnConf::cardioOutputHeight, 0).notSaved());
        // Biplane pairs exist only in catheter examinations of the server
        // flavour.
        t.loadHook("biplane",
                   [](ScnConf& c, SettingsIo& io) {
                       if (c.appCatheterExam && !c.appStandalone) {
                           SettingsSection<QXImageConf>::readRow(*biplaneSettings().find(kScnBiplane, "USE_BIPLANE"),
                                                                 c, io);
                           SettingsSection<QXImageConf>::readRow(
                               *biplaneSettings().find(kScnBiplane, "KEEP_BIPLANE_STATE"), c, io);
                       } else {
                           c.useBiplane = false;
                           c.keepBiplaneState = false;
                       }
                   });
        for (const char* key : {"USE_CORONARY_AND_LV", "USE_RV", "IS_CARDIO_BIPLANE", "USE_STENOSIS_CAL",
                                "IS_CARDIO_AUTOCALL", "OUTPUT_RESIZE", "OUTPUT_RESIZE_WIDTH", "OUTPUT_RESIZE_HEIGHT"})
            t.loadRow(kScnCardio, key);
        t.saveRow(kScnBiplane, "KEEP_BIPLANE_STATE").saveRow(kScnBiplane, "USE_BIPLANE");
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadSceneSettings(SettingsIo& io)
{
    sceneSettings().load(*this, io);
}

void QXImageConf::saveSceneSettings(SettingsIo& io)
{
    sceneSettings().save(*this, io);
}

void QXImageConf::loadBiplaneSettings(SettingsIo& io)
{
    biplaneSettings().load(*this, io);
}

void QXImageConf::saveBiplaneSettings(SettingsIo& io)
{
    biplaneSettings().save(*this, io);
}
