// The positioner figure: the tile size follows the width, the view matrix
// flips only the in-plane directions, the axial plane shows the upright F
// tile, an oblique corner view three faces, the background stays as it was,
// the texts and the angle text are drawn, nothing is drawn before create().

#include "image/draw/PositionerAnglesDrawer.h"
#include "image/draw/PositionerFigure.h"
#include "util/dPain.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const dPain kAxial(dPoint(0, 0, 0), dPoint(1, 0, 0), dPoint(0, 1, 0), dPoint(0, 0, 1));

int frontFaces(const dPain& plane, int size)
{
    const PositionerFigure::Matrix m = PositionerFigure::viewMatrix(plane, false, false, false);
    int n = 0;
    for (int face = 0; face < 6; ++face)
        n += PositionerFigure::projectFace(m, face, size, size).front ? 1 : 0;
    return n;
}

// Mean absolute difference of the grey levels of two images of one size.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (a.width() * a.height());
}

TEST(PositionerFigure, TileSizeFollowsTheWidth)
{
    PositionerFigure figure;
    ASSERT_TRUE(figure.create(nullptr, 89, 89, 0));
    EXPECT_EQ(figure.getTileSize(), 32);
    EXPECT_EQ(figure.getAtlas()->size(), QSize(256, 32));
    ASSERT_TRUE(figure.create(nullptr, 90, 90, 0));
    EXPECT_EQ(figure.getTileSize(), 128);
    EXPECT_EQ(figure.getAtlas()->size(), QSize(1024, 128));
    EXPECT_EQ(figure.getBitmap()->size(), QSize(90, 90));
    EXPECT_FALSE(figure.create(nullptr, 0, 90, 0));
}

TEST(PositionerFigure, FlipXChangesOnlyTheInPlaneXComponents)
{
    const dPain plane(dPoint(0, 0, 0), dPoint(0.6, 0.8, 0), dPoint(0, 0.6, -0.8), dPoint(-0.64, 0.48, 0.6));
    const auto plain = PositionerFigure::viewMatrix(plane, false, false, false);
    const auto flipped = PositionerFigure::viewMatrix(plane, true, false, false);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const bool negated = row < 2 && col == 0;
            EXPECT_EQ(flipped[row][col], negated ? -plain[row][col] : plain[row][col]) << row << "," << col;
        }
    EXPECT_EQ(plain[2][0], -0.64) << "the normal row is the normal";
    EXPECT_EQ(plain[3][3], 1.0);
}

TEST(PositionerFigure, AxialPlaneShowsTheUprightFTile)
{
    EXPECT_EQ(frontFaces(kAxial, 100), 1);
    const auto m = PositionerFigure::viewMatrix(kAxial, false, false, false);
    const PositionerFigure::FaceView f = PositionerFigure::projectFace(m, 1, 100, 100);
    ASSERT_TRUE(f.front);

    PositionerFigure figure;
    ASSERT_TRUE(figure.create(nullptr, 100, 100, 0));
    ASSERT_TRUE(figure.draw(kAxial, false, false, false));
    // The face covers 30..70 both ways; the tile lies upright in it: A
    // above, R on the left.
    const QImage face = figure.getBitmap()->copy(31, 31, 38, 38).convertToFormat(QImage::Format_RGB32);
    const QImage tile = PositionerFigure::makeTile(1, 128);
    const QImage upright = tile.scaled(40, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).copy(1, 1, 38, 38);
    const QImage mirrored = tile.mirrored(true, false)
                                .scaled(40, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .copy(1, 1, 38, 38);
    const QImage turned = tile.mirrored(false, true)
                              .scaled(40, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .copy(1, 1, 38, 38);
    const double same = meanDifference(face, upright);
    EXPECT_LT(same, 12.0);
    EXPECT_GT(meanDifference(face, mirrored), same * 2) << "R must be on the left";
    EXPECT_GT(meanDifference(face, turned), same * 2) << "A must be above";
    // Outside the face nothing is drawn.
    EXPECT_EQ(qAlpha(figure.getBitmap()->pixel(10, 10)), 0);
    EXPECT_EQ(qAlpha(figure.getBitmap()->pixel(80, 50)), 0);
}

TEST(PositionerFigure, CornerViewShowsThreeFaces)
{
    const double s = 1 / std::sqrt(3.0);
    dPoint n(s, -s, s);
    dPoint u = dPoint(0, 0, 1).cross(n);
    const double lu = std::sqrt(u.dot(u));
    u = dPoint(u.x / lu, u.y / lu, u.z / lu);
    const dPoint v = n.cross(u);
    EXPECT_EQ(frontFaces(dPain(dPoint(0, 0, 0), u, v, n), 100), 3);
}

TEST(PositionerFigure, BlitLeavesTheBackgroundUnchanged)
{
    PositionerFigure figure;
    QImage target(120, 120, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        EXPECT_FALSE(figure.blit(&painter, 10, 10)) << "before create";
    }
    ASSERT_TRUE(figure.create(nullptr, 100, 100, 0));
    ASSERT_TRUE(figure.draw(kAxial, false, false, false));
    {
        QPainter painter(&target);
        ASSERT_TRUE(figure.blit(&painter, 10, 10));
    }
    int dark = 0;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const QRgb p = target.pixel(x, y);
            EXPECT_NE(p, qRgb(64, 64, 64));
            // The face covers 40..80 on the target; one pixel of smoothing
            // at its edges.
            if (x < 39 || x > 80 || y < 39 || y > 80) {
                ASSERT_EQ(p, qRgb(255, 255, 255)) << x << "," << y;
            }
            dark += qGray(p) < 100 ? 1 : 0;
        }
    EXPECT_GT(dark, 50) << "the letters are drawn";
}

TEST(PositionerFigure, LabelsAndAngleText)
{
    PositionerFigure figure;
    ASSERT_TRUE(figure.create(nullptr, 100, 100, PositionerFigure::kDrawAngles));
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    figure.setAngleTextStyle(0, 0x00FFFF);
    ASSERT_TRUE(figure.drawWithLabels(font, 0x0000FF, 1, 0, kAxial, "L", "R", "T", "B", false, false, false));
    // The top text lies in the top band, in the label colour.
    bool red = false;
    for (int y = 0; y < 15 && !red; ++y)
        for (int x = 40; x < 60 && !red; ++x)
            red = qRed(figure.getBitmap()->pixel(x, y)) > 150 && qAlpha(figure.getBitmap()->pixel(x, y)) > 150;
    EXPECT_TRUE(red);
    EXPECT_EQ(figure.getAnglesDrawer()->getText(), "LAO:180 CRA:90");
    const int keptHeight = figure.getAnglesDrawer()->getTextImage()->height();
    figure.setAngleTextStyle(30, 0x00FFFF);
    ASSERT_TRUE(figure.drawWithLabels(font, 0x0000FF, 1, 0, kAxial, "", "", "", "", false, false, false));
    EXPECT_GT(figure.getAnglesDrawer()->getTextImage()->height(), keptHeight) << "a size of 0 keeps the label font";
    QImage target(100, 120, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    EXPECT_TRUE(figure.blit(&painter, 0, 0));
}

} // namespace
