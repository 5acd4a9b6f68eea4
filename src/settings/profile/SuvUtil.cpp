#include "settings/profile/SuvUtil.h"

#include "dicom/PrivateTags.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElementSet.h"
#include "dicom/Tags.h"
#include "settings/IniFile.h"
#include "settings/profile/ProfileRecordViews.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

SuvUtil::Settings& writableSettings()
{
    static SuvUtil::Settings settings;
    return settings;
}

std::string trimmedUpper(const SFElementSet& set, DicomTag t)
{
    return util::upperAscii(util::trimRight(set.getString(t)));
}

bool finitePositive(double v)
{
    return std::isfinite(v) && v > 0;
}

// The case-insensitive whole-text match of ".*NAME.*" (ASCII letters).
bool containsNoCase(std::string_view text, std::string_view name)
{
    return std::search(text.begin(), text.end(), name.begin(), name.end(), [](char a, char b) {
               const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
               return fold(a) == fold(b);
           }) != text.end();
}

bool fail(double& factor)
{
    factor = 0;
    return false;
}

bool tableLookup(double& factor, ProfileImageView& image, const std::string& units)
{
    const auto& table = SuvUtil::settings().activityUnits;
    const auto it = table.find(units);
    if (it == table.end())
        return fail(factor);
    if (it->second == "FULL") {
        factor = 1;
        image.optimizeWindowAll();
        return false;
    }
    factor = util::leadingDouble(it->second);
    return finitePositive(factor) || fail(factor);
}

// The study's known value, else the item's text converted (an empty text
// or one that does not make a usable value is not remembered).
bool studyValue(ProfileStudyView& study, ProfileStudyView::PetValue which, const SFElementSet& item, DicomTag t,
                bool trimmed, bool positive, double& value)
{
    return study.takePetValue(which, value, [&](double& v) {
        const std::string text = trimmed ? util::trimRight(item.getString(t)) : item.getString(t);
        if (text.empty())
            return false;
        v = util::leadingDouble(text);
        return positive ? finitePositive(v) : std::isfinite(v);
    });
}

bool bqmlFactor(double& factor, ProfileImageView& image, ProfileStudyView& study, const SFElementSet& set)
{
    double weight = 0;
    if (!study.studyPatientWeight(weight) || !finitePositive(weight))
        return fail(factor);
    const double w = weight / 1000;
    const SFElementSet* item = set.getItem(tag::RadiopharmaceuticalInformationSequence, 0);
    if (!item)
        return fail(factor);
    double dose = 0;
    if (!studyValue(study, ProfileStudyView::kPetTotalDose, *item, tag::RadionuclideTotalDose, false, true, dose) ||
        !finitePositive(dose))
        return fail(factor);
    const double doseM = dose / 1000000;
    const std::string decay = study.takeDecayCorrection([&] { return trimmedUpper(set, tag::DecayCorrection); });

    double denominator = 0;
    if (decay == "START") {
        double acquisition = image.imageAcquisitionTime();
        if (acquisition == 0) {
            if (util::trimRight(set.getString(tag::AcquisitionDate)).empty())
                return fail(factor);
            const std::string text = util::trimRight(set.getString(tag::AcquisitionTime));
            if (text.empty())
                return fail(factor);
            acquisition = util::leadingDouble(text);
            image.setImageAcquisitionTime(acquisition);
        }
        double start = 0;
        if (!studyValue(study, ProfileStudyView::kPetStartTime, *item, tag::RadiopharmaceuticalStartTime, true, false,
                        start))
            return fail(factor);
        double dt = util::dicomTimeToSeconds(acquisition) - util::dicomTimeToSeconds(start);
        if (dt < 0)
            dt += 86400;
        if (!(dt <= 43200))
            return fail(factor);
        double halfLife = 0;
        if (!studyValue(study, ProfileStudyView::kPetHalfLife, *item, tag::RadionuclideHalfLife, true, true,
                        halfLife) ||
            !finitePositive(halfLife))
            return fail(factor);
        const double k = SuvUtil::settings().decaySignPositive ? 0.6931 : -0.6931;
        denominator = std::exp(dt * k / halfLife) * doseM;
    } else if (decay == "ADMIN") {
        denominator = doseM;
    } else {
        return fail(factor);
    }
    factor = w / denominator;
    return finitePositive(factor) || fail(factor);
}

} // namespace

