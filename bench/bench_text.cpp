// Splitting and escaping texts of the size that study lists and XML reports hold.
#include "util/TextUtil.h"

#include <benchmark/benchmark.h>

#include <string>

static void BM_SplitString(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "患者名\\1.2.840.10008." + std::to_string(i);
    std::vector<std::string> out;
    for (auto _ : state) {
        util::splitString(out, text, "\\");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SplitString);

static void BM_EscapeXml(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "<a href=\"x\">R&D 患者 'quoted'</a>\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(util::escapeXml(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EscapeXml);

BENCHMARK_MAIN();
