// Physical geometry of an image record: pixel spacing with the magnification
// and aspect corrections, slice location and thickness with the slice
// override, position and orientation, the anatomical plane, orientation
// comparisons and the values by which images are sorted by position.

#include "model/ImageInfo.h"

#include "image/Tolerance.h"
#include "image/VMkImage.h"
#include "model/ImageParam.h"
#include "model/StudyInfo.h"
#include "settings/profile/MammoImageClasses.h"
#include "util/TextUtil.h"
#include "util/dPain.h"

#include <algorithm>
#include <cmath>

namespace {

// The two aspect corrections of a pixel image that was stretched to square
// pixels: h > v widened the columns (X shrinks), h < v the rows (Y shrinks).
double correctX(const ImageParam& p, bool stretched, double value)
{
    const double h = p.aspectHorizontal, v = p.aspectVertical;
    if (stretched && h != 0 && v != 0 && h > v)
        value *= v / h;
    return value;
}

double correctY(const ImageParam& p, bool stretched, double value)
{
    const double h = p.aspectHorizontal, v = p.aspectVertical;
    if (stretched && h != 0 && v != 0 && h < v)
        value *= h / v;
    return value;
}

double magnified(const ImageParam& p, bool apply, double value)
{
    return apply && p.magnification != 0 ? value / p.magnification : value;
}

bool isStretched(const ImageInfo& record)
{
    return record.getPixelImage() && record.getPixelImage()->isAspectResampled();
}

// One spacing of the current record: X (horizontal) or Y, magnified when
// asked, corrected for a stretched pixel image; 0 without a record.
double correctedSpacing(const ImageInfo& record, double ImageParam::*field, bool horizontal, bool applyMagnification)
{
    const ImageParam* p = record.getImageParam();
    if (!p)
        return 0;
    const double value = magnified(*p, applyMagnification, p->*field);
    return horizontal ? correctX(*p, isStretched(record), value) : correctY(*p, isStretched(record), value);
}

std::string_view studyKey(const StudyInfo* study)
{
    return study ? std::string_view(study->getValue(12, 0)) : std::string_view();
}

dPoint pointOf(const double* v)
{
    return {v[0], v[1], v[2]};
}

// "%g\\%g\\..." of count values.
std::string joinedG(const double* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "\\" : "") + util::formatG(values[i]);
    return text;
}

// Slot 21 and slot 20 texts of a parameter record; empty without the value.
std::string planePositionText(const ImageParam& p)
{
    return p.hasImagePosition ? joinedG(p.imagePosition, 3) : std::string();
}

std::string planeOrientationText(const ImageParam& p)
{
    if (!p.hasImageOrientation)
        return {};
    const double cosines[6] = {p.rowCosines[0],    p.rowCosines[1],    p.rowCosines[2],
                               p.columnCosines[0], p.columnCosines[1], p.columnCosines[2]};
    return joinedG(cosines, 6);
}

} // namespace

// Pixel spacing --------------------------------------------------------------------

double ImageInfo::getPixelSpacingX(bool applyMagnification) const
{
    return correctedSpacing(*this, &ImageParam::spacingX, true, applyMagnification);
}

double ImageInfo::getPixelSpacingY(bool applyMagnification) const
{
    return correctedSpacing(*this, &ImageParam::spacingY, false, applyMagnification);
}

double ImageInfo::getCalibratedSpacingX(bool applyMagnification) const
{
    return correctedSpacing(*this, &ImageParam::calibratedSpacingX, true, applyMagnification);
}

double ImageInfo::getCalibratedSpacingY(bool applyMagnification) const
{
    return correctedSpacing(*this, &ImageParam::calibratedSpacingY, false, applyMagnification);
}

double ImageInfo::getMaxPixelSpacing() const
{
    const ImageParam* p = getImageParam();
    if (!p)
        return 1;
    const bool stretched = isStretched(*this);
    const double y = correctY(*p, stretched, magnified(*p, true, p->spacingY == 0 ? 1 : p->spacingY));
    const double x = correctX(*p, stretched, magnified(*p, true, p->spacingX == 0 ? 1 : p->spacingX));
    return std::max(x, y);
}

double ImageInfo::getMagnificationFactor() const
{
    if (imageMode == 2 || !primaryParam || std::fabs(primaryParam->magnification) < 0x1p-52)
        return 1;
    return primaryParam->magnification;
}

bool ImageInfo::hasPixelSpacing() const
{
    const ImageParam* p = getImageParam();
    return p && p->spacingX != 0 && p->spacingY != 0;
}

