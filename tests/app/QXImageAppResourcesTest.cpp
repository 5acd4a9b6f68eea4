#include "app/QXImageAppResources.h"
#include "settings/IniFileManager.h"
#include "ui/CBitmapEx.h"
#include "ui/ResourceModule.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QRgb centreOf(const QIcon& icon)
{
    const QImage image = icon.pixmap(16, 16).toImage();
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
}

void putLE(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 16 x 16 cursor file of one 32-bit image with its hot spot.
std::string cursorFile(int hotX, int hotY)
{
    const int size = 16;
    std::string image;
    putLE(image, 40, 4);
    putLE(image, size, 4);
    putLE(image, size * 2, 4);
    putLE(image, 1, 2);
    putLE(image, 32, 2);
    for (int i = 0; i < 6; ++i)
        putLE(image, 0, 4);
    for (int i = 0; i < size * size; ++i)
        putLE(image, 0xFF204080, 4);
    image += std::string(static_cast<std::size_t>(size * 4), '\0');  // the AND mask, rows of 32 bits
    std::string out;
    putLE(out, 0, 2);
    putLE(out, 2, 2);
    putLE(out, 1, 2);
    out += static_cast<char>(size);
    out += static_cast<char>(size);
    out += '\0';
    out += '\0';
    putLE(out, static_cast<std::uint32_t>(hotX), 2);
    putLE(out, static_cast<std::uint32_t>(hotY), 2);
    putLE(out, static_cast<std::uint32_t>(image.size()), 4);
    putLE(out, 22, 4);
    return out + image;
}

class ResourcesTest : public TempDirTest {
protected:
    void SetUp() override
    {
        fs::create_directories(tmp / "prog");
        options.programFolder = (tmp / "prog").string() + "/";
        options.common = &common;
        options.startup = &startup;
    }
    void TearDown() override { ResourceModule::current().clear(); }

    IniFileManager common;
    IniFileManager startup;
    QXImageAppResources::Options options;
};

TEST_F(ResourcesTest, LaterRegistrationsWinAndProgramsWithoutIconShowTheFallbackCommand)
{
    // Tool bar 130 comes first, 165 last of the first group; 854 later.
    QImage strip = filled(32, 16, qRgb(255, 0, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            strip.setPixel(x, y, qRgb(0, 0, 255));
    ResourceModule::current().addToolBar(130, {QSize(16, 16), {5000, QXImageAppResources::kExternalProgramFallbackCommand}, strip});
    ResourceModule::current().addToolBar(165, {QSize(16, 16), {5000, 5001}, filled(32, 16, qRgb(0, 255, 0))});
    ResourceModule::current().addToolBar(854, {QSize(16, 16), {5001}, filled(16, 16, qRgb(255, 255, 0))});
    QXImageAppResources resources;
    resources.load(options);
    EXPECT_EQ(centreOf(resources.menu.getCommandIcon(5000)), qRgb(0, 255, 0));
    EXPECT_EQ(centreOf(resources.menu.getCommandIcon(5001)), qRgb(255, 255, 0));
    // Every external program command shows the fallback command's image.
    for (int command : {32863, 32872, 32882})
        EXPECT_EQ(centreOf(resources.menu.getCommandIcon(command)), qRgb(0, 0, 255)) << command;
}

TEST_F(ResourcesTest, RegistrationOrderIsTheFixedOne)
{
    using Step = QXImageAppResources::MenuImageStep;
    const auto& steps = QXImageAppResources::menuImageSteps();
    ASSERT_GE(steps.size(), 38u + 13 + 2 + 46 + 3 + 2);
    for (std::size_t i = 0; i < 38; ++i)
        EXPECT_EQ(steps[i].first, QXImageAppResources::firstToolBarIds()[i]);
    // The shape of the rest: runs of one kind, in this order.
    struct Run {
        Step::Kind kind;
        int count;
        int first;  // the first step's id, 0 unchecked
    };
    const Run runs[] = {
        {Step::ToolBar, 38, 130},     {Step::CommandIcon, 13, 33602},  // MEDIAN_STRONG
        {Step::ToolBar, 2, 854},      {Step::CommandIcon, 46, 35615},  // PERFANALYS_ROI_SELECT
        {Step::ToolBar, 3, 722},      {Step::AnnotationColors, 1, 0},
        {Step::CommandIcon, 1, 36062}, {Step::Copy, -1, 32994},        // CONFIG's copies
        {Step::ExternalPrograms, 1, 0}, {Step::Copy, -1, 0},
    };
    std::size_t at = 0;
    for (const Run& run : runs) {
        ASSERT_LT(at, steps.size());
        EXPECT_EQ(steps[at].kind, run.kind) << at;
        if (run.first != 0) {
            EXPECT_EQ(steps[at].first, run.first) << at;
        }
        std::size_t end = at;
        while (end < steps.size() && steps[end].kind == run.kind)
            ++end;
        if (run.count >= 0) {
            EXPECT_EQ(end - at, static_cast<std::size_t>(run.count)) << at;
        }
        at = end;
    }
    EXPECT_EQ(at, steps.size());
    // The filter icons end with CLEARFILTER; the configuration copies begin
    // with CONFIG_MOUSE; no command is the target of two copies.
    EXPECT_EQ(steps[38 + 12].first, 32965);
    std::set<int> targets;
    for (const Step& step : steps) {
        if (step.kind != Step::Copy)
            continue;
        EXPECT_TRUE(targets.insert(step.second).second) << step.second;
        EXPECT_NE(step.first, step.second);
    }
    const auto firstCopy = std::find_if(steps.begin(), steps.end(), [](const Step& x) { return x.kind == Step::Copy; });
    ASSERT_NE(firstCopy, steps.end());
    EXPECT_EQ(firstCopy->second, 33010);
    EXPECT_TRUE(targets.count(32978));  // COLORLUT_2 shows COLORLUT_1
    EXPECT_TRUE(targets.count(33646));  // a dynamic colour map too
    EXPECT_FALSE(targets.count(34595));  // its source has no record
}

TEST_F(ResourcesTest, SingleIconsComeFromTheIconSlotAndCopiesShowTheirSource)
{
    // CONFIG's image from a tool bar, the filter icon from the icon slot.
    ResourceModule::current().addToolBar(130, {QSize(16, 16), {32994}, filled(16, 16, qRgb(255, 0, 0))});
    QXImageAppResources resources;
    resources.menu.iconLoader = [](int commandId) {
        return commandId == 33602 ? QIcon(QPixmap::fromImage(filled(16, 16, qRgb(0, 255, 0)))) : QIcon();
    };
    resources.load(options);
    EXPECT_EQ(centreOf(resources.menu.getCommandIcon(33602)), qRgb(0, 255, 0));
    EXPECT_TRUE(resources.menu.getCommandIcon(33601).isNull());
    EXPECT_EQ(centreOf(resources.menu.getCommandIcon(33010)), qRgb(255, 0, 0));  // CONFIG_MOUSE
    EXPECT_EQ(centreOf(resources.menu.getCommandIcon(36058)), qRgb(255, 0, 0));  // CONFIG_SR
    EXPECT_TRUE(resources.menu.getCommandIcon(33004).isNull());  // CONFIG_IMPORT shows its own
}

TEST_F(ResourcesTest, CheckIconOptionShowBeatsUse)
{
    struct Case {
        bool hasShow;
        bool show;
        bool use;
        bool expected;
    };
    for (const Case& c : {Case{true, false, true, false}, Case{true, true, false, true}, Case{false, false, true, true},
                          Case{false, false, false, false}}) {
        common.clear();
        if (c.hasShow)
            common.setBool("OPTION", "SHOW_CHECKICON", c.show);
        common.setBool("OPTION", "USE_CHECKICON", c.use);
        QXImageAppResources resources;
        resources.load(options);
        EXPECT_EQ(resources.checkIcon, c.expected) << c.hasShow << c.show << c.use;
    }
}

TEST_F(ResourcesTest, MenuImageSizeFromTheStartupFileFirst)
{
    common.setInt("OPTION", "IMAGE_MENUSIZE", 3);
    {
        QXImageAppResources resources;
        resources.load(options);
        EXPECT_EQ(resources.menuImageSize, 3);
    }
    startup.setInt("OPTION", "IMAGE_MENUSIZE", 2);
    QXImageAppResources resources;
    resources.load(options);
    EXPECT_EQ(resources.menuImageSize, 2);
    EXPECT_EQ(resources.menu.metrics().sizeClass, 2);
}

TEST_F(ResourcesTest, MoveCursorBesideTheProgramReplacesSlot3)
{
    {
        QXImageAppResources resources;
        resources.load(options);
        EXPECT_FALSE(resources.cursorLoaded[3]);
        EXPECT_TRUE(resources.cursorLoaded[0]);
        EXPECT_EQ(resources.cursors[2].shape(), Qt::SizeAllCursor);
    }
    fs::create_directories(tmp / "prog/cursors");
    std::ofstream(tmp / "prog/cursors/move.cur", std::ios::binary) << cursorFile(3, 5);
    QXImageAppResources resources;
    resources.load(options);
    ASSERT_TRUE(resources.cursorLoaded[3]);
    EXPECT_EQ(resources.cursors[3].shape(), Qt::BitmapCursor);
    EXPECT_EQ(resources.cursors[3].hotSpot(), QPoint(3, 5));
}

TEST_F(ResourcesTest, IconsAndBitmapsComeFromTheFilesBesideTheProgram)
{
    fs::create_directories(tmp / "prog/icons");
    filled(24, 24, qRgb(10, 200, 30)).save(QString::fromStdString((tmp / "prog/icons/701.png").string()));
    filled(80, 16, qRgb(1, 2, 3)).save(QString::fromStdString((tmp / "prog/icons/287.png").string()));
    QXImageAppResources resources;
    resources.load(options);
    EXPECT_EQ(centreOf(resources.icons[12]), qRgb(10, 200, 30));
    // A missing icon gets a placeholder; a missing bitmap stays empty.
    EXPECT_FALSE(resources.icons[13].isNull());
    ASSERT_TRUE(resources.toolBitmaps[0]);
    EXPECT_GT(resources.toolBitmaps[0]->width(), 0);
    EXPECT_EQ(resources.greyBrush.color(), QColor(226, 226, 226));
    resources.release();
    EXPECT_TRUE(resources.icons[12].isNull());
    EXPECT_FALSE(resources.toolBitmaps[0]);
}

} // namespace
