// The annotation and shutter tools on real panes: objects made, selected,
// edited and abandoned through the mouse, with the stack's and the
// application's events.

#include "ToolPaneScene.h"

#include "annotation/Annotation.h"
#include "annotation/AntParam.h"
#include "annotation/AntShape.h"
#include "annotation/ImageShutter.h"
#include "image/CursorStack.h"
#include "model/studylist/CheckImageTarget.h"
#include "ui/CEditFlex.h"
#include "util/AppContext.h"
#include "view/tools/MHAnt.h"
#include "view/tools/MHShutter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>

using toolpane::EventLog;
using toolpane::ToolScene;

namespace {

class AntScene : public ToolScene {
public:
    AntScene()
    {
        conf.currentDrag[QXImageConf::kLeft] = 11;
        conf.antTool = 5;
        conf.antColor = makeColorRef(10, 20, 30);
        models[0]->attach(&log);
        MHAnt::polygonContinue() = false;
    }
    ~AntScene() { models[0]->detach(&log); }
    AntScene(const AntScene&) = delete;
    AntScene& operator=(const AntScene&) = delete;

    Annotation* ants() const { return focusImage(0)->getAnnotation(false); }
    Annotation* shutters() const { return focusImage(0)->getShutterAnnotation(false); }
    AntShape* shape(Annotation* container, int index) const
    {
        return container ? dynamic_cast<AntShape*>(container->getAt(index)) : nullptr;
    }
    MHAnt* ant() const { return tool<MHAnt>(0); }
    void click(QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        press(0, b, at, m);
        release(0, b, at, m);
    }
    CEditFlex* editor() const { return panes[0]->findChild<CEditFlex*>(); }

    EventLog log;
};

const QPoint kFrom{60, 60};
const QPoint kTo{120, 110};

} // namespace

TEST(AnnotationTool, PressMoveReleaseCreateTheObjectOfTheSettingsParam)
{
    struct Case {
        int tool;
        int cratio;
        Qt::KeyboardModifiers modifiers;
        int type;
    };
    const Case cases[] = {
        {56, 1, {}, 57}, {56, 2, {}, 58}, {56, 3, {}, 59}, {56, 0, {}, 56}, {70, 0, Qt::ControlModifier, 71}, {5, 0, {}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool * 10 + c.cratio);
        AntScene scene;
        scene.conf.antTool = c.tool;
        scene.conf.cratioType = c.cratio;
        scene.frame.user = "reader1";
        scene.press(0, Qt::LeftButton, kFrom, c.modifiers);
        ASSERT_NE(scene.ant()->getParam(), nullptr);
        EXPECT_EQ(scene.ant()->getParam()->type, c.type);
        EXPECT_EQ(scene.ant()->getParam()->templateItem, nullptr);
        EXPECT_EQ(scene.ant()->getParam()->user, "reader1");
        EXPECT_TRUE(scene.ant()->isDragging());
        scene.moveTo(0, kFrom, kTo, c.modifiers);
        scene.release(0, Qt::LeftButton, kTo, c.modifiers);
        ASSERT_NE(scene.ants(), nullptr);
        ASSERT_EQ(scene.ants()->getCount(), 1);
        AntShape* made = scene.shape(scene.ants(), 0);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getTool(), c.type);
        EXPECT_EQ(made->getColor(), makeColorRef(10, 20, 30));
        EXPECT_EQ(made->getAuthor(), "reader1");
        EXPECT_FALSE(scene.ant()->isDragging());
        EXPECT_GE(scene.log.count(MHAnt::kDrawing), 2);
        EXPECT_GE(scene.log.count(MHAnt::kRedraw), 3);
        EXPECT_TRUE(scene.models[0]->isAnnotationChanged());
    }
}

