#include "settings/profile/OverlayItemDef.h"

#include "settings/IniFile.h"
#include "util/Language.h"
#include "util/Messages.h"

#include <mutex>

namespace {

constexpr int kScaling = 67;
constexpr int kActual = 69;
constexpr int kMsgActualPrefix = 3114;

std::array<OverlayItemDef, kOverlayItemCount>& table()
{
    static std::array<OverlayItemDef, kOverlayItemCount> items{{
    {"EXAM_ID", {}, {}, ""},
    {"STUDY_IUID", {}, {}, ""},
    {"SERIES_IUID", {}, {}, ""},
    {"SOP_IUID", {}, {}, ""},
    {"SOP_CLASS_UID", {}, {}, ""},
    {"TRANSFER_SYNTAX", {}, {}, ""},
    {"PATIENTID", {}, {}, ""},
    {"PATIENTNAME", {}, {}, ""},
    {"KANA", {}, {}, ""},
    {"ALPHABET", {}, {}, ""},
    {"SEX", {}, {}, ""},
    {"BIRTHDAY", {}, {}, ""},
    {"PATIENT_COMMENT", {}, {}, ""},
    {"ACCESSION_NO", {}, {}, ""},
    {"STUDYID", {}, {}, ""},
    {"OTHER_ID", {}, {}, ""},
    {"STUDYDATE", {}, {}, ""},
    {"STUDYTIME", {}, {}, ""},
    {"AGE", {}, {}, ""},
    {"HEIGHT", {}, {}, " m"},
    {"WEIGHT", {}, {}, " kg"},
    {"BMI", {}, "BMI:", ""},
    {"COMMENT", {}, {}, ""},
    {"COMMENT2", {}, {}, ""},
    {"COMMENT3", {}, {}, ""},
    {"COMMENT4", {}, {}, ""},
    {"COMMENT5", {}, {}, ""},
    {"COMMENT6", {}, {}, ""},
    {"COMMENT7", {}, {}, ""},
    {"COMMENT8", {}, {}, ""},
    {"COMMENT9", {}, {}, ""},
    {"COMMENT10", {}, {}, ""},
    {"REPORT", {}, {}, ""},
    {"FAT", {}, {}, ""},
    {"REQUESTING_SERVICE", {}, {}, ""},
    {"REQUESTING_PHYSICIAN", {}, {}, ""},
    {"REFERRING_PHYSICIAN", {}, {}, ""},
    {"READING_PHYSICIAN1", {}, {}, ""},
    {"READING_PHYSICIAN2", {}, {}, ""},
    {"READING_PHYSICIAN3", {}, {}, ""},
    {"READING_PHYSICIAN4", {}, {}, ""},
    {"READING_PHYSICIAN5", {}, {}, ""},
    {"READING_PHYSICIAN6", {}, {}, ""},
    {"READING_PHYSICIAN7", {}, {}, ""},
    {"PERFORMING_PHYSICIAN1", {}, {}, ""},
    {"PERFORMING_PHYSICIAN2", {}, {}, ""},
    {"INSTITUTION_NAME", {}, {}, ""},
    {"DEPARTMENT", {}, {}, ""},
    {"OPERATOR_NAME", {}, {}, ""},
    {"STATIONNAME", {}, {}, ""},
    {"MANUFACTURE", {}, {}, ""},
    {"SOFTWAREVERSION", {}, {}, ""},
    {"DEVICE_NAME", {}, {}, ""},
    {"AETITLE", {}, {}, ""},
    {"SERVER_NAME", {}, {}, ""},
    {"DISK_NUMBER", {}, {}, ""},
    {"DISK_SIDE", {}, {}, ""},
    {"ORDER_COMMENT", {}, {}, ""},
    {"CREATE_DATE", {}, {}, ""},
    {"SERIES_NUMBER", {}, "Se:", ""},
    {"MODALITY", {}, {}, ""},
    {"BODYPART", {}, {}, ""},
    {"PROTOCOL_NAME", {}, {}, ""},
    {"IMAGE_PAIN", {}, {}, ""},
    {"IMAGE_NUMBER", {}, "Im:", ""},
    {"FRAME", {}, {}, ""},
    {"MATRICS", {}, {}, ""},
    {"SCALING", {}, {}, ""},
    {"FOV", {}, {}, ""},
    {"ACTUAL", {}, {}, ""},
    {"IMAGE_TIME", {}, {}, ""},
    {"ACQUISITION_TIME", {}, {}, ""},
    {"PHASE_TIME", {}, {}, ""},
    {"SLICE_LOCATION", {}, {}, ""},
    {"SLICE_THICKNESS", {}, {}, " mm"},
    {"PATIENT_ORIENTATION", {}, {}, ""},
    {"IMAGE_ORIENTATION", {}, {}, ""},
    {"IMAGE_POSITION", {}, {}, ""},
    {"IMAGE_DEGREE", {}, {}, ""},
    {"IMAGE_COMMENT", {}, {}, ""},
    {"SCAN_OPTIONS", {}, {}, ""},
    {"SCANING_SEQUENCE", {}, {}, ""},
    {"REPETITION_TIME", {}, "TR:", ""},
    {"ECHO_TIME", {}, "TE:", ""},
    {"FLIP_ANGLE", {}, "FA:", ""},
    {"B_VALUE", {}, "b:", ""},
    {"IMAGE_TYPE", {}, {}, ""},
    {"VIEW_POSITION", {}, {}, ""},
    {"VIEW_MODIFIER", {}, {}, ""},
    {"LATERALITY", {}, {}, ""},
    {"WINDOWWIDTH", {}, "W:", ""},
    {"WINDOWLEVEL", {}, "L:", ""},
    {"VOILUT", {}, {}, ""},
    {"GAMMA", {}, {}, ""},
    {"COLORLUT", {}, {}, ""},
    {"COUNT", {}, {}, ""},
    {"MEASURE", {}, {}, ""},
    {"BANDWIDTH", {}, "BW:", ""},
    {"STACK_NAME", {}, {}, ""},
    {"RELATIVE_ORDER", {}, {}, ""},
    {"RELATIVEDATE_ORDER", {}, {}, ""},
    {"SPINELABEL", {}, {}, ""},
    }};
    return items;
}

// The message of an item's title: 734 on, counted over the items that are not
// 24..31 or 78, skipping eight numbers from item 59 on; the study comments 3
// to 10 and the image angle have later numbers.
int titleMessage(int index)
{
    if (index >= 24 && index <= 31)
        return 3665 + (index - 24);
    if (index == 78)
        return 3787;
    int k = index;
    if (index > 31)
        k -= 8;
    if (index > 78)
        k -= 1;
    return 734 + k + (index >= 59 ? 8 : 0);
}

// The table takes its titles once and again at every change of the message table.
void ensureTitles()
{
    static std::once_flag once;
    std::call_once(once, [] {
        util::addMessageRefresher(loadOverlayItemTitles);
        loadOverlayItemTitles();
    });
}

} // namespace

