// The spine label sets of the document, one per study by Study Instance
// UID: filled from stored records and from the "spine" and "spine2"
// annotations of loaded images, read by the drawing, and the reaction of the
// study's stacks to the two spine events.
//
// The stacks store sets while they load images, on the background threads
// as well as on the user-interface thread, so the table has a lock of its
// own. It is held only around the table and its sets, never around work on
// images or annotations, and never while the document's lock is taken.

#include "model/document/QXImageDoc.h"

#include "annotation/Annotation.h"
#include "annotation/AntSpines2.h"
#include "annotation/SpineSphereData.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/SpinePositions.h"
#include "server/AnnotationRecords.h"
#include "server/ServerDBAnnotations.h"
#include "settings/IniFileManager.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr const char* kSpineSection = "SPINE";

// The set of the UID, made with the default values when missing.
SpinePositions& spineSetOf(std::map<std::string, std::shared_ptr<SpinePositions>>& tree, const std::string& uid)
{
    std::shared_ptr<SpinePositions>& set = tree[uid];
    if (!set)
        set = std::make_shared<SpinePositions>();
    return *set;
}

std::vector<SpineLabel> toLabels(std::vector<AntSpines::CollectedLabel>& collected)
{
    std::vector<SpineLabel> labels;
    labels.reserve(collected.size());
    for (auto& [sphere, text] : collected)
        labels.push_back({std::move(sphere), std::move(text)});
    return labels;
}

} // namespace

SpinePositions* QXImageDoc::findSpineSet(const std::string& studyUid) const
{
    std::lock_guard<std::mutex> guard(spineLock_);
    auto it = spineTree.find(studyUid);
    return it == spineTree.end() ? nullptr : it->second.get();
}

void QXImageDoc::markSpineSetDeleted(const std::string& studyUid)
{
    std::lock_guard<std::mutex> guard(spineLock_);
    if (auto it = spineTree.find(studyUid); it != spineTree.end() && it->second) {
        it->second->deleted = true;
        it->second->modified = false;
    }
}

void QXImageDoc::eraseSpineSet(const std::string& studyUid)
{
    std::lock_guard<std::mutex> guard(spineLock_);
    spineTree.erase(studyUid);
}

bool QXImageDoc::hasModifiedSpineSet() const
{
    std::lock_guard<std::mutex> guard(spineLock_);
    return std::any_of(spineTree.begin(), spineTree.end(),
                       [](const auto& entry) { return entry.second && entry.second->modified; });
}

bool QXImageDoc::isSpineSetDeleted(const std::string& studyUid) const
{
    std::lock_guard<std::mutex> guard(spineLock_);
    auto it = spineTree.find(studyUid);
    return it != spineTree.end() && it->second && it->second->deleted;
}

bool QXImageDoc::hasSpineSetOfType(const std::string& studyUid, const std::string& typeName) const
{
    std::lock_guard<std::mutex> guard(spineLock_);
    auto it = spineTree.find(studyUid);
    const SpinePositions* set = it == spineTree.end() ? nullptr : it->second.get();
    return set && !set->deleted && (typeName.empty() || set->typeName == typeName);
}

bool QXImageDoc::isSpineSetFromImage(const std::string& studyUid, const std::string& sopUid,
                                     const std::string& positionNumber) const
{
    std::lock_guard<std::mutex> guard(spineLock_);
    auto it = spineTree.find(studyUid);
    const SpinePositions* set = it == spineTree.end() ? nullptr : it->second.get();
    return set && set->instanceUid == sopUid && set->positionNumber == positionNumber;
}

// Filling the sets ---------------------------------------------------------------------

int QXImageDoc::readSpinePositions(const AnnotationExData* record, const bool* flag)
{
    if (!record)
        return 0;
    std::vector<SpineLabel> labels;
    for (int n = 1;; ++n) {
        const std::string number = std::to_string(n);
        std::string text = record->data.getString(kSpineSection, "LABEL:" + number, "");
        if (text.empty())
            break;
        const dPoint point = record->data.getVector3(kSpineSection, "PTPOS:" + number, dPoint(0, 0, 0));
        labels.push_back({std::make_shared<SpineSphereData>(point), std::move(text)});
    }
    std::lock_guard<std::mutex> guard(spineLock_);
    SpinePositions& set = spineSetOf(spineTree, record->studyUid);
    set.labels = std::move(labels);
    set.deleted = false;
    set.sourceFlag = flag && *flag;
    set.instanceUid = record->sopUid;
    set.positionNumber = record->position;
    set.typeName = record->type;
    return 1;
}

