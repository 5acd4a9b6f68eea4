// The patient record's study lookups: by UID, accession number and image,
// the adjacent and earlier studies, studies by date, and the generic column.

#include "model/PatientInfo.h"

#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr int kPastUid = 12;
constexpr int kPastAccessionNo = 2;
constexpr int kPastStoredModality = 27;
constexpr int kPastBodyPart = 28;       // BUI
constexpr int kPastService = 15;        // REQUESTING_SERVICE
constexpr int kPastRetrieveAE = 39;
constexpr int kPastTrialVisit = 106;    // VORLA_VISIT
constexpr int kPastModalityLabel = 120; // MODALITY

const std::string& pastCol(const StudyInfo* s, int column)
{
    return s->getValue(column, 0);
}

std::tuple<int, int> pastWhen(const StudyInfo* s)
{
    return {s->getStudyDateValue(), s->getStudyTimeValue()};
}

// Newest first as the study list sorts: date, time and UID descending.
bool newerThan(const StudyInfo* a, const StudyInfo* b)
{
    if (pastWhen(a) != pastWhen(b))
        return pastWhen(a) > pastWhen(b);
    return pastCol(a, kPastUid) > pastCol(b, kPastUid);
}

// Another study of the list that the trial-visit rule lets through.
bool isOtherCandidate(const StudyInfo* study, const StudyInfo* candidate)
{
    if (!candidate || pastCol(candidate, kPastUid) == pastCol(study, kPastUid))
        return false;
    return pastCol(study, kPastTrialVisit).empty() || !pastCol(candidate, kPastTrialVisit).empty();
}

} // namespace

StudyInfo* PatientInfo::findStudyByUID(const std::string& uid) const
{
    for (StudyInfo* s : getStudies().studies())
        if (s && s->matchStudyUID(uid))
            return s;
    return nullptr;
}

StudyInfo* PatientInfo::findStudyByAccessionNo(const std::string& accessionNo) const
{
    for (StudyInfo* s : getStudies().studies())
        if (s && pastCol(s, kPastAccessionNo) == accessionNo)
            return s;
    return nullptr;
}

StudyInfo* PatientInfo::findStudyOfImage(const ImageInfo* image) const
{
    if (!image || !image->getStudy())
        return nullptr;
    const std::string& uid = pastCol(image->getStudy(), kPastUid);
    for (StudyInfo* s : getStudies().studies())
        if (s && pastCol(s, kPastUid) == uid)
            return s;
    // An image record copied from another study: found by its instance UID
    // (an image without one matches nothing).
    const std::string& sop = image->getAttr(0);
    if (sop.empty())
        return nullptr;
    for (StudyInfo* s : getStudies().studies()) {
        if (!s)
            continue;
        for (int i = 0; i < s->getChildCount(); ++i) {
            const SeriesInfo* series = s->getSeries(i);
            if (!series)
                continue;
            for (int j = 0; j < series->getImageCount(); ++j) {
                const ImageInfo* other = series->getImage(j);
                if (other && other->getAttr(0) == sop)
                    return s;
            }
        }
    }
    return nullptr;
}

namespace {

// The newest study not later than the study, or (next) the oldest not
// earlier, among the other candidates of the modality.
StudyInfo* adjacentStudy(const StudyInfoList& studies, const StudyInfo* study, const std::string& modality, bool next)
{
    if (!study)
        return nullptr;
    StudyInfo* best = nullptr;
    for (StudyInfo* s : studies.studies()) {
        if (!isOtherCandidate(study, s) || (!modality.empty() && pastCol(s, kPastStoredModality) != modality))
            continue;
        if (next ? pastWhen(s) < pastWhen(study) : pastWhen(s) > pastWhen(study))
            continue;
        if (!best || (next ? newerThan(best, s) : newerThan(s, best)))
            best = s;
    }
    return best;
}

} // namespace

StudyInfo* PatientInfo::getPreviousStudy(const StudyInfo* study, const std::string& modality) const
{
    return adjacentStudy(getStudies(), study, modality, false);
}

StudyInfo* PatientInfo::getNextStudy(const StudyInfo* study, const std::string& modality) const
{
    return adjacentStudy(getStudies(), study, modality, true);
}

void PatientInfo::selectPastStudies(StudyInfoList& out, const StudyInfo* study, int count, bool sameModality,
                                    bool sameBodyPart, bool sameService,
                                    const std::vector<std::string>* excludedAETitles, bool all) const
{
    if (!study)
        return;
    if (count == 0) {
        out.add(const_cast<StudyInfo*>(study));
        return;
    }
    std::vector<StudyInfo*> candidates;
    for (StudyInfo* s : getStudies().studies()) {
        if (!isOtherCandidate(study, s))
            continue;
        if ((sameModality && pastCol(s, kPastStoredModality) != pastCol(study, kPastStoredModality)) ||
            (sameBodyPart && pastCol(s, kPastBodyPart) != pastCol(study, kPastBodyPart)) ||
            (sameService && pastCol(s, kPastService) != pastCol(study, kPastService)))
            continue;
        if (pastWhen(s) > pastWhen(study))
            continue;
        if (excludedAETitles && std::find(excludedAETitles->begin(), excludedAETitles->end(),
                                          pastCol(s, kPastRetrieveAE)) != excludedAETitles->end())
            continue;
        candidates.push_back(s);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const StudyInfo* a, const StudyInfo* b) { return pastWhen(a) > pastWhen(b); });
    const std::size_t n = static_cast<std::size_t>(count > 0 ? count : -static_cast<long long>(count));
    if (count < 0)
        std::reverse(candidates.begin(), candidates.end());  // oldest first
    if (all) {
        for (std::size_t i = 0; i < n && i < candidates.size(); ++i)
            out.add(candidates[i]);
    } else if (n <= candidates.size()) {
        out.add(candidates[n - 1]);
    }
}

StudyInfo* PatientInfo::getPastStudy(const StudyInfo* study, int count, bool sameModality, bool sameBodyPart,
                                     bool sameService) const
{
    StudyInfoList selected(false);
    selectPastStudies(selected, study, count, sameModality, sameBodyPart, sameService, nullptr, false);
    return selected.at(0);
}

void PatientInfo::collectStudies(std::vector<StudyInfo*>& out, int date, const std::string& modality) const
{
    const int year = date / 10000;
    const int month = date / 100 % 100;
    const int day = date % 100;
    for (StudyInfo* s : getStudies().studies()) {
        if (!s || (!modality.empty() && pastCol(s, kPastModalityLabel) != modality))
            continue;
        const int d = s->getStudyDateValue();
        const bool match = date == 0 || (day != 0 ? d == date
                                                  : month != 0 ? d / 100 == date / 100 : d / 10000 == year);
        if (match)
            out.push_back(s);
    }
}

void PatientInfo::setGenericColumn(const std::string& key)
{
    const std::size_t dot = key.find('.');
    const std::string name = dot == std::string::npos ? key : key.substr(dot + 1);
    int column = -1;
    for (const ColumnKeyEntry* e = StudyInfo::getColumnKeyTable(); e->keyName; ++e)
        if (name == e->keyName) {
            column = e->itemColumn;
            break;
        }
    // COMMENT1 is derived; the comment as stored is read instead.
    if (column == 114)
        column = 29;
    if (column < 0)
        return;
    if (StudyInfo* reference = getReferenceStudy())
        setValueString(kGenericColumn, reference->getValue(column, 0));
}
