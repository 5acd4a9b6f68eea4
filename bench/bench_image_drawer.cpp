// The renderer with all its layers against the image layer alone: a 512²
// and a 1024² 16-bit image drawn through ImageDrawer::draw at the sent
// size with 20 overlay items and 20 annotation shapes, and the same record
// drawn by ImageInfo::draw into the same target. Prints ms per image and
// the ratio (target: all layers at most twice the image alone).

#include "annotation/Annotation.h"
#include "annotation/AntDrawContext.h"
#include "annotation/AntObject.h"
#include "image/VMkImage.h"
#include "image/codec/PixelFormat.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "settings/profile/OverlayTagPart.h"
#include "view/render/ImageDrawer.h"
#include "view/render/ImageDrawerSettings.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kSendSize = 512;

class BenchLine : public AntObject {
public:
    explicit BenchLine(int k) : AntObject("line"), k_(k) {}
    std::unique_ptr<AntObject> clone() const override { return std::make_unique<BenchLine>(*this); }
    void draw(const AntDrawContext& context) const override
    {
        context.dc->setPen(QPen(QColor(255, 255, 0), 2));
        context.dc->drawLine(10 + 20 * k_, 10, 30 + 20 * k_, 400);
        context.dc->drawEllipse(QRect(20 * k_, 200, 40, 40));
    }

private:
    int k_;
};

std::unique_ptr<ImageModel> makeStack(int side)
{
    std::vector<std::uint16_t> pixels(std::size_t(side) * std::size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels[std::size_t(y) * std::size_t(side) + std::size_t(x)] = std::uint16_t((x * 7 + y * 3) % 4096);
    PixelFormat format;
    format.size = {side, side};
    format.bitsAllocated = 16;
    format.bitsStored = 12;
    PixelInput input;
    input.data = reinterpret_cast<const std::uint8_t*>(pixels.data());
    input.length = pixels.size() * 2;
    auto record = new ImageInfo(nullptr, false, false);
    std::unique_ptr<VMkImage> image = VMkImage::create(0, format, PixelCompression::Native, input);
    image->setWindow(4096, 2048);
    record->setPixelImage(image.release());
    for (int k = 0; k < 20; ++k)
        record->getAnnotation(true)->add(std::make_unique<BenchLine>(k));
    auto model = std::make_unique<ImageModel>();
    model->setImages({record}, true);
    return model;
}

double imageAloneMs(ImageModel& model, int rounds)
{
    QImage out(kSendSize, kSendSize, QImage::Format_RGB32);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        ImageInfo copy(*model.getFocusImage(), true, false);
        copy.rescaleForWindow(kSendSize, kSendSize, false, nullptr, true);
        QPainter painter(&out);
        copy.draw(&painter, 8, nullptr, nullptr, 0, 0);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_DrawAllLayers(benchmark::State& state)
{
    const int side = int(state.range(0));
    std::unique_ptr<ImageModel> model = makeStack(side);
    ImageDrawer::setOverlayValueFunction([](const OverlayImageView*, ImageModel*, void*, const OverlayTagPart& part) {
        return "Item " + std::to_string(part.kind);
    });
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
    drawer.setLayerSwitches(true, false, false);
    drawer.setShowOverlayText(true);
    drawer.setOverlayFont(&font, &font);
    QImage out(kSendSize, kSendSize, QImage::Format_RGB32);
    const SIZE size{kSendSize, kSendSize};
    for (auto _ : state) {
        QPainter painter(&out);
        drawer.draw(&painter, model.get(), nullptr, 8, 0, 0, size, RECT{}, RECT{}, true, false);
    }
    const double alone = imageAloneMs(*model, 20);
    const auto start = std::chrono::steady_clock::now();
    constexpr int rounds = 20;
    for (int i = 0; i < rounds; ++i) {
        QPainter painter(&out);
        drawer.draw(&painter, model.get(), nullptr, 8, 0, 0, size, RECT{}, RECT{}, true, false);
    }
    const double all = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                       rounds;
    state.counters["all_layers_ms"] = all;
    state.counters["image_alone_ms"] = alone;
    state.counters["ratio"] = alone > 0 ? all / alone : 0;
    ImageDrawer::setOverlayValueFunction(nullptr);
}
BENCHMARK(BM_DrawAllLayers)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
