#include "model/ImageParam.h"
#include "util/dPain.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

// One row: the slotValues given in order, then the expected values.
struct ParseCase {
    const char* name;
    std::vector<std::pair<int, const char*>> slotValues;
    void (*check)(const ImageParam&);
};

const std::vector<ParseCase>& parseCases()
{
    static const std::vector<ParseCase> cases = {
        {"width below one is no window", {{8, "0.5"}},
         [](const ImageParam& p) {
             EXPECT_DOUBLE_EQ(p.defaultWindowWidth, 0.5);
             EXPECT_FALSE(p.hasDefaultWindow);
         }},
        {"width one is a window", {{8, "1"}}, [](const ImageParam& p) { EXPECT_TRUE(p.hasDefaultWindow); }},
        {"slope scales the window", {{8, "400"}, {9, "40"}, {10, "2"}},
         [](const ImageParam& p) {
             EXPECT_DOUBLE_EQ(p.defaultWindowWidth, 800);
             EXPECT_DOUBLE_EQ(p.defaultWindowCenter, 80);
             EXPECT_DOUBLE_EQ(p.rescaleSlope, 2);
         }},
        {"zero slope", {{8, "400"}, {9, "40"}, {10, "0"}},
         [](const ImageParam& p) {
             EXPECT_DOUBLE_EQ(p.rescaleSlope, 1);
             EXPECT_DOUBLE_EQ(p.defaultWindowWidth, 400);
         }},
        {"negative slope", {{8, "400"}, {10, "-1"}},
         [](const ImageParam& p) {
             EXPECT_DOUBLE_EQ(p.rescaleSlope, 1);
             EXPECT_DOUBLE_EQ(p.defaultWindowWidth, 400);
         }},
        {"empty slope resets", {{10, "3"}, {8, "400"}, {10, ""}},
         [](const ImageParam& p) {
             EXPECT_DOUBLE_EQ(p.rescaleSlope, 1);
             EXPECT_DOUBLE_EQ(p.defaultWindowWidth, 400);
         }},
        {"later width replaces the scaled one", {{8, "400"}, {10, "2"}, {8, "100"}},
         [](const ImageParam& p) { EXPECT_DOUBLE_EQ(p.defaultWindowWidth, 100); }},
        {"decimal point in any locale", {{14, "0.625"}, {15, " 0.5mm"}, {11, "-1024.5"}},
         [](const ImageParam& p) {
             EXPECT_DOUBLE_EQ(p.spacingY, 0.625);
             EXPECT_DOUBLE_EQ(p.spacingX, 0.5);
             EXPECT_DOUBLE_EQ(p.rescaleOffset, -1024.5);
         }},
        {"decimal comma is not a point", {{14, "0,625"}}, [](const ImageParam& p) { EXPECT_DOUBLE_EQ(p.spacingY, 0); }},
        {"exponent", {{15, "2.5e-1"}}, [](const ImageParam& p) { EXPECT_DOUBLE_EQ(p.spacingX, 0.25); }},
        {"magnification empty or zero", {{13, "0"}}, [](const ImageParam& p) { EXPECT_DOUBLE_EQ(p.magnification, 1); }},
        {"magnification empty", {{13, ""}}, [](const ImageParam& p) { EXPECT_DOUBLE_EQ(p.magnification, 1); }},
        {"magnification value", {{13, "1.5"}}, [](const ImageParam& p) { EXPECT_DOUBLE_EQ(p.magnification, 1.5); }},
        {"nan, inf and overflow give nothing", {{8, "nan"}, {9, "inf"}, {14, "1e999"}, {15, "-infinity"}, {17, "NAN"}},
         [](const ImageParam& p) {
             EXPECT_EQ(p.defaultWindowWidth, 0);
             EXPECT_FALSE(p.hasDefaultWindow);
             EXPECT_EQ(p.defaultWindowCenter, 0);
             EXPECT_EQ(p.spacingY, 0);
             EXPECT_EQ(p.spacingX, 0);
             EXPECT_TRUE(p.hasSliceLocation);
             EXPECT_EQ(p.sliceLocation, 0);
         }},
        {"compression kinds", {{7, "2"}}, [](const ImageParam& p) { EXPECT_EQ(p.compressionKind, 2); }},
        {"compression other text", {{7, "12"}}, [](const ImageParam& p) { EXPECT_EQ(p.compressionKind, 0); }},
        {"image time", {{16, "101530.25"}},
         [](const ImageParam& p) {
             EXPECT_TRUE(p.hasImageTime);
             EXPECT_DOUBLE_EQ(p.imageTime, 101530.25);
         }},
        {"slice location and thickness", {{17, "-12.5"}, {18, "2.50"}},
         [](const ImageParam& p) {
             EXPECT_TRUE(p.hasSliceLocation);
             EXPECT_DOUBLE_EQ(p.sliceLocation, -12.5);
             EXPECT_TRUE(p.hasSliceThickness);
             EXPECT_EQ(p.sliceThicknessText, "2.50");
         }},
        {"empty location clears", {{17, "5"}, {17, ""}, {18, "1"}, {18, nullptr}},
         [](const ImageParam& p) {
             EXPECT_FALSE(p.hasSliceLocation);
             EXPECT_EQ(p.sliceLocation, 0);
             EXPECT_FALSE(p.hasSliceThickness);
             EXPECT_EQ(p.sliceThicknessText, "");
         }},
        {"one orientation piece", {{19, "L"}},
         [](const ImageParam& p) {
             EXPECT_FALSE(p.hasPatientOrientation);
             EXPECT_EQ(p.rowDirection, 0);
             EXPECT_EQ(p.columnDirection, 0);
         }},
        {"first letters only", {{19, "LP\\FH"}},
         [](const ImageParam& p) {
             EXPECT_TRUE(p.hasPatientOrientation);
             EXPECT_EQ(p.rowDirection, 4);
             EXPECT_EQ(p.columnDirection, 6);
         }},
        {"empty piece dropped", {{19, "L\\\\P"}},
         [](const ImageParam& p) {
             EXPECT_EQ(p.rowDirection, 4);
             EXPECT_EQ(p.columnDirection, 2);
         }},
        {"five cosines", {{20, "1\\0\\0\\0\\1"}},
         [](const ImageParam& p) {
             EXPECT_TRUE(p.hasImageOrientation);
             EXPECT_EQ(p.columnCosines[1], 1);
             EXPECT_EQ(p.columnCosines[2], 0);
             EXPECT_EQ(p.planeCode, 1);
         }},
        {"bad cosine", {{20, "1\\0\\0\\0\\1\\0"}, {20, "1\\0\\x\\0\\1\\0"}},
         [](const ImageParam& p) {
             EXPECT_FALSE(p.hasImageOrientation);
             EXPECT_EQ(p.rowCosines[0], 0);
             EXPECT_EQ(p.columnCosines[1], 0);
             EXPECT_EQ(p.planeCode, 0);
         }},
        {"nan cosine", {{20, "1\\0\\nan\\0\\1\\0"}},
         [](const ImageParam& p) {
             EXPECT_FALSE(p.hasImageOrientation);
             EXPECT_EQ(p.rowCosines[0], 0);
         }},
        {"position with blanks and decimals", {{21, " -125.5 \\ 0.25\\+3e1 "}},
         [](const ImageParam& p) {
             EXPECT_TRUE(p.hasImagePosition);
             EXPECT_DOUBLE_EQ(p.imagePosition[0], -125.5);
             EXPECT_DOUBLE_EQ(p.imagePosition[1], 0.25);
             EXPECT_DOUBLE_EQ(p.imagePosition[2], 30);
         }},
        {"position not a number", {{21, "1\\2\\inf"}},
         [](const ImageParam& p) {
             EXPECT_FALSE(p.hasImagePosition);
             EXPECT_EQ(p.imagePosition[0], 0);
         }},
        {"other slotValues ignored", {{12, "9"}, {22, "1"}, {3, "5"}},
         [](const ImageParam& p) {
             EXPECT_EQ(p.compressionKind, 0);
             EXPECT_EQ(p.magnification, 1);
         }},
    };
    return cases;
}

