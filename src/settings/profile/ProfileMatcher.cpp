#include "settings/profile/ProfileMatcher.h"

#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileLayout.h"

#include <algorithm>

namespace {

constexpr std::string_view kMark = "(indiv.)";
constexpr std::string_view kSc = "SC";
constexpr char kKeySeparator = '|';
constexpr char kNameSeparator = ':';

// Calls f on each item of text between '|' characters, empty items
// included, until f answers false; answers whether every call answered true.
template <class F>
bool everyItem(std::string_view text, F f)
{
    for (;;) {
        const std::size_t bar = text.find(kKeySeparator);
        if (!f(text.substr(0, bar)))
            return false;
        if (bar == std::string_view::npos)
            return true;
        text.remove_prefix(bar + 1);
    }
}

// Calls f(profile, name, position of the first ':' or npos) for each
// present profile in list order.
template <class F>
void forEachName(std::span<ProfileData* const> profiles, F f)
{
    for (const ProfileData* profile : profiles)
        if (profile)
            f(*profile, std::string_view(profile->name), profile->name.find(kNameSeparator));
}

} // namespace

bool ProfileMatcher::equals(std::string_view a, std::string_view b) const
{
    if (a.size() != b.size())
        return false;
    if (!fold_)
        return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

bool ProfileMatcher::contains(std::string_view value, std::string_view key) const
{
    if (key.empty())
        return true;
    if (key.size() > value.size())
        return false;
    if (!fold_)
        return value.find(key) != std::string_view::npos;
    const char first = upper(key.front());
    const std::size_t last = value.size() - key.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (upper(value[i]) != first)
            continue;
        std::size_t j = 1;
        while (j < key.size() && upper(value[i + j]) == upper(key[j]))
            ++j;
        if (j == key.size())
            return true;
    }
    return false;
}

bool ProfileMatcher::stripMark(std::string_view& text) const
{
    if (text.size() <= kMark.size() || !equals(text.substr(text.size() - kMark.size()), kMark))
        return false;
    text.remove_suffix(kMark.size());
    return true;
}

bool ProfileMatcher::passesAny(std::string_view key, std::span<const std::string_view> values, bool exact) const
{
    return std::any_of(values.begin(), values.end(), [&](std::string_view value) { return test(value, key, exact); });
}

bool ProfileMatcher::matchKeyList(std::string_view keys, std::span<const std::string_view> values, bool exact) const
{
    // No keys, or only empty ones.
    if (keys.find_first_not_of(kKeySeparator) == std::string_view::npos)
        return false;
    return everyItem(keys, [&](std::string_view key) { return passesAny(key, values, exact); });
}

bool ProfileMatcher::matchKeys(std::span<const std::string_view> keys, std::span<const std::string_view> values,
                               bool exact) const
{
    if (std::all_of(keys.begin(), keys.end(), [](std::string_view key) { return key.empty(); }))
        return false;
    return std::all_of(keys.begin(), keys.end(), [&](std::string_view key) { return passesAny(key, values, exact); });
}

bool ProfileMatcher::matchPositional(std::span<const std::string_view> keys, std::span<const std::string_view> values,
                                     bool exact) const
{
    constexpr std::size_t n = ProfileMatchValues::kValueCount;
    if (keys.size() < n || values.size() < n)
        return false;
    bool anyKey = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (keys[i].empty())
            continue;
        anyKey = true;
        bool passed = false;
        everyItem(keys[i], [&](std::string_view alternative) {
            passed = test(values[i], alternative, exact);
            return !passed;
        });
        if (!passed)
            return false;
    }
    return anyKey;
}

bool ProfileMatcher::matchRule(const ProfileData& profile, std::string_view subKeyText, bool individual,
                               const ProfileMatchValues& values) const
{
    std::array<std::string_view, ProfileMatchValues::kValueCount> v = values.values;
    v[ProfileMatchValues::anyStudyColumn] =
        individual ? values.studyColumn(profile.anyStudyInfoIndex) : std::string_view();
    if (!individual)
        return matchKeyList(subKeyText, v, profile.exactSubKey);
    const bool studyLevel = values.studyLevel;
    const std::array<std::string_view, ProfileMatchValues::kValueCount> keys{
        profile.bodySubKey,
        studyLevel ? std::string_view() : std::string_view(profile.protocolSubKey),
        profile.deviceSubKey,
        profile.institutionSubKey,
        profile.aeTitleSubKey,
        studyLevel ? std::string_view() : std::string_view(profile.seriesDescriptionSubKey),
        profile.studyDescriptionSubKey,
        profile.anyStudyInfoSubKey,
    };
    return matchPositional(keys, v, profile.exactSubKey);
}

