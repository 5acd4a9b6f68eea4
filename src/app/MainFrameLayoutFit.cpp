// The grid for new stacks by the display profile's division rule, and the
// application of a layout protocol: monitors, grid, one rule per pane and
// the studies and series each rule takes.

#include "app/MainFrame.h"

#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "settings/profile/LayoutProtocol.h"
#include "settings/profile/ProfileLayout.h"
#include "ui/WindowUtil.h"
#include "util/Logger.h"
#include "view/imageview/QXImageView.h"
#include "view/layouts/LayoutFitter.h"
#include "view/layouts/LayoutRuleList.h"
#include "view/pane/QXImageWnd.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>

namespace {

int protocolInt(const LayoutProtocol& p, const char* key, int fallback)
{
    const std::string v = LayoutRuleList::protocolValue(p, key);
    int out = fallback;
    const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() ? out : fallback;
}

// The first image of a series by a rule's TopImageType.
int firstImageIndex(const LayoutRule& rule, SeriesInfo& series)
{
    if (rule.topImageType >= LayoutRule::topNone)
        return series.getThumbnailIndex();
    return series.resolveImageIndex(rule.topImageType, rule.topImageOffset);
}

} // namespace

bool MainFrame::fitLayoutToStacks(const ProfileLayout* profile, int newStacks)
{
    if (!profile)
        return false;
    LayoutFitter::Input in;
    if (conf_) {
        in.monitorRows = conf_->monitorRowCol.x;
        in.monitorColumns = conf_->monitorRowCol.y;
        in.monitorSplit = conf_->monitorSplit;
        in.currentRows = conf_->panelRows;
    }
    if (document_) {
        const std::vector<ImageModel*>& models = document_->models;
        int last = -1;
        for (std::size_t i = 0; i < models.size(); ++i)
            if (models[i] && models[i]->getSeriesCount() > 0)
                last = static_cast<int>(i);
        in.lastShown = last + 1;
        for (int i = 0; i < last; ++i)
            if (!models[static_cast<std::size_t>(i)] || models[static_cast<std::size_t>(i)]->getSeriesCount() == 0)
                ++in.freeBefore;
    }
    in.newStacks = newStacks;
    if (m_view) {
        in.clientWidth = m_view->width();
        in.clientHeight = m_view->height();
    }
    const LayoutFitter::Result r = LayoutFitter::fit(*profile, in);
    if (!r.change)
        return true;
    if (conf_) {
        conf_->layoutJoinMonitor = r.join;
        conf_->panelColumns = r.columns;
        conf_->panelRows = r.rows;
        conf_->layoutSingleMonitor = r.single;
    }
    updateLayout();
    return true;
}

void MainFrame::linkRuleWindows(std::vector<QXImageWnd*>& panes, const LayoutRuleList& rules, int source,
                                ImageModel* sourceModel, int depth)
{
    if (depth > 4 || !m_view || !sourceModel)
        return;
    for (int i = 0; i < rules.getCount(); ++i) {
        const LayoutRule* rule = rules.getAt(i);
        if (rule->target != LayoutRule::targetCopy || rule->copyOf != source)
            continue;
        QXImageWnd* pane = m_view->getWnd(i);
        ImageModel* model = pane ? pane->getImageModel() : nullptr;
        if (!model || model == sourceModel)
            continue;
        // The copy shows what the source shows.
        bool copied = false;
        for (int s = 0; s < sourceModel->getSeriesCount(); ++s)
            if (StudyInfo* shown = sourceModel->getSeriesAt(s))
                copied = model->setSeries(shown, s == 0, s + 1 == sourceModel->getSeriesCount()) || copied;
        if (!copied)
            continue;
        panes.push_back(pane);
        linkRuleWindows(panes, rules, i, model, depth + 1);
    }
}