TEST(AnnotationTool, WithAntOnFlagAFinishedObjectChecksItsImage)
{
    AntScene scene;
    scene.conf.antOnFlag = true;
    auto* target = new CheckImageTarget("check");
    scene.doc.setCheckImageTarget(target);
    scene.drag(0, Qt::LeftButton, kFrom, kTo);
    ImageInfo* record = scene.focusImage(0);
    EXPECT_EQ(record->seriesMarks().checkMark, 1);
    EXPECT_EQ(target->getMark(ImageModel::checkKeyOf(*record)), 1);
    // Tool 0 checks nothing.
    scene.models[0]->getImageAt(1)->seriesMarks().checkMark = 0;
    ASSERT_TRUE(scene.models[0]->setFocusIndex(1));
    scene.conf.antTool = 0;
    scene.click(kFrom);
    EXPECT_EQ(scene.focusImage(0)->seriesMarks().checkMark, 0);
}

TEST(AnnotationTool, TheTemplateToolWithoutCtrlNeedsItsPalette)
{
    AntScene scene;
    scene.conf.antTool = 70;
    scene.drag(0, Qt::LeftButton, kFrom, kTo);
    EXPECT_TRUE(scene.ants() == nullptr || scene.ants()->getCount() == 0);
}

TEST(AnnotationTool, ThePreciseCircleGetsTheFivePresetCircles)
{
    AntScene scene;
    scene.conf.antTool = 41;
    scene.conf.preciseCircleDispType = 1;
    scene.conf.preciseCirclePresets = {5, 6, 7, 8, 9.5};
    scene.press(0, Qt::LeftButton, kFrom);
    const AntParam* param = scene.ant()->getParam();
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->type, 41);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(param->presetCircles[i].first, 1);
        EXPECT_DOUBLE_EQ(param->presetCircles[i].second, scene.conf.preciseCirclePresets[i]);
    }
    scene.release(0, Qt::LeftButton, kTo);
    scene.conf.preciseCircleDispType = 0;
    scene.press(0, Qt::LeftButton, kFrom);
    EXPECT_EQ(scene.ant()->getParam()->presetCircles[0].first, 0);
    scene.release(0, Qt::LeftButton, kFrom);
}

TEST(AnnotationTool, ToolZeroOnlySelects)
{
    AntScene scene;
    scene.drag(0, Qt::LeftButton, kFrom, kTo);
    ASSERT_EQ(scene.ants()->getCount(), 1);
    scene.ants()->selectOnly(nullptr);
    scene.conf.antTool = 0;
    // Nothing under the point: nothing created, nothing taken.
    scene.click(QPoint(20, 180));
    EXPECT_EQ(scene.ants()->getCount(), 1);
    EXPECT_FALSE(scene.ant()->isDragging());
    // On the line: selected, still one object.
    scene.click(kFrom);
    EXPECT_EQ(scene.ants()->getCount(), 1);
    EXPECT_TRUE(scene.ants()->getAt(0)->isSelected());
}

TEST(AnnotationTool, RightClicksTakePolygonPointsOffAndShiftPutsThemBack)
{
    AntScene scene;
    scene.conf.antTool = 42;
    scene.click(QPoint(60, 60));
    EXPECT_TRUE(MHAnt::polygonContinue());
    scene.click(QPoint(120, 60));
    scene.click(QPoint(120, 120));
    Annotation* container = scene.ants();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getCreatePointCount(), 3);
    // Moves follow the open polygon without a drag.
    scene.move(0, QPoint(80, 130));
    EXPECT_TRUE(container->isCreating());
    scene.click(QPoint(90, 90), Qt::RightButton);
    EXPECT_EQ(container->getCreatePointCount(), 2);
    scene.click(QPoint(90, 90), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(container->getCreatePointCount(), 3);
    for (int i = 0; i < 3; ++i)
        scene.click(QPoint(90, 90), Qt::RightButton);
    // The only point removed: the creation is abandoned.
    EXPECT_FALSE(container->isCreating());
    EXPECT_EQ(container->getCount(), 0);
    EXPECT_FALSE(scene.ant()->isDragging());
    EXPECT_EQ(scene.ant()->getImage(), nullptr);
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
}

