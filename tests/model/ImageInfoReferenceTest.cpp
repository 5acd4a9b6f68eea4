// Reference lines of scouts: the line along which another image's plane
// cuts an image, compared with the plane intersection that numpy computes
// from the same geometry (tests/model/scripts/reference_line.py).

#include "TempDir.h"
#include "TestSource.h"

#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "util/TextUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Plane {
    std::array<double, 3> position;
    std::array<double, 3> row;
    std::array<double, 3> column;
};

std::string join(const std::array<double, 3>& v, const char* separator)
{
    std::ostringstream out;
    out.precision(17);
    out << v[0] << separator << v[1] << separator << v[2];
    return out.str();
}

std::unique_ptr<ImageInfo> planeRecord(const Plane& plane, double spacingX, double spacingY, int w, int h)
{
    auto r = std::make_unique<ImageInfo>(nullptr, false, false);
    r->setAttrString(ImageAttr::PixelSpacingRow, util::formatG(spacingY));
    r->setAttrString(ImageAttr::PixelSpacingColumn, util::formatG(spacingX));
    r->setAttrString(21, join(plane.position, "\\"));
    r->setAttrString(20, join(plane.row, "\\") + "\\" + join(plane.column, "\\"));
    r->completeAttributes();  // the normal and the edge codes
    r->setPixelImage(VMkImage::create(1, {.size = {w, h}}, PixelCompression::Native, {}).release());
    return r;
}

const double kC = std::cos(30 * 3.14159265358979323846 / 180), kS = std::sin(30 * 3.14159265358979323846 / 180);
const Plane kAxial{{-128, -128, 0}, {1, 0, 0}, {0, 1, 0}};
const Plane kAxialHigh{{-128, -128, 40}, {1, 0, 0}, {0, 1, 0}};
const Plane kSagittal{{10, -128, 128}, {0, 1, 0}, {0, 0, -1}};
const Plane kCoronal{{-128, -20, 128}, {1, 0, 0}, {0, 0, -1}};
// A coronal plane turned 30 degrees about the patient's z axis.
const Plane kOblique{{-100, -50, 128}, {kC, kS, 0}, {0, 0, -1}};
const Plane kTilted{{-128, -128, 10}, {1, 0, 0}, {0, kC, kS}};

} // namespace

