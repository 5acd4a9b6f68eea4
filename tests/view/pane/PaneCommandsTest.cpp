// The pane's commands and state: the monitor cell, the display-measure
// mode and its clipboard text, fixed texts and arrows, the cross-cursor
// position against numpy, automatic subtraction when a series is shown,
// the viewed-image record, and the grip icons.

#include "PaneFixtures.h"

#include "PeerProcess.h"
#include "TempDir.h"
#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElementSet.h"
#include "dicom/SFVR.h"
#include "dicom/Tags.h"
#include "settings/IniFileManager.h"
#include "waveform/VideoClient.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace pane_test;

namespace {

TEST(PaneCommands, MonitorCellsUpToTheLastColumnAreTaken)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    view.conf.panelColumns = 2;
    view.conf.panelRows = 1;
    EXPECT_TRUE(scene.pane->setMonitorCell(0, 0));
    EXPECT_FALSE(scene.pane->setMonitorCell(0, 0));
    EXPECT_TRUE(scene.pane->setMonitorCell(1, 0));
    EXPECT_FALSE(scene.pane->setMonitorCell(2, 0));
    EXPECT_FALSE(scene.pane->setMonitorCell(-1, 0));
    EXPECT_FALSE(scene.pane->setMonitorCell(0, 1));
    // A span of two columns fits only at the first one.
    scene.pane->setMonitorSpan(2, 1);
    EXPECT_TRUE(scene.pane->setMonitorCell(0, 0));
    EXPECT_FALSE(scene.pane->setMonitorCell(1, 0));
    EXPECT_EQ(scene.pane->getMonitorCell(), (POINT{0, 0}));
    // On a one-column grid the one cell is taken.
    view.conf.panelColumns = 1;
    scene.pane->setMonitorSpan(1, 1);
    PaneScene other(PaneScene::fourValues(), 1, 1);
    EXPECT_TRUE(other.pane->setMonitorCell(0, 0));
}

TEST(PaneCommands, LeavingTheDisplayMeasureModeCopiesItsText)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    view.conf.setMouseModeFlag(15, true);
    EXPECT_TRUE(scene.pane->syncDispMeasureMode());
    EXPECT_TRUE(scene.pane->isDispMeasureActive());
    EXPECT_FALSE(scene.pane->syncDispMeasureMode());
    scene.pane->setDispMeasureText("Mean 12.5 SD 3.0");
    view.conf.dispMeasureRoi = true;
    view.conf.dispMeasureClip = true;
    view.conf.setMouseModeFlag(15, false);
    view.conf.currentDrag[QXImageConf::kLeft] = 0;
    EXPECT_TRUE(scene.pane->syncDispMeasureMode());
    EXPECT_FALSE(scene.pane->isDispMeasureActive());
    EXPECT_EQ(scene.pane->getDispMeasureText(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Mean 12.5 SD 3.0"));
    // Without CLIP the text stays off the clipboard.
    view.conf.dispMeasureClip = false;
    view.conf.setMouseModeFlag(15, true);
    scene.pane->syncDispMeasureMode();
    scene.pane->setDispMeasureText("other");
    view.conf.setMouseModeFlag(15, false);
    EXPECT_TRUE(scene.pane->syncDispMeasureMode());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Mean 12.5 SD 3.0"));
}

TEST(PaneCommands, FixedPhrasesAndArrowsAreAddedAtTheMenuPoint)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene({constantRecord(1000)}, 1, 1, 200, 200);
    ImageInfo* image = scene.model.getFocusImage();
    scene.pane->setLastMenuPoint(POINT{50, 40});
    EXPECT_FALSE(scene.pane->placeFixedText(0, true));
    EXPECT_EQ(image->getAnnotation(false), nullptr);
    view.conf.fixedTexts[0].text = "Cyst";
    view.conf.fixedTexts[0].color = makeColorRef(255, 0, 0);
    EventSpy spy;
    scene.model.attach(&spy);
    ASSERT_TRUE(scene.pane->placeFixedText(0, true));
    Annotation* annotation = image->getAnnotation(false);
    ASSERT_NE(annotation, nullptr);
    ASSERT_EQ(annotation->getCount(), 1);
    EXPECT_EQ(annotation->getAt(0)->getTypeName(), "text");
    EXPECT_EQ(annotation->getAt(0)->keys().at("TEXT"), "Cyst");
    EXPECT_EQ(annotation->getAt(0)->keys().at("COLOR"), "255,0,0");
    EXPECT_EQ(spy.count(124), 1);
    EXPECT_FALSE(scene.pane->placeFixedText(20, true));
    ASSERT_TRUE(scene.pane->placeArrow(1, false, true));
    EXPECT_EQ(annotation->getAt(1)->getTypeName(), "arrow");
    scene.model.detach(&spy);

    const RECT tile{0, 0, 200, 200};
    const struct Case {
        POINT point;
        bool vertical;
        POINT tail;
    } cases[] = {
        {{50, 40}, false, {-50, -60}},    // top left: left and up
        {{150, 40}, false, {250, -60}},   // top right
        {{50, 150}, false, {-50, 250}},   // bottom left
        {{150, 150}, false, {250, 250}},  // bottom right
        {{150, 150}, true, {150, 50}},    // straight up
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXImageWnd::arrowTail(c.point, tile, 100, c.vertical), c.tail) << c.point.x << "," << c.point.y;
}

