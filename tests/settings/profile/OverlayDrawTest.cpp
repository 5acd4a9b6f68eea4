// The overlay drawing checked from the pixels it leaves: where the blocks,
// bars and ticks land, not how each glyph looks.

#include "settings/profile/OverlayData.h"

#include "ProfileTestSupport.h"
#include "settings/profile/OverlayImageView.h"
#include "settings/profile/OverlayItemDef.h"
#include "settings/profile/OverlayTagPart.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <map>
#include <optional>
#include <thread>

namespace {

constexpr int kSize = 400;

class FakeOverlayImage : public OverlayImageView {
public:
    int tiledFrameCount() const override { return tiled ? 1 : 0; }
    const OverlayImageView* tiledFrame(int) const override { return tiled; }
    int tilingMode() const override { return mode; }
    bool hasQuadrantMarks() const override { return !quadrants[0].empty(); }
    std::string quadrantLabels(int q) const override { return quadrants[static_cast<std::size_t>(q)]; }
    int orientationLabel(int edge) const override { return edge + 1; }
    double pixelSpacingX() const override { return spacing; }
    double pixelSpacingY() const override { return spacing; }
    double displayScale() const override { return 1.0; }
    double magnificationFactor() const override { return magnification; }

    const OverlayImageView* tiled = nullptr;
    int mode = 0;
    std::array<std::string, 4> quadrants;
    double spacing = 1.0;
    double magnification = 1.0;
};

// Item values: the item's name spelled as a run of "W"s of its own length.
std::map<std::string, std::string> values;

std::string valueOf(const OverlayImageView*, ImageModel*, void*, const OverlayTagPart& part)
{
    if (part.kind < 0)
        return {};
    const auto it = values.find(getOverlayItem(part.kind)->name);
    return it == values.end() ? std::string() : it->second;
}

// Anti-aliased text: a pixel counts as ink of a colour when every channel
// is nearer to that colour than to the opposite.
bool isInk(QRgb pixel, QRgb colour)
{
    return std::abs(qRed(pixel) - qRed(colour)) < 128 && std::abs(qGreen(pixel) - qGreen(colour)) < 128 &&
           std::abs(qBlue(pixel) - qBlue(colour)) < 128;
}

struct Box {
    int left = kSize, top = kSize, right = -1, bottom = -1;
    bool empty() const { return right < left; }
};

// The bounding box of the pixels of a colour within a region.
Box inkBox(const QImage& image, QRgb colour, QRect region = QRect(0, 0, kSize, kSize))
{
    Box b;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (isInk(image.pixel(x, y), colour)) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// The rows that hold ink, as bands [first, last] separated by empty rows.
std::vector<std::pair<int, int>> inkBands(const QImage& image, QRgb colour)
{
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < kSize; ++y) {
        bool ink = false;
        for (int x = 0; x < kSize && !ink; ++x)
            ink = isInk(image.pixel(x, y), colour);
        if (!ink)
            continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.push_back({y, y});
    }
    return bands;
}

class OverlayDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        normal.setPixelSize(12);
        large.setPixelSize(18);
        values = {{"PATIENTID", "WWWW"}, {"SEX", "WW"}, {"AGE", "WWW"}, {"FOV", "WWWWW"}, {"STUDYDATE", "WWWWWW"}};
    }

    QImage drawn(const OverlayData& layout, const FakeOverlayImage& image, const OverlayDrawSettings& settings = {})
    {
        QImage out(kSize, kSize, QImage::Format_ARGB32);
        out.fill(Qt::black);
        QPainter painter(&out);
        painter.setPen(Qt::white);
        layout.draw(&painter, RECT{0, 0, kSize, kSize}, normal, large, settings, &image, nullptr, nullptr, valueOf);
        return out;
    }

    static std::unique_ptr<OverlayData> layoutOf(const std::string& body)
    {
        auto ini = iniOf("[O]\n" + body);
        auto layout = std::make_unique<OverlayData>();
        layout->read(false, *ini, "O", 0);
        return layout;
    }

    QFont normal{"DejaVu Sans"};
    QFont large{"DejaVu Sans"};
    FakeOverlayImage image;
    const QRgb white = qRgb(255, 255, 255);
};

