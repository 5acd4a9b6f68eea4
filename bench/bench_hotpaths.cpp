// The hot paths side by side with the libraries that do the same work,
// called in this process on the same input: windowing (a loop over a
// prebuilt 64K table, DCMTK's DicomImage), the display of a 512 × 512 frame
// on a 1024 × 1024 screen (a memcpy of the screen on one thread and a copy
// on all cores with threads of the benchmark's own, no project pool),
// bicubic zoom (Qt's smooth QImage::scaled), RLE (a plain PackBits loop),
// file reading (DCMTK's DcmFileFormat::loadFile and loadFileUntilTag, GDCM's
// Reader) and the frames of a multi-frame object on all cores (against the
// serial loop).
//
// Every iteration is one round that runs each contender once, in turn, so
// that the load of a shared machine falls on all of them alike; the counters
// are the medians of the rounds (µs) and the ratios of those medians
// (peer / ours: above 1 means ours is faster). With --benchmark_repetitions
// each repetition reports its own medians and Google Benchmark's aggregate
// rows aggregate the counters themselves.

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "image/BitmapInfo.h"
#include "image/DisplayRender.h"
#include "image/DrawBitmap.h"
#include "image/WindowLookup.h"
#include "image/VMkImage.h"
#include "image/ZoomResample.h"
#include "image/codec/CodecBackends.h"
#include "util/NamedBuffer.h"

#include "dcmtk/config/osconfig.h"
#include "dcmtk/dcmdata/dcdeftag.h"
#include "dcmtk/dcmdata/dcfilefo.h"
#include "dcmtk/dcmdata/dcuid.h"
#include "dcmtk/dcmimgle/dcmimage.h"
#include "dcmtk/dcmjpeg/djencode.h"
#include "dcmtk/dcmjpeg/djrplol.h"
#include "dcmtk/oflog/oflog.h"

#include <gdcmReader.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double timeUs(const std::function<void()>& body)
{
    const auto start = Clock::now();
    body();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Interleaved rounds of named contenders; reports the median of each and
// the ratio of each peer to the first ("ours").
class Rounds {
public:
    void add(std::string name, std::function<void()> body) { cases_.push_back({std::move(name), std::move(body), {}}); }

    void run(benchmark::State& state)
    {
        for (auto& c : cases_)
            c.body();  // warm
        for (auto _ : state) {
            for (auto& c : cases_)
                c.times.push_back(timeUs(c.body));
        }
        const double ours = median(cases_.front().times);
        for (auto& c : cases_) {
            const double m = median(c.times);
            state.counters[c.name + "_us"] = m;
            if (&c != &cases_.front())
                state.counters[c.name + "/" + cases_.front().name] = ours > 0 ? m / ours : 0;
        }
        (void)ours;
    }

private:
    struct Case {
        std::string name;
        std::function<void()> body;
        std::vector<double> times;
    };
    std::vector<Case> cases_;
};

// A copy on all cores with threads of its own (woken through futexes, no
// project pool): the limit of the memory system.
class CopyThreads {
public:
    CopyThreads()
    {
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 1; i < n; ++i)
            threads_.emplace_back([this, i](std::stop_token stop) {
                std::uint64_t seen = 0;
                for (;;) {
                    generation_.wait(seen, std::memory_order_acquire);
                    if (stop.stop_requested())
                        return;
                    seen = generation_.load(std::memory_order_acquire);
                    part(i);
                    if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1)
                        left_.notify_one();
                }
            });
    }
    ~CopyThreads()
    {
        for (auto& t : threads_)
            t.request_stop();
        generation_.fetch_add(1, std::memory_order_acq_rel);
        generation_.notify_all();
    }
    void copy(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes)
    {
        to_ = to;
        from_ = from;
        bytes_ = bytes;
        left_.store(int(threads_.size()));
        generation_.fetch_add(1, std::memory_order_acq_rel);
        generation_.notify_all();
        part(0);
        for (int left; (left = left_.load(std::memory_order_acquire)) > 0;)
            left_.wait(left, std::memory_order_acquire);
    }

