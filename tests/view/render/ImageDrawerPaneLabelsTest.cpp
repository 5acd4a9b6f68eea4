// The pane's labels and notes: the other-study brackets, "REGISTERED" left
// of the study mark, the key-object note boxes and the status icons.

#include "RenderFixtures.h"

#include "model/StudyInfo.h"
#include "model/document/QXImageDoc.h"

using namespace render_test;

namespace {

QFont labelFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    return font;
}

class PaneHost : public ImageDrawerHost {
public:
    std::vector<Patient> patients(QXImageDoc&) override { return people; }
    bool studyMark(const StudyInfo&, StudyMark& out) override
    {
        out = mark;
        return !mark.label.empty();
    }
    bool isRegistered(ImageModel&) override { return registered; }
    std::vector<KeyObjectNote> keyObjectNotes(const ImageInfo&) override { return notes; }
    bool isFlagged(const ImageInfo&) override { return flagged; }
    std::vector<Patient> people;
    StudyMark mark;
    bool registered = false;
    std::vector<KeyObjectNote> notes;
    bool flagged = false;
};

// A dark record in a 200 x 200 pane of a study at a relative position.
struct LabelScene {
    explicit LabelScene(const std::string& position) : study(0), scene({recordOf(uniform16(50, 50, 0))})
    {
        study.setValue(131, position.c_str());
        scene.image()->setStudy(&study);
        scene.image()->rescaleForWindow(200, 200, true, nullptr, true);
    }
    ~LabelScene() { scene.image()->setStudy(nullptr); }
    QImage draw(ImageDrawer& drawer, bool active = true)
    {
        QImage out = target(200, 200);
        QPainter painter(&out);
        EXPECT_TRUE(drawer.drawWindow(&painter, RECT{0, 0, 200, 200}, &scene.model, scene.image(), nullptr, nullptr,
                                      nullptr, active, nullptr));
        return out;
    }
    StudyInfo study;
    Scene scene;
};

bool isGreen(QRgb c)
{
    return qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60;
}

TEST(ImageDrawerPaneLabels, OtherStudyBrackets)
{
    SettingsScope keep;
    ImageDrawerSettings& s = ImageDrawer::settings();
    s.otherStudyBracket = true;
    s.focusFrameWidth = 2;
    s.pane.otherStudyBracketColour = 0x00FF00;
    PaneHost host;
    HostScope scope(host);
    QXImageDoc document;
    const QFont font = labelFont();
    const struct Case {
        const char* position;
        int patients;
        bool topLeft, bottom;
    } cases[] = {{"-1", 1, true, true}, {"-1", 2, false, true}, {"0", 1, false, false}, {"2", 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " with " + std::to_string(c.patients));
        host.people.clear();
        for (int i = 0; i < c.patients; ++i)
            host.people.push_back(ImageDrawerHost::Patient{"P" + std::to_string(i), "K" + std::to_string(i), i});
        ImageDrawer drawer(&document, ImageDrawer::kScreen);
        drawer.setOverlayFont(&font, &font);
        drawer.setShowPatientText(false);
        LabelScene scene(c.position);
        const QImage out = scene.draw(drawer);
        EXPECT_EQ(isGreen(out.pixel(4, 4)), c.topLeft);
        EXPECT_EQ(isGreen(out.pixel(4, 195)), c.bottom);
        EXPECT_EQ(isGreen(out.pixel(195, 195)), c.bottom);
        EXPECT_FALSE(isGreen(out.pixel(195, 4))) << "no top-right bracket";
        // The border in the contrast colour (black for green).
        if (c.bottom) {
            EXPECT_EQ(out.pixel(2, 197), qRgb(0, 0, 0));
        }
    }
    // Without the overlay font nothing is labelled; nor on an inactive pane
    // without OVERLAY_ALLPANEL.
    ImageDrawer bare(&document, ImageDrawer::kScreen);
    LabelScene scene("-1");
    EXPECT_FALSE(isGreen(scene.draw(bare).pixel(4, 195)));
    ImageDrawer inactive(&document, ImageDrawer::kScreen);
    inactive.setOverlayFont(&font, &font);
    EXPECT_FALSE(isGreen(scene.draw(inactive, false).pixel(4, 195)));
    s.pane.overlayAllPanel = true;
    EXPECT_TRUE(isGreen(scene.draw(inactive, false).pixel(4, 195)));
}

// The columns of the top band where a channel dominates.
struct Columns {
    int left = 1000, right = -1;
};
Columns columnsOf(const QImage& out, const std::function<bool(QRgb)>& match)
{
    Columns c;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < out.width(); ++x)
            if (match(out.pixel(x, y)))
                c.left = std::min(c.left, x), c.right = std::max(c.right, x);
    return c;
}

