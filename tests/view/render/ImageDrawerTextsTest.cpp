// The texts over an image: overlay colours of earlier and later studies,
// the "invert" and forced "shadow" styles, the patient marker's texts and
// colours, the image-number label and the anonymisation of output.

#include "RenderFixtures.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/QXImageDoc.h"
#include "settings/profile/OverlayTagPart.h"

#include <QFont>
#include <QFontMetrics>

using namespace render_test;

namespace {

TEST(ImageDrawerTexts, StudyColours)
{
    SettingsScope keep;
    ImageDrawerSettings& s = ImageDrawer::settings();
    s.olderColour = 0x0000FF;
    s.newerColour = 0x00FF00;
    const COLORREF base = 0xD2D2D2;
    const struct Case {
        bool older, newer;
        const char *current, *own;
        COLORREF colour;
    } cases[] = {
        {true, false, "0", "-1", 0x0000FF}, {false, false, "0", "-1", base}, {true, true, "0", "2", 0x00FF00},
        {true, false, "0", "2", base},      {true, true, "0", "abc", base},  {true, true, "", "-1", base},
        {true, true, "3", "3", base},       {true, true, "1", "1x", base},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " / " + c.own);
        s.useOlderColour = c.older;
        s.useNewerColour = c.newer;
        EXPECT_EQ(ImageDrawer::studyColour(base, c.current, c.own), c.colour);
    }
}

// Overlay items all reading "WWW".
struct ValueScope {
    ValueScope()
    {
        ImageDrawer::setOverlayValueFunction(
            [](const OverlayImageView*, ImageModel*, void*, const OverlayTagPart&) { return std::string("WWW"); });
    }
    ~ValueScope() { ImageDrawer::setOverlayValueFunction(nullptr); }
};

QFont testFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

TEST(ImageDrawerTexts, InvertXorsTheBackgroundWithWhite)
{
    SettingsScope keep;
    ValueScope values;
    ImageDrawer::settings().drawType = "invert";
    Scene scene;
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    drawer.setShowOverlayText(true);
    const QFont font = testFont(16);
    drawer.setOverlayFont(&font, &font);
    const QRgb background = qRgb(0x20, 0x40, 0x60), inverted = qRgb(0xDF, 0xBF, 0x9F);
    QImage out = target(200, 200, background);
    {
        QPainter painter(&out);
        drawer.drawOverlayText(&painter, RECT{0, 0, 200, 200}, &scene.model, scene.image(), false);
    }
    int xored = 0, other = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const QRgb p = out.pixel(x, y) | 0xFF000000;
            xored += p == inverted;
            other += p != inverted && p != background;
        }
    EXPECT_GT(xored, 20);
    EXPECT_EQ(other, 0);
}

int countPixels(const QImage& out, const std::function<bool(QRgb)>& test)
{
    int n = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            n += test(out.pixel(x, y));
    return n;
}

TEST(ImageDrawerTexts, SentImageOnWhiteIsBlackWithAShadowOnce)
{
    SettingsScope keep;
    ValueScope values;
    ImageDrawerSettings& s = ImageDrawer::settings();
    s.sendImageSize = 120;
    s.overlayColour = 0x0000FF;  // red
    Scene scene;
    ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
    drawer.setShowOverlayText(true);
    const QFont font = testFont(14);
    drawer.setOverlayFont(&font, &font);
    const auto dark = [](QRgb p) { return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60; };
    const auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
    QImage sent = target(120, 120, qRgb(255, 255, 255));
    {
        QPainter painter(&sent);
        drawer.drawOverlayText(&painter, RECT{0, 0, 120, 120}, &scene.model, scene.image(), true);
    }
    EXPECT_GT(countPixels(sent, dark), 10);
    EXPECT_EQ(countPixels(sent, red), 0);
    EXPECT_EQ(s.drawType, "color");
    QImage screen = target(120, 120, qRgb(255, 255, 255));
    {
        QPainter painter(&screen);
        drawer.drawOverlayText(&painter, RECT{0, 0, 120, 120}, &scene.model, scene.image(), false);
    }
    EXPECT_GT(countPixels(screen, red), 10);
    EXPECT_EQ(countPixels(screen, dark), 0);
    // A size other than the sent one keeps the configured colour on paper.
    QImage paper = target(121, 120, qRgb(255, 255, 255));
    {
        QPainter painter(&paper);
        drawer.drawOverlayText(&painter, RECT{0, 0, 121, 120}, &scene.model, scene.image(), true);
    }
    EXPECT_GT(countPixels(paper, red), 10);
}

