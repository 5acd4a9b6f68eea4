// Off-screen rendering: the output size rules of the clipboard and the
// files, JPEG files read back by djpeg, BMP files by Qt's reader, the
// refusals that write nothing, and the drag cache's pixels-only bitmap.

#include "RenderFixtures.h"

#include "PeerProcess.h"
#include "TempDir.h"

#include <QClipboard>
#include <QGuiApplication>

#include <filesystem>
#include <sstream>

using namespace render_test;

namespace fs = std::filesystem;

namespace {

TEST(ImageDrawerMemory, OutputSizeChoice)
{
    Scene scene({recordOf(uniform16(64, 48, 2000))});
    ASSERT_TRUE(scene.model.setSelectionRect(RECT{10, 10, 310, 210}, false));
    ImageDrawer::OutputChoice choice;
    // A given 512 x 512 wins on the clipboard; the selection wins in a file.
    ASSERT_TRUE(ImageDrawer::chooseOutput(false, &scene.model, nullptr, false, SIZE{512, 512}, RECT{}, choice));
    EXPECT_EQ(choice.size, (SIZE{512, 512}));
    EXPECT_EQ(choice.source, (RECT{10, 10, 310, 210}));
    EXPECT_FALSE(choice.fit);
    EXPECT_EQ(choice.image, scene.image());
    ASSERT_TRUE(ImageDrawer::chooseOutput(true, &scene.model, nullptr, false, SIZE{512, 512}, RECT{}, choice));
    EXPECT_EQ(choice.size, (SIZE{300, 200}));
    EXPECT_EQ(choice.source, (RECT{10, 10, 310, 210}));
    // Without a given size the clipboard takes the selection's size.
    ASSERT_TRUE(ImageDrawer::chooseOutput(false, &scene.model, nullptr, false, SIZE{0, 512}, RECT{}, choice));
    EXPECT_EQ(choice.size, (SIZE{300, 200}));
    // A source rectangle of the caller beats the selection.
    ASSERT_TRUE(ImageDrawer::chooseOutput(false, &scene.model, nullptr, false, SIZE{}, RECT{0, 0, 100, 50}, choice));
    EXPECT_EQ(choice.size, (SIZE{100, 50}));
    // fullSize: the image's own size, fitted, whatever else is given.
    for (const bool forFile : {false, true}) {
        ASSERT_TRUE(ImageDrawer::chooseOutput(forFile, &scene.model, nullptr, true, SIZE{512, 512}, RECT{}, choice));
        EXPECT_EQ(choice.size, (SIZE{64, 48}));
        EXPECT_TRUE(choice.fit);
    }
    // Without a model: the given size, else the image's own.
    ASSERT_TRUE(ImageDrawer::chooseOutput(true, nullptr, scene.image(), false, SIZE{120, 90}, RECT{}, choice));
    EXPECT_EQ(choice.size, (SIZE{120, 90}));
    ASSERT_TRUE(ImageDrawer::chooseOutput(false, nullptr, scene.image(), false, SIZE{}, RECT{}, choice));
    EXPECT_EQ(choice.size, (SIZE{64, 48}));
    EXPECT_TRUE(choice.fit);
    // Too small, too large, no image.
    scene.model.setSelectionRect(RECT{0, 0, 5, 300}, false);
    EXPECT_FALSE(ImageDrawer::chooseOutput(true, &scene.model, nullptr, false, SIZE{}, RECT{}, choice));
    EXPECT_FALSE(ImageDrawer::chooseOutput(false, nullptr, scene.image(), false, SIZE{20000, 100}, RECT{}, choice));
    EXPECT_TRUE(ImageDrawer::chooseOutput(false, nullptr, scene.image(), false, SIZE{16384, 10}, RECT{}, choice));
    ImageModel empty;
    EXPECT_FALSE(ImageDrawer::chooseOutput(false, &empty, nullptr, false, SIZE{512, 512}, RECT{}, choice));
}

// The width and height of a binary PNM.
SIZE pnmSize(const std::string& pnm)
{
    std::istringstream in(pnm);
    std::string magic;
    int w = 0, h = 0;
    in >> magic >> w >> h;
    return magic == "P6" || magic == "P5" ? SIZE{w, h} : SIZE{};
}

TEST(ImageDrawerMemory, FilesAreReadBackByOtherReaders)
{
    TempDir tmp;
    Scene scene({recordOf(uniform16(64, 48, 3000))});
    ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
    const std::string jpeg = (tmp / "out.jpg").string();
    ASSERT_TRUE(drawer.renderForPaste(&scene.model, nullptr, jpeg, 0, 90, false, SIZE{200, 150}));
    const PeerResult decoded = runPeerProcess("djpeg", {"-pnm", jpeg});
    ASSERT_TRUE(decoded.started && decoded.finished);
    EXPECT_EQ(decoded.exitCode, 0) << decoded.error;
    EXPECT_EQ(pnmSize(decoded.output), (SIZE{200, 150}));
    EXPECT_EQ(fs::status(jpeg).permissions() & fs::perms::others_read, fs::perms::none);

    const std::string bmp = (tmp / "out.bmp").string();
    ASSERT_TRUE(drawer.renderForPaste(&scene.model, nullptr, bmp, 1, 0, true, SIZE{}));
    const QImage read(QString::fromStdString(bmp));
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), QSize(64, 48));
    EXPECT_NEAR(qGray(read.pixel(32, 24)), referenceGrey(*scene.image()), 2);
}

