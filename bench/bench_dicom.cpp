// Parsing a folder of generated CT files: the data-set parser against
// DCMTK's dcmdump on the same files, with the ratio printed at the end.
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSet.h"
#include "util/FileVMkStream.h"
#include "util/MemVMkStream.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 40;
std::filesystem::path folder;
std::vector<std::filesystem::path> files;
double oursSeconds = 0, dcmdumpSeconds = 0;

// One CT slice of 512 x 512 16-bit samples with a typical header and a
// nested sequence, written as a Part-10 file in explicit VR little endian.
void writeCT(const std::filesystem::path& path, int index)
{
    SFElementSet meta, ds;
    meta.setString(0x0002, 0x0001, "OB", std::string("\0\1", 2));
    meta.setString(0x0002, 0x0002, "UI", "1.2.840.10008.5.1.4.1.1.2");
    meta.setString(0x0002, 0x0003, "UI", "1.2.3.4.5." + std::to_string(index));
    meta.setString(0x0002, 0x0010, "UI", "1.2.840.10008.1.2.1");
    ds.setString(0x0008, 0x0005, "CS", "ISO_IR 100");
    ds.setString(0x0008, 0x0008, "CS", "ORIGINAL\\PRIMARY\\AXIAL");
    ds.setString(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.2");
    ds.setString(0x0008, 0x0018, "UI", "1.2.3.4.5." + std::to_string(index));
    ds.setString(0x0008, 0x0020, "DA", "20240131");
    ds.setString(0x0008, 0x0060, "CS", "CT");
    ds.setString(0x0008, 0x0070, "LO", "Maker");
    ds.setString(0x0010, 0x0010, "PN", "Doe^John");
    ds.setString(0x0010, 0x0020, "LO", "ID0001");
    for (int i = 0; i < 60; ++i)
        ds.setString(0x0018, static_cast<std::uint16_t>(0x1000 + i), "LO", "value " + std::to_string(i));
    SFElementSet* item = ds.putSequence(0x0008, 0x1140)->addItem();
    item->setString(0x0008, 0x1150, "UI", "1.2.840.10008.5.1.4.1.1.2");
    item->setString(0x0008, 0x1155, "UI", "1.2.3.4.6");
    ds.setString(0x0020, 0x000D, "UI", "1.2.3.4");
    ds.setString(0x0020, 0x0032, "DS", "-250\\-250\\" + std::to_string(index));
    ds.putUInt16(0x0028, 0x0002, "US", 1);
    ds.setString(0x0028, 0x0004, "CS", "MONOCHROME2");
    ds.putUInt16(0x0028, 0x0010, "US", 512);
    ds.putUInt16(0x0028, 0x0011, "US", 512);
    ds.putUInt16(0x0028, 0x0100, "US", 16);
    ds.putUInt16(0x0028, 0x0101, "US", 12);
    std::vector<std::uint16_t> pixels(512 * 512);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint16_t>((i * 7 + static_cast<std::size_t>(index)) & 0xFFF);
    ds.putValueVR(0x7FE0, 0x0010, "OW", pixels.data(), static_cast<std::uint32_t>(pixels.size() * 2));
    MemVMkStream out(false);
    out.write(std::string(128, '\0').data(), 128);
    out.write("DICM", 4);
    meta.write(&out, 1, true, false);
    ds.write(&out, 1, false, false);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.buffer().data()), static_cast<std::streamsize>(out.size()));
}

void setUp()
{
    folder = std::filesystem::temp_directory_path() / ("qx_bench_dicom_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kFiles; ++i) {
        files.push_back(folder / ("ct" + std::to_string(i) + ".dcm"));
        writeCT(files.back(), i);
    }
}

// Reads a file into memory (block reads) and parses meta group and data set.
bool parseFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    FileVMkStream file(fd, true);
    MemVMkStream memory(false);
    const bool read = memory.resize(file, static_cast<std::size_t>(file.size()));
    ::close(fd);
    if (!read || memory.size() < 144)
        return false;
    memory.setPosition(140);
    const std::uint32_t metaLength = memory.readU32();
    memory.setPosition(132);
    SFElementSet meta, ds;
    return meta.parse(nullptr, &memory, 1, metaLength + 12, false, nullptr, nullptr) &&
           ds.parse(nullptr, &memory, 1, 0xFFFFFFFF, false, nullptr, nullptr);
}

void BM_ParseCTFolder(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& f : files)
            if (!parseFile(f))
                state.SkipWithError("parse failed");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ParseCTFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DcmdumpCTFolder(benchmark::State& state)
{
    std::string command = "dcmdump -q";
    for (const auto& f : files)
        command += " " + f.string();
    command += " >/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("dcmdump failed");
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_DcmdumpCTFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the mean real time of each run to print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            // With repetitions: the median row, not the last aggregate.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            const double seconds = r.GetAdjustedRealTime() / 1e3;  // milliseconds
            if (r.benchmark_name().find("BM_ParseCTFolder") != std::string::npos)
                oursSeconds = seconds;
            else if (r.benchmark_name().find("BM_DcmdumpCTFolder") != std::string::npos)
                dcmdumpSeconds = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    setUp();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (oursSeconds > 0 && dcmdumpSeconds > 0)
        std::printf("%d CT files: ours %.1f ms, dcmdump %.1f ms, dcmdump / ours = %.1f\n", kFiles,
                    oursSeconds * 1e3, dcmdumpSeconds * 1e3, dcmdumpSeconds / oursSeconds);
    std::filesystem::remove_all(folder);
    benchmark::Shutdown();
    return 0;
}