void ImageInfo::setPixelSpacing(double mm)
{
    ImageParam* p = getImageParam();
    if (!p)
        return;
    p->spacingX = p->spacingY = mm;
    p->aspectHorizontal = p->aspectVertical = 1;
}

// Slice location and thickness --------------------------------------------------------

double ImageInfo::getSliceLocation() const
{
    if (geometryOverride)
        return overrideSliceLocation;
    const ImageParam* p = getImageParam();
    return p ? p->sliceLocation : 0;
}

bool ImageInfo::hasSliceLocation() const
{
    if (geometryOverride)
        return true;
    const ImageParam* p = getImageParam();
    return p && p->hasSliceLocation;
}

double ImageInfo::getSliceThickness(bool applyMagnification, bool singleFrame) const
{
    if (geometryOverride)
        return overrideSliceThickness;
    const ImageParam* p = getImageParam();
    if (!p)
        return 0;
    const double value = magnified(*p, applyMagnification, ImageParam::leadingNumber(p->sliceThicknessText.c_str()));
    if (singleFrame || tilingMode != kCombinedSlab)
        return value;
    double sum = 0;
    for (const ImageInfo* frame : tiledFrames)
        sum += frame->getSliceThickness(applyMagnification, false);
    return sum;
}

bool ImageInfo::hasSliceThickness() const
{
    if (geometryOverride)
        return true;
    const ImageParam* p = getImageParam();
    return p && p->hasSliceThickness;
}

std::string ImageInfo::getSliceThicknessText() const
{
    const ImageParam* p = getImageParam();
    return p ? p->sliceThicknessText : std::string("0.0");
}

bool ImageInfo::isSliceThicknessDifferent(const ImageInfo& other) const
{
    return getSliceThickness(false, false) != other.getSliceThickness(false, false);
}

void ImageInfo::setSliceGeometry(double location, double thickness)
{
    geometryOverride = true;
    overrideSliceLocation = location;
    overrideSliceThickness = thickness;
    const std::string locationText = util::formatG(location);
    const std::string thicknessText = util::formatG(thickness);
    attrs[static_cast<std::size_t>(ImageAttr::SliceLocation)] = locationText;
    attrs[static_cast<std::size_t>(ImageAttr::SliceThickness)] = thicknessText;
    for (ImageParam* p : {primaryParam.get(), alternateParam.get()}) {
        if (!p)
            continue;
        p->hasSliceLocation = true;
        p->sliceLocation = location;
        p->hasSliceThickness = true;
        p->sliceThicknessText = thicknessText;
    }
}

void ImageInfo::setSliceThickness(int number, double thickness)
{
    resliceNumber = number;
    const bool none = util::compare(thickness, 0, 0x1p-52) <= 0;
    ImageParam* last = nullptr;
    for (ImageParam* p : {alternateParam.get(), primaryParam.get()}) {
        if (!p)
            continue;
        p->hasSliceThickness = !none;
        p->sliceThicknessText = none ? std::string() : util::formatG(thickness);
        last = p;
    }
    if (geometryOverride)
        return;
    const std::string text = last ? last->sliceThicknessText : std::string();
    setAttr(ImageAttr::SliceThickness, text.c_str());
}

// Position and orientation --------------------------------------------------------------

bool ImageInfo::hasImagePosition() const
{
    const ImageParam* p = getImageParam();
    return p && p->hasImagePosition;
}

dPoint ImageInfo::getImagePosition(bool raw) const
{
    const ImageParam* p = getImageParam();
    if (!p || !p->hasImagePosition)
        return {0, 0, 0};
    dPoint position = pointOf(p->imagePosition);
    if (!raw && p->hasFrameOffset)
        position = position.minus(pointOf(p->frameOffset));
    return position;
}

bool ImageInfo::hasImageOrientation() const
{
    const ImageParam* p = getImageParam();
    return p && p->hasImageOrientation;
}

dPoint ImageInfo::getRowDirection() const
{
    const ImageParam* p = getImageParam();
    return p ? pointOf(p->rowCosines) : dPoint(0, 0, 0);
}

dPoint ImageInfo::getColumnDirection() const
{
    const ImageParam* p = getImageParam();
    return p ? pointOf(p->columnCosines) : dPoint(0, 0, 0);
}

dPoint ImageInfo::getNormalDirection() const
{
    const ImageParam* p = getImageParam();
    return p ? pointOf(p->normal) : dPoint(0, 0, 0);
}

int ImageInfo::getImagePlane() const
{
    const ImageParam* p = getImageParam();
    return p ? p->planeCode : 0;
}

