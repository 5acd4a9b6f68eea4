#include "settings/profile/OverlayData.h"

#include "settings/IniFile.h"
#include "settings/profile/OverlayItemDef.h"
#include "settings/profile/OverlayTagPart.h"
#include "settings/profile/ProfileValueForms.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr const char* kTextKeys[OverlayData::kTextPositionCount] = {"LeftTop", "LeftBottom", "RightTop",
                                                                     "RightBottom"};
constexpr const char* kLargeFontKeys[OverlayData::kPositionCount] = {
    "LeftTopLargeFont", "LeftBottomLargeFont", "RightTopLargeFont", "RightBottomLargeFont", "OrientationLargeFont"};
constexpr const char* kMagnificationKeys[OverlayData::kPositionCount] = {
    "LeftTopMagnification", "LeftBottomMagnification", "RightTopMagnification", "RightBottomMagnification",
    "OrientationMagnification"};
// Magnifications are stored in this order of the positions.
constexpr int kMagnificationOrder[] = {OverlayData::leftTop, OverlayData::rightTop, OverlayData::leftBottom,
                                       OverlayData::rightBottom, OverlayData::orientationLetters};

constexpr double kMinMagnification = 1.5;
constexpr double kMaxMagnification = 3.0;
constexpr int kMinUnitNum = 1;
constexpr int kMaxUnitNum = 20;

// The key of a tag reference's format and argument: its stored form and that
// of the items after it, up to the first empty item (which ends the key, as
// it always has in stored files).
std::string tagKey(const OverlayTagPart& part)
{
    std::string key = part.formatValue(false);
    for (const OverlayTagPart* p = part.getNext(); p; p = p->getNext()) {
        key += ',';
        if (p->kind == OverlayTagPart::kEmpty)
            break;
        key += p->formatValue(false);
    }
    return key;
}

// Reading wraps a non-empty argument in double quotes; the stored text is without them.
std::string storedArgument(const std::string& argument)
{
    if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
        return argument.substr(1, argument.size() - 2);
    return argument;
}

template <class Visit>
void forEachTag(const std::array<OverlayData::Lines, OverlayData::kPositionCount>& positions, Visit visit)
{
    for (int i = 0; i < OverlayData::kTextPositionCount; ++i)
        for (const auto& line : positions[static_cast<std::size_t>(i)])
            for (OverlayTagPart* part = line.get(); part; part = part->getNext())
                if (part->kind == OverlayTagPart::kTag)
                    visit(*part);
}

void appendItems(OverlayData::Lines& lines, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        lines.push_back(std::make_unique<OverlayTagPart>(std::string()));
        lines.back()->kind = findOverlayItem(name);
    }
}

} // namespace

OverlayData::OverlayData() = default;

OverlayData::~OverlayData() = default;

void OverlayData::clear()
{
    for (Lines& lines : positions)
        lines.clear();
    largeFont.fill(false);
    magnification.fill(kMinMagnification);
    orientation = orientLROnly = orientationCube = scaleV = scaleH = useUnit = false;
    unitNum = 0;
}

