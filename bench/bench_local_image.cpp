// Local image loads of 200 CT files of 512 x 512: getLocalImage from the
// page cache and from the read-ahead stream cache against parsing and
// decoding the same files directly with the DICOM object and the image
// factory (target: at most 1.1 times as long), and the read-ahead of
// processNext against a plain read of the files (target: at least 0.8 of
// its rate). The files are made by the image access tests' fixture script.
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "server/LocalImageAccess.h"
#include "server/VMkLocalStreamCache.h"
#include "util/Messages.h"

#include "SecondsReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 200;
std::filesystem::path folder;
std::vector<std::string> files;
std::map<std::string, double> seconds;
CTagDic* dictionary = nullptr;

void setUp()
{
    util::initMessageTable("en");
    dictionary = new CTagDic;
    dictionary->loadResource(CTagDic::kTextResourceId);
    folder = std::filesystem::temp_directory_path() / ("qx_bench_local_" + std::to_string(::getpid()));
    const std::string command = "/usr/bin/python3 " QX_SOURCE_DIR "/tests/server/scripts/make_local_images.py " +
                                folder.string() + " " + std::to_string(kFiles);
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "fixture script failed\n");
        std::exit(1);
    }
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "ct%04d.dcm", i);
        files.push_back((folder / name).string());
    }
}

void BM_DirectParseAndDecode(benchmark::State& state)
{
    for (auto _ : state)
        for (const std::string& path : files) {
            SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
            if (!file->load(nullptr, path, false, std::string()))
                state.SkipWithError("load failed");
            std::unique_ptr<VMkImage> image = VMkImage::createFromFile(*file, 0, 0);
            benchmark::DoNotOptimize(image.get());
        }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_DirectParseAndDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void loadAll(benchmark::State& state, VMkLocalStreamCache* cache)
{
    for (const std::string& path : files) {
        ImageInfo image(nullptr, false, false);
        image.setDicomPath(path);
        getLocalImage(nullptr, dictionary, cache, image, 2);
        if (!image.hasPixelImage())
            state.SkipWithError("no pixels");
    }
}

void BM_GetLocalImageFromPageCache(benchmark::State& state)
{
    for (auto _ : state)
        loadAll(state, nullptr);
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_GetLocalImageFromPageCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetLocalImageFromStreamCache(benchmark::State& state)
{
    VMkLocalStreamCache cache(39);
    ImageInfo key(nullptr, false, false);
    for (const std::string& path : files)
        cache.enqueue(key, path);
    while (cache.processNext())
        ;
    for (auto _ : state)
        loadAll(state, &cache);
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_GetLocalImageFromStreamCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadAhead(benchmark::State& state)
{
    ImageInfo key(nullptr, false, false);
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<VMkLocalStreamCache>(39);
        for (const std::string& path : files)
            cache->enqueue(key, path);
        state.ResumeTiming();
        cache->sortQueue();
        while (cache->processNext())
            ;
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ReadAhead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainRead(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::vector<char>> kept;
        kept.reserve(files.size());
        state.ResumeTiming();
        for (const std::string& path : files) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            const off_t size = ::lseek(fd, 0, SEEK_END);
            ::lseek(fd, 0, SEEK_SET);
            std::vector<char> bytes(static_cast<std::size_t>(size));
            if (::read(fd, bytes.data(), bytes.size()) != size)
                state.SkipWithError("short read");
            ::close(fd);
            kept.push_back(std::move(bytes));
        }
        state.PauseTiming();
        kept.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();


} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    setUp();
    SecondsReporter reporter(seconds, "/");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double direct = seconds["BM_DirectParseAndDecode"];
    if (direct > 0) {
        std::printf("%d CT files: getLocalImage / direct: page cache %.2f, stream cache %.2f (target <= 1.1)\n",
                    kFiles, seconds["BM_GetLocalImageFromPageCache"] / direct,
                    seconds["BM_GetLocalImageFromStreamCache"] / direct);
    }
    if (seconds["BM_ReadAhead"] > 0)
        std::printf("read-ahead rate / plain read rate: %.2f (target >= 0.8)\n",
                    seconds["BM_PlainRead"] / seconds["BM_ReadAhead"]);
    std::filesystem::remove_all(folder);
    benchmark::Shutdown();
    return 0;
}
