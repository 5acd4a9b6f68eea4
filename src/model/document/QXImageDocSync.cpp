// Synchronised paging over the document's stacks: the paging entry point,
// the followers of a leader, re-establishing synchronisation, re-capturing
// the references after a change of the selection, the alignment of stacks
// to the same slice, and the linking of tile positions.
#include "model/document/QXImageDoc.h"

#include "model/ImageInfo.h"
#include "model/document/IDocumentHost.h"
#include "model/document/ImageModel.h"
#include "settings/profile/ProfileData.h"
#include "ui/base/ModelEvents.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr int kObliqueViewMode = 6;
constexpr int kFirstPositionKind = 6;

// Mode 0 reads as image position while a resynchronisation runs, and comes
// back however the run ends.
class ImagePositionModeDuringRun {
public:
    ImagePositionModeDuringRun() : saved_(QXImageDoc::getSyncMode())
    {
        if (saved_ == 0)
            QXImageDoc::setSyncMode(2);
    }
    ~ImagePositionModeDuringRun()
    {
        if (saved_ == 0)
            QXImageDoc::setSyncMode(saved_);
    }
    ImagePositionModeDuringRun(const ImagePositionModeDuringRun&) = delete;
    ImagePositionModeDuringRun& operator=(const ImagePositionModeDuringRun&) = delete;

private:
    int saved_;
};

bool areFusionPartners(const ImageModel* a, const ImageModel* b)
{
    return a->getFusionChild() == b || b->getFusionChild() == a;
}

void notifyLinkedOf(const ImageModel* model)
{
    for (ImageModel* linked : model->getLinkedModels())
        if (linked)
            linked->notify(event::LinkedListChanged, 0);
}

} // namespace

int QXImageDoc::getSyncMode()
{
    return ImageModel::settings().syncKey;
}

void QXImageDoc::setSyncMode(int mode)
{
    ImageModel::settings().syncKey = mode;
}

bool QXImageDoc::isExcludedFromSameSlice(const ImageInfo* image)
{
    const ProfileData* profile = image ? image->getProfile() : nullptr;
    return profile && profile->ignoreSelectionSameSlice;
}

bool QXImageDoc::pageWithSync(const PageRequest& request)
{
    const DocumentSettings& s = documentSettings_;
    const int mode = getSyncMode();
    if (ImageModel* explicitModel = request.model) {
        const int step = explicitModel->computePageStep(request.kind, request.count, request.loop, false);
        if (step == 0)
            return false;
        std::vector<ImageModel*> list{explicitModel};
        if (s.ctrlPagingFusionSync && !s.fusionLinkageReleased)
            explicitModel->appendSyncPartners(list);
        for (ImageModel* m : list) {
            if (mode != 0) {
                const long long n = m->getImageCount();
                if (n == 0)
                    continue;
                const long long target = std::clamp<long long>(m->getFocusIndex(true) + static_cast<long long>(step),
                                                               0, n - 1);
                m->shiftSyncReference(static_cast<int>(target));
                m->setFocusIndex(static_cast<int>(target));
            } else {
                m->pageBy(step);
            }
        }
        std::unordered_set<const ImageModel*> told;
        for (ImageModel* m : list) {
            for (ImageModel* linked : m->getLinkedModels())
                if (linked && told.insert(linked).second)
                    linked->notify(event::LinkedListChanged, 0);
            if (m->hasFusionChild() && told.insert(m).second)
                m->notify(event::LinkedListChanged, 0);
        }
        notify(kImagesMoved, 0);
        notify(kPagingDone, 0);
        return true;
    }

    ImageModel* active = activeModel.load();
    const bool steps = request.kind < kFirstPositionKind;
    bool moved = false;
    std::vector<ImageModel*> own, list;
    {
        std::lock_guard lock(sync);
        own = models;
        list = listModels;
    }
    const auto isPageTarget = [&](const ImageModel* m) { return m == active || isSelectedTarget(m); };
    if (active && active->getViewMode() == kObliqueViewMode) {
        const int step = active->computePageStep(request.kind, request.count, request.loop, false);
        if (active->hasLinkedModels()) {
            const std::vector<ImageModel*>& linked = active->getLinkedModels();
            const auto oblique = std::find_if(linked.begin(), linked.end(), [](const ImageModel* m) {
                return m && m->getViewMode() == kObliqueViewMode;
            });
            if (oblique != linked.end())
                (*oblique)->pageBy(step);
        } else {
            active->pageBy(step);
        }
    } else if (mode != 0) {
        if (!active)
            return false;
        const int step = active->computePageStep(request.kind, request.count, request.loop, false);
        if (step == 0)
            return false;
        moved = active->pageBy(step);
    } else if (s.noneTypeOld) {
        if (steps) {
            if (!active)
                return false;
            const int step = active->computePageStep(request.kind, request.count, request.loop, false);
            if (step == 0)
                return false;
            for (ImageModel* m : own)
                if (isPageTarget(m))
                    m->pageBy(step);
        } else {
            for (ImageModel* m : own)
                if (isPageTarget(m))
                    m->pageByKind(request.kind, request.count, request.loop);
        }
    } else {
        std::vector<ImageModel*> targets;
        if (selectionSuspended) {
            if (active)
                targets.push_back(active);
        } else {
            for (const std::vector<ImageModel*>* group : {&own, &list})
                for (ImageModel* m : *group)
                    if (isPageTarget(m) && std::find(targets.begin(), targets.end(), m) == targets.end())
                        targets.push_back(m);
        }
        if (steps) {
            if (!active)
                return false;
            bool any = false;
            for (ImageModel* m : targets) {
                const int step = m->computePageStep(request.kind, request.count, request.loop, true);
                if (step != 0 && m->pageBy(step))
                    any = true;
            }
            if (!any)
                return false;
        } else {
            for (ImageModel* m : targets)
                m->pageByKind(request.kind, request.count, request.loop);
        }
    }
    if (active)
        syncFollowers(active, false, moved);
    notify(kImagesMoved, 0);
    notify(kPagingDone, 0);
    return true;
}

