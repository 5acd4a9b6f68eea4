#include "image/CVoilutCntrl.h"
#include "image/ILineRequester.h"
#include "image/OpacityData.h"
#include "image/OpacityList.h"
#include "util/Messages.h"
#include "util/WinTypes.h"

#include "TempDir.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

std::vector<std::uint8_t> words(const std::vector<int>& values)
{
    std::vector<std::uint8_t> bytes;
    for (int v : values) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return bytes;
}

std::vector<int> ramp(int count, int first = 0)
{
    std::vector<int> values(count);
    for (int i = 0; i < count; ++i)
        values[i] = first + i;
    return values;
}

TEST(OpacityDataLutTest, WordTableOfEightBits)
{
    OpacityData lut;
    auto data = words(ramp(256));
    ASSERT_TRUE(lut.buildFromLut(256, 0, 8, data.data(), data.size(), "ramp"));
    EXPECT_EQ(lut.kind(), OpacityData::DicomLut);
    EXPECT_EQ(lut.name(), "ramp");
    for (int j : {0, 1, 128, 255})
        EXPECT_EQ(lut.lookup8(static_cast<std::uint8_t>(j)), j);
    EXPECT_EQ(lut.lookup16(200, 8), 200);
}

TEST(OpacityDataLutTest, FirstMappedShiftsTheInputs)
{
    OpacityData lut;
    auto data = words(ramp(4096, 10));
    ASSERT_TRUE(lut.buildFromLut(4096, 1000, 12, data.data(), data.size(), {}));
    EXPECT_EQ(lut.lutValue(0), 10);
    EXPECT_EQ(lut.lutValue(1000), 10);
    EXPECT_EQ(lut.lutValue(1001), 11);
    EXPECT_EQ(lut.lookup16(4095, 12), 10 + 3095);
    // Past the last mapped input: the last entry (limited to 12 bits).
    EXPECT_EQ(lut.lutValue(6000), 4095);
}

TEST(OpacityDataLutTest, SignedFirstMappedTakesNegativeInputs)
{
    // A CT modality LUT starting at -1024: stored as the 16-bit pattern.
    const std::int32_t first = OpacityData::descriptorFirstMapped(0xFC00, true);
    EXPECT_EQ(first, -1024);
    EXPECT_EQ(OpacityData::descriptorFirstMapped(0xFC00, false), 64512);
    OpacityData lut;
    auto data = words(ramp(2048, 0));
    ASSERT_TRUE(lut.buildFromLut(2048, first, 12, data.data(), data.size(), {}));
    EXPECT_EQ(lut.tableBase(), -1024);
    EXPECT_EQ(lut.lutValue(-2000), 0);
    EXPECT_EQ(lut.lutValue(-1023), 1);
    EXPECT_EQ(lut.lutValue(0), 1024);
    EXPECT_EQ(lut.lutValue(1023), 2047);
    EXPECT_EQ(lut.lutValue(30000), 2047);
}

TEST(OpacityDataLutTest, EntryFormatsAndRefusals)
{
    std::vector<std::uint8_t> bytes(256);
    for (int i = 0; i < 256; ++i)
        bytes[i] = static_cast<std::uint8_t>(255 - i);
    OpacityData byteLut;
    ASSERT_TRUE(byteLut.buildFromLut(256, 0, 8, bytes.data(), 256, {}));
    EXPECT_EQ(byteLut.lookup8(0), 255);
    OpacityData shortLut;
    EXPECT_FALSE(shortLut.buildFromLut(256, 0, 8, bytes.data(), 255, {}));
    EXPECT_EQ(shortLut.data(), nullptr);
    OpacityData wideBytes;
    EXPECT_FALSE(wideBytes.buildFromLut(256, 0, 12, bytes.data(), 256, {}));
    OpacityData none;
    EXPECT_FALSE(none.buildFromLut(0, 0, 8, bytes.data(), 256, {}));
    EXPECT_FALSE(none.buildFromLut(256, 0, 17, bytes.data(), 256, {}));
    EXPECT_EQ(OpacityData::descriptorCount(0), 65536u);

    OpacityData clipped;
    auto big = words(std::vector<int>(256, 300));
    ASSERT_TRUE(clipped.buildFromLut(256, 0, 8, big.data(), big.size(), {}));
    EXPECT_EQ(clipped.lookup8(3), 255);

    std::unique_ptr<OpacityData> fromTable(OpacityData::createFromTable(bytes.data(), 256));
    ASSERT_TRUE(fromTable);
    EXPECT_EQ(fromTable->lookup8(255), 0);
    EXPECT_EQ(OpacityData::createFromTable(bytes.data(), 100), nullptr);
}

