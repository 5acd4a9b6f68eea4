// Geometry of the image classes: quarter turns and mirrors against numpy
// (geometry_peer.py) and against DCMTK's dcmj2pnm on a file read here, the
// value buffer turning with the pixels, stretching, cropping and copies out.

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "image/VMkImage16u.h"
#include "image/VMkImage8.h"

#include "ImageSamples.h"
#include "PythonPeer.h"
#include "TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QJsonDocument runPeer(const char* script, const QStringList& arguments)
{
    std::vector<std::string> args;
    for (const QString& a : arguments)
        args.push_back(a.toStdString());
    const PeerResult python = runPythonScript(script, args);
    EXPECT_TRUE(python.finished);
    EXPECT_EQ(python.exitCode, 0) << python.error;
    return QJsonDocument::fromJson(QByteArray::fromStdString(python.output));
}

// Every sample of the image, packed rows, through the value reads.
std::vector<int> storedValues(const VMkImage& image)
{
    std::vector<int> out;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            for (int s = 0; s < image.getSamplesPerPixel(); ++s)
                out.push_back(image.getStoredValue(x, y, s));
    return out;
}

std::vector<int> toInts(const QJsonArray& values, int xorWith = 0)
{
    std::vector<int> out;
    for (const QJsonValue& v : values)
        out.push_back(v.toInt() ^ xorWith);
    return out;
}

} // namespace

TEST(VMkImageGeometryTest, RotationsOfTheImagesAndTheirValueBuffersEqualNumpy)
{
    const int width = 5, height = 3;
    for (const int samples : {1, 3}) {
        SCOPED_TRACE(samples);
        std::vector<std::uint16_t> packed(std::size_t(width) * height * samples);
        for (std::size_t i = 0; i < packed.size(); ++i)
            packed[i] = std::uint16_t(i * 37 % 251);
        TempDir folder;
        const auto file = folder.write("samples", std::string(reinterpret_cast<const char*>(packed.data()),
                                                              packed.size() * 2));
        const QJsonArray cases = runPeer("geometry_peer.py", {QString::fromStdString(file.string()),
                                                              QString::number(height), QString::number(width),
                                                              QString::number(samples)})
                                     .array();
        ASSERT_EQ(cases.size(), 8);
        const std::vector<std::uint8_t> bytes(packed.begin(), packed.end());
        std::vector<std::uint8_t> values(bytes);
        for (std::uint8_t& v : values)
            v ^= 0x55;
        for (const QJsonValue& value : cases) {
            const QJsonObject c = value.toObject();
            const int angle = c["angle"].toInt();
            const bool mirror = c["mirror"].toBool();
            SCOPED_TRACE(std::to_string(angle) + (mirror ? " mirrored" : ""));
            const std::vector<int> expected = toInts(c["values"].toArray());

            // One-sample 16-bit and three-sample 8-bit images.
            std::unique_ptr<VMkImage> image = samples == 1
                                                  ? std::unique_ptr<VMkImage>(makeImage<VMkImage16u>(width, height, 1, 16, packed))
                                                  : std::unique_ptr<VMkImage>(makeImage<VMkImage8>(width, height, 3, 8, bytes));
            image->markRendered();
            image->rotate(angle, mirror);
            EXPECT_EQ(image->getWidth(), c["width"].toInt());
            EXPECT_EQ(image->getHeight(), c["height"].toInt());
            EXPECT_EQ(storedValues(*image), expected);
            EXPECT_GE(image->pixelDataSize(), std::size_t(image->rowStride()) * image->getHeight());
            EXPECT_EQ(image->isRenderValid(), angle == 0 && !mirror);

            if (samples == 3) {
                auto withValues = makeImage<VMkImage8>(width, height, 3, 8, bytes, &values);
                withValues->rotate(angle, mirror);
                EXPECT_EQ(storedValues(*withValues), toInts(c["values"].toArray(), 0x55));
            }

            // The copy out: packed rows, each pixel's samples reversed.
            auto source = makeImage<VMkImage8>(width, height, samples, 8, std::vector<std::uint8_t>(bytes));
            util::NamedBuffer out;
            source->copyPixelsTo(&out, false, angle, mirror, nullptr);
            ASSERT_EQ(out.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const std::size_t pixel = i / samples * samples, s = i % samples;
                ASSERT_EQ(out.data()[pixel + samples - 1 - s], expected[i]) << i;
            }
        }
    }
}

