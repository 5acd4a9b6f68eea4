#pragma once

// The reading scenes stored for a study. So far the list copies with the
// study and reports its state; loading from the server's profile store comes
// with the scenes proper.

#include <string>
#include <vector>

class VMkRequester;

class StudySceneList {
public:
    StudySceneList() = default;
    StudySceneList(const StudySceneList&) = default;
    StudySceneList& operator=(const StudySceneList&) = default;
    ~StudySceneList();

    // Loads the scenes of the study through the requester; false when
    // nothing could be loaded (always, until the scene store is reachable).
    bool load(VMkRequester* requester, const std::string& studyUid);

    bool isEmpty() const { return names_.empty(); }
    std::size_t size() const { return names_.size(); }
    // A negative state: a scene of the list is not published.
    bool hasNegativeState() const { return negativeState_; }

private:
    std::vector<std::string> names_;
    bool negativeState_ = false;
};
