// [REGISTRATION]: the parameters of the image registration library, read
// into one record whose address the registration controller hands to the
// library. The section is never written back. The grid spacing key sets the
// grid spacing alone: the second grid parameter has no key and keeps its
// default.

#include "settings/config/QXImageConf.h"

#include "settings/config/ConfHost.h"
#include "settings/config/SettingsSection.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace {

using RegConf = QXImageConf;
using RegParams = QXImageConf::RegistrationParams;
using RegSection = SettingsSection<QXImageConf>;

static_assert(std::is_standard_layout_v<RegParams>, "the registration record crosses into the library");
static_assert(offsetof(RegParams, softSimilarity) == 0);
static_assert(offsetof(RegParams, softPyramidLevels) == 4);
static_assert(offsetof(RegParams, softMaxPyramidLevel) == 8);
static_assert(offsetof(RegParams, softMaxIterations) == 12);
static_assert(offsetof(RegParams, softSimilaritySubSampling) == 16);
static_assert(offsetof(RegParams, softVolumeSubSampling) == 20);
static_assert(offsetof(RegParams, rigidSimilarity) == 24);
static_assert(offsetof(RegParams, rigidPyramidLevels) == 28);
static_assert(offsetof(RegParams, rigidMaxPyramidLevel) == 32);
static_assert(offsetof(RegParams, rigidMaxIterations) == 36);
static_assert(offsetof(RegParams, rigidSimilaritySubSampling) == 40);
static_assert(offsetof(RegParams, rigidVolumeSubSampling) == 44);
static_assert(offsetof(RegParams, searchSteps) == 48);
static_assert(offsetof(RegParams, gridSpacing) == 52);
static_assert(offsetof(RegParams, gridParameter) == 56);
static_assert(offsetof(RegParams, transformType) == 60);
static_assert(offsetof(RegParams, rigidQuality) == 64);
static_assert(offsetof(RegParams, softQuality) == 68);
static_assert(offsetof(RegParams, outputPath) == 72);

const char* const kRegSection = "REGISTRATION";

RegSection::Row regInt(const char* key, std::int32_t RegParams::*field, std::int32_t def)
{
    return RegSection::custom<std::int32_t>(
        kRegSection, key, [field](const RegConf& c) { return c.registration.*field; },
        [field](RegConf& c, std::int32_t v) { c.registration.*field = v; }, def);
}

// The output folder when the file names none: the work folder's
// "Registration" folder (empty without a work folder).
std::string regDefaultOutput(const RegConf& c)
{
    ConfHost* host = c.getHost();
    if (!host)
        return {};
    const std::string work = host->getWorkFolder("");
    return work.empty() ? std::string() : work + "Registration";
}

const RegSection& registrationSettings()
{
    static const RegSection s = [] {
        RegSection t("registration parameters");
        t.add(regInt("SoftSimilarity", &RegParams::softSimilarity, 2).notSaved())
            .add(regInt("SoftPyramidLevels", &RegParams::softPyramidLevels, 5).notSaved())
            .add(regInt("SoftMaxPyramidLevel", &RegParams::softMaxPyramidLevel, 5).notSaved())
            .add(regInt("SoftMaxIterations", &RegParams::softMaxIterations, 5).notSaved())
            .add(regInt("SoftSimilaritySubSampling", &RegParams::softSimilaritySubSampling, 2).notSaved())
            .add(regInt("SoftVolumeSubSampling", &RegParams::softVolumeSubSampling, 2).notSaved())
            .add(regInt("RigidSimilarity", &RegParams::rigidSimilarity, 2).notSaved())
            .add(regInt("RigidPyramidLevels", &RegParams::rigidPyramidLevels, 3).notSaved())
            .add(regInt("RigidMaxPyramidLevel", &RegParams::rigidMaxPyramidLevel, 3).notSaved())
            .add(regInt("RigidMaxIterations", &RegParams::rigidMaxIterations, 500).notSaved())
            .add(regInt("RigidSimilaritySubSampling", &RegParams::rigidSimilaritySubSampling, 2).notSaved())
            .add(regInt("RigidVolumeSubSampling", &RegParams::rigidVolumeSubSampling, 2).notSaved())
            .add(regInt("SearchSteps", &RegParams::searchSteps, 3).notSaved())
            .add(RegSection::custom<double>(
                     kRegSection, "GridSpacing", [](const RegConf& c) { return double(c.registration.gridSpacing); },
                     [](RegConf& c, double v) { c.registration.gridSpacing = static_cast<float>(v); }, 180.0)
                     .notSaved())
            .add(RegSection::custom<std::int32_t>(
                     kRegSection, "TransfoType",
                     [](const RegConf& c) { return std::int32_t(c.registration.transformType); },
                     // The low 8 bits, as the library's one-byte field holds it.
                     [](RegConf& c, std::int32_t v) {
                         c.registration.transformType = static_cast<std::int8_t>(static_cast<std::uint8_t>(v & 0xff));
                     },
                     3)
                     .notSaved())
            .add(regInt("RigidRegQuality", &RegParams::rigidQuality, 0).notSaved())
            .add(regInt("SoftRegQuality", &RegParams::softQuality, 1).notSaved());
        RegSection::Row path = RegSection::custom<std::string>(
            kRegSection, "OutPutPath", [](const RegConf& c) { return c.registration.outputPath; },
            [](RegConf& c, std::string v) { c.registration.outputPath = std::move(v); }, std::string());
        path.defaultOf = [](const RegConf& c) { return SettingValue(regDefaultOutput(c)); };
        t.add(path.notSaved());
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadRegistrationSettings(SettingsIo& io)
{
    registrationSettings().load(*this, io);
}