bool ImageInfo::isRowDirectionNegative() const
{
    const dPoint row = getRowDirection();
    switch (getImagePlane()) {
    case 1:
    case 3: return row.x < 0;
    case 2: return row.y < 0;
    default: return false;
    }
}

bool ImageInfo::isColumnDirectionNegative() const
{
    const dPoint column = getColumnDirection();
    switch (getImagePlane()) {
    case 1: return column.y < 0;
    case 2:
    case 3: return column.z < 0;
    default: return false;
    }
}

bool ImageInfo::isFeetFirst() const
{
    const ImageParam* p = getImageParam();
    return p && p->feetFirst;
}

bool ImageInfo::hasFrameTime() const
{
    const ImageParam* p = getImageParam();
    return p && p->hasFrameTime;
}

bool ImageInfo::hasRecognizedZ() const
{
    const ImageParam* p = getImageParam();
    return p && p->hasRecognizedZ;
}

double ImageInfo::getRecognizedZ() const
{
    const ImageParam* p = getImageParam();
    return p && p->hasRecognizedZ ? p->recognizedZ : 0;
}

void ImageInfo::setRecognizedZ(double z)
{
    if (ImageParam* p = getImageParam()) {
        p->hasRecognizedZ = true;
        p->recognizedZ = z;
    }
}

bool ImageInfo::hasScanPosition() const
{
    const ImageParam* p = getImageParam();
    return p && p->hasScanPosition;
}

dPoint ImageInfo::getScanPosition() const
{
    const ImageParam* p = getImageParam();
    return p && p->hasScanPosition ? pointOf(p->scanPosition) : dPoint(0, 0, 0);
}

void ImageInfo::setScanPosition(const dPoint& position)
{
    if (ImageParam* p = getImageParam()) {
        p->hasScanPosition = true;
        p->scanPosition[0] = position.x;
        p->scanPosition[1] = position.y;
        p->scanPosition[2] = position.z;
    }
}

bool ImageInfo::isOrientationDifferent(const ImageInfo& other, double tolerance) const
{
    const bool mine = hasImageOrientation(), theirs = other.hasImageOrientation();
    if (mine != theirs)
        return true;
    if (!mine)
        return false;
    const ImageParam* a = getImageParam();
    const ImageParam* b = other.getImageParam();
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a->rowCosines[i] - b->rowCosines[i]) > tolerance ||
            std::fabs(a->columnCosines[i] - b->columnCosines[i]) > tolerance)
            return true;
    return false;
}

bool ImageInfo::hasPatientOrientation() const
{
    const ImageParam* p = getImageParam();
    return p && p->hasPatientOrientation;
}

bool ImageInfo::isPatientOrientationDifferent(const ImageInfo& other, bool checkStudy, bool checkExcluded) const
{
    if (checkStudy && studyKey(study_) != studyKey(other.study_))
        return true;
    if (checkExcluded && (positionExcluded || other.positionExcluded))
        return true;
    const bool mine = hasPatientOrientation(), theirs = other.hasPatientOrientation();
    if (mine != theirs)
        return true;
    if (!mine)
        return false;
    const ImageParam* a = getImageParam();
    const ImageParam* b = other.getImageParam();
    return a->columnDirection != b->columnDirection || a->rowDirection != b->rowDirection;
}

void ImageInfo::setPlaneGeometry(const int size[2], double angle1, double angle2, double angle3)
{
    for (ImageParam* p : {alternateParam.get(), primaryParam.get()})
        if (p)
            p->rotateAboutCentre(size, angle1, angle2, angle3);
    writePlaneSlots();
}

void ImageInfo::setPlaneGeometry(const dPoint& position, const dPoint& row, const dPoint& column)
{
    const dPain plane(position, row, column);
    for (ImageParam* p : {alternateParam.get(), primaryParam.get()})
        if (p)
            p->setPlane(plane);
    writePlaneSlots();
}

void ImageInfo::writePlaneSlots()
{
    const ImageParam* last = primaryParam ? primaryParam.get() : alternateParam.get();
    attrs[static_cast<std::size_t>(ImageAttr::ImagePosition)] = last ? planePositionText(*last) : std::string();
    attrs[static_cast<std::size_t>(ImageAttr::ImageOrientation)] = last ? planeOrientationText(*last) : std::string();
}

// Sorting support ---------------------------------------------------------------------------

int ImageInfo::getGeometrySortSlot(int kind) const
{
    const ImageParam* p = getImageParam();
    if (!p || util::isMammographyImage(*this) || util::isTomosynthesisImage(*this))
        return -1;
    const int location = p->hasSliceLocation ? 17 : -1;
    switch (kind) {
    case 0: return location;
    case 1: return p->hasImagePosition ? 21 : location;
    case 2: return p->hasImageTime ? 16 : location;
    case 3: return 0;
    default: return -1;
    }
}

