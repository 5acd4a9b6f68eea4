// Opening a CT medium of 500 slices (512 x 512, 16 bits, explicit VR little
// endian) through its DICOMDIR: the time to the first image record ready to
// show (the load returns, then the first record's pixels are decoded; the
// records reach the viewer when the load ends; target under 0.3 s), the
// whole load against DCMTK reading the same files (the DICOMDIR walked with
// DcmDicomDir, each referenced file loaded whole with DcmFileFormat) and
// against cat of the files to /dev/null, the read limit (target: cat time /
// load time at least 0.8). A DICOMDIR of 100,000 IMAGE records naming one
// file is loaded as well, and media indexes of 25,000 to 100,000 image rows
// (the time per row shows whether the read stays linear). Warm page cache throughout; the cold-cache runs
// (POSIX_FADV_DONTNEED on every file first) are printed without a target.
// The loader reads headers only (pixel data stay in the file until shown),
// on a few threads ahead of the records. The medium is made by
// bench/make_ct_medium.py (pydicom and dcmmkdir).
#include "dicom/CTagDic.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/load/DicomFileLoadUtil.h"
#include "server/LocalImageAccess.h"
#include "util/Messages.h"

#include "dcmtk/config/osconfig.h"
#include "dcmtk/dcmdata/dcdeftag.h"
#include "dcmtk/dcmdata/dcdicdir.h"
#include "dcmtk/dcmdata/dcdirrec.h"
#include "dcmtk/dcmdata/dcfilefo.h"

#include "SecondsReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kSlices = 500;
constexpr int kManyRecords = 100000;
fs::path base;
fs::path medium;
fs::path manyMedium;
std::vector<std::string> files;
std::map<std::string, double> seconds;
CTagDic* dictionary = nullptr;

void setUp()
{
    util::initMessageTable("en");
    dictionary = new CTagDic;
    dictionary->loadResource(CTagDic::kTextResourceId);
    base = fs::temp_directory_path() / ("qx_bench_media_" + std::to_string(::getpid()));
    medium = base / "ct";
    manyMedium = base / "ct-many";
    const std::string command = "/usr/bin/python3 " QX_SOURCE_DIR "/bench/make_ct_medium.py '" + medium.string() +
                                "' " + std::to_string(kSlices) + " --many " + std::to_string(kManyRecords);
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "medium script failed\n");
        std::exit(1);
    }
    for (const auto& entry : fs::directory_iterator(medium / "DICOM"))
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
}