void QXImageDoc::syncFollowers(ImageModel* leader, bool leaderAlignsFirst, bool moved)
{
    if (!leader)
        return;
    const bool divPos = documentSettings_.syncDivPos;
    std::vector<ImageModel*> all;
    getAllModels(all);
    ImageModel* child = leader->getFusionChild();
    if (child && leader->isFusionChildOwned() && std::find(all.begin(), all.end(), child) == all.end() &&
        indexOfWindowModel(child) < 0) {
        const int index = child->findSyncIndex(leader);
        if (index >= 0) {
            const bool panelChanged = divPos && child->syncPanelTo(leader);
            if (!child->setFocusIndex(index) && panelChanged)
                child->notify(event::FocusChanged, 0);
        }
    }
    const bool modeSet = getSyncMode() != 0;
    bool handled = false;
    for (ImageModel* r : all) {
        if (r == leader || r->getViewMode() == kObliqueViewMode)
            continue;
        const bool partner = areFusionPartners(r, leader);
        if (!partner && !(modeSet && isSelectedTarget(r)))
            continue;
        if (leaderAlignsFirst && !handled) {
            const int index = leader->findSyncIndex(r);
            if (index < 0)
                continue;
            const bool panel = divPos && leader->syncPanelTo(r);
            const bool focus = leader->setFocusIndex(index);
            if (panel && !focus)
                leader->notify(event::FocusChanged, 0);
            if (panel || focus)
                notifyLinkedOf(leader);
            handled = true;
            continue;
        }
        const int index = r->findSyncIndex(leader);
        const bool panel = divPos && r->syncPanelTo(leader);
        const bool focus = index >= 0 && r->setFocusIndex(index);
        if (panel && !focus)
            r->notify(event::FocusChanged, 0);
        if (partner || panel || focus || index < 0 || moved)
            notifyLinkedOf(r);
    }
}

void QXImageDoc::syncFollowersOfActive(bool leaderAlignsFirst, bool moved)
{
    if (ImageModel* active = activeModel.load())
        syncFollowers(active, leaderAlignsFirst, moved);
}

void QXImageDoc::syncPartnersOf(ImageModel* model)
{
    if (!model)
        return;
    std::vector<ImageModel*> partners;
    model->appendSyncPartners(partners);
    for (ImageModel* p : partners)
        p->resetSyncReference();
    ImagePositionModeDuringRun positions;
    syncFollowers(model, false, false);
    model->notify(event::FocusChanged, 0);
}

void QXImageDoc::resyncAll(bool leaderAlignsFirst, bool recapture)
{
    ImageModel* active = activeModel.load();
    std::vector<ImageModel*> all;
    getAllModels(all);
    for (ImageModel* m : all)
        m->resetSyncReference();
    if (recapture && active)
        for (ImageModel* m : all)
            m->captureSyncReference();
    ImagePositionModeDuringRun positions;
    syncFollowers(active, leaderAlignsFirst, false);
    if (active)
        active->notify(event::FocusChanged, 0);
}

void QXImageDoc::resyncTargets(ImageModel* model, bool leaderAlignsFirst, bool recapture)
{
    std::vector<ImageModel*> targets;
    collectTargets(targets, nullptr, false);
    for (ImageModel* m : targets)
        m->resetSyncReference();
    if (recapture && model) {
        // The capture measures against the active model: the leader is
        // active for it.
        ImageModel* previous = activeModel.exchange(model);
        for (ImageModel* m : targets)
            m->captureSyncReference();
        activeModel.store(previous);
    }
    ImagePositionModeDuringRun positions;
    syncFollowers(model, leaderAlignsFirst, false);
    if (model)
        model->notify(event::FocusChanged, 0);
}

