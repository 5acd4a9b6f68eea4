// The overlay item texts of a stack: the text of one part of an overlay
// line (a named item, a DICOM element of the image passed through the
// overlay script, or a mark of the layout) for one image, with the guards
// that hide patient data on anonymous stacks, anonymised studies and
// restricted drawings.

#include "model/document/ImageModel.h"

#include "annotation/Annotation.h"
#include "dicom/CTagDic.h"
#include "image/LUTData.h"
#include "image/OpacityData.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "model/StudyInfo.h"
#include "model/document/OverlayScript.h"
#include "model/document/OverlayTextOptions.h"
#include "model/document/StackDisplaySettings.h"
#include "model/document/StackOverlayImageView.h"
#include "settings/profile/OverlayItemDef.h"
#include "settings/profile/OverlayTagPart.h"
#include "util/AppContext.h"
#include "util/DateUtil.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

enum class Guard { Privacy, Essential, Always, StudyDate, RealSize };

Guard guardOf(int kind)
{
    switch (kind) {
    case 4: case 5: case 10: case 18: case 19: case 20: case 21: case 50: case 51: case 52: case 53: case 54:
    case 55: case 56: case 58: case 60: case 61: case 62: case 66: case 67: case 68: case 74: case 75: case 76:
    case 77: case 78: case 79: case 80: case 81: case 82: case 83: case 84: case 85: case 90: case 91: case 92:
    case 93: case 94: case 96: case 97: case 99: case 100:
        return Guard::Essential;
    case 59: case 63: case 64: case 65: case 70: case 71: case 72: case 73: case 86: case 87: case 88: case 89:
    case 95: case 98: case 101:
        return Guard::Always;
    case 16:
        return Guard::StudyDate;
    case 69:
        return Guard::RealSize;
    default:
        return Guard::Privacy;
    }
}

// The study column of the items that show one, -1 for the others.
int studyColumnOf(int kind)
{
    static const std::pair<int, int> table[] = {
        {0, 0},   {1, 12},  {6, 1},   {7, 112}, {8, 5},   {9, 6},   {10, 8},  {11, 115}, {12, 10}, {13, 2},
        {14, 3},  {15, 36}, {16, 117}, {17, 118}, {18, 116}, {19, 31}, {20, 32}, {21, 128}, {22, 114}, {23, 30},
        {32, 52}, {33, 65}, {34, 15}, {35, 16}, {36, 17}, {44, 25}, {45, 26}, {46, 125}, {47, 34}, {48, 35},
        {49, 37}, {50, 41}, {51, 42}, {52, 43}, {53, 39}, {54, 40}, {57, 38}, {58, 44}, {99, 131}, {100, 132}};
    if (kind >= 24 && kind <= 31)
        return 78 + (kind - 24);
    if (kind >= 37 && kind <= 43)
        return 18 + (kind - 37);
    for (const auto& [k, column] : table)
        if (k == kind)
            return column;
    return -1;
}

// The image attribute of the items that show one, -1 for the others.
int attributeOf(int kind)
{
    static const std::pair<int, ImageAttr> table[] = {
        {2, ImageAttr::SeriesInstanceUid}, {3, ImageAttr::SopInstanceUid}, {55, ImageAttr::DiscNo},
        {56, ImageAttr::DiscSide}, {60, ImageAttr::Modality}, {61, ImageAttr::BodyPartExamined},
        {62, ImageAttr::ProtocolName}, {75, ImageAttr::PatientOrientation}, {79, ImageAttr::ImageComments},
        {80, ImageAttr::ScanOptions}, {81, ImageAttr::ScanningSequence}, {84, ImageAttr::FlipAngle},
        {85, ImageAttr::DiffusionBValue}, {86, ImageAttr::ServerImageType}, {87, ImageAttr::ViewPosition},
        {88, ImageAttr::ViewModifiers}, {89, ImageAttr::Laterality}};
    for (const auto& [k, attr] : table)
        if (k == kind)
            return static_cast<int>(attr);
    return -1;
}

std::string fixed(double value, int decimals)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return {};
    // A negative value that rounds to zero shows as zero, without its sign.
    char* first = text;
    if (*first == '-' && std::all_of(first + 1, result.ptr, [](char c) { return c == '0' || c == '.'; }))
        ++first;
    return std::string(first, result.ptr);
}

