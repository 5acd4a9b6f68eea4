#pragma once

// The display profiles of the user's settings: the default profile, the
// named profiles in priority order (where several fit alike, the one listed
// first wins) and the initial layouts of PET-CT and PET-MR studies, with the
// lookups that choose a profile for a study, a series or an image.
//
// The store: [PROFILE] LIST names the profiles joined with ",", [PROFILE]
// NO_DISTINCT_CAPITAL makes the matching ignore letter case, the PET layouts
// live in PETCT_LAYOUTINIT and PETMR_LAYOUTINIT, every profile in its own
// sections (ProfileData).
//
// A list always has a working default: a new list holds the default profile
// and both PET layouts as an empty settings file gives them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IniFile;
class ProfileData;
class ProfileImageView;
class ProfileLayout;
class ProfileSeriesView;
class ProfileStudyView;
struct ProfileMatchValues;

class ProfileList : public std::vector<ProfileData*> {
public:
    // Profiles read from LIST at most; the rest are left out (and logged).
    static constexpr std::size_t kMaxProfiles = 1000;

    // The default profile and both PET layouts, read from an empty settings file.
    ProfileList();
    virtual ~ProfileList();
    ProfileList(const ProfileList&) = delete;
    ProfileList& operator=(const ProfileList&) = delete;

    // Deletes every profile, the default profile and the PET layouts, and
    // clears noDistinctCapital (mprPidOverlay stays).
    void clear();
    // Rebuilds the whole list from the file; never fails.
    void load(const IniFile& ini);
    // Writes the whole list. A profile with the empty name (from ",," in
    // LIST) keeps its place in LIST but has no sections of its own: it is
    // read from the default profile's sections and never written over them.
    void save(IniFile& ini) const;
    // The first profile of that exact name (letter case counts); null when none.
    ProfileData* findByName(const std::string& name) const;
    void removeByName(const std::string& name);
    // Copies the default profile's keys, LIST (also an empty one) and the
    // keys of each listed profile from source into target.
    static void copyKeys(IniFile& target, const IniFile& source);

    // Lookups -----------------------------------------------------------------

    // The layout a study is shown with: the PET layouts for PET-CT and PET-MR
    // studies, else the layout of the best profile with an existing layout
    // part, else the default profile's; null for a null study or one without
    // series.
    ProfileLayout* findForImage(const ProfileStudyView* study) const;
    // The best profile for a study (null for PET-CT and PET-MR studies that
    // have their layout, for a null study and one without series).
    ProfileData* findForStudy(const ProfileStudyView* study) const;
    // A new profile for a series: every profile that fits its values (and its
    // first image's secondary-capture class) merged with the default
    // profile; a copy of the default profile when none fits or the series
    // has no image. Null only without a default profile. The caller owns it.
    std::unique_ptr<ProfileData> buildSeriesProfile(const ProfileSeriesView* series) const;
    // The one profile that fits an image best, else the default profile.
    ProfileData* findProfileForImage(const ProfileImageView* image) const;
    // 0 when both images get the same profile, else -1.
    int compareImageProfiles(const ProfileImageView* a, const ProfileImageView* b) const;

    // The values of the study, series and image lookups.
    static void collectStudyValues(const ProfileStudyView& study, ProfileMatchValues& values);
    static void collectSeriesValues(const ProfileSeriesView& series, ProfileMatchValues& values);
    static void collectImageValues(const ProfileImageView& image, ProfileMatchValues& values);

    // Match helpers ----------------------------------------------------------

    // Removes a trailing "(indiv.)" ("(INDIV.)" with noDistinctCapital) from
    // a text longer than the mark; false (unchanged) otherwise.
    bool stripIndividualMark(std::string& name) const;
    // Every non-empty key passes against the value of its index
    // (positional: eight keys, "|" alternatives) or every key against one of
    // the values; no keys or only empty ones give false. Substring test.
    static bool matchContains(const std::vector<std::string>& keys, const std::vector<std::string>& values,
                              bool positional);
    // The same with the equality test.
    static bool matchExact(const std::vector<std::string>& keys, const std::vector<std::string>& values,
                           bool positional);
    // ASCII letters to upper case; every other byte stays.
    static std::string toUpper(std::string_view text);

    std::unique_ptr<ProfileData> defaultProfile;
    std::unique_ptr<ProfileLayout> petCtLayout;
    std::unique_ptr<ProfileLayout> petMrLayout;
    bool noDistinctCapital = false;  // NO_DISTINCT_CAPITAL
    bool mprPidOverlay = false;      // [MPR] PID_OVERLAY, set by the owner before loading

private:
    const ProfileLayout* petLayoutFor(const ProfileStudyView& study) const;
};