TEST(AnnotationTool, APolygonEndsWithADoubleClickButNotLeftInFullScreen)
{
    AntScene scene;
    scene.conf.antTool = 42;
    scene.click(QPoint(60, 60));
    scene.click(QPoint(120, 60));
    scene.click(QPoint(120, 120));
    scene.frame.fullScreen = true;
    scene.doubleClick(0, Qt::LeftButton, QPoint(60, 120));
    // Left to the other tools: the polygon stays open.
    EXPECT_TRUE(scene.ants()->isCreating());
    scene.frame.fullScreen = false;
    scene.doubleClick(0, Qt::LeftButton, QPoint(60, 120));
    ASSERT_FALSE(scene.ants()->isCreating());
    ASSERT_EQ(scene.ants()->getCount(), 1);
    EXPECT_EQ(scene.shape(scene.ants(), 0)->points().size(), 4u);
    EXPECT_FALSE(MHAnt::polygonContinue());
}

TEST(AnnotationTool, ADoubleClickWithADragToolLeavesNoObjectAndNoCursor)
{
    AntScene scene;
    CursorStack::instance().registerCursor(MHAnt::kAnnotationCursor, QCursor(Qt::CrossCursor));
    const std::size_t cursors = CursorStack::instance().savedCount();
    scene.doubleClick(0, Qt::LeftButton, kFrom);
    EXPECT_TRUE(scene.ants() == nullptr || (scene.ants()->getCount() == 0 && !scene.ants()->isCreating()));
    EXPECT_EQ(CursorStack::instance().savedCount(), cursors);
    scene.drag(0, Qt::LeftButton, kFrom, kTo);
    EXPECT_EQ(scene.ants()->getCount(), 1);
    EXPECT_EQ(CursorStack::instance().savedCount(), cursors);
}

TEST(AnnotationTool, ALeftPressWithTheRightButtonHeldIsRefused)
{
    AntScene scene;
    scene.press(0, Qt::RightButton, QPoint(30, 30));
    scene.press(0, Qt::LeftButton, kFrom);
    scene.moveTo(0, kFrom, kTo);
    scene.release(0, Qt::LeftButton, kTo);
    scene.release(0, Qt::RightButton, QPoint(30, 30));
    EXPECT_TRUE(scene.ants() == nullptr || scene.ants()->getCount() == 0);
}

TEST(AnnotationTool, TheColourCycleStepsToThePresetAfterTheLastEqualOne)
{
    struct Case {
        const char* name;
        int current;  // a preset index, or -1 for a colour of none
        int equalTo;  // a preset made equal to the current one, or -1
        int expected;
    };
    const Case cases[] = {
        {"thirteenth to first", 12, -1, 0},
        {"unknown to first", -1, -1, 0},
        {"third to fourth", 2, -1, 3},
        {"equal presets: the later counts", 2, 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AntScene scene;
        for (std::size_t i = 0; i < 13; ++i)
            scene.conf.antColors[i] = makeColorRef(unsigned(i + 1), 0, 0);
        if (c.equalTo >= 0)
            scene.conf.antColors[std::size_t(c.equalTo)] = scene.conf.antColors[std::size_t(c.current)];
        scene.conf.antColor = c.current >= 0 ? scene.conf.antColors[std::size_t(c.current)] : makeColorRef(0, 0, 99);
        scene.conf.antColorCycle = true;
        scene.drag(0, Qt::LeftButton, kFrom, kTo);
        EXPECT_EQ(scene.conf.antColor, scene.conf.antColors[std::size_t(c.expected)]);
        EXPECT_EQ(std::count(scene.frame.appEvents.begin(), scene.frame.appEvents.end(), MHAnt::kToolChanged), 1);
    }
}

namespace {

class ReportContext : public IAppContext {
public:
    IniFile* getIniFile(int kind) override { return kind == 2 ? &previous : nullptr; }
    IniFileManager previous;
};

} // namespace

TEST(AnnotationTool, TheReportNumberAfter999IsOneAndIsStored)
{
    ReportContext context;
    util::setAppContext(&context);
    context.previous.setInt("KENSHIN_REPORT", "SEQ_NO", 999);
    const std::string first = MHAnt::makeReportNumber();
    EXPECT_TRUE(QRegularExpression("^\\d{14}_001$").match(QString::fromStdString(first)).hasMatch()) << first;
    EXPECT_EQ(context.previous.getInt("KENSHIN_REPORT", "SEQ_NO", 0, 0, 0), 1);
    context.previous.setInt("KENSHIN_REPORT", "SEQ_NO", 6);
    const std::string seventh = MHAnt::makeReportNumber();
    EXPECT_EQ(seventh.substr(seventh.size() - 4), "_007");
    EXPECT_EQ(context.previous.getInt("KENSHIN_REPORT", "SEQ_NO", 0, 0, 0), 7);
    util::setAppContext(nullptr);
}

TEST(AnnotationTool, EveryCopyResultPutsTheResultOrTheCrossingProductOnTheClipboard)
{
    AntScene scene;
    scene.conf.antTool = 28;
    scene.conf.everyCopyResult = true;
    QGuiApplication::clipboard()->clear();
    scene.drag(0, Qt::LeftButton, QPoint(40, 100), QPoint(160, 100));
    const AntShape* first = scene.shape(scene.ants(), 0);
    ASSERT_NE(first, nullptr);
    const std::string one = first->resultText(scene.focusImage(0)->getPixelSpacingX(false));
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), one);
    // A second distance crossing the first: the product of both lengths.
    scene.drag(0, Qt::LeftButton, QPoint(100, 40), QPoint(100, 170));
    const AntShape* second = scene.shape(scene.ants(), 1);
    ASSERT_NE(second, nullptr);
    const std::string product =
        AntShape::productText(*second, *first, scene.focusImage(0)->getPixelSpacingX(false));
    EXPECT_NE(product.find('*'), std::string::npos);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), product);
}

