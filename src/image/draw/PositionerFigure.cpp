#include "image/draw/PositionerFigure.h"

#include "image/draw/PositionerAnglesDrawer.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <cmath>

namespace {

constexpr double h = PositionerFigure::kHalfSize;

struct Face {
    double vertices[4][3];
    double texture[4][2];
};

// The six faces in their vertex order with the texture coordinates of the
// atlas (s across the eight tile places, t = 0 the top row of a tile).
const Face kFaces[6] = {
    {{{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {{0, 1}, {0.125, 1}, {0.125, 0}, {0, 0}}},
    {{{h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}}, {{0.125, 1}, {0.25, 1}, {0.25, 0}, {0.125, 0}}},
    {{{h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}}, {{0.25, 1}, {0.375, 1}, {0.375, 0}, {0.25, 0}}},
    {{{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {{0.375, 1}, {0.5, 1}, {0.5, 0}, {0.375, 0}}},
    {{{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}}, {{0.5, 1}, {0.625, 1}, {0.625, 0}, {0.5, 0}}},
    {{{-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}}, {{0.75, 0}, {0.625, 0}, {0.625, 1}, {0.75, 1}}},
};

// Big letter, then the small letters above, below, left and right.
const char* const kTileLetters[6][5] = {
    {"P", "H", "F", "L", "R"}, {"F", "A", "P", "R", "L"}, {"R", "A", "P", "H", "F"},
    {"H", "A", "P", "L", "R"}, {"L", "A", "P", "F", "H"}, {"A", "H", "F", "R", "L"},
};

QColor colourOf(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

PositionerFigure::PositionerFigure() : angles_(std::make_unique<PositionerAnglesDrawer>()) {}

PositionerFigure::~PositionerFigure() = default;

QImage PositionerFigure::makeTile(int tile, int d)
{
    QImage image(d, d, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (tile < 0 || tile > 5 || d <= 0)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::black);
    QFont big;
    big.setFamily("DejaVu Sans");
    big.setBold(true);
    big.setPixelSize(std::max(1, d * 11 / 16));
    painter.setFont(big);
    painter.drawText(QRect(0, 0, d, d), Qt::AlignCenter, QString::fromLatin1(kTileLetters[tile][0]));
    if (d >= 128) {
        QFont small = big;
        small.setPixelSize(d / 6);
        painter.setFont(small);
        const int band = d / 5;
        painter.drawText(QRect(0, 0, d, band), Qt::AlignCenter, QString::fromLatin1(kTileLetters[tile][1]));
        painter.drawText(QRect(0, d - band, d, band), Qt::AlignCenter, QString::fromLatin1(kTileLetters[tile][2]));
        painter.drawText(QRect(0, 0, band, d), Qt::AlignCenter, QString::fromLatin1(kTileLetters[tile][3]));
        painter.drawText(QRect(d - band, 0, band, d), Qt::AlignCenter, QString::fromLatin1(kTileLetters[tile][4]));
    }
    return image;
}

void PositionerFigure::buildAtlas()
{
    const int d = tileSize_;
    atlas_ = std::make_unique<QImage>(8 * d, d, QImage::Format_RGB32);
    atlas_->fill(Qt::white);
    QPainter painter(atlas_.get());
    for (int k = 0; k < 6; ++k)
        painter.drawImage(QPoint(k * d, 0), makeTile(k, d));
}

bool PositionerFigure::create(const QPaintDevice* reference, int width, int height, int flags)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return false;
    auto bitmap = std::make_unique<QImage>(width, height, QImage::Format_ARGB32_Premultiplied);
    if (bitmap->isNull())
        return false;
    bitmap->fill(Qt::transparent);
    bitmap_ = std::move(bitmap);
    reference_ = reference;
    width_ = width, height_ = height, flags_ = flags;
    const int d = width < 90 ? 32 : 128;
    if (!atlas_ || d != tileSize_) {
        tileSize_ = d;
        buildAtlas();
    }
    anglesReady_ = false;
    return true;
}

bool PositionerFigure::isCreated() const
{
    return bitmap_ && atlas_;
}

void PositionerFigure::setAngleTextStyle(int points, COLORREF colour)
{
    textPoints_ = points;
    textColour_ = colour;
}

PositionerFigure::Matrix PositionerFigure::viewMatrix(const dPain& plane, bool flipX, bool flipY, bool flipZ)
{
    auto flipped = [&](const dPoint& p) {
        return std::array<double, 4>{flipX ? -p.x : p.x, flipY ? -p.y : p.y, flipZ ? -p.z : p.z, 0.0};
    };
    Matrix m{};
    m[0] = flipped(plane.u);
    m[1] = flipped(plane.v);
    m[2] = {plane.n.x, plane.n.y, plane.n.z, 0.0};
    m[3] = {0.0, 0.0, 0.0, 1.0};
    return m;
}

PositionerFigure::FaceView PositionerFigure::projectFace(const Matrix& m, int face, int width, int height)
{
    FaceView view;
    if (face < 0 || face > 5)
        return view;
    // The projection mirrors x (left 1, right -1) and keeps y; normalised
    // device coordinates then map onto the bitmap with +y at the top.
    std::array<std::array<double, 2>, 4> ndc{};
    for (int i = 0; i < 4; ++i) {
        const double* p = kFaces[face].vertices[i];
        const double ex = m[0][0] * p[0] + m[0][1] * p[1] + m[0][2] * p[2];
        const double ey = m[1][0] * p[0] + m[1][1] * p[1] + m[1][2] * p[2];
        ndc[i] = {-ex, ey};
        view.corners[i] = {(1.0 - ex) * 0.5 * width, (1.0 - ey) * 0.5 * height};
    }
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        const auto& a = ndc[i];
        const auto& b = ndc[(i + 1) % 4];
        area += a[0] * b[1] - b[0] * a[1];
    }
    view.front = area > 1e-12;  // counter-clockwise in device space, y up
    return view;
}

bool PositionerFigure::draw(const dPain& plane, bool flipX, bool flipY, bool flipZ)
{
    if (!isCreated())
        return false;
    bitmap_->fill(Qt::transparent);
    const Matrix m = viewMatrix(plane, flipX, flipY, flipZ);
    const int d = tileSize_;
    QPainter painter(bitmap_.get());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The cube is convex: the faces seen from the front never overlap, so
    // no depth order is needed among them.
    for (int face = 0; face < 6; ++face) {
        const FaceView view = projectFace(m, face, width_, height_);
        if (!view.front)
            continue;
        QPolygonF tile, target;
        for (int i = 0; i < 4; ++i) {
            tile << QPointF(kFaces[face].texture[i][0] * 8 * d, kFaces[face].texture[i][1] * d);
            target << QPointF(view.corners[i][0], view.corners[i][1]);
        }
        QTransform transform;
        if (!QTransform::quadToQuad(tile, target, transform))
            continue;
        const QRectF source = tile.boundingRect();
        painter.save();
        painter.setTransform(transform);
        painter.drawImage(source, *atlas_, source);
        painter.restore();
    }
    return true;
}

bool PositionerFigure::drawWithLabels(const QFont& font, COLORREF textColour, int backgroundMode,
                                      COLORREF backgroundColour, const dPain& plane, const std::string& left,
                                      const std::string& right, const std::string& top, const std::string& bottom,
                                      bool flipX, bool flipY, bool flipZ)
{
    if (!draw(plane, flipX, flipY, flipZ))
        return false;
    const int w = width_, hgt = height_;
    {
        QPainter painter(bitmap_.get());
        painter.setFont(font);
        painter.setPen(colourOf(textColour));
        painter.setBackgroundMode(backgroundMode == 2 ? Qt::OpaqueMode : Qt::TransparentMode);
        painter.setBackground(colourOf(backgroundColour));
        auto text = [&](const QRect& box, int flags, const std::string& s) {
            if (!s.empty())
                painter.drawText(box, flags, QString::fromStdString(s));
        };
        text(QRect(0, 0, w, hgt), Qt::AlignHCenter | Qt::AlignTop, top);
        text(QRect(0, hgt - int(std::floor(0.15 * hgt)), w, int(std::floor(0.15 * hgt))),
             Qt::AlignHCenter | Qt::AlignTop, bottom);
        text(QRect(0, 0, int(std::floor(0.2 * w)), hgt), Qt::AlignCenter | Qt::TextSingleLine, left);
        const int rw = int(std::floor(0.15 * w));
        text(QRect(w - rw, 0, rw, hgt), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
             right);
    }
    anglesReady_ = false;
    if (flags_ & kDrawAngles) {
        QFont angleFont = font;
        if (textPoints_ >= 1)
            angleFont.setPointSize(textPoints_);
        if (!angles_->setFont(angleFont))
            return false;
        angles_->setTextColour(textColour_);
        if (!angles_->updateText(reference_, plane))
            return false;
        anglesReady_ = true;
    }
    return true;
}

bool PositionerFigure::blit(QPainter* dc, int x, int y)
{
    return blitScaled(dc, x, y, width_, height_);
}

bool PositionerFigure::blitScaled(QPainter* dc, int x, int y, int width, int height)
{
    if (!dc || !isCreated())
        return false;
    dc->save();
    dc->setRenderHint(QPainter::SmoothPixmapTransform, true);
    dc->setCompositionMode(QPainter::CompositionMode_SourceOver);
    dc->drawImage(QRect(x, y, width, height), *bitmap_);
    dc->restore();
    if (flags_ & kDrawAngles)
        return anglesReady_ && angles_->drawText(dc, x, y + height, width, 1);
    return true;
}
