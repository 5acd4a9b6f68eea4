// Command availability for a full menu and tool-bar set of 1650 commands
// (the fixed lists, every command with a condition and further plain ids),
// against looking the same answers up in a precomputed bit set. Prints the
// time of the whole set and the ratio; the target is under 0.5 ms a set.

#include "app/QXImageApp.h"
#include "app/CommandAvailability.h"
#include "app/base/LoginInfo.h"
#include "settings/IniFileMap.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SecondsReporter.h"

namespace {

constexpr std::size_t kCommandCount = 1650;

class BenchApp : public QXImageApp {
public:
    BenchApp()
    {
        auto common = std::make_unique<IniFileMap>();
        common->setBool("OPTION", "EVERYONE_CAN_BE_CLIP", false);
        common->setBool("OPTION", "SNAPSHOT_MENU", true);
        common->setBool("OPTION", "PUBLEVEL_MENU", true);
        for (int i = 0; i < 200; ++i)
            common->setString("OPTION", "KEY" + std::to_string(i), "value");
        commonIni = std::move(common);
        startupIni = std::make_unique<IniFileMap>();
        startupIni->setBool("PERFUSION_ANALYSIS", "ENABLE_PERFUSION_ANALYSIS", true);
        getLoginInfo()->level = 3;
        getLoginInfo()->permissions = 0x30800;
        manualUrl = "manual/index.html";
    }
};

std::unique_ptr<BenchApp> app;
std::vector<int> commands;
std::bitset<65536> disabledSet;
std::map<std::string, double> seconds;

// The lists, the ids around the conditioned commands and plain ids after
// them, 1650 in all.
void makeCommandSet()
{
    std::set<int> ids;
    for (auto list : {CommandAvailability::perfusionCommands(), CommandAvailability::mediaViewerKind2Commands(),
                      CommandAvailability::withheldCommands()})
        for (const auto& range : list)
            for (std::uint32_t id = range.first; id <= range.last; ++id)
                ids.insert(static_cast<int>(id));
    for (int id = 34170; ids.size() < 900; ++id)
        ids.insert(id);
    for (int id = 32768; ids.size() < kCommandCount; ++id)
        ids.insert(id);
    commands.assign(ids.begin(), ids.end());
    for (int id : commands)
        disabledSet[static_cast<std::size_t>(id)] = app->isCommandDisabled(id, 0);
}

void BM_IsCommandDisabledSet(benchmark::State& state)
{
    for (auto _ : state) {
        int disabled = 0;
        for (int id : commands)
            disabled += app->isCommandDisabled(id, 0) ? 1 : 0;
        benchmark::DoNotOptimize(disabled);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(commands.size()));
}
BENCHMARK(BM_IsCommandDisabledSet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BitSetLookupSet(benchmark::State& state)
{
    for (auto _ : state) {
        int disabled = 0;
        for (int id : commands)
            disabled += disabledSet[static_cast<std::size_t>(id)] ? 1 : 0;
        benchmark::DoNotOptimize(disabled);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(commands.size()));
}
BENCHMARK(BM_BitSetLookupSet)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    app = std::make_unique<BenchApp>();
    makeCommandSet();
    SecondsReporter reporter(seconds, "/");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double asked = seconds["BM_IsCommandDisabledSet"];
    const double looked = seconds["BM_BitSetLookupSet"];
    if (asked > 0 && looked > 0)
        std::printf("%zu commands: isCommandDisabled %.4f ms a set (target < 0.5), bit set %.4f ms, ratio %.1f\n",
                    commands.size(), asked * 1e3, looked * 1e3, asked / looked);
    app.reset();
    benchmark::Shutdown();
    return 0;
}
