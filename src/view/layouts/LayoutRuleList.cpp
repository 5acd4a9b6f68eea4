#include "view/layouts/LayoutRuleList.h"

#include "model/PatientInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "settings/profile/LayoutProtocol.h"

#include <algorithm>

LayoutRuleList::LayoutRuleList(const LayoutProtocol& protocol)
{
    const int panes = std::max(0, protocol.paneCount());
    const std::size_t count = std::min(protocol.ruleSections.size(), static_cast<std::size_t>(panes));
    rules_.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        rules_.emplace_back(protocol.ruleSections[i]);
}

LayoutRule* LayoutRuleList::getAt(int index)
{
    return index >= 0 && index < getCount() ? &rules_[static_cast<std::size_t>(index)] : nullptr;
}

const LayoutRule* LayoutRuleList::getAt(int index) const
{
    return index >= 0 && index < getCount() ? &rules_[static_cast<std::size_t>(index)] : nullptr;
}

void LayoutRuleList::assignStudies(const PatientInfo* patient, StudyInfo* reference)
{
    otherTargets_ = false;
    for (LayoutRule& rule : rules_) {
        rule.targets.clear();
        if (!patient)
            continue;
        switch (rule.target) {
        case LayoutRule::targetThis:
            if (reference)
                rule.targets.push_back(reference);
            break;
        case LayoutRule::targetPrevious:
            if (StudyInfo* previous = reference ? patient->getPreviousStudy(reference, "") : nullptr)
                rule.targets.push_back(previous);
            break;
        case LayoutRule::targetFirst:
            if (StudyInfo* first = patient->getEarliestStudy())
                rule.targets.push_back(first);
            break;
        case LayoutRule::targetSameDate:
            if (reference)
                for (StudyInfo* s : patient->getStudies().studies())
                    if (s != reference && s->getStudyDateValue() == reference->getStudyDateValue())
                        rule.targets.push_back(s);
            break;
        default:
            break;
        }
        for (StudyInfo* s : rule.targets)
            if (s != reference)
                otherTargets_ = true;
    }
}

std::string LayoutRuleList::protocolValue(const LayoutProtocol& protocol, const std::string& key)
{
    for (const auto& [k, v] : protocol.otherKeys)
        if (k == key)
            return v;
    return {};
}

bool LayoutRuleList::allocatesMainStudy(const LayoutProtocol& protocol, const LayoutRuleList& rules)
{
    const std::string v = protocolValue(protocol, "ALLMAINSTUDYALLOCATE");
    return (v == "true" || v == "1") && rules.hasOtherStudyTargets();
}