TEST(PaneCommands, TheCrossCursorPositionIsThePixelToPatientTransform)
{
    ImageInfo* record = constantRecord(0);
    std::unique_ptr<ImageInfo> keep(record);
    record->setAttrString(ImageAttr::PixelSpacingRow, "0.7");
    record->setAttrString(ImageAttr::PixelSpacingColumn, "0.9");
    record->setAttrString(ImageAttr::ImagePosition, "-120.5\\88.25\\-30");
    record->setAttrString(ImageAttr::ImageOrientation, "0.866025\\0.5\\0\\0\\0.2\\-0.979796");
    record->completeAttributes();
    double ours[3];
    ASSERT_TRUE(QXImageWnd::pixelToPatient(*record, 17, 41, ours));
    // The DICOM transform as numpy computes it: IPP + col * dc * X + row * dr * Y,
    // with the column spacing (the second value of Pixel Spacing) along X.
    const std::string script =
        "import numpy as np\n"
        "ipp = np.array([-120.5, 88.25, -30.0])\n"
        "iop = np.array([0.866025, 0.5, 0, 0, 0.2, -0.979796])\n"
        "row_spacing, column_spacing = 0.7, 0.9\n"
        "col, row = 17, 41\n"
        "p = ipp + col * column_spacing * iop[:3] + row * row_spacing * iop[3:]\n"
        "print('%.9f %.9f %.9f' % tuple(p))\n";
    const PeerResult peer = runPeerProcess("/usr/bin/python3", {"-c", script});
    ASSERT_TRUE(peer.finished && peer.exitCode == 0) << peer.error;
    double theirs[3];
    ASSERT_EQ(std::sscanf(peer.output.c_str(), "%lf %lf %lf", &theirs[0], &theirs[1], &theirs[2]), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(ours[i], theirs[i], 1e-6) << i;
    // Without geometry the pixel position stands.
    std::unique_ptr<ImageInfo> flat(constantRecord(0));
    double plain[3];
    EXPECT_FALSE(QXImageWnd::pixelToPatient(*flat, 17, 41, plain));
    EXPECT_EQ(plain[0], 17);
    EXPECT_EQ(plain[1], 41);
    EXPECT_EQ(plain[2], 0);
}

TEST(PaneCommands, ShowingASubtractionSeriesSwitchesSubtractionOn)
{
    PaneSettingsScope keep;
    ViewScope view;
    const struct Case {
        bool autoDsa;
        const char* mode;
        int subtraction;
    } cases[] = {
        {true, "SUB ", 2},
        {true, "NAT", 0},
        {false, "SUB", 0},
    };
    for (const Case& c : cases) {
        PaneScene scene(PaneScene::fourValues(), 1, 1);
        scene.model.setShown(false);
        SFDicomFile::Ptr file = SFDicomFile::create(ImageModel::dictionary());
        file->setString(0x0028, 0x1090, "CS", c.mode);
        // Its own mask: each image subtracts the one before it.
        SFElementSet* mask = file->findOrAddItem(tag::MaskSubtractionSequence, tag::MaskOperation, "TID");
        mask->setString(tag::MaskOperation, "CS", "TID");
        mask->setValueFromText(tag::TIDOffset, SFVR::SS, "1");
        // The image shown once the focus moved to 1.
        scene.model.getImageAt(1)->setDicomFile(file.get(), true);
        view.conf.autoDsa = c.autoDsa;
        EventSpy spy;
        scene.doc.attach(&spy);
        scene.pane->showSeries(nullptr, 1, false, false);
        EXPECT_EQ(scene.model.getMaskMode(), c.subtraction) << c.mode;
        EXPECT_TRUE(scene.model.isShown());
        EXPECT_EQ(scene.model.getFocusIndex(), 1);
        EXPECT_EQ(spy.count(119), 1);
        scene.doc.detach(&spy);
    }
}

std::vector<ImageInfo*> patientImages()
{
    std::vector<ImageInfo*> records;
    for (const char* uid : {"1.2.3.1", "1.2.3.2", "1.2.3.1"}) {
        ImageInfo* record = constantRecord(1000, 16);
        record->setAttr(ImageAttr::SopInstanceUid, uid);
        record->setAttr(ImageAttr::PositionNo, "0");
        records.push_back(record);
    }
    return records;
}

TEST(PaneCommands, TheViewedImageRecordIsWrittenPrivately)
{
    PaneSettingsScope keep;
    ViewScope view;
    TempDir dir;
    view.context.workFolder = dir.path().string() + "/";
    QXImageWnd::settings().viewedRecordFolder = "records";
    std::filesystem::create_directories(dir.path() / "records");
    PaneScene scene(patientImages(), 1, 1);
    EventSpy spy;
    scene.doc.attach(&spy);
    ASSERT_TRUE(scene.pane->recordViewedImage(scene.model.getImageAt(0)));
    EXPECT_EQ(scene.model.getImageAt(0)->getAttr(ImageAttr::CheckStatus), "complete");
    EXPECT_EQ(scene.model.getImageAt(2)->getAttr(ImageAttr::CheckStatus), "complete");
    EXPECT_EQ(scene.model.getImageAt(1)->getAttr(ImageAttr::CheckStatus), "");
    EXPECT_EQ(spy.count(222), 1);
    EXPECT_EQ(spy.count(224), 1);
    const std::filesystem::path path = dir.path() / "records" / "QXVindraS_ReadingInfo.lst";
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    IniFileManager written;
    ASSERT_TRUE(written.openFile(path.c_str(), 1));
    EXPECT_EQ(written.getValue("-", "1.2.3.1", ""), "1");
    scene.doc.detach(&spy);
}

TEST(PaneCommands, AnUnwritableRecordMarksAndTellsNothing)
{
    PaneSettingsScope keep;
    ViewScope view;
    TempDir dir;
    // A folder below a plain file cannot be made, not even by root.
    std::ofstream(dir.path() / "plain") << "x";
    QXImageWnd::settings().viewedRecordFolder = (dir.path() / "plain" / "records").string();
    PaneScene scene(patientImages(), 1, 1);
    EventSpy spy;
    scene.doc.attach(&spy);
    EXPECT_FALSE(scene.pane->recordViewedImage(scene.model.getImageAt(0)));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(scene.model.getImageAt(i)->getAttr(ImageAttr::CheckStatus), "") << i;
    EXPECT_EQ(spy.count(222), 0);
    EXPECT_EQ(spy.count(224), 0);
    scene.doc.detach(&spy);
}

// The pixels of the grab in the colour, inside the rectangle.
int countColour(const QImage& image, const RECT& r, QColor colour)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += image.pixel(x, y) == colour.rgb();
    return n;
}

