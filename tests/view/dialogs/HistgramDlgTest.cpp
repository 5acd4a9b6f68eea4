// The histogram window on a region over synthetic images: its statistics
// against numpy, the texts with and without pixel spacing, the empty
// region, the CSV file byte for byte and when it cannot be written, the
// range shown while the button is held, the picture copies and the shape
// commands.
#include "../render/RenderFixtures.h"

#include "PeerProcess.h"

#include "annotation/AntHistgram.h"
#include "image/HistogramTable.h"
#include "model/ImageAttr.h"
#include "model/document/QXImageDoc.h"
#include "platform/WindowMessageEvent.h"
#include "settings/IniFileManager.h"
#include "settings/config/QXImageConf.h"
#include "ui/base/Observer.h"
#include "util/AppContext.h"
#include "view/base/ViewContext.h"
#include "view/dialogs/HistgramDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct Context : IAppContext {
    int showMessage(int messageId, const std::string&) override
    {
        messages.push_back(messageId);
        return kAnswerOk;
    }
    IniFile* getIniFile(int kind) override { return kind == 2 ? &previous : nullptr; }
    std::vector<int> messages;
    IniFileManager previous;
};

struct Events : Observer {
    void update(Subject*, std::int32_t message, std::intptr_t) override { seen.push_back(message); }
    std::vector<std::int32_t> seen;
};

// A document whose active stack shows one image, a region rectangle on it
// counted as the drawing tools' region counts it, and the window.
struct HistScene {
    explicit HistScene(std::unique_ptr<VMkImage> pixels, RECT region) : region(region)
    {
        util::initMessageTable("en");
        util::setAppContext(&context);
        ViewContext::setConf(&conf);
        ImageModel* stack = doc.getModelAt(0, true);
        stack->setImages({render_test::recordOf(std::move(pixels))}, true);
        stack->setReady(true);
        doc.setActiveModel(stack);
        image = stack->getFocusImage();
        HistgramDlg::regionCounter() = [this](ImageModel&, ImageInfo& focus, int shape, HistogramTable& counts,
                                              ImageInfo*& shown) {
            countedShapes.push_back(shape);
            const VMkImage* p = focus.getPixelImage();
            if (!hasRegion || !p || !counts.init(4096, 1))
                return false;
            for (int y = this->region.top; y < this->region.bottom; ++y)
                for (int x = this->region.left; x < this->region.right; ++x)
                    counts.add(p->getStoredValue(x, y, 0), 0);
            shown = &focus;
            return true;
        };
        dlg = std::make_unique<HistgramDlg>(&parent, &doc);
        dlg->resize(400, 300);
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }
    ~HistScene()
    {
        dlg.reset();
        HistgramDlg::regionCounter() = {};
        HistgramDlg::csvPathChooser() = {};
        ViewContext::setConf(nullptr);
        util::setAppContext(nullptr);
    }
    // A left press, moves and (unless hold) the release on the client.
    void mouse(QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(at), QPointF(dlg->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(dlg.get(), &e);
    }

    RECT region;
    bool hasRegion = true;
    std::vector<int> countedShapes;
    Context context;
    QXImageConf conf;
    QXImageDoc doc;
    QWidget parent;
    ImageInfo* image = nullptr;
    std::unique_ptr<HistgramDlg> dlg;
};

void setSpacing(ImageInfo& image, const char* mm)
{
    image.setAttrString(ImageAttr::PixelSpacingRow, mm);
    image.setAttrString(ImageAttr::PixelSpacingColumn, mm);
    image.completeAttributes();
}

int synthetic(int x, int y)
{
    return (x * 7 + y * 13) % 50 + 100 + (x * y) % 9;
}

} // namespace