void OverlayData::parsePosition(int index, const std::string& text)
{
    Lines& lines = getPosition(index);
    lines.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\\', start);
        lines.push_back(std::make_unique<OverlayTagPart>(text.substr(start, end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

std::string OverlayData::positionText(int index) const
{
    std::string text;
    const Lines& lines = getPosition(index);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\\';
        if (lines[i])
            text += lines[i]->formatValue(true);
    }
    return text;
}

void OverlayData::read(bool isDefault, const IniFile& ini, const std::string& section, int defaultKind)
{
    clear();
    std::array<std::string, kTextPositionCount> texts;
    for (int i = 0; i < kTextPositionCount; ++i)
        texts[static_cast<std::size_t>(i)] = ini.getString(section, kTextKeys[i], "");
    if (isDefault && std::all_of(texts.begin(), texts.end(), [](const std::string& t) { return t.empty(); })) {
        buildDefault(defaultKind);
        return;
    }
    for (int i = 0; i < kTextPositionCount; ++i) {
        parsePosition(i, texts[static_cast<std::size_t>(i)]);
        largeFont[static_cast<std::size_t>(i)] = ini.getBool(section, kLargeFontKeys[i], false);
    }
    largeFont[orientationLetters] = ini.getBool(section, kLargeFontKeys[orientationLetters], false);
    for (int i : kMagnificationOrder)
        magnification[static_cast<std::size_t>(i)] =
            std::clamp(ProfileValueForms::readReal(ini, section, kMagnificationKeys[i], kMinMagnification),
                       kMinMagnification, kMaxMagnification);
    orientation = ini.getBool(section, "Orientation", false);
    orientLROnly = ini.getBool(section, "OrientLROnly", false);
    orientationCube = ini.getBool(section, "OrientationCube", false);
    scaleV = ini.getBool(section, "ScaleV", false);
    scaleH = ini.getBool(section, "ScaleH", false);
    useUnit = ini.getBool(section, "UseUnit", false);
    unitNum = std::clamp(ini.getInt(section, "UnitNum", 3, 0, 0), kMinUnitNum, kMaxUnitNum);

    forEachTag(positions, [&](OverlayTagPart& part) {
        const std::string key = tagKey(part);
        part.format = ini.getString(section, key + "_FORMAT", "");
        part.argument = ini.getString(section, key + "_ARG", "");
        if (!part.argument.empty())
            part.argument = '"' + part.argument + '"';
    });
}

void OverlayData::write(IniFile& ini, const std::string& section) const
{
    for (int i = 0; i < kTextPositionCount; ++i) {
        ProfileValueForms::writeText(ini, section, kTextKeys[i], positionText(i));
        ini.setBool(section, kLargeFontKeys[i], largeFont[static_cast<std::size_t>(i)]);
    }
    for (int i : kMagnificationOrder)
        ini.setDouble(section, kMagnificationKeys[i], magnification[static_cast<std::size_t>(i)]);
    ini.setBool(section, "Orientation", orientation);
    ini.setBool(section, "OrientLROnly", orientLROnly);
    ini.setBool(section, "OrientationCube", orientationCube);
    ini.setBool(section, "ScaleV", scaleV);
    ini.setBool(section, "ScaleH", scaleH);
    ini.setBool(section, "UseUnit", useUnit);
    // Stored as reading takes it back: a built default's threshold of 0 is kept as 1.
    ini.setInt(section, "UnitNum", std::clamp(unitNum, kMinUnitNum, kMaxUnitNum));
    ini.setBool(section, kLargeFontKeys[orientationLetters], largeFont[orientationLetters]);
    forEachTag(positions, [&](const OverlayTagPart& part) {
        const std::string key = tagKey(part);
        ProfileValueForms::writeText(ini, section, key + "_FORMAT", part.format);
        ProfileValueForms::writeText(ini, section, key + "_ARG", storedArgument(part.argument));
    });
}

void OverlayData::assign(const OverlayData& other)
{
    if (this == &other)
        return;
    for (int i = 0; i < kPositionCount; ++i) {
        Lines& lines = positions[static_cast<std::size_t>(i)];
        lines.clear();
        for (const auto& line : other.positions[static_cast<std::size_t>(i)])
            lines.push_back(line ? line->clone(true, false) : nullptr);
    }
    largeFont = other.largeFont;
    magnification = other.magnification;
    orientation = other.orientation;
    orientLROnly = other.orientLROnly;
    orientationCube = other.orientationCube;
    scaleV = other.scaleV;
    scaleH = other.scaleH;
    useUnit = other.useUnit;
    unitNum = other.unitNum;
}

std::unique_ptr<OverlayData> OverlayData::clone() const
{
    auto copy = std::make_unique<OverlayData>();
    copy->assign(*this);
    return copy;
}

void OverlayData::setOrientation(bool on, bool leftRightOnly)
{
    orientation = on;
    orientLROnly = leftRightOnly;
}

void OverlayData::setScale(bool vertical, bool horizontal, bool withUnit, int unitThreshold)
{
    scaleV = vertical;
    scaleH = horizontal;
    useUnit = withUnit;
    unitNum = unitThreshold;
}

void OverlayData::setMagnification(int index, const std::string& text)
{
    magnification[static_cast<std::size_t>(index)] = ProfileValueForms::leadingNumber(text);
}

void OverlayData::buildDefault(int kind)
{
    switch (kind) {
    case defaultImage:
    case defaultPrint:
        appendItems(getPosition(leftBottom), {"PATIENTID", "PATIENTNAME", "STUDYDATE"});
        appendItems(getPosition(rightBottom), {"IMAGE_NUMBER", "SLICE_THICKNESS", "SLICE_LOCATION", "WINDOWLEVEL",
                                               "WINDOWWIDTH", "SCALING", "SERIES_NUMBER"});
        orientationCube = false;
        break;
    case defaultVolume:
    case defaultVolumeWithId:
        if (kind == defaultVolume)
            appendItems(getPosition(leftTop), {"IMAGE_PAIN"});
        else
            appendItems(getPosition(leftTop), {"IMAGE_PAIN", "PATIENTID", "STUDYDATE", "STUDYTIME"});
        appendItems(getPosition(rightBottom), {"SCALING"});
        orientation = true;
        orientLROnly = false;
        orientationCube = true;
        scaleV = true;
        break;
    default:
        break;
    }
}
