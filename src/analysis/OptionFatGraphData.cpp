#include "analysis/OptionFatGraphData.h"

#include "settings/IniFile.h"

#include <variant>

namespace {

using FatField = std::variant<std::int32_t FatGraphSettings::*, bool FatGraphSettings::*, double FatGraphSettings::*,
                              COLORREF FatGraphSettings::*>;

struct FatKey {
    const char* screenKey;
    const char* printKey;
    FatField field;
};

// The fields in the order they are read and written.
const FatKey kFatKeys[] = {
    {"ADDLINE", "ADDLINE_PRINT", &FatGraphSettings::addLine},
    {"DATELINE", "DATELINE_PRINT", &FatGraphSettings::dateLine},
    {"SHOW:WEIGHT", "FATHIST_SHOW_WEIGHT_PRINT", &FatGraphSettings::showWeight},
    {"WEIGHT:COLOR", "WEIGHT:COLOR_PRINT", &FatGraphSettings::weightColor},
    {"WEIGHT:DASH", "WEIGHT:DASH_PRINT", &FatGraphSettings::weightDash},
    {"WEIGHT:MIN", "WEIGHT:MIN_PRINT", &FatGraphSettings::weightMin},
    {"WEIGHT:MAX", "WEIGHT:MAX_PRINT", &FatGraphSettings::weightMax},
    {"WEIGHT:BASEVAL", "WEIGHT:BASEVAL_PRINT", &FatGraphSettings::weightBase},
    {"WEIGHT:VALUE", "WEIGHT:VALUE_PRINT", &FatGraphSettings::weightValue},
    {"WEIGHT:UNIT", "WEIGHT:UNIT_PRINT", &FatGraphSettings::weightUnit},
    {"SHOW:BMI", "FATHIST_SHOW_BMI_PRINT", &FatGraphSettings::showBmi},
    {"BMI:COLOR", "BMI:COLOR_PRINT", &FatGraphSettings::bmiColor},
    {"BMI:DASH", "BMI:DASH_PRINT", &FatGraphSettings::bmiDash},
    {"BMI:MIN", "BMI:MIN_PRINT", &FatGraphSettings::bmiMin},
    {"BMI:MAX", "BMI:MAX_PRINT", &FatGraphSettings::bmiMax},
    {"BMI:BASEVAL", "BMI:BASEVAL_PRINT", &FatGraphSettings::bmiBase},
    {"BMI:VALUE", "BMI:VALUE_PRINT", &FatGraphSettings::bmiValue},
    {"SHOW:WAIST", "FATHIST_SHOW_WAIST_PRINT", &FatGraphSettings::showWaist},
    {"WAIST:COLOR", "WAIST:COLOR_PRINT", &FatGraphSettings::waistColor},
    {"WAIST:DASH", "WAIST:DASH_PRINT", &FatGraphSettings::waistDash},
    {"WAIST:MIN", "WAIST:MIN_PRINT", &FatGraphSettings::waistMin},
    {"WAIST:MAX", "WAIST:MAX_PRINT", &FatGraphSettings::waistMax},
    {"WAIST:BASEVAL", "WAIST:BASEVAL_PRINT", &FatGraphSettings::waistBase},
    {"WAIST:VALUE", "WAIST:VALUE_PRINT", &FatGraphSettings::waistValue},
    {"WAIST:UNIT", "WAIST:UNIT_PRINT", &FatGraphSettings::waistUnit},
    {"SHOW:INNER", "FATHIST_SHOW_INNER_PRINT", &FatGraphSettings::showInner},
    {"INNER:COLOR", "INNER:COLOR_PRINT", &FatGraphSettings::innerColor},
    {"INNER:DASH", "INNER:DASH_PRINT", &FatGraphSettings::innerDash},
    {"INNER:MIN", "INNER:MIN_PRINT", &FatGraphSettings::innerMin},
    {"INNER:MAX", "INNER:MAX_PRINT", &FatGraphSettings::innerMax},
    {"INNER:BASEVAL", "INNER:BASEVAL_PRINT", &FatGraphSettings::innerBase},
    {"INNER:VALUE", "INNER:VALUE_PRINT", &FatGraphSettings::innerValue},
    {"INNER:UNIT", "INNER:UNIT_PRINT", &FatGraphSettings::innerUnit},
    {"SHOW:SUBCUT", "FATHIST_SHOW_SUBCUT_PRINT", &FatGraphSettings::showSubcut},
    {"SUBCUT:COLOR", "SUBCUT:COLOR_PRINT", &FatGraphSettings::subcutColor},
    {"SUBCUT:DASH", "SUBCUT:DASH_PRINT", &FatGraphSettings::subcutDash},
    {"SUBCUT:MIN", "SUBCUT:MIN_PRINT", &FatGraphSettings::subcutMin},
    {"SUBCUT:MAX", "SUBCUT:MAX_PRINT", &FatGraphSettings::subcutMax},
    {"SUBCUT:BASEVAL", "SUBCUT:BASEVAL_PRINT", &FatGraphSettings::subcutBase},
    {"SUBCUT:VALUE", "SUBCUT:VALUE_PRINT", &FatGraphSettings::subcutValue},
    {"SUBCUT:UNIT", "SUBCUT:UNIT_PRINT", &FatGraphSettings::subcutUnit},
};

// A value read with the field's current (constructor) value as default.
void readFatField(const IniFile& ini, const char* key, const FatField& field, FatGraphSettings& into)
{
    const char* section = FatGraphSettings::kSection;
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(into.*member)>;
            if constexpr (std::is_same_v<T, bool>)
                into.*member = ini.getBool(section, key, into.*member);
            else if constexpr (std::is_same_v<T, double>)
                into.*member = ini.getDouble(section, key, into.*member, 0, 0);
            else if constexpr (std::is_same_v<T, COLORREF>)
                into.*member = ini.getColor(section, key, into.*member);
            else
                into.*member = ini.getInt(section, key, into.*member, 0, 0);
        },
        field);
}