TEST(ImageInfoReference, ScoutLinesEqualThePlaneIntersections)
{
    struct Case {
        const char* name;
        Plane self, other;
        double spacingX, spacingY;
        int w, h;
        int paneW, paneH;
        double zoom;          // magnify factor, 0 for fit
        double panX, panY;
        RECT pane;            // the pane's place in the window
    };
    const Case cases[] = {
        {"sagittal on axial", kAxial, kSagittal, 1, 1, 256, 256, 512, 512, 0, 0, 0, {0, 0, 512, 512}},
        {"coronal on axial", kAxial, kCoronal, 1, 1, 256, 256, 600, 400, 0, 0, 0, {0, 0, 600, 400}},
        {"axial on sagittal", kSagittal, kAxialHigh, 1, 1, 256, 256, 512, 512, 0, 0, 0, {0, 0, 512, 512}},
        {"axial on coronal", kCoronal, kAxial, 1, 1, 256, 256, 300, 300, 0, 0, 0, {20, 30, 320, 330}},
        {"sagittal on coronal", kCoronal, kSagittal, 0.8, 0.8, 320, 320, 512, 512, 0, 0, 0, {0, 0, 512, 512}},
        {"coronal on sagittal", kSagittal, kCoronal, 1, 1, 256, 256, 256, 256, 0, 0, 0, {0, 0, 256, 256}},
        {"oblique on axial", kAxial, kOblique, 1, 1, 256, 256, 512, 512, 0, 0, 0, {0, 0, 512, 512}},
        {"tilted on sagittal", kSagittal, kTilted, 1, 1, 256, 256, 512, 512, 0, 0, 0, {0, 0, 512, 512}},
        {"oblique on axial, unequal spacing", kAxial, kOblique, 1, 0.5, 256, 512, 400, 400, 0, 0, 0,
         {0, 0, 400, 400}},
        // Magnified and panned: the line leaves the pane and is clipped.
        {"magnified and clipped", kAxial, kOblique, 1, 1, 256, 256, 300, 300, 3, 40, -25, {0, 0, 300, 300}},
        {"magnified sagittal on axial", kAxial, kSagittal, 1, 1, 256, 256, 200, 200, 2.5, -60, 0, {0, 0, 200, 200}},
        // The other plane misses this image's part of the pane.
        {"outside the pane", kAxial, kSagittal, 1, 1, 256, 256, 200, 200, 4, 300, 0, {0, 0, 200, 200}},
    };
    TempDir dir;
    const auto input = dir / "cases.txt";
    std::vector<std::unique_ptr<ImageInfo>> records;
    {
        std::ofstream out(input);
        out.precision(17);
        for (const Case& c : cases) {
            auto self = planeRecord(c.self, c.spacingX, c.spacingY, c.w, c.h);
            auto other = planeRecord(c.other, 1, 1, 256, 256);
            self->setWindowSize(c.paneW, c.paneH);
            if (c.zoom > 0)
                self->setZoom(0, c.zoom, true);
            if (c.panX != 0 || c.panY != 0)
                self->setPanOffset(c.panX, c.panY, 0, false);
            double ox = 0, oy = 0;
            self->getDisplayOrigin(ox, oy, -1);
            out << c.w << ' ' << c.h << ' ' << c.spacingX << ' ' << c.spacingY << ' '
                << join(c.self.position, " ") << ' ' << join(c.self.row, " ") << ' ' << join(c.self.column, " ")
                << ' ' << join(c.other.position, " ") << ' ' << join(c.other.row, " ") << ' '
                << join(c.other.column, " ") << ' ' << self->getDisplayScale(0) << ' ' << ox << ' ' << oy << ' '
                << c.pane.left << ' ' << c.pane.top << ' ' << c.pane.right << ' ' << c.pane.bottom << '\n';
            records.push_back(std::move(self));
            records.push_back(std::move(other));
        }
    }
    const std::string command = "/usr/bin/python3 " + std::string(testSourceDir()) +
                                "/tests/model/scripts/reference_line.py < " + input.string();
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    ASSERT_EQ(pclose(pipe), 0) << output;
    std::istringstream lines(output);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        POINT start, end;
        const bool found = records[2 * i]->getReferenceLine(c.pane, records[2 * i + 1].get(), start, end);
        if (line == "none") {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        std::istringstream values(line);
        double x0, y0, x1, y1;
        values >> x0 >> y0 >> x1 >> y1;
        // The ends may come in either order; each within the rounding of the
        // pixel ends and the window ends.
        const auto near = [](POINT p, double x, double y) { return std::hypot(p.x - x, p.y - y) <= 2.0; };
        const bool same = near(start, x0, y0) && near(end, x1, y1);
        const bool swapped = near(start, x1, y1) && near(end, x0, y0);
        EXPECT_TRUE(same || swapped) << "got (" << start.x << ", " << start.y << ")-(" << end.x << ", " << end.y
                                     << "), numpy " << line;
        for (const POINT& p : {start, end}) {
            EXPECT_GE(p.x, c.pane.left);
            EXPECT_LE(p.x, c.pane.right);
            EXPECT_GE(p.y, c.pane.top);
            EXPECT_LE(p.y, c.pane.bottom);
        }
    }
}

TEST(ImageInfoReference, NoLineWithoutGeometry)
{
    auto axial = planeRecord(kAxial, 1, 1, 64, 64);
    auto parallel = planeRecord(kAxialHigh, 1, 1, 64, 64);
    // A sagittal plane through the 64 pixels of the axial image.
    auto sagittal = planeRecord(Plane{{-100, -128, 128}, {0, 1, 0}, {0, 0, -1}}, 1, 1, 64, 64);
    axial->setWindowSize(64, 64);
    POINT a, b;
    EXPECT_FALSE(axial->getReferenceLine(RECT{0, 0, 64, 64}, parallel.get(), a, b));
    EXPECT_FALSE(axial->getReferenceLine(RECT{0, 0, 64, 64}, nullptr, a, b));
    EXPECT_TRUE(axial->getReferenceLine(RECT{0, 0, 64, 64}, sagittal.get(), a, b));
    // One zero spacing of this image gives no line (it would divide by 0).
    auto zero = planeRecord(kAxial, 1, 0, 64, 64);
    zero->setWindowSize(64, 64);
    EXPECT_FALSE(zero->getReferenceLine(RECT{0, 0, 64, 64}, sagittal.get(), a, b));
    auto otherZero = planeRecord(kSagittal, 0, 0, 64, 64);
    EXPECT_FALSE(axial->getReferenceLine(RECT{0, 0, 64, 64}, otherZero.get(), a, b));
    // Without pixels there is no image to draw on.
    ImageInfo bare(nullptr, false, false);
    EXPECT_FALSE(bare.getReferenceLine(RECT{0, 0, 64, 64}, sagittal.get(), a, b));
}