private:
    void part(std::size_t i)
    {
        const std::size_t n = threads_.size() + 1;
        const std::size_t a = bytes_ * i / n, b = bytes_ * (i + 1) / n;
        std::memcpy(to_ + a, from_ + a, b - a);
    }
    std::vector<std::jthread> threads_;
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<int> left_{0};
    std::uint8_t* to_ = nullptr;
    const std::uint8_t* from_ = nullptr;
    std::size_t bytes_ = 0;
};

constexpr int kSide = 512;
constexpr int kScreen = 1024;

std::vector<std::uint16_t> ctValues()
{
    std::vector<std::uint16_t> v(std::size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int dx = x - kSide / 2, dy = y - kSide / 2;
            const int body = dx * dx + dy * dy < 200 * 200 ? 1000 + ((x * 7 + y * 13) % 200) : 0;
            v[std::size_t(y) * kSide + x] = std::uint16_t(body + ((x ^ y) & 15));
        }
    return v;
}

void windowSettings(util::DisplaySettings& s, std::vector<std::uint8_t>& table)
{
    s.centre = 1040;
    s.width = 400;
    s.tableSize = 4096;
    s.bitsStored = 12;
    table.resize(4096);
    util::prepareTable(s, table.data());
}

// A DCMTK data set of the CT frame.
std::unique_ptr<DcmFileFormat> ctFile(const std::vector<std::uint16_t>& values, int frames = 1)
{
    auto file = std::make_unique<DcmFileFormat>();
    DcmDataset* d = file->getDataset();
    d->putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
    d->putAndInsertString(DCM_SOPInstanceUID, "1.2.3.4.5.6.7");
    d->putAndInsertString(DCM_StudyInstanceUID, "1.2.3.4.5");
    d->putAndInsertString(DCM_SeriesInstanceUID, "1.2.3.4.5.6");
    d->putAndInsertString(DCM_Modality, "CT");
    d->putAndInsertString(DCM_PatientName, "Bench^Hot^Paths");
    d->putAndInsertString(DCM_PatientID, "HOT27");
    d->putAndInsertString(DCM_StudyDate, "20260101");
    d->putAndInsertString(DCM_ImageType, "ORIGINAL\\PRIMARY\\AXIAL");
    d->putAndInsertString(DCM_PixelSpacing, "0.7\\0.7");
    d->putAndInsertString(DCM_SliceThickness, "1.0");
    d->putAndInsertString(DCM_ImagePositionPatient, "-180\\-180\\12.5");
    d->putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
    d->putAndInsertString(DCM_WindowCenter, "40");
    d->putAndInsertString(DCM_WindowWidth, "400");
    d->putAndInsertString(DCM_RescaleIntercept, "-1024");
    d->putAndInsertString(DCM_RescaleSlope, "1");
    d->putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
    d->putAndInsertUint16(DCM_SamplesPerPixel, 1);
    d->putAndInsertUint16(DCM_Rows, kSide);
    d->putAndInsertUint16(DCM_Columns, kSide);
    d->putAndInsertUint16(DCM_BitsAllocated, 16);
    d->putAndInsertUint16(DCM_BitsStored, 12);
    d->putAndInsertUint16(DCM_HighBit, 11);
    d->putAndInsertUint16(DCM_PixelRepresentation, 0);
    std::vector<std::uint16_t> all;
    for (int f = 0; f < frames; ++f)
        all.insert(all.end(), values.begin(), values.end());
    if (frames > 1)
        d->putAndInsertString(DCM_NumberOfFrames, std::to_string(frames).c_str());
    d->putAndInsertUint16Array(DCM_PixelData, all.data(), static_cast<unsigned long>(all.size()));
    return file;
}

// --- windowing one frame on one thread ------------------------------------------