const SuvUtil::Settings& SuvUtil::settings()
{
    return writableSettings();
}

void SuvUtil::clearSettings()
{
    writableSettings() = Settings{};
}

void SuvUtil::readSettings(IniFile& file)
{
    Settings& s = writableSettings();
    s.bqmlConversion = file.getBool("SUV", "BQMLCONV", false);
    s.acquisitionTimeMethod = file.getString("SUV", "ACQTIME_METHOD", "cmin") == "img" ? 1 : 0;
    s.philipsScaleFactor = file.getBool("SUV", "PHILIPS", true);
    s.decaySignPositive = file.getBool("SUV", "LN2", false);
    for (const std::string& entry : util::splitString(file.getString("SUV", "ACTIVITY_EX", ""), "/")) {
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos)
            continue;
        s.activityUnits[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
}

bool SuvUtil::isBqmlPet(const SFElementSet& dataSet)
{
    return trimmedUpper(dataSet, tag::Modality) == "PT" && trimmedUpper(dataSet, tag::Units) == "BQML";
}

bool SuvUtil::getConversionFactor(double& factor, ProfileImageView& image)
{
    factor = 0;
    const SFElementSet* set = image.imageDataSet();
    ProfileStudyView* study = image.imageStudyRecord();
    if (!set || !study)
        return false;
    if (set->getUShort(tag::SamplesPerPixel) != 1 || set->getUShort(tag::BitsAllocated) != 16)
        return false;
    const std::string units = trimmedUpper(*set, tag::Units);
    if (units.empty())
        return false;
    const Settings& s = settings();
    if (units == "BQML")
        return s.bqmlConversion ? bqmlFactor(factor, image, *study, *set) : tableLookup(factor, image, units);
    if (units == "NONE" || units == "SUV") {
        if (trimmedUpper(*set, tag::ManufacturerModelName) == "SHR_92000") {
            factor = 0.001;
            return true;
        }
        return tableLookup(factor, image, units);
    }
    if (units == "CNTS" && s.philipsScaleFactor && containsNoCase(set->getString(tag::Manufacturer), "PHILIPS")) {
        factor = util::leadingDouble(set->getString(privtag::PhilipsSuvScale));
        if (finitePositive(factor))
            return true;
    }
    return tableLookup(factor, image, units);
}

void SuvUtil::applyAcquisitionTimeMethod(const TagReader& readTags, CTagDic* dictionary,
                                         const std::vector<ProfileImageView*>& images)
{
    if (images.empty() || !settings().bqmlConversion)
        return;
    std::set<const ProfileStudyView*> done;
    for (ProfileImageView* listed : images) {
        ProfileStudyView* study = listed ? listed->imageStudyRecord() : nullptr;
        if (!study || !done.insert(study).second)
            continue;
        for (int s = 0; s < study->studyImageSeriesCount(); ++s) {
            const int count = study->studySeriesImageCount(s);
            if (count <= 0)
                continue;
            ProfileImageView* ends[2] = {study->studySeriesImage(s, 0), study->studySeriesImage(s, count - 1)};
            double times[2] = {0, 0};
            for (int e = 0; e < (ends[0] == ends[1] ? 1 : 2); ++e) {
                ProfileImageView* image = ends[e];
                if (!image || !image->imageSuvDisplay())
                    continue;
                SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
                if (!readTags || !readTags(*image, *file))
                    continue;
                if (!isBqmlPet(*file))
                    study->readPetValues(*file);
                times[e] = util::leadingDouble(util::trimRight(file->getString(tag::AcquisitionTime)));
            }
            if (ends[0] == ends[1])
                times[1] = times[0];
            if (settings().acquisitionTimeMethod != 0)
                continue;
            const double earlier = std::min(times[0], times[1]);
            for (int i = 0; i < count; ++i)
                if (ProfileImageView* image = study->studySeriesImage(s, i))
                    image->setImageAcquisitionTime(earlier);
        }
    }
}
