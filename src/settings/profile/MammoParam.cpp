#include "settings/profile/MammoParam.h"

#include "dicom/Tags.h"
#include "settings/IniFile.h"
#include "settings/profile/CustomMgJudge.h"
#include "settings/profile/MammoImageClasses.h"
#include "settings/profile/ProfileRecordViews.h"
#include "settings/profile/ViewPosDef.h"
#include "settings/profile/ViewPosDefList.h"
#include "settings/profile/ViewPosManufacture.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kSlotView = 35;
constexpr int kSlotLaterality = 36;
constexpr int kSlotModifiers = 37;

std::map<std::string, std::string>& writableModifierTable()
{
    static std::map<std::string, std::string> table;
    return table;
}

constexpr std::pair<const char*, const char*> kBuiltInModifiers[] = {
    {"R-102D2", "CV"},  {"R-102D1", "AT"},   {"R-102D3", "RL"},  {"R-102D4", "RM"},  {"R-102D5", "ID"},
    {"R-102D6", "Mag"}, {"R-102D7", "Spot"}, {"R-102C2", "TAN"}, {"R-102CA", "RI"},  {"R-102C9", "RS"},
    {"R-40AB3", "NP"},  {"P2-00161", "AC"},  {"R-40ABE", "IMF"}, {"R-40AB2", "AX"},
};

} // namespace

void ProfileImageView::adoptMammoParam(MammoParam* param)
{
    delete param;
}

MammoParam::MammoParam(int viewGroup, std::string viewName, std::string modifiers, int laterality,
                       const ViewPosManufacture* set, const ViewPosDef* definition)
    : viewGroup(viewGroup), viewName(std::move(viewName)), modifiers(std::move(modifiers)), laterality(laterality),
      set(set), definition(definition)
{
}

const std::map<std::string, std::string>& MammoParam::modifierTable()
{
    return writableModifierTable();
}

void MammoParam::loadSettings(IniFile& file)
{
    ViewPosDefList::writable().read(file);

    auto& table = writableModifierTable();
    table.clear();
    std::vector<std::string> keys;
    file.getKeyNames(keys, "MODIFIER", "");
    for (const std::string& key : keys)
        table[key] = file.getString("MODIFIER", key, "");
    if (table.empty())
        for (const auto& [code, abbreviation] : kBuiltInModifiers)
            table[code] = abbreviation;

    MammoClassLists::writable().read(file);
    CustomMgJudge::writable().read(file);
}

MammoParam* MammoParam::create(ProfileImageView& image)
{
    const ViewPosManufacture* set = ViewPosDefList::instance().findManufacture(
        image.imageTagText(tag::Manufacturer.group, tag::Manufacturer.element),
        image.imageTagText(tag::SoftwareVersions.group, tag::SoftwareVersions.element));
    if (!set)
        return nullptr;
    if (util::isCrMammoImage(&image))
        CustomMgJudge::instance().judge(&image);

    std::string viewText(image.imageAttr(kSlotView));
    if (viewText.empty())
        return nullptr;
    std::replace(viewText.begin(), viewText.end(), ' ', ',');
    int laterality = -1;
    const ViewPosDef* definition = nullptr;
    for (const std::string& token : util::splitString(viewText, ",")) {
        if (!definition && !token.empty()) {
            definition = set->findCode(token);
            if (definition && laterality == -1 && definition->getLaterality() != -1)
                laterality = definition->getLaterality();
        }
        if (token == "L")
            laterality = 1;
        else if (token == "R")
            laterality = 0;
    }
    if (!definition)
        return nullptr;
    if (laterality == -1) {
        const std::string_view stated = image.imageAttr(kSlotLaterality);
        if (stated == "L")
            laterality = 1;
        else if (stated == "R")
            laterality = 0;
        else
            return nullptr;
    }
    const int kind = definition->getKind();
    if (ViewPosDef::kindGroup(kind) < 0)
        return nullptr;

    std::string abbreviations;
    const auto& table = writableModifierTable();
    for (const std::string& code : util::splitTokens(image.imageAttr(kSlotModifiers), ",")) {
        if (!abbreviations.empty())
            abbreviations += ',';
        const auto it = table.find(code);
        abbreviations += it != table.end() ? it->second : "?" + code + "?";
    }
    return new MammoParam(ViewPosDef::kindGroup(kind), ViewPosDef::kindName(kind), std::move(abbreviations),
                          laterality, set, definition);
}

bool MammoParam::attachTo(ProfileImageView& image)
{
    if (image.imageMammoParam())
        return true;
    if (!util::isMammographyImage(image) && !util::isTomosynthesisImage(image) && !util::isCrMammoImage(&image))
        return false;
    MammoParam* param = create(image);
    if (!param)
        return false;
    image.setImageAttr(kSlotView, param->getViewName());
    image.setImageAttr(kSlotLaterality, param->getLateralityText());
    image.adoptMammoParam(param);
    return true;
}

std::string MammoParam::getViewText(bool omitLaterality) const
{
    std::string text = viewName;
    if (!omitLaterality && (laterality == 0 || laterality == 1))
        text += laterality == 0 ? "-R" : "-L";
    if (!modifiers.empty())
        text += ":" + modifiers;
    return text;
}

std::string MammoParam::getLateralityText() const
{
    return ViewPosDef::lateralityName(laterality);
}

bool MammoParam::isFlippedHorizontally() const
{
    return definition && definition->isFlippedHorizontally();
}

bool MammoParam::isFlippedVertically() const
{
    return definition && definition->isFlippedVertically();
}
