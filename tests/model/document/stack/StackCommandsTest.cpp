#include "RecordingStackDrawer.h"
#include "StackFixture.h"

#include "TempDir.h"
#include "TestSource.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "image/VMkImage.h"
#include "image/draw/LineSegment.h"
#include "model/ImageParam.h"
#include "model/document/QXImageDoc.h"
#include "model/document/StackDisplaySettings.h"
#include "ui/base/ModelEvents.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace {

SFDicomFile::Ptr loadObject(const std::filesystem::path& path)
{
    SFDicomFile::Ptr file = SFDicomFile::create(ImageModel::dictionary());
    EXPECT_TRUE(file->loadFile(path, false, "", nullptr, nullptr));
    return file;
}

struct SettingsScope {
    SettingsScope() { ImageModel::displaySettings() = StackDisplaySettings{}; }
    ~SettingsScope() { ImageModel::displaySettings() = StackDisplaySettings{}; }
};

}  // namespace

TEST(StackCommands, MaskSubtractionFramesAreReadZeroBased)
{
    TempDir dir;
    const std::string command = std::string("/usr/bin/python3 ") + testSourceDir() +
                                "/tests/model/document/stack/scripts/make_mask_xa.py '" + dir.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ImageModel::MaskRecord record;
    ASSERT_TRUE(ImageModel::readMaskSubtraction(record, *loadObject(dir.path() / "mask12.dcm")));
    EXPECT_EQ(record.frames, (std::vector<int>{0, 1}));
    EXPECT_EQ(record.operation, "AVG_SUB");
    EXPECT_EQ(record.shiftX, 2);
    EXPECT_EQ(record.shiftY, -3) << "halves away from zero";

    ImageModel::MaskRecord none;
    EXPECT_FALSE(ImageModel::readMaskSubtraction(none, *loadObject(dir.path() / "noframes.dcm"))) << "no frames";
    EXPECT_FALSE(ImageModel::readMaskSubtraction(none, *loadObject(dir.path() / "noseq.dcm"))) << "no sequence";
}

TEST(StackCommands, TimeIntervalMaskLiesTheOffsetBeforeTheImage)
{
    // The records outlive the stack, whose end still reads them.
    std::vector<std::unique_ptr<ImageInfo>> records;
    ImageModel model;
    for (int i = 1; i <= 22; ++i)
        records.push_back(makeStackImage({1, i, 1.0 * i}));
    giveImages(model, std::move(records));
    ImageModel::MaskRecord mask;
    mask.frames = {5};
    model.setMaskRecords(ImageModel::MaskRecord{}, mask);
    model.setMaskMode(2);
    EXPECT_EQ(model.getMaskImage(20, false), model.getImageAt(15));
    EXPECT_EQ(model.getMaskImage(3, false), model.getImageAt(0)) << "clamped into the list";
    EXPECT_EQ(model.findMaskImage(model.getImageAt(21)), model.getImageAt(16));
    model.setMaskMode(0);
    EXPECT_EQ(model.getMaskImage(20, false), nullptr);
}

TEST(StackCommands, QueriesFindImagesByTheirIdentifiers)
{
    ImageModel model;
    giveImages(model, twoSeries());
    EXPECT_EQ(model.findImageBySeriesNumberAndInstance("2", "10"), 21);
    EXPECT_EQ(model.findImageBySeriesNumberAndInstance("3", "1"), -1);
    int first = 0, last = 0;
    model.findSopInstanceRange(model.getImageAt(4), first, last);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 4);
    auto outside = makeStackImage({2, 3, 0});
    EXPECT_TRUE(model.containsImage(outside.get()));
    auto other = makeStackImage({7, 3, 0});
    EXPECT_FALSE(model.containsImage(other.get()));
    ImageModel a, b;
    model.addLinkedModel(&a);
    a.addLinkedModel(&b);
    a.addLinkedModel(&model);
    std::vector<ImageModel*> linked;
    model.collectLinkedModels(linked);
    EXPECT_EQ(linked, (std::vector<ImageModel*>{&a, &b, &model})) << "each once, depth first";
}

TEST(StackCommands, OptimizingTheWindowOnAConstantRegionGivesWidthOne)
{
    ImageModel model;
    auto image = makeStackImage({1, 1, 0});
    image->setPixelImage(VMkImage::create(1, {.size = {16, 16}, .bitsStored = 12, .bitsAllocated = 16},
                                          PixelCompression::Native, {})
                             .release());
    std::vector<std::unique_ptr<ImageInfo>> records;
    records.push_back(std::move(image));
    giveImages(model, std::move(records));
    model.setViewSize(16, 16);
    EXPECT_FALSE(model.optimizeWindowInSelection()) << "no selection";
    model.setSelectionRect(RECT{2, 2, 10, 10}, false);
    ASSERT_TRUE(model.optimizeWindowInSelection());
    double width = 0, level = 0;
    model.getFocusImage()->getWindow(width, level);
    EXPECT_EQ(width, 1);
}