TEST_F(OverlayDrawTest, EachCornerBlockLiesInItsCorner)
{
    const char* keys[] = {"LeftTop", "LeftBottom", "RightTop", "RightBottom"};
    const int row = QFontMetrics(normal).height();
    const int inset = 4 + row;  // frame width, then one text row
    for (int position = 0; position < 4; ++position) {
        const auto layout = layoutOf(std::string(keys[position]) + "=PATIENTID\\SEX\n");
        const Box b = inkBox(drawn(*layout, image), white);
        ASSERT_FALSE(b.empty()) << position;
        const bool left = position == 0 || position == 1;
        const bool top = position == 0 || position == 2;
        EXPECT_EQ(left, b.right < kSize / 2) << position;
        EXPECT_EQ(top, b.bottom < kSize / 2) << position;
        if (left)
            EXPECT_NEAR(b.left, inset, 3) << position;
        else
            EXPECT_NEAR(b.right, kSize - 1 - inset, 3) << position;
        if (top)
            EXPECT_GE(b.top, inset) << position;
        else
            EXPECT_LE(b.bottom, kSize - 1 - inset) << position;
        EXPECT_LT(b.bottom - b.top, 3 * row) << position;  // two rows
    }
}

TEST_F(OverlayDrawTest, EnlargedLinesSitAboveOrBelowTheRestOfTheirBlock)
{
    for (const char* key : {"LeftTop", "LeftBottom"}) {
        const bool top = std::string(key) == "LeftTop";
        auto layout = layoutOf(std::string(key) + "=PATIENTID\\SEX\\AGE\n");
        layout->setLargeFont(top ? 0 : 1, true);
        layout->magnification[top ? 0 : 1] = 3.0;
        const auto bands = inkBands(drawn(*layout, image), white);
        std::string dump;
        for (const auto& b : bands)
            dump += std::to_string(b.first) + "-" + std::to_string(b.second) + " ";
        ASSERT_EQ(bands.size(), 3u) << key << " " << dump;
        const auto height = [](const std::pair<int, int>& b) { return b.second - b.first + 1; };
        const auto& big = top ? bands.front() : bands.back();
        const auto& other = bands[1];
        EXPECT_GT(height(big), 2 * height(other)) << key;
        // The rest follows right after the enlarged line: the gap is less than a row.
        const int gap = top ? bands[1].first - bands[0].second : bands[2].first - bands[1].second;
        EXPECT_LT(gap, QFontMetrics(normal).height()) << key;
    }
}

TEST_F(OverlayDrawTest, RightPositionsPutTheFirstItemRightmost)
{
    const auto layout = layoutOf("LeftTop=PATIENTID,SEX\nRightTop=PATIENTID,SEX\n");
    EXPECT_EQ(layout->lineText(&image, 0, layout->getPosition(0)[0].get(), valueOf, nullptr, nullptr), "WWWW WW");
    EXPECT_EQ(layout->lineText(&image, 2, layout->getPosition(2)[0].get(), valueOf, nullptr, nullptr), "WW WWWW");
    values["SEX"] = "";
    EXPECT_EQ(layout->lineText(&image, 2, layout->getPosition(2)[0].get(), valueOf, nullptr, nullptr), "WWWW");
    EXPECT_EQ(layout->blockText(&image, 0, 6, valueOf, nullptr, nullptr), "WWWW\nWWWW");
}

TEST_F(OverlayDrawTest, QuadrantMarksLiftTheLeftBottomBlock)
{
    const auto layout = layoutOf("LeftBottom=PATIENTID\n");
    const Box plain = inkBox(drawn(*layout, image), white);
    image.quadrants = {"12", "21", "3", "4"};
    OverlayDrawSettings settings;
    settings.showQuadrantMarks = true;
    settings.quadrantColor = makeColorRef(255, 0, 0);
    const QImage marked = drawn(*layout, image, settings);
    const Box lifted = inkBox(marked, white);
    EXPECT_FALSE(inkBox(marked, qRgb(255, 0, 0)).empty());
    QFontMetrics metrics(large);
    const auto h = [&](const char* t) {
        return metrics.boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignTop, t).height() + 6;
    };
    const int expected = std::max(h("12"), h("21")) + std::max(h("3"), h("4")) + 6;
    EXPECT_EQ(plain.bottom - lifted.bottom, expected);
    EXPECT_EQ(plain.left, lifted.left);
}

