#pragma once

// One pane rule of a layout protocol: which study it takes (this one, the
// previous or the first of the patient, one of the same date, or a copy of
// another pane), whether it shows the whole study, one series or many, the
// pane's division and span, its date group, its first image and its fusion
// source. Read from the rule's stored keys; the study assignment fills its
// target studies.

#include "util/WinTypes.h"

#include <string>
#include <utility>
#include <vector>

class ImageInfo;
class StudyInfo;

class LayoutRule {
public:
    enum Target { targetNone = 0, targetThis = 1, targetPrevious = 2, targetFirst = 3, targetSameDate = 4, targetCopy = 5 };
    enum Unit { unitStudy = 0, unitSeries = 1, unitMany = 2 };
    // First image (TopImageType).
    enum TopImage { topFirst = 0, topBottom = 1, topCenter = 2, topNumber = 3, topNone = 4 };

    using KeyValues = std::vector<std::pair<std::string, std::string>>;

    LayoutRule() = default;
    explicit LayoutRule(const KeyValues& keys);

    // The date group as the distribution serves it: 7 and above count as 0.
    int effectiveGroup() const { return group >= 7 || group < 0 ? 0 : group; }
    // The rule is of that date group and the study is one of its targets.
    bool acceptsStudy(const StudyInfo* study, int dateGroup) const;
    // Whether the series (its first image, its index in the study)
    // satisfies the rule's series conditions. Series conditions are not
    // read yet: a rule with none accepts every series, one with any accepts
    // none.
    bool matches(const ImageInfo* image, int seriesIndex) const;

    int target = targetNone;
    int copyOf = -1;  // the rule a "copy" rule copies (index)
    int unit = unitStudy;
    POINT panel{1, 1};  // columns, rows
    POINT merge{1, 1};  // columns, rows the pane spans
    int group = 0;
    int topImageType = topFirst;
    int topImageOffset = 0;
    int fusion = -1;  // the rule whose pane is the fusion source
    bool hasSeriesConditions = false;
    std::vector<StudyInfo*> targets;  // filled by the assignment, not owned
};