void dropCache()
{
    for (const std::string& path : files) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

// Drops the files from the page cache outside the timed part.
void coldStart(benchmark::State& state, bool cold)
{
    if (!cold)
        return;
    state.PauseTiming();
    dropCache();
    state.ResumeTiming();
}

// One loader call over the DICOMDIR; the first record, or null.
ImageInfo* load(StudyInfoList& list, const fs::path& dicomDir)
{
    DicomFileLoadUtil loader;
    loader.setTagDic(dictionary);
    loader.addFile(dicomDir.string());
    std::vector<std::string> opened;
    if (!loader.loadStudies(list, opened) || list.size() == 0)
        return nullptr;
    const SeriesInfo* series = list.at(0)->getSeries(0);
    return series && series->getImageCount() > 0 ? series->getImage(0) : nullptr;
}

void firstImage(benchmark::State& state, bool cold)
{
    for (auto _ : state) {
        coldStart(state, cold);
        StudyInfoList list(true);
        ImageInfo* first = load(list, medium / "DICOMDIR");
        if (!first) {
            state.SkipWithError("load failed");
            break;
        }
        getLocalImage(nullptr, dictionary, nullptr, *first, 2);
        if (!first->hasPixelImage())
            state.SkipWithError("no pixels");
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
}

void BM_FirstImageReady(benchmark::State& state) { firstImage(state, false); }
BENCHMARK(BM_FirstImageReady)->Unit(benchmark::kMillisecond)->UseRealTime();

void wholeLoad(benchmark::State& state, bool cold)
{
    for (auto _ : state) {
        coldStart(state, cold);
        StudyInfoList list(true);
        if (!load(list, medium / "DICOMDIR"))
            state.SkipWithError("load failed");
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSlices);
}

void BM_WholeLoad(benchmark::State& state) { wholeLoad(state, false); }
BENCHMARK(BM_WholeLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void dcmtkRead(benchmark::State& state, bool cold)
{
    for (auto _ : state) {
        coldStart(state, cold);
        DcmDicomDir dir((medium / "DICOMDIR").string().c_str());
        if (dir.error().bad()) {
            state.SkipWithError("DcmDicomDir failed");
            break;
        }
        int loaded = 0;
        std::vector<DcmDirectoryRecord*> pending{&dir.getRootRecord()};
        while (!pending.empty()) {
            DcmDirectoryRecord* record = pending.back();
            pending.pop_back();
            for (unsigned long i = record->cardSub(); i-- > 0;)
                pending.push_back(record->getSub(i));
            if (record->getRecordType() != ERT_Image)
                continue;
            OFString id;
            if (record->findAndGetOFStringArray(DCM_ReferencedFileID, id).bad())
                continue;
            std::string path = id.c_str();
            for (char& c : path)
                if (c == '\\')
                    c = '/';
            DcmFileFormat file;
            if (file.loadFile((medium / path).string().c_str(), EXS_Unknown, EGL_noChange, DCM_MaxReadLength,
                              ERM_autoDetect)
                    .good()) {
                file.loadAllDataIntoMemory();
                ++loaded;
            }
        }
        if (loaded != kSlices)
            state.SkipWithError("DCMTK did not load every file");
    }
    state.SetItemsProcessed(state.iterations() * kSlices);
}

void BM_DcmtkRead(benchmark::State& state) { dcmtkRead(state, false); }
BENCHMARK(BM_DcmtkRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void catFiles(benchmark::State& state, bool cold)
{
    const std::string command = "cat '" + (medium / "DICOM").string() + "'/* > /dev/null";
    for (auto _ : state) {
        coldStart(state, cold);
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cat failed");
    }
    state.SetItemsProcessed(state.iterations() * kSlices);
}

void BM_CatToDevNull(benchmark::State& state) { catFiles(state, false); }
BENCHMARK(BM_CatToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ManyRecordsNamingOneFile(benchmark::State& state)
{
    for (auto _ : state) {
        StudyInfoList list(true);
        if (!load(list, manyMedium / "DICOMDIR"))
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * kManyRecords);
}
BENCHMARK(BM_ManyRecordsNamingOneFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A medium whose index.qxx lists rows image rows of one study, 100 series,
// every row naming the one file of its dicom folder.
fs::path indexMedium(int rows)
{
    const fs::path folder = base / ("index-" + std::to_string(rows));
    fs::create_directories(folder / "dicom");
    std::ofstream(folder / "dicom" / "IMG").put('\0');
    std::ofstream out(folder / "index.qxx", std::ios::binary);
    out << "[file]\r\nversion=1\r\n[S1]\r\nSTUDYINFO=PID1,,,NAME^ONE,,,,,,,1.2.3.10,20240102";
    for (int i = 12; i < 53; ++i)
        out << ',';
    out << "\r\n";
    for (int i = 0; i < rows; ++i) {
        std::string fields[40];
        // The rows of a series stand together, as the writer puts them.
        const int series = i * 100 / rows;
        fields[0] = "1.2.3.4." + std::to_string(series);
        fields[1] = std::to_string(series + 1);
        fields[3] = "CT";
        fields[6] = std::to_string(i + 1);
        fields[31] = "1.2.840.10008.5.1.4.1.1.2";
        fields[36] = "IMG";
        out << "1.2.3.9." << i << '=';
        for (int f = 0; f < 40; ++f)
            out << (f ? "," : "") << fields[f];
        out << "\r\n";
    }
    return folder;
}

void BM_MediaIndexRows(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const fs::path folder = indexMedium(rows);
    // The reporter keys its times by the name before the argument: the
    // fastest run of each size is kept here.
    double best = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        StudyInfoList list(true);
        DicomFileLoadUtil loader;
        loader.setTagDic(dictionary);
        loader.addFile((folder / "index.qxx").string());
        std::vector<std::string> opened;
        if (!loader.loadStudies(list, opened) || list.size() != 1)
            state.SkipWithError("load failed");
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = best > 0 ? std::min(best, t) : t;
    }
    seconds["index rows " + std::to_string(rows)] = best;
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_MediaIndexRows)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(3);

void BM_ColdFirstImageReady(benchmark::State& state) { firstImage(state, true); }
BENCHMARK(BM_ColdFirstImageReady)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
void BM_ColdWholeLoad(benchmark::State& state) { wholeLoad(state, true); }
BENCHMARK(BM_ColdWholeLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
void BM_ColdDcmtkRead(benchmark::State& state) { dcmtkRead(state, true); }
BENCHMARK(BM_ColdDcmtkRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
void BM_ColdCatToDevNull(benchmark::State& state) { catFiles(state, true); }
BENCHMARK(BM_ColdCatToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);


void printRatios(const char* kind, const std::string& prefix, bool withTargets)
{
    const double first = seconds["BM_" + prefix + "FirstImageReady"];
    const double load = seconds["BM_" + prefix + "WholeLoad"];
    const double dcmtk = seconds["BM_" + prefix + "DcmtkRead"];
    const double cat = seconds["BM_" + prefix + "CatToDevNull"];
    if (load <= 0)
        return;
    std::printf("%s, %d slices: first image %.3f s%s, whole load %.3f s, DCMTK %.3f s, cat %.3f s\n", kind, kSlices,
                first, withTargets ? " (target < 0.3)" : "", load, dcmtk, cat);
    std::printf("%s: cat / load %.2f%s, DCMTK / load %.2f\n", kind, cat / load, withTargets ? " (target >= 0.8)" : "",
                dcmtk / load);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    setUp();
    SecondsReporter reporter(seconds, "/");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios("warm cache", "", true);
    printRatios("cold cache", "Cold", false);
    if (seconds["BM_ManyRecordsNamingOneFile"] > 0)
        std::printf("%d IMAGE records naming one file: %.3f s\n", kManyRecords, seconds["BM_ManyRecordsNamingOneFile"]);
    for (const int rows : {25000, 50000, 100000}) {
        const double t = seconds["index rows " + std::to_string(rows)];
        if (t > 0)
            std::printf("media index of %d rows: %.3f s, %.2f us a row\n", rows, t, t * 1e6 / rows);
    }
    std::error_code ec;
    fs::remove_all(base, ec);
    benchmark::Shutdown();
    return 0;
}
