// Drawing overlay layouts into a 512 x 512 image, against QPainter::drawText
// of the same final strings at the same places (the time of the text alone).
#include "settings/IniFileManager.h"
#include "settings/profile/OverlayData.h"
#include "settings/profile/OverlayImageView.h"
#include "settings/profile/OverlayItemDef.h"
#include "settings/profile/OverlayTagPart.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Mean time per draw of each benchmark, for the ratios printed at the end.
std::map<std::string, double> meanNs;

template <class Body>
void timed(benchmark::State& state, const std::string& name, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    meanNs[name] = std::chrono::duration<double, std::nano>(elapsed).count() / double(state.iterations());
}

class BenchImage : public OverlayImageView {
public:
    int tiledFrameCount() const override { return 0; }
    const OverlayImageView* tiledFrame(int) const override { return nullptr; }
    int tilingMode() const override { return 0; }
    bool hasQuadrantMarks() const override { return false; }
    std::string quadrantLabels(int) const override { return {}; }
    int orientationLabel(int edge) const override { return edge + 1; }
    double pixelSpacingX() const override { return 0.5; }
    double pixelSpacingY() const override { return 0.5; }
    double displayScale() const override { return 1.0; }
    double magnificationFactor() const override { return 1.0; }
};

std::string valueOf(const OverlayImageView*, ImageModel*, void*, const OverlayTagPart& part)
{
    return part.kind >= 0 ? std::string(getOverlayItem(part.kind)->name) + " 12.5" : std::string();
}

std::unique_ptr<OverlayData> defaultLayout()
{
    IniFileManager ini;
    auto layout = std::make_unique<OverlayData>();
    layout->read(true, ini, "O", OverlayData::defaultImage);
    return layout;
}

std::unique_ptr<OverlayData> twentyItemLayout()
{
    const std::string text = "[O]\nLeftTop=PATIENTID\\PATIENTNAME\\SEX\\AGE\\STUDYDATE\n"
                             "LeftBottom=MODALITY\\BODYPART\\PROTOCOL_NAME\\SERIES_NUMBER\\IMAGE_NUMBER\n"
                             "RightTop=INSTITUTION_NAME\\STATIONNAME\\MANUFACTURE\\FOV\\MATRICS\n"
                             "RightBottom=SLICE_THICKNESS\\SLICE_LOCATION\\WINDOWLEVEL\\WINDOWWIDTH\\SCALING\n"
                             "LeftTopLargeFont=true\nRightBottomLargeFont=true\nLeftTopMagnification=2\n"
                             "ScaleV=true\nScaleH=true\nUseUnit=true\nUnitNum=3\nOrientation=true\n";
    IniFileManager ini;
    ini.parseText(text.data(), static_cast<int>(text.size()));
    auto layout = std::make_unique<OverlayData>();
    layout->read(false, ini, "O", 0);
    return layout;
}

void drawLayout(benchmark::State& state, const std::string& name, const OverlayData& layout)
{
    QImage image(512, 512, QImage::Format_ARGB32);
    QFont normal("DejaVu Sans");
    normal.setPixelSize(12);
    QFont large("DejaVu Sans");
    large.setPixelSize(18);
    BenchImage view;
    const OverlayDrawSettings settings;
    timed(state, name, [&] {
        QPainter painter(&image);
        painter.setPen(Qt::white);
        layout.draw(&painter, RECT{0, 0, 512, 512}, normal, large, settings, &view, nullptr, nullptr, valueOf);
    });
}

// The same blocks as one drawText each, at the corners: the floor of the
// overlay's own cost.
void drawTextOnly(benchmark::State& state, const std::string& name, const OverlayData& layout)
{
    QImage image(512, 512, QImage::Format_ARGB32);
    QFont normal("DejaVu Sans");
    normal.setPixelSize(12);
    BenchImage view;
    std::vector<std::pair<QRect, QString>> blocks;
    for (int position = 0; position < 4; ++position)
        blocks.push_back({QRect(position >= 2 ? 300 : 20, position % 2 ? 400 : 20, 190, 90),
                          QString::fromStdString(layout.blockText(&view, 0, position, valueOf, nullptr, nullptr))});
    timed(state, name, [&] {
        QPainter painter(&image);
        painter.setPen(Qt::white);
        painter.setFont(normal);
        for (const auto& [rect, text] : blocks)
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, text);
    });
}

void BM_DefaultLayout(benchmark::State& state) { drawLayout(state, "default", *defaultLayout()); }
void BM_DefaultLayoutDrawText(benchmark::State& state) { drawTextOnly(state, "default text", *defaultLayout()); }
void BM_TwentyItems(benchmark::State& state) { drawLayout(state, "twenty", *twentyItemLayout()); }
void BM_TwentyItemsDrawText(benchmark::State& state) { drawTextOnly(state, "twenty text", *twentyItemLayout()); }

BENCHMARK(BM_DefaultLayout);
BENCHMARK(BM_DefaultLayoutDrawText);
BENCHMARK(BM_TwentyItems);
BENCHMARK(BM_TwentyItemsDrawText);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* name : {"default", "twenty"}) {
        const std::string text = std::string(name) + " text";
        if (meanNs.count(name) && meanNs.count(text))
            std::printf("%s layout / drawText of its strings: %.2f\n", name, meanNs[name] / meanNs[text]);
    }
    return 0;
}