namespace {

// What a store writes into a set, gathered before the table is locked.
struct SpineStore {
    std::string studyUid;
    std::vector<SpineLabel> labels;
    bool spine2 = false;
    SpineDrawInfo drawInfo;
    bool sourceFlag = false;
    bool annotationChanged = false;
    std::string sopUid;
    std::string positionNumber;
    std::string seriesUid;
};

// The record for saving the set: [SPINE] TYPE and the annotation's own keys.
std::shared_ptr<AnnotationExData> spineRecord(const SpineStore& store, const AntObject& annotation)
{
    IniFileManager ini;
    ini.setValue(kSpineSection, "TYPE", annotation.getTypeName());
    annotation.save(ini, kSpineSection);
    auto record = std::make_shared<AnnotationExData>();
    record->studyUid = store.studyUid;
    record->seriesUid = store.seriesUid;
    record->sopUid = store.sopUid;
    record->position = store.positionNumber;
    record->type = annotation.getTypeName();
    record->data.copySection(ini, kSpineSection);
    return record;
}

void applySpineStore(SpinePositions& set, SpineStore& store)
{
    set.labels = std::move(store.labels);
    if (store.spine2) {
        set.drawInfo = store.drawInfo;
        set.instanceUid = store.sopUid;
        set.positionNumber = store.positionNumber;
    }
    set.deleted = false;
    set.sourceFlag = store.sourceFlag;
    set.typeName = store.spine2 ? "spine2" : "spine";
    set.modified = set.modified || store.annotationChanged;
}

// Writes the store into the set of its study; the record is kept only when
// the set then has unsaved changes.
void commitSpineStore(std::mutex& lock, std::map<std::string, std::shared_ptr<SpinePositions>>& tree,
                      SpineStore& store, std::shared_ptr<AnnotationExData> record)
{
    std::lock_guard<std::mutex> guard(lock);
    SpinePositions& set = spineSetOf(tree, store.studyUid);
    applySpineStore(set, store);
    if (set.modified)
        set.setRecord(std::move(record));
}

SpineStore gatherSpineStore(const ImageInfo& image, const std::string& studyUid)
{
    SpineStore store;
    store.studyUid = studyUid;
    store.sourceFlag = image.isViaParentServer();
    const Annotation* container = const_cast<ImageInfo&>(image).getAnnotation(false);
    store.annotationChanged = container && container->isModified();
    store.sopUid = image.getAttr(ImageAttr::SopInstanceUid);
    store.positionNumber = image.getAttr(ImageAttr::PositionNo);
    store.seriesUid = image.getAttr(ImageAttr::SeriesInstanceUid);
    return store;
}

} // namespace

void QXImageDoc::storeSpinePositions(ImageInfo* image, AntSpines* annotation)
{
    const std::string studyUid = image && annotation ? studyUidOf(image) : std::string();
    if (studyUid.empty())
        return;
    SpineStore store = gatherSpineStore(*image, studyUid);
    std::vector<AntSpines::CollectedLabel> collected;
    annotation->collectSpineLabels(collected);
    store.labels = toLabels(collected);
    // The record is made outside the lock.
    commitSpineStore(spineLock_, spineTree, store, spineRecord(store, *annotation));
}

void QXImageDoc::storeSpine2Positions(ImageInfo* image, AntSpines2* annotation)
{
    const std::string studyUid = image && annotation ? studyUidOf(image) : std::string();
    if (studyUid.empty())
        return;
    SpineStore store = gatherSpineStore(*image, studyUid);
    store.spine2 = true;
    std::vector<AntSpines::CollectedLabel> collected;
    annotation->collectSpineLabels(collected, image);
    store.labels = toLabels(collected);
    AntSpines2::DrawValues values;
    annotation->getDrawInfo(values);
    store.drawInfo.fontSize = values.fontSize;
    store.drawInfo.arrow = values.arrow;
    store.drawInfo.lineWidth = values.lineWidth;
    store.drawInfo.arrowLength = values.arrowLength;
    commitSpineStore(spineLock_, spineTree, store, spineRecord(store, *annotation));
}

