// The frame's document opening: the mini browser shows local pages without
// running their scripts and reuses its window; with the mini browser off
// documents go to the desktop; programs are never opened.
#include "UrlRecorder.h"

#include "app/MainFrame.h"
#include "app/widgets/MiniBrwDlg.h"
#include "TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

std::string writeFile(const TempDir& dir, const char* name, const std::string& text)
{
    const std::string path = (dir.path() / name).string();
    std::ofstream(path) << text;
    return path;
}

struct BrowserScene {
    BrowserScene()
    {
        MainFrame::ShowOptions o;
        o.useMiniBrowser = true;
        frame.setShowOptions(o);
    }
    TempDir dir;
    UrlRecorder urls;
    MainFrame frame;
};

TEST(MiniBrowserTest, APageScriptDoesNotRunAndAnUntitledPageSaysSo)
{
    BrowserScene s;
    const std::string page = writeFile(s.dir, "a.html",
                                       "<html><head><title>Report</title><script>document.body.innerHTML='changed'"
                                       "</script></head><body><p>original text</p></body></html>");
    ASSERT_TRUE(s.frame.openDocument(page));
    MiniBrwDlg* browser = s.frame.miniBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_NE(browser->pageText().find("original text"), std::string::npos);
    EXPECT_EQ(browser->pageText().find("changed"), std::string::npos);
    EXPECT_EQ(browser->windowTitle().toStdString(), "Report");
    // A second page reuses the window.
    const std::string untitled = writeFile(s.dir, "b.html", "<html><body>second</body></html>");
    ASSERT_TRUE(s.frame.openDocument(untitled));
    EXPECT_EQ(s.frame.miniBrowser(), browser);
    EXPECT_EQ(browser->windowTitle().toStdString(), "Untitled");
    EXPECT_TRUE(s.urls.opened.empty());
}

TEST(MiniBrowserTest, WithoutTheMiniBrowserDocumentsAndAddressesGoToTheDesktop)
{
    BrowserScene s;
    MainFrame::ShowOptions o;
    o.useMiniBrowser = false;
    s.frame.setShowOptions(o);
    const std::string page = writeFile(s.dir, "a.html", "<html><body>x</body></html>");
    ASSERT_TRUE(s.frame.openDocument(page));
    ASSERT_TRUE(s.frame.openDocument("https://example.org/report"));
    ASSERT_EQ(s.urls.opened.size(), 2u);
    EXPECT_EQ(s.urls.opened[0].toLocalFile().toStdString(), page);
    EXPECT_EQ(s.urls.opened[1].toString().toStdString(), "https://example.org/report");
    EXPECT_EQ(s.frame.miniBrowser(), nullptr);
}

TEST(MiniBrowserTest, ProgramsFoldersAndUnknownTypesAreRefused)
{
    BrowserScene s;
    const std::string program = writeFile(s.dir, "run.sh", "#!/bin/sh\necho hi\n");
    ::chmod(program.c_str(), 0700);
    const std::string disguised = writeFile(s.dir, "tool.html", "#!/bin/sh\n");
    ::chmod(disguised.c_str(), 0700);
    const std::string unknown = writeFile(s.dir, "data.bin", "x");
    EXPECT_FALSE(s.frame.openDocument(program));
    EXPECT_FALSE(s.frame.openDocument(disguised));
    EXPECT_FALSE(s.frame.openDocument(unknown));
    EXPECT_FALSE(s.frame.openDocument(s.dir.path().string()));
    EXPECT_FALSE(s.frame.openDocument("relative.html"));
    EXPECT_FALSE(s.frame.openDocument("ftp://example.org/x.html"));
    EXPECT_TRUE(s.urls.opened.empty());
}

} // namespace