TEST(StackDecorations, WithoutAFactoryNothingIsDrawn)
{
    SettingsScope settings;
    IStackDrawer::setFactory({});
    ImageModel model;
    giveImages(model, twoSeries());
    QImage target(100, 100, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    model.drawTileDecorations(&painter, RECT{0, 0, 100, 100}, nullptr, nullptr, 0);
    painter.end();
    EXPECT_EQ(target.pixel(50, 50), QColor(Qt::black).rgb());
}

TEST(StackDecorations, FrameOfTheActiveTargetOrFusedStackAndTheCurveArea)
{
    SettingsScope settings;
    StackDisplaySettings& s = ImageModel::displaySettings();
    s.focusFrameColor = 0x0000FF, s.focusFrameWidth = 4;
    s.selectFrameColor = 0x00FFFF, s.selectFrameWidth = 3;
    s.fusionFrameColor = 0x00FF00;
    s.curveWidth = 50, s.curveHeight = 20;
    QXImageDoc document;
    struct Case {
        const char* name;
        bool active;
        bool selected;
        bool fused;
        int flags;
        const char* frame;  // null: none
        COLORREF colour;
        int width;
    };
    const Case cases[] = {
        {"active", true, true, true, 0, "drawPaneFrame", 0x0000FF, 4},
        {"target", false, true, true, 0, "drawPaneFrame", 0x00FFFF, 3},
        {"fusion", false, false, true, 0, "drawPaneFrame", 0x00FF00, 3},
        {"plain", false, false, false, 0, nullptr, 0, 0},
        {"frame left out", true, false, false, ImageModel::kNoFrame, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDrawerScope drawers;
        ImageModel model(&document, 0, 1);
        ImageModel child;
        giveImages(model, twoSeries());
        model.setSelected(c.selected);
        if (c.fused)
            model.setFusionChild(&child);
        document.setActiveModel(c.active ? &model : nullptr);
        QImage target(200, 100, QImage::Format_RGB32);
        QPainter painter(&target);
        const RECT tile{0, 0, 200, 100};
        model.drawTileDecorations(&painter, tile, nullptr, nullptr, c.flags);
        const auto frames = drawers.callsNamed("drawPaneFrame");
        if (c.frame) {
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0]->colour, c.colour);
            EXPECT_EQ(frames[0]->width, c.width);
        } else {
            EXPECT_TRUE(frames.empty());
        }
        ASSERT_EQ(drawers.callsNamed("drawOverlayText").size(), 1u);
        EXPECT_EQ(drawers.callsNamed("drawOverlayText")[0]->image, model.getFocusImage());
        EXPECT_EQ(drawers.callsNamed("drawSecondText").size(), 1u);
        const auto curves = drawers.callsNamed("drawCurves");
        ASSERT_EQ(curves.size(), 1u);
        // 50 % of 200 wide, centred; 20 % of the width high, its bottom 10
        // pixels above the tile's.
        EXPECT_EQ(curves[0]->rect.left, 50);
        EXPECT_EQ(curves[0]->rect.right, 150);
        EXPECT_EQ(curves[0]->rect.bottom, 90);
        EXPECT_EQ(curves[0]->rect.top, 50);
        document.setActiveModel(nullptr);
    }
}

TEST(StackDecorations, OverlayAndCurveSwitchesOfTheViewerApplyToTheStacksOwnSettings)
{
    SettingsScope settings;
    ImageModel::displaySettings().showOverlay = false;
    RecordingDrawerScope drawers;
    ImageModel model;
    giveImages(model, twoSeries());
    QImage target(100, 100, QImage::Format_RGB32);
    QPainter painter(&target);
    model.drawTileDecorations(&painter, RECT{0, 0, 100, 100}, nullptr, nullptr, 0);
    EXPECT_TRUE(drawers.callsNamed("drawOverlayText").empty());
    EXPECT_EQ(drawers.callsNamed("drawCurves").size(), 1u);
    ImageModel::DecorationSettings mine;
    mine.showCurve = false;
    model.drawTileDecorations(&painter, RECT{0, 0, 100, 100}, nullptr, &mine, 0);
    EXPECT_EQ(drawers.callsNamed("drawOverlayText").size(), 1u) << "a caller's settings are taken as they are";
    EXPECT_EQ(drawers.callsNamed("drawCurves").size(), 1u);
}

