#include "settings/profile/ProfileList.h"

#include "settings/IniFile.h"
#include "settings/IniFileManager.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileLayout.h"
#include "settings/profile/ProfileMatcher.h"
#include "settings/profile/ProfileRecordViews.h"
#include "settings/profile/ProfileValueForms.h"
#include "util/Logger.h"
#include "util/TextUtil.h"

#include <algorithm>

namespace {

constexpr const char* kProfileSection = "PROFILE";
constexpr const char* kPetCtSection = "PETCT_LAYOUTINIT";
constexpr const char* kPetMrSection = "PETMR_LAYOUTINIT";

// Study columns the lookups read.
constexpr int kStudyModality = 27;
constexpr int kStudyBodyPart = 28;
constexpr int kStudyDeviceName = 43;
constexpr int kStudyDescription = 77;
constexpr int kStudyAeTitle = 124;
constexpr int kStudyInstitution = 125;
// Series columns.
constexpr int kSeriesBodyPart = 2;
constexpr int kSeriesModality = 3;
constexpr int kSeriesProtocol = 4;
constexpr int kSeriesDescription = 8;
// Image attribute slots.
constexpr int kImageBodyPart = 44;
constexpr int kImageModality = 45;
constexpr int kImageProtocol = 46;
constexpr int kImageSeriesDescription = 61;

void logWarning(const std::string& text)
{
    if (Logger* logger = IniFile::logger())
        logger->write(Logger::kWarning, text);
}

// The study values every lookup takes from the study record (none without one).
void collectFromStudy(const ProfileStudyView* study, ProfileMatchValues& values)
{
    using V = ProfileMatchValues;
    values.study = study;
    values.readColumn = [](const void* s, int column) {
        return static_cast<const ProfileStudyView*>(s)->studyColumn(column);
    };
    if (!study) {
        values.values[V::deviceName] = values.values[V::institutionName] = values.values[V::aeTitle] =
            values.values[V::studyDescription] = {};
        return;
    }
    values.values[V::deviceName] = study->studyColumn(kStudyDeviceName);
    values.values[V::institutionName] = study->studyColumn(kStudyInstitution);
    values.values[V::aeTitle] = study->studyColumn(kStudyAeTitle);
    values.values[V::studyDescription] = study->studyColumn(kStudyDescription);
}

std::vector<std::string_view> viewsOf(const std::vector<std::string>& texts)
{
    return {texts.begin(), texts.end()};
}

bool matchTexts(const std::vector<std::string>& keys, const std::vector<std::string>& values, bool positional,
                bool exact)
{
    const ProfileMatcher matcher(false);
    const std::vector<std::string_view> k = viewsOf(keys);
    const std::vector<std::string_view> v = viewsOf(values);
    return positional ? matcher.matchPositional(k, v, exact) : matcher.matchKeys(k, v, exact);
}

} // namespace

ProfileList::ProfileList()
{
    const IniFileManager empty;
    load(empty);
}

ProfileList::~ProfileList()
{
    clear();
}

void ProfileList::clear()
{
    for (ProfileData* profile : *this)
        delete profile;
    std::vector<ProfileData*>::clear();
    defaultProfile.reset();
    petCtLayout.reset();
    petMrLayout.reset();
    noDistinctCapital = false;
}

void ProfileList::load(const IniFile& ini)
{
    clear();
    defaultProfile = std::make_unique<ProfileData>(false);
    defaultProfile->read(ini, "", mprPidOverlay);
    petCtLayout = std::make_unique<ProfileLayout>();
    petCtLayout->read(false, ini, kPetCtSection);
    petMrLayout = std::make_unique<ProfileLayout>();
    petMrLayout->read(false, ini, kPetMrSection);

    std::vector<std::string> names;
    util::splitString(names, ini.getString(kProfileSection, "LIST", ""), ",");
    if (names.size() > kMaxProfiles) {
        logWarning("[PROFILE] LIST names " + std::to_string(names.size()) + " profiles; only the first " +
                   std::to_string(kMaxProfiles) + " are read");
        names.resize(kMaxProfiles);
    }
    bool emptyNameLogged = false;
    for (const std::string& name : names) {
        if (name.empty() && !emptyNameLogged) {
            logWarning("[PROFILE] LIST holds an empty name; that profile is read from the default profile's "
                       "sections and is never written");
            emptyNameLogged = true;
        }
        auto profile = std::make_unique<ProfileData>(false);
        profile->read(ini, name, mprPidOverlay);
        if (name == "PT" && !petCtLayout->exists && profile->layout->exists)
            petCtLayout->copy(*profile->layout);
        push_back(profile.release());
    }
    petCtLayout->exists = true;
    petMrLayout->exists = true;
    noDistinctCapital = ini.getBool(kProfileSection, "NO_DISTINCT_CAPITAL", false);
}

