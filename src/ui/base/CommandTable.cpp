#include "ui/base/CommandTable.h"

#include "ui/base/CommandId.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <initializer_list>
#include <iterator>
#include <map>
#include <mutex>

namespace {

// Six places in the order P B K M L G; a letter allows the place, "-" does
// not. A malformed text stops the build.
constexpr CommandPlaces parsePlaces(const char (&text)[7])
{
    constexpr char letters[] = "PBKMLG";
    bool on[6] = {};
    for (int i = 0; i < 6; ++i) {
        if (text[i] == letters[i])
            on[i] = true;
        else if (text[i] != '-')
            throw "malformed place flags";
    }
    return {on[0], on[1], on[2], on[3], on[4], on[5]};
}

constexpr CommandEntry makeEntry(int group, int id, const char* name, const char (&flags)[7], int icon)
{
    return {group, id, parsePlaces(flags), name, icon};
}

constexpr CommandGroup makeGroup(int number, int textId, const char (&flags)[7], int count)
{
    return {number, textId, parsePlaces(flags), count};
}

constexpr CommandEntry kEntries[] = {
#define CMD(group, id, enumerator, name, flags, icon) makeEntry(group, id, name, flags, icon),
#define CMD_DUP(group, id, enumerator, name, flags, icon) makeEntry(group, id, name, flags, icon),
#include "ui/base/Commands.def"
#undef CMD
#undef CMD_DUP
};

constexpr CommandGroup kGroups[] = {
#define GROUP(number, textId, flags, count) makeGroup(number, textId, flags, count),
#include "ui/base/Commands.def"
#undef GROUP
};

constexpr int kDistinctIds = 0
#define CMD(...) +1
#include "ui/base/Commands.def"
#undef CMD
        ;

static_assert(std::size(kEntries) == CommandTable::kRecordCount);
static_assert(std::size(kGroups) == CommandTable::kGroupCount);
static_assert(kDistinctIds == 1595);

constexpr bool groupsMatchRecords()
{
    for (int g = 0; g < CommandTable::kGroupCount; ++g) {
        if (kGroups[g].number != g)
            return false;
        int count = 0;
        for (const CommandEntry& e : kEntries)
            count += e.group == g ? 1 : 0;
        if (count != kGroups[g].count)
            return false;
    }
    for (const CommandEntry& e : kEntries) {
        if (e.group < 0 || e.group >= CommandTable::kGroupCount || e.id <= 0 || e.icon < -1)
            return false;
    }
    return true;
}
static_assert(groupsMatchRecords());

struct CommandIndexes {
    std::map<int, const CommandEntry*> byId;
    std::map<std::string_view, const CommandEntry*> byName;
};

const CommandIndexes& commandIndexes()
{
    static std::once_flag once;
    static CommandIndexes indexes;
    std::call_once(once, [] {
        for (const CommandEntry& e : kEntries) {
            indexes.byId[e.id] = &e;  // a later record replaces an earlier one
            indexes.byName[e.name] = &e;
        }
    });
    return indexes;
}

const CommandGroup* groupOf(int group)
{
    return group >= 0 && group < CommandTable::kGroupCount ? &kGroups[group] : nullptr;
}

bool isOptionOn(IAppContext::CommandOption option)
{
    IAppContext* context = util::appContext();
    return context && context->isCommandOptionOn(option);
}

bool isStandalone()
{
    IAppContext* context = util::appContext();
    return context && context->isStandaloneFlavour();
}

// Step 1 of the group test: the places of a kind and position.
bool groupOfferedForPlace(int kind, int position, const CommandGroup& g)
{
    const int n = g.number;
    auto oneOf = [n](std::initializer_list<int> list) {
        for (int v : list)
            if (v == n)
                return true;
        return false;
    };
    switch (kind) {
    case CommandTable::kPlacePopup:
        switch (position) {
        case 6:
            return oneOf({20, 21, 22, 23});
        case 7:
            return n == 38;
        case 8:
            return n == 38 || n == 39;
        case 9:
            return (n == 29 || n == 30) && g.places.popup;
        case 10:
            return (n >= 46 && n <= 52) || n == 55 || n == 58;
        case 11:
            return (n >= 46 && n <= 55) || n == 58;
        case 12:
            return (n == 56 || n == 57) && g.places.popup;
        default:
            return n != 56 && n != 57 && g.places.popup;
        }
    case CommandTable::kPlaceToolBar:
        return g.places.toolBar;
    case CommandTable::kPlaceKey:
        return position == 1 ? n >= 46 && n <= 58 : g.places.key;
    case CommandTable::kPlaceMouseButton:
        return g.places.key;
    case CommandTable::kPlaceMacro:
        return g.places.macro;
    case CommandTable::kPlaceGesture:
        return g.places.gesture;
    case CommandTable::kPlacePalette:
        switch (position) {
        case 0:
            return g.places.palette;
        case 1:
            return oneOf({20, 21, 22});
        case 2:
            return oneOf({20, 21});
        case 3:
            return oneOf({20, 22});
        case 4:
            return n == 19;
        case 5:
            return n == 40;
        case 6:
            return n == 25;
        case 7:
            return n == 33;
        case 8:
            return oneOf({4, 27, 28, 29, 30, 32, 33});
        default:
            return false;
        }
    default:
        return false;
    }
}

// Step 2: a group's own condition.
bool groupConditionHolds(int group)
{
    using Option = IAppContext::CommandOption;
    switch (group) {
    case 5:
        return isOptionOn(Option::TeachingFile);
    case 11:
        return isOptionOn(Option::Stereo);
    case 36:
        return isOptionOn(Option::ClinicalTrial);
    case 12:
        return !isStandalone() && isOptionOn(Option::Angiography);
    case 42:
        return !isStandalone() && isOptionOn(Option::Registration);
    case 37:
        return !isStandalone() && isOptionOn(Option::Angiography) &&
               (isOptionOn(Option::CoronaryLvgAnalysis) || isOptionOn(Option::RvgAnalysis));
    case 35:
        return !CommandTable::isCommandDisabled(toInt(CommandId::RUN_ZADIRUROVIZO));
    case 26:
    case 59:
        return isOptionOn(Option::PerfusionAnalysis);
    default:
        return true;
    }
}

// Whether a record may go to the place (step 4 of the editor list).
bool entryAllowedForPlace(const CommandEntry& e, int kind, int position, int modifiers)
{
    switch (kind) {
    case CommandTable::kPlacePopup:
        if (position == 7 || position == 8)
            return true;
        if (!e.places.popup)
            return false;
        if (e.id == toInt(CommandId::WWWL_MINMAX) || e.id == toInt(CommandId::WWWL_SCALE))
            return position == 9 || position == 12;
        return true;
    case CommandTable::kPlaceToolBar:
        return e.places.toolBar;
    case CommandTable::kPlaceMacro:
        return e.places.macro;
    case CommandTable::kPlacePalette:
        return e.places.palette;
    case CommandTable::kPlaceGesture:
        return e.places.gesture;
    case CommandTable::kPlaceMouseButton:
        return e.places.key;
    case CommandTable::kPlaceKey:
        if (!e.places.key)
            return false;
        if ((modifiers & CommandTable::kModifierAlt) != 0) {
            if (position == 1)
                return e.id != toInt(CommandId::ID_MPR_DRAGMODE_ROTATE) &&
                       e.id != toInt(CommandId::ID_MPR_RDRAGMODE_ROTATE) &&
                       e.id != toInt(CommandId::ID_MPR_MDRAGMODE_ROTATE);
            return e.id != toInt(CommandId::DRAG_OBLIQUE_DEGREE);
        }
        return true;
    default:
        return false;
    }
}

// The factory lists: command ids, kSep for a separator, kMark for "+".
constexpr int kSep = 0;
constexpr int kMark = -1;
#define C(name) toInt(CommandId::name)
// right-click menu of an image pane ("右クリックメニュー")
constexpr int kPopup0[] = {C(COPY_STUDYDATE), kSep, C(SEND_IMAGE), C(CLIP_IMAGE), C(SAVE_IMAGE), kSep, C(ZOOM_SYNC), C(TP_SYNC), kSep, C(RELEASE_MULTISELECT), C(SELECT_ALL_IMAGE), C(SELSAMESLICE), kSep, C(FUSION), C(MPR), kMark, C(TOOL_NORM), C(TOOL_FRAMEMOVE), C(TOOL_AREA), C(TOOL_SHUTTER), C(TOOL_ANNOTATION), C(TOOL_ANALIZE), C(TOOL_OPERATION), C(TOOL_WRAPWINDOW), kSep, C(TOOL_ZOOM), C(TOOL_GLASS), kSep, C(ANYPROGRAMS)};
// stack grip menu ("スタックグリップメニュー")
constexpr int kPopup1[] = {C(REMOVE_STACK_THIS), C(REMOVE_STACK_SEL), C(RELAYOUT_STACK), C(COPY_STACK), C(STACKGROUP), C(FULLDIVIDE), C(SUBWINDOW)};
// stereo commands menu
constexpr int kPopup2[] = {C(SHOW_STEREO_BOTH), C(SHOW_STEREO_LEFT), C(SHOW_STEREO_RIGHT), kSep, C(SWAP_STEREO), C(CLEAR_STEREO_LEFT), C(CLEAR_STEREO_RIGHT), C(COMMIT_STEREO), kSep, C(HDMI_OUT)};
// pan grip menu ("パングリップメニュー")
constexpr int kPopup3[] = {C(ZOOM_100), C(ZOOM_FIT), C(ZOOM_FIT_WIDTH), C(ZOOM_FIT_HEIGHT), C(ZOOM_FIT_IN), C(ZOOM_REAL), kSep, C(LEFTROTATE), C(RIGHTROTATE), C(UPSIDEDOWN), C(FLIPHORIZON), C(FLIPVERT), C(IMAGE_DEGREE), C(ROTATECLEAR)};
// scroll bar menu ("スクロールバーメニュー")
constexpr int kPopup4[] = {C(STACKINFOSAVE), C(TP_SYNC), kSep, C(ORDER_ASC), C(ORDER_DESC), kSep, C(SORTKEY_NUMBER), C(SORTKEY_SLICELOCATION), C(SORTKEY_IMAGEPOSITION), C(SORTKEY_IMAGETIME), kSep, C(SET_FIRST), C(SET_LAST), C(LOOP_CLEAR)};
// fusion bar menu ("フュージョンバーメニュー")
constexpr int kPopup5[] = {C(FUSIONPER_0), C(FUSIONPER_25), C(FUSIONPER_50), C(FUSIONPER_75), C(FUSIONPER_100)};
// annotation selection menu ("アノテーション選択メニュー")
constexpr int kPopup6[] = {C(ANNOTATION_SELECT), kSep, C(MEASURE_DISTANCE), C(MEASURE_JOINT), C(MEASURE_FREEDISTANCE), C(MEASURE_AXIS), C(MEASURE_ELLIPSE), C(MEASURE_PT2LINE), C(MEASURE_PARALLEL_DISTANCE), C(MEASURE_VERTEBRAL), kSep, C(MEASURE_RECT), C(MEASURE_CIRCLE), C(MEASURE_PRECISECIRCLE), C(MEASURE_POLYGON), C(MEASURE_FREELINE), C(MEASURE_POINTROI), C(MEASURE_LINEMAP), kSep, C(MEASURE_ANGLE_POINTS), C(MEASURE_ANGLE_LINE), C(MEASURE_ANGLE_COBB), C(MEASURE_ANGLE_CE), C(MEASURE_ANGLE_AA), C(MEASURE_ANGLE_HORIZON), C(MEASURE_RATIO), C(MEASURE_PARALLEL_RATIO), C(MEASURE_RATE_HL), C(MEASURE_EVANSIDX), kMark, C(MARKING_POINT), C(MEASURE_POINT), C(MEASURE_FTA), C(MEASURE_ECHO_DISTANCE), C(MEASURE_ECHO_TIME), C(MEASURE_ECHO_SPEED), C(MEASURE_ECHO_ACCEL), C(MEASURE_ECHO_ED), C(MEASURE_ECHO_ES), C(MEASURE_ECHO_DOP), C(MEASURE_ECHO_E_A), C(MEASURE_PERIMETER), C(MARKING_SPLIT), C(MARKING_NUMBER), kSep, C(MARKING_ARROW_HEAD), C(MARKING_ARROW1), C(MARKING_ARROW2), C(MARKING_ARROW3), C(MARKING_ARROW4), C(MARKING_ARROW_NO_LINE), kSep, C(MARKING_LINE), C(MARKING_FREELINE), C(MARKING_MAGICLINE), C(MARKING_PARALLEL), C(MARKING_VERTICAL), C(MARKING_RECT), C(MARKING_CIRCLE), C(MARKING_CIRCLE2P), C(MARKING_CIRCLE3P), C(MARKING_POLYGON), C(MARKING_FREEAREA), kMark, C(MARKING_TEXT), C(MARKING_BALLOON), C(TOOL_STAMP), C(TOOL_TEMPLATE), C(TOOL_MASK), C(MASK_DEL), C(MEASURE_VOI_SPHERE)};
// history study list menu ("過去検査一覧メニュー")
constexpr int kPopup7[] = {C(HISTORY_STACK_STUDY), C(HISTORY_REPLACE_STUDY), C(HISTORY_SUBWINDOW), kSep, C(HISTORY_STACK_SERIESY), C(HISTORY_REPLACE_SERIES), kSep, C(HISTORY_REPLACE_LEFT), C(HISTORY_REPLACE_RIGHT), C(HISTORY_REPLACE_TOP), C(HISTORY_REPLACE_BOTTOM), kSep, C(HISTORY_REPLACE_MONITORS), kSep, C(RESERIES), kSep, C(SEARCH_THINSLICE), kSep, C(RESEARCH), C(AUTO_RESEARCH), kMark, C(LAYOUTPROTOCOL_ONHIST)};
// history thumbnail menu ("過去検査サムネイルメニュー")
constexpr int kPopup8[] = {C(THUMB_STACK_SERIES), C(THUMB_STACK_AFTERSERIES), C(THUMB_STACK_SERIES_ONE), kSep, C(THUMB_REPLACE_SERIES), C(THUMB_REPLACE_AFTERSERIES), kSep, C(THUMB_REPLACE_LEFT), C(THUMB_REPLACE_RIGHT), C(THUMB_REPLACE_TOP), C(THUMB_REPLACE_BOTTOM), kSep, C(THUMB_REPLACE_MONITORS), kSep, C(USE_AUTODIV), C(THUMB_SUBWINDOW), C(SUB_SERIES), C(SUB_SERIES_DYNAMIC), kMark, C(THUMB_SEL_ORIENT), C(THUMB_STACK_ORIENT), C(THUMB_REPLACE_ORIENT), C(THUMB_STACK_ORIENT_ONE), kSep, C(THUMB_SEL_THICKNESS), C(THUMB_STACK_THICKNESS), C(THUMB_REPLACE_THICKNESS), C(THUMB_STACK_THICKNESS_ONE)};
// tone range bar menu ("階調範囲指定バーメニュー")
constexpr int kPopup9[] = {C(WWWL_PRESET_1), C(WWWL_PRESET_2), C(WWWL_PRESET_3), C(WWWL_PRESET_4), C(WWWL_PRESET_5), C(WWWL_PRESET_6), C(WWWL_PRESET_7), C(WWWL_PRESET_8), kSep, C(WWWL_OPTIMIZE), C(WWWL_RESET), C(INVERSION_DIB), kSep, C(ID_BARRANGE_EDIT), C(ID_BARRANGE_AUTO)};
// MPR right-click menu ("右クリック")
constexpr int kPopup10[] = {C(ID_MPR_CLIP_IMAGE), C(ID_MPR_CLIP_ALL), C(ID_MPR_CLIP_LEFT), C(ID_MPR_CLIP_RIGHT), C(ID_MPR_SEND_IMAGE), kSep, C(ID_MPR_FULLSIZE), C(ID_MPR_SHOW_BASE), C(ID_MPR_SHOW_FUSED), C(ID_MPR_SHOW_FUSION), C(ID_MPR_SHOW_PET), C(ID_MPR_DRAGMODE_SCROLL), C(ID_MPR_DRAGMODE_OFFSET), C(ID_MPR_DRAGMODE_POSITION), C(ID_MPR_DRAGMODE_PAGING), C(ID_MPR_DRAGMODE_CLIPOBLIQUEIMAGE), C(ID_MPR_DRAGMODE_WWWL), C(ID_MPR_DRAGMODE_ZOOM), C(ID_MPR_DRAGMODE_AREA), C(ID_MPR_DRAGMODE_ARROW), C(ID_MPR_DRAGMODE_DISTANCE), C(ID_MPR_DRAGMODE_ANGLE), C(ID_MPR_DRAGMODE_ANGLE2L), C(ID_MPR_DRAGMODE_VOI_CUBE), C(ID_MPR_DRAGMODE_VOI_SPHERE), C(ID_MPR_DRAGMODE_RECT), C(ID_MPR_DRAGMODE_CIRCLE), C(ID_MPR_DRAGMODE_POINTS), kSep, C(ID_MPR_INNER_AREAMASK), C(ID_MPR_OUTER_AREAMASK), C(ID_MPR_RESET_AREAMASK), kSep, C(ID_MPR_CLOSE), kMark, C(ANYPROGRAMS)};
// MPR oblique right-click menu ("右クリック(オブリーク)")
constexpr int kPopup11[] = {C(ID_MPR_CLIP_IMAGE), C(ID_MPR_CLIP_ALL), C(ID_MPR_CLIP_LEFT), C(ID_MPR_CLIP_RIGHT), C(ID_MPR_SEND_IMAGE), C(ID_MPR_DICOMSEND), kSep, C(ID_MPR_FULLSIZE), C(ID_MPR_SHOW_BASE), C(ID_MPR_SHOW_FUSED), C(ID_MPR_SHOW_FUSION), C(ID_MPR_SHOW_PET), kSep, C(ID_MPR_OBLIQUE_AXIAL), C(ID_MPR_OBLIQUE_SAGITTAL), C(ID_MPR_OBLIQUE_CORONAL), kSep, C(ID_MPR_LEFT_TURN), C(ID_MPR_RIGHT_TURN), C(ID_MPR_UP_TURN), C(ID_MPR_DOWN_TURN), kMark, C(ID_MPR_DRAGMODE_SCROLL), C(ID_MPR_DRAGMODE_OFFSET), C(ID_MPR_DRAGMODE_POSITION), C(ID_MPR_DRAGMODE_PAGING), C(ID_MPR_DRAGMODE_CLIPOBLIQUEIMAGE), C(ID_MPR_DRAGMODE_WWWL), C(ID_MPR_DRAGMODE_ZOOM), C(ID_MPR_DRAGMODE_AREA), C(ID_MPR_DRAGMODE_ARROW), C(ID_MPR_DRAGMODE_DISTANCE), C(ID_MPR_DRAGMODE_ANGLE), C(ID_MPR_DRAGMODE_ANGLE2L), C(ID_MPR_DRAGMODE_VOI_CUBE), C(ID_MPR_DRAGMODE_VOI_SPHERE), C(ID_MPR_DRAGMODE_RECT), C(ID_MPR_DRAGMODE_CIRCLE), C(ID_MPR_DRAGMODE_POINTS), kSep, C(ID_MPR_INNER_AREAMASK), C(ID_MPR_OUTER_AREAMASK), C(ID_MPR_RESET_AREAMASK), kSep, C(ID_MPR_CLOSE), kSep, C(ANYPROGRAMS)};
// MPR tone bar right-click menu ("右クリック(階調バー)")
constexpr int kPopup12[] = {C(ID_MPR_WWWL_PRESET_BASE_1), C(ID_MPR_WWWL_PRESET_BASE_2), C(ID_MPR_WWWL_PRESET_BASE_3), C(ID_MPR_WWWL_PRESET_BASE_4), C(ID_MPR_WWWL_PRESET_BASE_5), C(ID_MPR_WWWL_PRESET_BASE_6), C(ID_MPR_WWWL_PRESET_BASE_7), C(ID_MPR_WWWL_PRESET_BASE_8), kSep, C(ID_MPR_RESETWWWL_BASE), C(ID_MPR_INVERTLUT_BASE)};
// annotation palette ("アノテーションパレット", key PALETTE:ANT)
constexpr int kPalette1[] = {C(ANTMODE), C(MEASURE_RESULT), C(MEASURE_RESULT_VOI)};
// marking palette ("マーキングパレット", key PALETTE:MARKING)
constexpr int kPalette2[] = {C(MARKING_SELECT), C(MARKING_TEXT), C(MARKING_POINT), C(MARKING_POINT_ARROW), C(MARKING_SPLIT), C(MARKING_NUMBER), C(MARKING_LINE), C(MARKING_FREELINE), C(MARKING_MAGICLINE), C(MARKING_ARROW_HEAD), C(MARKING_ARROW_NO_LINE), C(MARKING_ARROW1), C(MARKING_ARROW2), C(MARKING_ARROW3), C(MARKING_ARROW4), C(MARKING_RECT), C(MARKING_CIRCLE), C(MARKING_CIRCLE2P), C(MARKING_CIRCLE3P), C(MARKING_POLYGON), C(MARKING_FREEAREA), C(TOOL_STAMP), C(TOOL_TEMPLATE), C(TOOL_MASK), C(MARKING_BALLOON), C(MARKING_PARALLEL), C(MARKING_VERTICAL)};
// measurement palette ("計測ツールパレット", key PALETTE:MEASURE)
constexpr int kPalette3[] = {C(MEASURE_SELECT), C(MEASURE_RESULT), C(MEASURE_RESULT_VOI), C(MEASURE_DISTANCE), C(MEASURE_JOINT), C(MEASURE_FREEDISTANCE), C(MEASURE_AXIS), C(MEASURE_ELLIPSE), C(MEASURE_PT2LINE), C(MEASURE_PARALLEL_DISTANCE), C(MEASURE_VERTEBRAL), C(MEASURE_RECT), C(MEASURE_CIRCLE), C(MEASURE_PRECISECIRCLE), C(MEASURE_POLYGON), C(MEASURE_FREELINE), C(MEASURE_POINTROI), C(MEASURE_ANGLE_POINTS), C(MEASURE_ANGLE_LINE), C(MEASURE_ANGLE_COBB), C(MEASURE_ANGLE_CE), C(MEASURE_ANGLE_AA), C(MEASURE_ANGLE_HORIZON), C(MEASURE_RATIO), C(MEASURE_PARALLEL_RATIO), C(MEASURE_RATE_HL), C(MEASURE_EVANSIDX), C(MEASURE_POINT), C(MEASURE_FTA), C(MEASURE_ECHO_DISTANCE), C(MEASURE_ECHO_TIME), C(MEASURE_ECHO_SPEED), C(MEASURE_ECHO_ACCEL), C(MEASURE_ECHO_ED), C(MEASURE_ECHO_ES), C(MEASURE_ECHO_DOP), C(MEASURE_ECHO_E_A), C(MEASURE_PERIMETER), C(MEASURE_VOI_SPHERE)};
// area selection palette ("領域選択パレット")
constexpr int kPalette4[] = {C(AREA_DEL), C(AREA_FIX), kSep, C(AREA_SINGLE), C(AREA_DOUBLE_V), C(AREA_FOURCE), kSep, C(AREA_CLIP), C(AREA_PASTE)};
// shutter palette ("シャッター作成パレット")
constexpr int kPalette5[] = {C(SHUTER_DEL), kSep, C(SHUTTER_RECT), C(SHUTTER_CIRCLE), C(SHUTTER_POLYGON), kSep, C(SHUTTER_CLIP), C(SHUTTER_PASTE), C(SHUTTER_SAVE)};
// fat measurement palette ("脂肪計測パレット")
constexpr int kPalette6[] = {C(FAT_CONFIG), kSep, C(FAT_CENTER), C(FAT_RESULT)};
// reconstruction palette ("再構成パレット")
constexpr int kPalette7[] = {C(RECON_PALETTE_THINSLICE), C(RECON_PALETTE_MIP), C(RECON_PALETTE_MINIP), C(RECON_PALETTE_AVERAGE), kSep, C(RECON_PALETTE_ANGLE), C(RECON_PALETTE_SLAB), C(RECON_PALETTE_DISTANCE)};
// image operation palette ("画像操作パレット", key PALETTE:OPERATION)
constexpr int kPalette8[] = {C(ZOOM_IN)};
// perfusion analysis palette (key PALETTE:PERFUSIONANALYSIS)
constexpr int kPalette9[] = {C(PERFANALYS_ROI_SELECT), C(PERFANALYS_ROI_SELECTALL), C(PERFANALYS_ROI_LV), C(PERFANALYS_ROI_SPV), C(PERFANALYS_ROI_SMV), C(PERFANALYS_ROI_RRV), C(PERFANALYS_ROI_IVC), C(PERFANALYS_ROI_AAO), C(PERFANALYS_ROI_PV), C(PERFANALYS_ROI_SPLEEN), C(PERFANALYS_ROI_LIVER), C(PERFANALYS_ROI_MUSCLE), C(PERFANALYS_ROI_TUMOR), C(PERFANALYS_ROI_TIME_T1), C(PERFANALYS_ROI_SHOW), C(PERFANALYS_ROI_DOANALYZE), C(PERFANALYS_ROI_SWITCH_CM), C(PERFANALYS_ROI_TEST), C(PERFANALYS_ROI_COPY), C(PERFANALYS_ROI_CUT), C(PERFANALYS_ROI_PASTE), C(PERFANALYS_ROI_SERIESPASTE), C(PERFANALYS_ROI_ERASE), C(PERFANALYS_ROI_DEL), C(PERFANALYS_ROI_DEL_ALL), C(PERFANALYS_ROI_DEL_SERIES), C(PERFANALYS_ROI_NUMBER), C(PERFANALYS_ROI_RENUMBER), C(PERFANALYS_ROI_DODPIDSI), C(PERFANALYS_ROI_AUTOCOPY), C(PERFANALYS_ROI_TESTJUMP), C(PERFANALYS_ROI_CLIPBOARD), C(PERFANALYS_ROIs_CLIPBOARD), C(PERFANALYS_ROI_JUMP_DISTANCE_SETTING), C(PERFANALYS_ROI_CHECK_CONFIRM)};
#undef C

std::span<const int> defaultList(int kind, int position)
{
    static constexpr std::span<const int> popups[] = {kPopup0, kPopup1, kPopup2, kPopup3, kPopup4,  kPopup5, kPopup6,
                                                      kPopup7, kPopup8, kPopup9, kPopup10, kPopup11, kPopup12};
    static constexpr std::span<const int> palettes[] = {{},       kPalette1, kPalette2, kPalette3, kPalette4,
                                                        kPalette5, kPalette6, kPalette7, kPalette8, kPalette9};
    if (kind == CommandTable::kPlacePopup && position >= 0 && position < static_cast<int>(std::size(popups)))
        return popups[position];
    if (kind == CommandTable::kPlacePalette && position >= 0 && position < static_cast<int>(std::size(palettes)))
        return palettes[position];
    return {};
}

} // namespace

