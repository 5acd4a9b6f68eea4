// The application-server client on loopback: 2,000 small commands through
// the requester against the same requests made with libcurl directly, and
// the reply item stream parse rate over 100 MB of column items against a
// memcpy of the same bytes. Prints both ratios (target: requester at least
// 0.9 of libcurl directly).
#include "server/http/VMkHandler.h"
#include "server/http/VMkRequester.h"
#include "util/MemVMkStream.h"

#include "LoopServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kCommands = 2000;

std::size_t discard(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

double requesterSeconds(int port)
{
    VMkRequester r;
    r.setUrl("http://127.0.0.1:" + std::to_string(port) + "/qx");
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCommands; ++i)
        benchmark::DoNotOptimize(r.requestString("getOptionState", "KEY=USERLOGIN"));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double directSeconds(int port)
{
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/qx";
    const std::string body = "MfcISAPICommand=getOptionState&KEY=USERLOGIN\r\n";
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCommands; ++i) {
        CURL* curl = curl_easy_init();
        curl_slist* headers = curl_slist_append(nullptr, "Accept: User-Agent: HttpRequester");
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_perform(curl);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 100 MB of rows of ten 100-byte columns.
std::vector<std::uint8_t> columnStream()
{
    std::vector<std::uint8_t> out{1, 0};
    const std::string value(100, 'v');
    while (out.size() < (std::size_t(100) << 20)) {
        out.insert(out.end(), {3, 0});
        for (int c = 0; c < 10; ++c) {
            out.push_back(5);
            out.push_back(100);
            out.insert(out.end(), value.begin(), value.end());
        }
        out.insert(out.end(), {4, 0});
    }
    out.push_back(2);
    return out;
}

class ColumnReader : public VMkHandler {
public:
    std::size_t bytes = 0;
    void onColumn(VMkStream& stream, std::uint32_t length) override { bytes += readString(stream, length).size(); }
};

const std::vector<std::uint8_t>& stream100()
{
    static const std::vector<std::uint8_t> s = columnStream();
    return s;
}

double parseSeconds()
{
    const auto& s = stream100();
    const auto start = std::chrono::steady_clock::now();
    MemVMkStream stream;
    stream.attach(s.data(), s.size());
    ColumnReader reader;
    reader.parse(stream);
    benchmark::DoNotOptimize(reader.bytes);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double copySeconds()
{
    const auto& s = stream100();
    std::vector<std::uint8_t> target(s.size());
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(target.data(), s.data(), s.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RequesterCommands(benchmark::State& state)
{
    LoopServer server;
    for (auto _ : state)
        state.SetIterationTime(requesterSeconds(server.port));
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_RequesterCommands)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DirectCurlCommands(benchmark::State& state)
{
    LoopServer server;
    for (auto _ : state)
        state.SetIterationTime(directSeconds(server.port));
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_DirectCurlCommands)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ParseColumnItems(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(parseSeconds());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream100().size()));
}
BENCHMARK(BM_ParseColumnItems)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    LoopServer server;
    const double viaRequester = requesterSeconds(server.port);
    const double direct = directSeconds(server.port);
    std::printf("2000 commands: requester %.3f s, libcurl directly %.3f s, ratio %.2f (target >= 0.9)\n", viaRequester,
                direct, direct / viaRequester);
    const double parse = parseSeconds();
    const double copy = copySeconds();
    std::printf("100 MB of column items: parse %.3f s (%.0f MB/s), memcpy %.3f s, ratio %.2f\n", parse,
                100.0 / parse, copy, copy / parse);
    benchmark::Shutdown();
    return 0;
}