void ProfileList::save(IniFile& ini) const
{
    if (defaultProfile)
        defaultProfile->write(ini);
    if (petCtLayout)
        petCtLayout->write(false, ini, kPetCtSection);
    if (petMrLayout)
        petMrLayout->write(false, ini, kPetMrSection);
    // The names are joined by index, so that empty names keep their place
    // also at the front of the list.
    std::string list;
    for (std::size_t i = 0; i < size(); ++i) {
        const ProfileData* profile = (*this)[i];
        if (i > 0)
            list += ',';
        if (!profile)
            continue;
        list += profile->name;
        if (!profile->name.empty())
            profile->write(ini);
    }
    ProfileValueForms::writeText(ini, kProfileSection, "LIST", list);
    ini.setBool(kProfileSection, "NO_DISTINCT_CAPITAL", noDistinctCapital);
}

ProfileData* ProfileList::findByName(const std::string& name) const
{
    const auto it = std::find_if(begin(), end(), [&](const ProfileData* p) { return p && p->name == name; });
    return it == end() ? nullptr : *it;
}

void ProfileList::removeByName(const std::string& name)
{
    const auto it = std::find_if(begin(), end(), [&](const ProfileData* p) { return p && p->name == name; });
    if (it == end())
        return;
    delete *it;
    erase(it);
}

void ProfileList::copyKeys(IniFile& target, const IniFile& source)
{
    ProfileData::copyKeys(target, source, "");
    const std::string list = source.getString(kProfileSection, "LIST", "");
    ProfileValueForms::writeText(target, kProfileSection, "LIST", list);
    std::vector<std::string> names;
    util::splitString(names, list, ",");
    if (names.size() > kMaxProfiles)
        names.resize(kMaxProfiles);
    for (const std::string& name : names)
        ProfileData::copyKeys(target, source, name);
}

// Lookups ---------------------------------------------------------------------

const ProfileLayout* ProfileList::petLayoutFor(const ProfileStudyView& study) const
{
    if (study.isPetCtStudy() && petCtLayout && petCtLayout->exists)
        return petCtLayout.get();
    if (study.isPetMrStudy() && petMrLayout && petMrLayout->exists)
        return petMrLayout.get();
    return nullptr;
}

void ProfileList::collectStudyValues(const ProfileStudyView& study, ProfileMatchValues& values)
{
    using V = ProfileMatchValues;
    collectFromStudy(&study, values);
    values.modality = study.studyColumn(kStudyModality);
    values.values[V::bodyPart] = study.studyColumn(kStudyBodyPart);
    values.values[V::protocolName] = {};
    values.values[V::seriesDescription] = {};
    values.secondaryCapture = false;
    values.studyLevel = true;
}

void ProfileList::collectSeriesValues(const ProfileSeriesView& series, ProfileMatchValues& values)
{
    using V = ProfileMatchValues;
    collectFromStudy(series.seriesStudy(), values);
    values.modality = series.seriesColumn(kSeriesModality);
    values.values[V::bodyPart] = series.seriesColumn(kSeriesBodyPart);
    values.values[V::protocolName] = series.seriesColumn(kSeriesProtocol);
    values.values[V::seriesDescription] = series.seriesColumn(kSeriesDescription);
    const ProfileImageView* first = series.firstImage();
    values.secondaryCapture = first && first->isSecondaryCaptureImage();
    values.studyLevel = false;
}

