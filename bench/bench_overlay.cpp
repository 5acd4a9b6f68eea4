// Drawing overlay layouts into a 512 x 512 image, against QPainter::drawText
// of the same final strings in the same fonts at the same places (the time of
// the text alone). The draws after the first reuse the fonts and the measured
// extents of the first.
#include "settings/IniFileManager.h"
#include "settings/profile/OverlayData.h"
#include "settings/profile/OverlayImageView.h"
#include "settings/profile/OverlayItemDef.h"
#include "settings/profile/OverlayTagPart.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <ctime>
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
    // Processor time of this thread: other load on the machine does not count.
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
    };
    const double start = now();
    for (auto _ : state)
        body();
    meanNs[name] = (now() - start) / double(state.iterations());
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

// Takes down the texts a drawing leaves (each line of text with its font and
// baseline) and nothing else.
class TextRecorder : public QPaintDevice {
public:
    struct Text {
        QPointF baseline;
        QString text;
        QFont font;
        QRectF rect;  // the text's top left at the same baseline
    };

    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<Text>& texts() const { return engine_.texts; }

protected:
    // The metrics of the image the overlay is drawn into.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return reference_.width();
        case PdmHeight: return reference_.height();
        case PdmWidthMM: return reference_.widthMM();
        case PdmHeightMM: return reference_.heightMM();
        case PdmNumColors: return reference_.colorCount();
        case PdmDepth: return reference_.depth();
        case PdmDpiX: return reference_.logicalDpiX();
        case PdmDpiY: return reference_.logicalDpiY();
        case PdmPhysicalDpiX: return reference_.physicalDpiX();
        case PdmPhysicalDpiY: return reference_.physicalDpiY();
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawPoints(const QPoint*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            texts.push_back({p, item.text(), item.font(), QRectF()});
        }
        Type type() const override { return QPaintEngine::User; }

        std::vector<Text> texts;
    };

    QImage reference_{512, 512, QImage::Format_ARGB32};
    mutable Engine engine_;
};

// The texts the overlay leaves, each line with one plain drawText into a
// rectangle in its font, at its baseline: the floor of the overlay's own cost.
void drawTextOnly(benchmark::State& state, const std::string& name, const OverlayData& layout)
{
    QFont normal("DejaVu Sans");
    normal.setPixelSize(12);
    QFont large("DejaVu Sans");
    large.setPixelSize(18);
    BenchImage view;
    const OverlayDrawSettings settings;
    TextRecorder recorder;
    {
        QPainter painter(&recorder);
        layout.draw(&painter, RECT{0, 0, 512, 512}, normal, large, settings, &view, nullptr, nullptr, valueOf);
    }
    std::vector<TextRecorder::Text> texts = recorder.texts();
    for (TextRecorder::Text& t : texts) {
        const double ascent = QFontMetricsF(t.font).ascent();
        t.rect = QRectF(t.baseline.x(), t.baseline.y() - ascent, 1024, 1024);
    }
    QImage image(512, 512, QImage::Format_ARGB32);
    timed(state, name, [&] {
        QPainter painter(&image);
        painter.setPen(Qt::white);
        const QFont* font = nullptr;
        for (const TextRecorder::Text& t : texts) {
            if (!font || !(*font == t.font)) {
                painter.setFont(t.font);
                font = &t.font;
            }
            painter.drawText(t.rect, Qt::AlignLeft | Qt::AlignTop, t.text);
        }
    });
    state.counters["texts"] = double(texts.size());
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