TEST(AnnotationTool, ATextObjectOpensTheEditorAndTakesItsText)
{
    AntScene scene;
    scene.conf.antTool = 25;
    scene.click(kFrom);
    ASSERT_EQ(scene.ants()->getCount(), 1);
    CEditFlex* editor = scene.editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "abc");
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(scene.shape(scene.ants(), 0)->getText(), "abc");
}

TEST(AnnotationTool, DeletingTheObjectOrClearingTheStackUnderTheEditorWritesNothing)
{
    {
        AntScene scene;
        scene.conf.antTool = 25;
        scene.click(kFrom);
        CEditFlex* editor = scene.editor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "gone");
        const int id = scene.ants()->getAt(0)->getId();
        ASSERT_TRUE(scene.ants()->removeById(id));
        QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(scene.ants()->getCount(), 0);
        EXPECT_EQ(scene.ants()->removedObjects().size(), 1u);
        EXPECT_EQ(dynamic_cast<AntShape*>(scene.ants()->removedObjects()[0].get())->getText(), "");
    }
    {
        AntScene scene;
        scene.conf.antTool = 25;
        scene.click(kFrom);
        QPointer<CEditFlex> editor = scene.editor();
        ASSERT_FALSE(editor.isNull());
        QTest::keyClicks(editor, "late");
        ImageInfo* record = scene.focusImage(0);
        // The stack empties itself: the editor closes without writing.
        scene.models[0]->notify(121, 0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(editor.isNull() || !editor->isVisible());
        EXPECT_EQ(dynamic_cast<AntShape*>(record->getAnnotation(false)->getAt(0))->getText(), "");
        // Destroying the images under a still open editor touches nothing.
        scene.click(QPoint(140, 140));
        ASSERT_NE(scene.editor(), nullptr);
        scene.models[0]->setImages({}, true);
        QCoreApplication::processEvents();
    }
}

TEST(AnnotationTool, AOneShotToolResetEndsAnOpenEditorWithoutWriting)
{
    AntScene scene;
    scene.conf.antTool = 25;
    scene.click(kFrom);
    QPointer<CEditFlex> editor = scene.editor();
    ASSERT_FALSE(editor.isNull());
    QTest::keyClicks(editor, "kept out");
    scene.conf.markingTool = 61;
    scene.ant()->resetTool();
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
    EXPECT_EQ(scene.shape(scene.ants(), 0)->getText(), "");
    EXPECT_EQ(scene.conf.markingTool, 0);
    EXPECT_EQ(scene.frame.appEvents, (std::vector<int>{MHAnt::kToolChanging, MHAnt::kToolChanged}));
}

