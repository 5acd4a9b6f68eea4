// The commands' string-table entries and the captions of the command lists
// of the settings pages.

#include "settings/config/CommandCaptions.h"

#include "app/base/ExternalProgramList.h"
#include "image/LUTDataList.h"
#include "settings/config/QXImageConf.h"
#include "ui/base/CommandTable.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <string_view>

namespace CommandCaptions {

namespace {

struct StringEntry {
    const char* command;
    const char* japanese;
    const char* english;
};

// The entries of the commands named here; the other commands have none yet.
const StringEntry kStringEntries[] = {
    {"AREA", "領域選択\n領域選択", "Select area\nSelect area"},
    {"COLORLUT_NONE", "グレースケール\nカラーマップなし", "Grayscale\nNo colour map"},
    {"ID_MPR_COLORLUT_BASE_NONE", "グレースケール\n基準画像のカラーマップなし", "Grayscale\nNo colour map on the base image"},
    {"ZOOM", "拡大縮小\n拡大縮小", "Zoom\nZoom"},
    {"ZOOM_100", "等倍表示\n等倍", "Actual size\nActual size"},
    {"ZOOM_FIT", "画面に合わせる\nフィット", "Fit to window\nFit"},
    {"ZOOM_IN", "拡大\n拡大", "Zoom in\nZoom in"},
    {"ZOOM_OUT", "縮小\n縮小", "Zoom out\nZoom out"},
    {"ZOOM_REAL", "実寸表示", "Real size"},
    {"ANNOTATION_COPY", "アノテーションのコピー\nコピー", "Copy annotations\nCopy"},
    {"ANNOTATION_PASTE", "アノテーションの貼り付け\n貼り付け", "Paste annotations\nPaste"},
    {"ANNOTATION_DEL", "アノテーションの削除\n削除", "Delete annotations\nDelete"},
};

LinkLabels& linkLabels()
{
    static LinkLabels labels;
    return labels;
}

// The ids of the colour-map groups: entries 0 to 8 from the first id.
const int kColorMapGroups[] = {32977, 33188, 33632, 33646, 35044};
const int kBlueIds[] = {32986, 33197, 33641, 33655, 35012, 35066};
const int kGreenIds[] = {32988, 33199, 33642, 33656, 35013, 35054};
const int kRedIds[] = {32990, 33201, 33644, 33658, 35014, 35053};

template <std::size_t N>
bool holds(const int (&ids)[N], int id)
{
    for (int v : ids) {
        if (v == id)
            return true;
    }
    return false;
}

std::string colorMapName(const QXImageConf& conf, int index)
{
    if (conf.colorMaps && index < conf.colorMaps->size())
        return conf.colorMaps->getName(index);
    return util::getMessage(msg::Unregistered_277);
}

std::string listCaption(const QXImageConf& conf, int id)
{
    if (id >= 32863 && id <= 32882) {
        const int index = id - 32863;
        return conf.externalPrograms ? conf.externalPrograms->getLabel(index) : util::getMessage(msg::None_1864);
    }
    for (int first : kColorMapGroups) {
        if (id >= first && id <= first + 8)
            return colorMapName(conf, id - first);
    }
    if (id >= 35015 && id <= 35023)
        return colorMapName(conf, 35023 - id);
    if (holds(kBlueIds, id))
        return LUTDataList::getBlueName();
    if (holds(kGreenIds, id))
        return LUTDataList::getGreenName();
    if (holds(kRedIds, id))
        return LUTDataList::getRedName();
    if (id >= 33154 && id <= 33173)
        return util::getMessage(msg::Message_2029, conf.fixedTexts[static_cast<std::size_t>(id - 33154)].text);
    if (id >= 34177 && id <= 34216) {
        const LinkLabels& labels = linkLabels();
        return labels ? labels(conf, id - 34177) : util::getMessage(msg::Unassigned_2670);
    }
    if (id >= 34220 && id <= 34229)
        return conf.getIniFileName(id - 34220);
    return promptOf(id);
}

} // namespace

std::optional<std::string> stringEntry(int commandId)
{
    const CommandEntry* command = CommandTable::findById(commandId);
    if (!command)
        return std::nullopt;
    const bool japanese = util::getLanguageIndex() == 0;
    for (const StringEntry& e : kStringEntries) {
        if (command->name == e.command)
            return std::string(japanese ? e.japanese : e.english);
    }
    return std::nullopt;
}

std::string promptOf(int commandId)
{
    const std::optional<std::string> entry = stringEntry(commandId);
    if (!entry)
        return {};
    return entry->substr(0, entry->find('\n'));
}

void setLinkLabels(LinkLabels labels)
{
    linkLabels() = std::move(labels);
}

} // namespace CommandCaptions

bool QXImageConf::getCommandText(std::string& text, int commandId) const
{
    IAppContext* app = util::appContext();
    if (app && app->isCommandDisabled(commandId, 0))
        return false;
    std::string caption = CommandCaptions::listCaption(*this, commandId);
    if (commandId >= 33400 && commandId <= 33499)
        caption = getMacroLabel(commandId - 33400);
    text = std::move(caption);
    return true;
}
