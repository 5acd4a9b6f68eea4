// The document's observer side: what it does itself with the events of its
// stacks, its check-image target and the study pool, and the relay of every
// event to the document's own observers.
#include "model/document/QXImageDoc.h"

#include "annotation/AntObject.h"
#include "annotation/Annotation.h"
#include "annotation/AntSpines2.h"
#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/PatientInfoList.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/ImageModel.h"
#include "model/studylist/CheckImageTarget.h"
#include "model/studylist/StudyPool.h"
#include "ui/base/ModelEvents.h"

#include <algorithm>
#include <string>

namespace {

bool isSpineType(const std::string& type)
{
    return type == "spine" || type == "spine2";
}

// Pops the event told when the scope ends, whatever way it ends.
struct Telling {
    std::vector<std::pair<std::int32_t, std::intptr_t>>& list;
    ~Telling() { list.pop_back(); }
};

} // namespace

std::string QXImageDoc::studyUidOf(const ImageInfo* image)
{
    // Column 12 of the study record: the Study Instance UID.
    const StudyInfo* study = image ? image->getStudy() : nullptr;
    return study ? study->getValue(12, 0) : std::string();
}

void QXImageDoc::notify(std::int32_t message, std::intptr_t param, Subject* sender)
{
    telling_.emplace_back(message, param);
    const Telling pop{telling_};
    Subject::notify(message, param, sender);
}

void QXImageDoc::relay(std::int32_t message, std::intptr_t param, Subject* sender)
{
    if (muteCount != 0)
        return;
    telling_.emplace_back(message, param);
    const Telling pop{telling_};
    // A copy, as in every walk: observers may attach and detach meanwhile.
    const std::vector<Observer*> snapshot = observers();
    for (Observer* o : snapshot)
        if (isAttached(o) && !(sender && sender->isAttached(o)))
            o->update(sender, message, param);
}

void QXImageDoc::update(Subject* subject, std::int32_t message, std::intptr_t param)
{
    if (message == Subject::kDestroyed) {
        // A subject that goes away on its own: drop the pointers to it. Its
        // end concerns the document alone, the observers do not hear it.
        if (subject == currentCheckTarget)
            currentCheckTarget = nullptr;
        std::lock_guard lock(sync);
        for (auto* list : {&windowModels, &listModels})
            list->erase(std::remove(list->begin(), list->end(), subject), list->end());
        if (static_cast<Subject*>(activeModel.load()) == subject)
            activeModel.store(nullptr);
        return;
    }
    // The document's observers are hearing this very event already.
    if (std::find(telling_.begin(), telling_.end(), std::pair{message, param}) != telling_.end())
        return;

    switch (message) {
    case event::AnnotationsChanged:
        if (param) {
            auto* image = reinterpret_cast<ImageInfo*>(param);
            const std::string studyUid = studyUidOf(image);
            if (Annotation* annotation = studyUid.empty() ? nullptr : image->getAnnotation(false)) {
                for (const auto& removed : annotation->removedObjects())
                    if (removed && isSpineType(removed->getTypeName()))
                        markSpineSetDeleted(studyUid);
                for (int i = 0; i < annotation->getCount(); ++i) {
                    AntObject* object = annotation->getAt(i);
                    if (auto* spine2 = dynamic_cast<AntSpines2*>(object))
                        storeSpine2Positions(image, spine2);
                }
            }
        }
        break;
    case event::CheckMarksChanged: {
        const auto* entry = reinterpret_cast<const CheckImageEntry*>(param);
        for (const auto* list : {&models, &windowModels, &listModels}) {
            // A copy: applying marks tells observers, who may change the lists.
            const std::vector<ImageModel*> stacks = *list;
            for (ImageModel* model : stacks) {
                if (!model)
                    continue;
                if (entry)
                    model->applyCheckedEntry(*entry);
                else
                    model->applyCheckedTarget(currentCheckTarget);
            }
        }
        break;
    }
    case event::StudyMarkChanged:
    case event::StudyMarkChanged2:
        if (param && currentPatient) {
            const auto& studyUid = *reinterpret_cast<const std::string*>(param);
            if (StudyInfo* study = currentPatient->findStudyByUID(studyUid)) {
                const int mark = StudyPool::instance().getMark(studyUid);
                study->setMarkBits(mark ? std::to_string(mark) : std::string());
            }
        }
        break;
    case event::ProfilesReloaded:
        if (studyProfileApplier_ && patients) {
            for (std::size_t p = 0; p < patients->size(); ++p) {
                PatientInfo* patient = patients->at(p);
                if (!patient)
                    continue;
                StudyInfoList& studies = patient->getStudies();
                for (std::size_t i = 0; i < studies.size(); ++i)
                    if (StudyInfo* study = studies.at(i))
                        studyProfileApplier_(study);
            }
        }
        notify(event::PatientChanged, 0);
        break;
    case event::SpineLabelsDiscarded:
        if (param) {
            auto* image = reinterpret_cast<ImageInfo*>(param);
            const std::string studyUid = studyUidOf(image);
            markSpineSetDeleted(studyUid);
            updateStudySpineAnnotations(studyUid, 0, image);
        }
        break;
    case event::SpineEditingEnded:
        if (param) {
            auto* image = reinterpret_cast<ImageInfo*>(param);
            updateStudySpineAnnotations(studyUidOf(image), 1, image);
        }
        break;
    default:
        break;
    }
    // A pane observes its own stack and the document: it hears its stack's
    // events once.
    relay(message, param, subject);
}