void MainFrame::applyLayoutProtocol(const LayoutProtocol* protocol, StudyInfo* reference)
{
    if (!protocol || !document_ || !m_view)
        return;
    const ShowOptions options = readShowOptions();
    // 1.
    if (options.annotationSaving && !confirmSaveAnnotations(true, nullptr, 0))
        return;
    if (options.shutterSaving && !confirmSaveShutters(true, nullptr, 0))
        return;
    if (!clearDisplayedStudy(true, false))
        return;
    PatientInfo* patient = document_->getCurrentPatient();
    if (!patient)
        return;
    // 2.
    WindowUpdateLock updateLock(this);
    updateLock.lock();
    BGImageThreadLocker locker(document_);
    // 4. Monitors.
    const int rememberedSplit = conf_ ? conf_->monitorSplit : 1;
    if (conf_) {
        const int monitorRows = std::max(1, static_cast<int>(conf_->monitorRowCol.x));
        const int monitorColumns = std::max(1, static_cast<int>(conf_->monitorRowCol.y));
        conf_->layoutSingleMonitor = protocol->single;
        if (!protocol->single && monitorColumns > 1)
            conf_->layoutJoinMonitor = protocol->join;
        conf_->monitorSplit = 1;
        const int screens = monitorRows * monitorColumns;
        if (!protocol->single && protocol->monitorCount > screens)
            conf_->monitorSplit = (protocol->monitorCount + screens - 1) / screens;
        // 5. Grid.
        conf_->panelColumns = conf_->layoutJoinMonitor && !conf_->layoutSingleMonitor ? 1 : protocol->divideColumns;
        conf_->panelRows = protocol->divideRows;
    }
    updateLayout();
    // 6.
    LayoutRuleList rules(*protocol);
    std::array<bool, 6> groups{};
    for (int i = 0; i < rules.getCount(); ++i) {
        const LayoutRule* rule = rules.getAt(i);
        if (QXImageWnd* pane = m_view->getWnd(i)) {
            // A span counts the cells beyond the pane's own.
            m_view->setSpan(pane, rule->merge.x - 1, rule->merge.y - 1);
            if (ImageModel* model = pane->getImageModel())
                model->setPanelDivide(rule->panel.y, rule->panel.x, 0);
        }
        if (rule->effectiveGroup() < 6)
            groups[static_cast<std::size_t>(rule->effectiveGroup())] = true;
    }
    m_view->recalcLayout(false);
    // 7.
    rules.assignStudies(patient, reference);
    std::vector<QXImageWnd*> remembered;
    std::set<const SeriesInfo*> used;
    auto paneFree = [&](int i) -> QXImageWnd* {
        QXImageWnd* pane = m_view->getWnd(i);
        ImageModel* model = pane ? pane->getImageModel() : nullptr;
        return model && model->getSeriesCount() == 0 ? pane : nullptr;
    };
    // 8.
    for (int g = 0; g < 6; ++g) {
        if (!groups[static_cast<std::size_t>(g)])
            continue;
        std::vector<StudyInfo*> studies;
        for (StudyInfo* s : patient->getStudies().studies())
            for (int i = 0; i < rules.getCount(); ++i)
                if (rules.getAt(i)->acceptsStudy(s, g)) {
                    if (s->getChildCount() == 0)
                        document_->loadSeries(patient, s, "");
                    studies.push_back(s);
                    break;
                }
        for (StudyInfo* study : studies) {
            for (int i = 0; i < rules.getCount(); ++i) {
                const LayoutRule* rule = rules.getAt(i);
                if (rule->unit != LayoutRule::unitStudy || !rule->acceptsStudy(study, g))
                    continue;
                QXImageWnd* pane = paneFree(i);
                if (!pane)
                    continue;
                if (fillPane(pane, study, 0)) {
                    remembered.push_back(pane);
                    linkRuleWindows(remembered, rules, i, pane->getImageModel(), 0);
                    for (int k = 0; k < study->getChildCount(); ++k)
                        used.insert(study->getSeries(k));
                }
                break;
            }
            for (int k = 0; k < study->getChildCount(); ++k) {
                SeriesInfo* series = study->getSeries(k);
                if (!series || !series->getFirstImage() || used.count(series))
                    continue;
                for (int i = 0; i < rules.getCount(); ++i) {
                    const LayoutRule* rule = rules.getAt(i);
                    if (rule->unit == LayoutRule::unitStudy || !rule->acceptsStudy(study, g))
                        continue;
                    QXImageWnd* pane = m_view->getWnd(i);
                    ImageModel* model = pane ? pane->getImageModel() : nullptr;
                    if (!model || !rule->matches(series->getFirstImage(), k))
                        continue;
                    if (model->getSeriesCount() == 0) {
                        if (!fillPane(pane, series, firstImageIndex(*rule, *series)))
                            continue;
                        remembered.push_back(pane);
                    } else if (rule->unit == LayoutRule::unitMany) {
                        if (!model->setSeries(series, false, true))
                            continue;
                    } else {
                        continue;
                    }
                    linkRuleWindows(remembered, rules, i, model, 0);
                    used.insert(series);
                    break;
                }
            }
        }
    }
    // 9. Main-study allocation.
    std::vector<SeriesInfo*> remaining;
    if (reference) {
        bool otherUsed = false;
        for (const SeriesInfo* s : used)
            if (s->getStudy() != reference)
                otherUsed = true;
        if (LayoutRuleList::allocatesMainStudy(*protocol, rules) && !otherUsed) {
            for (int i = 0; i < rules.getCount(); ++i) {
                const LayoutRule* rule = rules.getAt(i);
                if (rule->target == LayoutRule::targetNone || rule->target == LayoutRule::targetThis)
                    continue;
                QXImageWnd* pane = paneFree(i);
                if (!pane)
                    continue;
                for (int k = 0; k < reference->getChildCount(); ++k) {
                    SeriesInfo* series = reference->getSeries(k);
                    if (series && !used.count(series)) {
                        if (fillPane(pane, series, series->getThumbnailIndex())) {
                            remembered.push_back(pane);
                            used.insert(series);
                        }
                        break;
                    }
                }
            }
            for (int k = 0; k < reference->getChildCount(); ++k)
                if (SeriesInfo* series = reference->getSeries(k); series && !used.count(series))
                    remaining.push_back(series);
        }
    }
    // 10.
    for (QXImageWnd* pane : remembered)
        pane->updateBackBuffer(-1, false);
    // 12. Remaining series go to models after the rules.
    if (!remaining.empty()) {
        const int base = rules.getCount();
        document_->ensureModelCount(base + static_cast<int>(remaining.size()), false, nullptr);
        for (std::size_t k = 0; k < remaining.size(); ++k)
            if (ImageModel* model = document_->getModelAt(base + static_cast<int>(k), true))
                if (model->setSeries(remaining[k], true, true))
                    model->setFocusIndex(remaining[k]->getThumbnailIndex());
    }
    // 13.
    if (!remembered.empty())
        selectShownModel(remembered.front()->getImageModel());
    // 15.
    postMacro(protocolInt(*protocol, "LASTMACRO", 0));
    // 16.
    if (conf_ && conf_->monitorSplit > rememberedSplit) {
        conf_->monitorSplit = rememberedSplit;
        updateLayout();
    }
    // 17.
    if (QXImageWnd* active = m_view->getActiveWnd(false))
        active->setFocus();
    else if (QXImageWnd* first = m_view->getWnd(0))
        first->setFocus();
}