// The lowest row that holds text pixels, -1 for none.
int lowestTextRow(const QImage& out)
{
    for (int y = out.height() - 1; y >= 0; --y)
        for (int x = 0; x < out.width(); ++x)
            if (qGray(out.pixel(x, y)) > 60)
                return y;
    return -1;
}

TEST(ImageDrawerTexts, OtherStudyBracketKeepsTheBottomRowFree)
{
    SettingsScope keep;
    // Every item reads "WWW" but the group label, which keeps its place
    // at the very bottom.
    ImageDrawer::setOverlayValueFunction([](const OverlayImageView*, ImageModel*, void*, const OverlayTagPart& part) {
        return part.kind == -4 ? std::string() : std::string("WWW");
    });
    ImageDrawerSettings& s = ImageDrawer::settings();
    Scene scene;
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    drawer.setShowOverlayText(true);
    const QFont font = testFont(14);
    drawer.setOverlayFont(&font, &font);
    int rows[2] = {};
    for (bool bracket : {false, true}) {
        s.otherStudyBracket = bracket;
        QImage out = target(300, 300);
        {
            QPainter painter(&out);
            drawer.drawOverlayText(&painter, RECT{0, 0, 300, 300}, &scene.model, scene.image(), false);
        }
        rows[bracket] = lowestTextRow(out);
    }
    ASSERT_GT(rows[0], 150);
    // One text row (the height of "W" in the overlay font) higher.
    const int row = QFontMetrics(font).height();
    EXPECT_NEAR(rows[0] - rows[1], row, 2);
    ImageDrawer::setOverlayValueFunction(nullptr);
}

class PatientHost : public ImageDrawerHost {
public:
    std::vector<Patient> patients(QXImageDoc&) override { return list; }
    std::string currentPatientId(QXImageDoc&) override { return current; }
    bool isReferenceStudy(QXImageDoc&, const StudyInfo& study) override
    {
        return study.studyColumn(1) == std::string_view("REF");
    }
    std::vector<Patient> list;
    std::string current;
};

