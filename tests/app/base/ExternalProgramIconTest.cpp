#include "app/base/ExternalProgramList.h"

#include "ProgramTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <filesystem>
#include <string>

using programtest::iniFrom;
using programtest::solid;

namespace {

const QRgb kRed = qRgb(220, 0, 0);
const QRgb kGreen = qRgb(0, 200, 0);
const QRgb kBlue = qRgb(0, 0, 230);

// The box of the opaque pixels (empty when there are none).
QRect opaqueBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

class ExternalProgramIconTest : public TempDirTest {
protected:
    // A list of one program with the given EXE and ICON.
    const ExternalProgram& program(const std::string& exe, const std::string& icon)
    {
        list.load(*iniFrom("[ANYPROGRAM]\nLIST=P\n[ANYPROGRAM:P]\nEXE=" + exe + "\nICON=" + icon + "\n"), false, 20);
        return *list.program(0);
    }
    std::string file(const char* name) const { return (tmp / name).string(); }

    ExternalProgramList list;
};

} // namespace

TEST(ExternalProgramIconSourceTest, FileAndIndex)
{
    struct Case {
        const char* source;
        const char* file;
        int index;
    };
    const Case cases[] = {
        {"icons/tool.ico,2", "icons/tool.ico", 2},
        {"icons/tool.ico", "icons/tool.ico", 0},
        {"a,b.ico,3", "a,b.ico", 3},
        {"tool.ico,", "tool.ico", 0},
        {"tool.ico, 7th", "tool.ico", 7},
        {"tool.ico,+4", "tool.ico", 4},
        {"tool.ico,-1", "tool.ico", -1},
        {"tool.ico,x9", "tool.ico", 0},
        {"tool.ico,99999999999", "tool.ico", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string file;
        int index = -5;
        ExternalProgram::splitIconSource(c.source, file, index);
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(index, c.index);
    }
}

TEST_F(ExternalProgramIconTest, IndexPicksOneImageOfTheFile)
{
    programtest::writeIco(tmp / "three.ico", {solid(16, 16, kRed), solid(16, 16, kGreen), solid(16, 16, kBlue)});
    struct Case {
        std::string icon;
        bool found;
        QRgb colour;
    };
    const Case cases[] = {
        {file("three.ico") + ",2", true, kBlue},
        {file("three.ico") + ",1", true, kGreen},
        {file("three.ico"), true, kRed},
        {file("three.ico") + ",0", true, kRed},
        {file("three.ico") + ",3", false, 0},
        {file("three.ico") + ",-1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        const QImage image = program("/usr/bin/true", c.icon).loadIconImage(16);
        ASSERT_EQ(!image.isNull(), c.found);
        if (c.found) {
            EXPECT_EQ(image.size(), QSize(16, 16));
            EXPECT_EQ(image.pixel(8, 8), c.colour);
        }
    }
}

TEST_F(ExternalProgramIconTest, WhereThereIsNoIcon)
{
    programtest::writePng(tmp / "ok.png", solid(16, 16, kRed));
    tmp.write("broken.png", "\x89PNG\r\n\x1a\n not really");
    tmp.write("text.ico", "just text");
    std::filesystem::create_directory(tmp / "folder.png");
    const std::string png = file("ok.png");
    struct Case {
        const char* what;
        std::string exe;
        std::string icon;
    };
    const Case cases[] = {
        {"web address without ICON", "https://example.org/viewer?x=1", ""},
        {"plain http address without ICON", "http://example.org/", ""},
        {"an executable carries no icon", "/usr/bin/true", ""},
        {"no command and no ICON", "", ""},
        {"missing icon file", "/usr/bin/true", file("missing.png")},
        {"broken PNG", "/usr/bin/true", file("broken.png")},
        {"text named .ico", "/usr/bin/true", file("text.ico")},
        {"a folder", "/usr/bin/true", file("folder.png")},
        {"index beyond a single image", "/usr/bin/true", png + ",1"},
        {"empty file before the comma", "/usr/bin/true", ",0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExternalProgram& p = program(c.exe, c.icon);
        EXPECT_TRUE(p.loadIconImage(20).isNull());
        EXPECT_TRUE(p.loadIcon(20).isNull());
    }
    // Nothing was shown to the user.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    // The same image as ICON of a web address is found.
    EXPECT_FALSE(program("https://example.org/", png).loadIconImage(20).isNull());
    EXPECT_TRUE(program("https://example.org/", png).loadIconImage(0).isNull());
}

TEST_F(ExternalProgramIconTest, IconIsCentredUnscaledOnTheSquare)
{
    programtest::writePng(tmp / "i16.png", solid(16, 16, kRed));
    programtest::writePng(tmp / "i32.png", solid(32, 32, kGreen));
    programtest::writePng(tmp / "i48.png", solid(48, 48, kBlue));
    programtest::writePng(tmp / "wide.png", solid(16, 8, kRed));
    struct Case {
        const char* icon;
        int size;
        QRect opaque;  // in the size x size result
        QRgb colour;
    };
    const Case cases[] = {
        {"i16.png", 20, QRect(2, 2, 16, 16), kRed},     // small icon at 16, offset (20 - 16) / 2
        {"i16.png", 16, QRect(0, 0, 16, 16), kRed},     // natural size: as read
        {"i16.png", 21, QRect(2, 2, 16, 16), kRed},     // integer division of the offset
        {"i32.png", 40, QRect(4, 4, 32, 32), kGreen},   // 32 and more: the large icon
        {"i32.png", 32, QRect(0, 0, 32, 32), kGreen},
        {"i48.png", 20, QRect(2, 2, 16, 16), kBlue},    // read at the small icon size first
        {"i48.png", 33, QRect(0, 0, 32, 32), kBlue},
        {"i16.png", 10, QRect(0, 0, 10, 10), kRed},     // a smaller square cuts the edges off
        {"i32.png", 24, QRect(4, 4, 16, 16), kGreen},
        {"wide.png", 20, QRect(2, 6, 16, 8), kRed},     // fitted on the icon's square first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.icon) + " at " + std::to_string(c.size));
        const ExternalProgram& p = program("/usr/bin/true", file(c.icon));
        const QImage image = p.loadIconImage(c.size);
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), QSize(c.size, c.size));
        EXPECT_EQ(opaqueBox(image), c.opaque);
        EXPECT_EQ(image.pixel(c.opaque.center()), c.colour);
        // Through the icon handle the same pixels.
        const QImage viaIcon = p.loadIcon(c.size).pixmap(QSize(c.size, c.size)).toImage();
        EXPECT_EQ(opaqueBox(viaIcon), c.opaque);
    }
}

TEST_F(ExternalProgramIconTest, ScalableIconsAreDrawnAtTheIconSize)
{
    tmp.write("sq.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='512' height='512'>"
                             "<rect width='512' height='512' fill='#0000e6'/></svg>");
    const QImage image = program("/usr/bin/true", file("sq.svg")).loadIconImage(20);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(20, 20));
    EXPECT_EQ(opaqueBox(image), QRect(2, 2, 16, 16));
    EXPECT_EQ(image.pixel(10, 10), kBlue);
}