void ProfileList::collectImageValues(const ProfileImageView& image, ProfileMatchValues& values)
{
    using V = ProfileMatchValues;
    collectFromStudy(image.imageStudy(), values);
    values.modality = image.imageAttr(kImageModality);
    values.values[V::bodyPart] = image.imageAttr(kImageBodyPart);
    values.values[V::protocolName] = image.imageAttr(kImageProtocol);
    values.values[V::seriesDescription] = image.imageAttr(kImageSeriesDescription);
    values.secondaryCapture = image.isSecondaryCaptureImage();
    values.studyLevel = false;
}

ProfileLayout* ProfileList::findForImage(const ProfileStudyView* study) const
{
    if (!study)
        return nullptr;
    if (const ProfileLayout* pet = petLayoutFor(*study))
        return const_cast<ProfileLayout*>(pet);
    if (study->studySeriesCount() == 0)
        return nullptr;
    ProfileMatchValues values;
    collectStudyValues(*study, values);
    const ProfileData* chosen =
        ProfileMatcher(noDistinctCapital).chooseForStudy(*this, defaultProfile.get(), values, true);
    return chosen ? chosen->layout.get() : nullptr;
}

ProfileData* ProfileList::findForStudy(const ProfileStudyView* study) const
{
    if (!study || petLayoutFor(*study) || study->studySeriesCount() == 0)
        return nullptr;
    ProfileMatchValues values;
    collectStudyValues(*study, values);
    return const_cast<ProfileData*>(
        ProfileMatcher(noDistinctCapital).chooseForStudy(*this, defaultProfile.get(), values, false));
}

std::unique_ptr<ProfileData> ProfileList::buildSeriesProfile(const ProfileSeriesView* series) const
{
    if (!series || !series->firstImage())
        return defaultProfile ? defaultProfile->clone() : nullptr;
    ProfileMatchValues values;
    collectSeriesValues(*series, values);
    std::vector<const ProfileData*> exact;
    std::vector<const ProfileData*> contains;
    ProfileMatcher::SeriesMatch match;
    match.exactList = &exact;
    match.containsList = &contains;
    ProfileMatcher(noDistinctCapital).matchSeries(*this, values, match);
    std::vector<const ProfileData*> chosen;
    ProfileMatcher::priorityList(match, chosen);
    if (chosen.empty())
        return defaultProfile ? defaultProfile->clone() : nullptr;
    if (defaultProfile)
        chosen.push_back(defaultProfile.get());
    return ProfileData::merge(chosen);
}

ProfileData* ProfileList::findProfileForImage(const ProfileImageView* image) const
{
    if (!image)
        return defaultProfile.get();
    ProfileMatchValues values;
    collectImageValues(*image, values);
    ProfileMatcher::SeriesMatch match;
    ProfileMatcher(noDistinctCapital).matchSeries(*this, values, match);
    const ProfileData* first = ProfileMatcher::firstChoice(match);
    return first ? const_cast<ProfileData*>(first) : defaultProfile.get();
}

int ProfileList::compareImageProfiles(const ProfileImageView* a, const ProfileImageView* b) const
{
    return findProfileForImage(a) == findProfileForImage(b) ? 0 : -1;
}

// Match helpers ----------------------------------------------------------------

bool ProfileList::stripIndividualMark(std::string& name) const
{
    const std::string_view mark = noDistinctCapital ? "(INDIV.)" : "(indiv.)";
    if (name.size() <= mark.size() || std::string_view(name).substr(name.size() - mark.size()) != mark)
        return false;
    name.resize(name.size() - mark.size());
    return true;
}

bool ProfileList::matchContains(const std::vector<std::string>& keys, const std::vector<std::string>& values,
                                bool positional)
{
    return matchTexts(keys, values, positional, false);
}

bool ProfileList::matchExact(const std::vector<std::string>& keys, const std::vector<std::string>& values,
                             bool positional)
{
    return matchTexts(keys, values, positional, true);
}

std::string ProfileList::toUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = ProfileMatcher::upper(c);
    return out;
}