void BM_WindowOneThread(benchmark::State& state)
{
    const std::vector<std::uint16_t> values = ctValues();
    util::DisplaySettings s;
    std::vector<std::uint8_t> table;
    windowSettings(s, table);
    std::vector<std::uint8_t> out(values.size());
    std::vector<std::uint8_t> plain(values.size());
    auto file = ctFile(values);
    DicomImage dicomImage(file->getDataset(), EXS_LittleEndianExplicit);
    dicomImage.setWindow(s.centre, s.width);
    Rounds r;
    // Bands of 32 rows stay below the pool's threshold: one thread.
    r.add("ours", [&] {
        for (int top = 0; top < kSide; top += 32)
            util::renderDisplay16u({values.data(), kSide, kSide, kSide, 1}, s,
                                   {out.data(), kSide, 1, RECT{0, top, kSide, top + 32}, false, nullptr});
        benchmark::DoNotOptimize(out.data());
    });
    // The limit: a prebuilt table of every 16-bit value, no bounds.
    std::vector<std::uint8_t> table64k(65536);
    util::fillWindowTable(table64k.data(), 65536, s.centre, s.width, 0, nullptr, false);
    r.add("table64k", [&] {
        const std::uint8_t* t = table64k.data();
        for (std::size_t i = 0; i < values.size(); ++i)
            plain[i] = t[values[i]];
        benchmark::DoNotOptimize(plain.data());
    });
    // The window set again each round: DicomImage keeps the output of an
    // unchanged image.
    r.add("dcmtk", [&] {
        dicomImage.setWindow(s.centre, s.width);
        benchmark::DoNotOptimize(dicomImage.getOutputData(8));
    });
    r.run(state);
    if (out != plain)
        state.SkipWithError("the windowed bytes differ from the table loop");
}
BENCHMARK(BM_WindowOneThread)->Iterations(200)->UseRealTime();

// --- display: window, zoom, draw into a 1024 × 1024 RGB32 screen -------------

void BM_Display(benchmark::State& state)
{
    const auto mode = static_cast<util::Interpolation>(state.range(0));
    const std::vector<std::uint16_t> values = ctValues();
    util::DisplaySettings s;
    std::vector<std::uint8_t> table;
    windowSettings(s, table);
    util::NamedBuffer rendering, zoomed;
    rendering.allocate(values.size());
    zoomed.allocate(std::size_t(kScreen) * kScreen);
    auto info = util::createBitmapInfo(kScreen, kScreen, 8, 1, nullptr, false);
    QImage screen(kScreen, kScreen, QImage::Format_RGB32);
    std::vector<std::uint8_t> from(screen.sizeInBytes()), to(from.size());
    CopyThreads copier;
    Rounds r;
    r.add("ours", [&] {
        QPainter painter(&screen);
        util::renderDisplay16u({values.data(), kSide, kSide, kSide, 1}, s,
                               {rendering.data(), kSide, 1, RECT{0, 0, kSide, kSide}, false, nullptr});
        util::zoom8({rendering.data(), kSide, kSide, kSide, 1}, {zoomed.data(), 0, 0, kScreen, kScreen, kScreen},
                    {.zoom = double(kScreen) / kSide, .mode = mode});
        DrawUtil::drawDib(&painter, POINT{0, 0}, RECT{0, 0, kScreen, kScreen}, 0, zoomed.data(), info.get(), nullptr);
    });
    r.add("copy_all_cores", [&] { copier.copy(to.data(), from.data(), from.size()); });
    r.add("memcpy", [&] {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    });
    r.run(state);
}
BENCHMARK(BM_Display)
    ->Arg(static_cast<int>(util::Interpolation::AreaAverage))
    ->Arg(static_cast<int>(util::Interpolation::Bilinear))
    ->Arg(static_cast<int>(util::Interpolation::Bicubic))
    ->Iterations(200)
    ->UseRealTime();

// --- bicubic zoom against Qt's smooth scaling ----------------------------------

