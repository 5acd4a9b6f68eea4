#include "settings/profile/ProfileWWWLInit.h"

#include "image/LUTData.h"
#include "image/LUTDataList.h"
#include "image/OpacityData.h"
#include "settings/IniFile.h"
#include "settings/profile/ProfileWordSet.h"
#include "util/TextUtil.h"

#include <cmath>

namespace {

using F = ProfileValueForms;

constexpr ProfileWordSet::Entry kSourceWords[] = {{0, "usetag"}, {1, "custom"}, {2, "optimize"}};
constexpr ProfileWordSet::Entry kEmptySourceWords[] = {{0, "optimize"}, {1, "custom"}};
constexpr ProfileWordSet::Entry kFilterWords[] = {
    {0, "none"},      {1, "median"},   {2, "medianm"},  {3, "medians"}, {4, "unsharp"},
    {5, "unsharpm"},  {6, "unsharps"}, {7, "sharpenl"}, {8, "sharpen"}, {9, "sharpens"},
    {10, "smoothl"}, {11, "smooth"},  {12, "smooths"}};
static_assert(std::size(kFilterWords) == ProfileWWWLInit::kFilterCount);

constexpr ProfileWordSet kSources(kSourceWords);
constexpr ProfileWordSet kEmptySources(kEmptySourceWords);
constexpr ProfileWordSet kFilters(kFilterWords);

constexpr const char* kGamma = "#gamma";
constexpr const char* kSymmetricGamma = "#sgamma";
constexpr const char* kLinear = "#linear";

} // namespace

ProfileWWWLInit::~ProfileWWWLInit() = default;

std::unique_ptr<ProfileWWWLInit> ProfileWWWLInit::clone() const
{
    return std::make_unique<ProfileWWWLInit>(*this);
}

void ProfileWWWLInit::copy(const ProfileWWWLInit& other)
{
    *this = other;
}

void ProfileWWWLInit::read(bool isDefault, const IniFile& ini, const std::string& section)
{
    const std::string& s = section;
    exists = F::readPresence(isDefault, ini, s);
    wwwlType = kSources.read(ini, s, "WWWLType", sourceUseTag);
    useTagFull = ini.getBool(s, "usetagfull", false);
    emptyWwwlType = kEmptySources.read(ini, s, "EmptyWWWLType", emptyByOptimize);
    emptyOptimize = true;

    autoOptimize = ini.getBool(s, "AutoOptimize", false);
    autoOptimizeRange = F::readRealPair(ini, s, "AutoOptimizeRange", RealPair{-32768, 65536});
    autoOptimizeRangeWw = F::readRealPair(ini, s, "AutoOptimizeRangeWW", RealPair{2, 65536});
    wwwl = F::readRealPair(ini, s, "WWWL", RealPair{0, 50});
    emptyWwwl = F::readRealPair(ini, s, "EmptyWWWL", RealPair{0, 50});

    usePadding = ini.getBool(s, "UsePadding", false);
    const std::string backgroundText = ini.getString(s, "BackGrond", "");
    hasBackground = !backgroundText.empty();
    background = hasBackground ? F::leadingNumber(backgroundText) : 0;

    invert = ini.getBool(s, "Invert", false);
    colorLut = ini.getString(s, "ColorLUT", "");
    voiLut = ini.getBool(s, "VOILUT", false);

    opacityValue = 0;
    opacityName.clear();
    const std::string opacityText = ini.getString(s, "Opacity", "");
    if (opacityText.empty() || opacityText == kLinear) {
        opacityKind = opacityLinear;
    } else if (opacityText == kGamma || opacityText == kSymmetricGamma) {
        opacityKind = opacityText == kGamma ? opacityGamma : opacitySymmetricGamma;
        double level = 0;
        if (util::parseDouble(ini.getString(s, "OpacityValue", "0.0"), level) && std::isfinite(level))
            opacityValue = level;
    } else {
        opacityKind = opacityCurve;
        opacityName = opacityText;
    }

    filter = kFilters.read(ini, s, "Filter", 0);
    suvConvert = ini.getBool(s, "SUVConvert", false);
    isFullRange = ini.getBool(s, "ISFULLRANGE", true);
    const std::string suvText = ini.getString(s, "DefaultSUV", "");
    defaultSuv = suvText.empty() ? 6 : F::leadingNumber(suvText);
    voiLutNTurn = ini.getInt(s, "VOILUT_NTURN", 0, 0, 0);
}