std::span<const CommandEntry> CommandTable::entries()
{
    return kEntries;
}

std::span<const CommandGroup> CommandTable::groups()
{
    return kGroups;
}

const CommandEntry* CommandTable::findById(int id)
{
    const auto& byId = commandIndexes().byId;
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

const CommandEntry* CommandTable::findByName(std::string_view name)
{
    const auto& byName = commandIndexes().byName;
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

unsigned CommandTable::idOf(std::string_view name)
{
    const CommandEntry* entry = findByName(name);
    return entry ? static_cast<unsigned>(entry->id) : 0u;
}

bool CommandTable::isCommandDisabled(int id)
{
    if (id == 0 || id == -1)
        return false;
    IAppContext* context = util::appContext();
    return context && context->isCommandDisabled(id, 0);
}

bool CommandTable::appendCommand(std::vector<int>& list, int id)
{
    if (isCommandDisabled(id))
        return false;
    list.push_back(id);
    return true;
}

bool CommandTable::appendCommandByName(std::vector<int>& list, const std::string& text)
{
    if (text == "-")
        return appendCommand(list, 0);
    if (text == "+")
        return appendCommand(list, -1);
    const CommandEntry* entry = findByName(text);
    return entry && appendCommand(list, entry->id);
}

int CommandTable::getGroupTextId(int group)
{
    const CommandGroup* g = groupOf(group);
    return g ? g->textId : 0;
}

bool CommandTable::isCommandInGroup(int kind, int position, int group)
{
    const CommandGroup* g = groupOf(group);
    return g && groupOfferedForPlace(kind, position, *g) && groupConditionHolds(group);
}

void CommandTable::getEditableCommands(std::vector<int>& out, int group, int kind, int position, const char* filter,
                                       int modifiers)
{
    out.clear();
    const std::string_view search = filter ? std::string_view(filter) : std::string_view();
    const bool japanese = util::getLanguageIndex() == 0;
    for (const CommandEntry& e : kEntries) {
        if (search.empty() && group >= 0 && e.group != group)
            continue;
        if (!isCommandInGroup(kind, position, e.group))
            continue;
        if (!entryAllowedForPlace(e, kind, position, modifiers))
            continue;
        if (isCommandDisabled(e.id))
            continue;
        if (!japanese &&
            (e.id == toInt(CommandId::COPY_PATIENTNAMETITLE) || e.id == toInt(CommandId::COPY_PATIENTPLUS3)))
            continue;
        if (!search.empty() && getCommandLabel(e.id).find(search) == std::string::npos)
            continue;
        out.push_back(e.id);
    }
}

void CommandTable::getDefaultCommands(std::vector<int>& out, int kind, int position)
{
    out.clear();
    for (int id : defaultList(kind, position))
        appendCommand(out, id);
}

std::string CommandTable::getCommandLabel(int id)
{
    IAppContext* context = util::appContext();
    if (command_range::kMacros.contains(id))
        return context ? context->getMacroName(id - command_range::kMacros.first) : std::string();
    if (command_range::kExternalPrograms.contains(id)) {
        std::string label;
        if (context && context->getExternalProgramLabel(id - command_range::kExternalPrograms.first, label))
            return label;
        return util::getMessage(msg::None_1864);
    }
    return context ? context->getCommandText(id) : std::string();
}