TEST(HistgramDlg, StatisticsEqualNumpyOverTheSamePixels)
{
    HistScene s(render_test::image16(64, 64, synthetic), RECT{8, 5, 40, 37});
    const std::string script =
        "import numpy as np\n"
        "ys, xs = np.mgrid[0:64, 0:64]\n"
        "v = ((xs * 7 + ys * 13) % 50 + 100 + (xs * ys) % 9).astype(float)[5:37, 8:40].ravel()\n"
        "m = v.mean(); d = v - m; s = np.sqrt((d ** 2).mean())\n"
        "_, c = np.unique(v, return_counts=True); p = c / v.size\n"
        "print(' '.join(repr(float(x)) for x in (m, s, (d ** 3).mean() / s ** 3, (d ** 4).mean() / s ** 4 - 3,"
        " -(p * np.log2(p)).sum(), v.size)))\n";
    const PeerResult peer = runPeerProcess("/usr/bin/python3", {"-c", script});
    ASSERT_TRUE(peer.finished && peer.exitCode == 0) << peer.error;
    std::istringstream in(peer.output);
    double mean = 0, sd = 0, skew = 0, kurt = 0, entropy = 0, count = 0;
    in >> mean >> sd >> skew >> kurt >> entropy >> count;
    ASSERT_TRUE(in) << peer.output;
    const HistgramDlg::Results& r = s.dlg->results();
    EXPECT_NEAR(r.mean, mean, 1e-9 * std::abs(mean));
    EXPECT_NEAR(r.deviation, sd, 1e-9 * sd);
    EXPECT_NEAR(r.skewness, skew, 1e-9);
    EXPECT_NEAR(r.kurtosis, kurt, 1e-9);
    EXPECT_NEAR(r.entropy, entropy, 1e-9);
    EXPECT_EQ(r.totalPixels, int(count));
    EXPECT_EQ(s.dlg->shownImage(), s.image);
}

TEST(HistgramDlg, TheTextsUseThePixelSpacingAndThePixelFormsWithoutIt)
{
    // Values 100 (3 pixels), 101 (5), 104 (1) in a 3 x 3 region.
    const auto value = [](int x, int y) { return x == 2 && y == 2 ? 104 : (x + 3 * y) % 3 == 0 && y < 1 ? 100 : 101; };
    const int pixels100 = [&] {
        int n = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                n += value(x, y) == 100;
        return n;
    }();
    ASSERT_EQ(pixels100, 1);
    HistScene s(render_test::image16(16, 16, value), RECT{0, 0, 3, 3});
    EXPECT_EQ(s.dlg->texts().mostFrequent, "Most frequent value: 101 ( 7 pixel )");
    EXPECT_EQ(s.dlg->texts().total, "TOTAL : 9 pixel");
    EXPECT_EQ(s.dlg->texts().range.rfind("Minimum: 100 / Maximum: 104\n", 0), 0u) << s.dlg->texts().range;

    setSpacing(*s.image, "0.5");
    s.dlg->refreshCounts(true);
    EXPECT_EQ(s.dlg->texts().mostFrequent, "Most frequent value: 101 ( 7 pixel / 0.02 cm2 )");
    EXPECT_EQ(s.dlg->texts().total, "TOTAL : 9 pixel / 0.02 cm2");
    EXPECT_DOUBLE_EQ(s.dlg->results().totalArea, 9 * 0.25 / 100);
    EXPECT_DOUBLE_EQ(s.dlg->results().mostFrequentArea, 7 * 0.25 / 100);
}