TEST(ImageDrawerMemory, RefusalsWriteNothing)
{
    TempDir tmp;
    Scene scene({recordOf(uniform16(64, 48, 3000))});
    ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
    const struct Case {
        const char* name;
        fs::path path;
        int format;
        SIZE size;
    } cases[] = {
        {"format 2", tmp / "two.jpg", 2, SIZE{100, 100}},
        {"missing folder", tmp / "no" / "such" / "x.jpg", 0, SIZE{100, 100}},
        {"missing folder, BMP", tmp / "no" / "x.bmp", 1, SIZE{100, 100}},
        {"20000 pixels", tmp / "big.jpg", 0, SIZE{20000, 100}},
        {"5 pixels", tmp / "small.bmp", 1, SIZE{5, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(drawer.renderForPaste(&scene.model, nullptr, c.path.string(), c.format, 90, false, c.size));
        EXPECT_FALSE(fs::exists(c.path));
    }
    ImageModel empty;
    EXPECT_FALSE(drawer.renderForPaste(&empty, nullptr, (tmp / "none.jpg").string(), 0, 90, false, SIZE{100, 100}));
    EXPECT_TRUE(fs::is_empty(tmp.path()));
    // The encoder fails on a folder: false, and the folder stays.
    const fs::path folder = tmp / "folder.jpg";
    fs::create_directory(folder);
    EXPECT_FALSE(drawer.renderForPaste(&scene.model, nullptr, folder.string(), 0, 90, false, SIZE{100, 100}));
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(ImageDrawerMemory, ClipboardGetsTheRenderedSize)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    Scene scene({recordOf(uniform16(64, 48, 3000))});
    ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
    clipboard->clear();
    ASSERT_TRUE(drawer.renderToMemory(&scene.model, nullptr, false, SIZE{120, 80}, RECT{}));
    const QImage copied = clipboard->image();
    EXPECT_EQ(copied.size(), QSize(120, 80));
    ImageModel empty;
    clipboard->setText(QStringLiteral("kept"));
    EXPECT_FALSE(drawer.renderToMemory(&empty, nullptr, false, SIZE{120, 80}, RECT{}));
    EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));
}

TEST(ImageDrawerMemory, DragCacheHoldsBackgroundAndPixelsOnly)
{
    SettingsScope keep;
    ImageDrawer::settings().backgroundColour = 0x000080;  // dark red
    Scene scene({recordOf(uniform16(50, 50, 3000))});
    auto* line = new LineObject("", qRgb(255, 0, 0), 25);
    scene.image()->getAnnotation(true)->add(std::unique_ptr<AntObject>(line));
    scene.image()->rescaleForWindow(200, 100, true, nullptr, true);
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    drawer.setLayerSwitches(true, false, false);
    EXPECT_EQ(drawer.renderImageBitmap(9, 100, &scene.model, scene.image(), nullptr, nullptr), nullptr);
    EXPECT_EQ(drawer.renderImageBitmap(200, 20000, &scene.model, scene.image(), nullptr, nullptr), nullptr);
    const std::unique_ptr<QImage> bitmap =
        drawer.renderImageBitmap(200, 100, &scene.model, scene.image(), nullptr, nullptr);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->size(), QSize(200, 100));
    EXPECT_EQ(bitmap->pixel(2, 50), qRgb(0x80, 0, 0)) << "the background beside the image";
    EXPECT_NEAR(qGray(bitmap->pixel(100, 50)), referenceGrey(*scene.image()), 2);
    EXPECT_EQ(*line->drawn, 0) << "no annotations";
    // Inverted images take INVCOLOR.
    ImageDrawer::settings().invertColour = 0x008000;
    scene.image()->setInvert(true);
    const std::unique_ptr<QImage> inverted =
        drawer.renderImageBitmap(200, 100, &scene.model, scene.image(), nullptr, nullptr);
    ASSERT_NE(inverted, nullptr);
    EXPECT_EQ(inverted->pixel(2, 50), qRgb(0, 0x80, 0));
}

} // namespace