// Shutters -------------------------------------------------------------------------

TEST(ShutterTool, APolygonShutterEndsWithADoubleClick)
{
    AntScene scene;
    scene.conf.currentDrag[QXImageConf::kLeft] = 10;
    scene.conf.shutterTool = 52;
    scene.click(QPoint(50, 50));
    scene.click(QPoint(150, 50));
    scene.click(QPoint(150, 150));
    ASSERT_NE(scene.shutters(), nullptr);
    EXPECT_TRUE(scene.shutters()->isCreating());
    scene.doubleClick(0, Qt::LeftButton, QPoint(50, 150));
    EXPECT_FALSE(scene.shutters()->isCreating());
    ASSERT_EQ(scene.shutters()->getCount(), 1);
    EXPECT_EQ(scene.shape(scene.shutters(), 0)->getTool(), 52);
    EXPECT_EQ(scene.shape(scene.shutters(), 0)->getTypeName(), "polygon_shutter");
    EXPECT_TRUE(scene.shutters()->getAt(0)->isShutter());
    EXPECT_EQ(scene.shape(scene.shutters(), 0)->getColor(), 0xFFFFFFu);
    EXPECT_TRUE(scene.ants() == nullptr || scene.ants()->getCount() == 0);
}

TEST(ShutterTool, APressIsRefusedOnAnOwnShutterOrAReconstruction)
{
    {
        AntScene scene;
        scene.conf.currentDrag[QXImageConf::kLeft] = 10;
        scene.focusImage(0)->setShutter(std::make_unique<ImageShutter>("RECTANGULAR"));
        scene.drag(0, Qt::LeftButton, kFrom, kTo);
        EXPECT_TRUE(scene.shutters() == nullptr || scene.shutters()->getCount() == 0);
    }
    {
        AntScene scene;
        scene.conf.currentDrag[QXImageConf::kLeft] = 10;
        scene.doc.setActiveModel(scene.models[0]);
        scene.models[0]->setViewModeValue(3);
        scene.press(0, Qt::LeftButton, kFrom);
        EXPECT_FALSE(scene.tool<MHShutter>(0)->isDragging());
        scene.release(0, Qt::LeftButton, kFrom);
        scene.models[0]->setViewModeValue(0);
    }
}

TEST(ShutterTool, AMiddlePressWorksWhenTheMiddleButtonsModeIsTen)
{
    AntScene scene;
    scene.conf.currentDrag[QXImageConf::kLeft] = 0;
    scene.conf.currentDrag[QXImageConf::kCentre] = 10;
    scene.conf.shutterTool = 51;
    scene.log.events.clear();
    scene.drag(0, Qt::MiddleButton, kFrom, kTo);
    ASSERT_NE(scene.shutters(), nullptr);
    ASSERT_EQ(scene.shutters()->getCount(), 1);
    EXPECT_EQ(scene.shape(scene.shutters(), 0)->getTypeName(), "rect_shutter");
    // The release: two redraws, then the shutter event.
    const auto& e = scene.log.events;
    const auto at = std::find(e.begin(), e.end(), MHAnt::kShutterChanged);
    ASSERT_NE(at, e.end());
    ASSERT_GE(at - e.begin(), 2);
    EXPECT_EQ(*(at - 1), MHAnt::kRedraw);
    EXPECT_EQ(*(at - 2), MHAnt::kRedraw);
}

TEST(ShutterTool, AShutterIsRefusedOnAMultiFrameImage)
{
    AntScene scene;
    scene.conf.currentDrag[QXImageConf::kLeft] = 10;
    scene.focusImage(0)->setFrameCount(4);
    scene.drag(0, Qt::LeftButton, kFrom, kTo);
    EXPECT_TRUE(scene.shutters() == nullptr || scene.shutters()->getCount() == 0);
}
