#pragma once

// One condition of a study filter: a study column (named by its key in the
// study-list column map) compared with a value, joined to the condition
// before it by AND or OR. Saved as "[&|]KEY,op,value"; the value is the rest
// of the text and may hold commas.

#include <string>

class StudyInfo;

class StudyCondition {
public:
    enum Op {
        kEqual = 0,       // "="
        kNotEqual,        // "!="
        kIncludes,        // "in"
        kNotIncludes,     // "nin"
        kIncludedIn,      // "of"
        kNotIncludedIn,   // "nof"
        kOver,            // ">"
        kUnder,           // "<"
        kOverOrSame,      // ">="
        kUnderOrSame,     // "<="
        kStartsWith,      // "top"
        kNotStartsWith,   // "ntop"
        kEndsWith,        // "btm"
        kNotEndsWith,     // "nbtm"
        kOpCount
    };

    StudyCondition() = default;
    StudyCondition(int column, std::string value, int op, bool orJoined);
    virtual ~StudyCondition() = default;

    // Fills the condition from its saved text; false (the condition
    // unchanged) when the text is not a valid condition.
    bool parse(const std::string& text);
    // The saved text (without the joiner when first); empty when the column
    // has no entry in the column map or the comparison is unknown.
    std::string toText(bool first) const;
    // The condition in words; empty when the column has no entry in the map
    // or the comparison is unknown.
    std::string describe() const;
    // The study's column (upper-cased, trailing white space dropped) against
    // the value; false without a study.
    bool matches(const StudyInfo* study) const;

    // The saved text of a comparison; null outside 0 to 13.
    static const char* opText(int op);

    int column = -1;
    std::string value;
    int op = kEqual;
    bool orJoined = false;
};
