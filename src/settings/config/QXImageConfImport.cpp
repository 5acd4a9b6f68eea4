// The import of the older settings layout: a user's first start with the
// current layout finds no viewer ini of its own, and the viewer ini still
// empty in memory is filled from the keys that the start-up ini and the
// previous-value ini held before, so that the load that follows reads the
// user's earlier choices. Nothing is written to disk here; the imported
// values reach the file with its next save.

#include "settings/config/QXImageConf.h"

#include "settings/IniFileManager.h"
#include "settings/config/ConfHost.h"
#include "settings/config/SettingsIo.h"
#include "settings/profile/ProfileList.h"
#include "util/TextUtil.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace {

// A copy of an old key: section and key of the new viewer ini, then of the
// old file.
struct LegacyCopy {
    const char* section;
    const char* key;
    const char* fromSection;
    const char* fromKey;
};

const LegacyCopy kStartupFrames[] = {
    {"OPTION", "DEFAULTDIVIDE", "MONITOR", "DEFAULTDIVIDE"},
    {"HISTORYLIST", "HISTORY_POSITION", "PersonalHistoryList", "POSITION"},
    {"HISTORYLIST", "HISTORY_HEIGHT", "PersonalHistoryList", "HEIGHT"},
    {"ZURUROZUVOREV", "CHARTISTCOLOR", "VIEWING_OPTION", "CHARTISTCOLOR"},
    {"ZURUROZUVOREV", "CHARTISTWIDTH", "VIEWING_OPTION", "CHARTISTWIDTH"},
    {"ZURUROZUVOREV", "FOCUS_FRAMECOLOR", "VIEWING_OPTION", "FOCUS_FRAMECOLOR"},
    {"ZURUROZUVOREV", "FOCUS_FRAMEWIDTH", "VIEWING_OPTION", "FOCUS_FRAMEWIDTH"},
    {"ZURUROZUVOREV", "SELECT_FRAMECOLOR", "VIEWING_OPTION", "SELECT_FRAMECOLOR"},
    {"ZURUROZUVOREV", "SELECT_FRAMEWIDTH", "VIEWING_OPTION", "SELECT_FRAMEWIDTH"},
    {"ZURUROZUVOREV", "FUSION_FRAMECOLOR", "FUSION", "FUSION_FRAMECOLOR"},
};

const LegacyCopy kOwnRefLineColors[] = {
    {"ZURUROZUVOREV", "FOCUS_REFLINECOLOR", "VIEWING_OPTION", "FOCUS_REFLINECOLOR"},
    {"ZURUROZUVOREV", "SELECT_REFLINECOLOR", "VIEWING_OPTION", "SELECT_REFLINECOLOR"},
    {"ZURUROZUVOREV", "FUSION_REFLINECOLOR", "FUSION", "FUSION_REFLINECOLOR"},
};

const LegacyCopy kFrameRefLineColors[] = {
    {"ZURUROZUVOREV", "FOCUS_REFLINECOLOR", "VIEWING_OPTION", "FOCUS_FRAMECOLOR"},
    {"ZURUROZUVOREV", "SELECT_REFLINECOLOR", "VIEWING_OPTION", "SELECT_FRAMECOLOR"},
    {"ZURUROZUVOREV", "FUSION_REFLINECOLOR", "FUSION", "FUSION_FRAMECOLOR"},
};

const LegacyCopy kStartupFonts[] = {
    {"PATIENTINFO", "VIEWMODE", "PATIENTINFO", "VIEWMODE"},
    {"PATIENTINFO", "FONT", "PATIENTINFO", "FONT"},
    {"HISTORYLIST", "HISTORYLISTFONT", "PersonalHistoryList", "RESULTLIST_FONT"},
    {"THUMBNAIL", "FONT", "PersonalHistoryList", "THUMBNAIL_OVERLAY_FONT"},
    {"THUMBNAIL", "COLOR", "PersonalHistoryList", "THUMBOVERLAY_COLOR"},
    {"THUMBNAIL", "DRAWTYPE", "PersonalHistoryList", "THUMBOVERLAY_DRAWTYPE"},
    {"OVERLAY", "FONT", "OVERLAY", "Font:BaseFont"},
    {"OVERLAY", "COLOR", "OVERLAY", "Color"},
    {"OVERLAY", "DRAWTYPE", "OVERLAY", "DrawType"},
    {"OVERLAY", "JUDGETYPE", "OVERLAY", "JudgeType"},
};

