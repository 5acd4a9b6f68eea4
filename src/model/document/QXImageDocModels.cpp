// The document's model vectors: the stacks of the image view (owned), of
// the floating windows and of the series lists (registered), and the
// active model.
#include "model/document/QXImageDoc.h"

#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/IDocumentHost.h"
#include "model/document/ImageModel.h"

#include <algorithm>

ImageModel* QXImageDoc::newModel(int position)
{
    auto* model = new ImageModel(this, 0, position);
    model->attach(this);
    return model;
}

void QXImageDoc::deleteModel(ImageModel* model)
{
    // Nothing may point at the model once it is gone.
    if (refModel == model)
        clearReferencePoint();
    ImageModel* expected = model;
    activeModel.compare_exchange_strong(expected, nullptr);
    for (ImageModel* other : models)
        if (other != model)
            other->unlink(model);
    for (ImageModel* other : windowModels)
        other->unlink(model);
    for (ImageModel* other : listModels)
        other->unlink(model);
    for (ImageModel* other : comparisonModels)
        other->unlink(model);
    windowModels.erase(std::remove(windowModels.begin(), windowModels.end(), model), windowModels.end());
    listModels.erase(std::remove(listModels.begin(), listModels.end(), model), listModels.end());
    model->detach(this);
    delete model;
}

int QXImageDoc::getModelCount() const
{
    std::lock_guard lock(sync);
    return static_cast<int>(models.size());
}

ImageModel* QXImageDoc::getModelAt(int index, bool create)
{
    std::lock_guard lock(sync);
    if (index < 0)
        return nullptr;
    if (index < static_cast<int>(models.size()))
        return models[static_cast<std::size_t>(index)];
    if (!create || index >= kMaxModels)
        return nullptr;
    while (static_cast<int>(models.size()) <= index)
        models.push_back(newModel(static_cast<int>(models.size())));
    return models.back();
}

void QXImageDoc::ensureModelCount(int count, bool setMinimum, std::vector<ImageModel*>* removed)
{
    // A thread bound to a model must not outlive it.
    BGImageThreadLocker locker(this);
    std::lock_guard lock(sync);
    if (setMinimum)
        minModelCount = count;
    else if (count < minModelCount)
        count = minModelCount;
    count = std::clamp(count, 0, kMaxModels);
    if (static_cast<int>(models.size()) < count) {
        while (static_cast<int>(models.size()) < count)
            models.push_back(newModel(static_cast<int>(models.size())));
        return;
    }
    for (int i = static_cast<int>(models.size()) - 1; i >= count; --i) {
        ImageModel* model = models[static_cast<std::size_t>(i)];
        if (model->isReady() || model->isKept()) {
            model->setKept(true);
            break;
        }
        models.erase(models.begin() + i);
        deleteModel(model);
        if (removed)
            removed->push_back(model);
    }
    const int last = static_cast<int>(models.size()) - 1;
    if (firstShownIndex.load() > last)
        firstShownIndex.store(std::max(last, 0));
}

ImageModel* QXImageDoc::getFreeModel()
{
    std::lock_guard lock(sync);
    if (ImageModel* model = findFreeModel())
        return model;
    if (static_cast<int>(models.size()) >= kMaxModels)
        return nullptr;
    models.push_back(newModel(static_cast<int>(models.size())));
    return models.back();
}

ImageModel* QXImageDoc::findFreeModel() const
{
    std::lock_guard lock(sync);
    for (ImageModel* model : models)
        if (!model->isReady())
            return model;
    return nullptr;
}

bool QXImageDoc::setFirstStackIndex(int index)
{
    std::lock_guard lock(sync);
    if (index < 0 || index == firstShownIndex.load() || index >= static_cast<int>(models.size()))
        return false;
    firstShownIndex.store(index);
    return true;
}

void QXImageDoc::getAllModels(std::vector<ImageModel*>& out) const
{
    std::lock_guard lock(sync);
    out.insert(out.end(), models.begin(), models.end());
    out.insert(out.end(), listModels.begin(), listModels.end());
}

namespace {

void removeFirst(std::vector<ImageModel*>& list, const ImageModel* model)
{
    auto it = std::find(list.begin(), list.end(), model);
    if (it != list.end())
        list.erase(it);
}

ImageModel* modelAt(const std::vector<ImageModel*>& list, int index)
{
    return index < 0 || index >= static_cast<int>(list.size()) ? nullptr : list[static_cast<std::size_t>(index)];
}

bool showsStudy(const ImageModel* model, const std::string& studyUid)
{
    const ImageInfo* image = model->getFocusImage();
    const StudyInfo* study = image ? image->getStudy() : nullptr;
    return study && study->getValue(12, 0) == studyUid;
}

} // namespace