// The value cut (not rounded) to the decimals of its decimal text: 0.29
// stays 0.29 and 399.999 becomes 399.99.
double cutDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    std::string text = fixed(value, decimals + 6);
    if (const std::size_t point = text.find('.'); point != std::string::npos)
        text.resize(point + 1 + static_cast<std::size_t>(decimals));
    double cut = value;
    util::parseDouble(text, cut);
    return cut;
}

std::string roundedG(double value, int decimals)
{
    if (decimals >= 0)
        value = util::roundDecimal(value, decimals, 4);
    return util::formatG(value);
}

// Fills the printf-style placeholders (%d, %g, %s) of a message in order.
std::string fillMessage(const std::string& format, const std::vector<std::string>& values)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && std::strchr("dgs", format[i + 1])) {
            if (next < values.size())
                out += values[next++];
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string intText(long long value)
{
    return std::to_string(value);
}

std::string studyValue(const ImageInfo& image, int column, const OverlayTextOptions& options)
{
    const StudyInfo* study = image.getStudy();
    return study ? study->getValue(column, static_cast<std::uint32_t>(options.maskLevel)) : std::string();
}

std::function<std::vector<std::pair<std::string, dPoint>>(const std::string&)>& spineLookup()
{
    static std::function<std::vector<std::pair<std::string, dPoint>>(const std::string&)> lookup;
    return lookup;
}

}  // namespace

void ImageModel::setSpineLabelLookup(
    std::function<std::vector<std::pair<std::string, dPoint>>(const std::string& studyUid)> lookup)
{
    spineLookup() = std::move(lookup);
}

