// Loading a stack of 500 CT images of 512 x 512 (native, and JPEG-LS made
// with dcmcjpls) through ImageModel::fetchImage on 1 and 2 loader threads,
// each thread taking its next image from findNearestShowableImage under one
// lock as the document's loaders do, against parsing and decoding the same
// files directly with the DICOM object and the image factory on as many
// threads, in interleaved rounds. Prints the images per second and the
// median ratio of the times (target: the stack within 1.1 times the direct
// path).
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "image/VMkImage.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "settings/profile/ProfileData.h"
#include "util/Messages.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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

double secondsOf(const std::chrono::steady_clock::time_point& since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The direct path once: every file parsed and decoded, the images kept to
// the end as a stack keeps them (so that neither reuses the memory of an
// image it has just dropped); the seconds.
double directOnce(const std::vector<std::string>& files, int threads, std::atomic<bool>& failed)
{
    std::vector<std::unique_ptr<VMkImage>> images(files.size());
    const auto start = std::chrono::steady_clock::now();
    onThreads(threads, [&](int i) {
        SFDicomFile::Ptr file = SFDicomFile::create(ImageModel::dictionary());
        if (!file->load(nullptr, files[static_cast<std::size_t>(i)], false, std::string()))
            failed = true;
        std::unique_ptr<VMkImage> image = VMkImage::createFromFile(*file, 0, 0);
        if (!image)
            failed = true;
        images[static_cast<std::size_t>(i)] = std::move(image);
    });
    const double elapsed = secondsOf(start);
    images.clear();
    return elapsed;
}

// The stack once: a fresh stack of the files loaded by that many loaders
// through fetchImage; the seconds of the loading alone.
double stackOnce(const std::vector<std::string>& files, int threads, ProfileData& profile, std::atomic<int>& missing)
{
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
    const auto start = std::chrono::steady_clock::now();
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
    const double elapsed = secondsOf(start);
    model.reset();
    records.clear();
    return elapsed;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Result {
    double direct = 0;  // median seconds
    double stack = 0;
    double ratio = 0;   // median of the rounds' stack / direct
};
std::map<std::string, Result> results;

// Interleaved rounds: each iteration runs the direct path and the stack on
// the same files, the order turning every round, so that a machine whose
// load drifts weighs on both alike.
void BM_StackAgainstDirect(benchmark::State& state)
{
    const int jls = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const std::vector<std::string>& files = filesOf(jls);
    ProfileData profile(true);
    std::atomic<bool> failed{false};
    std::atomic<int> missing{0};
    std::vector<double> direct, stack, ratios;
    for (auto _ : state) {
        double d = 0, s = 0;
        if (direct.size() % 2 == 0) {
            d = directOnce(files, threads, failed);
            s = stackOnce(files, threads, profile, missing);
        } else {
            s = stackOnce(files, threads, profile, missing);
            d = directOnce(files, threads, failed);
        }
        direct.push_back(d);
        stack.push_back(s);
        ratios.push_back(d > 0 ? s / d : 0);
        state.SetIterationTime(d + s);
    }
    if (failed)
        state.SkipWithError("direct load failed");
    if (missing)
        state.SkipWithError("an image did not load");
    Result& r = results[std::to_string(jls) + "/" + std::to_string(threads)];
    r.direct = median(direct);
    r.stack = median(stack);
    r.ratio = median(ratios);
    state.counters["direct_img/s"] = r.direct > 0 ? kFiles / r.direct : 0;
    state.counters["stack_img/s"] = r.stack > 0 ? kFiles / r.stack : 0;
    state.counters["stack/direct"] = r.ratio;
}

void arguments(benchmark::internal::Benchmark* b)
{
    for (int jls : {0, 1})
        for (int threads : {1, 2})
            b->Args({jls, threads});
}
BENCHMARK(BM_StackAgainstDirect)->Apply(arguments)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    for (int jls : {0, 1})
        for (int threads : {1, 2}) {
            const auto it = results.find(std::to_string(jls) + "/" + std::to_string(threads));
            if (it == results.end() || it->second.direct <= 0 || it->second.stack <= 0)
                continue;
            const Result& r = it->second;
            std::printf("%s, %d thread(s): stack %.0f images/s, direct %.0f images/s, stack / direct time %.2f "
                        "(median of interleaved rounds; target <= 1.1)\n",
                        jls ? "JPEG-LS" : "native", threads, kFiles / r.stack, kFiles / r.direct, r.ratio);
        }
    std::filesystem::remove_all(folder);
    benchmark::Shutdown();
    return 0;
}