TEST(HistgramDlg, WithoutAnotherCounterTheRegionTheToolDrewIsCounted)
{
    HistScene s(render_test::image16(16, 16, synthetic), RECT{0, 0, 0, 0});
    HistgramDlg::regionCounter() = {};
    ImageModel* stack = s.doc.getActiveModel();
    s.dlg->refreshCounts(true);
    EXPECT_EQ(s.dlg->shownImage(), nullptr) << "no region drawn yet";

    // Dragged from (9, 8) to (3, 4): the pixels 3..8 by 4..7, as the
    // region's own statistics count them.
    AntHistgram* region = stack->getAntHistgram(true, AntHistgram::kRect);
    region->beginAt(s.image, POINT{9, 8}, false);
    region->dragTo(POINT{3, 4});
    ASSERT_TRUE(region->endAt(POINT{3, 4}));
    const AntHistgram::Stats own = region->compute([](int x, int y, double& v) {
        v = synthetic(x, y);
        return x >= 0 && y >= 0 && x < 16 && y < 16;
    });
    ASSERT_EQ(own.count, 24);
    s.dlg->refreshCounts(true);
    EXPECT_EQ(s.dlg->shownImage(), s.image);
    EXPECT_EQ(s.dlg->results().totalPixels, 24);
    EXPECT_NEAR(s.dlg->results().mean, own.mean, 1e-9);

    // A polygon still open is no region yet.
    AntHistgram* polygon = stack->getAntHistgram(true, AntHistgram::kPolygon);
    polygon->beginAt(s.image, POINT{1, 1}, false);
    polygon->endAt(POINT{1, 1});
    s.conf.histogramShape = AntHistgram::kPolygon;
    s.dlg->refreshCounts(true);
    EXPECT_EQ(s.dlg->shownImage(), nullptr);
}

TEST(HistgramDlg, OneValueGivesAnEmptyWhiteFrameAndNoCsvAndNoRegionTheHint)
{
    HistScene s(render_test::uniform16(32, 32, 700), RECT{2, 2, 20, 20});
    ASSERT_NE(s.dlg->shownImage(), nullptr);
    const QImage& picture = s.dlg->backBuffer();
    int white = 0, other = 0;
    for (int y = 8; y < picture.height() - 8; ++y)
        for (int x = 8; x < picture.width() - 8; ++x)
            (picture.pixelColor(x, y) == QColor(Qt::white) ? white : other)++;
    EXPECT_EQ(other, 0);
    EXPECT_GT(white, 0);
    EXPECT_EQ(s.dlg->csvText(), "");
    int asked = 0;
    HistgramDlg::csvPathChooser() = [&asked](QWidget*, std::string&) { return ++asked, false; };
    s.dlg->runCommand(HistgramDlg::kCsvCommand);
    EXPECT_EQ(asked, 0);

    // Without a region: the hint on the button face, no image shown.
    s.hasRegion = false;
    EXPECT_TRUE(s.dlg->refreshCounts(true));
    EXPECT_EQ(s.dlg->shownImage(), nullptr);
    const QImage& hint = s.dlg->backBuffer();
    EXPECT_EQ(hint.pixelColor(10, 10), s.dlg->palette().color(QPalette::Button));
    EXPECT_FALSE(s.dlg->refreshCounts(true));
}

TEST(HistgramDlg, TheCsvTextIsByteExact)
{
    // Values 100, 101, 101, 103.
    const auto value = [](int x, int y) { return y == 0 ? 100 + x : x == 0 ? 101 : 103; };
    HistScene s(render_test::image16(8, 8, value), RECT{0, 0, 2, 2});
    setSpacing(*s.image, "0.5");
    s.dlg->refreshCounts(true);
    EXPECT_EQ(s.dlg->csvText(), "\r\n"
                                "ave,101.25\r\n"
                                "sd,1.08972\r\n"
                                "entropy,1.5\r\n"
                                "skewness,0.652024\r\n"
                                "kurtosis,-0.903047\r\n"
                                "TotalPixels,4,Area(cm2),0.01\r\n"
                                "MaximumFrequency,101\r\n"
                                "PixelsOfMaximumFrequency,2\r\n"
                                "AreaOfMaximumFrequency(cm2),0.005\r\n"
                                "\r\n"
                                "Value,Frequency\r\n"
                                "100,1\r\n"
                                "101,2\r\n"
                                "102,0\r\n"
                                "103,1\r\n");

    QTemporaryDir folder;
    const std::string path = folder.filePath("h.csv").toStdString();
    HistgramDlg::csvPathChooser() = [&path](QWidget*, std::string& out) {
        out = path;
        return true;
    };
    s.dlg->runCommand(HistgramDlg::kCsvCommand);
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, s.dlg->csvText());
    EXPECT_TRUE(s.context.messages.empty());
}

