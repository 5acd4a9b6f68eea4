#include "model/StudyInfoList.h"

#include "model/StudyAeFilter.h"
#include "model/StudyInfo.h"

#include <algorithm>
#include <tuple>

StudyInfoList::StudyInfoList(bool ownsStudies) : owns_(ownsStudies) {}

StudyInfoList::~StudyInfoList()
{
    if (owns_)
        for (StudyInfo* s : studies_)
            delete s;
}

void StudyInfoList::add(StudyInfo* study)
{
    studies_.push_back(study);
}

void StudyInfoList::clear()
{
    std::vector<StudyInfo*> studies;
    studies.swap(studies_);
    if (owns_)
        for (StudyInfo* s : studies)
            delete s;
}

bool StudyInfoList::remove(const StudyInfo* study)
{
    const auto it = std::find(studies_.begin(), studies_.end(), study);
    if (it == studies_.end())
        return false;
    studies_.erase(it);
    return true;
}

namespace {
const std::string& col(const StudyInfo* s, int column)
{
    return s->getValue(column, 0);
}
} // namespace

StudyInfo* StudyInfoList::addOrMerge(StudyInfo& study, bool mergeSeries)
{
    std::string key;
    study.getLinkedStudyUID(key, false);
    for (StudyInfo* p : studies_) {
        if (!p)
            continue;
        bool match = false;
        if (p->getSourceKind() == StudyInfo::kSourceStandIn && study.getSourceKind() == StudyInfo::kSourceServer) {
            std::string linked;
            match = p->getLinkedStudyUID(linked, false) == col(&study, 12);
            if (match) {
                p->setServer(study.getServer(false));
                p->setValueString(44, col(&study, 44));
            }
        } else if (p->getSourceKind() == StudyInfo::kSourceServer &&
                   study.getSourceKind() == StudyInfo::kSourceStandIn) {
            match = col(p, 12) == key;
            if (match) {
                p->setLink(6, true);
                p->setLinkedStudyUID(key);
            }
        } else {
            match = col(p, 12) == col(&study, 12);
        }
        if (match) {
            if (mergeSeries)
                p->mergeSeriesFrom(study);
            return p;
        }
    }
    auto* copy = new StudyInfo(study.getSourceKind());
    copy->copyFrom(study, true);
    studies_.push_back(copy);
    return copy;
}

void StudyInfoList::addAll(const StudyInfoList& other, bool mergeSeries)
{
    if (&other == this)
        return;
    const std::vector<StudyInfo*> incoming = other.studies_;
    for (StudyInfo* s : incoming)
        if (s)
            addOrMerge(*s, mergeSeries);
}

StudyInfo* StudyInfoList::findStudy(const std::string& uid) const
{
    for (StudyInfo* s : studies_) {
        if (!s)
            continue;
        if (col(s, 12) == uid)
            return s;
        std::string linked;
        if (s->getSourceKind() == StudyInfo::kSourceStandIn && s->getLinkedStudyUID(linked, false) == uid)
            return s;
    }
    return nullptr;
}

void StudyInfoList::sortAscending(bool ignorePatient)
{
    std::stable_sort(studies_.begin(), studies_.end(), [ignorePatient](const StudyInfo* a, const StudyInfo* b) {
        if (!ignorePatient && col(a, 1) != col(b, 1))
            return col(a, 1) < col(b, 1);
        return std::forward_as_tuple(a->getStudyDateValue(), a->getStudyTimeValue(), col(a, 12)) <
               std::forward_as_tuple(b->getStudyDateValue(), b->getStudyTimeValue(), col(b, 12));
    });
}

void StudyInfoList::sortDescending(bool ignorePatient)
{
    std::stable_sort(studies_.begin(), studies_.end(), [ignorePatient](const StudyInfo* a, const StudyInfo* b) {
        if (!ignorePatient && col(a, 1) != col(b, 1))
            return col(a, 1) < col(b, 1);
        return std::forward_as_tuple(b->getStudyDateValue(), b->getStudyTimeValue(), col(b, 12)) <
               std::forward_as_tuple(a->getStudyDateValue(), a->getStudyTimeValue(), col(a, 12));
    });
}

void StudyInfoList::unifyByDate(const StudyAeFilter& filter)
{
    unify(filter, false);
}

void StudyInfoList::unifyByAccession(const StudyAeFilter& filter)
{
    unify(filter, true);
}

void StudyInfoList::unify(const StudyAeFilter& filter, bool byAccession)
{
    const std::string none;
    const auto accession = [&](const StudyInfo* s) -> const std::string& { return byAccession ? col(s, 2) : none; };
    std::stable_sort(studies_.begin(), studies_.end(), [&](const StudyInfo* a, const StudyInfo* b) {
        return std::forward_as_tuple(a->getSourceKind(), col(a, 40), col(a, 1), accession(a), a->getStudyDateValue(),
                                     a->getStudyTimeValue(), col(a, 12)) <
               std::forward_as_tuple(b->getSourceKind(), col(b, 40), col(b, 1), accession(b), b->getStudyDateValue(),
                                     b->getStudyTimeValue(), col(b, 12));
    });
    std::vector<StudyInfo*> kept;
    StudyInfo* representative = nullptr;
    for (StudyInfo* s : studies_) {
        if (!filter.isAeAccepted(col(s, 39))) {
            kept.push_back(s);
            continue;
        }
        const bool together = representative && representative->getSourceKind() == s->getSourceKind() &&
                              col(representative, 40) == col(s, 40) && col(representative, 1) == col(s, 1) &&
                              (byAccession ? !col(s, 2).empty() && col(representative, 2) == col(s, 2)
                                           : representative->getStudyDateValue() == s->getStudyDateValue());
        if (together) {
            representative->mergeStudy(s);
        } else {
            representative = s;
            kept.push_back(s);
        }
    }
    studies_ = std::move(kept);
}