const ProfileData* ProfileMatcher::chooseForStudy(std::span<ProfileData* const> profiles,
                                                  const ProfileData* defaultProfile, const ProfileMatchValues& values,
                                                  bool layoutOnly) const
{
    const ProfileData* modalityProfile = nullptr;
    const ProfileData* containsProfile = nullptr;
    for (const ProfileData* profile : profiles) {
        if (!profile)
            continue;
        if (layoutOnly && !(profile->layout && profile->layout->exists))
            continue;
        const std::string_view name = profile->name;
        const std::size_t colon = name.find(kNameSeparator);
        if (colon == std::string_view::npos) {
            if (!modalityProfile && equals(name, values.modality))
                modalityProfile = profile;
            continue;
        }
        if (!equals(name.substr(0, colon), values.modality))
            continue;
        // Here the mark is looked for at the end of the whole name.
        std::string_view whole = name;
        const bool individual = stripMark(whole);
        if (!matchRule(*profile, name.substr(colon + 1), individual, values))
            continue;
        if (profile->exactSubKey)
            return profile;
        if (!containsProfile)
            containsProfile = profile;
    }
    if (containsProfile)
        return containsProfile;
    return modalityProfile ? modalityProfile : defaultProfile;
}

void ProfileMatcher::noteMatch(const ProfileData& profile, SeriesMatch& match) const
{
    if (profile.exactSubKey) {
        if (!match.firstExact)
            match.firstExact = &profile;
        if (match.exactList)
            match.exactList->push_back(&profile);
    } else {
        if (!match.firstContains)
            match.firstContains = &profile;
        if (match.containsList)
            match.containsList->push_back(&profile);
    }
}

void ProfileMatcher::matchSeries(std::span<ProfileData* const> profiles, const ProfileMatchValues& values,
                                 SeriesMatch& match) const
{
    // The sub-key text after the modality prefix: an individual profile when
    // it ends in the mark.
    const auto matchRemainder = [&](const ProfileData& profile, std::string_view remainder) {
        std::string_view text = remainder;
        const bool individual = stripMark(text);
        if (matchRule(profile, remainder, individual, values))
            noteMatch(profile, match);
    };

    if (values.secondaryCapture) {
        forEachName(profiles, [&](const ProfileData& profile, std::string_view name, std::size_t colon) {
            if (colon == std::string_view::npos) {
                if (!match.scProfile && equals(name, kSc))
                    match.scProfile = &profile;
                return;
            }
            if (!equals(name.substr(0, colon), kSc))
                return;
            const std::string_view rest = name.substr(colon + 1);
            const std::size_t second = rest.find(kNameSeparator);
            if (second == std::string_view::npos) {
                if (!match.scModalityProfile && equals(rest, values.modality))
                    match.scModalityProfile = &profile;
            } else if (equals(rest.substr(0, second), values.modality)) {
                matchRemainder(profile, rest.substr(second + 1));
            }
        });
    }

    match.modalityIsSc = equals(values.modality, kSc);
    if (match.modalityIsSc)
        return;

    forEachName(profiles, [&](const ProfileData& profile, std::string_view name, std::size_t colon) {
        if (colon == std::string_view::npos) {
            if (!match.modalityProfile && !equals(name, kSc) && equals(name, values.modality))
                match.modalityProfile = &profile;
            return;
        }
        const std::string_view prefix = name.substr(0, colon);
        if (!equals(prefix, kSc) && equals(prefix, values.modality))
            matchRemainder(profile, name.substr(colon + 1));
    });
}

const ProfileData* ProfileMatcher::firstChoice(const SeriesMatch& match)
{
    if (match.firstExact)
        return match.firstExact;
    if (match.firstContains)
        return match.firstContains;
    if (match.modalityIsSc)
        return match.scProfile;
    if (match.scModalityProfile)
        return match.scModalityProfile;
    return match.scProfile ? match.scProfile : match.modalityProfile;
}

void ProfileMatcher::priorityList(const SeriesMatch& match, std::vector<const ProfileData*>& out)
{
    out.clear();
    if (match.exactList)
        out.insert(out.end(), match.exactList->begin(), match.exactList->end());
    if (match.containsList)
        out.insert(out.end(), match.containsList->begin(), match.containsList->end());
    const ProfileData* singles[] = {match.modalityIsSc ? nullptr : match.scModalityProfile, match.scProfile,
                                    match.modalityIsSc ? nullptr : match.modalityProfile};
    for (const ProfileData* p : singles)
        if (p)
            out.push_back(p);
}
