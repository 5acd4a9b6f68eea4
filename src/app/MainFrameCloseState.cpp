// What the main frame keeps for the next start when it closes: the widths
// of the study panels, which of its windows are open, the series panels'
// list mode, the tool bars and the list refresh, in section [QXImage] of
// the user's previous-value ini.

#include "app/MainFrame.h"

#include "settings/IniFile.h"
#include "settings/config/QXImageConf.h"
#include "ui/BarState.h"
#include "util/AppContext.h"
#include "view/imageview/QXImageView.h"
#include "view/panels/PatientInfoView.h"
#include "view/panels/PersonalHistoryView.h"
#include "view/panels/SeriesView.h"

#include <QWidget>

#include <utility>

namespace {

constexpr const char* kStateSection = "QXImage";

bool isOpenWindow(const QPointer<QWidget>& window)
{
    return window && window->isVisible();
}

} // namespace

void MainFrame::saveCloseState()
{
    IAppContext* context = util::appContext();
    IniFile* previous = context ? context->getIniFile(2) : nullptr;
    if (!previous)
        return;
    if (!conf_ || !conf_->noSavePos) {
        if (m_historyView)
            previous->setInt(kStateSection, "HistoryWidth", m_historyView->contentsRect().width());
        if (m_patientInfoView)
            previous->setInt(kStateSection, "PatientInfoWidth", m_patientInfoView->contentsRect().width());
        if (m_seriesView)
            previous->setInt(kStateSection, "SeriesWidth", m_seriesView->contentsRect().width());
        const std::pair<const char*, const QPointer<QWidget>*> windows[] = {
            {"SHOW:ThumbPalette", &m_thumbPalette},   {"SHOW:IndexJump", &m_seriesJumpDlg},
            {"SHOW:CheckImageList", &m_checkImageList}, {"SHOW:Memo", &m_memoDlg},
            {"SHOW:ObsMemo", &m_observeMemo},         {"SHOW:ColorMap", &m_colorMapPalette},
            {"SHOW:Gamma", &m_toneCurvePalette},      {"SHOW:VOILUT", &m_voiLutPalette},
            {"SHOW:Asiaro", &m_asiaroWnd},            {"SHOW:FusionWnd", &m_fusionWnd},
            {"SHOW:MultiFusion", &m_calculateWnd},    {"SHOW:SubtructWnd", &m_subtractWnd},
            {"SHOW:IncreaseWnd", &m_increaseWnd},     {"SHOW:InterlaceWnd", &m_interlaceWnd},
            {"SHOW:Mirror", &m_mirrorWnd},            {"SHOW:Passage", &m_passageWnd},
            {"TagView", &m_tagViewDlg},               {"InfoWindow", &m_infoWindow},
            {"VorlaReport", &m_vorlaReportDlg},       {"ShareListDlg", &m_shareListDlg},
        };
        for (const auto& [key, window] : windows)
            previous->setBool(kStateSection, key, isOpenWindow(*window));
        // The series panels lie across the view until their upright form
        // comes.
        previous->setString(kStateSection, "ListMode", m_view && m_view->hasSeriesPanels() ? "horz" : "");
        saveBarState(*previous);
    }
    previous->setBool(kStateSection, "AUTORESEARCH", m_autoResearch);
    previous->setInt(kStateSection, "AUTORESEARCH_MINUTE", m_autoResearchMinutes);
}

int MainFrame::saveBarState(IniFile& ini)
{
    if (readShowOptions().thumbnailStripMode)
        return 0;
    MFCUtil::saveBarState(ini, this, "QXImageBarState");
    for (const QPointer<QWidget>& bar : m_toolBars)
        if (bar)
            ini.setBool(kStateSection, bar->objectName().toStdString(), bar->isVisible());
    return ini.setInt(kStateSection, "TBVer", 15) ? 1 : 0;
}
