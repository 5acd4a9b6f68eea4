#pragma once

// Pattern groups of the series matching: a group is a name and an ordered
// list of members, each a wildcard text ("*" any run, "?" one character,
// "~*" and "~?" the characters themselves) with the regular expression made
// from it. A set is an ordered list of groups, read from the common
// settings' sections "<family>:<base name>:001", ":002", ... (NAME and
// MEMBER001, MEMBER002, ...). Body-part groups match a whole text, keyword
// groups anywhere inside it.

#include <string>
#include <vector>

class IniFile;

struct PatternMember {
    std::string text;
    std::string pattern;
};

class PatternGroup {
public:
    std::string name;
    std::vector<PatternMember> members;

    // True as soon as a member's pattern matches the whole text (matchWhole)
    // or somewhere inside it (matchAnywhere); case is ignored unless asked
    // for. A pattern that does not compile is passed over; a group without
    // members never matches.
    bool matchWhole(const std::string& text, bool caseSensitive) const;
    bool matchAnywhere(const std::string& text, bool caseSensitive) const;
};

class PatternGroupSet {
public:
    // Appends the groups of the sections "<family>:<baseName>:%03d" for
    // n = 1, 2, ...: a group whose NAME is empty and that has no member ends
    // the set and is dropped.
    void read(const IniFile& ini, const std::string& family, const std::string& baseName);
    // Appends, in set order, every group that matches the whole text / that
    // matches somewhere inside it.
    void findWholeMatches(const std::string& text, bool caseSensitive, std::vector<const PatternGroup*>& out) const;
    void findAnywhereMatches(const std::string& text, bool caseSensitive,
                             std::vector<const PatternGroup*>& out) const;

    std::vector<PatternGroup> groups;
};

// The set names of a family's LIST: the entries between commas (empty ones
// dropped, blanks kept), upper-cased, without the one equal to the default
// set's name (message 2982).
std::vector<std::string> readPatternSetList(const IniFile& ini, const std::string& section);
// The default set's name (message 2982, "Default").
std::string defaultPatternSetName();
