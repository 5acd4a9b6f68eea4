#include "StudyTestSupport.h"

#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"

#include <memory>

struct ImageInfoGeometryProbe {
    static void setMode(ImageInfo& r, int mode) { r.imageMode = mode; }
};

namespace {

std::unique_ptr<ImageInfo> geometryRecord(std::initializer_list<std::pair<ImageAttr, const char*>> slots,
                                      StudyInfo* study = nullptr)
{
    auto r = std::make_unique<ImageInfo>(study, false, false);
    for (const auto& [slot, text] : slots)
        r->setAttr(slot, text);
    return r;
}

VMkImage* geometryPixels(bool stretch)
{
    VMkImage* image = VMkImage::create(1, {.size = {4, 4}}, PixelCompression::Native, {}).release();
    if (stretch)
        image->stretchToAspect(1, 2);
    return image;
}

TEST(ImageInfoGeometry, RecordWithoutParametersAnswersDefaults)
{
    ImageInfo r(nullptr, false, false);
    ASSERT_EQ(r.getPrimaryParam(), nullptr);
    EXPECT_EQ(r.getPixelSpacingX(true), 0);
    EXPECT_EQ(r.getPixelSpacingY(false), 0);
    EXPECT_EQ(r.getCalibratedSpacingX(true), 0);
    EXPECT_EQ(r.getMaxPixelSpacing(), 1);
    EXPECT_EQ(r.getMagnificationFactor(), 1);
    EXPECT_FALSE(r.hasPixelSpacing());
    EXPECT_EQ(r.getSliceLocation(), 0);
    EXPECT_FALSE(r.hasSliceLocation());
    EXPECT_EQ(r.getSliceThickness(true, false), 0);
    EXPECT_FALSE(r.hasSliceThickness());
    EXPECT_EQ(r.getSliceThicknessText(), "0.0");
    EXPECT_EQ(r.getImagePlane(), 0);
    EXPECT_EQ(r.getImagePosition(false), dPoint(0, 0, 0));
    EXPECT_EQ(r.getNormalDirection(), dPoint(0, 0, 0));
    EXPECT_FALSE(r.isFeetFirst());
    EXPECT_FALSE(r.hasFrameTime());
    EXPECT_EQ(r.getGeometrySortSlot(3), -1);
    double x = 9, y = 9, z = 9;
    EXPECT_FALSE(r.getGeometrySortValue(17, x, y, z));
    r.setPixelSpacing(2);  // nothing to set without a record
    EXPECT_EQ(r.getPrimaryParam(), nullptr);
}

// Spacing with magnification and the aspect correction of a stretched image.
TEST(ImageInfoGeometry, SpacingCorrections)
{
    struct Case {
        const char* name;
        const char* rowSpacing;  // slot 14: Y
        const char* columnSpacing;  // slot 15: X
        const char* magnification;
        double h, v;
        int pixels;  // 0 none, 1 not stretched, 2 stretched
        bool applyMagnification;
        double x, y, maxSpacing;
    };
    const Case cases[] = {
        {"plain", "0.5", "0.25", nullptr, 1, 2, 0, false, 0.25, 0.5, 0.5},
        {"stretched rows shrink Y", "0.5", "0.25", nullptr, 1, 2, 2, false, 0.25, 0.25, 0.25},
        {"not stretched keeps both", "0.5", "0.25", nullptr, 1, 2, 1, false, 0.25, 0.5, 0.5},
        {"stretched columns shrink X", "0.25", "0.5", nullptr, 2, 1, 2, false, 0.25, 0.25, 0.25},
        {"zero aspect is no correction", "0.5", "0.25", nullptr, 0, 2, 2, false, 0.25, 0.5, 0.5},
        {"magnification 2 halves", "0.5", "0.25", "2", 1, 2, 0, true, 0.125, 0.25, 0.25},
        {"magnification not asked", "0.5", "0.25", "2", 1, 2, 0, false, 0.25, 0.5, 0.25},
        {"zero spacing counts 1 in max", "0", "0.25", "2", 1, 1, 0, true, 0.125, 0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = geometryRecord({{ImageAttr::PixelSpacingRow, c.rowSpacing}, {ImageAttr::PixelSpacingColumn, c.columnSpacing}});
        if (c.magnification)
            r->setAttr(ImageAttr::Magnification, c.magnification);
        r->getPrimaryParam()->aspectHorizontal = c.h;
        r->getPrimaryParam()->aspectVertical = c.v;
        if (c.pixels) {
            r->setPixelImage(geometryPixels(c.pixels == 2));
            ASSERT_EQ(r->getPixelImage()->isAspectResampled(), c.pixels == 2);
        }
        EXPECT_DOUBLE_EQ(r->getPixelSpacingX(c.applyMagnification), c.x);
        EXPECT_DOUBLE_EQ(r->getPixelSpacingY(c.applyMagnification), c.y);
        EXPECT_DOUBLE_EQ(r->getMaxPixelSpacing(), c.maxSpacing);
        r->getPrimaryParam()->calibratedSpacingX = 2 * r->getPrimaryParam()->spacingX;
        r->getPrimaryParam()->calibratedSpacingY = 2 * r->getPrimaryParam()->spacingY;
        EXPECT_DOUBLE_EQ(r->getCalibratedSpacingX(c.applyMagnification), 2 * c.x);
        EXPECT_DOUBLE_EQ(r->getCalibratedSpacingY(c.applyMagnification), 2 * c.y);
    }
}

TEST(ImageInfoGeometry, CurrentRecordAndMagnificationFactorFollowTheMode)
{
    auto r = geometryRecord({{ImageAttr::PixelSpacingRow, "0.5"}, {ImageAttr::PixelSpacingColumn, "0.5"},
                         {ImageAttr::Magnification, "2"}});
    // Mode 2 without an alternate record: the primary record answers, but the
    // factor is 1.
    EXPECT_DOUBLE_EQ(r->getPixelSpacingX(true), 0.25);
    EXPECT_EQ(r->getMagnificationFactor(), 1);
    ImageInfoGeometryProbe::setMode(*r, 1);
    EXPECT_EQ(r->getMagnificationFactor(), 2);
    r->getPrimaryParam()->magnification = 1e-17;
    EXPECT_EQ(r->getMagnificationFactor(), 1);
    ImageInfoGeometryProbe::setMode(*r, 2);
    r->getOrCreateAlternateParam()->spacingX = 0.7;
    r->getAlternateParam()->spacingY = 0.7;
    EXPECT_DOUBLE_EQ(r->getPixelSpacingX(false), 0.7) << "mode 2 asks the alternate record";
    r->setPixelSpacing(0.3);
    EXPECT_DOUBLE_EQ(r->getAlternateParam()->spacingY, 0.3);
    EXPECT_EQ(r->getAlternateParam()->aspectHorizontal, 1);
    EXPECT_DOUBLE_EQ(r->getPrimaryParam()->spacingX, 0.5) << "only the current record changes";
}

TEST(ImageInfoGeometry, SliceThicknessOverrideAndCombinedSlab)
{
    auto r = geometryRecord({{ImageAttr::SliceThickness, "4"}, {ImageAttr::Magnification, "2"},
                         {ImageAttr::SliceLocation, "7"}});
    EXPECT_DOUBLE_EQ(r->getSliceThickness(true, false), 2);
    EXPECT_DOUBLE_EQ(r->getSliceThickness(false, false), 4);

    r->setSliceGeometry(12.5, 3);
    EXPECT_EQ(r->getAttr(ImageAttr::SliceLocation), "12.5");
    EXPECT_EQ(r->getAttr(ImageAttr::SliceThickness), "3");
    EXPECT_DOUBLE_EQ(r->getSliceThickness(true, false), 3) << "the override is never magnified";
    EXPECT_DOUBLE_EQ(r->getSliceLocation(), 12.5);
    r->setAttr(ImageAttr::SliceThickness, "9");
    r->setAttr(ImageAttr::SliceLocation, "1");
    EXPECT_EQ(r->getAttr(ImageAttr::SliceThickness), "3");
    EXPECT_EQ(r->getAttr(ImageAttr::SliceLocation), "12.5");
    EXPECT_EQ(r->getSliceThicknessText(), "3");
    EXPECT_DOUBLE_EQ(r->getPrimaryParam()->sliceLocation, 12.5);

    auto slab = geometryRecord({{ImageAttr::SliceThickness, "2"}});
    for (int i = 0; i < 3; ++i)
        slab->addTiledFrame(geometryRecord({{ImageAttr::SliceThickness, "2"}}).release());
    EXPECT_DOUBLE_EQ(slab->getSliceThickness(false, false), 2) << "not combined yet";
    slab->setTilingMode(ImageInfo::kCombinedSlab);
    EXPECT_DOUBLE_EQ(slab->getSliceThickness(false, false), 6);
    EXPECT_DOUBLE_EQ(slab->getSliceThickness(false, true), 2);
    auto other = geometryRecord({{ImageAttr::SliceThickness, "6.0"}});
    EXPECT_FALSE(slab->isSliceThicknessDifferent(*other));
    EXPECT_TRUE(r->isSliceThicknessDifferent(*other));
}

TEST(ImageInfoGeometry, SetSliceThicknessWritesBothRecordsAndSlot)
{
    struct Case {
        double thickness;
        bool has;
        const char* text;
    };
    for (const Case& c : {Case{2.5, true, "2.5"}, Case{0, false, ""}, Case{-1, false, ""}, Case{1e-17, false, ""}}) {
        SCOPED_TRACE(c.thickness);
        auto r = geometryRecord({{ImageAttr::SliceThickness, "5"}});
        r->getOrCreateAlternateParam()->sliceThicknessText = "5";
        r->setSliceThickness(7, c.thickness);
        EXPECT_EQ(r->getAttr(ImageAttr::SliceThickness), c.text);
        for (const ImageParam* p : {r->getPrimaryParam(), r->getAlternateParam()}) {
            EXPECT_EQ(p->hasSliceThickness, c.has);
            EXPECT_EQ(p->sliceThicknessText, c.text);
        }
    }
    ImageInfo bare(nullptr, false, false);
    bare.setSliceThickness(1, 1.25);
    // Without a record there is no text to take: the slot stays unset, and
    // the primary record the slot write creates holds no thickness.
    EXPECT_EQ(bare.getAttr(ImageAttr::SliceThickness), "");
    ASSERT_NE(bare.getPrimaryParam(), nullptr);
    EXPECT_FALSE(bare.hasSliceThickness());

    auto fixed = geometryRecord({});
    fixed->setSliceGeometry(0, 3);
    fixed->setSliceThickness(1, 8);
    EXPECT_EQ(fixed->getAttr(ImageAttr::SliceThickness), "3") << "the override keeps its slot";
}

TEST(ImageInfoGeometry, PositionOrientationAndPlane)
{
    auto r = geometryRecord({{ImageAttr::ImagePosition, "10\\20\\30"},
                         {ImageAttr::ImageOrientation, "0.7071\\0.7071\\0\\0\\0\\-1"}});
    ImageParam& p = *r->getPrimaryParam();
    p.hasFrameOffset = true;
    p.frameOffset[0] = 0, p.frameOffset[1] = 0, p.frameOffset[2] = 4;
    EXPECT_EQ(r->getImagePosition(true), dPoint(10, 20, 30));
    EXPECT_EQ(r->getImagePosition(false), dPoint(10, 20, 26));
    EXPECT_DOUBLE_EQ(r->getPositionZ(false), 26);
    EXPECT_EQ(r->getImagePlane(), 2) << "|rx| equal to |ry| is sagittal";
    EXPECT_FALSE(r->isRowDirectionNegative());
    EXPECT_TRUE(r->isColumnDirectionNegative());
    EXPECT_DOUBLE_EQ(r->getColumnDirZ(), -1);

    struct Case {
        int plane;
        dPoint row, column;
        bool rowNegative, columnNegative;
    };
    const Case cases[] = {
        {1, {-1, 0, 0}, {0, -1, 0}, true, true},  {1, {1, 0, 0}, {0, 1, 0}, false, false},
        {2, {0, -1, 0}, {0, 0, 1}, true, false},  {3, {-1, 0, 0}, {0, 0, -1}, true, true},
        {3, {1, 0, 0}, {0, 0, 1}, false, false}, {0, {-1, -1, -1}, {-1, -1, -1}, false, false},
    };
    for (const Case& c : cases) {
        ImageParam& q = *r->getPrimaryParam();
        q.planeCode = c.plane;
        q.rowCosines[0] = c.row.x, q.rowCosines[1] = c.row.y, q.rowCosines[2] = c.row.z;
        q.columnCosines[0] = c.column.x, q.columnCosines[1] = c.column.y, q.columnCosines[2] = c.column.z;
        EXPECT_EQ(r->isRowDirectionNegative(), c.rowNegative) << c.plane;
        EXPECT_EQ(r->isColumnDirectionNegative(), c.columnNegative) << c.plane;
    }
}

TEST(ImageInfoGeometry, PlaneGeometryRewritesPositionAndOrientationSlots)
{
    auto r = geometryRecord({{ImageAttr::ImagePosition, "1\\2\\3"}, {ImageAttr::ImageOrientation, "1\\0\\0\\0\\1\\0"}});
    r->getOrCreateAlternateParam()->setImagePositionText("0\\0\\0");
    r->getAlternateParam()->setImageOrientationText("1\\0\\0\\0\\1\\0");
    r->setPlaneGeometry(dPoint(-12.5, 40, 7.25), dPoint(0, 1, 0), dPoint(0, 0, -1));
    EXPECT_EQ(r->getAttr(ImageAttr::ImagePosition), "-12.5\\40\\7.25");
    EXPECT_EQ(r->getAttr(ImageAttr::ImageOrientation), "0\\1\\0\\0\\0\\-1");
    EXPECT_EQ(r->getAlternateParam()->imagePosition[0], -12.5) << "both records take the plane";
    EXPECT_EQ(r->getPrimaryParam()->columnCosines[2], -1);

    auto flat = geometryRecord({{ImageAttr::SliceLocation, "4"}});
    flat->setPlaneGeometry(dPoint(1, 1, 1), dPoint(1, 0, 0), dPoint(0, 1, 0));
    EXPECT_EQ(flat->getAttr(ImageAttr::ImagePosition), "") << "a record without a plane keeps none";
    EXPECT_FALSE(flat->hasImagePosition());
}

TEST(ImageInfoGeometry, OrientationAndPatientOrientationComparisons)
{
    auto a = geometryRecord({{ImageAttr::ImageOrientation, "1\\0\\0\\0\\1\\0"}});
    auto b = geometryRecord({{ImageAttr::ImageOrientation, "1\\0\\0\\0\\0.75\\0"}});
    auto none = geometryRecord({});
    EXPECT_FALSE(a->isOrientationDifferent(*b, 0.25)) << "a difference equal to the tolerance is equal";
    EXPECT_TRUE(a->isOrientationDifferent(*b, 0.2));
    EXPECT_TRUE(a->isOrientationDifferent(*none, 1));
    EXPECT_FALSE(none->isOrientationDifferent(*none, 0));

    auto study1 = makeStudy(0, {{12, "S1"}}, false);
    auto study2 = makeStudy(0, {{12, "S2"}}, false);
    struct Case {
        const char* name;
        const char* mine;
        const char* theirs;
        bool sameStudy, excluded, checkStudy, checkExcluded, different;
    };
    const Case cases[] = {
        {"equal codes", "L\\P", "L\\P", true, false, true, true, false},
        {"row differs", "R\\P", "L\\P", true, false, false, false, true},
        {"column differs", "L\\A", "L\\P", true, false, false, false, true},
        {"only one has it", "L\\P", nullptr, true, false, false, false, true},
        {"neither has it", nullptr, nullptr, true, false, false, false, false},
        {"other study", "L\\P", "L\\P", false, false, true, false, true},
        {"other study unchecked", "L\\P", "L\\P", false, false, false, false, false},
        {"excluded", "L\\P", "L\\P", true, true, false, true, true},
        {"excluded unchecked", "L\\P", "L\\P", true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto x = geometryRecord({{ImageAttr::PatientOrientation, c.mine}}, study1.get());
        auto y = geometryRecord({{ImageAttr::PatientOrientation, c.theirs}}, c.sameStudy ? study1.get() : study2.get());
        y->setPositionExcluded(c.excluded);
        EXPECT_EQ(x->isPatientOrientationDifferent(*y, c.checkStudy, c.checkExcluded), c.different);
    }
}

TEST(ImageInfoGeometry, SortSlotsAndValues)
{
    struct Case {
        const char* name;
        const char* sopClass;
        const char* location;
        const char* position;
        const char* time;
        int slots[5];  // kinds 0 to 4
    };
    const Case cases[] = {
        {"everything", "1.2.840.10008.5.1.4.1.1.2", "5", "1\\2\\3", "101010", {17, 21, 16, 0, -1}},
        {"location only", "1.2.840.10008.5.1.4.1.1.2", "5", nullptr, nullptr, {17, 17, 17, 0, -1}},
        {"nothing", "1.2.840.10008.5.1.4.1.1.2", nullptr, nullptr, nullptr, {-1, -1, -1, 0, -1}},
        {"mammography", "1.2.840.10008.5.1.4.1.1.1.2", "5", "1\\2\\3", "101010", {-1, -1, -1, -1, -1}},
        {"tomosynthesis", "1.2.840.10008.5.1.4.1.1.13.1.3", "5", "1\\2\\3", "1", {-1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = geometryRecord({{ImageAttr::SopClassUid, c.sopClass},
                             {ImageAttr::SliceLocation, c.location},
                             {ImageAttr::ImagePosition, c.position},
                             {ImageAttr::ImageTime, c.time}});
        for (int kind = 0; kind < 5; ++kind)
            EXPECT_EQ(r->getGeometrySortSlot(kind), c.slots[kind]) << kind;
    }
    auto r = geometryRecord({{ImageAttr::SliceLocation, "5"}, {ImageAttr::ImagePosition, "1\\2\\3"},
                         {ImageAttr::ImageTime, "42"}});
    double x = 9, y = 9, z = 9;
    ASSERT_TRUE(r->getGeometrySortValue(21, x, y, z));
    EXPECT_EQ(dPoint(x, y, z), dPoint(1, 2, 3));
    ASSERT_TRUE(r->getGeometrySortValue(17, x, y, z));
    EXPECT_EQ(dPoint(x, y, z), dPoint(0, 0, 5));
    ASSERT_TRUE(r->getGeometrySortValue(16, x, y, z));
    EXPECT_EQ(dPoint(x, y, z), dPoint(0, 0, 42));
    EXPECT_FALSE(r->getGeometrySortValue(18, x, y, z));
}

TEST(ImageInfoGeometry, GeometryDifferenceAxesAndTies)
{
    struct Case {
        const char* name;
        int slot;
        const char* mine;
        const char* theirs;
        int preferredAxis;
        bool ok;
        int axis;
        double difference;
    };
    const Case cases[] = {
        {"x and y tie, y wins", 21, "3\\-3\\1", "0\\0\\0", -1, true, 3, -3},
        {"preferred x takes the tie", 21, "3\\-3\\1", "0\\0\\0", 4, true, 4, 3},
        {"z is only third", 21, "3\\-3\\1", "0\\0\\0", 2, true, 3, -3},
        {"all tie, z wins", 21, "2\\2\\-2", "0\\0\\0", -1, true, 2, -2},
        {"gap over the tolerance", 21, "0\\3.01\\3", "0\\0\\0", 2, true, 3, 3.01},
        {"gap within the tolerance, unrounded", 21, "0\\0.0005\\0.0001", "0\\0\\0", 2, true, 2, 0.0001},
        {"tiny difference rounds to 0", 21, "0\\0.0005\\0", "0\\0\\0", -1, true, 3, 0},
        {"location", 17, "10.0004", "10.0", -1, true, 0, 0},
        {"location apart", 17, "8", "10", -1, true, 0, -2},
        {"time", 16, "120", "100", 4, true, 1, 20},
        {"other slot", 18, "1", "1", -1, false, -7, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageAttr slot = c.slot == 21 ? ImageAttr::ImagePosition
                               : c.slot == 16 ? ImageAttr::ImageTime
                                              : ImageAttr::SliceLocation;
        auto a = geometryRecord({{slot, c.mine}});
        auto b = geometryRecord({{slot, c.theirs}});
        int axis = -7;
        double difference = -7;
        EXPECT_EQ(a->getGeometryDifference(*b, c.slot, axis, difference, c.preferredAxis), c.ok);
        EXPECT_EQ(axis, c.axis);
        EXPECT_NEAR(difference, c.difference, 1e-12);
    }
    ImageInfo bare(nullptr, false, false);
    int axis = 0;
    double difference = 0;
    EXPECT_FALSE(bare.getGeometryDifference(*geometryRecord({{ImageAttr::SliceLocation, "1"}}), 17, axis, difference, -1));
}

} // namespace