TEST(OpacityDataLutTest, FullSixteenBitTableOf65536Entries)
{
    auto data = words(ramp(65536, 0));
    OpacityData lut;
    ASSERT_TRUE(lut.buildFromLut(OpacityData::descriptorCount(0), 0, 16, data.data(), data.size(), {}));
    EXPECT_EQ(lut.count(), 65536u);
    EXPECT_EQ(lut.lookup16(65535, 16), 65535);
    EXPECT_EQ(lut.lookup16(40000, 16), 40000);
}

TEST(OpacityDataLutTest, ScaledLookupsStayInsideTheTable)
{
    OpacityData curve;
    curve.buildGamma(1.0, false);
    EXPECT_EQ(curve.lookup16(4095, 12), 255 * 4095 / 256);
    EXPECT_EQ(curve.lookup16(0, 12), 0);
    // A wide LUT whose count passes the table of its bits: the index is
    // clamped to the last entry.
    OpacityData wide;
    auto data = words(std::vector<int>(1000, 200));
    ASSERT_TRUE(wide.buildFromLut(1000, 0, 9, data.data(), data.size(), {}));
    EXPECT_EQ(wide.tableSize(), 1000u);
    EXPECT_EQ(wide.lookup16(65535, 16), 200 * 65535 / 1000);
    EXPECT_EQ(wide.lookup8(255), 200 >> 1);
}

TEST(OpacityDataLutTest, ClonesCopyTheTable)
{
    auto data = words(ramp(256));
    OpacityData lut;
    lut.buildFromLut(256, 0, 8, data.data(), data.size(), "x");
    lut.hasWindow = true;
    lut.windowWidth = 400;
    std::unique_ptr<OpacityData> copy(lut.clone());
    EXPECT_NE(copy->data(), lut.data());
    EXPECT_EQ(copy->lookup8(77), 77);
    EXPECT_EQ(copy->name(), "x");
    EXPECT_TRUE(copy->hasWindow);
    EXPECT_EQ(copy->windowWidth, 400);
    lut.clear();
    EXPECT_EQ(lut.data(), nullptr);
    EXPECT_EQ(copy->lookup8(77), 77);
}

TEST(OpacityDataLutTest, DrawsTheCurveBottomUp)
{
    OpacityData curve;
    curve.buildGamma(1.0, false);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    RECT rect{0, 0, 64, 64};
    curve.drawCurve(&painter, &rect, false);
    painter.end();
    // The identity runs along the diagonal from bottom left to top right.
    EXPECT_EQ(image.pixel(1, 63) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(32, 32) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);
}

class OpacityCurveTest : public TempDirTest {
protected:
    void SetUp() override { util::initMessageTable("en"); }
    void writeCurve(const std::string& name, const std::vector<int>& values)
    {
        std::string text;
        char line[16];
        for (int v : values) {
            std::snprintf(line, sizeof line, "%x\n", v);
            text += line;
        }
        tmp.write(name + ".crv", text);
    }
};