OverlayItemDef* getOverlayItem(int index)
{
    ensureTitles();
    return &table()[static_cast<std::size_t>(index)];
}

int findOverlayItem(const std::string& name)
{
    const auto& items = table();
    for (int i = 0; i < kOverlayItemCount; ++i)
        if (name == items[static_cast<std::size_t>(i)].name)
            return i;
    return -1;
}

void loadOverlayItemTitles()
{
    auto& items = table();
    for (int i = 0; i < kOverlayItemCount; ++i)
        items[static_cast<std::size_t>(i)].title = util::getMessage(static_cast<std::uint32_t>(titleMessage(i)));
    items[kScaling].defaultPrefix = util::getMessage(static_cast<std::uint32_t>(titleMessage(kScaling)));
    items[kActual].defaultPrefix = util::getMessage(kMsgActualPrefix);
}

namespace {

template <class Default>
void readTexts(const IniFile& ini, OverlayItemTexts& values, const std::string& section, Default defaultOf)
{
    for (int i = 0; i < kOverlayItemCount; ++i) {
        const OverlayItemDef& item = *getOverlayItem(i);
        values[static_cast<std::size_t>(i)] = ini.getValue(section, item.name, defaultOf(item));
    }
}

template <class Default>
void writeTexts(IniFile& ini, const OverlayItemTexts& values, const std::string& section, Default defaultOf)
{
    ini.removeSection(section, false);
    for (int i = 0; i < kOverlayItemCount; ++i) {
        const OverlayItemDef& item = *getOverlayItem(i);
        const std::string& value = values[static_cast<std::size_t>(i)];
        if (value != defaultOf(item))
            ini.setString(section, item.name, value);
    }
}

std::string prefixOf(const OverlayItemDef& item)
{
    return item.defaultPrefix;
}

std::string suffixOf(const OverlayItemDef& item)
{
    return item.defaultSuffix;
}

} // namespace

void readOverlayItemPrefixes(const IniFile& ini, OverlayItemTexts& values, const std::string& section)
{
    readTexts(ini, values, section, prefixOf);
}

void readOverlayItemSuffixes(const IniFile& ini, OverlayItemTexts& values, const std::string& section)
{
    readTexts(ini, values, section, suffixOf);
}

void readOverlayItemInts(const IniFile& ini, OverlayItemInts& values, const std::string& section)
{
    for (int i = 0; i < kOverlayItemCount; ++i)
        values[static_cast<std::size_t>(i)] = ini.getInt(section, getOverlayItem(i)->name, -1, 0, 0);
}

void writeOverlayItemPrefixes(IniFile& ini, const OverlayItemTexts& values, const std::string& section)
{
    writeTexts(ini, values, section, prefixOf);
}

void writeOverlayItemSuffixes(IniFile& ini, const OverlayItemTexts& values, const std::string& section)
{
    writeTexts(ini, values, section, suffixOf);
}

void writeOverlayItemInts(IniFile& ini, const OverlayItemInts& values, const std::string& section)
{
    ini.removeSection(section, false);
    for (int i = 0; i < kOverlayItemCount; ++i) {
        const int value = values[static_cast<std::size_t>(i)];
        if (value != -1)
            ini.setInt(section, getOverlayItem(i)->name, value);
    }
}
