// Thumbnail cells: 200 loaded series (a 512² 16-bit image each) drawn into
// 128 × 128 cells through ImageDrawer::drawThumbnail with a style-3
// caption, against QPainter::drawImage of the same thumbnails rendered
// beforehand. Prints µs per cell and the ratio (target: at most 2).

#include "GradientImage.h"
#include "SecondsReporter.h"

#include "image/VMkImage.h"
#include "image/codec/PixelFormat.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "view/render/ImageDrawer.h"
#include "view/render/ImageDrawerSettings.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSeries = 200;
constexpr int kCell = 128;
constexpr int kSide = 512;
constexpr int kColumns = 10;

struct Thumbnails {
    Thumbnails() : study(0)
    {
        study.setValue(117, "2026/12/17");
        for (int s = 0; s < kSeries; ++s) {
            auto* record = new ImageInfo(&study, false, false);
            record->setPixelImage(makeGradientImage(kSide, s).release());
            record->setAttrString(ImageAttr::Modality, "CT");
            auto series = std::make_unique<SeriesInfo>(&study, false);
            series->addImage(record);
            list.push_back(std::move(series));
        }
    }
    static RECT cellOf(int k)
    {
        const int x = (k % kColumns) * kCell, y = (k / kColumns) * kCell;
        return RECT{x, y, x + kCell, y + kCell};
    }
    StudyInfo study;
    std::vector<std::unique_ptr<SeriesInfo>> list;
};

Thumbnails& thumbnails()
{
    static Thumbnails t;
    return t;
}

QImage& sheet()
{
    static QImage image(kColumns * kCell, (kSeries / kColumns) * kCell, QImage::Format_RGB32);
    return image;
}

void setUpCaptions()
{
    ImageDrawerPaneSettings& p = ImageDrawer::settings().pane;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    p.thumbnailFont = font.toString().toStdString();
    p.showModality = true;
    p.showCount = true;
}

void BM_DrawThumbnailCells(benchmark::State& state)
{
    Thumbnails& t = thumbnails();
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    drawer.setShowOverlayText(state.range(0) != 0);
    for (auto _ : state) {
        QPainter painter(&sheet());
        for (int k = 0; k < kSeries; ++k) {
            SeriesInfo* series = t.list[std::size_t(k)].get();
            drawer.drawThumbnail(&painter, Thumbnails::cellOf(k), series, series->getFirstImage(), 3);
        }
    }
    state.counters["us_per_cell"] =
        benchmark::Counter(double(kSeries) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
// Argument 1 with the captions, 0 the pictures alone.
BENCHMARK(BM_DrawThumbnailCells)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawImageOfThumbnails(benchmark::State& state)
{
    // The same thumbnails, rendered once, copied by QPainter.
    static const std::vector<QImage> pictures = [] {
        std::vector<QImage> out;
        for (const auto& series : thumbnails().list) {
            QImage picture(kCell, kCell, QImage::Format_RGB32);
            picture.fill(Qt::black);
            QPainter painter(&picture);
            series->getFirstImage()->drawBitmap(&painter, kCell, kCell, -1, 0);
            out.push_back(picture);
        }
        return out;
    }();
    for (auto _ : state) {
        QPainter painter(&sheet());
        for (int k = 0; k < kSeries; ++k) {
            const RECT cell = Thumbnails::cellOf(k);
            painter.drawImage(QPoint(cell.left, cell.top), pictures[std::size_t(k)]);
        }
    }
}
BENCHMARK(BM_DrawImageOfThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    setUpCaptions();
    std::map<std::string, double> seconds;
    SecondsReporter reporter(seconds, "/real_time");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double copies = seconds["BM_DrawImageOfThumbnails"];
    for (const char* run : {"BM_DrawThumbnailCells/1", "BM_DrawThumbnailCells/0"}) {
        const double cells = seconds[run];
        if (cells > 0 && copies > 0)
            std::printf("%s: %.1f us per cell, drawImage %.1f us per cell, ratio %.2f (target <= 2)\n",
                        std::string(run).back() == '1' ? "cells with captions" : "cells without captions",
                        cells * 1e6 / kSeries, copies * 1e6 / kSeries, cells / copies);
    }
    return 0;
}