TEST(HistgramDlg, AnUnwritableCsvShowsItsMessageAndLeavesNoFile)
{
    HistScene s(render_test::image16(64, 64, synthetic), RECT{0, 0, 10, 10});
    QTemporaryDir folder;
    const std::filesystem::path plain = folder.filePath("plain").toStdString();
    std::ofstream(plain) << "x";
    const std::string inside = (plain / "h.csv").string();
    for (const std::string& path : {inside, std::string("/dev/full")}) {
        SCOPED_TRACE(path);
        s.context.messages.clear();
        HistgramDlg::csvPathChooser() = [&path](QWidget*, std::string& out) {
            out = path;
            return true;
        };
        s.dlg->runCommand(HistgramDlg::kCsvCommand);
        EXPECT_EQ(s.context.messages, std::vector<int>{2021});
    }
    EXPECT_FALSE(std::filesystem::exists(inside));
    // The device is no file of ours: it stays.
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
    // Cancel writes nothing.
    s.context.messages.clear();
    HistgramDlg::csvPathChooser() = [](QWidget*, std::string&) { return false; };
    s.dlg->runCommand(HistgramDlg::kCsvCommand);
    EXPECT_TRUE(s.context.messages.empty());
}

TEST(HistgramDlg, TheRangeBandShowsOnlyWhileTheButtonIsHeld)
{
    HistScene s(render_test::image16(64, 64, synthetic), RECT{0, 0, 40, 40});
    const RECT g = s.dlg->graphRect();
    ASSERT_GT(g.right - g.left, 50);
    const int y = (g.top + g.bottom) / 2;
    const QPoint from(g.left + (g.right - g.left) / 4, y), to(g.left + (g.right - g.left) * 3 / 4, y);
    const QImage before = s.dlg->backBuffer().copy();

    s.mouse(QEvent::MouseButtonPress, Qt::LeftButton, from, Qt::LeftButton);
    // Still at the value under the press: no selection.
    s.mouse(QEvent::MouseMove, Qt::NoButton, from, Qt::LeftButton);
    EXPECT_FALSE(s.dlg->isSelecting());
    s.mouse(QEvent::MouseMove, Qt::NoButton, to, Qt::LeftButton);
    ASSERT_TRUE(s.dlg->isSelecting());
    EXPECT_NE(s.dlg->texts().selection.find(" pixel ("), std::string::npos) << s.dlg->texts().selection;
    // The band is the inverse of the picture.
    const QPoint middle((from.x() + to.x()) / 2, g.top + 2);
    const QColor was = before.pixelColor(middle), now = s.dlg->backBuffer().pixelColor(middle);
    EXPECT_EQ(now, QColor(255 - was.red(), 255 - was.green(), 255 - was.blue()));

    s.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, to, Qt::NoButton);
    EXPECT_FALSE(s.dlg->isSelecting());
    EXPECT_EQ(s.dlg->texts().selection, "");
    EXPECT_EQ(s.dlg->backBuffer().pixelColor(middle), was);

    // A window so narrow that the graph has no width gives no value.
    s.dlg->setMinimumSize(0, 0);
    s.dlg->resize(14, 60);
    s.dlg->redraw();
    double value = 0;
    EXPECT_FALSE(s.dlg->valueAtX(10, value));
}

