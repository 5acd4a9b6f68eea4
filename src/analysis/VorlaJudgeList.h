#pragma once

// The clinical-trial judgements of the open patient, one per study: the
// target lesions of two tables, the non-target lesions and the new-lesion
// item, each present or not and toggled by the judging command.

#include "analysis/VorlaJudgeData.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

struct VorlaJudgeItem {
    bool present = false;
    bool on = false;
    void toggle() { on = !on; }
};

struct VorlaJudge {
    std::string studyInstanceUid;
    std::array<VorlaJudgeItem, 5> targets1;
    std::array<VorlaJudgeItem, 5> targets2;
    std::array<VorlaJudgeItem, 5> nonTargets;
    VorlaJudgeItem newLesion;
    bool changed = false;
    // The measurements of the visit, while they are loaded.
    std::unique_ptr<VorlaJudgeData> data;
};

class VorlaJudgeList {
public:
    VorlaJudge* add(const std::string& studyInstanceUid)
    {
        judges_.push_back(std::make_unique<VorlaJudge>());
        judges_.back()->studyInstanceUid = studyInstanceUid;
        return judges_.back().get();
    }
    // Null when no judgement belongs to the study.
    VorlaJudge* findByStudy(const std::string& studyInstanceUid) const
    {
        for (const auto& j : judges_)
            if (j->studyInstanceUid == studyInstanceUid)
                return j.get();
        return nullptr;
    }
    int size() const { return static_cast<int>(judges_.size()); }
    void clear() { judges_.clear(); }

private:
    std::vector<std::unique_ptr<VorlaJudge>> judges_;
};
