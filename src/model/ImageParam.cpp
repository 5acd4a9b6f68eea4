#include "model/ImageParam.h"

#include "util/ParseDoubles.h"
#include "util/TextSearch.h"
#include "util/dPain.h"

#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string_view>

namespace {

template<std::size_t N>
void zero(double (&values)[N])
{
    for (double& v : values)
        v = 0;
}

template<std::size_t N>
void copyArray(double (&to)[N], const double (&from)[N])
{
    std::memcpy(to, from, sizeof to);
}

// Reads count numbers separated by backslashes into out; on a piece that is
// no number, out is zeroed and false returned.
bool parseVector(const char* text, double* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = 0;
    if (!text || !*text)
        return false;
    try {
        util::parseDoubles(text, "\\", out, count);
        return true;
    } catch (const boost::bad_lexical_cast&) {
        for (int i = 0; i < count; ++i)
            out[i] = 0;
        return false;
    }
}

char directionLetter(int code)
{
    static const char letters[] = "APRLHF";
    return code >= 1 && code <= 6 ? letters[code - 1] : '\0';
}

} // namespace

ImageParam::ImageParam()
{
    reset();
}

ImageParam::~ImageParam() = default;

double ImageParam::leadingNumber(const char* text)
{
    if (!text)
        return 0;
    double value = 0;
    if (!util::leadingDouble(std::string_view(text), value) || !std::isfinite(value))
        return 0;
    return value;
}

void ImageParam::reset()
{
    compressionKind = 0;
    hasDefaultWindow = false;
    fullRangeAdjusted = false;
    defaultWindowWidth = 0;
    defaultWindowCenter = 0;
    rescaleOffset = 0;
    rescaleSlope = 1;
    spacingX = spacingY = 0;
    aspectHorizontal = aspectVertical = 0;
    calibratedSpacingX = calibratedSpacingY = 0;
    hasSliceLocation = false;
    sliceLocation = 0;
    hasSliceThickness = false;
    sliceThicknessText.clear();
    hasImagePosition = false;
    zero(imagePosition);
    hasFrameOffset = false;
    zero(frameOffset);
    hasLandmarks = false;
    zero(landmarkOrigin);
    landmarkOption = true;
    zero(landmarkX);
    zero(landmarkY);
    zero(landmarkZ);
    landmarkKey = 0;
    hasReferencePoint = false;
    zero(referencePoint);
    hasPatientOrientation = false;
    columnDirection = 0;
    flippedVertically = false;
    rowDirection = 0;
    flippedHorizontally = false;
    feetFirst = false;
    hasImageOrientation = false;
    zero(rowCosines);
    zero(columnCosines);
    zero(normal);
    planeCode = 0;
    magnification = 1;
    topEdge = bottomEdge = leftEdge = rightEdge = 0;
    hasEdges = false;
    imageTime = 0;
    hasImageTime = false;
    frameTimeOffset = 0;
    frameDuration = 0;
    hasFrameTime = false;
    hasBasePosition = false;
    zero(basePosition);
    hasBaseOrientation = false;
    zero(baseOrientation);
    hasRecognizedZ = false;
    recognizedZ = 0;
    hasScanPosition = false;
    zero(scanPosition);
}