void QXImageDoc::installSpineLabels(std::map<int, std::vector<AnnotationExData*>>& rows)
{
    clearSpineLabels();
    for (auto& [groupFlag, group] : rows) {
        const bool flag = groupFlag != 0;
        for (AnnotationExData*& row : group) {
            std::unique_ptr<AnnotationExData> owned(row);
            row = nullptr;
            if (!owned)
                continue;
            {
                std::lock_guard<std::mutex> guard(spineLock_);
                auto it = spineTree.find(owned->studyUid);
                const bool existed = it != spineTree.end() && it->second;
                if (!existed)
                    spineSetOf(spineTree, owned->studyUid);
                else if (!it->second->deleted)
                    continue;
            }
            readSpinePositions(owned.get(), &flag);
        }
        group.clear();
    }
}

int QXImageDoc::reloadSpineLabels(ImageInfo* image)
{
    const std::string studyUid = studyUidOf(image);
    if (studyUid.empty())
        return 0;
    eraseSpineSet(studyUid);
    std::vector<AnnotationExData*> rows;
    ServerDB::selectSpineAnnotationExInfo(image, rows);
    int result = 0;
    if (!rows.empty()) {
        const bool flag = image->isViaParentServer();
        result = readSpinePositions(rows.front(), &flag);
    }
    for (AnnotationExData* row : rows)
        delete row;
    return result;
}

void QXImageDoc::clearSpineLabels()
{
    std::lock_guard<std::mutex> guard(spineLock_);
    spineTree.clear();
}

// Reading the sets ------------------------------------------------------------------------

void QXImageDoc::getSpineDrawInfo(const std::string& studyUid, SpineDrawInfo& out) const
{
    std::lock_guard<std::mutex> guard(spineLock_);
    auto it = spineTree.find(studyUid);
    if (it != spineTree.end() && it->second && !it->second->deleted) {
        const SpineDrawInfo& info = it->second->drawInfo;
        out.fontSize = info.fontSize;
        out.arrow = info.arrow;
        out.lineWidth = info.lineWidth;
        out.arrowLength = info.arrowLength;
    }
}

std::shared_ptr<AnnotationExData> QXImageDoc::getSpineRecord(const std::string& studyUid)
{
    std::lock_guard<std::mutex> guard(spineLock_);
    return spineSetOf(spineTree, studyUid).record;
}

void QXImageDoc::getSpineLabels(const std::string& studyUid, std::vector<SpineLabel>& out) const
{
    out.clear();
    std::lock_guard<std::mutex> guard(spineLock_);
    auto it = spineTree.find(studyUid);
    if (it != spineTree.end() && it->second && !it->second->deleted)
        out = it->second->labels;
}

// The spine events on the study's stacks -------------------------------------------------------

void QXImageDoc::updateStudySpineAnnotations(const std::string& studyUid, int mode, ImageInfo* image)
{
    if (studyUid.empty() || (mode != 0 && mode != 1))
        return;
    // The application's switch of the container operations: none here.
    constexpr bool kAppSwitch = false;
    std::vector<ImageModel*> stacks = models;
    stacks.insert(stacks.end(), listModels.begin(), listModels.end());
    for (ImageModel* model : stacks) {
        if (!model || studyUidOf(model->getFocusImage()) != studyUid)
            continue;
        for (ImageInfo* shown : model->getImageList()) {
            Annotation* annotation = shown ? shown->getAnnotation(false) : nullptr;
            if (!annotation)
                continue;
            if (mode == 1) {
                if (shown != image)
                    annotation->endEdit(kAppSwitch);
                continue;
            }
            // The "spine" labels go; only where there are none the "spine2" ones.
            bool removed = annotation->removeObjectsOfType("spine", kAppSwitch);
            if (!removed)
                removed = annotation->removeObjectsOfType("spine2", kAppSwitch);
            if (removed)
                model->setAnnotationChanged(true);
        }
    }
}
