// [ClipInfo]: which patient and study items the study list copies as text,
// with which separator, and whether a line break ends the text. The
// settings object owns one ClipInfoState, made on the first load and
// refilled at every later one; the save writes it only when it exists.

#include "model/studylist/ClipInfoState.h"
#include "settings/config/ScreeningToSpineSections.h"

#include <memory>

namespace ScreeningToSpine {

namespace {

const char* const kClipSection = "ClipInfo";

const SettingWord kClipSeparators[] = {{0, "space"},  {1, "slash"}, {2, "comma"}, {3, "zspace"},
                                       {4, "zslash"}, {5, "tab"},   {6, "crlf"}};

void loadClipInfo(Conf& c, SettingsIo& io)
{
    if (!c.clipState)
        c.clipState = std::make_unique<ClipInfoState>();
    const int separator = io.readWord(Conf::kViewerIni, kClipSection, "SEPARATOR", kClipSeparators, 0, "space");
    const std::string data = io.readText(Conf::kViewerIni, kClipSection, "DATA", "");
    const bool lineBreak = io.readBool(Conf::kViewerIni, kClipSection, "CRLF", false);
    c.clipState->set(data, separator, lineBreak);
}

void saveClipInfo(Conf& c, SettingsIo& io)
{
    if (!c.clipState)
        return;
    io.writeText(Conf::kViewerIni, kClipSection, "DATA", c.clipState->toDataText());
    // A number without a word is written as the first one.
    const char* word = SettingText::wordOf(kClipSeparators, c.clipState->separator);
    io.writeText(Conf::kViewerIni, kClipSection, "SEPARATOR", word ? word : "space");
    io.writeBool(Conf::kViewerIni, kClipSection, "CRLF", c.clipState->lineBreak);
}

} // namespace

const Section& clipInfo()
{
    static const Section s = [] {
        Section t("copied patient information items");
        t.loadHook("clip information state", loadClipInfo);
        t.saveHook("clip information state", saveClipInfo);
        return t;
    }();
    return s;
}

} // namespace ScreeningToSpine
