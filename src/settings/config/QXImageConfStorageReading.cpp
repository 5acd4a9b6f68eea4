// [ADDSTORAGE_INFO], the watch for images added to the storage of an open
// study and their marking, then [BSDS] USE_PROFILESORT, the switches of
// [OPTION] that limit image operations to the stack in focus and the name
// patterns of the saved reading-state files. Nothing is clamped; an empty
// pattern stays empty.

#include "settings/config/QXImageConf.h"

#include "settings/config/SettingsSection.h"

namespace {

using StgConf = QXImageConf;
using StgSection = SettingsSection<QXImageConf>;

const char* const kStgAddStorage = "ADDSTORAGE_INFO";

StgSection::Row stgAdd(const char* key, bool StgConf::*member, bool def)
{
    return StgSection::value(kStgAddStorage, key, member, def);
}

StgSection::Row stgAdd(const char* key, std::int32_t StgConf::*member, std::int32_t def)
{
    return StgSection::value(kStgAddStorage, key, member, def);
}

StgSection::Row stgFocus(const char* key, bool StgConf::*member)
{
    return StgSection::value("OPTION", key, member, false);
}

StgSection::Row stgPattern(const char* key, std::size_t kind, const char* def)
{
    return StgSection::custom<std::string>(
        "OPTION", key, [kind](const StgConf& c) { return c.readingStateNamePatterns[kind]; },
        [kind](StgConf& c, std::string v) { c.readingStateNamePatterns[kind] = std::move(v); }, std::string(def));
}

const StgSection& storageAndReadingSettings()
{
    static const StgSection s = [] {
        StgSection t("added storage, focus stack and reading-state names");
        t.add(stgAdd("USE", &StgConf::addStorageUse, false))
            .add(stgAdd("USE_REQ", &StgConf::addStorageUseRequest, true))
            .add(stgAdd("INTERVAL", &StgConf::addStorageInterval, 60))
            .add(stgAdd("USE_LABEL", &StgConf::addStorageUseLabel, true))
            .add(stgAdd("LABEL_SIZE", &StgConf::addStorageLabelSize, 2))
            .add(stgAdd("AUTO_UPDATE", &StgConf::addStorageAutoUpdate, true))
            .add(stgAdd("USE_BORDER", &StgConf::addStorageUseBorder, true))
            .add(StgSection::value(kStgAddStorage, "ADDSTORAGE_COLOR", &StgConf::addStorageColor,
                                   makeColorRef(255, 255, 0)))
            .add(StgSection::value(kStgAddStorage, "ADDSTORAGE_ACQUIRED_COLOR", &StgConf::addStorageAcquiredColor,
                                   makeColorRef(64, 255, 0)))
            .add(stgAdd("USE_LABEL_AUTOHIDE", &StgConf::addStorageLabelAutoHide, false))
            .add(stgAdd("LABEL_AUTOHIDE_TIME", &StgConf::addStorageLabelAutoHideTime, 5))
            .add(StgSection::value("BSDS", "USE_PROFILESORT", &StgConf::useProfileSort, false))
            .add(stgFocus("PRESS_FOCUSSTACKONLY", &StgConf::pressFocusStackOnly))
            .add(stgFocus("RECON_FOCUSSTACKONLY", &StgConf::reconFocusStackOnly))
            .add(stgFocus("ROTATION_FOCUSSTACKONLY", &StgConf::rotationFocusStackOnly))
            .add(stgFocus("COLORLUT_FOCUSSTACKONLY", &StgConf::colorLutFocusStackOnly))
            .add(stgFocus("FILTER_FOCUSSTACKONLY", &StgConf::filterFocusStackOnly))
            .add(stgPattern("PRS_FILENAME", 0, "SAVEDATE USER PNAME"))
            .add(stgPattern("PR1_FILENAME", 1, "SAVEDATE USER PNAME STUDYDATE SERIESNO MODALITY BODYPARTS"))
            .add(stgPattern("TF_PRS_FILENAME", 2, "SAVEDATE PNAME"))
            .add(stgPattern("TF_PR1_FILENAME", 3, "STUDYDATE SERIESNO MODALITY BODYPARTS"));
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadStorageAndReadingSettings(SettingsIo& io)
{
    storageAndReadingSettings().load(*this, io);
}

void QXImageConf::saveStorageAndReadingSettings(SettingsIo& io)
{
    storageAndReadingSettings().save(*this, io);
}