TEST(PaneCommands, GripIconsAreDrawnAtTheirSize)
{
    PaneSettingsScope keep;
    ViewScope view;
    const struct Case {
        const char* grip;
        int side;
    } cases[] = {
        {"", 16},
        {"extra", 40},
        {"large", 28},
    };
    const QColor red = FakeContext::colourOf(249);
    for (const Case& c : cases) {
        QXImageWnd::settings().gripSize = PaneSettings::gripSizeOf(c.grip, 16);
        QXImageWnd::settings().zoomGripSize = PaneSettings::gripSizeOf("", 0);
        PaneScene scene(PaneScene::fourValues(), 1, 1);
        const RECT grip = scene.pane->getGripRect(0);
        ASSERT_EQ(grip.width(), c.side) << c.grip;
        scene.pane->onMouseMove(POINT{grip.left + 2, grip.top + 2});
        const QImage shown = scene.pane->grab().toImage();
        EXPECT_EQ(countColour(shown, grip, red), c.side * c.side) << c.grip;
        // ZOOM missing: no zoom grip, no zoom icon anywhere.
        EXPECT_EQ(scene.pane->getGripRect(3).width(), 0);
        EXPECT_EQ(countColour(shown, RECT{0, 0, shown.width(), shown.height()}, FakeContext::colourOf(275)), 0);
    }
}

struct RemoteGripClient : VideoClient {
    bool command1() override { return true; }
    bool drawsRemotely() override { return remote; }
    void setGripIconState(int kind, const QIcon* icon, const RECT* rect) override
    {
        kinds.push_back(kind);
        icons.push_back(icon);
        rects.push_back(rect ? *rect : RECT{-1, -1, -1, -1});
    }
    bool remote = true;
    std::vector<int> kinds;
    std::vector<const QIcon*> icons;
    std::vector<RECT> rects;
};

