#pragma once

// The process-wide pool of studies seen in the study lists, so far its
// marks (a number per study key that the lists show) and the series shown
// in stacks. Tells its observers kMarksChanged after a change of the marks
// and kImageShownChanged (with the study UID) after a series was stacked or
// left its stack.

#include "ui/base/Subject.h"
#include "util/WinTypes.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class IniFile;

class StudyPool : public Subject {
public:
    static constexpr std::int32_t kMarksChanged = 2;

    static StudyPool& instance();

    StudyPool() = default;

    // Mark 0 removes the key's mark.
    void assignMark(const std::string& key, int mark);
    // 0 for a key without a mark.
    int getMark(const std::string& key) const;
    // Every mark of the map at once, one notification.
    void applyMarks(const std::map<std::string, int>& marks);
    const std::map<std::string, int>& getMarks() const { return marks_; }

    // Series shown in stacks ---------------------------------------------
    // The param of kImageShownChanged points at the study UID for the call.
    static constexpr std::int32_t kImageShownChanged = 151;
    // Sets the shown mark of a series (its key, the Series Instance UID) of
    // a study; a stack counts as one showing. Tells only a change of the
    // mark. Marks are counted, so a series two stacks show stays shown
    // until both let it go.
    void setImageShown(const std::string& studyUid, const std::string& seriesKey, bool shown);
    bool isImageShown(const std::string& studyUid, const std::string& seriesKey) const;

    // Mark kinds -----------------------------------------------------------
    // One kind of mark the user can put on studies: its name and colour.
    struct MarkKind {
        std::string name;
        COLORREF colour = 0;
    };
    static constexpr int kMaxMarkKinds = 20;
    // Reads the mark kinds from [STUDYMARKS]: with DEFAULT true (or missing)
    // the names of defaultMarks split at "/", in white; otherwise MARK:1 to
    // MARK:20 with COLOR1 to COLOR20 (white when missing), blank names
    // skipped. Replaces the kinds read before.
    void load(const IniFile& ini, const std::string& defaultMarks);
    // In the order read.
    const std::vector<MarkKind>& markKinds() const { return kinds_; }

private:
    bool store(const std::string& key, int mark);

    std::map<std::string, int> marks_;
    std::map<std::pair<std::string, std::string>, int> shown_;
    std::vector<MarkKind> kinds_;
};
