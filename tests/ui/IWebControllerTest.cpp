#include "ui/IWebController.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QTextBrowser>
#include <QTest>

namespace {

constexpr unsigned kLoaded = QEvent::User + 79;

// Counts the loaded events that reach it.
class Dialog : public QDialog {
public:
    int loadedEvents = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == static_cast<QEvent::Type>(kLoaded)) {
            ++loadedEvents;
            return true;
        }
        return QDialog::event(e);
    }
};

constexpr const char* kSheet = R"(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html"/>
  <xsl:template match="/report">
    <html><head><title>Report <xsl:value-of select="@id"/></title></head>
    <body><p>Findings: <xsl:value-of select="finding"/></p></body></html>
  </xsl:template>
</xsl:stylesheet>
)";

constexpr const char* kReport = R"(<?xml version="1.0"?>
<?xml-stylesheet type="text/xsl" href="report.xsl"?>
<report id="42"><finding>no acute change</finding></report>
)";

} // namespace

class IWebControllerTest : public TempDirTest {
protected:
    void SetUp() override { ASSERT_TRUE(web.create(&dialog, QRect(0, 0, 400, 300), kLoaded)); }

    Dialog dialog;
    IWebController web;
};

TEST_F(IWebControllerTest, XmlWithAStyleSheetShowsTheTransformedPage)
{
    tmp.write("report.xsl", kSheet);
    const std::string xml = tmp.write("report.xml", kReport).string();
    ASSERT_TRUE(web.navigate(xml));
    EXPECT_EQ(web.browserWidget()->toPlainText().trimmed().toStdString(), "Findings: no acute change");
    EXPECT_EQ(web.pageTitle, "Report 42");
    EXPECT_EQ(web.currentAddress, xml);
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialog.loadedEvents == 1; }));

    // Shown offscreen, the page draws its text.
    web.show();
    dialog.resize(400, 300);
    dialog.show();
    const QImage image = web.browserWidget()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QRgb base = image.pixel(image.width() - 5, image.height() - 5);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != base;
    EXPECT_GT(inked, 50);
}

TEST_F(IWebControllerTest, CreatedHiddenAndEmptyAddressShowsABlankPage)
{
    EXPECT_FALSE(web.browserWidget()->isVisibleTo(&dialog));
    const std::string page = tmp.write("page.html", "<html><head><title>T</title></head><body>hello</body></html>").string();
    ASSERT_TRUE(web.navigate(page));
    EXPECT_EQ(web.pageTitle, "T");
    ASSERT_TRUE(web.navigate(""));
    EXPECT_EQ(web.currentAddress, "");
    EXPECT_TRUE(web.browserWidget()->toPlainText().isEmpty());
    EXPECT_EQ(web.pageTitle, "");
}

TEST_F(IWebControllerTest, WithoutABrowserNothingNavigates)
{
    IWebController none;
    EXPECT_FALSE(none.navigate("about:blank"));
    EXPECT_FALSE(none.create(nullptr, QRect(), 0));
    EXPECT_FALSE(web.navigate((tmp / "missing.html").string()));
}

TEST_F(IWebControllerTest, StyleSheetsCannotWriteFilesOrReachTheNetwork)
{
    // A sheet that tries to write a file beside the report.
    tmp.write("report.xsl", R"(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:exsl="http://exslt.org/common" extension-element-prefixes="exsl">
  <xsl:template match="/">
    <exsl:document href="written.txt" method="text">owned</exsl:document>
    <html><body>x</body></html>
  </xsl:template>
</xsl:stylesheet>
)");
    const std::string xml = tmp.write("report.xml", kReport).string();
    std::string output, error;
    bool isHtml = false;
    EXPECT_FALSE(IWebController::renderXml(xml, output, isHtml, error));
    EXPECT_FALSE(std::filesystem::exists(tmp / "written.txt"));

    // A style sheet named by a network address is never fetched.
    const std::string remote = tmp.write("remote.xml", R"(<?xml version="1.0"?>
<?xml-stylesheet type="text/xsl" href="http://127.0.0.1:9/sheet.xsl"?>
<report id="1"/>
)").string();
    ASSERT_TRUE(IWebController::renderXml(remote, output, isHtml, error));
    EXPECT_NE(output.find("<report id=\"1\"/>"), std::string::npos);
}

TEST_F(IWebControllerTest, BrokenXmlIsAnError)
{
    const std::string xml = tmp.write("bad.xml", "<report><unclosed></report>").string();
    std::string output, error;
    bool isHtml = true;
    EXPECT_FALSE(IWebController::renderXml(xml, output, isHtml, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(web.navigate(xml));
}