TEST(PaneCommands, AClientThatDrawsThePaneTakesTheGrips)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    const RECT grip = scene.pane->getGripRect(0);
    RemoteGripClient client;
    QImage canvas(scene.pane->width(), scene.pane->height(), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter dc(&canvas);
        QXImageWnd::GripIconDrawer drawer(*scene.pane, &client);
        EXPECT_EQ(drawer.drawn(), 0);
        drawer.drawDragGrip(dc);
        EXPECT_EQ(drawer.drawn(), 1);
        drawer.clearRemote();
    }
    EXPECT_EQ(client.kinds, (std::vector<int>{1, 0}));
    EXPECT_EQ(client.icons[0], view.context.getToolIcon(249, 1));
    EXPECT_EQ(client.icons[1], nullptr);
    EXPECT_EQ(client.rects[0], grip);
    EXPECT_EQ(countColour(canvas, grip, FakeContext::colourOf(249)), 0);
    // A client that does not draw the pane leaves the icon to the pane.
    client.remote = false;
    {
        QPainter dc(&canvas);
        QXImageWnd::GripIconDrawer drawer(*scene.pane, &client);
        drawer.drawDragGrip(dc);
    }
    EXPECT_EQ(client.kinds.size(), 2u);
    EXPECT_EQ(countColour(canvas, grip, FakeContext::colourOf(249)), grip.width() * grip.height());
}

} // namespace

namespace {

// Two axial slices 10 mm apart.
std::vector<ImageInfo*> axialSlices(const char* modality)
{
    std::vector<ImageInfo*> records;
    for (const char* position : {"-128\\-128\\0", "-128\\-128\\10"}) {
        ImageInfo* record = planeRecord(position, "1\\0\\0\\0\\1\\0");
        record->setAttr(ImageAttr::Modality, modality);
        records.push_back(record);
    }
    return records;
}

TEST(PaneCommands, TheOtherStacksJumpToTheCursorPosition)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene(axialSlices("CT"), 1, 1);
    ImageModel* other = scene.doc.getModelAt(0, true);
    ASSERT_NE(other, nullptr);
    other->setImages(axialSlices("CT"), true);
    other->setReady(true);
    const double near10[3] = {0, 0, 9};
    const struct Case {
        bool selectedOnly;
        bool selected;
        const char* modalities;
        int moved;
    } cases[] = {
        {false, false, "", 1},
        {true, false, "", 0},
        {true, true, "", 1},
        {false, false, "MR,CT", 1},
        {false, false, "MR,PT", 0},
        {false, false, "C", 0},
    };
    for (const Case& c : cases) {
        other->setFocusIndex(0);
        other->setSelected(c.selected);
        EXPECT_EQ(scene.pane->jumpToCursorPosition(near10, c.selectedOnly, c.modalities), c.moved) << c.modalities;
        EXPECT_EQ(other->getFocusIndex(), c.moved ? 1 : 0) << c.modalities;
    }
    // The pane's own stack stays.
    EXPECT_EQ(scene.model.getFocusIndex(), 0);
}

TEST(PaneCommands, TheActivePaneLeavesTheToolModesWhenAsked)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    EventSpy spy;
    scene.doc.attach(&spy);
    view.conf.setMouseModeFlag(14, true);
    scene.doc.setActiveModel(&scene.model);
    scene.pane->updateFocusState();
    EXPECT_TRUE(view.conf.getMouseModeFlag(14));
    QXImageWnd::leaveToolModesOnFocus() = true;
    EXPECT_EQ(scene.pane->updateFocusState(), 1);
    EXPECT_FALSE(view.conf.getMouseModeFlag(14));
    EXPECT_FALSE(QXImageWnd::leaveToolModesOnFocus());
    EXPECT_EQ(spy.count(113), 1);
    // A selected stack that is not the active one is state 2.
    scene.doc.setActiveModel(nullptr);
    scene.model.setSelected(true);
    EXPECT_EQ(scene.pane->updateFocusState(), 2);
    EXPECT_EQ(scene.pane->getFrameKind(), 2);
    scene.doc.detach(&spy);
}

TEST(PaneCommands, TheReportHoverPopUpFollowsItsItems)
{
    PaneSettingsScope keep;
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    scene.pane->updateSrHover(POINT{100, 100});
    EXPECT_FALSE(scene.pane->hasSrPopup());
    bool inside = true;
    QXImageWnd::hooks().srHoverItem = [&inside](ImageModel&, POINT, std::string& text, RECT& rect) {
        if (!inside)
            return false;
        text = "Mass 12 mm";
        rect = RECT{0, 0, 10, 10};
        return true;
    };
    scene.pane->updateSrHover(POINT{100, 100});
    ASSERT_TRUE(scene.pane->hasSrPopup());
    // Away from the centre: below and right of a point in the top left.
    auto* popup = scene.pane->findChild<QWidget*>(QStringLiteral("srHover"));
    ASSERT_NE(popup, nullptr);
    EXPECT_GT(popup->x(), 100);
    EXPECT_GT(popup->y(), 100);
    inside = false;
    scene.pane->updateSrHover(POINT{100, 100});
    EXPECT_FALSE(scene.pane->hasSrPopup());
}

} // namespace
