// Paging a real image pane (QXImageWnd on the offscreen platform) through a
// 500-image 16-bit stack of 512 x 512: each step moves the focus
// (ImageModel::setFocusIndex) and repaints the whole pane, the image with
// its overlay text (the default layout's items) and an annotation layer of
// 20 shapes with their texts (stand-in shapes until the annotation model is
// built). One pane of 512 x 512 and one of 1024 x 1024, with the pixels
// loaded, against a plain QPainter::drawImage of pre-rendered pixels of
// the same size. Prints ms per frame, frames per second and the ratio
// (target: 60 frames per second or more on 2 cores at both sizes). A
// second row pages the same stack cold (pixels not loaded yet, native and
// JPEG-LS files made with dcmcjpls) and prints its figures without a target.

#include "PaneBenchScene.h"
#include "SecondsReporter.h"

#include "util/Messages.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace panebench;

constexpr int kImages = 500;
constexpr int kSide = 512;
std::map<std::string, double> seconds;
std::filesystem::path folder;

ImageInfo* fileRecord(const std::string& path)
{
    auto* record = new ImageInfo(nullptr, false, false);
    record->setDicomPath(path);
    record->setProfile(&profile());
    addShapes(*record);
    return record;
}

void BM_PanePagingLoaded(benchmark::State& state)
{
    const int size = int(state.range(0));
    std::vector<ImageInfo*> records;
    for (int i = 0; i < kImages; ++i)
        records.push_back(loadedRecord(i, kSide));
    PaneBench bench(std::move(records), size);
    // Every image rendered once, so that the run pages loaded pixels.
    for (int i = 0; i < kImages; ++i)
        bench.step(i);
    int i = 0;
    for (auto _ : state)
        bench.step(++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PanePagingLoaded)->Name("pane")->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PanePagingLoaded)->Name("pane")->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same number of pixels, pre-rendered, drawn by QPainter.
void BM_PlainDrawImage(benchmark::State& state)
{
    plainDrawImage(state);
}
BENCHMARK(BM_PlainDrawImage)->Name("plain")->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainDrawImage)->Name("plain")->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// Cold: every step loads its image from its file first (each image once).
void BM_PanePagingCold(benchmark::State& state)
{
    const bool jls = state.range(0) != 0;
    std::vector<ImageInfo*> records;
    for (int i = 0; i < kImages; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "i%03d.dcm", i);
        records.push_back(fileRecord((jls ? folder / "jls" / name : folder / "s0" / name).string()));
    }
    PaneBench bench(std::move(records), 512);
    int i = 0;
    for (auto _ : state)
        bench.step(++i);
}
BENCHMARK(BM_PanePagingCold)->Name("cold_native/512")->Arg(0)->Iterations(kImages - 1)->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PanePagingCold)->Name("cold_jpegls/512")->Arg(1)->Iterations(kImages - 1)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

bool makeFiles()
{
    folder = std::filesystem::temp_directory_path() / ("qx_bench_pane_" + std::to_string(::getpid()));
    const std::string make = "/usr/bin/python3 " QX_SOURCE_DIR "/tests/model/document/scripts/make_stacks.py " +
                             folder.string() + " 1 " + std::to_string(kImages) + " 512";
    if (std::system(make.c_str()) != 0)
        return false;
    std::filesystem::create_directories(folder / "jls");
    for (int i = 0; i < kImages; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "i%03d.dcm", i);
        const std::string compress =
            "dcmcjpls " + (folder / "s0" / name).string() + " " + (folder / "jls" / name).string();
        if (std::system(compress.c_str()) != 0)
            return false;
    }
    return true;
}

// The milliseconds of the first run whose name starts with the prefix.
double msOf(const std::string& prefix)
{
    if (prefix.empty())
        return 0;
    auto it = seconds.lower_bound(prefix);
    return it != seconds.end() && it->first.compare(0, prefix.size(), prefix) == 0 ? it->second * 1000 : 0;
}

void printRow(const char* label, const std::string& pane, const std::string& plain)
{
    const double p = msOf(pane);
    const double q = msOf(plain);
    std::printf("%-14s %8.3f ms/frame %8.1f frames/s", label, p, p > 0 ? 1000 / p : 0.0);
    if (!plain.empty())
        std::printf("   drawImage %8.3f ms   ratio %6.1f   target 60 frames/s: %s", q, q > 0 ? p / q : 0.0,
                    p > 0 && 1000 / p >= 60 ? "met" : "missed");
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication application(argc, argv);
    const bool files = makeFiles();
    if (!files)
        std::fprintf(stderr, "the cold rows are left out: the fixture files could not be made\n");
    SecondsReporter reporter(seconds, "/real_time");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nPaging a 500-image stack, one step = setFocusIndex + the pane's full repaint\n");
    printRow("loaded 512", "pane/512", "plain/512");
    printRow("loaded 1024", "pane/1024", "plain/1024");
    printRow("cold native", "cold_native/512", "");
    printRow("cold JPEG-LS", "cold_jpegls/512", "");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    ImageDrawer::setOverlayValueFunction(nullptr);
    ImageDrawer::settings().fontList = nullptr;
    return 0;
}