const LegacyCopy kStartupScales[] = {
    {"OVERLAY", "SCALE_HORZ", "OVERLAY", "ScaleLengthPerWidth"},
    {"OVERLAY", "SCALE_VERT", "OVERLAY", "ScaleLengthPerHeight"},
};

const LegacyCopy kStartupLayoutOptions[] = {
    {"LAYOUT", "PAGINGBAR_WIDTH", "MONITOR", "PAGINGBAR_WIDTH"},
    {"LAYOUT", "THUMBHEIGHT", "VIEWING_OPTION", "THUMBHEIGHT"},
    {"LAYOUT", "WWWLAREAWIDTH", "VIEWING_OPTION", "WWWLAREAWIDTH"},
    {"OPTION", "MULTISELMODERELEASE", "VIEWING_OPTION", "MULTISELMODERELEASE"},
    {"OPTION", "DRAGMARGIN", "VIEWING_OPTION", "DRAGMARGIN"},
    {"OPTION", "KENSINMODE", "SERVER", "KENSINMODE"},
    {"OPTION", "EXTRACURSOR", "VIEWING_OPTION", "USE_TOOLCURSOR"},
    {"OPTION", "THUMB_OPENSUBWINDOW", "PersonalHistoryList", "THUMB_OPEN_SUBWINDOW"},
};

// The old paging keys are spelt [VIEWINGOPTION], without the underscore.
const LegacyCopy kStartupPaging[] = {
    {"PAGING", "FASTPAGING", "VIEWINGOPTION", "FASTPAGING"},
    {"PAGING", "PAGINGACCEL", "VIEWINGOPTION", "PAGINGACCEL"},
    {"PAGING", "RANGEOUTCONTROL", "VIEWINGOPTION", "RANGEOUTCONTROL"},
    {"ZOOM", "ZOOM_COEFFICIENT", "VIEWING_OPTION", "ZOOM_COEFFICIENT"},
};

const LegacyCopy kPreviousWindows[] = {
    {"POPUP", "ITEM", "USERINTERFACE", "POPUP"},
    {"SENDIMAGE", "OVERLAY", "SendImage", "OVERLAY"},
    {"SENDIMAGE", "ANNOTATION", "SendImage", "ANNOTATION"},
};

const LegacyCopy kPreviousGlass[] = {
    {"SENDIMAGE", "SUBIMAGERECT", "SendImage", "SENDIMAGE_SUBIMAGERECT"},
    {"GLASSWND", "RATE", "GlassWnd", "RATE"},
    {"GLASSWND", "INTERPORATE", "GlassWnd", "INTERPORATE"},
    {"GLASSWND", "NORMALSIZE", "GlassWnd", "WNDSIZE"},
    {"GLASSWND", "LARGESIZE", "GlassWnd", "WNDSIZE_L"},
    {"WRAPWND", "NORMALSIZE", "WrapWnd", "WNDSIZE"},
    {"WRAPWND", "LARGESIZE", "WrapWnd", "WNDSIZE_L"},
};

const LegacyCopy kStartupTinyMeasure[] = {
    {"TINYMEASURE", "FONT", "VIEWING_OPTION", "TINYMEASURE_FONT"},
    {"TINYMEASURE", "BGCOLOR", "VIEWING_OPTION", "TINYMEASURE_BGCOLOR"},
    {"TINYMEASURE", "TEXTCOLOR", "VIEWING_OPTION", "TINYMEASURE_TEXTCOLOR"},
    {"TINYMEASURE", "TINYMEASURE_OFFSET", "VIEWING_OPTION", "TINYMEASURE_OFFSET"},
};