TEST_F(OverlayDrawTest, TiledFramesDrawFourBlocksAndNoBars)
{
    const auto layout =
        layoutOf("LeftTop=PATIENTID\nLeftBottom=SEX\nRightTop=AGE\nRightBottom=FOV\nScaleV=true\nScaleH=true\n"
                 "Orientation=true\n");
    FakeOverlayImage other;
    image.tiled = &other;
    image.mode = 1;
    const QImage out = drawn(*layout, image);
    const int h = kSize / 2;
    for (const QRect& corner : {QRect(0, 0, h, h), QRect(0, h, h, h), QRect(h, 0, h, h), QRect(h, h, h, h)})
        EXPECT_FALSE(inkBox(out, white, corner).empty()) << corner.x() << "," << corner.y();
    // No bars or letters along the middle of the edges.
    EXPECT_TRUE(inkBox(out, white, QRect(kSize - 30, 120, 30, 160)).empty());
    EXPECT_TRUE(inkBox(out, white, QRect(120, kSize - 30, 160, 30)).empty());
    EXPECT_TRUE(inkBox(out, white, QRect(0, 120, 30, 160)).empty());
    // Mode 1 joins the tops and the bottoms of each image.
    EXPECT_EQ(layout->blockText(&image, 0, 7, valueOf, nullptr, nullptr), "WW\nWWWWW");
}

// The ticks of the right-hand vertical bar: runs of at most two rows with
// ink in the column just inside its spine (the unit text makes taller runs).
int tickCount(const QImage& out)
{
    const int x = kSize - 4 - 2 - 1;  // frame.right - 2 is the spine
    int count = 0;
    int run = 0;
    for (int y = 0; y <= kSize; ++y) {
        const bool ink = y < kSize && isInk(out.pixel(x, y), qRgb(255, 255, 255));
        if (ink) {
            ++run;
            continue;
        }
        count += run > 0 && run <= 2;
        run = 0;
    }
    return count;
}

TEST_F(OverlayDrawTest, TicksFollowTheCentimetreOrMillimetreSwitch)
{
    // Frame height 392, bar 156 pixels less the unit text; one centimetre is
    // 40 pixels, so three centimetres fit.
    image.spacing = 0.25;
    struct Case {
        bool useUnit;
        int unitNum;
        int minTicks, maxTicks;
    };
    const Case cases[] = {
        {true, 3, 30, 40},   // millimetres: 4 pixels apart
        {true, 2, 3, 4},     // centimetres
        {false, 20, 4, 4},   // no units: always centimetres
    };
    for (const Case& c : cases) {
        auto layout = layoutOf("ScaleV=true\n");
        layout->setScale(true, false, c.useUnit, c.unitNum);
        const int ticks = tickCount(drawn(*layout, image));
        EXPECT_GE(ticks, c.minTicks) << c.useUnit << c.unitNum;
        EXPECT_LE(ticks, c.maxTicks) << c.useUnit << c.unitNum;
    }
}

TEST_F(OverlayDrawTest, NoBarForAZeroSpacingATinyStepOrAZeroMagnification)
{
    struct Case {
        double spacing, magnification;
        bool drawn;
    };
    const Case cases[] = {
        {1.0, 1.0, true}, {0.0, 1.0, false}, {6.0, 1.0, false}, {1.0, 0.0, false}, {1e-300, 1.0, false},
        {1.0, std::numeric_limits<double>::infinity(), false},
    };
    for (const Case& c : cases) {
        auto layout = layoutOf("ScaleV=true\nScaleH=true\n");
        image.spacing = c.spacing;
        image.magnification = c.magnification;
        const QImage out = drawn(*layout, image);
        EXPECT_EQ(!inkBox(out, white, QRect(kSize - 30, 100, 30, 200)).empty(), c.drawn) << c.spacing;
        EXPECT_EQ(!inkBox(out, white, QRect(100, kSize - 30, 200, 30)).empty(), c.drawn) << c.spacing;
    }
    // No scale lengths: no bars and no letters even when asked for.
    auto layout = layoutOf("ScaleV=true\nOrientation=true\n");
    image.spacing = 1.0;
    image.magnification = 1.0;
    OverlayDrawSettings settings;
    settings.scaleLengthPercent = POINT{0, 0};
    EXPECT_TRUE(inkBox(drawn(*layout, image, settings), white).empty());
}

TEST_F(OverlayDrawTest, ScrollBarOnTheRightMovesTheVerticalBarLeft)
{
    auto layout = layoutOf("ScaleV=true\n");
    OverlayDrawSettings settings;
    settings.scrollBarRight = true;
    const QImage out = drawn(*layout, image, settings);
    EXPECT_FALSE(inkBox(out, white, QRect(0, 100, 30, 200)).empty());
    EXPECT_TRUE(inkBox(out, white, QRect(kSize - 30, 100, 30, 200)).empty());
}

