// The reference point projected onto other stacks, the section of a sphere
// with an image plane and the screen part of the current pane, on image
// records read from files written at test time.
#include "../StackFixtures.h"
#include "RecordingHost.h"

#include "dicom/SFDicomFile.h"
#include "model/StudyInfo.h"
#include "model/document/DocumentSettings.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class DocumentGeometryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { files = new StackFiles(1, 2, 8); }
    static void TearDownTestSuite()
    {
        delete files;
        files = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(files->made());
        studyA.setValueString(12, "1.2.3.1");
        studyB.setValueString(12, "1.2.3.2");
    }
    // An axial image at z = 0 of 0.5 mm pixels, row along x and column
    // along y, read from its file.
    std::unique_ptr<ImageInfo> planeImage(StudyInfo* study)
    {
        auto image = std::make_unique<ImageInfo>(study, false, false);
        SFDicomFile::Ptr file = SFDicomFile::create(ImageModel::dictionary());
        EXPECT_TRUE(file->loadFile(files->path(0, 0), false, "", nullptr, nullptr));
        image->setDicomFile(file.get(), true);
        EXPECT_TRUE(image->hasImagePosition());
        EXPECT_TRUE(image->hasImageOrientation());
        EXPECT_DOUBLE_EQ(image->getPixelSpacingX(true), 0.5);
        return image;
    }

    static inline StackFiles* files = nullptr;
    StudyInfo studyA{StudyInfo::kSourceMedia};
    StudyInfo studyB{StudyInfo::kSourceMedia};
};

} // namespace