TEST_F(OpacityCurveTest, GammaCurves)
{
    OpacityData identity;
    EXPECT_TRUE(identity.buildGamma(1.0, true));
    EXPECT_EQ(identity.name(), util::getMessage(977) + "=1");
    for (int i : {0, 64, 255})
        EXPECT_EQ(identity.lookup8(static_cast<std::uint8_t>(i)), i);
    OpacityData root;
    root.buildGamma(2.0, false);
    EXPECT_EQ(root.lookup8(64), 128);
    OpacityData square;
    square.buildGamma(2.0, true);
    EXPECT_EQ(square.lookup8(128), 64);
    EXPECT_EQ(square.kind(), OpacityData::Gamma);
    OpacityData named;
    named.buildGamma(2.2, false);
    EXPECT_EQ(named.name(), util::getMessage(977) + "=2.2");
    EXPECT_EQ(named.gamma(), 2.2);
}

TEST_F(OpacityCurveTest, SymmetricGammaCurves)
{
    for (double g : {1.0, 0.4, 2.5}) {
        OpacityData s;
        EXPECT_TRUE(s.buildSymmetricGamma(g, false));
        EXPECT_EQ(s.kind(), OpacityData::SymmetricGamma);
        EXPECT_EQ(s.lookup8(127), 127);
        EXPECT_EQ(s.lookup8(128), 128);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(s.lookup8(static_cast<std::uint8_t>(255 - i)), 255 - s.lookup8(static_cast<std::uint8_t>(i)));
        if (g == 1.0) {
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(s.lookup8(static_cast<std::uint8_t>(i)), i);
        }
    }
    OpacityData s;
    s.buildSymmetricGamma(1.5, true);
    EXPECT_EQ(s.name(), util::getMessage(977) + "(S)=1.5");
}

TEST_F(OpacityCurveTest, CurveFilesRepeatOrSkipLines)
{
    std::vector<int> inverting(256), half(128), twice(512);
    for (int i = 0; i < 256; ++i)
        inverting[i] = 255 - i;
    for (int i = 0; i < 128; ++i)
        half[i] = i;
    for (int i = 0; i < 512; ++i)
        twice[i] = i & 0xFF;
    writeCurve("inv", inverting);
    writeCurve("half", half);
    writeCurve("twice", twice);
    const std::string folder = tmp.path().string();
    std::unique_ptr<OpacityData> inv(OpacityData::create(nullptr, 2, folder, "inv", 0, false));
    ASSERT_TRUE(inv);
    EXPECT_EQ(inv->name(), "inv");
    EXPECT_EQ(inv->lookup8(0), 255);
    EXPECT_EQ(inv->lookup8(200), 55);
    std::unique_ptr<OpacityData> h(OpacityData::create(nullptr, 2, folder, "half", 0, false));
    EXPECT_EQ(h->lookup8(201), 100);
    std::unique_ptr<OpacityData> t(OpacityData::create(nullptr, 2, folder, "twice", 0, false));
    EXPECT_EQ(t->lookup8(100), 200);
    EXPECT_EQ(t->lookup8(200), (400) & 0xFF);
    EXPECT_EQ(OpacityData::create(nullptr, 2, folder, "missing", 0, false), nullptr);
    EXPECT_EQ(OpacityData::create(nullptr, 7, folder, "inv", 0, false), nullptr);
    std::unique_ptr<OpacityData> gamma(OpacityData::create(nullptr, 3, folder, "", 2.0, false));
    ASSERT_TRUE(gamma);
    EXPECT_EQ(gamma->lookup8(64), 128);
}

TEST_F(OpacityCurveTest, CurveNamesMustStayInTheFolder)
{
    std::vector<int> values(256, 1);
    writeCurve("inside", values);
    tmp.write("sub/x.txt", "");
    const std::string sub = (tmp / "sub").string();
    OpacityData curve;
    EXPECT_TRUE(curve.load(nullptr, tmp.path().string(), "inside"));
    for (const char* name : {"../inside", "sub/../inside", "..", ""})
        EXPECT_FALSE(curve.load(nullptr, sub, name)) << name;
}

