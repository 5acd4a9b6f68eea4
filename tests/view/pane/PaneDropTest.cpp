// Drops on a pane: drag data of the grip format dropped between two
// offscreen panes (exchange, move, copy), payloads that must change
// nothing, the fusion modality check, and the key resolution table.

#include "PaneFixtures.h"

#include "settings/profile/ProfileFusion.h"
#include "ui/DragDrop.h"
#include "util/MessageIds.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

using namespace pane_test;

namespace {

constexpr const char* kGripFormat = "JRV_QXIMAGE_DND_GRIP";
constexpr const char* kOwnClass = "QXImageFrame-test";

// The frame's view: two panes whose stacks it exchanges or moves.
struct DropFrame : FakeFrame {
    std::string getMainFrameClassName() const override { return kOwnClass; }
    bool moveStackWnd(ImageModel* source, ImageModel* target, bool swap) override
    {
        moves.push_back({source, target, swap});
        QXImageWnd* from = paneOf(source);
        QXImageWnd* to = paneOf(target);
        if (!from || !to)
            return false;
        // Two panes: an exchange and a move both trade their places.
        from->setImageModel(target);
        to->setImageModel(source);
        return true;
    }
    void redrawImageWindows() override { ++redraws; }
    QXImageWnd* paneOf(ImageModel* stack) const
    {
        for (QXImageWnd* pane : panes)
            if (pane->getImageModel() == stack)
                return pane;
        return nullptr;
    }
    struct Move {
        ImageModel* source;
        ImageModel* target;
        bool swap;
    };
    std::vector<Move> moves;
    std::vector<QXImageWnd*> panes;
    int redraws = 0;
};

// Two panes side by side over the document's first two stacks.
struct TwoPanes {
    TwoPanes(const char* modalityA = "CT", const char* modalityB = "MR")
    {
        a = doc.getModelAt(0, true);
        b = doc.getModelAt(1, true);
        fill(*a, modalityA, 1000);
        fill(*b, modalityB, 2000);
        parent.resize(400, 200);
        left = new QXImageWnd(nullptr, false);
        right = new QXImageWnd(nullptr, false);
        left->create(&parent, &doc, a, 0);
        right->create(&parent, &doc, b, 1);
        left->setGeometry(0, 0, 200, 200);
        right->setGeometry(200, 0, 200, 200);
        for (QXImageWnd* pane : {left, right}) {
            pane->onModelShown(false);
            pane->show();
        }
        parent.show();
        frame.panes = {left, right};
        ViewContext::setMainFrame(&frame);
    }
    ~TwoPanes() { ViewContext::setMainFrame(nullptr); }
    TwoPanes(const TwoPanes&) = delete;
    TwoPanes& operator=(const TwoPanes&) = delete;
    void fill(ImageModel& stack, const char* modality, int value)
    {
        std::vector<ImageInfo*> records;
        for (int i = 0; i < 3; ++i) {
            ImageInfo* record = constantRecord(value + i);
            record->setAttr(ImageAttr::Modality, modality);
            record->setProfile(&profile);
            records.push_back(record);
        }
        stack.setImages(std::move(records), true);
        stack.setReady(true);
    }
    // Sends the drag of the payload onto the pane as the platform would.
    static bool drop(QXImageWnd* pane, const MFCUtil::DragPayloadMap& map, Qt::DropAction action,
                     const char* format = kGripFormat)
    {
        QMimeData data;
        if (!MFCUtil::fillDragPayload(data, format, map))
            return false;
        const QPoint at(100, 100);
        QDragEnterEvent enter(at, action, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(at), action, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane, &dropped);
        return dropped.isAccepted();
    }
    static MFCUtil::DragPayloadMap paneDrag(const char* source, const char* index)
    {
        return {{"APPC", kOwnClass}, {"SRID", source}, {"FRIX", index}, {"TYPE", "NORM"}};
    }
    ProfileData profile{true};
    QXImageDoc doc;
    ImageModel* a = nullptr;
    ImageModel* b = nullptr;
    QWidget parent;
    QXImageWnd* left = nullptr;
    QXImageWnd* right = nullptr;
    DropFrame frame;
};

TEST(PaneDrop, MoveExchangesAndCopyShowsACopy)
{
    PaneSettingsScope keep;
    ViewScope view;
    TwoPanes scene;
    // Move: the two stacks trade panes.
    EXPECT_TRUE(TwoPanes::drop(scene.right, TwoPanes::paneDrag("PLIL", "0"), Qt::MoveAction));
    ASSERT_EQ(scene.frame.moves.size(), 1u);
    EXPECT_EQ(scene.frame.moves[0].source, scene.a);
    EXPECT_EQ(scene.frame.moves[0].target, scene.b);
    EXPECT_TRUE(scene.frame.moves[0].swap);
    EXPECT_EQ(scene.right->getImageModel(), scene.a);
    EXPECT_EQ(scene.left->getImageModel(), scene.b);
    EXPECT_EQ(scene.frame.redraws, 1);
    // Link: the source moves to the target's place (the view shifts those
    // between by one).
    EXPECT_TRUE(TwoPanes::drop(scene.right, TwoPanes::paneDrag("PLIL", "1"), Qt::LinkAction));
    ASSERT_EQ(scene.frame.moves.size(), 2u);
    EXPECT_FALSE(scene.frame.moves[1].swap);
    EXPECT_EQ(scene.right->getImageModel(), scene.b);
    // Copy: the pane's stack shows copies of the source's images.
    scene.a->setFocusIndex(2);
    EXPECT_TRUE(TwoPanes::drop(scene.right, TwoPanes::paneDrag("PLIL", "0"), Qt::CopyAction));
    EXPECT_EQ(scene.frame.moves.size(), 2u);
    ASSERT_EQ(scene.b->getImageCount(), 3);
    EXPECT_NE(scene.b->getImageAt(0), scene.a->getImageAt(0));
    EXPECT_EQ(scene.b->getImageAt(0)->getAttr(ImageAttr::Modality), "CT");
    EXPECT_EQ(scene.b->getFocusIndex(), 2);
    // Dropping a stack on its own pane changes nothing.
    EXPECT_FALSE(TwoPanes::drop(scene.left, TwoPanes::paneDrag("PLIL", "0"), Qt::MoveAction));
    EXPECT_EQ(scene.frame.moves.size(), 2u);
}

TEST(PaneDrop, ForeignOrDamagedPayloadsChangeNothing)
{
    PaneSettingsScope keep;
    ViewScope view;
    TwoPanes scene;
    const MFCUtil::DragPayloadMap cases[] = {
        {{"APPC", "QXImageFrame-other"}, {"SRID", "PLIL"}, {"FRIX", "0"}, {"TYPE", "NORM"}},
        {{"SRID", "PLIL"}, {"FRIX", "0"}},
        TwoPanes::paneDrag("PLIL", "-1"),
        TwoPanes::paneDrag("PLIL", "999999999"),
        TwoPanes::paneDrag("PLIL", "99999999999999999999"),
        TwoPanes::paneDrag("PLIL", "0x1"),
        TwoPanes::paneDrag("PLIL", " 0"),
        TwoPanes::paneDrag("PLIL", "+0"),
        TwoPanes::paneDrag("PLIL", ""),
        TwoPanes::paneDrag("XXXX", "0"),
        {{"APPC", kOwnClass}, {"garbage", "\x01\x02"}},
    };
    for (const MFCUtil::DragPayloadMap& map : cases) {
        TwoPanes::drop(scene.right, map, Qt::MoveAction);
        EXPECT_TRUE(scene.frame.moves.empty());
        EXPECT_EQ(scene.right->getImageModel(), scene.b);
        EXPECT_EQ(scene.b->getImageAt(0)->getAttr(ImageAttr::Modality), "MR");
    }
    // Bytes that are no payload at all.
    QMimeData data;
    data.setData(QString::fromStdString(MFCUtil::dragFormatMimeType(kGripFormat)), QByteArray("PLIL|0|;;;\xff", 11));
    QDropEvent dropped(QPointF(100, 100), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(scene.right, &dropped);
    EXPECT_TRUE(scene.frame.moves.empty());
    EXPECT_EQ(scene.frame.redraws, 0);
}

TEST(PaneDrop, FusionOfCtOnMrIsRefusedWithTheCheck)
{
    PaneSettingsScope keep;
    ViewScope view;
    TwoPanes scene("CT", "MR");
    scene.profile.fusion = std::make_unique<ProfileFusion>();
    ImageModel* bystander = scene.doc.getModelAt(2, true);
    bystander->setSelected(true);
    EventSpy spy;
    scene.doc.attach(&spy);
    QXImageWnd::settings().fusionModalityCheck = true;
    EXPECT_TRUE(TwoPanes::drop(scene.right, TwoPanes::paneDrag("PLIR", "0"), Qt::CopyAction));
    EXPECT_EQ(view.context.messages, std::vector<int>{msg::TheFusionFunctionIsIntendedFor_2049});
    EXPECT_FALSE(scene.b->hasFusionChild());
    EXPECT_FALSE(bystander->isSelected());
    EXPECT_EQ(spy.count(109), 1);
    // Without the check any pair fuses.
    QXImageWnd::settings().fusionModalityCheck = false;
    EXPECT_TRUE(TwoPanes::drop(scene.right, TwoPanes::paneDrag("PLIR", "0"), Qt::CopyAction));
    EXPECT_EQ(view.context.messages.size(), 1u);
    EXPECT_EQ(scene.b->getFusionChild(), scene.a);
    EXPECT_TRUE(scene.a->isSelected());
    scene.b->setFusionChild(nullptr);
    scene.doc.detach(&spy);
}

TEST(PaneDrop, KeyResolution)
{
    using Rule = QXImageWnd::DropRule;
    using Source = QXImageWnd::DropSource;
    const struct Case {
        MFCUtil::DragPayloadMap map;
        Rule rule;
        Source source;
        int index;
    } cases[] = {
        {TwoPanes::paneDrag("PLIL", "3"), Rule::Pane, Source::MainView, 3},
        {{{"APPC", kOwnClass}, {"SRID", "PLIS"}, {"FRIX", "2"}, {"TYPE", "OTHE"}}, Rule::Stereo, Source::Other, 2},
        {{{"APPC", kOwnClass}, {"SRID", "PLIL"}, {"FRIX", "2"}, {"TYPE", "OTHE"}}, Rule::Pane, Source::MainView, 2},
        {{{"APPC", kOwnClass}, {"SRID", "PLIR"}, {"FRIX", "1"}, {"TYPE", "LIST"}}, Rule::Fusion, Source::SeriesList, 1},
        {{{"APPC", kOwnClass}, {"SRID", "SRLW"}}, Rule::Thumbnails, Source::MainView, -1},
        {{{"APPC", kOwnClass}, {"SRID", "PHTR"}}, Rule::ThumbnailsRight, Source::MainView, -1},
        {{{"APPC", kOwnClass}, {"SRID", "ACCO"}, {"FRIX", "x"}}, Rule::Accordion, Source::MainView, -1},
        {{{"APPC", kOwnClass}, {"SRID", "STHW"}}, Rule::Ignored, Source::MainView, -1},
        {{{"APPC", kOwnClass}, {"SRID", "plil"}, {"FRIX", "0"}}, Rule::Unknown, Source::MainView, 0},
        {{{"APPC", "other"}, {"SRID", "PLIL"}, {"FRIX", "0"}}, Rule::Ignored, Source::MainView, -1},
        {TwoPanes::paneDrag("PLIL", "2147483647"), Rule::Pane, Source::MainView, 2147483647},
        {TwoPanes::paneDrag("PLIL", "2147483648"), Rule::Ignored, Source::MainView, -1},
    };
    for (const Case& c : cases) {
        const QXImageWnd::DropKey key = QXImageWnd::resolveDropKey(c.map, kOwnClass);
        EXPECT_EQ(key.rule, c.rule);
        if (key.rule != Rule::Ignored) {
            EXPECT_EQ(key.source, c.source);
            EXPECT_EQ(key.index, c.index);
        }
    }
}

} // namespace
