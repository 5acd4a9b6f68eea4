// Command availability: whether a command is unavailable for this flavour,
// user, configuration and the current MPR tool bar. Menus, pop-ups, tool
// bars, palettes, key bindings and the command captions ask it for every
// item they show, so apart from the three option keys of the common
// settings and the user's permissions and level it only compares members.

#include "app/QXImageApp.h"

#include "app/CommandAvailability.h"
#include "image/draw/DrawUtil.h"
#include "settings/IniFile.h"
#include "settings/config/QXImageConf.h"
#include "view/base/RunZadirurOvizoCtrl.h"
#include "view/base/StackSimilarSeries.h"

namespace {

// Permission bits of the commands.
constexpr std::uint32_t kClipPermission = 0x1;
constexpr std::uint32_t kWindowPresetPermission = 0x10;
constexpr std::uint32_t kStackInfoPermission = 0x40;
constexpr std::uint32_t kStudyEditPermission = 0x100;
constexpr std::uint32_t kToolBarPermission = 0x20000;

// The commands of the 3-D workstation link: the menu and its 40 entries.
constexpr std::uint32_t kZadirurOvizoFirst = 34176;
constexpr std::uint32_t kZadirurOvizoLast = 34216;

} // namespace

bool QXImageApp::isCommandDisabled(int commandId, int)
{
    const auto id = static_cast<std::uint32_t>(commandId);
    // A common-settings switch, read at each call so that a changed common
    // ini counts at the next menu.
    const auto commonOption = [this](const char* key) {
        const IniFile* common = getIniFile(0);
        return common && common->getBool("OPTION", key, false);
    };
    const auto toolBarsHidden = [this] { return betaMode || !hasPermission(kToolBarPermission); };

    if (id >= kZadirurOvizoFirst && id <= kZadirurOvizoLast) {
        const RunZadirurOvizoCtrl* link = conf ? RunZadirurOvizoCtrl::of(*conf) : nullptr;
        return !link || !link->isEnabled();
    }
    switch (id) {
    case 33072:  // DISPMANUAL
        return manualUrl.empty();
    case 33071:  // DISPHISTORY
        return historyUrl.empty();
    case 33105:  // EDIT_STUDYINFO_EX
        return standalone != 0 || !hasPermission(kStudyEditPermission);
    case 33243:  // GRAPH_SMOOTH
        return !DrawUtil::isGdiplusStarted();
    case 33503:  // MAKE_LOCATION
    case 33659:  // MPR_COMP
    case 34260:  // SEARCH_THINSLICE
    case 34539:  // SWITCH_CACHE
    case 34540:  // SWITCH_INTERPORATE
    case 34827:  // USE_AUTODIV
        return standalone != 0;
    case 33737:  // ID_MPR_LAYOUT_HORZ
    case 33740:  // ID_MPR_LAYOUT_VERT
        return !mprCompareBarShown;
    case 32926:  // ID_BUILD_CPR
    case 33678:  // ID_MPR_DRAGMODE_POINTS
    case 33732:  // ID_MPR_LAYOUT
    case 34839:  // ID_VRM
    case 35259:  // ID_MPR_RESET
        return mprCompareBarShown;
    case 33676:  // ID_MPR_DRAGMODE_OFFSET
        return mprCompareBarShown || !mprBarOption;
    case 33307:  // JOINMONITOR
    case 34421:  // SINGLEMONITOR
    {
        if (mediaViewer == 2)
            return true;
        const POINT grid = conf ? conf->monitorRowCol : POINT{1, 1};
        return grid.x <= 1 && grid.y <= 1;
    }
    case 34483:  // STACKINFODELETE
    case 34484:  // STACKINFOSAVE
        return standalone != 0 || !hasPermission(kStackInfoPermission);
    case 34876:  // WWWL_SAVE
        return standalone != 0 || !hasPermission(kWindowPresetPermission);
    case 32968:  // CLIP_IMAGE
    case 32969:  // CLIP_IMAGE_ALL
    case 32971:  // CLIP_IMAGE_MONITOR
    case 32972:  // CLIP_IMAGE_ORIGIN
    case 32973:  // CLIP_IMAGE_STACK
    case 35082:  // ID_MPR_CLIP_IMAGE
    case 35084:  // ID_MPR_CLIP_ALL
    case 35085:  // ID_MPR_CLIP_LEFT
    case 35086:  // ID_MPR_CLIP_RIGHT
        return !commonOption("EVERYONE_CAN_BE_CLIP") && !hasPermission(kClipPermission);
    case 34746:  // TOOL_ANNOTATION
        return !(conf && conf->antToolIntegration);
    case 34747:  // TOOL_ANT_TOGGLE
    case 34755:  // TOOL_MARKING
    case 34757:  // TOOL_MEASURE
        return conf && conf->antToolIntegration;
    case 34329:  // SHOW_CHECKIMAGE_BAR
    case 34357:  // SHOW_FUSION_BAR
    case 34366:  // SHOW_MACRO_BAR
    case 34385:  // SHOW_PRESENTATION_BAR
    case 34395:  // SHOW_REPORT_BAR
    case 34408:
    case 34415:  // SHOW_VOXEL_BAR
        return mediaViewer == 2 || toolBarsHidden();
    case 33247:  // HIDE_ALLBAR
    case 34328:  // SHOW_ANTBAR
    case 34343:  // SHOW_CONTROL_BAR
    case 34345:  // SHOW_CUSTOM_BAR
    case 34346:  // SHOW_CUSTOM_BAR2
    case 34347:  // SHOW_CUSTOM_BAR3
    case 34349:
    case 34351:  // SHOW_DIVIDE_BAR
    case 34352:  // SHOW_EDIT_BAR
    case 34356:  // SHOW_FILE_BAR
    case 34363:  // SHOW_JUDGE_BAR
    case 34383:  // SHOW_PAGING_BAR
    case 34384:  // SHOW_PATIENT_BAR
    case 34387:
    case 34396:  // SHOW_ROTATE_BAR
    case 34397:  // SHOW_SELECT_BAR
    case 34406:  // SHOW_TF_BAR
    case 34410:  // SHOW_TOOLBAR
    case 34418:  // SHOW_WWWL_BAR
    case 34420:  // SHOW_ZOOM_BAR
    case 34767:  // TOOLBAR_DEFAULT
        return toolBarsHidden();
    case 33394:  // LOAD_TOOLBAR1
    case 33395:  // LOAD_TOOLBAR2
    case 33396:  // LOAD_TOOLBAR3
    case 34233:  // SAVE_TOOLBAR
    {
        if (betaMode)
            return true;
        const int level = getUserLevel();
        if (level != 3 && level != 5 && level != 4)
            return true;
        return !hasPermission(kToolBarPermission);
    }
    case 34360:  // SHOW_HISTORY
    case 35265:  // SHOW_ACCORDION
        return betaMode;
    case 34310:
    case 34311:
    case 34312:
    case 34313:
        return !betaMode;
    case 34009:
        return !autoSaveState;
    case 35855:  // SAVE_SNAPSHOT
        return !commonOption("SNAPSHOT_MENU");
    case 35268:  // PUBLEVEL_0
    case 35269:
    case 35270:
    case 35271:
    case 35272:  // PUBLEVEL_4
    case 35273:  // PUBLEVEL_NONE
        return !commonOption("PUBLEVEL_MENU");
    case 35375:  // STACKSIMILARSERIES
    case 35376:  // STACKSIMILARSERIES_LINEWRAP
    case 35377:  // STACKSIMILARSERIES_MULTIMONITOR
    case 35378:  // STACKSIMILARSERIES_MULTIMONITOR_LINEWRAP
    case 35379:
    case 35380:  // STACKSIMILARSERIES_ONE
    case 35385:  // OPEN_SERIESMATCHINGLOGFOLDER
    case 35386:
        return !StackSimilarSeries::isEnabled();
    case 36052:  // RESTART_QXPROCESS
        return !userLoginOption;
    default:
        break;
    }
    if (CommandAvailability::contains(CommandAvailability::perfusionCommands(), id))
        return !isPerfusionAnalysisEnabled();
    if (CommandAvailability::contains(CommandAvailability::mediaViewerKind2Commands(), id))
        return mediaViewer == 2;
    return CommandAvailability::contains(CommandAvailability::withheldCommands(), id);
}