TEST_F(DocumentGeometryTest, ReferencePointByStackRule)
{
    QXImageDoc doc;
    ImageModel* own = doc.getModelAt(0, true);
    ImageModel* other = doc.getModelAt(1, true);
    auto geometry = planeImage(&studyA);
    auto sameStudy = planeImage(&studyA);
    auto otherStudy = planeImage(&studyB);
    ImageInfo flat(&studyA, false, false);  // no position, no orientation
    auto zeroSpacing = planeImage(&studyA);
    zeroSpacing->setPixelSpacing(0.0);

    struct Case {
        int anyStack;
        bool is3D;
        ImageModel* model;
        ImageInfo* image;
        bool result;
        double x, y;
    };
    const Case cases[] = {
        {0, true, own, geometry.get(), true, 20, 10},  // (10, 5) mm / 0.5 mm
        {0, true, other, sameStudy.get(), false, 0, 0},  // kind 0: its own stack only
        {2, true, other, sameStudy.get(), true, 20, 10},
        {2, true, other, otherStudy.get(), false, 0, 0},
        {1, true, other, otherStudy.get(), true, 20, 10},
        {3, true, other, otherStudy.get(), true, 20, 10},
        {0, false, own, geometry.get(), false, 0, 0},  // a 2-D point on an image with geometry
        {0, false, own, &flat, true, 10, 5},          // passes through unchanged
        {0, true, own, &flat, false, 0, 0},
        {3, false, other, zeroSpacing.get(), true, 10, 5},  // a zero spacing is no geometry
        {3, true, other, zeroSpacing.get(), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ANYSTACK " << c.anyStack << " 3-D " << c.is3D);
        DocumentSettings settings;
        settings.anyStack = c.anyStack;
        doc.setDocumentSettings(settings);
        doc.setReferencePoint(own, geometry.get(), 10, 5, c.is3D ? 2.0 : 0.0, c.is3D);
        double out[2] = {-1, -1};
        ASSERT_EQ(doc.projectReferencePoint(out, c.model, c.image), c.result);
        if (c.result) {
            EXPECT_DOUBLE_EQ(out[0], c.x);
            EXPECT_DOUBLE_EQ(out[1], c.y);
        }
    }
    double out[2];
    EXPECT_FALSE(doc.projectReferencePoint(out, nullptr, geometry.get()));
    EXPECT_FALSE(doc.projectReferencePoint(out, own, nullptr));
    doc.clearReferencePoint();
    EXPECT_FALSE(doc.projectReferencePoint(out, own, geometry.get()));
}

TEST_F(DocumentGeometryTest, ReferencePixelRoundsHalvesAwayFromZero)
{
    QXImageDoc doc;
    ImageModel* own = doc.getModelAt(0, true);
    auto geometry = planeImage(&studyA);
    POINT p;
    doc.setReferencePoint(own, geometry.get(), 10.25, -5.25, 0, true);
    ASSERT_TRUE(doc.projectReferencePointToPixel(p, own, geometry.get()));
    EXPECT_EQ(p, (POINT{21, -11}));  // 20.5 and -10.5
}

TEST_F(DocumentGeometryTest, SphereSection)
{
    QXImageDoc doc;
    auto image = planeImage(&studyA);
    RECT outer{1, 1, 1, 1};
    RECT inner{7, 7, 7, 7};
    double distance = -1;
    int cx = 0, cy = 0;
    // Centre 3 mm off the plane, radius 5: the section has radius 4.
    ASSERT_TRUE(doc.getSphereSection({dPoint(10, 5, 3), 5}, image.get(), outer, inner, distance, cx, cy));
    EXPECT_DOUBLE_EQ(distance, 3);
    EXPECT_EQ(outer, (RECT{10, 0, 30, 20}));
    EXPECT_EQ(inner, (RECT{12, 2, 28, 18}));
    EXPECT_EQ(cx, 20);
    EXPECT_EQ(cy, 10);

    // Twice the display scale doubles every pixel value.
    image->setZoom(0, 2.0, false);
    ASSERT_TRUE(doc.getSphereSection({dPoint(10, 5, 3), 5}, image.get(), outer, inner, distance, cx, cy));
    EXPECT_EQ(outer, (RECT{20, 0, 60, 40}));
    EXPECT_EQ(cx, 40);

    // The plane misses the sphere: no outline, the inner rectangle as it was.
    inner = RECT{7, 7, 7, 7};
    ASSERT_TRUE(doc.getSphereSection({dPoint(10, 5, 3), 2}, image.get(), outer, inner, distance, cx, cy));
    EXPECT_EQ(outer, RECT{});
    EXPECT_EQ(inner, (RECT{7, 7, 7, 7}));

    image->setZoom(0, 0.0, false);  // a display scale of 0 places nothing
    EXPECT_FALSE(doc.getSphereSection({dPoint(10, 5, 3), 5}, image.get(), outer, inner, distance, cx, cy));
    auto zeroSpacing = planeImage(&studyA);
    zeroSpacing->setPixelSpacing(0.0);
    EXPECT_FALSE(doc.getSphereSection({dPoint(10, 5, 3), 5}, zeroSpacing.get(), outer, inner, distance, cx, cy));
    ImageInfo flat(&studyA, false, false);
    distance = 9;
    EXPECT_FALSE(doc.getSphereSection({dPoint(10, 5, 3), 5}, &flat, outer, inner, distance, cx, cy));
    EXPECT_EQ(distance, 0);
}

TEST(DocumentPaneRectTest, ScreenPartOfTheCurrentPane)
{
    struct Case {
        int panes, current, split, monitorRows, gridRows, gridColumns, monitorColumns;
        bool joined, useMainWindow;
        RECT expected;
    };
    const RECT view{0, 0, 2000, 1000};
    const RECT left{0, 0, 1000, 1000};
    const RECT right{1000, 0, 2000, 1000};
    const Case cases[] = {
        {16, 9, 1, 1, 2, 4, 2, false, false, right},  // 8 panes per screen part
        {16, 3, 1, 1, 2, 4, 2, false, false, left},
        {16, 7, 1, 1, 2, 4, 2, false, false, left},
        {16, 8, 1, 1, 2, 4, 2, false, false, right},
        {16, 9, 1, 1, 2, 4, 2, true, false, view},  // joined monitors: the whole view
        {16, 9, 1, 1, 2, 4, 2, false, true, RECT{1010, 10, 2010, 510}},
        {2, 1, 1, 1, 0, 0, 2, false, false, right},  // a grid of 0 counts as one pane per part
        {4, 3, 1, 1, 1, 1, 0, false, false, view},   // no monitor columns count as one
        {4, 3, 1, 1, 1, 1, 2, false, false, right},  // more parts than monitors: the last monitor
        {16, -1, 1, 1, 2, 4, 2, false, false, RECT{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.panes << " panes, current " << c.current);
        RecordingHost host;
        host.view = view;
        host.mainWindow = RECT{10, 10, 2010, 510};
        host.paneCount = c.panes;
        host.currentPane = c.current;
        QXImageDoc doc;
        doc.setHost(&host);
        DocumentSettings settings;
        settings.monitorSplit = c.split;
        settings.monitorRows = c.monitorRows;
        settings.gridRows = c.gridRows;
        settings.gridColumns = c.gridColumns;
        settings.monitorColumns = c.monitorColumns;
        settings.joinedMonitors = c.joined;
        doc.setDocumentSettings(settings);
        EXPECT_EQ(doc.getPaneMonitorRect(c.useMainWindow), c.expected);
    }
    QXImageDoc hostless;
    EXPECT_EQ(hostless.getPaneMonitorRect(false), RECT{});
}