class CurveServer : public ILineRequester {
public:
    void requestLines(const std::string& command, const std::string& params, std::vector<std::string>& lines,
                      bool skipEmpty) override
    {
        requests.push_back(command + "?" + params + (skipEmpty ? " skip" : ""));
        if (fail)
            throw std::runtime_error("down");
        lines = command == "getProfileList" ? std::vector<std::string>{"local", "remote"}
                                            : std::vector<std::string>(256, "80");
    }
    std::vector<std::string> requests;
    bool fail = false;
};

TEST_F(OpacityCurveTest, ListsFilesThenServerCurves)
{
    std::vector<std::string> names{"stale"};
    EXPECT_TRUE(OpacityList::loadList(nullptr, names, ""));
    EXPECT_TRUE(names.empty());
    writeCurve("local", {1});
    CurveServer server;
    OpacityList::loadList(&server, names, tmp.path().string());
    EXPECT_EQ(names, (std::vector<std::string>{"local", "remote"}));
    EXPECT_EQ(server.requests.back(), "getProfileList?TYPE=Opacity&EXT=crv");
    server.fail = true;
    EXPECT_THROW(OpacityList::loadList(&server, names, tmp.path().string()), std::runtime_error);

    OpacityData remote;
    EXPECT_FALSE(remote.load(&server, tmp.path().string(), "remote"));
    server.fail = false;
    EXPECT_TRUE(remote.load(&server, tmp.path().string(), "remote curve"));
    EXPECT_EQ(server.requests.back(), "getProfile?TYPE=Opacity&NAME=remote+curve.crv skip");
    EXPECT_EQ(remote.lookup8(3), 0x80);
}

TEST(OpacityListTest, FindsByKindAndNameAndClones)
{
    OpacityList list(true);
    auto* gamma = new OpacityData;
    gamma->buildGamma(1.0, false);
    list.push_back(gamma);
    auto* file = new OpacityData;
    std::vector<std::uint8_t> table(256, 9);
    file->buildFromLut(256, 0, 8, table.data(), 256, gamma->name());
    list.push_back(file);
    EXPECT_EQ(list.find(gamma->name(), OpacityData::Gamma), gamma);
    EXPECT_EQ(list.find(gamma->name(), OpacityData::DicomLut), file);
    EXPECT_EQ(list.find("none", OpacityData::Gamma), nullptr);
    std::unique_ptr<OpacityList> copy(list.clone());
    ASSERT_EQ(copy->size(), 2u);
    EXPECT_TRUE(copy->owns());
    EXPECT_NE((*copy)[1], file);
    EXPECT_EQ((*copy)[1]->lookup8(0), 9);
    OpacityList borrowed(false);
    borrowed.push_back(gamma);  // forgotten, not deleted, with the list
}

TEST(CVoilutCntrlTest, ClonesEveryField)
{
    CVoilutCntrl control;
    EXPECT_EQ(control.selected, 0);
    EXPECT_EQ(control.lutWidth, 0);
    control.selected = 2;
    control.savedMode = 3;
    control.initialized = 1;
    control.windowCenter = 40;
    control.windowWidth = 400;
    control.initialCenter = 50;
    control.initialWidth = 350;
    control.lutCenter = 128;
    control.lutWidth = 256;
    std::unique_ptr<CVoilutCntrl> copy(control.clone());
    EXPECT_EQ(copy->selected, 2);
    EXPECT_EQ(copy->savedMode, 3);
    EXPECT_EQ(copy->initialized, 1);
    EXPECT_EQ(copy->windowCenter, 40);
    EXPECT_EQ(copy->windowWidth, 400);
    EXPECT_EQ(copy->initialCenter, 50);
    EXPECT_EQ(copy->initialWidth, 350);
    EXPECT_EQ(copy->lutCenter, 128);
    EXPECT_EQ(copy->lutWidth, 256);
}

} // namespace
