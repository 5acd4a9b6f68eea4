// The selection over the document's stacks and the operation targets: the
// active model, multi-selection and the suspended selection, the rules of a
// click, of the selection commands and of the orientation groups, and the
// operations applied to every target.
#include "model/document/QXImageDoc.h"

#include "model/ImageInfo.h"
#include "model/document/IDocumentHost.h"
#include "model/document/ImageModel.h"
#include "ui/base/ModelEvents.h"

#include <QGuiApplication>

#include <algorithm>

namespace {

bool contains(const std::vector<ImageModel*>& list, const ImageModel* model)
{
    return std::find(list.begin(), list.end(), model) != list.end();
}

} // namespace

bool QXImageDoc::isCtrlHeld() const
{
    if (ctrlHeld_)
        return ctrlHeld_();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool QXImageDoc::isSelectedTarget(const ImageModel* model) const
{
    return model && !selectionSuspended && model->isSelected();
}

void QXImageDoc::collectTargets(std::vector<ImageModel*>& list, ImageModel* model, bool withLinked) const
{
    std::vector<ImageModel*> all;
    getAllModels(all);
    const ImageModel* active = activeModel.load();
    const std::size_t start = list.size();
    for (ImageModel* m : all) {
        const bool take = m == model || (m && (isSelectedTarget(m) || m == active)) ||
                          (withLinked && model && model->isLinkedTo(m));
        if (take && std::find(list.begin() + static_cast<std::ptrdiff_t>(start), list.end(), m) == list.end())
            list.push_back(m);
    }
}

bool QXImageDoc::isTarget(const ImageModel* model, bool includeActive, bool honourCtrl) const
{
    if (!model)
        return false;
    if (isSelectedTarget(model) && !(honourCtrl && isCtrlHeld()))
        return true;
    return includeActive && model == activeModel.load();
}

bool QXImageDoc::setActiveModel(ImageModel* model)
{
    if (activeModel.load() == model)
        return false;
    activeModel.store(model);
    notify(kActiveModelChanged, 0);
    if (host_)
        host_->refreshPalettes();
    return true;
}

bool QXImageDoc::setMultiSelect(bool on)
{
    if (on && selectionSuspended) {
        const ImageModel* active = activeModel.load();
        std::vector<ImageModel*> own;
        {
            std::lock_guard lock(sync);
            own = models;
        }
        for (ImageModel* m : own)
            if (m != active)
                m->setSelected(false);
        notify(kSelectionChanged, 0);
        selectionSuspended = false;
    }
    multiSelect = on;
    return true;
}

void QXImageDoc::clearSelection()
{
    selectionSuspended = false;
    std::vector<ImageModel*> all;
    getAllModels(all);
    const ImageModel* active = activeModel.load();
    for (ImageModel* m : all)
        if (m != active)
            m->setSelected(false);
    multiSelect = false;
    notify(kSelectionChanged, 0);
}

void QXImageDoc::selectAllModels()
{
    bool changed = selectionSuspended;
    selectionSuspended = false;
    multiSelect = true;
    std::vector<ImageModel*> all;
    getAllModels(all);
    for (ImageModel* m : all)
        changed = m->setSelected(true) || changed;
    if (!changed)
        return;
    if (getSyncMode() != 0)
        recaptureAllFromActive();
    notify(kSelectionChanged, 0);
}

void QXImageDoc::toggleSelectionSuspended()
{
    selectionSuspended = !selectionSuspended;
    if (!selectionSuspended && getSyncMode() != 0 && activeModel.load())
        syncFollowersOfActive(false, false);
    notify(kSelectionChanged, 0);
}

void QXImageDoc::afterSelectionChange(bool changed)
{
    if (!changed)
        return;
    if (getSyncMode() != 0)
        recaptureTargetsFromActive();
    notify(kSelectionChanged, 0);
}

void QXImageDoc::selectModels(const std::vector<ImageModel*>& list)
{
    bool changed = selectionSuspended;
    selectionSuspended = false;
    std::vector<ImageModel*> all;
    getAllModels(all);
    const ImageModel* active = activeModel.load();
    int count = 1;
    for (ImageModel* m : all) {
        const bool on = m == active || contains(list, m);
        changed = m->setSelected(on) || changed;
        if (on)
            ++count;
    }
    if (count > 1)
        multiSelect = true;
    afterSelectionChange(changed);
}

void QXImageDoc::selectGroupOf(const ImageModel* model, const std::vector<ImageModel*>& all)
{
    const int group = model->getSyncGroup();
    if (group < 0)
        return;
    for (ImageModel* m : all)
        if (m != model && m->getSyncGroup() == group)
            m->setSelected(true);
    multiSelect = true;
}

void QXImageDoc::selectSameOrientationAsActive(const std::vector<ImageModel*>& all)
{
    ImageModel* active = activeModel.load();
    const DocumentSettings& s = documentSettings_;
    if (!active || all.empty() || !s.anySyncOrient)
        return;
    const ImageInfo* focus = active->getFocusImage();
    if (!focus || isExcludedFromSameSlice(focus))
        return;
    for (ImageModel* h : all)
        if (h != active && moveIntoPlane(h, focus, s.sameSliceSameStudyOnly) >= 0)
            takeSameSlice(h, focus, false);
    runSameSliceFollowUps(active);
}

void QXImageDoc::resyncSameSliceTargets(ImageModel* leader, bool leaderAlignsFirst)
{
    if (!documentSettings_.sameSliceSync)
        return;
    if (getSyncMode() == 5 && host_)
        host_->runLandmarkSync();
    resyncTargets(leader, leaderAlignsFirst, false);
    notify(kImagesMoved, 0);
}

void QXImageDoc::runSameSliceFollowUps(ImageModel* active)
{
    const DocumentSettings& s = documentSettings_;
    resyncSameSliceTargets(active, false);
    if (s.sameSliceSyncTopPos) {
        for (int variant = 0; variant < 2; ++variant) {
            if (getSyncMode() != 3 + variant)
                continue;
            if (host_)
                host_->runScanPositionSync(variant);
            resyncAll(true, false);
            notify(kImagesMoved, 0);
        }
    }
}

void QXImageDoc::selectModel(ImageModel* model, int panelIndex, bool select, bool extend)
{
    if (!model)
        return;
    std::vector<ImageModel*> all;
    getAllModels(all);
    bool changed = false;
    bool activeChanged = false;
    bool panelMoved = false;
    if (select) {
        const bool wasSelected = model->isSelected();
        if (!multiSelect)
            for (ImageModel* q : all)
                if (q != model && !q->isLinkedTo(model))
                    changed = q->setSelected(false) || changed;
        changed = model->setSelected(true) || changed;
        std::vector<ImageModel*> partners;
        model->appendSyncPartners(partners);
        for (ImageModel* p : partners)
            changed = p->setSelected(true) || changed;
        if (model->isRegistrationMode())
            for (ImageModel* q : all)
                if (q != model && q->isRegistrationMode() && q->setSelected(true)) {
                    changed = true;
                    break;
                }
        if (activeModel.load() != model) {
            activeModel.store(model);
            activeChanged = true;
        }
        if (panelIndex >= 0) {
            const int offset = model->getSelectedPanelOffset(panelIndex);
            if (model->setSelectedPanel(panelIndex)) {
                panelMoved = true;
                PageRequest request;
                request.kind = ImageModel::kPageBy;
                request.count = offset;
                request.model = wasSelected ? nullptr : model;
                pageWithSync(request);
            }
        }
    } else {
        changed = model->setSelected(false);
        bool activeCleared = false;
        if (model->isRegistrationMode())
            for (ImageModel* q : all) {
                if (q == model || !q->isRegistrationMode())
                    continue;
                if (q == activeModel.load()) {
                    activeModel.store(nullptr);
                    activeCleared = true;
                }
                if (q->setSelected(false)) {
                    changed = true;
                    break;
                }
            }
        if (model == activeModel.load() || activeCleared) {
            const auto first = std::find_if(all.begin(), all.end(), [](ImageModel* m) { return m->isSelected(); });
            ImageModel* next = first == all.end() ? nullptr : *first;
            if (next != model || activeCleared) {
                activeModel.store(next);
                activeChanged = true;
            }
        }
    }

    const DocumentSettings& s = documentSettings_;
    if (extend && !s.sameSliceSyncToStackSeries) {
        selectGroupOf(model, all);
        recaptureTargetsFromActive();
        selectSameSlice(model, all, false);
        notify(kActiveModelChanged, 0);
        if (host_)
            host_->refreshPalettes();
    } else if (!activeChanged && !extend) {
        if (changed) {
            recaptureTargetsFromActive();
            notify(kSelectionChanged, 0);
        } else if (panelMoved) {
            model->notify(event::FocusChanged, 0);
            if (host_)
                host_->redrawImageWindows();
        } else if (host_ && host_->isTagViewerOnLaterPage()) {
            notify(kTagViewerReread, 0);
        }
    } else {
        selectGroupOf(model, all);
        recaptureTargetsFromActive();
        selectSameOrientationAsActive(all);
        notify(kActiveModelChanged, 0);
        if (host_)
            host_->refreshPalettes();
    }
    if (changed && !model->hasFusionChild() && getSyncMode() != 0)
        recaptureTargetsFromActive();
}

void QXImageDoc::selectSameOrientation(bool sameStudyOnly)
{
    ImageModel* active = activeModel.load();
    const ImageInfo* focus = active ? active->getFocusImage() : nullptr;
    if (!focus || isExcludedFromSameSlice(focus))
        return;
    bool changed = selectionSuspended;
    selectionSuspended = false;
    std::vector<ImageModel*> all;
    getAllModels(all);
    int count = 1;
    for (ImageModel* c : all) {
        if (c == active)
            continue;
        const int moved = moveIntoPlane(c, focus, sameStudyOnly);
        if (moved == kNotEligible)
            continue;
        if (moved == kNotInPlane) {
            changed = c->setSelected(false) || changed;
            continue;
        }
        changed = c->setSelected(true) || moved == 1 || changed;
        ++count;
    }
    if (count > 1)
        multiSelect = true;
    afterSelectionChange(changed);
}

void QXImageDoc::groupByOrientation()
{
    std::vector<ImageModel*> all;
    getAllModels(all);
    multiSelect = false;
    for (ImageModel* m : all) {
        m->setSyncGroup(-1);
        m->setSelected(false);
    }
    int next = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        ImageModel* p = all[i];
        const ImageInfo* first = p->getFocusImage();
        if (p->getSyncGroup() >= 0 || !first)
            continue;
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const ImageInfo* other = all[j]->getFocusImage();
            if (!other || first->isPatientOrientationDifferent(*other, false, false))
                continue;
            if (p->getSyncGroup() < 0)
                p->setSyncGroup(next++);
            all[j]->setSyncGroup(p->getSyncGroup());
        }
    }
    const ImageModel* active = activeModel.load();
    if (active && active->getSyncGroup() >= 0) {
        int count = 0;
        for (ImageModel* m : all)
            if (m->getSyncGroup() == active->getSyncGroup()) {
                m->setSelected(true);
                ++count;
            }
        if (count > 1)
            multiSelect = true;
    }
    notify(kSelectionChanged, 0);
    notify(kSyncGroupCleared, 0);
}