const LegacyCopy kPreviousClipAndPaging[] = {
    {"ClipInfo", "DATA", "ClipInfo", "DATA"},
    {"ClipInfo", "SEPARATOR", "ClipInfo", "SEPARATOR"},
    {"ClipInfo", "CRLF", "ClipInfo", "CRLF"},
    {"AUTOPAGING", "MAKECACHE", "AUTOPAGING", "AUTOPAGING_MAKECACHE"},
    {"AUTOPAGING", "HIDEOVERLAY", "AUTOPAGING", "AUTOPAGING_SAVEOVERLAY"},
    {"AUTOPAGING", "HIDEREFLINE", "AUTOPAGING", "AUTOPAGING_SAVEREFLINE"},
    {"AUTOPAGING", "DEACTIVATESTOP", "AUTOPAGING", "AUTOPAGING_DEACTIVATESTOP"},
    {"AUTOPAGING", "SEAMLESS", "AUTOPAGING", "AUTOPAGING_SEAMLESS"},
    {"AUTOPAGING", "TBSPEED", "AUTOPAGING", "AUTOPAGING_SPEED"},
};

const LegacyCopy kStartupMpr[] = {
    {"MPR", "LINE_COLOR", "MPR", "LINE_COLOR"},
    {"MPR", "THICK_COLOR", "MPR", "THICK_COLOR"},
};

const LegacyCopy kPreviousState[] = {
    {"STATE", "SYNCDIVPOS", "QXImage", "RecordDivide"},
    {"STATE", "AUTOPAGINGLOOP", "AUTOPAGING", "AUTOPAGING_LOOP"},
    {"STATE", "SHOW_HISTORY", "QXImage", "ShowPersonalHistory"},
    {"STATE", "SHOW_THUMBNAIL", "QXImage", "ShowThumbnail"},
    {"STATE", "SHOW_WWWLAREA", "QXImage", "WWWLArea"},
    {"STATE", "SQUARELAYOUT", "QXImage", "SquareLayout"},
    {"STATE", "SHOW_OVERLAY", "QXImage", "ShowOverlay"},
    {"STATE", "OVERLAY_SPECIFIC", "QXImage", "OverlaySpecific"},
    {"STATE", "OVERLAY_ALLPANEL", "QXImage", "OverlayAllPain"},
    {"STATE", "SHOW_REFERENCELINE", "QXImage", "ShowReferenceLine"},
    {"STATE", "REFERENCELINE_SELECT", "QXImage", "ReferenceLineSelect"},
    {"STATE", "REFERENCELINE_LIMIT", "QXImage", "ReferenceLineLimit"},
    {"STATE", "SHOW_ANNOTATION", "QXImage", "ShowAnnotation"},
};

constexpr int kLegacyMarkCount = 20;
constexpr int kLegacyPresetCount = 8;
constexpr int kLegacyAnnotationColors = 13;
constexpr int kLegacyKbSpeeds = 9;

template <std::size_t N>
void copyRows(IniFile& target, const IniFile& source, const LegacyCopy (&rows)[N])
{
    for (const LegacyCopy& r : rows)
        target.copyValueFrom(r.section, r.key, source, r.fromSection, r.fromKey);
}

// A list item's leading decimal number: blanks skipped, the digits up to
// the first other character, 0 without digits; nothing when the number does
// not fit.
std::optional<int> leadingNumber(std::string_view item)
{
    std::size_t i = 0;
    while (i < item.size() && (item[i] == ' ' || item[i] == '\t'))
        ++i;
    std::size_t end = i;
    while (end < item.size() && item[end] >= '0' && item[end] <= '9')
        ++end;
    if (end == i)
        return 0;
    int n = 0;
    const auto [ptr, ec] = std::from_chars(item.data() + i, item.data() + end, n);
    if (ec != std::errc())
        return std::nullopt;
    return n;
}

// Leading and trailing white space off; white space is ASCII, so no
// multibyte character is ever cut.
std::string trimMark(std::string_view text)
{
    const char* const blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

const char* subWindowWord(int place)
{
    switch (place) {
    case 1:
        return "together";
    case 2:
        return "lefttop";
    case 3:
        return "righttop";
    case 4:
        return "leftbottom";
    case 5:
        return "rightbottom";
    default:
        return "none";
    }
}

} // namespace