TEST(ImageDrawerTexts, PatientLabels)
{
    util::initMessageTable("en");
    SettingsScope keep;
    PatientHost host;
    HostScope scope(host);
    QXImageDoc document;
    ImageDrawer drawer(&document, ImageDrawer::kScreen);
    const std::vector<ImageDrawerHost::Patient> two{{"P1", "K1", 1}, {"P2", "K2", 2}};
    const std::vector<ImageDrawerHost::Patient> one{{"P1", "K1", 1}};
    const struct Case {
        const char* name;
        std::vector<ImageDrawerHost::Patient> patients;
        const char* key;
        int anonymise;
        const char* label;
    } cases[] = {
        {"current patient", two, "K1", 0, "P1"},
        {"other patient", two, "K2", 0, "Other patient(P2)"},
        {"current, numbered", two, "K1", 1, "Patient1"},
        {"other, numbered", two, "K2", 1, "Patient2"},
        {"reference of several", two, "REF", 0, "Note"},
        {"reference of one", one, "REF", 0, "Note"},
        {"one patient", one, "K1", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.list = c.patients;
        host.current = "P1";
        ImageDrawer::settings().anonymise = c.anonymise;
        StudyInfo study(0);
        study.setValue(1, c.key);
        ImageInfo image(&study, false, false);
        EXPECT_EQ(drawer.patientLabel(image), c.label);
    }
    ImageDrawer orphan(nullptr, ImageDrawer::kScreen);
    StudyInfo reference(0);
    reference.setValue(1, "REF");
    ImageInfo image(&reference, false, false);
    EXPECT_EQ(orphan.patientLabel(image), "");
}

TEST(ImageDrawerTexts, PatientTextColours)
{
    util::initMessageTable("en");
    SettingsScope keep;
    ImageDrawer::settings().focusFrameWidth = 4;
    PatientHost host;
    HostScope scope(host);
    QXImageDoc document;
    ImageDrawer drawer(&document, ImageDrawer::kScreen);
    const QFont font = testFont(20);
    drawer.setOverlayFont(&font, &font);
    StudyInfo study(0);
    study.setValue(1, "REF");
    Scene scene;
    scene.image()->setStudy(&study);
    const struct Case {
        QColor background;
        QRgb box, text;
    } cases[] = {
        {QColor(0x80, 0x80, 0x80), qRgb(0x7F, 0x7F, 0x7F), qRgb(0, 0, 0)},
        {QColor(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {QColor(0, 0, 255), qRgb(255, 255, 0), qRgb(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background.name().toStdString());
        QImage out = target(200, 100, qRgb(10, 20, 30));
        {
            QPainter painter(&out);
            painter.setBackground(c.background);
            drawer.drawPatientText(&painter, RECT{0, 0, 200, 100}, &scene.model, scene.image());
        }
        EXPECT_EQ(out.pixel(4, 4), c.box) << "the text box starts at the frame width";
        EXPECT_EQ(out.pixel(2, 2), qRgb(10, 20, 30));
        EXPECT_GT(countPixels(out, [&](QRgb p) { return p == c.text; }), 10);
    }
    scene.image()->setStudy(nullptr);
}

TEST(ImageDrawerTexts, ImageNumberTexts)
{
    const struct Case {
        const char *series, *instance, *text;
    } cases[] = {{"12", "", "Sr:12"}, {"12", "3", "Sr:12 Im:3"}, {"", "3", "Im:3"}, {"", "", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(ImageDrawer::imageNumberText(c.series, c.instance), c.text);
}

TEST(ImageDrawerTexts, OutputIsAnonymisedInCopyAndLocalPrintModesOnly)
{
    SettingsScope keep;
    ImageDrawerSettings& s = ImageDrawer::settings();
    const struct Case {
        int mode;
        bool terminal;
        int level;
        int anonymise;
    } cases[] = {{0, true, 0, 0}, {1, true, 0, 0}, {2, true, 0, 1}, {3, true, 0, 1},
                 {2, false, 0, 0}, {0, true, 2, 2}, {3, true, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        s.terminalAnonymise = c.terminal;
        s.anonymise = c.level;
        EXPECT_EQ(ImageDrawer(nullptr, c.mode).overlayAnonymisation(), c.anonymise);
    }
}

TEST(ImageDrawerTexts, WithoutAValueFunctionTheStackWritesItsItemTexts)
{
    SettingsScope keep;
    Scene scene;
    scene.image()->setAttrString(ImageAttr::InstanceNumber, "123");
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    drawer.setShowOverlayText(true);
    const QFont font = testFont(16);
    drawer.setOverlayFont(&font, &font);
    const auto bright = [&] {
        QImage out = target(240, 240);
        {
            QPainter painter(&out);
            drawer.drawOverlayText(&painter, RECT{0, 0, 240, 240}, &scene.model, scene.image(), false);
        }
        return countPixels(out, [](QRgb p) { return qGray(p) > 100; });
    };
    // Items that all read empty write nothing; the stack's own texts (the
    // image number, the zoom, ...) are written when no function is set.
    ImageDrawer::setOverlayValueFunction([](const OverlayImageView*, ImageModel*, void*, const OverlayTagPart&) {
        return std::string();
    });
    EXPECT_EQ(bright(), 0);
    ImageDrawer::setOverlayValueFunction(nullptr);
    EXPECT_GT(bright(), 50) << "the stack's item texts are not written";
}

} // namespace
