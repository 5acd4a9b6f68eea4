#include "ui/CommandIcons.h"
#include "ui/base/CommandTable.h"
#include "util/AppContext.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

QRgb centre(const QIcon& icon, const QSize& size)
{
    const QImage image = icon.pixmap(size).toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

void writeSolid(const fs::path& path, QRgb colour, int side = 32)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

// Outside program 0 only, with a blue icon.
class ProgramContext : public IAppContext {
public:
    bool hasProgram = false;
    int askedWidth = -1;
    bool getExternalProgramIcon(int index, int width, QIcon& icon) override
    {
        askedWidth = width;
        if (!hasProgram || index != 0)
            return false;
        QImage image(width > 0 ? width : 16, width > 0 ? width : 16, QImage::Format_ARGB32);
        image.fill(qRgb(0, 0, 255));
        icon = QIcon(QPixmap::fromImage(image));
        return true;
    }
};

class CommandIconsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("qx_command_icons_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "icons");
        CommandIcons::setProgramFolder(folder.string() + "/");
        CommandIcons::setMenuImageSize(1);
    }
    void TearDown() override
    {
        util::setAppContext(nullptr);
        util::setLanguageIndex(0);
        CommandIcons::patchLanguageIcons();
        CommandIcons::setProgramFolder(folder.string() + "/missing/");
        fs::remove_all(folder);
    }

    fs::path folder;
};

TEST_F(CommandIconsTest, SharesTheSourcesIconAndCachesPerSizeClass)
{
    writeSolid(folder / "icons" / "1033.png", qRgb(255, 0, 0));
    EXPECT_EQ(CommandIcons::iconSourceOf(32902), 32901);
    EXPECT_EQ(CommandIcons::iconNumberOf(32901), 33);

    const QIcon first = CommandIcons::loadIcon(16, 16, 32902, false);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(centre(first, QSize(16, 16)), qRgb(255, 0, 0));
    EXPECT_EQ(first.availableSizes().value(0), QSize(16, 16));
    // The same cache object, for the command and for its source.
    EXPECT_EQ(CommandIcons::loadIcon(16, 16, 32902, false).cacheKey(), first.cacheKey());
    EXPECT_EQ(CommandIcons::loadIcon(16, 16, 32901, false).cacheKey(), first.cacheKey());

    // 24 px replaces the small slot; the replaced icon stays usable.
    const QIcon medium = CommandIcons::loadIcon(24, 24, 32902, false);
    EXPECT_NE(medium.cacheKey(), first.cacheKey());
    EXPECT_EQ(centre(first, QSize(16, 16)), qRgb(255, 0, 0));
    EXPECT_NE(CommandIcons::loadIcon(16, 16, 32902, false).cacheKey(), first.cacheKey());
    // 32 px fills the large slot and keeps the small one.
    const QIcon small = CommandIcons::loadIcon(16, 16, 32902, false);
    const QIcon large = CommandIcons::loadIcon(32, 32, 32902, false);
    EXPECT_EQ(large.availableSizes().value(0), QSize(32, 32));
    EXPECT_EQ(CommandIcons::loadIcon(16, 16, 32902, false).cacheKey(), small.cacheKey());
    EXPECT_EQ(CommandIcons::loadIcon(32, 32, 32902, false).cacheKey(), large.cacheKey());
    // 16 x 40 is not below 32 both ways: the large slot.
    const QIcon tall = CommandIcons::loadIcon(16, 40, 32902, false);
    EXPECT_EQ(CommandIcons::loadIcon(16, 16, 32902, false).cacheKey(), small.cacheKey());
    EXPECT_NE(CommandIcons::loadIcon(32, 32, 32902, false).cacheKey(), large.cacheKey());
    EXPECT_EQ(tall.availableSizes().value(0), QSize(16, 40));
}

TEST_F(CommandIconsTest, MenuIconsTakeTheMenuSizeAndLeaveTheCaches)
{
    writeSolid(folder / "icons" / "1033.png", qRgb(255, 0, 0));
    const QIcon cached = CommandIcons::loadIcon(16, 16, 32902, false);
    const struct {
        int kind;
        int side;
    } sizes[] = {{1, 20}, {2, 40}, {3, 60}, {0, 20}, {7, 20}};
    for (const auto& s : sizes) {
        CommandIcons::setMenuImageSize(s.kind);
        EXPECT_EQ(CommandIcons::menuImageSize(), QSize(s.side, s.side));
        const QIcon menu = CommandIcons::loadIcon(16, 16, 32902, true);
        EXPECT_EQ(menu.availableSizes().value(0), QSize(s.side, s.side)) << s.kind;
        EXPECT_NE(menu.cacheKey(), cached.cacheKey());
    }
    EXPECT_EQ(CommandIcons::loadIcon(16, 16, 32902, false).cacheKey(), cached.cacheKey());
}