void ProfileWWWLInit::write(bool isDefault, IniFile& ini, const std::string& section) const
{
    const std::string& s = section;
    F::writePresence(isDefault, ini, s, exists);
    kSources.write(ini, s, "WWWLType", wwwlType, "usetag");
    ini.setBool(s, "usetagfull", useTagFull);
    kEmptySources.write(ini, s, "EmptyWWWLType", emptyWwwlType, "optimize");
    ini.setBool(s, "EmptyOptimize", emptyOptimize);
    ini.setBool(s, "AutoOptimize", autoOptimize);
    F::writeRealPair(ini, s, "AutoOptimizeRange", autoOptimizeRange);
    F::writeRealPair(ini, s, "AutoOptimizeRangeWW", autoOptimizeRangeWw);
    F::writeRealPair(ini, s, "WWWL", wwwl);
    F::writeRealPair(ini, s, "EmptyWWWL", emptyWwwl);
    ini.setBool(s, "UsePadding", usePadding);
    if (hasBackground)
        ini.setDouble(s, "BackGrond", background);
    else
        ini.setString(s, "BackGrond", "");
    ini.setBool(s, "Invert", invert);
    ini.setString(s, "ColorLUT", colorLut);
    ini.setBool(s, "VOILUT", voiLut);
    switch (opacityKind) {
    case opacityCurve:
        ini.setString(s, "Opacity", opacityName);
        break;
    case opacityGamma:
    case opacitySymmetricGamma:
        ini.setString(s, "Opacity", opacityKind == opacityGamma ? kGamma : kSymmetricGamma);
        ini.setDouble(s, "OpacityValue", opacityValue);
        break;
    default:
        ini.setString(s, "Opacity", "");
        break;
    }
    kFilters.write(ini, s, "Filter", filter, "none");
    ini.setBool(s, "SUVConvert", suvConvert);
    ini.setBool(s, "ISFULLRANGE", isFullRange);
    ini.setDouble(s, "DefaultSUV", defaultSuv);
    ini.setInt(s, "VOILUT_NTURN", voiLutNTurn);
}

void ProfileWWWLInit::copyKeys(IniFile& destination, const IniFile& source, const std::string& section)
{
    F::copyKeys(destination, source, section,
                {"EXIST", "WWWLType", "AutoOptimize", "AutoOptimizeRange", "WWWL", "Invert", "ColorLUT", "Opacity",
                 "Filter", "SUVConvert", "DefaultSUV"});
}

void ProfileWWWLInit::resolveColorLut(ILineRequester* context, const LUTDataList& list)
{
    colorLutEntry.reset();
    if (colorLut.empty())
        return;
    std::shared_ptr<LUTData> entry = list.shareAt(list.findByName(colorLut));
    if (!entry)
        return;
    entry->load(context);
    colorLutEntry = std::move(entry);
}

std::unique_ptr<OpacityData> ProfileWWWLInit::createOpacity(ILineRequester* context, const std::string& curveFolder,
                                                            bool exponentIsGamma) const
{
    return std::unique_ptr<OpacityData>(
        OpacityData::create(context, opacityKind, curveFolder, opacityName, opacityValue, exponentIsGamma));
}

void ProfileWWWLInit::setOpacity(int kind, double level, const std::string& name)
{
    opacityKind = kind;
    opacityValue = level;
    opacityName = name;
}