TEST_F(ExternalProgramIconTest, ListCachesIconsAtItsSizeAndMakesOthersOnRequest)
{
    programtest::writePng(tmp / "a.png", solid(16, 16, kRed));
    const auto ini = iniFrom("[ANYPROGRAM]\nLIST=A,B\n[ANYPROGRAM:A]\nEXE=/usr/bin/true\nICON=" + file("a.png") +
                             "\n[ANYPROGRAM:B]\nEXE=https://example.org/\n");
    ExternalProgramList withIcons;
    withIcons.load(*ini, true, ExternalProgramList::kListIconSize);
    const QIcon cached = withIcons.getIcon(0, 0);
    ASSERT_FALSE(cached.isNull());
    EXPECT_EQ(opaqueBox(cached.pixmap(QSize(20, 20)).toImage()), QRect(2, 2, 16, 16));
    EXPECT_EQ(withIcons.getIcon(0, -3).cacheKey(), cached.cacheKey());
    EXPECT_TRUE(withIcons.getIcon(1, 0).isNull());

    const QIcon large = withIcons.getIcon(0, 40);
    ASSERT_FALSE(large.isNull());
    // At 32 pixels and more the icon is read at the large size, as the
    // system scales a small-only icon up.
    EXPECT_EQ(opaqueBox(large.pixmap(QSize(40, 40)).toImage()), QRect(4, 4, 32, 32));

    ExternalProgramList without;
    without.load(*ini, false, 20);
    EXPECT_TRUE(without.getIcon(0, 0).isNull());
    EXPECT_FALSE(without.getIcon(0, 20).isNull());

    // A new load replaces the cached icons.
    withIcons.load(*iniFrom("[ANYPROGRAM]\nLIST=A\n[ANYPROGRAM:A]\nEXE=/usr/bin/true\n"), true, 20);
    EXPECT_TRUE(withIcons.getIcon(0, 0).isNull());
}