TEST(ImageDrawerPaneLabels, RegisteredStandsLeftOfTheStudyMark)
{
    SettingsScope keep;
    ImageDrawer::settings().overlayColour = 0xFF0000;  // blue
    ImageDrawer::settings().focusFrameWidth = 2;
    PaneHost host;
    host.registered = true;
    HostScope scope(host);
    const QFont font = labelFont();
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    drawer.setOverlayFont(&font, &font);
    LabelScene scene("0");
    const auto blue = [](QRgb c) { return qBlue(c) > 128 && qRed(c) < 60; };
    const auto red = [](QRgb c) { return qRed(c) > 128 && qBlue(c) < 60; };

    const Columns alone = columnsOf(scene.draw(drawer), blue);
    EXPECT_GE(alone.right, 190) << "right-aligned in the label rectangle";
    EXPECT_LT(alone.left, alone.right);

    host.mark = ImageDrawerHost::StudyMark{"MARK", 0x0000FF};
    const QImage out = scene.draw(drawer);
    const Columns mark = columnsOf(out, red);
    const Columns word = columnsOf(out, blue);
    ASSERT_LT(mark.left, mark.right);
    const int advance = QFontMetrics(font, const_cast<QImage*>(&out)).horizontalAdvance(QStringLiteral("MARK"));
    EXPECT_GE(mark.left, 198 - advance - 1);
    // The word's rectangle ends 2 pixels left of the label.
    EXPECT_LE(word.right, 198 - advance - 2);
    EXPECT_GE(word.right, 198 - advance - 2 - 3);
}

int yellowWidth(const QImage& out, int y);

// The runs of rows that hold pale yellow.
std::vector<std::pair<int, int>> yellowRuns(const QImage& out)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < out.height(); ++y) {
        const bool yellow = yellowWidth(out, y) >= 10;
        if (yellow && (runs.empty() || runs.back().second != y - 1))
            runs.emplace_back(y, y);
        else if (yellow)
            runs.back().second = y;
    }
    return runs;
}

int yellowWidth(const QImage& out, int y)
{
    int n = 0;
    for (int x = 0; x < out.width(); ++x)
        n += out.pixel(x, y) == qRgb(255, 255, 0xCC);
    return n;
}

TEST(ImageDrawerPaneLabels, KeyObjectNotesStackUpwards)
{
    PaneHost host;
    host.notes = {{"Of Interest", "DCM", "Doctor^A", "short"},
                  {"Of Interest", "DCM", "Doctor^B", "a much longer description of the later one"}};
    HostScope scope(host);
    const QFont font = labelFont();
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    drawer.setOverlayFont(&font, &font);
    LabelScene scene("0");
    EXPECT_TRUE(yellowRuns(scene.draw(drawer)).empty()) << "only with the switch on";
    drawer.setShowKeyObjectCaptions(true);
    scene.scene.image()->rescaleForWindow(400, 300, true, nullptr, true);
    QImage out = target(400, 300);
    {
        QPainter painter(&out);
        ASSERT_TRUE(drawer.drawWindow(&painter, RECT{0, 0, 400, 300}, &scene.scene.model, scene.scene.image(), nullptr,
                                      nullptr, nullptr, true, nullptr));
    }
    const auto runs = yellowRuns(out);
    ASSERT_EQ(runs.size(), 2u);
    // The lowest box ends 4 above the pane bottom (its border on row 295),
    // the upper one 4 above the lower box's top.
    EXPECT_EQ(runs[1].second, 294);
    EXPECT_EQ(yellowWidth(out, 295), 0);
    EXPECT_EQ(runs[0].second + 1 + 4 + 1, runs[1].first - 1);
    // The later selection (the longer text) is the lower, wider box.
    EXPECT_GT(yellowWidth(out, runs[1].first + 2), yellowWidth(out, runs[0].first + 2));
    // Centred horizontally.
    int left = 0;
    while (out.pixel(left, runs[1].first + 2) != qRgb(255, 255, 0xCC))
        ++left;
    const int width = yellowWidth(out, runs[1].first + 2);
    EXPECT_NEAR(left + width / 2, 200, 2);
}

TEST(ImageDrawerPaneLabels, FlagIconAndFrame)
{
    SettingsScope keep;
    ImageDrawerSettings& s = ImageDrawer::settings();
    s.focusFrameWidth = 2;
    s.pane.drawFlagRect = true;
    s.pane.flagRectWidth = 3;
    s.pane.flagRectColour = 0x00FF00;
    PaneHost host;
    HostScope scope(host);
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    LabelScene scene("0");
    QImage plain = scene.draw(drawer);
    EXPECT_EQ(plain.pixel(187, 187), qRgb(0, 0, 0));
    host.flagged = true;
    QImage out = scene.draw(drawer);
    EXPECT_NE(out.pixel(187, 187), qRgb(0, 0, 0)) << "the 16 x 16 icon at (right - 21, bottom - 21)";
    EXPECT_EQ(out.pixel(177, 187), qRgb(0, 0, 0));
    // The frame: inside the pane shrunk by 2 + 3.
    EXPECT_TRUE(isGreen(out.pixel(100, 6)));
    EXPECT_FALSE(isGreen(out.pixel(100, 3)));
}

} // namespace