void ImageParam::copyFrom(const ImageParam& other)
{
    if (&other == this)
        return;
    compressionKind = other.compressionKind;
    hasDefaultWindow = other.hasDefaultWindow;
    fullRangeAdjusted = other.fullRangeAdjusted;
    defaultWindowWidth = other.defaultWindowWidth;
    defaultWindowCenter = other.defaultWindowCenter;
    rescaleOffset = other.rescaleOffset;
    rescaleSlope = other.rescaleSlope;
    spacingX = other.spacingX;
    spacingY = other.spacingY;
    aspectHorizontal = other.aspectHorizontal;
    aspectVertical = other.aspectVertical;
    hasSliceLocation = other.hasSliceLocation;
    sliceLocation = other.sliceLocation;
    hasSliceThickness = other.hasSliceThickness;
    sliceThicknessText = other.sliceThicknessText;
    hasImagePosition = other.hasImagePosition;
    copyArray(imagePosition, other.imagePosition);
    hasFrameOffset = other.hasFrameOffset;
    copyArray(frameOffset, other.frameOffset);
    hasPatientOrientation = other.hasPatientOrientation;
    columnDirection = other.columnDirection;
    flippedVertically = other.flippedVertically;
    rowDirection = other.rowDirection;
    flippedHorizontally = other.flippedHorizontally;
    feetFirst = other.feetFirst;
    hasImageOrientation = other.hasImageOrientation;
    copyArray(rowCosines, other.rowCosines);
    copyArray(columnCosines, other.columnCosines);
    copyArray(normal, other.normal);
    planeCode = other.planeCode;
    magnification = other.magnification;
    topEdge = other.topEdge;
    bottomEdge = other.bottomEdge;
    leftEdge = other.leftEdge;
    rightEdge = other.rightEdge;
    hasEdges = other.hasEdges;
    imageTime = other.imageTime;
    hasImageTime = other.hasImageTime;
    frameTimeOffset = other.frameTimeOffset;
    frameDuration = other.frameDuration;
    hasFrameTime = other.hasFrameTime;
    hasBasePosition = other.hasBasePosition;
    copyArray(basePosition, other.basePosition);
    hasBaseOrientation = other.hasBaseOrientation;
    copyArray(baseOrientation, other.baseOrientation);
    hasRecognizedZ = other.hasRecognizedZ;
    recognizedZ = other.recognizedZ;
    hasScanPosition = other.hasScanPosition;
    copyArray(scanPosition, other.scanPosition);
}

void ImageParam::setByAttribute(int slot, const char* text)
{
    const bool empty = !text || !*text;
    switch (slot) {
    case 7:
        compressionKind = empty ? 0 : std::strcmp(text, "1") == 0 ? 1 : std::strcmp(text, "2") == 0 ? 2 : 0;
        break;
    case 8:
        defaultWindowWidth = leadingNumber(text);
        hasDefaultWindow = defaultWindowWidth >= 1;
        break;
    case 9:
        defaultWindowCenter = leadingNumber(text);
        break;
    case 10: {
        rescaleSlope = 1;
        const double t = leadingNumber(text);
        if (!empty && t > 0) {
            rescaleSlope = t;
            defaultWindowWidth *= t;
            defaultWindowCenter *= t;
        }
        break;
    }
    case 11:
        rescaleOffset = leadingNumber(text);
        break;
    case 13:
        magnification = leadingNumber(text);
        if (magnification == 0)
            magnification = 1;
        break;
    case 14:
        spacingY = leadingNumber(text);
        break;
    case 15:
        spacingX = leadingNumber(text);
        break;
    case 16:
        hasImageTime = !empty;
        imageTime = empty ? 0 : leadingNumber(text);
        break;
    case 17:
        hasSliceLocation = !empty;
        sliceLocation = empty ? 0 : leadingNumber(text);
        break;
    case 18:
        hasSliceThickness = !empty;
        sliceThicknessText = empty ? std::string() : std::string(text);
        break;
    case 19: {
        hasPatientOrientation = false;
        flippedVertically = false;
        flippedHorizontally = false;
        rowDirection = columnDirection = 0;
        if (empty)
            break;
        std::string pieces[2];
        int count = 0;
        std::string_view rest(text);
        while (!rest.empty() && count < 2) {
            std::size_t cut = rest.find('\\');
            std::string_view piece = rest.substr(0, cut);
            if (!piece.empty())
                pieces[count++] = std::string(piece);
            if (cut == std::string_view::npos)
                break;
            rest.remove_prefix(cut + 1);
        }
        if (count == 2) {
            hasPatientOrientation = true;
            rowDirection = directionCodeOf(pieces[0]);
            columnDirection = directionCodeOf(pieces[1]);
        }
        break;
    }
    case 20: {
        double values[6];
        hasImageOrientation = parseVector(text, values, 6);
        for (int i = 0; i < 3; ++i) {
            rowCosines[i] = values[i];
            columnCosines[i] = values[i + 3];
        }
        planeCode = hasImageOrientation ? computePlane() : 0;
        break;
    }
    case 21:
        hasImagePosition = parseVector(text, imagePosition, 3);
        break;
    default:
        break;
    }
}

