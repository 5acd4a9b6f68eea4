// The study pool's marks, the history list's colouring rules and the fonts
// of key object selections and presentation states.

#include "settings/config/QXImageConf.h"

#include "image/draw/FontUtil.h"
#include "model/StudyColorConditionList.h"
#include "model/studylist/StudyPool.h"
#include "settings/IniFile.h"
#include "settings/config/SettingsIo.h"
#include "ui/base/FontText.h"
#include "util/MessageIds.h"

#include <QFont>

namespace {

constexpr const char* kHistoryColorSection = "HISTORYCOLOR";
constexpr int kHistoryColorCount = 12;

struct KeyObjectFontRow {
    const char* section;
    const char* key;
    int message;
    const char* fallback;
    std::unique_ptr<QFont> QXImageConf::*member;
};

constexpr const char* kSmallBoldFont = "80,700,0,128,50,MS UI Gothic";
constexpr const char* kBoldFont = "100,700,0,128,50,MS UI Gothic";

const KeyObjectFontRow kKeyObjectFonts[] = {
    {"KEYOBJECT", "CONCEPTCODE_FONT", msg::M80700012850MS_1829, kSmallBoldFont, &QXImageConf::keyObjectConceptCodeFont},
    {"KEYOBJECT", "PERSONSNAME_FONT", msg::M80700012850MS_1829, kSmallBoldFont, &QXImageConf::keyObjectPersonsNameFont},
    {"KEYOBJECT", "DESCRIPTION_FONT", msg::M100700012850MS_1831, kBoldFont, &QXImageConf::keyObjectDescriptionFont},
    {"GSPS", "FONT", msg::M100700012850MS_1831, kBoldFont, &QXImageConf::gspsFont},
};

// A font from its description: height and face at scale 1, bold from weight
// 700, the italic flag; the character set of the text is not used.
std::unique_ptr<QFont> fontFromDesc(const MFCUtil::FontDesc& desc)
{
    auto font = std::make_unique<QFont>();
    MFCUtil::createFont(*font, 1.0, desc.height, desc.faceName, desc.weight >= 700, desc.italic, 1, 0);
    return font;
}

} // namespace

std::string QXImageConf::localizedText(int message, const char* fallback) const
{
    auto it = localizedDefaults.find(message);
    return it != localizedDefaults.end() && !it->second.empty() ? it->second : std::string(fallback);
}

void QXImageConf::loadStudyPool()
{
    if (!studyPool)
        studyPool = std::make_unique<StudyPool>();
    const IniFile* ini = getIniFile();
    if (!ini)
        return;
    studyPool->load(*ini, localizedText(msg::O_1826, "@/O/%/+/-/_/!/&/*/=/~"));
}

void QXImageConf::loadStudyColorConditions(SettingsIo& io)
{
    // The old list goes before the new one is made.
    studyColorConditions.reset();
    studyColorConditions = std::make_unique<StudyColorConditionList>();
    if (const IniFile* ini = io.ini(kViewerIni))
        studyColorConditions->load(true, *ini, kHistoryColorSection, kHistoryColorCount);
    // The list colours are the history list's.
    studyColorConditions->backColor = historyBgColor;
    studyColorConditions->backOddColor = historyBgOddColor;
    studyColorConditions->backSelColor = historyBgSelColor;
    studyColorConditions->textColor = historyTextColor;
    studyColorConditions->textSelColor = historyTextSelColor;
}

void QXImageConf::saveStudyColorConditions(SettingsIo& io)
{
    IniFile* ini = io.ini(kViewerIni);
    if (studyColorConditions && ini)
        studyColorConditions->save(true, *ini, kHistoryColorSection, kHistoryColorCount);
}

void QXImageConf::loadKeyObjectFonts(SettingsIo& io)
{
    for (const KeyObjectFontRow& row : kKeyObjectFonts) {
        const std::string defaultText = localizedText(row.message, row.fallback);
        const std::string text = io.readText(kViewerIni, row.section, row.key, defaultText);
        MFCUtil::FontDesc desc;
        if (!MFCUtil::parseFontText(desc, text)) {
            io.noteMalformed(row.section, row.key, text, defaultText);
            if (!MFCUtil::parseFontText(desc, defaultText))
                MFCUtil::parseFontText(desc, row.fallback);
        }
        this->*row.member = fontFromDesc(desc);
    }
}