std::string ImageModel::overlayItemValue(int kind, const ImageInfo& image, const OverlayTextOptions& options) const
{
    const StackDisplaySettings& s = displaySettings();
    const auto decimalsOf = [&s](int item) {
        return s.itemTextsLoaded ? s.itemDecimals[static_cast<std::size_t>(item)] : -1;
    };
    if (const int column = studyColumnOf(kind); column >= 0)
        return studyValue(image, column, options);
    if (const int attr = attributeOf(kind); attr >= 0)
        return image.getAttr(attr);
    const ImageParam* param = image.getImageParam();
    switch (kind) {
    case 4: {
        std::string text = image.getAttr(ImageAttr::SopClassUid);
        if (const SOPClassInfo* info = dictionary()->findSOPClass(text))
            text += "(" + info->name + ")";
        return text;
    }
    case 5:
        if (image.getImageMode() == 2) {
            std::string syntax;
            return image.getTagValueByPath(syntax, 0x0002, 0x0010, dictionary(), true, true, std::string());
        }
        switch (image.getCompressionKind()) {
        case 0:
            return "JPEG(8bit)";
        case 1:
            return "JPEG(12bit)";
        case 2:
            return "wavelet";
        default:
            return {};
        }
    case 59:
        return image.getSeriesNumberKey();
    case 63: {
        static const char* const planes[] = {"", "AXIAL", "SAGITTAL", "CORONAL"};
        const int plane = image.getImagePlane();
        if (plane < 1 || plane > 3)
            return {};
        return std::string(planes[plane]) + (image.getResliceKind() != -1 ? "(v)" : "");
    }
    case 64:
        switch (getViewMode()) {
        case 1:
            return "<AXIAL>";
        case 2:
            return "<SAGITTAL>";
        case 3:
            return "<CORONAL>";
        case 4:
            return util::getMessage(msg::HorizontalRotationImage_2249);
        case 5:
            return util::getMessage(msg::VerticalRotationImage_2250);
        case 6:
            return "<OBLIQUE>";
        default: {
            std::string text = image.getAttr(ImageAttr::InstanceNumber);
            if (image.getTilingMode() == 3)
                text += "x" + intText(static_cast<long long>(image.getTiledFrames().size()) + 1);
            return text;
        }
        }
    case 65: {
        const int frames = image.getFrameCount();
        if (frames < 2)
            return {};
        const std::string& position = image.getAttr(ImageAttr::PositionNo);
        return intText(std::atoi(position.c_str()) + 1) + "/" + intText(frames);
    }
    case 66:
        if (!image.getPixelImage())
            return {};
        return fillMessage(util::getMessage(msg::X_2251), {intText(image.getWidth()), intText(image.getHeight())});
    case 67:
        return fixed(image.getDisplayScale(0), 2);
    case 68: {
        double w = image.getWidthMm(), h = image.getHeightMm();
        if (w == 0 || h == 0)
            return {};
        return fillMessage(util::getMessage(msg::MmXMm_2252), {roundedG(w, decimalsOf(68)), roundedG(h, decimalsOf(68))});
    }
    case 69: {
        double density = 0;
        if (options.drawerMode == 1) {
            density = options.outputPixelsPerMm;
        } else {
            if (s.monitorSizeXMm > 0)
                density = s.monitorPixelsX / s.monitorSizeXMm;
            if (s.monitorSizeYMm > 0)
                density = std::max(density, s.monitorPixelsY / s.monitorSizeYMm);
        }
        const double spacing = image.getMaxPixelSpacing();
        if (density <= 0 || spacing <= 0)
            return {};
        return fixed(image.getDisplayScale(0) / (spacing * density), 2);
    }
    case 70:
        return util::formatTime(image.getAttr(ImageAttr::ImageTime), true);
    case 71: {
        std::string time;
        return image.getTagValueByPath(time, 0x0008, 0x0032, dictionary(), true, true, std::string());
    }
    case 73:
        return image.hasSliceLocation() ? fixed(image.getSliceLocation(), 2) : std::string();
    case 74: {
        const double thickness = image.getSliceThickness(false, true);
        return thickness > 0 ? fixed(thickness, 2) : std::string();
    }
    case 76:
        if (!param || !param->hasImageOrientation)
            return {};
        return fixed(param->rowCosines[0], 2) + "," + fixed(param->rowCosines[1], 2) + "," +
               fixed(param->rowCosines[2], 2) + " / " + fixed(param->columnCosines[0], 2) + "," +
               fixed(param->columnCosines[1], 2) + "," + fixed(param->columnCosines[2], 2);
    case 77:
        if (!param || !param->hasImagePosition)
            return {};
        return fixed(param->imagePosition[0], 2) + "," + fixed(param->imagePosition[1], 2) + "," +
               fixed(param->imagePosition[2], 2);
    case 78:
        return intText(getSignedRotation(&image)) + " deg";
    case 82:
    case 83: {
        const std::string& text = image.getAttr(kind == 82 ? ImageAttr::RepetitionTime : ImageAttr::EchoTime);
        if (text.empty())
            return {};
        return roundedG(ImageParam::leadingNumber(text.c_str()), decimalsOf(kind));
    }
    case 90:
    case 91: {
        if (dsa_)
            return intText(util::roundToInt(kind == 90 ? dsa_->rate : dsa_->intercept - 50)) + " %";
        double width = 0, level = 0;
        if (VideoClient* client = findActiveVideoClient(&image); !client || !client->getWWWL(width, level))
            image.getWindow(width, level);
        return roundedG(cutDecimals(kind == 90 ? width : level, 2), decimalsOf(kind));
    }
    case 92:
        return image.isSigmoid() ? "SIGMOID" : "";
    case 93:
        return image.getOpacity() ? image.getOpacity()->name() : std::string();
    case 94: {
        const ImageInfo* focus = getFocusImageEx(false);
        return focus && focus->getColorLut() ? focus->getColorLut()->name() : std::string();
    }
    case 95: {
        const int count = getImageCount(false);
        return count >= 2 ? intText(count) : std::string();
    }
    case 97: {
        std::string text;
        image.getTagValueByPath(text, 0x0018, 0x0095, dictionary(), true, false, std::string());
        double bandwidth = 0;
        if (text.empty() || !util::parseDouble(text, bandwidth))
            return {};
        return roundedG(image.getHeight() * bandwidth / 2000.0, decimalsOf(97));
    }
    case 98:
        return anonymous_ ? anonymousName_ : std::string();
    case 101:
        return spineLabelOf(image);
    default:
        return {};
    }
}

std::string ImageModel::spineLabelOf(const ImageInfo& image) const
{
    const int mode = getViewMode();
    if (!((mode == 0 && image.getImagePlane() == 1) || mode == 1) || !spineLookup())
        return {};
    const StudyInfo* study = image.getStudy();
    const ImageParam* param = image.getImageParam();
    if (!study || !param || !param->hasImagePosition || !param->hasImageOrientation)
        return {};
    const auto labels = spineLookup()(study->getValue(12, 0));
    if (labels.size() < 2)
        return {};
    const double* n = param->normal;
    const double* p = param->imagePosition;
    const auto distance = [&](const dPoint& q) { return n[0] * (q.x - p[0]) + n[1] * (q.y - p[1]) + n[2] * (q.z - p[2]); };
    for (std::size_t i = 0; i + 1 < labels.size(); ++i) {
        const double a = distance(labels[i].second), b = distance(labels[i + 1].second);
        if ((a < 0) != (b < 0))
            return labels[i].first + "/" + labels[i + 1].first;
    }
    return {};
}

