// The display profiles the settings give series and studies: a series keeps
// the profile it has; one without gets a profile built for it, prepared with
// the colour maps and the screen's scale, and its images ordered by it.

#include "settings/config/QXImageConf.h"

#include "image/LUTDataList.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "settings/IniFileManager.h"
#include "settings/config/ConfHost.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileLayout.h"
#include "settings/profile/ProfileList.h"

ProfileData* QXImageConf::getSeriesProfile(SeriesInfo* series, bool keepOrder)
{
    if (!series)
        return nullptr;
    if (ProfileData* own = series->getProfile())
        return own;
    if (!profiles)
        return nullptr;
    std::unique_ptr<ProfileData> built = profiles->buildSeriesProfile(series);
    if (!built)
        return nullptr;
    ILineRequester* requester = confHost ? confHost->getLineRequester() : nullptr;
    if (colorMaps) {
        built->prepare(requester, *colorMaps, pixelsPerMm);
    } else {
        const LUTDataList none;
        built->prepare(requester, none, pixelsPerMm);
    }
    ProfileData* profile = built.release();
    series->setProfile(profile);
    if (!keepOrder)
        series->sortByProfile(pagingHtoF, pagingLtoR, pagingPtoA);
    return profile;
}

ProfileLayout* QXImageConf::getStudyLayout(const StudyInfo& study, bool movieSplit) const
{
    if (!profiles)
        return nullptr;
    if (movieSplit)
        return profiles->petCtLayout.get();
    ProfileData* found = profiles->findForStudy(&study);
    return found ? found->layout.get() : nullptr;
}

void QXImageConf::applyStudyProfile(StudyInfo* study, bool keepOrder)
{
    if (!study)
        return;
    if (ProfileLayout* layout = getStudyLayout(*study, study->isMovieSplit()); layout && layout->exists) {
        if (layout->sortSeriesTime)
            study->sortSeriesByTime(layout->sortSeriesTimeOrder != 0);
        if (layout->exists && layout->pushbackSeries)
            study->pushbackSeries(layout->pushbackSeriesTarget, layout->getPushbackKeywords(),
                                  layout->pushbackSeriesMethod);
    }
    for (int i = 0; i < study->getChildCount(); ++i) {
        auto* series = dynamic_cast<SeriesInfo*>(study->getChild(static_cast<unsigned>(i)));
        if (series && !series->getProfile())
            getSeriesProfile(series, keepOrder);
    }
}

void QXImageConf::applyProfiles(PatientInfo* patient, bool keepOrder)
{
    if (!patient)
        return;
    const StudyInfoList& studies = patient->getStudies();
    for (std::size_t i = 0; i < studies.size(); ++i)
        applyStudyProfile(studies.at(i), keepOrder);
}