void BM_BicubicZoom(benchmark::State& state)
{
    const std::vector<std::uint16_t> values = ctValues();
    QImage grey(kSide, kSide, QImage::Format_Grayscale8);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            grey.scanLine(y)[x] = std::uint8_t(values[std::size_t(y) * kSide + x] >> 3);
    std::vector<std::uint8_t> source(std::size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        std::memcpy(source.data() + std::size_t(y) * kSide, grey.constScanLine(y), kSide);
    std::vector<std::uint8_t> zoomed(std::size_t(kScreen) * kScreen);
    const QImage rgb = grey.convertToFormat(QImage::Format_RGB32);
    Rounds r;
    r.add("ours", [&] {
        util::zoom8({source.data(), kSide, kSide, kSide, 1}, {zoomed.data(), 0, 0, kScreen, kScreen, kScreen},
                    {.zoom = 2.0, .mode = util::Interpolation::Bicubic});
        benchmark::DoNotOptimize(zoomed.data());
    });
    r.add("qt_grey", [&] {
        benchmark::DoNotOptimize(grey.scaled(kScreen, kScreen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    });
    r.add("qt_rgb32", [&] {
        benchmark::DoNotOptimize(rgb.scaled(kScreen, kScreen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    });
    r.run(state);
}
BENCHMARK(BM_BicubicZoom)->Iterations(100)->UseRealTime();

// --- RLE -------------------------------------------------------------------------

// PackBits of one byte plane.
void packBits(const std::vector<std::uint8_t>& plane, std::vector<std::uint8_t>& out)
{
    std::size_t i = 0;
    while (i < plane.size()) {
        std::size_t run = 1;
        while (i + run < plane.size() && run < 128 && plane[i + run] == plane[i])
            ++run;
        if (run >= 3) {
            out.push_back(static_cast<std::uint8_t>(1 - int(run)));
            out.push_back(plane[i]);
            i += run;
            continue;
        }
        std::size_t literal = 0;
        while (i + literal < plane.size() && literal < 128 &&
               !(i + literal + 2 < plane.size() && plane[i + literal] == plane[i + literal + 1] &&
                 plane[i + literal] == plane[i + literal + 2]))
            ++literal;
        literal = std::max<std::size_t>(literal, 1);
        out.push_back(static_cast<std::uint8_t>(literal - 1));
        out.insert(out.end(), plane.begin() + std::ptrdiff_t(i), plane.begin() + std::ptrdiff_t(i + literal));
        i += literal;
    }
}

void BM_Rle(benchmark::State& state)
{
    const std::vector<std::uint16_t> values = ctValues();
    std::vector<std::uint8_t> high(values.size()), low(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        high[i] = std::uint8_t(values[i] >> 8);
        low[i] = std::uint8_t(values[i]);
    }
    std::vector<std::uint8_t> stream(64, 0), a, b;
    packBits(high, a);
    packBits(low, b);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            stream[at + k] = std::uint8_t(v >> (8 * k));
    };
    put32(0, 2);
    put32(4, 64);
    put32(8, std::uint32_t(64 + a.size()));
    stream.insert(stream.end(), a.begin(), a.end());
    stream.insert(stream.end(), b.begin(), b.end());
    std::vector<std::uint16_t> out(values.size()), plainOut(values.size());
    Rounds r;
    r.add("ours", [&] {
        codec::decodeRle(stream.data(), stream.size(), kSide, kSide, 1, 2,
                         {reinterpret_cast<std::uint8_t*>(out.data()), std::size_t(kSide) * 2});
        benchmark::DoNotOptimize(out.data());
    });
    // The plain loop: both planes unpacked with no row bookkeeping.
    r.add("plain_loop", [&] {
        auto* bytes = reinterpret_cast<std::uint8_t*>(plainOut.data());
        const std::size_t count = values.size();
        for (int plane = 0; plane < 2; ++plane) {
            const std::uint8_t* in = stream.data() + (plane ? 64 + a.size() : 64);
            const std::size_t length = plane ? b.size() : a.size();
            std::uint8_t* d = bytes + (plane ? 0 : 1);
            std::size_t done = 0, pos = 0;
            while (done < count && pos < length) {
                const auto n = static_cast<std::int8_t>(in[pos++]);
                if (n >= 0) {
                    for (int i = 0; i <= n && done < count; ++i)
                        d[2 * done++] = in[pos + i];
                    pos += std::size_t(n) + 1;
                } else if (n != -128) {
                    const std::uint8_t v = in[pos++];
                    for (int i = 0; i < 1 - n && done < count; ++i)
                        d[2 * done++] = v;
                }
            }
        }
        benchmark::DoNotOptimize(plainOut.data());
    });
    r.run(state);
    if (out != values || plainOut != values)
        state.SkipWithError("RLE decode differs from the values");
}
BENCHMARK(BM_Rle)->Iterations(300)->UseRealTime();

// --- file reading ----------------------------------------------------------------

CTagDic& dictionary()
{
    static CTagDic* d = [] {
        auto* dic = new CTagDic;
        dic->loadResource(CTagDic::kTextResourceId);
        return dic;
    }();
    return *d;
}

std::filesystem::path benchFolder()
{
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("qx_bench_hotpaths_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

std::vector<std::string> ctFiles(int count)
{
    std::vector<std::string> paths;
    const std::vector<std::uint16_t> values = ctValues();
    auto file = ctFile(values);
    for (int i = 0; i < count; ++i) {
        const std::string path = (benchFolder() / ("ct" + std::to_string(i) + ".dcm")).string();
        file->getDataset()->putAndInsertString(DCM_InstanceNumber, std::to_string(i + 1).c_str());
        file->saveFile(path.c_str(), EXS_LittleEndianExplicit);
        paths.push_back(path);
    }
    return paths;
}

void BM_ReadFiles(benchmark::State& state)
{
    const bool deferred = state.range(0) != 0;
    static const std::vector<std::string> paths = ctFiles(100);
    Rounds r;
    r.add("ours", [&] {
        for (const auto& p : paths) {
            SFDicomFile::Ptr file = SFDicomFile::create(&dictionary());
            if (!file->read(p, {deferred}))
                std::abort();
        }
    });
    r.add("dcmtk", [&] {
        for (const auto& p : paths) {
            DcmFileFormat f;
            const OFCondition c = deferred ? f.loadFileUntilTag(p.c_str(), EXS_Unknown, EGL_noChange,
                                                                DCM_MaxReadLength, ERM_autoDetect, DCM_PixelData)
                                           : f.loadFile(p.c_str());
            if (c.bad())
                std::abort();
        }
    });
    if (!deferred)
        r.add("gdcm", [&] {
            for (const auto& p : paths) {
                gdcm::Reader reader;
                reader.SetFileName(p.c_str());
                if (!reader.Read())
                    std::abort();
            }
        });
    r.run(state);
}
BENCHMARK(BM_ReadFiles)->Arg(0)->Arg(1)->Iterations(15)->UseRealTime();

// --- the frames of one object on all cores ------------------------------------------

void BM_FramesOnAllCores(benchmark::State& state)
{
    static const std::string path = [] {
        DJEncoderRegistration::registerCodecs();
        auto file = ctFile(ctValues(), 100);
        DJ_RPLossless params;
        file->getDataset()->chooseRepresentation(EXS_JPEGProcess14SV1, &params);
        const std::string p = (benchFolder() / "lossless100.dcm").string();
        file->saveFile(p.c_str(), EXS_JPEGProcess14SV1);
        return p;
    }();
    SFDicomFile::Ptr file = SFDicomFile::create(&dictionary());
    if (!file->read(path, {}))
        std::abort();
    Rounds r;
    r.add("all_cores", [&] { benchmark::DoNotOptimize(VMkImage::createFramesFromFile(*file, 0, 100, 1)); });
    r.add("serial", [&] {
        for (int k = 0; k < 100; ++k)
            benchmark::DoNotOptimize(VMkImage::createFromFile(*file, k, 1));
    });
    r.run(state);
}
BENCHMARK(BM_FramesOnAllCores)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    OFLog::configure(OFLogger::ERROR_LOG_LEVEL);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(benchFolder(), ignored);
    return 0;
}