std::string ImageModel::getOverlayText(bool withLabel, const ImageInfo& image, const OverlayTextOptions& options,
                                       const OverlayTagPart& part)
{
    const StackDisplaySettings& s = displaySettings();
    const StudyInfo* study = image.getStudy();
    const bool privacy = options.essentialOnly || anonymous_ || (study && study->isAnonymised());
    const int kind = part.kind;
    if (kind >= 0 && kind < kOverlayItemCount) {
        switch (guardOf(kind)) {
        case Guard::Privacy:
            if (privacy)
                return {};
            break;
        case Guard::StudyDate:
            if (options.essentialOnly || anonymous_)
                return {};
            break;
        case Guard::RealSize:
            if (options.essentialOnly || !s.useRealSize)
                return {};
            break;
        case Guard::Essential:
            if (options.essentialOnly)
                return {};
            break;
        case Guard::Always:
            break;
        }
        std::string value = overlayItemValue(kind, image, options);
        if (value.empty() || !withLabel)
            return value;
        const OverlayItemDef* item = getOverlayItem(kind);
        const auto index = static_cast<std::size_t>(kind);
        const std::string prefix = s.itemTextsLoaded ? s.itemPrefixes[index] : item->defaultPrefix;
        const std::string suffix = s.itemTextsLoaded ? s.itemSuffixes[index] : std::string(item->defaultSuffix);
        return prefix + value + suffix;
    }
    switch (kind) {
    case OverlayTagPart::kTag: {
        const std::string key = part.formatValue(false);
        const bool released = std::find(s.releasedTags.begin(), s.releasedTags.end(), key) != s.releasedTags.end();
        if (!released && (privacy || options.maskLevel > 0))
            return {};
        std::string value;
        image.getTagValueByPath(value, part.group, part.element, dictionary(), true, true, part.rawText);
        if (part.format.empty() || s.overlayScript.empty())
            return value;
        Logger* logger = util::appContext() ? util::appContext()->getLogger() : nullptr;
        if (logger) {
            logger->write(Logger::kDebug, "Lua Format." + part.format);
            logger->write(Logger::kDebug, "Lua Arg." + part.argument);
            logger->write(Logger::kDebug, "Lua Tag." + value);
        }
        std::string result, error;
        if (OverlayScript::run(s.overlayScript, part.format, part.argument, value, result, error))
            return result;
        if (logger)
            logger->write(Logger::kError, "Lua Script Error." + error);
        return value;
    }
    case -4:
        if (options.essentialOnly || groupNumber_ < 0)
            return {};
        return "Gr." + intText(groupNumber_ + 1);
    case -5: {
        if (image.getRotation() == 0)
            return {};
        Annotation* annotations = const_cast<ImageInfo&>(image).getAnnotation(false);
        if (!annotations)
            return {};
        bool measured = false;
        for (const char* type : {"echo_distance", "time", "speed", "accel", "qlv_ed", "qlv_es", "doppler", "e_a"})
            measured = measured || annotations->hasType(type);
        if (!measured)
            return {};
        const bool indent = s.useOtherStudyBracket && study && study->getValue(131, 0) == "0";
        return (indent ? "  " : "") + util::getMessage(msg::RotatingUnableToMeasure_3833);
    }
    case -3: {
        if (options.essentialOnly)
            return {};
        std::string text = image.isSuvActive() ? "SUV" : "";
        text += compartmentLabel_;
        return text;
    }
    default:
        return {};
    }
}

std::string ImageModel::overlayTextCallback(const OverlayImageView* view, ImageModel* model, void* context,
                                            const OverlayTagPart& part)
{
    const auto* stackView = dynamic_cast<const StackOverlayImageView*>(view);
    if (!stackView || !model)
        return {};
    static const OverlayTextOptions defaults;
    const OverlayTextOptions& options = context ? *static_cast<const OverlayTextOptions*>(context) : defaults;
    return model->getOverlayText(true, stackView->image(), options, part);
}