int ImageParam::computePlane() const
{
    if (!hasImageOrientation)
        return 0;
    const double rx = std::fabs(rowCosines[0]), ry = std::fabs(rowCosines[1]), rz = std::fabs(rowCosines[2]);
    const double cx = std::fabs(columnCosines[0]), cy = std::fabs(columnCosines[1]),
                 cz = std::fabs(columnCosines[2]);
    if (rx > ry && rx > rz)
        return cy > cz ? 1 : 3;
    if (ry > rz)
        return cx > cz ? 1 : 2;
    return cx > cy ? 3 : 2;
}

void ImageParam::updateOrientationEdges()
{
    if (hasImageOrientation) {
        const double* r = rowCosines;
        const double* c = columnCosines;
        normal[0] = r[1] * c[2] - r[2] * c[1];
        normal[1] = r[2] * c[0] - r[0] * c[2];
        normal[2] = r[0] * c[1] - r[1] * c[0];
    } else {
        zero(normal);
    }
    hasEdges = false;
    topEdge = bottomEdge = leftEdge = rightEdge = 0;
    if (!hasPatientOrientation) {
        if (!hasImageOrientation)
            return;
        rowDirection = rowDirectionCode(rowCosines[0], rowCosines[1], rowCosines[2]);
        columnDirection = columnDirectionCode(columnCosines[0], columnCosines[1], columnCosines[2]);
        hasPatientOrientation = true;
    }
    bottomEdge = columnDirection;
    topEdge = oppositeDirection(columnDirection);
    rightEdge = rowDirection;
    leftEdge = oppositeDirection(rowDirection);
    hasEdges = true;
}

int ImageParam::rowDirectionCode(double x, double y, double z)
{
    const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    if (ax >= ay && ax >= az)
        return x >= 0 ? 4 : 3;
    if (ay >= ax && ay >= az)
        return y >= 0 ? 2 : 1;
    return z >= 0 ? 5 : 6;
}

int ImageParam::columnDirectionCode(double x, double y, double z)
{
    const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    if (az >= ax && az >= ay)
        return z >= 0 ? 5 : 6;
    if (ay >= ax && ay >= az)
        return y >= 0 ? 2 : 1;
    return x >= 0 ? 4 : 3;
}

int ImageParam::directionCodeOf(const std::string& token)
{
    if (token.empty())
        return 0;
    switch (token[0]) {
    case 'A': case 'a': return 1;
    case 'P': case 'p': return 2;
    case 'R': case 'r': return 3;
    case 'L': case 'l': return 4;
    case 'H': case 'h': return 5;
    case 'F': case 'f': return 6;
    default: return 0;
    }
}

int ImageParam::oppositeDirection(int code)
{
    switch (code) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 4;
    case 4: return 3;
    case 5: return 6;
    case 6: return 5;
    default: return 0;
    }
}

std::string ImageParam::toPatientOrientation(int rowCode, int columnCode)
{
    const char row = directionLetter(rowCode);
    const char column = directionLetter(columnCode);
    if (!row || !column)
        return {};
    return std::string{row, '\\', column};
}

