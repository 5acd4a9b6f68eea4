// The thumbnails of series: font, colours and drawing style, the items of
// their text, movie icons, rows, their disposition on the monitor and the
// double-click action; the annotation-user filter, the wheel functions over
// thumbnails and [EXCLUSION_SOP_CLASS] EXCLUSION. The tooltip and protocol
// keys of [OPTION] are read later, after the display defaults, and saved
// here.

#include "settings/config/QXImageConf.h"

#include "settings/config/QXImageConfNames.h"
#include "settings/config/SettingsSection.h"
#include "util/MessageIds.h"
#include "util/TextUtil.h"

namespace {

using ThumbConf = QXImageConf;
using ThumbSection = SettingsSection<QXImageConf>;

const char* const kThumb = "THUMBNAIL";
const char* const kThumbOption = "OPTION";

const SettingWord kDblClickActions[] = {
    {0, "add"},          {1, "replace"},        {2, "afterAdd"},   {3, "afterReplace"},
    {4, "orientAdd"},    {5, "orientReplace"},  {6, "thickAdd"},   {7, "thickReplace"},
    {8, "studyAdd"},     {9, "studyReplace"},   {10, "allAdd"},    {11, "allReplace"}};
const SettingWord kPopupTypes[] = {{0, "normal"}, {1, "2click"}};

// The keys read after the display defaults.
const char* const kLateOptions[] = {"THUMB_HIDE_TOOLTIP", "THUMB_PROTOCOL_FILTER", "HIDE_PROTOCOL_LIST",
                                    "THUMB_USE_STUDYTHUMBNAIL", "HISTORY_POPUPTYPE"};

ThumbSection::Row thumbFlag(const char* key, bool ThumbConf::*member, bool def)
{
    return ThumbSection::value(kThumb, key, member, def);
}

ThumbSection::Row thumbInt(const char* key, std::int32_t ThumbConf::*member, std::int32_t def)
{
    return ThumbSection::value(kThumb, key, member, def);
}

// An item of the thumbnail text.
ThumbSection::Row overlayItem(const char* item, bool ThumbConf::ThumbnailOverlay::*flag, bool def)
{
    return ThumbSection::custom<bool>(
        kThumb, std::string("OVERLAY:") + item, [flag](const ThumbConf& c) { return c.thumbnailOverlay.*flag; },
        [flag](ThumbConf& c, bool v) { c.thumbnailOverlay.*flag = v; }, def);
}

void readAntUser(ThumbConf& c, SettingsIo& io)
{
    c.thumbnailAntUser = "ALL";
    if (!c.appAntUserManagement || !c.serverUserLogin)
        return;
    std::string user = io.readText(ThumbConf::kViewerIni, "STATE", "ANTUSER", "ALL");
    c.thumbnailAntUser = user == "MINE" ? user : "ALL";
}

const ThumbSection& thumbnailSettings()
{
    static const ThumbSection s = [] {
        using O = ThumbConf::ThumbnailOverlay;
        ThumbSection t("thumbnails");
        ThumbSection::Row font = ThumbSection::value(kThumb, "FONT", &ThumbConf::thumbnailFontText, std::string());
        font.defaultOf = [](const ThumbConf& c) {
            return SettingValue(c.localizedText(msg::M100400012850MS_1828, "100,400,0,128,50,MS UI Gothic"));
        };
        t.add(std::move(font))
            .add(ThumbSection::value(kThumb, "COLOR", &ThumbConf::thumbnailColor, makeColorRef(210, 210, 210)))
            .add(ThumbSection::value(kThumb, "COLOR:ATTACH", &ThumbConf::thumbnailAttachColor, 0)
                     .defaultFrom(&ThumbConf::thumbnailColor))
            .add(ThumbSection::word(kThumb, "DRAWTYPE", &ThumbConf::thumbnailDrawType, ConfNames::textDrawTypes(), 0,
                                    "color"))
            .add(overlayItem("number", &O::number, true))
            .add(overlayItem("count", &O::count, true))
            .add(overlayItem("modality", &O::modality, true))
            .add(overlayItem("bodypart", &O::bodyPart, true))
            .add(overlayItem("protocol", &O::protocol, true))
            .add(overlayItem("thickness", &O::thickness, true))
            .add(overlayItem("seriesDescription", &O::seriesDescription, false))
            .add(overlayItem("readed", &O::readed, false))
            .add(overlayItem("seriesTime", &O::seriesTime, false))
            .add(overlayItem("multiFrame", &O::multiFrame, false))
            .add(overlayItem("annotationMark", &O::annotationMark, false))
            .add(ThumbSection::value(kThumbOption, "FUNCTION_MOUSEWHEEL_ON_THUMBNAIL",
                                     &ThumbConf::thumbMouseWheelFunction, 0))
            .add(ThumbSection::value(kThumbOption, "FUNCTION_SHIFTMOUSEWHEEL_ON_THUMBNAIL",
                                     &ThumbConf::thumbShiftMouseWheelFunction, 1))
            .add(thumbFlag("MOVIEICON", &ThumbConf::thumbMovieIcon, true))
            .add(thumbFlag("SERIESMOVIEICON", &ThumbConf::thumbSeriesMovieIcon, false))
            .add(thumbFlag("POPUPMOVIEMENU", &ThumbConf::thumbPopupMovieMenu, true))
            .add(thumbFlag("THUMB_DRAW_ACTIVE_SERIES", &ThumbConf::thumbDrawActiveSeries, false))
            .add(thumbFlag("EVERSHOW_ACTIVE_THUMBNAIL", &ThumbConf::everShowActiveThumbnail, false))
            .add(thumbInt("THUMBNAIL_ROWS", &ThumbConf::thumbnailRows, 1))
            .add(thumbFlag("THUMB_USE_DISPOSITION", &ThumbConf::thumbUseDisposition, false))
            .add(ThumbSection::percentFraction(kThumb, "THUMB_DISPOSITION_MONIRATIO",
                                               &ThumbConf::thumbDispositionMoniRatio, 50))
            .add(thumbFlag("THUMB_DISPOSITION_USE_STACK_LIMIT", &ThumbConf::thumbDispositionUseStackLimit, false))
            .add(thumbInt("THUMB_DISPOSITION_STACK_COL", &ThumbConf::thumbDispositionStackCol, 10))
            .add(thumbInt("THUMB_DISPOSITION_STACK_ROW", &ThumbConf::thumbDispositionStackRow, 10))
            .add(ThumbSection::word(kThumb, "DBLCLICK", &ThumbConf::thumbDblClick, kDblClickActions, 0))
            .add(ThumbSection::value("EXCLUSION_SOP_CLASS", "EXCLUSION", &ThumbConf::exclusionSopClass, false))
            .add(ThumbSection::negated(kThumbOption, "THUMB_HIDE_TOOLTIP", &ThumbConf::thumbTooltip, false))
            .add(ThumbSection::value(kThumbOption, "THUMB_PROTOCOL_FILTER", &ThumbConf::thumbProtocolFilter, false))
            .add(ThumbSection::custom<std::string>(
                kThumbOption, "HIDE_PROTOCOL_LIST",
                [](const ThumbConf& c) { return util::join(c.hiddenProtocols, ","); },
                [](ThumbConf& c, const std::string& v) { c.hiddenProtocols = util::splitString(v, ","); },
                std::string()))
            .add(ThumbSection::value(kThumbOption, "THUMB_USE_STUDYTHUMBNAIL", &ThumbConf::thumbUseStudyThumbnail,
                                     true))
            .add(ThumbSection::word(kThumbOption, "HISTORY_POPUPTYPE", &ThumbConf::historyPopupType, kPopupTypes, 0,
                                    "normal"));

        const auto annotationMark = [](bool load) {
            return [load](ThumbConf& c, SettingsIo& io) {
                if (!c.appAntUserManagement)
                    return;
                const ThumbSection::Row& row = *thumbnailSettings().find(kThumb, "OVERLAY:annotationMark");
                if (load)
                    ThumbSection::readRow(row, c, io);
                else
                    ThumbSection::writeRow(row, c, io);
            };
        };
        for (const char* key : {"FONT", "COLOR", "COLOR:ATTACH", "DRAWTYPE", "OVERLAY:number", "OVERLAY:count",
                                "OVERLAY:modality", "OVERLAY:bodypart", "OVERLAY:protocol", "OVERLAY:thickness",
                                "OVERLAY:seriesDescription", "OVERLAY:readed", "OVERLAY:seriesTime",
                                "OVERLAY:multiFrame"})
            t.loadRow(kThumb, key);
        t.loadHook("annotation mark", annotationMark(true))
            .loadHook("annotation user", readAntUser)
            .loadRow(kThumbOption, "FUNCTION_MOUSEWHEEL_ON_THUMBNAIL")
            .loadRow(kThumbOption, "FUNCTION_SHIFTMOUSEWHEEL_ON_THUMBNAIL");
        // COL is read before ROW, and written after it.
        for (const char* key : {"MOVIEICON", "SERIESMOVIEICON", "POPUPMOVIEMENU", "THUMB_DRAW_ACTIVE_SERIES",
                                "EVERSHOW_ACTIVE_THUMBNAIL", "THUMBNAIL_ROWS", "THUMB_USE_DISPOSITION",
                                "THUMB_DISPOSITION_MONIRATIO", "THUMB_DISPOSITION_USE_STACK_LIMIT",
                                "THUMB_DISPOSITION_STACK_COL", "THUMB_DISPOSITION_STACK_ROW", "DBLCLICK"})
            t.loadRow(kThumb, key);
        t.loadRow("EXCLUSION_SOP_CLASS", "EXCLUSION");

        for (const char* key : {"FONT", "COLOR", "COLOR:ATTACH", "DRAWTYPE", "OVERLAY:number", "OVERLAY:count",
                                "OVERLAY:modality", "OVERLAY:bodypart", "OVERLAY:protocol", "OVERLAY:thickness",
                                "OVERLAY:seriesDescription", "OVERLAY:readed", "OVERLAY:seriesTime",
                                "OVERLAY:multiFrame"})
            t.saveRow(kThumb, key);
        t.saveHook("annotation mark", annotationMark(false));
        for (const char* key : {"MOVIEICON", "SERIESMOVIEICON", "POPUPMOVIEMENU", "THUMB_DRAW_ACTIVE_SERIES",
                                "EVERSHOW_ACTIVE_THUMBNAIL", "THUMBNAIL_ROWS", "THUMB_USE_DISPOSITION",
                                "THUMB_DISPOSITION_MONIRATIO", "THUMB_DISPOSITION_USE_STACK_LIMIT",
                                "THUMB_DISPOSITION_STACK_ROW", "THUMB_DISPOSITION_STACK_COL", "DBLCLICK"})
            t.saveRow(kThumb, key);
        for (const char* key : kLateOptions)
            t.saveRow(kThumbOption, key);
        t.saveRow(kThumbOption, "FUNCTION_MOUSEWHEEL_ON_THUMBNAIL")
            .saveRow(kThumbOption, "FUNCTION_SHIFTMOUSEWHEEL_ON_THUMBNAIL")
            .saveRow("EXCLUSION_SOP_CLASS", "EXCLUSION");
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadThumbnailSettings(SettingsIo& io)
{
    thumbnailSettings().load(*this, io);
}

void QXImageConf::saveThumbnailSettings(SettingsIo& io)
{
    thumbnailSettings().save(*this, io);
}

void QXImageConf::loadThumbnailOptions(SettingsIo& io)
{
    for (const char* key : kLateOptions)
        ThumbSection::readRow(*thumbnailSettings().find(kThumbOption, key), *this, io);
}
