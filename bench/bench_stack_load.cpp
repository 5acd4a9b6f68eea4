// Loading a stack of 500 CT images of 512 x 512 (native, and JPEG-LS made
// with dcmcjpls) through ImageModel::fetchImage on 1 and 2 loader threads,
// each thread taking its next image from findNearestShowableImage under one
// lock as the document's loaders do, against parsing and decoding the same
// files directly with the DICOM object and the image factory on as many
// threads. Prints the images per second and the ratio of the times (target:
// the stack within 1.1 times the direct path).
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "image/VMkImage.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "settings/profile/ProfileData.h"
#include "util/Messages.h"

#include "SecondsReporter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kFiles = 500;
std::filesystem::path folder;
std::vector<std::string> nativeFiles;
std::vector<std::string> jlsFiles;
std::map<std::string, double> seconds;

const std::vector<std::string>& filesOf(int jls)
{
    return jls ? jlsFiles : nativeFiles;
}

void setUp()
{
    util::initMessageTable("en");
    folder = std::filesystem::temp_directory_path() / ("qx_bench_stack_" + std::to_string(::getpid()));
    const std::string make = "/usr/bin/python3 " QX_SOURCE_DIR "/tests/model/document/scripts/make_stacks.py " +
                             folder.string() + " 1 " + std::to_string(kFiles) + " 512";
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "fixture script failed\n");
        std::exit(1);
    }
    std::filesystem::create_directories(folder / "jls");
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "i%03d.dcm", i);
        nativeFiles.push_back((folder / "s0" / name).string());
        jlsFiles.push_back((folder / "jls" / name).string());
        const std::string compress = "dcmcjpls " + nativeFiles.back() + " " + jlsFiles.back();
        if (std::system(compress.c_str()) != 0) {
            std::fprintf(stderr, "dcmcjpls failed\n");
            std::exit(1);
        }
    }
    // One pass over every file first, so that no run pays for the first
    // reads and the process's first allocations.
    for (const std::vector<std::string>* files : {&nativeFiles, &jlsFiles})
        for (const std::string& path : *files) {
            SFDicomFile::Ptr file = SFDicomFile::create(ImageModel::dictionary());
            if (file->load(nullptr, path, false, std::string()))
                benchmark::DoNotOptimize(VMkImage::createFromFile(*file, 0, 0).get());
        }
}

// Runs work(i) for every file index on that many threads, each taking the
// next index from a shared counter.
template<typename Work>
void onThreads(int threads, Work work)
{
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (int i; (i = next.fetch_add(1)) < kFiles;)
                work(i);
        });
    for (std::thread& t : pool)
        t.join();
}

void BM_DirectParseAndDecode(benchmark::State& state)
{
    const std::vector<std::string>& files = filesOf(static_cast<int>(state.range(0)));
    const int threads = static_cast<int>(state.range(1));
    std::atomic<bool> failed{false};
    for (auto _ : state)
        onThreads(threads, [&](int i) {
            SFDicomFile::Ptr file = SFDicomFile::create(ImageModel::dictionary());
            if (!file->load(nullptr, files[static_cast<std::size_t>(i)], false, std::string()))
                failed = true;
            std::unique_ptr<VMkImage> image = VMkImage::createFromFile(*file, 0, 0);
            if (!image)
                failed = true;
            benchmark::DoNotOptimize(image.get());
        });
    if (failed)
        state.SkipWithError("direct load failed");
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_StackFetchImage(benchmark::State& state)
{
    const std::vector<std::string>& files = filesOf(static_cast<int>(state.range(0)));
    const int threads = static_cast<int>(state.range(1));
    ProfileData profile(true);
    std::atomic<int> missing{0};
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<ImageInfo>> records;
        std::vector<ImageInfo*> images;
        for (const std::string& path : files) {
            records.push_back(std::make_unique<ImageInfo>(nullptr, false, false));
            records.back()->setDicomPath(path);
            records.back()->setProfile(&profile);
            images.push_back(records.back().get());
        }
        auto model = std::make_unique<ImageModel>();
        model->setImages(images, false);
        model->setReady(true);
        std::mutex documentLock;
        state.ResumeTiming();
        std::vector<std::thread> loaders;
        for (int t = 0; t < threads; ++t)
            loaders.emplace_back([&] {
                std::string work1, work2;
                for (;;) {
                    int index;
                    {
                        std::lock_guard lock(documentLock);
                        index = model->findNearestShowableImage(true);
                    }
                    if (index < 0)
                        break;
                    if (!model->fetchImage(index, work1, work2, nullptr, nullptr, true, false))
                        ++missing;
                }
            });
        for (std::thread& t : loaders)
            t.join();
        state.PauseTiming();
        model.reset();
        records.clear();
        state.ResumeTiming();
    }
    if (missing)
        state.SkipWithError("an image did not load");
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void arguments(benchmark::internal::Benchmark* b)
{
    for (int jls : {0, 1})
        for (int threads : {1, 2})
            b->Args({jls, threads});
}
BENCHMARK(BM_DirectParseAndDecode)->Apply(arguments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StackFetchImage)->Apply(arguments)->Unit(benchmark::kMillisecond)->UseRealTime();


} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    setUp();
    SecondsReporter reporter(seconds, "/real_time");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int jls : {0, 1})
        for (int threads : {1, 2}) {
            const std::string args = "/" + std::to_string(jls) + "/" + std::to_string(threads);
            const double direct = seconds["BM_DirectParseAndDecode" + args];
            const double stack = seconds["BM_StackFetchImage" + args];
            if (direct > 0 && stack > 0)
                std::printf("%s, %d thread(s): stack %.0f images/s, direct %.0f images/s, stack / direct time "
                            "%.2f (target <= 1.1)\n",
                            jls ? "JPEG-LS" : "native", threads, kFiles / stack, kFiles / direct, stack / direct);
        }
    std::filesystem::remove_all(folder);
    benchmark::Shutdown();
    return 0;
}