TEST_F(CommandIconsTest, NullWithoutASourceRecordOrProgram)
{
    EXPECT_EQ(CommandIcons::iconSourceOf(34595), 33269);
    EXPECT_TRUE(CommandIcons::loadIcon(16, 16, 34595, false).isNull());
    EXPECT_TRUE(CommandIcons::loadIcon(16, 16, 34606, false).isNull());
    EXPECT_TRUE(CommandIcons::loadIcon(16, 16, 0, false).isNull());

    ProgramContext context;
    util::setAppContext(&context);
    EXPECT_TRUE(CommandIcons::loadIcon(16, 16, 32863, false).isNull());
    context.hasProgram = true;
    const QIcon program = CommandIcons::loadIcon(16, 16, 32863, false);
    ASSERT_FALSE(program.isNull());
    EXPECT_EQ(context.askedWidth, 16);
    EXPECT_EQ(centre(program, QSize(16, 16)), qRgb(0, 0, 255));
    EXPECT_TRUE(CommandIcons::loadIcon(16, 16, 32864, false).isNull());
}

TEST_F(CommandIconsTest, ACommandWithoutNumberHasOnlyItsNamedFile)
{
    EXPECT_EQ(CommandIcons::iconNumberOf(33004), -1);
    EXPECT_TRUE(CommandIcons::loadIcon(16, 16, 33004, false).isNull());
    writeSolid(folder / "icons" / "CONFIG_IMPORT.png", qRgb(0, 255, 0));
    const QIcon icon = CommandIcons::loadIcon(16, 16, 33004, false);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(centre(icon, QSize(16, 16)), qRgb(0, 255, 0));
    // A named file also serves a command with a number when its numbered
    // picture is missing.
    writeSolid(folder / "icons" / "AUTOPAGING.png", qRgb(0, 128, 0));
    EXPECT_EQ(centre(CommandIcons::loadIcon(20, 20, 32905, false), QSize(20, 20)), qRgb(0, 128, 0));
}

TEST_F(CommandIconsTest, LanguagePatchAndPlaceholder)
{
    writeSolid(folder / "icons" / "1065.png", qRgb(255, 0, 0));
    writeSolid(folder / "icons" / "1528.png", qRgb(0, 0, 255));
    EXPECT_EQ(centre(CommandIcons::loadIcon(16, 16, 33042, true), QSize(20, 20)), qRgb(255, 0, 0));
    util::setLanguageIndex(1);
    CommandIcons::patchLanguageIcons();
    EXPECT_EQ(CommandIcons::iconNumberOf(33042), 528);
    EXPECT_EQ(CommandIcons::iconNumberOf(33037), 527);
    EXPECT_EQ(CommandIcons::iconNumberOf(34446), 536);
    EXPECT_EQ(CommandIcons::iconNumberOf(33032), 58);
    EXPECT_EQ(centre(CommandIcons::loadIcon(16, 16, 33042, true), QSize(20, 20)), qRgb(0, 0, 255));
    util::setLanguageIndex(0);
    CommandIcons::patchLanguageIcons();
    EXPECT_EQ(CommandIcons::iconNumberOf(33042), 65);

    // No file at all: the placeholder at the requested size.
    const QIcon placeholder = CommandIcons::loadIcon(24, 24, 32911, false);
    ASSERT_FALSE(placeholder.isNull());
    EXPECT_EQ(placeholder.availableSizes().value(0), QSize(24, 24));
}

TEST_F(CommandIconsTest, TheFolderIndexIsReadOnceUntilFreed)
{
    EXPECT_FALSE(CommandIcons::loadIcon(16, 16, 32911, true).isNull());  // reads the empty folder
    writeSolid(folder / "icons" / "1034.png", qRgb(255, 0, 0));
    EXPECT_NE(centre(CommandIcons::loadIcon(16, 16, 32911, true), QSize(20, 20)), qRgb(255, 0, 0));
    CommandIcons::freeIconLibrary();
    EXPECT_EQ(centre(CommandIcons::loadIcon(16, 16, 32911, true), QSize(20, 20)), qRgb(255, 0, 0));
}

} // namespace
