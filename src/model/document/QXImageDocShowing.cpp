// The document's side of showing a study: the patient installed as the
// current one, the study's series listed, and the lookups of the stacks
// that show a study's images.

#include "model/document/QXImageDoc.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/PatientInfoList.h"
#include "model/StudyInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/ImageModel.h"

#include <mutex>

namespace {

constexpr int kStudyUid = 12;

} // namespace

PatientInfo* QXImageDoc::installPatient(PatientInfo* patient)
{
    // Refused while a dialog of the document runs its own event loop.
    if (!patient || isInModalDialog())
        return nullptr;
    BGImageThreadLocker locker(this);
    std::lock_guard<std::recursive_timed_mutex> guard(sync);
    if (!patients)
        patients = new PatientInfoList(true);
    const std::string id = patient->getValue(0, 0);
    if (PatientInfo* old = patients->findPatient(id, false); old && old != patient) {
        if (currentPatient == old)
            currentPatient = nullptr;
        patients->remove(old);
        delete old;
    }
    if (patients->findPatient(id, false) != patient)
        patients->add(patient);
    currentPatient = patient;
    return patient;
}

int QXImageDoc::countReadyModels() const
{
    int n = 0;
    for (const ImageModel* model : models)
        if (model && model->isReady())
            ++n;
    return n;
}

ImageModel* QXImageDoc::findModelShowing(const std::string& studyUid, const std::string& seriesUid,
                                         const std::string& sopUid, bool /*flag*/, bool select)
{
    if (sopUid.empty())
        return nullptr;
    for (ImageModel* model : models) {
        if (!model || model->getSeriesCount() == 0)
            continue;
        const int count = model->getImageCount();
        for (int i = 0; i < count; ++i) {
            ImageInfo* image = model->getImageAt(i);
            if (!image || image->getAttr(ImageAttr::SopInstanceUid) != sopUid)
                continue;
            if (!seriesUid.empty() && image->getAttr(ImageAttr::SeriesInstanceUid) != seriesUid)
                continue;
            if (!studyUid.empty()) {
                const StudyInfo* shown = model->getSeriesAt(0);
                if (shown && shown->getValue(kStudyUid, 0) != studyUid)
                    continue;
            }
            if (select) {
                setActiveModel(model);
                model->setFocusIndex(i);
            }
            return model;
        }
    }
    return nullptr;
}

void QXImageDoc::setCurrentStudyDate(int date)
{
    currentStudyDate = date;
    notify(kCurrentStudyChanged, date);
}