void QXImageDoc::assignOrientationGroup()
{
    ImageModel* active = activeModel.load();
    if (!active)
        return;
    std::vector<ImageModel*> all;
    getAllModels(all);
    if (active->getSyncGroup() < 0) {
        for (ImageModel* m : all)
            if (m == active || isSelectedTarget(m))
                m->setSyncGroup(-1);
        int largest = -1;
        for (ImageModel* m : all)
            largest = std::max(largest, m->getSyncGroup());
        active->setSyncGroup(largest + 1);
    }
    for (ImageModel* m : all)
        if (m != active && isSelectedTarget(m))
            m->setSyncGroup(active->getSyncGroup());
    notify(kSyncGroupCleared, 0);
}

void QXImageDoc::selectLinkedModels()
{
    ImageModel* active = activeModel.load();
    if (!active)
        return;
    multiSelect = false;
    std::vector<ImageModel*> all;
    getAllModels(all);
    for (ImageModel* m : all)
        m->setSelected(false);
    std::vector<ImageModel*> partners;
    active->appendSyncPartners(partners);
    active->setSelected(true);
    for (ImageModel* p : partners)
        p->setSelected(true);
    if (!partners.empty())
        multiSelect = true;
    notify(kSelectionChanged, 0);
}

void QXImageDoc::selectModelsShowingStudy(const std::string& studyUid, const std::string& seriesKey,
                                          const std::string& seriesNumber, const std::string& sopUid, int frame)
{
    if (studyUid.empty())
        return;
    multiSelect = false;
    std::vector<ImageModel*> own;
    {
        std::lock_guard lock(sync);
        own = models;
    }
    std::vector<ImageModel*> matching, rest;
    for (ImageModel* m : own)
        (m->getViewMode() == 0 && m->showsStudy(studyUid, seriesKey, seriesNumber) ? matching : rest).push_back(m);
    bool changed = false;
    ImageModel* candidate = nullptr;
    for (ImageModel* m : matching) {
        changed = m->setSelected(true) || changed;
        if (!candidate)
            candidate = m;
        else
            multiSelect = true;
        const int group = m->getSyncGroup();
        if (group < 0)
            continue;
        for (auto it = rest.begin(); it != rest.end();) {
            if ((*it)->getSyncGroup() == group) {
                changed = (*it)->setSelected(true) || changed;
                it = rest.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (ImageModel* m : rest)
        changed = m->setSelected(false) || changed;
    if (candidate && candidate != activeModel.load())
        setActiveModel(candidate);
    else if (changed)
        notify(kSelectionChanged, 0);
    else if (host_)
        host_->redrawImageWindows();
    if (candidate && !sopUid.empty() && candidate->focusImageBySop(sopUid, frame))
        syncFollowersOfActive(false, false);
    recaptureAllFromActive();
}

ImageModel* QXImageDoc::selectModelShowingImage(const std::string& studyUid, const std::string& seriesUid,
                                                const std::string& sopUid, int frame, bool select)
{
    std::vector<ImageModel*> own;
    {
        std::lock_guard lock(sync);
        own = models;
    }
    for (ImageModel* m : own) {
        const int index = m->findImageByUIDs(studyUid, seriesUid, sopUid, frame);
        if (index < 0)
            continue;
        if (!select)
            return m;
        if (documentSettings_.multiSelModeRelease && !isSelectedTarget(m) && m != activeModel.load())
            multiSelect = false;
        selectModel(m, -1, true, false);
        m->setFocusIndex(index);
        return m;
    }
    return nullptr;
}

void QXImageDoc::setPanelDivideOfTargets(int rows, int columns)
{
    std::vector<ImageModel*> all;
    getAllModels(all);
    for (ImageModel* m : all)
        if (isTarget(m, true, false))
            m->setPanelDivide(rows, columns, 0);
}

void QXImageDoc::unifyWindowOfTargets(double width, double level, bool honourCtrl, bool all)
{
    ImageModel* active = activeModel.load();
    if (!active || !active->getFocusImage())
        return;
    ImageModel::WindowRequest request;
    request.first = width;
    request.second = level;
    active->setWindow(request);
    if (all) {
        const bool ctrl = honourCtrl && isCtrlHeld();
        const auto takes = [&](const ImageModel* m) {
            return m != active && isSelectedTarget(m) && !ctrl && m->getFocusImage();
        };
        std::vector<ImageModel*> own, list;
        {
            std::lock_guard lock(sync);
            own = models;
            list = listModels;
        }
        for (ImageModel* m : own)
            if (takes(m) && !m->hasFusionChild())
                m->setWindow(request);
        for (ImageModel* m : list)
            if (takes(m))
                m->setWindow(request);
    }
    notify(kImagesMoved, 0);
    notify(kWindowUnified, 0);
}