TEST(VMkImageGeometryTest, RotationsAndFlipsEqualDcmj2pnmOnAFileReadHere)
{
    TempDir folder;
    const QJsonObject peer = runPeer("rotate_peer.py", {QString::fromStdString(folder.path().string()), "7", "4"}).object();
    ASSERT_EQ(peer.size(), 5);
    static CTagDic* dictionary = [] {
        auto* d = new CTagDic;
        d->loadResource(CTagDic::kTextResourceId);
        return d;
    }();
    SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
    ASSERT_TRUE(file->loadFile(folder.path() / "image.dcm", false, {}, nullptr, nullptr)) << file->getLastError();
    const struct {
        const char* option;
        int angle;
        bool mirror;
    } cases[] = {{"+Rr", 90, false}, {"+Rl", 270, false}, {"+Rtd", 180, false}, {"+Lh", 0, true}, {"+Lv", 180, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        std::unique_ptr<VMkImage> image = VMkImage::createFromFile(*file, 0, 1);
        ASSERT_TRUE(image);
        image->rotate(c.angle, c.mirror);
        const QJsonObject e = peer[c.option].toObject();
        EXPECT_EQ(image->getWidth(), e["width"].toInt());
        EXPECT_EQ(image->getHeight(), e["height"].toInt());
        EXPECT_EQ(storedValues(*image), toInts(e["values"].toArray()));
    }
}

TEST(VMkImageGeometryTest, StretchingMakesSquarePixelsOnce)
{
    const std::vector<std::uint8_t> rows = {0, 10, 20, 30, 40, 50};
    const std::vector<std::uint8_t> values = {1, 2, 3, 4, 5, 6};
    auto image = makeImage<VMkImage8>(3, 2, 1, 8, rows, &values);
    image->stretchToAspect(2, 1);
    ASSERT_EQ(image->getWidth(), 6);
    // The pixels (the value reads give the value buffer).
    util::NamedBuffer out;
    image->copyPixelsTo(&out, false, 0, false, nullptr);
    ASSERT_EQ(out.size(), 12u);
    const std::vector<int> first(out.data(), out.data() + 6);
    EXPECT_EQ(first, (std::vector<int>{0, 5, 10, 15, 20, 20}));
    // The value buffer stretches with the pixels.
    EXPECT_EQ(image->getStoredValue(5, 1, 0), 6);
    EXPECT_EQ(image->getStoredValue(1, 1, 0), 5);
    image->stretchToAspect(2, 1);
    EXPECT_EQ(image->getWidth(), 6);

    auto tall = makeImage<VMkImage8>(3, 2, 1, 8, rows);
    tall->stretchToAspect(1, 2);
    EXPECT_EQ(tall->getHeight(), 4);
    EXPECT_EQ(tall->getStoredValue(0, 1, 0), 15);
    for (const auto& [a, b] : {std::pair{1.0, 1.0}, std::pair{1.0, 1000.0}, std::pair{0.0, 1.0}}) {
        auto same = makeImage<VMkImage8>(3, 2, 1, 8, rows);
        same->stretchToAspect(a, b);
        EXPECT_EQ(same->getWidth(), 3);
        EXPECT_EQ(same->getHeight(), 2);
    }
}

TEST(VMkImageGeometryTest, CroppingKeepsTheMiddleAndShrinksTheBuffers)
{
    const std::vector<std::uint16_t> rows = {1, 2, 3, 4, 5, 6};
    const std::vector<std::uint16_t> values = {11, 12, 13, 14, 15, 16};
    auto image = makeImage<VMkImage16u>(3, 2, 1, 16, rows, &values);
    EXPECT_FALSE(image->crop(2, 0, 1, 0));
    EXPECT_EQ(image->getWidth(), 3);
    ASSERT_TRUE(image->crop(1, 0, 1, 0));
    EXPECT_EQ(image->getWidth(), 1);
    EXPECT_EQ(storedValues(*image), (std::vector<int>{12, 15}));
    EXPECT_EQ(image->pixelDataSize(), std::size_t(image->rowStride()) * 2 * sizeof(std::uint16_t));
    util::NamedBuffer out;
    image->copyPixelsTo(&out, false, 0, false, nullptr);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(reinterpret_cast<const std::uint16_t*>(out.data())[1], 5);
}

// A zoom cache or preview of the old geometry must not survive a rotation or
// a crop: it would be drawn at the wrong size.
TEST(VMkImageGeometryTest, GeometryChangesDropTheZoomCacheAndPreview)
{
    const std::vector<std::uint16_t> rows = {1, 2, 3, 4, 5, 6};
    auto image = makeImage<VMkImage16u>(3, 2, 1, 16, rows);
    ASSERT_TRUE(image->buildZoomCache(true, 2.0, 6, 4, util::Interpolation::Nearest));
    ASSERT_TRUE(image->buildPreview(1.0, 3, 2, util::Interpolation::AreaAverage));
    image->rotate(90, false);
    EXPECT_FALSE(image->hasZoomCache());
    EXPECT_FALSE(image->hasPreview());
    ASSERT_TRUE(image->buildZoomCache(true, 2.0, 4, 6, util::Interpolation::Nearest));
    ASSERT_TRUE(image->crop(0, 0, 0, 1));
    EXPECT_FALSE(image->hasZoomCache());
}

TEST(VMkImageGeometryTest, CopiesOutInvertAndCutRectangles)
{
    const std::vector<std::uint8_t> rows = {10, 20, 30, 40, 50, 60};
    auto image = makeImage<VMkImage8>(3, 2, 1, 8, rows);
    util::NamedBuffer out;
    image->copyPixelsTo(&out, true, 0, false, nullptr);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out.data()[0], 245);
    const RECT rect{1, 0, 3, 2};
    image->copyPixelsTo(&out, false, 90, false, &rect);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(std::vector<int>(out.data(), out.data() + 4), (std::vector<int>{50, 20, 60, 30}));
}
