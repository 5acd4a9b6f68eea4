#pragma once

// The match of display profiles against the values a lookup collected from a
// study, a series or an image: the modality, eight values (body part,
// protocol name, device name, institution name, AE title, series
// description, study description and a study column that an individual
// profile names), the study's columns for that last value and the
// secondary-capture flag. It reads the profiles' names and sub-keys where
// they are and folds letter case while it compares, so a lookup allocates
// nothing.
//
// Names: "MOD" (modality profile), "MOD:KEYS" (sub-key profile, keys between
// "|"), "MOD:TEXT(indiv.)" (individual profile: the eight sub-key texts
// position by position), and the same behind "SC:" for secondary captures,
// with "SC" alone for every secondary capture.

#include <array>
#include <span>
#include <string_view>
#include <vector>

class ProfileData;

// The collected values of one lookup.
struct ProfileMatchValues {
    static constexpr int kValueCount = 8;
    enum Index {
        bodyPart = 0, protocolName = 1, deviceName = 2, institutionName = 3, aeTitle = 4,
        seriesDescription = 5, studyDescription = 6, anyStudyColumn = 7
    };
    // Reads a column of the study record (empty outside its columns).
    using ColumnReader = std::string_view (*)(const void* study, int column);

    std::string_view modality;
    // Value 7 is ignored here: it is read from the study for each individual
    // profile.
    std::array<std::string_view, kValueCount> values{};
    const void* study = nullptr;
    ColumnReader readColumn = nullptr;
    bool secondaryCapture = false;
    // Study lookups ignore the protocol and series-description sub-keys of
    // individual profiles.
    bool studyLevel = false;

    std::string_view studyColumn(int column) const
    {
        return study && readColumn && column >= 0 ? readColumn(study, column) : std::string_view();
    }
};

class ProfileMatcher {
public:
    // What the series and image lookups found: the matching sub-key and
    // individual profiles in two lists (exact test, substring test), each in
    // list order, and the first SC, SC modality and modality profiles.
    struct SeriesMatch {
        const ProfileData* firstExact = nullptr;
        const ProfileData* firstContains = nullptr;
        const ProfileData* scProfile = nullptr;
        const ProfileData* scModalityProfile = nullptr;
        const ProfileData* modalityProfile = nullptr;
        // The modality itself is "SC": only the lists and the SC profile count.
        bool modalityIsSc = false;
        // Filled only when given; without them the search stops as soon as
        // the first choice is certain, and the other members may stay unset.
        std::vector<const ProfileData*>* exactList = nullptr;
        std::vector<const ProfileData*>* containsList = nullptr;
    };

    explicit ProfileMatcher(bool foldCase) : fold_(foldCase) {}

    // Equality and substring tests, with ASCII letters folded to upper case
    // when folding.
    bool equals(std::string_view a, std::string_view b) const;
    bool contains(std::string_view value, std::string_view key) const;
    // The text without a trailing "(indiv.)" mark when it is longer than the
    // mark and ends with it (in any letter case when folding).
    bool stripMark(std::string_view& text) const;

    // Sub-key profiles: every key of the "|" list must pass the test against
    // one of the eight values; no keys, or only empty ones, match nothing.
    bool matchKeyList(std::string_view keys, std::span<const std::string_view> values, bool exact) const;
    // The same for keys given one by one.
    bool matchKeys(std::span<const std::string_view> keys, std::span<const std::string_view> values,
                   bool exact) const;
    // Individual profiles: every non-empty key must pass the test against the
    // value of its index with one of its "|" alternatives; fewer than eight
    // keys, or only empty ones, match nothing.
    bool matchPositional(std::span<const std::string_view> keys, std::span<const std::string_view> values,
                         bool exact) const;
    // The rule of one profile whose modality prefix fitted; subKeyText is the
    // text after that prefix.
    bool matchRule(const ProfileData& profile, std::string_view subKeyText, bool individual,
                   const ProfileMatchValues& values) const;

    // The study lookup: the first exact-test match, else the first
    // substring-test match, else the first modality profile, else the
    // default profile (which may be null). Profiles without an existing
    // layout part are passed over when layoutOnly.
    const ProfileData* chooseForStudy(std::span<ProfileData* const> profiles, const ProfileData* defaultProfile,
                                      const ProfileMatchValues& values, bool layoutOnly) const;
    // The series and image lookup passes.
    void matchSeries(std::span<ProfileData* const> profiles, const ProfileMatchValues& values,
                     SeriesMatch& match) const;
    // The first profile of a series match's priority order, or null.
    static const ProfileData* firstChoice(const SeriesMatch& match);
    // The priority order of a series match (the lists must have been filled).
    static void priorityList(const SeriesMatch& match, std::vector<const ProfileData*>& out);

    // An upper-case copy with only the ASCII letters changed.
    static char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

private:
    // How a name stands to a prefix without ':': unrelated, equal to it, or
    // the text before its first ':' (rest: the text after that ':').
    enum class Prefix { none, whole, keys };
    Prefix splitPrefix(std::string_view name, std::string_view prefix, std::string_view& rest) const;
    bool test(std::string_view value, std::string_view key, bool exact) const
    {
        return exact ? equals(value, key) : contains(value, key);
    }
    // Sub-key profiles against the seven collected values (value 7 is empty for them).
    bool matchSubKeys(std::string_view keys, const ProfileMatchValues& values, bool exact) const;
    bool passesAny(std::string_view key, std::span<const std::string_view> values, bool exact) const;
    void noteMatch(const ProfileData& profile, SeriesMatch& match) const;

    bool fold_;
};