void runParseCases()
{
    for (const ParseCase& c : parseCases()) {
        SCOPED_TRACE(c.name);
        ImageParam p;
        for (const auto& [slot, text] : c.slotValues)
            p.setByAttribute(slot, text);
        c.check(p);
    }
}

class LocaleGuard {
public:
    explicit LocaleGuard(const char* name) : old(std::setlocale(LC_ALL, nullptr)) { ok = std::setlocale(LC_ALL, name); }
    ~LocaleGuard() { std::setlocale(LC_ALL, old.c_str()); }
    bool ok = false;

private:
    std::string old;
};

} // namespace

TEST(ImageParamTest, SlotParseInCLocale)
{
    LocaleGuard guard("C");
    runParseCases();
}

TEST(ImageParamTest, SlotParseUnderGermanLocaleGivesTheSame)
{
    LocaleGuard guard("de_DE.UTF-8");
    ASSERT_TRUE(guard.ok) << "de_DE.UTF-8 missing (locales-all)";
    // The locale's decimal comma is in force for the C library.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    runParseCases();
}

TEST(ImageParamTest, PlanesNormalsAndEdges)
{
    struct Row {
        const char* orientation;
        int plane;
        double normal[3];
        int left, right, top, bottom;
    };
    const Row rows[] = {
        {"1\\0\\0\\0\\1\\0", 1, {0, 0, 1}, 3, 4, 1, 2},
        {"0\\1\\0\\0\\0\\-1", 2, {-1, 0, 0}, 1, 2, 5, 6},
        {"1\\0\\0\\0\\0\\-1", 3, {0, 1, 0}, 3, 4, 5, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.orientation);
        ImageParam p;
        p.setByAttribute(20, r.orientation);
        EXPECT_EQ(p.planeCode, r.plane);
        p.updateOrientationEdges();
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(p.normal[i] + 0.0, r.normal[i]);
        EXPECT_TRUE(p.hasEdges);
        EXPECT_EQ(p.leftEdge, r.left);
        EXPECT_EQ(p.rightEdge, r.right);
        EXPECT_EQ(p.topEdge, r.top);
        EXPECT_EQ(p.bottomEdge, r.bottom);
    }
    // A given patient orientation wins over the cosines.
    ImageParam p;
    p.setByAttribute(20, "1\\0\\0\\0\\1\\0");
    p.setByAttribute(19, "R\\A");
    p.updateOrientationEdges();
    EXPECT_EQ(p.rightEdge, 3);
    EXPECT_EQ(p.bottomEdge, 1);
    // Without orientation nothing is derived.
    ImageParam none;
    none.updateOrientationEdges();
    EXPECT_FALSE(none.hasEdges);
}

