// Decoding one frame of every compressed transfer syntax: the image factory
// (header check, decoder, layout into an image) against the codec library
// called directly on the same bytes, where one exists (libjpeg-turbo, CharLS,
// OpenJPEG); the overhead per syntax is printed at the end. The frames come
// from the codec test fixtures, enlarged to 512 × 512 by the script's own
// tools.
#include "image/VMkImage.h"

#include <benchmark/benchmark.h>

#include <charls/charls.h>
#include <openjpeg.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace {

struct Frame {
    std::string name;
    int compression = 0, width = 0, height = 0, samples = 0, bitsStored = 0, bitsAllocated = 0, isSigned = 0;
    int photometric = 0, planar = 0, frames = 0;
    std::vector<std::uint8_t> bytes;
};

std::filesystem::path folder;
std::vector<Frame> frames;
std::map<std::string, double> ours, direct;

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void directJpeg(const Frame& f, std::vector<std::uint8_t>& out)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, f.bytes.data(), static_cast<unsigned long>(f.bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    const std::size_t row = std::size_t(cinfo.output_width) * cinfo.output_components;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW p = out.data() + cinfo.output_scanline * row;
        jpeg_read_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

void directJpegLS(const Frame& f, std::vector<std::uint8_t>& out)
{
    charls::jpegls_decoder decoder(f.bytes, true);
    decoder.decode(out);
}

void directJpeg2000(const Frame& f, const std::string& path)
{
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_TRUE);
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_setup_decoder(codec, &parameters);
    opj_image_t* image = nullptr;
    opj_read_header(stream, codec, &image);
    opj_decode(codec, stream, image);
    opj_end_decompress(codec, stream);
    opj_image_destroy(image);
    opj_destroy_codec(codec);
    opj_stream_destroy(stream);
    (void)f;
}

void decodeOurs(benchmark::State& state, const Frame* f)
{
    for (auto _ : state) {
        const PixelFormat format{.size = {f->width, f->height},
                                 .samplesPerPixel = f->samples,
                                 .bitsStored = f->bitsStored,
                                 .bitsAllocated = f->bitsAllocated,
                                 .isSigned = f->isSigned != 0,
                                 .photometric = f->photometric,
                                 .planar = static_cast<PlanarConfiguration>(f->planar)};
        std::unique_ptr<VMkImage> image = VMkImage::create(1, format, static_cast<PixelCompression>(f->compression),
                                                           {.data = f->bytes.data(), .length = f->bytes.size()});
        benchmark::DoNotOptimize(image.get());
    }
}

void decodeDirect(benchmark::State& state, const Frame* f)
{
    std::vector<std::uint8_t> out(std::size_t(f->width) * f->height * f->samples * (f->bitsAllocated > 8 ? 2 : 1));
    const std::string path = (folder / (f->name + ".j2k")).string();
    if (static_cast<PixelCompression>(f->compression) == VMkImage::Jpeg2000) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f->bytes.data()),
                                                    std::streamsize(f->bytes.size()));
    }
    for (auto _ : state) {
        if (static_cast<PixelCompression>(f->compression) == VMkImage::JpegBaseline)
            directJpeg(*f, out);
        else if (static_cast<PixelCompression>(f->compression) == VMkImage::JpegLS)
            directJpegLS(*f, out);
        else
            directJpeg2000(*f, path);
        benchmark::DoNotOptimize(out.data());
    }
}

class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // With repetitions: the median row, not the last aggregate.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            const std::string name = r.run_name.str();
            const double t = r.GetAdjustedRealTime();
            if (name.rfind("ours/", 0) == 0)
                ours[name.substr(5)] = t;
            else if (name.rfind("direct/", 0) == 0)
                direct[name.substr(7)] = t;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    folder = std::filesystem::temp_directory_path() / ("qx_bench_codec_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string script = std::string(QX_SOURCE_DIR) + "/tests/image/scripts/make_codec_fixtures.py";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + folder.string() + "' 512";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "fixture script failed\n");
        return 1;
    }
    std::ifstream manifest(folder / "manifest.tsv");
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        Frame f;
        fields >> f.name >> f.compression >> f.width >> f.height >> f.samples >> f.bitsStored >> f.bitsAllocated >>
            f.isSigned >> f.photometric >> f.planar >> f.frames;
        if (!fields || static_cast<PixelCompression>(f.compression) == VMkImage::Native)
            continue;
        f.bytes = readBytes(folder / (f.name + ".frame0"));
        frames.push_back(std::move(f));
    }
    for (const Frame& f : frames) {
        benchmark::RegisterBenchmark(("ours/" + f.name).c_str(), decodeOurs, &f)->Unit(benchmark::kMicrosecond);
        const bool peer = (static_cast<PixelCompression>(f.compression) == VMkImage::JpegBaseline && f.bitsAllocated == 8) ||
                          static_cast<PixelCompression>(f.compression) == VMkImage::JpegLS ||
                          (static_cast<PixelCompression>(f.compression) == VMkImage::Jpeg2000 && f.bytes.size() > 2 && f.bytes[1] == 0x4F);
        if (peer)
            benchmark::RegisterBenchmark(("direct/" + f.name).c_str(), decodeDirect, &f)
                ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-24s %12s %12s %8s\n", "syntax", "ours us", "library us", "ratio");
    for (const auto& [name, t] : ours) {
        const auto d = direct.find(name);
        if (d == direct.end())
            std::printf("%-24s %12.1f %12s %8s\n", name.c_str(), t, "-", "-");
        else
            std::printf("%-24s %12.1f %12.1f %8.3f\n", name.c_str(), t, d->second, t / d->second);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