void writeFatField(IniFile& ini, const char* key, const FatField& field, const FatGraphSettings& from)
{
    const char* section = FatGraphSettings::kSection;
    std::visit(
        [&](auto member) {
            using T = std::remove_cv_t<std::remove_reference_t<decltype(from.*member)>>;
            if constexpr (std::is_same_v<T, bool>)
                ini.setBool(section, key, from.*member);
            else if constexpr (std::is_same_v<T, double>)
                ini.setDouble(section, key, from.*member);
            else if constexpr (std::is_same_v<T, COLORREF>)
                ini.setColor(section, key, from.*member);
            else
                ini.setInt(section, key, from.*member);
        },
        field);
}

} // namespace

void OptionFatGraphData::load(const IniFile* ini)
{
    if (!ini)
        return;
    for (const FatKey& k : kFatKeys)
        readFatField(*ini, k.screenKey, k.field, *this);
}

void OptionFatGraphData::save(IniFile* ini) const
{
    if (!ini)
        return;
    for (const FatKey& k : kFatKeys)
        writeFatField(*ini, k.screenKey, k.field, *this);
}

void OptionFatGraphDataPrint::load(const IniFile* ini)
{
    if (!ini)
        return;
    for (const FatKey& k : kFatKeys)
        readFatField(*ini, k.printKey, k.field, *this);
    precount = ini->getInt(kSection, "PRECOUNT_PRINT", precount, 0, 0);
}

void OptionFatGraphDataPrint::save(IniFile* ini) const
{
    if (!ini)
        return;
    for (const FatKey& k : kFatKeys)
        writeFatField(*ini, k.printKey, k.field, *this);
    ini->setInt(kSection, "PRECOUNT_PRINT", precount);
}