void ImageParam::setGeometry(double location, double thickness, double x, double y, double z, double rx,
                             double ry, double rz, double cx, double cy, double cz)
{
    spacingX = spacingY = std::max(spacingX, spacingY);
    if (thickness - 0 >= DBL_EPSILON) {
        // Written as a default-formatted output stream writes a double.
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << thickness;
        sliceThicknessText = out.str();
        hasSliceThickness = true;
    } else {
        sliceThicknessText.clear();
        hasSliceThickness = false;
    }
    hasSliceLocation = true;
    sliceLocation = location;
    if (hasImageOrientation) {
        rowCosines[0] = rx, rowCosines[1] = ry, rowCosines[2] = rz;
        columnCosines[0] = cx, columnCosines[1] = cy, columnCosines[2] = cz;
        planeCode = computePlane();
    }
    if (hasImagePosition)
        imagePosition[0] = x, imagePosition[1] = y, imagePosition[2] = z;
    hasPatientOrientation = false;
    updateOrientationEdges();
}

void ImageParam::saveBaseOrientation()
{
    if (!hasImageOrientation || hasBaseOrientation)
        return;
    for (int i = 0; i < 3; ++i) {
        baseOrientation[i] = rowCosines[i];
        baseOrientation[i + 3] = columnCosines[i];
    }
    hasBaseOrientation = true;
}

void ImageParam::saveBase()
{
    if (!hasBasePosition) {
        copyArray(basePosition, imagePosition);
        hasBasePosition = true;
    }
    saveBaseOrientation();
}

void ImageParam::rotateAboutCentre(const int size[2], double a1, double a2, double a3)
{
    if (!hasImageOrientation || !hasImagePosition)
        return;
    saveBase();
    const double s = spacingX == 0 ? 1.0 : spacingX;
    const double w2 = size[0] / 2.0;
    const double h2 = size[1] / 2.0;
    const dPoint base(basePosition[0], basePosition[1], basePosition[2]);
    const dPoint row(baseOrientation[0], baseOrientation[1], baseOrientation[2]);
    const dPoint column(baseOrientation[3], baseOrientation[4], baseOrientation[5]);
    const dPoint centre(base.x + s * (w2 * row.x + h2 * column.x), base.y + s * (w2 * row.y + h2 * column.y),
                        base.z + s * (w2 * row.z + h2 * column.z));
    dPain plane(base, row, column);
    plane.rotateAroundPoint(centre, a1, a2, a3);
    rowCosines[0] = plane.u.x, rowCosines[1] = plane.u.y, rowCosines[2] = plane.u.z;
    columnCosines[0] = plane.v.x, columnCosines[1] = plane.v.y, columnCosines[2] = plane.v.z;
    imagePosition[0] = plane.origin.x, imagePosition[1] = plane.origin.y, imagePosition[2] = plane.origin.z;
    hasPatientOrientation = false;
    updateOrientationEdges();
}

void ImageParam::setPlane(const dPain& plane)
{
    if (!hasImageOrientation || !hasImagePosition)
        return;
    saveBase();
    imagePosition[0] = plane.origin.x, imagePosition[1] = plane.origin.y, imagePosition[2] = plane.origin.z;
    rowCosines[0] = plane.u.x, rowCosines[1] = plane.u.y, rowCosines[2] = plane.u.z;
    columnCosines[0] = plane.v.x, columnCosines[1] = plane.v.y, columnCosines[2] = plane.v.z;
    hasPatientOrientation = false;
    updateOrientationEdges();
}

bool ImageParam::intersectPlane(const ImageParam& other, double& px, double& py, double& pz, double& dx, double& dy,
                                double& dz) const
{
    const dPoint o(imagePosition[0], imagePosition[1], imagePosition[2]);
    const dPain self(o, dPoint(rowCosines[0], rowCosines[1], rowCosines[2]),
                     dPoint(columnCosines[0], columnCosines[1], columnCosines[2]),
                     dPoint(normal[0], normal[1], normal[2]));
    const dPain that(dPoint(other.imagePosition[0], other.imagePosition[1], other.imagePosition[2]), dPoint(),
                     dPoint(), dPoint(other.normal[0], other.normal[1], other.normal[2]));
    dPoint point, direction;
    if (!self.intersectPlane(point, direction, that))
        return false;
    px = point.x, py = point.y, pz = point.z;
    dx = direction.x, dy = direction.y, dz = direction.z;
    return true;
}
