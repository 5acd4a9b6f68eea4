#pragma once

// The pane rules of one layout protocol, in pane order, and the study
// assignment that gives each rule the studies of the patient it targets.

#include "view/layouts/LayoutRule.h"

#include <cstddef>
#include <vector>

class LayoutProtocol;
class PatientInfo;
class StudyInfo;

class LayoutRuleList {
public:
    LayoutRuleList() = default;
    // The protocol's rules, at most its pane count.
    explicit LayoutRuleList(const LayoutProtocol& protocol);

    int getCount() const { return static_cast<int>(rules_.size()); }
    LayoutRule* getAt(int index);
    const LayoutRule* getAt(int index) const;

    // Each rule collects its targets: "this" the reference study, the
    // previous study before it, the patient's earliest study, the other
    // studies of its date; "copy" and none nothing. Remembers whether any
    // rule targets a study other than the reference.
    void assignStudies(const PatientInfo* patient, StudyInfo* reference);
    bool hasOtherStudyTargets() const { return otherTargets_; }

    // ALLMAINSTUDYALLOCATE is set and the assignment found rules for other
    // studies.
    static bool allocatesMainStudy(const LayoutProtocol& protocol, const LayoutRuleList& rules);
    // A protocol key of the stored section ("" when absent).
    static std::string protocolValue(const LayoutProtocol& protocol, const std::string& key);

private:
    std::vector<LayoutRule> rules_;
    bool otherTargets_ = false;
};
