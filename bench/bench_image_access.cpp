// Image loads from the application server on loopback: 200 images of a
// server study through requestImageData (the requester, the image reply
// handler, the record's pixel build) against the same replies fetched with
// libcurl directly and decoded with the DICOM and image classes straight
// from the reply. Prints the ratio (target: at most 1.2).
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "server/ImageDataRequests.h"
#include "server/http/VMkHandler.h"
#include "server/http/VMkRequester.h"
#include "util/MemVMkStream.h"
#include "util/Messages.h"

#include "LoopServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr int kImages = 200;
CTagDic* dictionary = nullptr;
std::string replyBody;  // the reply item stream of one image: one column of a 512 x 512 CT

std::string encodeLength(std::size_t n)
{
    std::string groups(1, char(n & 0x7F));
    for (n >>= 7; n; n >>= 7)
        groups.insert(groups.begin(), char(0x80 | (n & 0x7F)));
    return groups;
}

void setUp()
{
    util::initMessageTable("en");
    dictionary = new CTagDic;
    dictionary->loadResource(CTagDic::kTextResourceId);
    const auto folder = std::filesystem::temp_directory_path() / ("qx_bench_access_" + std::to_string(::getpid()));
    const std::string command = "/usr/bin/python3 " QX_SOURCE_DIR "/tests/server/scripts/make_local_images.py " +
                                folder.string() + " 1";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "fixture script failed\n");
        std::exit(1);
    }
    std::ifstream in(folder / "ct0000.dcm", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string object = bytes.str();
    replyBody = "\x05" + encodeLength(object.size()) + object + "\x02";
    std::filesystem::remove_all(folder);
}

double throughRequestImageData(int port)
{
    VMkRequester requester;
    requester.setUrl("http://127.0.0.1:" + std::to_string(port) + "/qx");
    StudyInfo study(StudyInfo::kSourceServer);
    study.setServer(&requester);
    study.setValueString(12, "1.2.3");
    auto* series = new SeriesInfo(&study, false);
    study.addChild(series);
    for (int i = 0; i < kImages; ++i) {
        auto* image = new ImageInfo(&study, false, false);
        image->setAttrString(ImageAttr::SopInstanceUid, "1.2.3." + std::to_string(i));
        series->addImage(image);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kImages; ++i) {
        ImageInfo& image = *series->getImage(i);
        requestImageData(nullptr, dictionary, nullptr, image, 2, false, false, false, -1);
        if (!image.hasPixelImage()) {
            std::fprintf(stderr, "no pixels\n");
            std::exit(1);
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

double directly(int port)
{
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/qx";
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kImages; ++i) {
        // A connection per request, as the requester makes them.
        CURL* curl = curl_easy_init();
        curl_slist* headers = curl_slist_append(nullptr, "Expect:");
        const std::string body = "MfcISAPICommand=getImage&createDate=&studyIUID=1.2.3&seriesIUID=&sopIUID=1.2.3." +
                                 std::to_string(i) + "&position=0&imageType=D___&discNo=&discSide=&LANG=en\r\n";
        std::string reply;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
        curl_easy_perform(curl);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        // The column's payload: after the type byte and the length.
        std::size_t at = 1;
        while (at < reply.size() && (static_cast<unsigned char>(reply[at]) & 0x80))
            ++at;
        ++at;
        MemVMkStream stream;
        stream.attach(reinterpret_cast<const std::uint8_t*>(reply.data()) + at, reply.size() - at - 1);
        SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
        std::unique_ptr<VMkImage> image;
        if (file->parse(&stream, reply.size() - at - 1, false, std::string(), nullptr, nullptr))
            image = VMkImage::createFromFile(*file, 0, 0);
        if (!image) {
            std::fprintf(stderr, "direct decode failed\n");
            std::exit(1);
        }
        benchmark::DoNotOptimize(image.get());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RequestImageData(benchmark::State& state)
{
    LoopServer server(replyBody);
    for (auto _ : state)
        state.SetIterationTime(throughRequestImageData(server.port));
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_RequestImageData)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CurlAndDecodeDirectly(benchmark::State& state)
{
    LoopServer server(replyBody);
    for (auto _ : state)
        state.SetIterationTime(directly(server.port));
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_CurlAndDecodeDirectly)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    LoopServer server(replyBody);
    double ours = 1e9, direct = 1e9;
    for (int run = 0; run < 5; ++run) {
        ours = std::min(ours, throughRequestImageData(server.port));
        direct = std::min(direct, directly(server.port));
    }
    std::printf("%d server images: requestImageData %.3f s, libcurl and decoding directly %.3f s, ratio %.2f "
                "(target <= 1.2)\n",
                kImages, ours, direct, ours / direct);
    benchmark::Shutdown();
    return 0;
}