namespace {

// An image of 64 x 64 one-millimetre pixels shown one to one in a 64 x 64
// pane: axial at z, or coronal through y = 32 with its top row at z = 60.
std::unique_ptr<ImageInfo> planeImage(int instance, double z, bool coronal)
{
    auto image = makeStackImage({1, instance, z});
    ImageParam* p = image->getPrimaryParam();
    p->spacingX = p->spacingY = 1;
    p->hasImageOrientation = true;
    const double row[3] = {1, 0, 0};
    const double column[3] = {0, coronal ? 0.0 : 1.0, coronal ? -1.0 : 0.0};
    for (int i = 0; i < 3; ++i)
        p->rowCosines[i] = row[i], p->columnCosines[i] = column[i];
    p->normal[0] = 0, p->normal[1] = coronal ? 1 : 0, p->normal[2] = coronal ? 0 : 1;
    p->imagePosition[0] = 0, p->imagePosition[1] = coronal ? 32 : 0, p->imagePosition[2] = coronal ? 60 : z;
    p->planeCode = coronal ? 3 : 1;
    image->setPixelImage(VMkImage::create(1, {.size = {64, 64}, .bitsStored = 12, .bitsAllocated = 16},
                                          PixelCompression::Native, {})
                             .release());
    image->setPaneSize(64, 64);
    return image;
}

bool rowHas(const QImage& image, int y, QRgb colour)
{
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == colour)
            return true;
    return false;
}

}  // namespace

TEST(StackDecorations, ReferenceLinesOfTheEndsSkipTheFocusWhichIsDrawnOnItsOwn)
{
    SettingsScope settings;
    StackDisplaySettings& s = ImageModel::displaySettings();
    s.referenceLineAll = false, s.referenceLineLimit = true, s.referenceLineCurrent = true;
    // The records outlive the stack, whose end still reads them.
    std::vector<std::unique_ptr<ImageInfo>> records;
    ImageModel model;
    for (int i = 0; i < 5; ++i)
        records.push_back(planeImage(i + 1, 10.0 * i, false));  // rows 60, 50, 40, 30, 20
    giveImages(model, std::move(records));
    model.setFocusIndex(0);
    const auto coronal = planeImage(1, 0, true);
    QImage target(64, 64, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    LineSegment focusLine;
    EXPECT_TRUE(model.drawReferenceLines(&painter, RECT{0, 0, 64, 64}, coronal.get(), 0x0000FF, 0x00FF00, 1,
                                         &focusLine));
    painter.end();
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0);
    EXPECT_TRUE(rowHas(target, 20, red)) << "the last image";
    EXPECT_TRUE(rowHas(target, 60, green)) << "the focus image";
    EXPECT_FALSE(rowHas(target, 60, red)) << "the first image is the focus: not drawn as an end";
    for (int y : {30, 40, 50})
        EXPECT_FALSE(rowHas(target, y, red) || rowHas(target, y, green)) << y;
    EXPECT_EQ(focusLine.y1, 60);
    EXPECT_EQ(focusLine.y2, 60);
}

TEST(StackCommands, ReleasingAStereoPairOfImagesDropsEveryPairedImage)
{
    ImageModel model;
    giveImages(model, twoSeries());
    EXPECT_FALSE(model.releaseStereo()) << "no pair shown";
    for (int i = 0; i < model.getImageCount(true); ++i)
        model.getImageAt(i, true)->setPairedImage(makeStackImage({9, i + 1, 0}).release(), true);
    model.setPairedImages(true);
    ASSERT_TRUE(model.isStereo());
    CodeRecorder events;
    model.attach(&events);
    EXPECT_TRUE(model.releaseStereo());
    model.detach(&events);
    EXPECT_FALSE(model.isStereo());
    EXPECT_EQ(model.getFocusPairedImage(), nullptr);
    EXPECT_EQ(model.getImageAt(7, true)->getPairedImage(), nullptr);
    EXPECT_EQ(events.codes, (std::vector<std::int32_t>{event::RedrawVisible}));
}

TEST(StackCommands, SeriesKeyLookupNeedsAReadyStack)
{
    ImageModel model;
    giveImages(model, twoSeries());
    model.setFocusIndex(14);  // series 2
    EXPECT_EQ(model.findImageBySeriesKey("", "3"), 14);
    EXPECT_EQ(model.findImageBySeriesKey("1", ""), 0);
    EXPECT_EQ(model.findImageBySeriesKey("3", ""), -1);
    model.setReady(false);
    EXPECT_EQ(model.findImageBySeriesKey("1", ""), -1);
    EXPECT_EQ(model.getSliceDistance(2.5), 2.5) << "no thickness";
}
