// The document's reference point, the sphere section, the window
// rectangles and the queue of display states.
#include "model/document/QXImageDoc.h"

#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/IDocumentHost.h"
#include "model/document/ImageModel.h"
#include "model/document/OperationQue.h"
#include "model/document/TemporaryPresentationList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kTinySpacing = std::numeric_limits<double>::epsilon();  // 2^-52

bool sameStudy(const ImageInfo& a, const ImageInfo& b)
{
    const StudyInfo* sa = a.getStudy();
    const StudyInfo* sb = b.getStudy();
    if (sa == sb)
        return true;
    return sa && sb && !sa->getValue(12, 0).empty() && sa->getValue(12, 0) == sb->getValue(12, 0);
}

int roundHalfAway(double v)
{
    return static_cast<int>(std::lround(v));
}

} // namespace

void QXImageDoc::setReferencePoint(ImageModel* model, ImageInfo* image, double x, double y, double z, bool is3D)
{
    refModel = model;
    refImage = image;
    refX = x;
    refY = y;
    refZ = z;
    refIs3D = is3D;
}

bool QXImageDoc::projectReferencePoint(double out[2], ImageModel* model, ImageInfo* image) const
{
    if (!model || !image || !refModel || !refImage)
        return false;
    switch (documentSettings_.anyStack) {
    case 1:
    case 3:
        break;
    case 2:
        if (!sameStudy(*image, *refImage))
            return false;
        break;
    default:
        if (model != refModel)
            return false;
        break;
    }
    const double sx = image->getPixelSpacingX(true);
    const double sy = image->getPixelSpacingY(true);
    const bool geometry = image->hasImagePosition() && image->hasImageOrientation() && std::fabs(sx) >= kTinySpacing &&
                          std::fabs(sy) >= kTinySpacing;
    if (!geometry) {
        if (refIs3D)
            return false;
        out[0] = refX;
        out[1] = refY;
        return true;
    }
    if (!refIs3D)
        return false;
    const dPoint d = dPoint(refX, refY, refZ).minus(image->getImagePosition(false));
    out[0] = d.dot(image->getRowDirection()) / sx;
    out[1] = d.dot(image->getColumnDirection()) / sy;
    return true;
}

bool QXImageDoc::projectReferencePointToPixel(POINT& point, ImageModel* model, ImageInfo* image) const
{
    double out[2];
    if (!projectReferencePoint(out, model, image))
        return false;
    point.x = roundHalfAway(out[0]);
    point.y = roundHalfAway(out[1]);
    return true;
}

void QXImageDoc::clearReferencePoint()
{
    const bool wasSet = refModel && refImage;
    refModel = nullptr;
    refImage = nullptr;
    refX = refY = refZ = 0;
    refIs3D = false;
    refFlag2 = 0;
    if (wasSet)
        notify(kReferencePointCleared, 0);
}

bool QXImageDoc::getSphereSection(const Sphere& sphere, const ImageInfo* image, RECT& outerRect, RECT& innerRect,
                                  double& distance, int& centreX, int& centreY) const
{
    distance = 0;
    if (!image)
        return false;
    return sphereSection(sphere, image, image->getDisplayScale(0), outerRect, innerRect, distance, centreX, centreY);
}

bool QXImageDoc::sphereSection(const Sphere& sphere, const ImageInfo* image, double k, RECT& outerRect,
                               RECT& innerRect, double& distance, int& centreX, int& centreY)
{
    distance = 0;
    if (!image || !image->hasImagePosition() || !image->hasImageOrientation())
        return false;
    const double sx = image->getPixelSpacingX(true);
    const double sy = image->getPixelSpacingY(true);
    // A zero spacing or scale cannot place anything.
    if (std::fabs(sx) < kTinySpacing || std::fabs(sy) < kTinySpacing || std::fabs(k) < kTinySpacing)
        return false;
    const dPoint row = image->getRowDirection();
    const dPoint column = image->getColumnDirection();
    const dPoint rel = sphere.centre.minus(image->getImagePosition(false));
    const double u = rel.dot(row);
    const double v = rel.dot(column);
    const dPoint foot(u * row.x + v * column.x, u * row.y + v * column.y, u * row.z + v * column.z);
    const double d = rel.distanceTo(foot);
    distance = d;
    const double R = sphere.radius;
    if (R < d) {
        outerRect = RECT{};
        return true;
    }
    const double cx = u / sx * k;
    const double cy = v / sy * k;
    const double hx = R / sx * k;
    const double hy = R / sy * k;
    outerRect = RECT{roundHalfAway(cx - hx), roundHalfAway(cy - hy), roundHalfAway(cx + hx), roundHalfAway(cy + hy)};
    centreX = roundHalfAway(cx);
    centreY = roundHalfAway(cy);
    const double r = std::sqrt(R * R - d * d);
    const double ix = r / sx * k;
    const double iy = r / sy * k;
    innerRect = RECT{roundHalfAway(cx - ix), roundHalfAway(cy - iy), roundHalfAway(cx + ix), roundHalfAway(cy + iy)};
    return true;
}

TemporaryPresentation* QXImageDoc::nextQueuedPresentation()
{
    return operationQueue ? operationQueue->next() : nullptr;
}

TemporaryPresentation* QXImageDoc::previousQueuedPresentation()
{
    return operationQueue ? operationQueue->previous() : nullptr;
}

TemporaryPresentation* QXImageDoc::firstQueuedPresentation()
{
    return operationQueue ? operationQueue->first() : nullptr;
}

void QXImageDoc::clearOperationQueue()
{
    if (operationQueue)
        operationQueue->clear();
}

TemporaryPresentation* QXImageDoc::getTemporaryPresentationAt(int index) const
{
    return tempPresentations ? tempPresentations->at(index) : nullptr;
}

TemporaryPresentation* QXImageDoc::getExtraPresentationAt(int index) const
{
    return extraPresentations ? extraPresentations->at(index) : nullptr;
}

RECT QXImageDoc::getViewRect() const
{
    return host_ ? host_->getViewRect() : RECT{};
}

RECT QXImageDoc::getMainWindowRect() const
{
    return host_ ? host_->getMainWindowRect() : RECT{};
}

RECT QXImageDoc::getPaneMonitorRect(bool useMainWindow) const
{
    if (!host_)
        return RECT{};
    const int pane = host_->getCurrentPaneIndex();
    if (pane < 0)
        return RECT{};
    const RECT whole = useMainWindow ? getMainWindowRect() : getViewRect();
    const DocumentSettings& s = documentSettings_;
    if (s.joinedMonitors || s.virtualSingleScreen)
        return whole;
    // Panes per screen part; a grid of 0 counts as 1, so the count ends.
    long long c = static_cast<long long>(s.monitorSplit) * s.monitorRows * s.gridRows * s.gridColumns;
    if (c < 1)
        c = 1;
    const long long paneCount = host_->getPaneCount();
    int part = 0;
    for (long long step = c - 1; step < paneCount && step < pane; step += c)
        ++part;
    const int columns = std::max(s.monitorColumns, 1);
    // More panes than the monitors hold: the last monitor, not a rectangle
    // off the screen.
    part = std::min(part, columns - 1);
    const int width = whole.width() / columns;
    RECT r = whole;
    r.left = whole.left + part * width;
    r.right = r.left + width;
    return r;
}