TEST_F(OverlayDrawTest, JapaneseTextIsDrawnInTheJapaneseFace)
{
    QFont japanese("MS Gothic");  // stands for the Japanese face
    japanese.setPixelSize(16);
    ASSERT_EQ(QFontInfo(japanese).family(), "Noto Sans CJK JP");
    normal = japanese;
    values["PATIENTNAME"] = "山田太郎";
    const auto layout = layoutOf("LeftTop=PATIENTNAME\n");
    const Box b = inkBox(drawn(*layout, image), white);
    ASSERT_FALSE(b.empty());
    const int advance = QFontMetrics(japanese).horizontalAdvance(QString::fromUtf8("山田太郎"));
    EXPECT_NEAR(b.right - b.left + 1, advance, 4);
    EXPECT_TRUE(QFontMetrics(japanese).inFont(QChar(0x5C71)));
}

TEST_F(OverlayDrawTest, FontsAndExtentsOfUnchangedTextsAreReusedBetweenDraws)
{
    auto layout = layoutOf("LeftTop=PATIENTID\\SEX\\AGE\nRightBottom=FOV\\STUDYDATE\nScaleV=true\nUseUnit=true\n"
                           "Orientation=true\n");
    layout->setLargeFont(0, true);
    layout->magnification[0] = 2.0;
    layout->setLargeFont(3, true);
    layout->magnification[3] = 3.0;
    const QImage first = drawn(*layout, image);
    const auto before = OverlayData::drawCacheCounts();
    // The same layout again: every font and every extent comes from the cache,
    // and the drawing is the same.
    EXPECT_TRUE(drawn(*layout, image) == first);
    auto after = OverlayData::drawCacheCounts();
    EXPECT_EQ(after.fontsMade, before.fontsMade);
    EXPECT_EQ(after.textsMeasured, before.textsMeasured);

    // A new value is measured, and only that one.
    values["SEX"] = "WWWWWWW";
    drawn(*layout, image);
    EXPECT_EQ(OverlayData::drawCacheCounts().textsMeasured, after.textsMeasured + 1);
    EXPECT_EQ(OverlayData::drawCacheCounts().fontsMade, after.fontsMade);

    // A new enlarged size makes one font; the other size is kept.
    after = OverlayData::drawCacheCounts();
    layout->magnification[0] = 2.5;
    drawn(*layout, image);
    EXPECT_EQ(OverlayData::drawCacheCounts().fontsMade, after.fontsMade + 1);
    after = OverlayData::drawCacheCounts();
    layout->magnification[0] = 2.0;
    drawn(*layout, image);
    EXPECT_EQ(OverlayData::drawCacheCounts().fontsMade, after.fontsMade);

    // Other base fonts start afresh: nothing measured in the old ones is used.
    after = OverlayData::drawCacheCounts();
    normal.setPixelSize(14);
    const QImage bigger = drawn(*layout, image);
    const auto changed = OverlayData::drawCacheCounts();
    EXPECT_EQ(changed.fontsMade, after.fontsMade + 4);  // the two base fonts and the two enlarged sizes
    EXPECT_GT(changed.textsMeasured, after.textsMeasured);
    EXPECT_FALSE(bigger == first);
    // Back to the first fonts: the drawing is that of a cache made afresh.
    normal.setPixelSize(12);
    values["SEX"] = "WW";
    EXPECT_TRUE(drawn(*layout, image) == first);
}

// Each thread draws with fonts of its own.
TEST_F(OverlayDrawTest, EachThreadKeepsItsOwnFonts)
{
    const auto layout = layoutOf("LeftTop=PATIENTID\\SEX\n");
    const QImage here = drawn(*layout, image);
    const auto mine = OverlayData::drawCacheCounts();
    QImage there;
    OverlayData::DrawCacheCounts threadCounts;
    std::thread worker([&] {
        there = drawn(*layout, image);
        threadCounts = OverlayData::drawCacheCounts();
    });
    worker.join();
    EXPECT_TRUE(here == there);
    EXPECT_EQ(threadCounts.fontsMade, 2);  // the two base fonts, made on that thread
    EXPECT_GE(threadCounts.textsMeasured, 1);
    EXPECT_EQ(OverlayData::drawCacheCounts().fontsMade, mine.fontsMade);
    EXPECT_EQ(OverlayData::drawCacheCounts().textsMeasured, mine.textsMeasured);
}

} // namespace
