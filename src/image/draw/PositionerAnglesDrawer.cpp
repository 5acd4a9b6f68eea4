#include "image/draw/PositionerAnglesDrawer.h"

#include "image/draw/DrawUtil.h"
#include "util/TextUtil.h"
#include "util/dPain.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

bool isZero(double v)
{
    return std::fabs(v) < kEpsilon;
}

QColor anglesColourOf(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

std::atomic<bool> openGlLoaded{false};

} // namespace

PositionerAnglesDrawer::PositionerAnglesDrawer() = default;

PositionerAnglesDrawer::~PositionerAnglesDrawer() = default;

bool PositionerAnglesDrawer::setFont(const QFont& font)
{
    if (!font_ || !(*font_ == font))
        font_ = std::make_unique<QFont>(font);
    return font_ != nullptr;
}

std::string PositionerAnglesDrawer::angleText(const dPoint& normal)
{
    const double nx = normal.x, ny = normal.y, nz = normal.z;
    const double primary = isZero(ny) ? (nx < -kEpsilon ? -90.0 : 90.0) : std::atan2(nx, -ny) * kDegrees;
    const double secondary = isZero(nx) && isZero(ny) ? (nz < -kEpsilon ? -90.0 : 90.0)
                                                      : std::atan(nz / std::sqrt(nx * nx + ny * ny)) * kDegrees;
    const int p = util::roundToInt(primary), s = util::roundToInt(secondary);
    int a = p;
    if (s == 90)
        a = 180;
    else if (s == -90)
        a = 0;
    else if (a == -180)
        a = 180;
    char text[64];
    std::snprintf(text, sizeof text, "%s:%3d %s:%2d", a < 0 ? "RAO" : "LAO", std::abs(a), s < 0 ? "CAU" : "CRA",
                  std::abs(s));
    return text;
}

bool PositionerAnglesDrawer::updateText(const QPaintDevice* reference, const dPain& plane)
{
    text_ = angleText(plane.n);
    const QFont font = font_ ? *font_ : QFont();
    const QString text = QString::fromStdString(text_);
    const QFontMetrics metrics = reference ? QFontMetrics(font, reference) : QFontMetrics(font);
    const int width = std::max(1, metrics.horizontalAdvance(text)), height = std::max(1, metrics.height());
    if (image_ && (image_->width() != width || image_->height() != height))
        image_.reset();
    if (!image_) {
        image_ = std::make_unique<QImage>(width, height, QImage::Format_ARGB32);
        if (image_->isNull()) {
            image_.reset();
            return false;
        }
        ++generation_;
    }
    // A transparent background: what the colour key RGB(64, 64, 64) of the
    // copy left out.
    image_->fill(Qt::transparent);
    QPainter painter(image_.get());
    painter.setFont(font);
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    painter.setPen(anglesColourOf(DrawUtil::getContrastColor(colour_)));
    painter.drawText(QRect(1, 1, width, height), flags, text);
    painter.setPen(anglesColourOf(colour_));
    painter.drawText(QRect(0, 0, width, height), flags, text);
    return true;
}

bool PositionerAnglesDrawer::drawText(QPainter* target, int x, int y, int width, int alignment) const
{
    if (!target || !image_)
        return false;
    const int left = alignment == 1 ? x + (width - image_->width()) / 2 : x;
    target->save();
    target->setRenderHint(QPainter::SmoothPixmapTransform, true);
    target->drawImage(QPoint(left, y - image_->height()), *image_);
    target->restore();
    return true;
}

bool OpenGLLibrary::load()
{
    openGlLoaded.store(true);
    return true;
}

void OpenGLLibrary::free()
{
    openGlLoaded.store(false);
}

bool OpenGLLibrary::isAvailable()
{
    return openGlLoaded.load();
}