TEST(HistgramDlg, CtrlCAndCtrlWithKeypadThreeCopyThePicture)
{
    HistScene s(render_test::image16(64, 64, synthetic), RECT{0, 0, 20, 20});
    QClipboard* clipboard = QGuiApplication::clipboard();
    using Press = std::pair<Qt::Key, Qt::KeyboardModifiers>;
    for (const Press& press : {Press{Qt::Key_C, Qt::ControlModifier},
                               Press{Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier}}) {
        const auto [key, modifiers] = press;
        clipboard->clear();
        QKeyEvent e(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(s.dlg.get(), &e);
        EXPECT_EQ(clipboard->image().size(), s.dlg->backBuffer().size());
    }
    // Without Ctrl, nothing.
    clipboard->clear();
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier);
    QApplication::sendEvent(s.dlg.get(), &plain);
    EXPECT_TRUE(clipboard->image().isNull());
}

TEST(HistgramDlg, ShapeCommandsTellEvent131AndChangeOnlyTheSettingsInMemory)
{
    HistScene s(render_test::image16(64, 64, synthetic), RECT{0, 0, 20, 20});
    auto ini = std::make_unique<IniFileManager>();
    IniFileManager* file = ini.get();
    s.conf.adoptIniFile(std::move(ini));
    Events events;
    s.doc.attach(&events);
    const struct Case {
        unsigned command;
        int shape;
        bool circle;
    } cases[] = {{HistgramDlg::kEllipseCommand, 1, true},
                 {HistgramDlg::kFreeCommand, 2, true},
                 {HistgramDlg::kRectCommand, 0, false},
                 {HistgramDlg::kPolygonCommand, 3, false}};
    for (const Case& c : cases) {
        events.seen.clear();
        s.countedShapes.clear();
        s.dlg->runCommand(c.command);
        EXPECT_EQ(s.conf.histogramShape, c.shape) << c.command;
        // The window itself counts the region of the new shape at once.
        EXPECT_EQ(s.countedShapes, std::vector<int>{c.shape}) << c.command;
        EXPECT_EQ(s.conf.histogramCircle, c.circle) << c.command;
        EXPECT_EQ(events.seen, std::vector<std::int32_t>{HistgramDlg::kRegionChanged}) << c.command;
    }
    std::vector<std::string> sections;
    file->getSectionNames(sections, "");
    EXPECT_TRUE(sections.empty());
    s.doc.detach(&events);

    // The axes toggle and are kept in the previous values at the end.
    s.dlg->runCommand(HistgramDlg::kVerticalAxisCommand);
    s.dlg->runCommand(HistgramDlg::kHorizontalAxisCommand);
    EXPECT_TRUE(s.dlg->hasVerticalAxis());
    EXPECT_TRUE(s.dlg->hasHorizontalAxis());
    s.dlg.reset();
    EXPECT_TRUE(s.context.previous.getBool("Histgram", "AXIS:ROW", false));
    EXPECT_TRUE(s.context.previous.getBool("Histgram", "AXIS:COL", false));
}

TEST(HistgramDlg, ClosingAsksTheParentAndEnterOrEscapeDoNotClose)
{
    struct Parent : QWidget {
        std::vector<std::uint32_t> messages;
        bool event(QEvent* e) override
        {
            if (e->type() == WindowMessageEvent::eventType())
                messages.push_back(static_cast<WindowMessageEvent*>(e)->message());
            return QWidget::event(e);
        }
    } parent;
    HistScene s(render_test::image16(64, 64, synthetic), RECT{0, 0, 20, 20});
    auto dlg = std::make_unique<HistgramDlg>(&parent, &s.doc);
    dlg->show();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(dlg.get(), &e);
        EXPECT_TRUE(dlg->isVisible()) << key;
    }
    EXPECT_FALSE(dlg->close());
    EXPECT_TRUE(dlg->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.messages, std::vector<std::uint32_t>{HistgramDlg::kCloseRequestMessage});
    // The frame's close on the request goes through.
    EXPECT_TRUE(dlg->close());
    EXPECT_FALSE(dlg->isVisible());
}