void QXImageDoc::recaptureSyncReferences(ImageModel* model, const std::vector<ImageModel*>& list)
{
    if (!model)
        return;
    for (ImageModel* m : list)
        m->resetSyncReference();
    if (!model->getFocusImage())
        return;
    model->captureSyncReference();
    const bool modeSet = getSyncMode() != 0;
    for (ImageModel* r : list)
        if (r != model && (areFusionPartners(r, model) || (modeSet && isSelectedTarget(r))))
            r->captureSyncReference();
}

void QXImageDoc::recaptureAllFromActive()
{
    std::vector<ImageModel*> all;
    getAllModels(all);
    recaptureSyncReferences(activeModel.load(), all);
}

void QXImageDoc::recaptureTargetsFromActive()
{
    std::vector<ImageModel*> targets;
    collectTargets(targets, nullptr, false);
    recaptureSyncReferences(activeModel.load(), targets);
}

int QXImageDoc::moveIntoPlane(ImageModel* follower, const ImageInfo* image, bool sameStudy)
{
    const ImageInfo* own = follower && follower->isReady() ? follower->getFocusImage() : nullptr;
    if (!image || !own || isExcludedFromSameSlice(own))
        return kNotEligible;
    const int index = follower->findSameOrientationIndex(image, sameStudy);
    if (index < 0)
        return kNotInPlane;
    if (index == follower->getFocusIndex())
        return 0;
    if (getSyncMode() != 0)
        follower->shiftSyncReference(index);
    return follower->setFocusIndex(index) ? 1 : 0;
}

void QXImageDoc::takeSameSlice(ImageModel* follower, const ImageInfo* image, bool keepSelection)
{
    const DocumentSettings& s = documentSettings_;
    if (!keepSelection) {
        follower->setSelected(true);
        multiSelect = true;
    }
    if (s.sameSliceSyncSize)
        follower->matchScaleTo(image);
    if (s.sameSliceSyncPos)
        follower->syncPositionTo(image, s.syncImagePosition);
}

bool QXImageDoc::alignToOrientation(ImageModel* leader, ImageModel* follower)
{
    if (!leader || !follower || leader == follower || !leader->isReady())
        return false;
    const ImageInfo* from = leader->getFocusImage();
    if (!from || isExcludedFromSameSlice(from))
        return false;
    return moveIntoPlane(follower, from, documentSettings_.sameSliceSameStudyOnly) >= 0;
}

bool QXImageDoc::selectSameSlice(ImageModel* model, const std::vector<ImageModel*>& list, bool keepSelection)
{
    const DocumentSettings& s = documentSettings_;
    if (!model || list.empty() || !s.anySyncOrient || !model->getFocusImage() ||
        isExcludedFromSameSlice(model->getFocusImage()))
        return false;
    ImageModel* reference = nullptr;
    for (ImageModel* q : list) {
        if (q == model || !alignToOrientation(model, q))
            continue;
        if (!keepSelection) {
            q->setSelected(true);
            multiSelect = true;
        }
        const ImageInfo* focus = q->getFocusImage();
        if (focus && focus->hasPixelImage()) {
            reference = q;
            break;
        }
    }
    if (!reference)
        return false;
    const ImageInfo* referenceImage = reference->getFocusImage();
    for (ImageModel* q : list)
        if (q != reference && alignToOrientation(reference, q))
            takeSameSlice(q, referenceImage, keepSelection);
    resyncSameSliceTargets(model, true);
    if (s.sameSliceSyncTopPos) {
        const int mode = getSyncMode();
        if ((mode == 3 || mode == 4) && host_)
            host_->runScanPositionSync(mode - 3);
        resyncTargets(reference, false, false);
        notify(kImagesMoved, 0);
    }
    return true;
}

bool QXImageDoc::selectSameSliceFromList(ImageModel* model, const std::vector<ImageModel*>& list, bool keepSelection)
{
    const DocumentSettings& s = documentSettings_;
    if (!s.sameSliceSyncToStackSeries)
        return selectSameSlice(model, list, keepSelection);
    if (!model || list.empty() || !s.anySyncOrient || !model->getFocusImage() ||
        isExcludedFromSameSlice(model->getFocusImage()))
        return false;
    for (ImageModel* p : list)
        if (alignToOrientation(model, p))
            takeSameSlice(p, model->getFocusImage(), keepSelection);
    runSameSliceFollowUps(model);
    return true;
}

void QXImageDoc::linkPanelsToActive()
{
    ImageModel* active = activeModel.load();
    if (!active || !active->getFocusImage())
        return;
    std::vector<ImageModel*> own;
    {
        std::lock_guard lock(sync);
        own = models;
    }
    const bool modeSet = getSyncMode() != 0;
    for (ImageModel* r : own) {
        if (r == active)
            continue;
        const bool takesPart = areFusionPartners(r, active) || (modeSet && isSelectedTarget(r));
        if (takesPart && r->syncPanelTo(active))
            r->notify(event::FocusChanged, 0);
    }
}