TEST(ImageParamTest, DirectionCodes)
{
    EXPECT_EQ(ImageParam::rowDirectionCode(0.7071, 0.7071, 0), 4);
    EXPECT_EQ(ImageParam::columnDirectionCode(0, 0.7071, 0.7071), 5);
    EXPECT_EQ(ImageParam::rowDirectionCode(0, -1, 0), 1);
    EXPECT_EQ(ImageParam::columnDirectionCode(-1, 0, 0), 3);
    EXPECT_EQ(ImageParam::directionCodeOf("f"), 6);
    EXPECT_EQ(ImageParam::directionCodeOf(""), 0);
    EXPECT_EQ(ImageParam::directionCodeOf("X"), 0);
    EXPECT_EQ(ImageParam::oppositeDirection(5), 6);
    EXPECT_EQ(ImageParam::oppositeDirection(7), 0);
    EXPECT_EQ(ImageParam::toPatientOrientation(4, 6), "L\\F");
    EXPECT_EQ(ImageParam::toPatientOrientation(0, 2), "");
}

TEST(ImageParamTest, SetGeometryWritesThicknessAsAStreamDoes)
{
    struct Row {
        double thickness;
        const char* text;
        bool has;
    };
    const Row rows[] = {{0, "", false}, {2.5, "2.5", true}, {1234567.0, "1.23457e+06", true}, {1e-17, "", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        ImageParam p;
        p.spacingX = 0.5;
        p.spacingY = 0.7;
        p.setGeometry(10, r.thickness, 1, 2, 3, 1, 0, 0, 0, 1, 0);
        EXPECT_EQ(p.sliceThicknessText, r.text);
        EXPECT_EQ(p.hasSliceThickness, r.has);
        EXPECT_DOUBLE_EQ(p.spacingX, 0.7);
        EXPECT_DOUBLE_EQ(p.spacingY, 0.7);
        EXPECT_TRUE(p.hasSliceLocation);
        // Without orientation and position the vectors are ignored.
        EXPECT_FALSE(p.hasImageOrientation);
        EXPECT_EQ(p.imagePosition[0], 0);
    }
    ImageParam p;
    p.setByAttribute(20, "1\\0\\0\\0\\1\\0");
    p.setByAttribute(21, "0\\0\\0");
    p.setGeometry(5, 1, 7, 8, 9, 0, 1, 0, 0, 0, -1);
    EXPECT_EQ(p.planeCode, 2);
    EXPECT_EQ(p.imagePosition[2], 9);
    EXPECT_TRUE(p.hasEdges);
}

TEST(ImageParamTest, ReferenceLineOfTwoPlanes)
{
    ImageParam axial, sagittal;
    axial.setByAttribute(20, "1\\0\\0\\0\\1\\0");
    axial.setByAttribute(21, "0\\0\\10");
    axial.updateOrientationEdges();
    sagittal.setByAttribute(20, "0\\1\\0\\0\\0\\-1");
    sagittal.setByAttribute(21, "0\\0\\0");
    sagittal.updateOrientationEdges();
    double px = 9, py = 9, pz = 9, dx = 9, dy = 9, dz = 9;
    ASSERT_TRUE(axial.intersectPlane(sagittal, px, py, pz, dx, dy, dz));
    // Along this plane's columns, through x = 0.
    EXPECT_DOUBLE_EQ(dx, 0);
    EXPECT_NE(dy, 0);
    EXPECT_DOUBLE_EQ(dz, 0);
    EXPECT_DOUBLE_EQ(px, 0);
    EXPECT_NEAR(pz, 0, 1e-12);
    ImageParam parallel;
    parallel.setByAttribute(20, "1\\0\\0\\0\\1\\0");
    parallel.setByAttribute(21, "0\\0\\50");
    parallel.updateOrientationEdges();
    EXPECT_FALSE(axial.intersectPlane(parallel, px, py, pz, dx, dy, dz));
}

TEST(ImageParamTest, RotationStartsFromTheBaseEachTime)
{
    ImageParam p;
    p.spacingX = 1;
    p.setByAttribute(20, "1\\0\\0\\0\\1\\0");
    p.setByAttribute(21, "0\\0\\0");
    const int size[2] = {100, 100};
    p.rotateAboutCentre(size, 0, 0, 90);
    const double firstRow[3] = {p.rowCosines[0], p.rowCosines[1], p.rowCosines[2]};
    p.rotateAboutCentre(size, 0, 0, 90);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p.rowCosines[i], firstRow[i], 1e-12);
    EXPECT_TRUE(p.hasBasePosition);
    EXPECT_TRUE(p.hasBaseOrientation);
    EXPECT_EQ(p.baseOrientation[0], 1);
    // A quarter turn about the normal keeps the centre (50, 50, 0) in place.
    const double cx = p.imagePosition[0] + 50 * p.rowCosines[0] + 50 * p.columnCosines[0];
    const double cy = p.imagePosition[1] + 50 * p.rowCosines[1] + 50 * p.columnCosines[1];
    EXPECT_NEAR(cx, 50, 1e-6);
    EXPECT_NEAR(cy, 50, 1e-6);
    EXPECT_NEAR(std::fabs(p.rowCosines[1]), 1, 1e-6);
}

TEST(ImageParamTest, CopyKeepsCalibrationAndLandmarks)
{
    ImageParam source, target;
    source.setByAttribute(8, "400");
    source.calibratedSpacingX = 9;
    source.landmarkKey = 12;
    source.hasReferencePoint = true;
    target.calibratedSpacingX = 0.3;
    target.landmarkKey = 7;
    target.landmarkX[2] = 4;
    target.copyFrom(source);
    EXPECT_DOUBLE_EQ(target.defaultWindowWidth, 400);
    EXPECT_TRUE(target.hasDefaultWindow);
    EXPECT_DOUBLE_EQ(target.calibratedSpacingX, 0.3);
    EXPECT_EQ(target.landmarkKey, 7);
    EXPECT_EQ(target.landmarkX[2], 4);
    EXPECT_FALSE(target.hasReferencePoint);
}
