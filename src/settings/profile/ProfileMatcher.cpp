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

// Calls f(profile, name) for each present profile in list order until f
// answers false.
template <class F>
void forEachName(std::span<ProfileData* const> profiles, F f)
{
    for (const ProfileData* profile : profiles)
        if (profile && !f(*profile, std::string_view(profile->name)))
            return;
}

// A modality that holds ':' is never the text before a name's first ':'
// nor a whole name without one: no profile fits it.
bool usablePrefix(std::string_view modality)
{
    return modality.find(kNameSeparator) == std::string_view::npos;
}

} // namespace

bool ProfileMatcher::equals(std::string_view a, std::string_view b) const
{
    // The texts compared here are short: a plain loop beats a library call.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && (!fold_ || upper(a[i]) != upper(b[i])))
            return false;
    return true;
}

ProfileMatcher::Prefix ProfileMatcher::splitPrefix(std::string_view name, std::string_view prefix,
                                                   std::string_view& rest) const
{
    if (name.size() < prefix.size() || !equals(name.substr(0, prefix.size()), prefix))
        return Prefix::none;
    if (name.size() == prefix.size())
        return Prefix::whole;
    if (name[prefix.size()] != kNameSeparator)
        return Prefix::none;
    rest = name.substr(prefix.size() + 1);
    return Prefix::keys;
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

bool ProfileMatcher::matchSubKeys(std::string_view keys, const ProfileMatchValues& values, bool exact) const
{
    // Value 7 is empty for sub-key profiles: an empty key passes against it
    // by either test, a non-empty key by neither.
    if (keys.find_first_not_of(kKeySeparator) == std::string_view::npos)
        return false;
    const std::span<const std::string_view> seven =
        std::span<const std::string_view>(values.values).first(ProfileMatchValues::anyStudyColumn);
    return everyItem(keys, [&](std::string_view key) { return key.empty() || passesAny(key, seven, exact); });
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
    if (!individual)
        return matchSubKeys(subKeyText, values, profile.exactSubKey);
    std::array<std::string_view, ProfileMatchValues::kValueCount> v = values.values;
    v[ProfileMatchValues::anyStudyColumn] = values.studyColumn(profile.anyStudyInfoIndex);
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
    const bool usable = usablePrefix(values.modality);
    for (const ProfileData* profile : profiles) {
        if (!profile)
            continue;
        if (layoutOnly && !(profile->layout && profile->layout->exists))
            continue;
        const std::string_view name = profile->name;
        std::string_view keys;
        const Prefix form = usable ? splitPrefix(name, values.modality, keys) : Prefix::none;
        if (form == Prefix::whole) {
            if (!modalityProfile)
                modalityProfile = profile;
            continue;
        }
        // After the first substring match only an exact match can change the answer.
        if (form == Prefix::none || (containsProfile && !profile->exactSubKey))
            continue;
        // Here the mark is looked for at the end of the whole name.
        std::string_view whole = name;
        const bool individual = stripMark(whole);
        if (!matchRule(*profile, keys, individual, values))
            continue;
        if (profile->exactSubKey)
            return profile;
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
    // Without lists only the first choice counts: after the first exact
    // match nothing can change it, after the first substring match only an
    // exact match can.
    const bool firstOnly = !match.exactList && !match.containsList;
    const auto decided = [&] { return firstOnly && match.firstExact; };
    // The sub-key text after the modality prefix: an individual profile when
    // it ends in the mark.
    const auto matchRemainder = [&](const ProfileData& profile, std::string_view remainder) {
        if (firstOnly && match.firstContains && !profile.exactSubKey)
            return;
        std::string_view text = remainder;
        const bool individual = stripMark(text);
        if (matchRule(profile, remainder, individual, values))
            noteMatch(profile, match);
    };

    match.modalityIsSc = equals(values.modality, kSc);
    const bool usable = usablePrefix(values.modality);
    if (values.secondaryCapture) {
        forEachName(profiles, [&](const ProfileData& profile, std::string_view name) {
            std::string_view rest;
            const Prefix sc = splitPrefix(name, kSc, rest);
            if (sc == Prefix::whole && !match.scProfile)
                match.scProfile = &profile;
            if (sc != Prefix::keys)
                return true;
            std::string_view keys;
            const Prefix form = usable ? splitPrefix(rest, values.modality, keys) : Prefix::none;
            if (form == Prefix::whole && !match.scModalityProfile)
                match.scModalityProfile = &profile;
            else if (form == Prefix::keys)
                matchRemainder(profile, keys);
            return !decided();
        });
    }
    if (match.modalityIsSc || !usable || decided())
        return;

    // Here the modality is not "SC", so no name that fits it begins with "SC".
    forEachName(profiles, [&](const ProfileData& profile, std::string_view name) {
        std::string_view keys;
        const Prefix form = splitPrefix(name, values.modality, keys);
        if (form == Prefix::whole && !match.modalityProfile)
            match.modalityProfile = &profile;
        else if (form == Prefix::keys)
            matchRemainder(profile, keys);
        return !decided();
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