bool ImageInfo::getGeometrySortValue(int slot, double& x, double& y, double& z) const
{
    const ImageParam* p = getImageParam();
    if (!p)
        return false;
    switch (slot) {
    case 16: x = 0, y = 0, z = p->imageTime; return true;
    case 17: x = 0, y = 0, z = p->sliceLocation; return true;
    case 21: x = p->imagePosition[0], y = p->imagePosition[1], z = p->imagePosition[2]; return true;
    default: return false;
    }
}

bool ImageInfo::getGeometryDifference(const ImageInfo& other, int slot, int& axis, double& difference,
                                      int preferredAxis) const
{
    const ImageParam* a = getImageParam();
    const ImageParam* b = other.getImageParam();
    if (!a || !b)
        return false;
    const auto rounded = [](double d) { return std::fabs(d) < 0.001 ? 0.0 : d; };
    if (slot == 16 || slot == 17) {
        axis = slot == 16 ? 1 : 0;
        difference = rounded(slot == 16 ? a->imageTime - b->imageTime : a->sliceLocation - b->sliceLocation);
        return true;
    }
    if (slot != 21)
        return false;
    // Index 0 z, 1 y, 2 x (axis codes 2, 3, 4): on equal sizes the earlier
    // one wins.
    const double d[3] = {a->imagePosition[2] - b->imagePosition[2], a->imagePosition[1] - b->imagePosition[1],
                         a->imagePosition[0] - b->imagePosition[0]};
    int order[3] = {0, 1, 2};
    std::stable_sort(order, order + 3, [&](int i, int j) { return std::fabs(d[i]) > std::fabs(d[j]); });
    axis = 2 + order[0];
    difference = rounded(d[order[0]]);
    const int second = 2 + order[1];
    if (preferredAxis != -1 && preferredAxis != axis && second == preferredAxis &&
        std::fabs(d[order[0]]) - std::fabs(d[order[1]]) <= geometryTolerance) {
        axis = preferredAxis;
        difference = d[order[1]];
    }
    return true;
}

// Shown alike, reslices --------------------------------------------------------------------

bool ImageInfo::isShownDifferently(const ImageInfo& other, bool compareScale) const
{
    if (studyKey(study_) != studyKey(other.study_))
        return false;
    if (isPatientOrientationDifferent(other, true, false) || !compareScale)
        return true;
    if (getAttr(ImageAttr::SopInstanceUid) != other.getAttr(ImageAttr::SopInstanceUid))
        return true;
    return drawScale() < other.drawScale();
}

void ImageInfo::setResliceOf(const ImageInfo& source, const ResliceParameters& parameters)
{
    if (&source != this)
        copyFrom(source, true);
    resliceNumber = parameters.number;
    resliceKind = parameters.kind;
    resliceValue = parameters.value;
    storedWidth = parameters.width;
    storedHeight = parameters.height;
    ImageParam* last = nullptr;
    for (ImageParam* p : {alternateParam.get(), primaryParam.get()}) {
        if (!p)
            continue;
        if (parameters.plane)
            p->setPlane(*parameters.plane);
        last = p;
    }
    if (last) {
        // The texts of the last record, parsed back into the primary one.
        const std::string thickness = last->hasSliceThickness ? last->sliceThicknessText : std::string();
        const std::string location = last->hasSliceLocation ? util::formatG(last->sliceLocation) : std::string();
        const std::string position = planePositionText(*last);
        const std::string orientation = planeOrientationText(*last);
        if (!geometryOverride) {
            setAttr(ImageAttr::SliceThickness, thickness.c_str());
            setAttr(ImageAttr::SliceLocation, location.c_str());
        }
        setAttr(ImageAttr::ImagePosition, position.c_str());
        setAttr(ImageAttr::ImageOrientation, orientation.c_str());
    }
    if (&source == this)
        return;
    fitMode = source.fitMode;
    zoomMode = source.zoomMode;
    zoomFactor = source.zoomFactor;
    panX = source.panX;
    panY = source.panY;
    panScale = source.panScale;
    paneWidth = source.paneWidth;
    paneHeight = source.paneHeight;
    initialPaneWidth = source.initialPaneWidth;
    initialPaneHeight = source.initialPaneHeight;
    profileZoomWidth = source.profileZoomWidth;
    profileZoomHeight = source.profileZoomHeight;
}
