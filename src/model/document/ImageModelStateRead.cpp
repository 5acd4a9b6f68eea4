// Reading a stack section back onto a stack opened from the same section.
//
// The section comes from a file of another site or a medium: every value is
// checked before it is used. A value outside its bounds (or not a number
// where a number is wanted) keeps the key's default and is logged; chains
// of annotation references are bounded and every object section is read at
// most once.

#include "model/document/ImageModel.h"
#include "model/document/ImageModelStateKeys.h"

#include "analysis/PerfusionAnalysisROItation.h"
#include "annotation/AntObject.h"
#include "annotation/Annotation.h"
#include "dicom/SFDicomFile.h"
#include "image/ColorMapData.h"
#include "image/LUTData.h"
#include "image/LUTDataList.h"
#include "image/OpacityData.h"
#include "model/FusionParameter.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/StackDisplaySettings.h"
#include "settings/IniFile.h"
#include "settings/profile/SuvUtil.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

using namespace stack_state;

namespace {

constexpr int kMaxDivide = 32;
constexpr int kMaxColorMapEntries = 256;
constexpr int kMaxObjectsPerStack = 10000;
constexpr double kMinScale = 0.01;
constexpr double kMaxScale = 99.99;
constexpr double kAxisTolerance = 1e-3;
constexpr const char* kUnknownUser = "JRV_ANNOTATION_UNKNOWN_USERID";

std::optional<long long> parseInteger(const std::string& text)
{
    long long value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && *first == ' ')
        ++first;
    while (last > first && last[-1] == ' ')
        --last;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

std::optional<double> parseNumber(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    while (end && *end == ' ')
        ++end;
    if (!end || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void logInvalid(const std::string& section, const std::string& key, const std::string& value)
{
    logState("reading state: " + section + " " + key + "='" + value.substr(0, 64) + "' is invalid; default kept");
}

// An integer key: the default when missing; the default (logged) when it
// is not an integer or lies outside lo..hi.
int readInt(const IniFile& file, const std::string& section, const std::string& key, int fallback, long long lo,
            long long hi)
{
    const std::string text = file.getString(section, key, "");
    if (text.empty())
        return fallback;
    const std::optional<long long> value = parseInteger(text);
    if (!value || *value < lo || *value > hi) {
        logInvalid(section, key, text);
        return fallback;
    }
    return static_cast<int>(*value);
}

double readDouble(const IniFile& file, const std::string& section, const std::string& key, double fallback,
                  double lo, double hi)
{
    const std::string text = file.getString(section, key, "");
    if (text.empty())
        return fallback;
    const std::optional<double> value = parseNumber(text);
    if (!value || *value < lo || *value > hi) {
        logInvalid(section, key, text);
        return fallback;
    }
    return *value;
}

double readFinite(const IniFile& file, const std::string& section, const std::string& key, double fallback)
{
    return readDouble(file, section, key, fallback, -1e300, 1e300);
}

double dot(const dPoint& a, const dPoint& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

bool isUnit(const dPoint& a)
{
    return std::fabs(dot(a, a) - 1) <= kAxisTolerance;
}

bool isOrthonormal(const dPain& plane)
{
    return isUnit(plane.u) && isUnit(plane.v) && isUnit(plane.n) && std::fabs(dot(plane.u, plane.v)) <= kAxisTolerance &&
           std::fabs(dot(plane.u, plane.n)) <= kAxisTolerance && std::fabs(dot(plane.v, plane.n)) <= kAxisTolerance;
}

bool markOnce(std::vector<int>& seen, int number)
{
    const auto at = std::lower_bound(seen.begin(), seen.end(), number);
    if (at != seen.end() && *at == number)
        return false;
    seen.insert(at, number);
    return true;
}

bool isShutterType(const std::string& type)
{
    return type == "rect_shutter" || type == "circle_shutter" || type == "polygon_shutter";
}

// The LUT a stored type names: a fixed ramp, or the list's entry of the
// name for "preset", loaded; null for any other type, an unknown name or a
// LUT that does not load.
LUTData* storedLut(const LUTDataList* luts, const std::string& type, const std::string& name)
{
    if (!luts)
        return nullptr;
    if (type == "red")
        return luts->getRedLut();
    if (type == "green")
        return luts->getGreenLut();
    if (type == "blue")
        return luts->getBlueLut();
    if (type != "preset" || name.empty())
        return nullptr;
    LUTData* lut = luts->getAt(luts->findByName(name));
    if (lut)
        lut->load(nullptr);
    return lut && lut->hasTable() ? lut : nullptr;
}

}  // namespace

void ImageModel::readImageObjects(IniFile& file, int stackIndex, int imageIndex, ImageInfo& image, int& budget,
                                  std::vector<int>& seenAnt, std::vector<int>& seenRoi)
{
    const std::string section = stackSection(stackIndex);
    const int stackNumber = stackIndex + 1;
    const int number = imageIndex + 1;
    for (int k = 1; budget > 0; ++k) {
        const int m = readInt(file, section, numbered("ANT:", number, k), 0, 0, kMaxObjectsPerStack);
        if (m <= 0)
            break;
        --budget;
        if (!markOnce(seenAnt, m)) {
            logInvalid(section, numbered("ANT:", number, k), std::to_string(m));
            continue;
        }
        const std::string objectSection = numbered("ANT:", stackNumber, m);
        const std::string type = file.getString(objectSection, "TYPE", "");
        if (type.empty())
            continue;
        std::string userId = file.getString(objectSection, "USERID", "");
        if (userId.empty())
            userId = kUnknownUser;
        const bool shutter = isShutterType(type);
        Annotation* container = shutter ? image.getShutterAnnotation(true) : image.getAnnotation(true);
        AntObject* object = shutter ? container->loadShutter(file, objectSection, userId)
                                    : container->loadObject(file, objectSection, userId);
        if (!object)
            continue;
        if (type == "voi_sphere") {
            // The sphere hangs on its image, in a view mode on the first
            // image of the list, loaded and linked to the stack's volume.
            ImageInfo* anchor = viewMode_.load() == 0 ? &image : getImageAt(0);
            if (anchor && !anchor->hasPixelImage())
                loadPlainPixels(*anchor, false);
            if (anchor && !anchor->getVolumeModel())
                anchor->setVolumeModel(this);
            object->attachImage(anchor);
        }
    }
    for (int k = 1; budget > 0; ++k) {
        const int m = readInt(file, section, numbered("PAROI:", number, k), 0, 0, kMaxObjectsPerStack);
        if (m <= 0)
            break;
        --budget;
        if (!markOnce(seenRoi, m)) {
            logInvalid(section, numbered("PAROI:", number, k), std::to_string(m));
            continue;
        }
        const std::string roiSection = numbered("PAROI:", stackNumber, m);
        std::string userId = file.getString(roiSection, "PAROIUSERID", "");
        if (userId.empty())
            userId = kUnknownUser;
        if (file.hasSection(roiSection) && image.getPerfusionROI(true)->loadFromIni(file, roiSection, &image, userId))
            image.setPerfusionRoisRestored(true);
    }
}

int ImageModel::readStackState(IniFile& file, const std::string& section, int stackIndex, bool keepDisplay)
{
    if (!ready_.load())
        return 0;
    const std::vector<ImageInfo*>& list = getImageList();
    const int count = static_cast<int>(list.size());

    // 2. Sort.
    if (!keepDisplay) {
        sortKey_ = static_cast<unsigned>(wordValue(kSortWords, file.getString(section, "SORTKEY", ""), 0));
        sortAscending_ = file.getBool(section, "DESC", false);
        secondSortKey_ = wordValue(kSecondSortWords, file.getString(section, "SECONDKEY", ""), 0);
        secondSortAscending_ = file.getBool(section, "SECONDDESC", false);
        ignoreSeriesOrder_ = file.getBool(section, "SORTNOSERIES", false);
        sortImages(false);
    }

    // 3. Focus by SOP instance (and position number).
    int focus = -1;
    if (viewMode_.load() == 0) {
        const std::string sop = file.getString(section, "FOCUS:SOP", "");
        if (!sop.empty()) {
            const std::string frameText = file.getString(section, "FOCUS:FRAME", "");
            const std::optional<long long> frame = frameText.empty() ? std::nullopt : parseInteger(frameText);
            const bool frameValid = frameText.empty() || frame.has_value();
            for (int i = 0; frameValid && i < static_cast<int>(images_.size()); ++i) {
                const ImageInfo& image = *images_[static_cast<std::size_t>(i)];
                if (image.getAttr(ImageAttr::SopInstanceUid) != sop)
                    continue;
                if (frame) {
                    const std::optional<long long> own = parseInteger(image.getAttr(ImageAttr::PositionNo));
                    if (!own || *own != *frame)
                        continue;
                }
                focus = i;
                break;
            }
        }
    }

    // 4. The oblique plane: finite, unit, orthogonal axes, else left unset.
    if (viewMode_.load() == 6) {
        obliqueCentre_ = dPoint(readFinite(file, section, "OBLIQUE:CENTER:X", 0),
                                readFinite(file, section, "OBLIQUE:CENTER:Y", 0),
                                readFinite(file, section, "OBLIQUE:CENTER:Z", 0));
        dPain plane = obliquePlane_;
        const std::pair<const char*, dPoint*> parts[] = {
            {"POS", &plane.origin}, {"X", &plane.u}, {"Y", &plane.v}, {"Z", &plane.n}};
        bool valid = true;
        for (const auto& [name, point] : parts) {
            const std::string base = std::string("OBLIQUE:") + name + ":";
            for (const auto& [axis, component] : {std::pair{"X", &point->x}, {"Y", &point->y}, {"Z", &point->z}}) {
                const std::string text = file.getString(section, base + axis, "");
                if (text.empty())
                    continue;
                const std::optional<double> value = parseNumber(text);
                valid = valid && value.has_value();
                if (value)
                    *component = *value;
            }
        }
        if (valid && isOrthonormal(plane)) {
            obliquePlane_.set(plane.origin, plane.u, plane.v, plane.n);
            givePlaneToImages(obliquePlane_);
        } else
            logInvalid(section, "OBLIQUE", "axes");
    }

    // 5, 6. Focus index and loop inside -1..n-1.
    if (focus < 0)
        focus = readInt(file, section, "FOCUSIMAGE", -1, -1, count - 1);
    focus_.store(focus);
    loopStart_ = readInt(file, section, "LOOPSTART", -1, -1, count - 1);
    loopEnd_ = readInt(file, section, "LOOPEND", -1, -1, count - 1);

    // 7. Divide 1..32 each, the selected panel inside the page.
    int columns = 1, rows = 1;
    const std::string panelText = file.getString(section, "PANEL", "");
    if (!panelText.empty()) {
        const POINT panel = file.getPoint(section, "PANEL", POINT{0, 0});
        if (panel.x >= 1 && panel.x <= kMaxDivide && panel.y >= 1 && panel.y <= kMaxDivide)
            columns = panel.x, rows = panel.y;
        else
            logInvalid(section, "PANEL", panelText);
    }
    divideColumns_ = columns, divideRows_ = rows;
    selectedPanel_ = columns > 1 || rows > 1 ? readInt(file, section, "SELPOS", 0, 0, columns * rows - 1) : 0;

    // 8. Synchronisation reference.
    if (!keepDisplay) {
        syncReference_.index = readInt(file, section, "TPOFFSET:INDEX", 0, -1, std::max(count - 1, 0));
        syncReference_.location = readFinite(file, section, "TPOFFSET:LOCATION", 0);
        syncReference_.x = readFinite(file, section, "TPOFFSET:X", 0);
        syncReference_.y = readFinite(file, section, "TPOFFSET:Y", 0);
        syncReference_.z = readFinite(file, section, "TPOFFSET:Z", 0);
    }

    // 9, 10. Window optimisation, inversion and LUT.
    const bool optimize = file.getBool(section, "WWWLOPTIMIZE", false);
    const std::string lutType = file.getString(section, "COLORLUT:TYPE", "");
    const bool invert = file.getBool(section, "FOCUS:INVERT", false) || lutType == "invert";
    LUTData* lut = invert ? nullptr
                          : storedLut(displaySettings().fusionLuts, lutType, file.getString(section, "COLORLUT:LABEL", ""));

    // 11. Opacity.
    std::shared_ptr<OpacityData> opacity;
    const std::string opacityType = file.getString(section, "OPACITY:TYPE", "");
    if (opacityType == "gamma" || opacityType == "sgamma") {
        const double level = readDouble(file, section, "OPACITY:VALUE", 1, 1e-6, 1e6);
        opacity = OpacityData::create(nullptr, opacityType == "gamma" ? OpacityData::Gamma : OpacityData::SymmetricGamma,
                                      "", "", level, false);
    } else if (opacityType == "preset") {
        // The curve of that name in the opacity folder; a name that is not a
        // plain file name loads nothing.
        const std::string label = file.getString(section, "OPACITY:LABEL", "");
        if (!label.empty())
            opacity = OpacityData::create(nullptr, OpacityData::CurveFile, displaySettings().opacityFolder, label, 1,
                                          displaySettings().opacityExponentIsGamma);
        if (!opacity && !label.empty())
            logInvalid(section, "OPACITY:LABEL", label);
    }

    // 12. Colour map of at most 256 entries.
    std::shared_ptr<ColorMapData> colorMap;
    const int entries = readInt(file, section, "CMAP:COUNT", 0, 0, kMaxColorMapEntries);
    if (entries > 0) {
        colorMap = std::make_shared<ColorMapData>();
        if (!colorMap->setSize(entries)) {
            colorMap.reset();
        } else {
            for (int i = 0; i < entries; ++i) {
                ColorMapRange* entry = colorMap->getEntry(i);
                const std::string base = numbered("CMAP:", i + 1) + ":";
                *entry = ColorMapRange{};
                if (file.getString(section, base + "MIN:COLOR", "").empty())
                    continue;
                entry->enabled = true;
                entry->color1 = file.getColor(section, base + "MIN:COLOR", 0);
                entry->color2 = file.getColor(section, base + "MAX:COLOR", 0);
                entry->value1 = readFinite(file, section, base + "MIN:RANGE", 0);
                entry->value2 = readFinite(file, section, base + "MAX:RANGE", 0);
            }
        }
    }

    // 13. Filter and rotation.
    const int filter = wordValue(kFilterWords, file.getString(section, "FILTER", ""), 0);
    const int degree = readInt(file, section, "DEGREE", 0, -360, 360);
    const bool flip = file.getBool(section, "FLIP", false);

    // 14. Subtraction: rates 0..100 (-1 keeps the stack's), frame inside the list.
    const std::string dsaMode = file.getString(section, "DSA_MODE", "");
    if (dsaMode == "avgsub" || dsaMode == "tid") {
        maskMode_ = dsaMode == "avgsub" ? 1 : 2;
        stored_.dsaOffset = file.getPoint(section, "DSA_OFFSET", POINT{0, 0});
        stored_.dsaIntercept = readInt(file, section, "DSA_INTERCEPT", -1, -1, 100);
        stored_.dsaRate = readInt(file, section, "DSA_RATE", -1, -1, 100);
        stored_.dsaFrame = readInt(file, section, "DSA_FRAME", 0, -1, std::max(count - 1, 0));
        if (!dsa_)
            dsa_ = std::make_unique<DsaParameter>();
        if (stored_.dsaRate >= 0)
            dsa_->rate = stored_.dsaRate;
        if (stored_.dsaIntercept >= 0)
            dsa_->intercept = stored_.dsaIntercept;
    }

    // 15, 16. Zoom, pan and the common window: finite, the scale 0.01..99.99.
    const int scaleMode = wordValue(kScaleWords, file.getString(section, "SCALE:MODE", ""), 1);
    const double scaleRate = readDouble(file, section, "SCALE:RATE", 1, kMinScale, kMaxScale);
    const POINT offset = file.getPoint(section, "OFFSET", POINT{0, 0});
    const bool commonWindow = !file.getString(section, "FOCUS:WW", "").empty();
    const double commonWidth = readFinite(file, section, "FOCUS:WW", 0);
    const double commonLevel = readFinite(file, section, "FOCUS:WL", 0);

    // 17. Display parameters of every image.
    if (!keepDisplay) {
        for (bool reconstructed : {false, true})
            for (ImageInfo* image : getImageListOf(reconstructed)) {
                image->setInvert(invert);
                image->setColorLut(lut);
                image->setOpacity(opacity);
                image->setColorMap(colorMap);
                image->setFilter(filter);
            }
        opacity_ = opacity;
        colorMap_ = colorMap;
    }
    stored_.wwwlOptimize = optimize;

    // 18. Per image.
    int budget = kMaxObjectsPerStack;
    std::vector<int> seenAnt, seenRoi;
    for (int i = 0; i < count; ++i) {
        ImageInfo& image = *list[static_cast<std::size_t>(i)];
        const int number = i + 1;
        if (!keepDisplay) {
            const double width = commonWindow ? commonWidth : readFinite(file, section, numbered("WW:", number), 0);
            const double level = commonWindow ? commonLevel : readFinite(file, section, numbered("WL:", number), 0);
            if (optimize)
                image.applyOptimizedWindow(false, false);
            else if (width > 0)
                image.setWindow(width, level, false);
        }
        if (file.hasKey(section, numbered("DEGREE:", number)))
            image.setRotation(readInt(file, section, numbered("DEGREE:", number), 0, -360, 360),
                              file.getBool(section, numbered("FLIP:", number), false));
        else
            image.setRotation(degree, flip);
        const double rate = file.hasKey(section, numbered("SCALE:RATE:", number))
                                ? readDouble(file, section, numbered("SCALE:RATE:", number), 1, kMinScale, kMaxScale)
                                : scaleRate;
        image.setZoom(scaleMode, rate, false);
        const POINT pan = file.hasKey(section, numbered("OFFSET:", number))
                              ? file.getPoint(section, numbered("OFFSET:", number), POINT{0, 0})
                              : offset;
        double x = 0, y = 0, panScale = 0;
        image.getStoredPan(x, y, panScale);
        image.setPan(pan.x, pan.y, panScale);
        readImageObjects(file, stackIndex, i, image, budget, seenAnt, seenRoi);
    }
    if (budget <= 0)
        logInvalid(section, "ANT", "more than 10000 objects");

    // 19. Selection and group.
    selected_.store(file.getBool(section, "SELECT", false));
    groupNumber_ = readInt(file, section, "GROUP", -1, -1, 255);

    // 20, 21.
    refreshEcvMap();
    if (stored_.fatFraction && !buildFatFractionMap(file, section))
        if (IAppContext* context = util::appContext())
            context->showText(util::getMessage(msg::FailedToCreateFatFractionMap_3740),
                              IAppContext::kStyleOk | IAppContext::kIconExclamation);
    updateVisibleRange();
    notify(event::StackFilled, 0);
    return 1;
}

void ImageModel::readPressState(IniFile& file, const std::string& section, int stackIndex)
{
    (void)stackIndex;
    if (!ready_.load())
        return;
    // The PET acquisition times (only with the configured method), read from
    // the images' own files.
    if (!images_.empty()) {
        const SuvUtil::TagReader readTags = [](ProfileImageView& view, SFDicomFile& data) {
            const std::string& path = static_cast<ImageInfo&>(view).getDicomPath();
            return !path.empty() && data.loadFile(path, true, "", nullptr, nullptr);
        };
        SuvUtil::applyAcquisitionTimeMethod(readTags, dictionary(),
                                            std::vector<ProfileImageView*>(images_.begin(), images_.end()));
    }
    const bool dicomMode = file.getBool(section, "DICOM", false);
    for (ImageInfo* image : images_)
        if (image->getStudy() && image->getStudy()->getSourceKind() == 1)
            image->setImageMode(dicomMode ? 2 : 1);
    const int count = readInt(file, section, "PRESS:COUNT", 0, 0, std::max(static_cast<int>(images_.size()) - 1, 0));
    if (count <= 0)
        return;
    const int mode = wordValue(kPressWords, file.getString(section, "PRESS:MODE", ""), 0);
    const bool thinMove = file.getBool(section, "PRESS:THINMOVE", false);
    const double slide = readFinite(file, section, "PRESS:SLIDE", 0);
    // A stack of movies refuses the slab; the reading goes on without it.
    int focus = -1;
    buildPressList(count, mode, slide, thinMove, focus);
}

void ImageModel::readMpvrState(IniFile& file, const std::string& section, int stackIndex)
{
    (void)stackIndex;
    if (!ready_.load())
        return;
    recon_.mpvrMethod = readInt(file, section, "MPVR:METHOD", 0, 0, 16);
    recon_.slab = readDouble(file, section, "MPVR:SLAB", 1.0, 0, 1e6);
    recon_.slabInPixels = file.getBool(section, "MPVR:SLABPIX", false);
    recon_.distance = readDouble(file, section, "MPVR:DISTANCE", 1.0, 0, 1e6);
    recon_.distanceInPixels = file.getBool(section, "MPVR:DISTANCEPIX", false);
    obliqueAngles_[1] = readDouble(file, section, "MPVR:DEGREE_H", obliqueAngles_[1], -360, 360);
    obliqueAngles_[0] = readDouble(file, section, "MPVR:DEGREE_V", obliqueAngles_[0], -360, 360);
    recon_.vrmMethod = readInt(file, section, "VRM:METHOD", 2, 0, 16);
    recon_.vrmDegree = readInt(file, section, "VRM:DEGREE", 15, 1, 180);
}

void ImageModel::readAnalysisState(IniFile& file, const std::string& section)
{
    stored_.fatFraction = file.getBool(section, "FATFRACTION", false);
    stored_.outOfPhaseSeriesUid = file.getString(section, "SERIES_IUID_OF_OUTOFPHASE", "");
    stored_.outOfPhaseSeriesNumber = file.getString(section, "SERIESNUMBER_OF_OUTOFPHASE", "");
    stored_.duplicatesRemoved = file.getBool(section, "DELETE_DUPLICATE", false);
    stored_.ecvEnabled = file.getBool(section, "ECV", false);
    if (stored_.ecvEnabled) {
        stored_.ecvHematocrit = readFinite(file, section, "ECV:HEMATOCRIT", 0);
        stored_.ecvIodine = readFinite(file, section, "ECV:IODINE", 0);
    }
}

void ImageModel::readFusionState(IniFile& file, int stackIndex, ImageModel* child, bool owned)
{
    const std::string section = stackSection(stackIndex);
    if (child == this) {
        logInvalid(section, "FUSION:STACKNO", "the stack itself");
        child = nullptr;
        owned = false;
    }
    setFusionChild(child, owned);
    auto parameter = std::make_unique<FusionParameter>();
    parameter->fusionType = wordValue(kFusionWords, file.getString(section, "FUSION:TYPE", ""), 1);
    parameter->rate = readInt(file, section, "FUSION:RATE", 50, 0, 100);
    parameter->pattern = wordValue(kMeshWords, file.getString(section, "FUSION:MESH", ""), 3);
    parameter->colorLut = storedLut(displaySettings().fusionLuts, file.getString(section, "FUSIONLUT:TYPE", ""),
                                    file.getString(section, "FUSIONLUT:LABEL", ""));
    setFusionParameter(std::move(parameter));
    notify(event::ImagesChanged, 0);
}

int ImageModel::readFusionStackNumber(const IniFile& file, int stackIndex, int maxStack, std::vector<int>& used)
{
    const std::string section = stackSection(stackIndex);
    const int number = readInt(file, section, "FUSION:STACKNO", 0, 0, maxStack);
    if (number <= 0)
        return 0;
    if (number == stackIndex + 1 || std::find(used.begin(), used.end(), number) != used.end()) {
        logInvalid(section, "FUSION:STACKNO", std::to_string(number));
        return 0;
    }
    used.push_back(number);
    return number;
}