void QXImageConf::importLegacySettings()
{
    if (!viewerIni || !confHost)
        return;
    IniFile& target = *viewerIni;
    IniFileManager noStartup;
    IniFileManager noPrevious;
    IniFile* startupIni = confHost->getIniFile(1);
    IniFile* previousIni = confHost->getIniFile(2);
    IniFile& s = startupIni ? *startupIni : noStartup;
    const IniFile& p = previousIni ? *previousIni : noPrevious;
    // The old study-mark colours are read with the settings' rule.
    const SettingsIo old(&s, confHost->getLogger());

    // Frames, and the reference lines in their own colours or the frames'.
    copyRows(target, s, kStartupFrames);
    if (s.getBool("VIEWING_OPTION", "USE_REFLINECOLOR", false))
        copyRows(target, s, kOwnRefLineColors);
    else
        copyRows(target, s, kFrameRefLineColors);

    // Fonts and overlay; the overlay font list and its fonts by number.
    copyRows(target, s, kStartupFonts);
    const std::string fontList = s.getString("OVERLAY", "Font:List", "");
    target.setString("OVERLAY", "FONTLIST", fontList);
    for (const std::string& item : util::splitString(fontList, ",")) {
        if (std::optional<int> n = leadingNumber(item))
            target.copyValueFrom("OVERLAY", "FONT" + std::to_string(*n), s, "OVERLAY", "Font:" + std::to_string(*n));
    }
    copyRows(target, s, kStartupScales);

    // Study marks: blank ones are skipped with their colours; a malformed
    // old colour takes white with a log line.
    int marks = 0;
    for (int n = 1; n <= kLegacyMarkCount; ++n) {
        const std::string number = std::to_string(n);
        const std::string mark = trimMark(s.getString("STUDYMARKS", "MARK:" + number, ""));
        if (mark.empty())
            continue;
        target.setString("STUDYMARKS", "MARK:" + number, mark);
        const COLORREF colour = old.readColor(0, "STUDYMARKS", "COLOR:" + number, makeColorRef(255, 255, 255));
        target.setColor("STUDYMARKS", "COLOR" + number, colour);
        ++marks;
    }
    target.setBool("STUDYMARKS", "DEFAULT", marks == 0);

    // Options and windows.
    copyRows(target, s, kStartupLayoutOptions);
    target.setString("OPTION", "GRIP", p.getBool("QXImage", "GripMode", true) ? "small" : "none");
    target.setString("OPTION", "SCROLLBAR", p.getBool("QXImage", "ScrollBar", true) ? "left" : "none");
    copyRows(target, s, kStartupPaging);
    for (int n = 1; n <= kLegacyPresetCount; ++n) {
        for (const char* prefix : {"LABEL:", "FULL:", "JOIN:", "DIVIDE:", "PANEL:"})
            target.copyValue(s, "LAYOUTPRESET", prefix + std::to_string(n));
    }
    copyRows(target, p, kPreviousWindows);
    target.setString("SENDIMAGE", "SUBWINDOW", subWindowWord(p.getInt("SendImage", "SUBIMAGERECT", 0, 0, 0)));
    copyRows(target, p, kPreviousGlass);
    target.copyValue(s, "ANNOTATION", "PREVSTATELOAD");
    for (int n = 1; n <= kLegacyAnnotationColors; ++n)
        target.copyValue(s, "ANNOTATION", "COLOR" + std::to_string(n));
    target.copyValue(s, "ANNOTATION", "TRACKER_TYPE");
    target.copyValue(s, "ANNOTATION", "TRACKER_SIZE");
    copyRows(target, s, kStartupTinyMeasure);

    // Paging and state.
    copyRows(target, p, kPreviousClipAndPaging);
    for (int n = 1; n <= kLegacyKbSpeeds; ++n) {
        const std::string number = std::to_string(n);
        target.copyValueFrom("AUTOPAGING", "KBSPEED:" + number, p, "AUTOPAGING", "AUTOPAGING_KBSPEED:" + number);
    }
    copyRows(target, s, kStartupMpr);
    const char* syncKey = "none";
    if (p.getBool("QXImage", "TPPagingMode", true))
        syncKey = p.getBool("QXImage", "TPPagingMode3D", false) ? "imagepos" : "location";
    target.setString("STATE", "SYNCKEY", syncKey);
    copyRows(target, p, kPreviousState);

    // The display profiles, then the two window keys the previous-value ini
    // keeps under their new names.
    ProfileList::copyKeys(target, s);
    if (previousIni) {
        previousIni->copyValueFrom("QXImage", "RECT:MAIN", *previousIni, "QXImage", "RECT");
        previousIni->copyValueFrom("QXImage", "HistoryWidth", *previousIni, "QXImage", "PersonalHistoryWidth");
    }
}