void QXImageDoc::stopObserving(ImageModel* model)
{
    // A stack may sit in more than one list; the document hears it while
    // any holds it.
    const auto holds = [model](const std::vector<ImageModel*>& list) {
        return std::find(list.begin(), list.end(), model) != list.end();
    };
    if (model && !holds(models) && !holds(windowModels) && !holds(listModels))
        model->detach(this);
}

void QXImageDoc::addWindowModel(ImageModel* model)
{
    if (!model)
        return;
    std::lock_guard lock(sync);
    windowModels.push_back(model);
    model->attach(this);
}

void QXImageDoc::removeWindowModel(ImageModel* model)
{
    std::lock_guard lock(sync);
    removeFirst(windowModels, model);
    stopObserving(model);
}

ImageModel* QXImageDoc::getWindowModelAt(int index) const
{
    std::lock_guard lock(sync);
    return modelAt(windowModels, index);
}

void QXImageDoc::addListModel(ImageModel* model)
{
    if (!model)
        return;
    std::lock_guard lock(sync);
    listModels.push_back(model);
    model->attach(this);
}

void QXImageDoc::removeListModel(ImageModel* model)
{
    std::lock_guard lock(sync);
    removeFirst(listModels, model);
    stopObserving(model);
    ImageModel* expected = model;
    activeModel.compare_exchange_strong(expected, nullptr);
}

ImageModel* QXImageDoc::getListModelAt(int index) const
{
    std::lock_guard lock(sync);
    return modelAt(listModels, index);
}

void QXImageDoc::findModelsShowingStudy(std::vector<ImageModel*>& out, const std::string& studyUid) const
{
    std::vector<ImageModel*> all;
    getAllModels(all);
    for (ImageModel* model : all)
        if (showsStudy(model, studyUid))
            out.push_back(model);
}

ImageModel* QXImageDoc::findSelectedNonActiveModel() const
{
    if (selectionSuspended)
        return nullptr;
    std::vector<ImageModel*> all;
    getAllModels(all);
    const ImageModel* active = activeModel.load();
    for (ImageModel* model : all)
        if (model != active && model->isSelected())
            return model;
    return nullptr;
}

void QXImageDoc::clearActiveModel()
{
    activeModel.store(nullptr);
    selectionSuspended = false;
    std::vector<ImageModel*> all;
    getAllModels(all);
    for (ImageModel* model : all)
        model->setSelected(false);
    multiSelect = false;
    notify(kActiveModelCleared, 0);
    if (host_)
        host_->refreshPalettes();
}

void QXImageDoc::resetModels()
{
    std::vector<ImageModel*> own;
    {
        std::lock_guard lock(sync);
        own = models;
    }
    for (ImageModel* model : own) {
        model->releaseVideoClients();
        model->clear(false);
        model->setSelected(false);
        model->setRecallStoredWindow(false);
    }
    firstShownIndex.store(0);
    activeModel.store(nullptr);
    multiSelect = false;
    selectionSuspended = false;
}

void QXImageDoc::clearSyncGroupOfActiveModel()
{
    ImageModel* active = activeModel.load();
    if (!active || active->getSyncGroup() < 0)
        return;
    const int group = active->getSyncGroup();
    active->setSyncGroup(-1);
    std::vector<ImageModel*> all;
    getAllModels(all);
    for (ImageModel* model : all)
        if (model->getSyncGroup() == group)
            model->setSyncGroup(-1);
    notify(kSyncGroupCleared, 0);
}

void QXImageDoc::groupSelectedModels()
{
    ImageModel* active = activeModel.load();
    if (!active)
        return;
    std::vector<ImageModel*> all;
    getAllModels(all);
    int group = active->getSyncGroup();
    if (group < 0) {
        group = 0;
        for (const ImageModel* model : all)
            group = std::max(group, model->getSyncGroup() + 1);
        active->setSyncGroup(group);
    }
    std::vector<ImageModel*> targets;
    collectTargets(targets, active, false);
    for (ImageModel* model : targets)
        model->setSyncGroup(group);
    notify(kSyncGroupCleared, 0);
}

ImageModel* QXImageDoc::findComparisonModel(const ImageModel* model) const
{
    const ImageInfo* first = model ? model->getImageAt(0) : nullptr;
    if (!first)
        return nullptr;
    const std::string& uid = first->getAttr(ImageAttr::SeriesInstanceUid);
    const std::string key = first->getSeriesNumberKey();
    for (ImageModel* candidate : comparisonModels) {
        const ImageInfo* image = candidate->getImageAt(0);
        if (image && image->getAttr(ImageAttr::SeriesInstanceUid) == uid && image->getSeriesNumberKey() == key)
            return candidate;
    }
    return nullptr;
}
