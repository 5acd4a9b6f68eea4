// Thumbnail list repaint: a list of 100 items against one of 10,000 in the
// same window. Only the cells in view are drawn, so both take about the same
// time; the ratio is printed at the end.

#include "ui/ThumListWnd.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <map>

namespace {

class BenchList : public ThumListWnd {
public:
    BenchList(int count) : ThumListWnd(true), count_(count) {}

protected:
    int getItemCount() const override { return count_; }
    void drawItem(QPainter& painter, int index, const QRect& cell) override
    {
        painter.fillRect(cell.adjusted(4, 4, -4, -4), QColor::fromHsv(index % 360, 200, 200));
        painter.drawText(cell, Qt::AlignCenter, QString::number(index));
    }

private:
    int count_;
};

std::map<int, double> meanNs;

void BM_ThumListRepaint(benchmark::State& state)
{
    const int count = int(state.range(0));
    QWidget parent;
    parent.resize(640, 640);
    BenchList list(count);
    list.create(true, &parent, 1, QRect(0, 0, 600, 600));
    list.setItemSize(60, true);
    parent.show();
    // Scrolled to the middle, with a selection in view.
    list.scrollTo(CScrollWnd::kVertical, list.scrollSize().height() / 2);
    list.selectItem(count / 2, false, false);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        list.repaintItems(-1, true);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    meanNs[count] = std::chrono::duration<double, std::nano>(elapsed).count() / double(state.iterations());
    state.counters["items"] = count;
}

BENCHMARK(BM_ThumListRepaint)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (meanNs.count(100) && meanNs.count(10000))
        std::printf("repaint time, 10000 items / 100 items: %.2f\n", meanNs[10000] / meanNs[100]);
    return 0;
}
