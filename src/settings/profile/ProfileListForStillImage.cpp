#include "settings/profile/ProfileListForStillImage.h"

#include "settings/IniFile.h"
#include "settings/profile/SubseriesSeriesView.h"
#include "util/Logger.h"

namespace FOR_SUBSERIES_STILLIMAGE {

namespace {

// The record columns a series is compared by.
constexpr int kSeriesBodyPart = 2;
constexpr int kSeriesModality = 3;
constexpr int kSeriesProtocol = 4;
constexpr int kSeriesDescription = 8;
constexpr int kStudyAeTitle = 39;
constexpr int kStudyDeviceName = 43;
// The institution as the institution map shows it.
constexpr int kStudyInstitution = 125;

void logWarning(const std::string& text)
{
    if (Logger* logger = IniFile::logger())
        logger->write(Logger::kWarning, text);
}

bool profileMatches(const ProfileDataForStillImage& profile, const KeyData& probe)
{
    if (!profile.keyData)
        return false;
    return profile.keyData->exactSubkey ? KeyData::matchesExactly(*profile.keyData, probe)
                                        : KeyData::matchesPartly(*profile.keyData, probe);
}

} // namespace

ProfileListForStillImage::ProfileListForStillImage() : defaultProfile(std::make_unique<ProfileDataForStillImage>()) {}

ProfileListForStillImage::~ProfileListForStillImage() = default;

void ProfileListForStillImage::read(IniFile& file)
{
    profiles.clear();
    defaultProfile->read(file, 0);
    int total = file.getInt("PROFILE_STILLIMAGE", "TOTAL", 0, 0, 0);
    if (total > kMaxProfiles) {
        logWarning("[PROFILE_STILLIMAGE] TOTAL=" + std::to_string(total) + " is cut to " +
                   std::to_string(kMaxProfiles) + " still-image profiles");
        total = kMaxProfiles;
    }
    for (int i = 1; i <= total; ++i) {
        auto profile = std::make_unique<ProfileDataForStillImage>();
        if (!file.hasSection(ProfileDataForStillImage::sectionNameOf(i)))
            logWarning("[PROFILE_STILLIMAGE] TOTAL=" + std::to_string(total) + " names the missing section [" +
                       ProfileDataForStillImage::sectionNameOf(i) +
                       "]: its profile matches every series and does not split");
        profile->read(file, i);
        profiles.push_back(std::move(profile));
    }
}

ProfileDataForStillImage* ProfileListForStillImage::findForProbe(const KeyData& probe, bool hasSecondaryCapture) const
{
    if (hasSecondaryCapture)
        for (const auto& profile : profiles)
            if (profile->keyData && profile->keyData->secondary && profileMatches(*profile, probe))
                return profile.get();
    for (const auto& profile : profiles)
        if (profile->keyData && !profile->keyData->secondary && profileMatches(*profile, probe))
            return profile.get();
    return defaultProfile.get();
}

ProfileDataForStillImage* ProfileListForStillImage::findForSeries(const SubseriesSeriesView& series) const
{
    const ProfileStudyView* study = series.seriesStudy();
    if (study == nullptr)
        return nullptr;
    const auto text = [](std::string_view column) { return std::string(column); };
    KeyData probe;
    probe.setKey(KeyData::kModality, text(series.seriesColumn(kSeriesModality)));
    probe.setKey(KeyData::kBodyPart, text(series.seriesColumn(kSeriesBodyPart)));
    probe.setKey(KeyData::kDeviceName, text(study->studyColumn(kStudyDeviceName)));
    probe.setKey(KeyData::kAeTitle, text(study->studyColumn(kStudyAeTitle)));
    probe.setKey(KeyData::kProtocolName, text(series.seriesColumn(kSeriesProtocol)));
    probe.setKey(KeyData::kInstitution, text(study->studyColumn(kStudyInstitution)));
    probe.setKey(KeyData::kSeriesDescription, text(series.seriesColumn(kSeriesDescription)));
    return findForProbe(probe, series.hasSecondaryCaptureImage());
}

} // namespace FOR_SUBSERIES_STILLIMAGE
