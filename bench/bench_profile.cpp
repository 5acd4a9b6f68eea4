// Display profile lookups: findProfileForImage over 10,000 images in 50
// series and buildSeriesProfile over the 50 series, with 0, 20 and 200 site
// profiles, letter case counting or not. Each runs against a literal
// implementation of the lookup steps (case-folded copies, split key lists)
// on the same input; the answers must agree. The image lookup must not
// allocate. Ratios are printed at the end.

#include "settings/IniFileManager.h"
#include "settings/ProfileWWWLEdit.h"
#include "settings/profile/OverlayData.h"
#include "settings/profile/OverlayList.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileFusion.h"
#include "settings/profile/ProfileLayout.h"
#include "settings/profile/ProfileList.h"
#include "settings/profile/ProfileRecon.h"
#include "settings/profile/ProfileRecordViews.h"
#include "settings/profile/ProfileScaling.h"
#include "settings/profile/ProfileWWWLInit.h"
#include "util/TextUtil.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

// Every allocation of the program is counted.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// The thread's CPU time in ns: the machine may be busy with other work.
double cpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

constexpr int kSeriesCount = 50;
constexpr int kImagesPerSeries = 200;
constexpr int kStudyCount = 5;

// Study, series and image columns and slots the lookups read.
constexpr int kStudyColumnCount = 141;
constexpr int kAnyColumn = 50;

class BenchStudy : public ProfileStudyView {
public:
    BenchStudy() : columns(kStudyColumnCount) {}
    std::string_view studyColumn(int column) const override
    {
        return column >= 0 && column < kStudyColumnCount ? std::string_view(columns[std::size_t(column)])
                                                         : std::string_view();
    }
    int studySeriesCount() const override { return kSeriesCount / kStudyCount; }
    bool isPetCtStudy() const override { return false; }
    bool isPetMrStudy() const override { return false; }
    std::vector<std::string> columns;
};

class BenchImage : public ProfileImageView {
public:
    BenchImage() : attrs(62) {}
    std::string_view imageAttr(int slot) const override
    {
        return slot >= 0 && slot < 62 ? std::string_view(attrs[std::size_t(slot)]) : std::string_view();
    }
    bool isSecondaryCaptureImage() const override { return secondaryCapture; }
    const ProfileStudyView* imageStudy() const override { return study; }
    std::vector<std::string> attrs;
    bool secondaryCapture = false;
    const BenchStudy* study = nullptr;
};

class BenchSeries : public ProfileSeriesView {
public:
    BenchSeries() : columns(23) {}
    std::string_view seriesColumn(int column) const override
    {
        return column >= 0 && column < 23 ? std::string_view(columns[std::size_t(column)]) : std::string_view();
    }
    const ProfileImageView* firstImage() const override { return images.empty() ? nullptr : images.front().get(); }
    const ProfileStudyView* seriesStudy() const override { return study; }
    std::vector<std::string> columns;
    std::vector<std::unique_ptr<BenchImage>> images;
    const BenchStudy* study = nullptr;
};

const std::vector<std::string> kModalities = {"CT", "MR", "CR", "DX", "US", "XA", "NM", "PT", "MG", "SC"};
const std::vector<std::string> kBodyParts = {"HEAD", "NECK", "CHEST", "ABDOMEN", "PELVIS", "HEAD_NECK", "SPINE",
                                             "KNEE", "BREAST", ""};
const std::vector<std::string> kDescriptions = {"AXIAL 5mm", "Axial 1mm", "CORONAL", "T1 SAG", "T2 AX", "FLAIR",
                                                "DWI", "Scout", "CONTRAST ART", "VENOUS"};

// The records: 5 studies, 50 series, 200 images each.
struct Records {
    std::vector<std::unique_ptr<BenchStudy>> studies;
    std::vector<std::unique_ptr<BenchSeries>> series;
    std::vector<const BenchImage*> images;

    Records()
    {
        std::mt19937 random(7);
        const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
        for (int s = 0; s < kStudyCount; ++s) {
            auto study = std::make_unique<BenchStudy>();
            study->columns[27] = kModalities[std::size_t(s) % 3];
            study->columns[28] = pick(kBodyParts);
            study->columns[43] = "SCANNER_" + std::to_string(s);
            study->columns[77] = s % 2 ? "ROUTINE HEAD" : "Follow-up";
            study->columns[124] = "AE_" + std::to_string(s);
            study->columns[125] = s % 2 ? "NORTH HOSPITAL" : "South clinic";
            study->columns[kAnyColumn] = "GROUP" + std::to_string(s % 3);
            studies.push_back(std::move(study));
        }
        for (int n = 0; n < kSeriesCount; ++n) {
            auto s = std::make_unique<BenchSeries>();
            s->study = studies[std::size_t(n % kStudyCount)].get();
            const std::string modality = kModalities[std::size_t(n) % kModalities.size()];
            const bool capture = n % 7 == 3;
            s->columns[3] = modality;
            s->columns[2] = pick(kBodyParts);
            s->columns[4] = "PROTO " + pick(kDescriptions);
            s->columns[8] = pick(kDescriptions);
            for (int i = 0; i < kImagesPerSeries; ++i) {
                auto image = std::make_unique<BenchImage>();
                image->attrs[45] = modality;
                image->attrs[44] = i % 50 == 0 ? pick(kBodyParts) : s->columns[2];
                image->attrs[46] = s->columns[4];
                image->attrs[61] = s->columns[8];
                image->secondaryCapture = capture;
                image->study = s->study;
                images.push_back(image.get());
                s->images.push_back(std::move(image));
            }
            series.push_back(std::move(s));
        }
    }
};

const Records& records()
{
    static const Records r;
    return r;
}

std::string lowerSome(const std::string& text, std::mt19937& random)
{
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z' && random() % 3 == 0)
            c = char(c - 'A' + 'a');
    return out;
}

// A site's profiles: modality, sub-key, individual and SC profiles, each
// tagged with its index + 1 in its settings and its parts, so that merged
// profiles show where their parts came from.
std::unique_ptr<ProfileList> makeList(int count, bool fold)
{
    auto list = std::make_unique<ProfileList>();
    list->noDistinctCapital = fold;
    std::mt19937 random(11);
    const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    IniFileManager empty;
    const auto tag = [](ProfileData& p, int t) {
        p.recvBufferSize = t;
        p.layout->skipSeries = t;
        p.scaling->cacheImageBytes = t;
        p.wwwlInit->voiLutNTurn = t;
        p.wwwlEdit->optimizeSlope = t;
        p.recon->degree = t;
        p.fusion->flatRate = t;
        p.overlay->layouts[0]->unitNum = t;
        p.printOverlay->layouts[0]->unitNum = t;
        p.mprOverlay->layouts[0]->unitNum = t;
    };
    tag(*list->defaultProfile, 0);
    for (int i = 0; i < count; ++i) {
        const std::string modality = pick(kModalities);
        std::string name;
        bool individual = false;
        switch (i % 5) {
        case 0:
            name = modality;
            break;
        case 1:
            name = modality + ":" + pick(kBodyParts) + "|" + pick(kBodyParts);
            break;
        case 2:
            name = modality + ":" + pick(kBodyParts);
            break;
        case 3:
            name = modality + ":site " + std::to_string(i) + "(indiv.)";
            individual = true;
            break;
        default:
            name = i % 2 ? "SC:" + modality : "SC:" + modality + ":" + pick(kBodyParts);
            break;
        }
        if (fold)
            name = lowerSome(name, random);
        auto* p = new ProfileData(false);
        p->read(empty, name, false);
        p->exactSubKey = random() % 3 == 0;
        if (individual) {
            p->bodySubKey = pick(kBodyParts) + "|" + pick(kBodyParts);
            if (random() % 2)
                p->seriesDescriptionSubKey = pick(kDescriptions).substr(0, 3);
            if (random() % 3 == 0) {
                p->anyStudyInfoSubKey = "GROUP1";
                p->anyStudyInfoIndex = kAnyColumn;
            }
            if (random() % 4 == 0)
                p->institutionSubKey = "NORTH";
            if (fold)
                p->bodySubKey = lowerSome(p->bodySubKey, random);
        }
        p->layout->exists = random() % 2;
        p->scaling->exists = random() % 2;
        p->wwwlInit->exists = random() % 2;
        p->recon->exists = random() % 4 == 0;
        p->overlay->exist = random() % 4 == 0;
        tag(*p, i + 1);
        list->push_back(p);
    }
    return list;
}

// The lookup steps as they read, with folded copies and split key lists ------

struct LiteralValues {
    std::string modality;
    std::vector<std::string> values = std::vector<std::string>(8);
    const ProfileStudyView* study = nullptr;
    bool secondaryCapture = false;
};

class LiteralLookup {
public:
    LiteralLookup(const ProfileList& list) : list_(list), fold_(list.noDistinctCapital) {}

    LiteralValues collect(const ProfileImageView& image) const
    {
        LiteralValues v;
        const ProfileStudyView* study = image.imageStudy();
        const auto col = [&](int c) { return study ? std::string(study->studyColumn(c)) : std::string(); };
        v.modality = fold(std::string(image.imageAttr(45)));
        v.values = {std::string(image.imageAttr(44)), std::string(image.imageAttr(46)), col(43), col(125),
                    col(124), std::string(image.imageAttr(61)), col(77), ""};
        for (std::string& s : v.values)
            s = fold(s);
        v.study = study;
        v.secondaryCapture = image.isSecondaryCaptureImage();
        return v;
    }
    LiteralValues collect(const ProfileSeriesView& series) const
    {
        LiteralValues v;
        const ProfileStudyView* study = series.seriesStudy();
        const auto col = [&](int c) { return study ? std::string(study->studyColumn(c)) : std::string(); };
        v.modality = fold(std::string(series.seriesColumn(3)));
        v.values = {std::string(series.seriesColumn(2)), std::string(series.seriesColumn(4)), col(43), col(125),
                    col(124), std::string(series.seriesColumn(8)), col(77), ""};
        for (std::string& s : v.values)
            s = fold(s);
        v.study = study;
        v.secondaryCapture = series.firstImage()->isSecondaryCaptureImage();
        return v;
    }

    // The result list of the series and image lookups.
    std::vector<const ProfileData*> resultList(const LiteralValues& v) const
    {
        std::vector<const ProfileData*> exact, contains;
        const ProfileData *sc = nullptr, *scModality = nullptr, *modality = nullptr;
        const auto note = [&](const ProfileData* p) { (p->exactSubKey ? exact : contains).push_back(p); };
        if (v.secondaryCapture) {
            for (const ProfileData* p : list_) {
                const std::string n = fold(p->name);
                const std::size_t colon = n.find(':');
                if (colon == std::string::npos) {
                    if (n == "SC" && !sc)
                        sc = p;
                    continue;
                }
                if (n.substr(0, colon) != "SC")
                    continue;
                const std::string r = n.substr(colon + 1);
                const std::size_t second = r.find(':');
                if (second == std::string::npos) {
                    if (r == v.modality && !scModality)
                        scModality = p;
                } else if (r.substr(0, second) == v.modality && matches(*p, r.substr(second + 1), v)) {
                    note(p);
                }
            }
        }
        std::vector<const ProfileData*> result(exact);
        if (v.modality == "SC") {
            result.insert(result.end(), contains.begin(), contains.end());
            if (sc)
                result.push_back(sc);
            return result;
        }
        for (const ProfileData* p : list_) {
            const std::string n = fold(p->name);
            const std::size_t colon = n.find(':');
            if (colon != std::string::npos) {
                const std::string prefix = n.substr(0, colon);
                if (prefix != "SC" && prefix == v.modality && matches(*p, n.substr(colon + 1), v))
                    note(p);
            } else if (n != "SC" && n == v.modality && !modality) {
                modality = p;
            }
        }
        result = exact;
        result.insert(result.end(), contains.begin(), contains.end());
        for (const ProfileData* p : {scModality, sc, modality})
            if (p)
                result.push_back(p);
        return result;
    }

    const ProfileData* findProfileForImage(const ProfileImageView& image) const
    {
        const auto result = resultList(collect(image));
        return result.empty() ? list_.defaultProfile.get() : result.front();
    }
    std::unique_ptr<ProfileData> buildSeriesProfile(const ProfileSeriesView& series) const
    {
        auto result = resultList(collect(series));
        if (result.empty())
            return list_.defaultProfile->clone();
        result.push_back(list_.defaultProfile.get());
        return ProfileData::merge(result);
    }

private:
    std::string fold(std::string text) const { return fold_ ? ProfileList::toUpper(text) : text; }

    bool matches(const ProfileData& p, const std::string& remainder, const LiteralValues& v) const
    {
        std::string text = remainder;
        const std::string mark = fold_ ? "(INDIV.)" : "(indiv.)";
        const bool individual =
            text.size() > mark.size() && text.compare(text.size() - mark.size(), mark.size(), mark) == 0;
        std::vector<std::string> values = v.values;
        std::vector<std::string> keys;
        if (individual) {
            if (p.anyStudyInfoIndex != -1 && v.study)
                values[7] = fold(std::string(v.study->studyColumn(p.anyStudyInfoIndex)));
            keys = {p.bodySubKey,      p.protocolSubKey, p.deviceSubKey, p.institutionSubKey, p.aeTitleSubKey,
                    p.seriesDescriptionSubKey, p.studyDescriptionSubKey, p.anyStudyInfoSubKey};
            for (std::string& k : keys)
                k = fold(k);
        } else {
            util::splitString(keys, remainder, "|");
        }
        return p.exactSubKey ? ProfileList::matchExact(keys, values, individual)
                             : ProfileList::matchContains(keys, values, individual);
    }

    const ProfileList& list_;
    bool fold_;
};

// Where each part of a merged profile came from.
std::array<int, 10> partTags(const ProfileData& p)
{
    return {p.recvBufferSize,
            p.layout ? p.layout->skipSeries : -1,
            p.scaling ? p.scaling->cacheImageBytes : -1,
            p.wwwlInit ? p.wwwlInit->voiLutNTurn : -1,
            p.wwwlEdit ? p.wwwlEdit->optimizeSlope : -1,
            p.recon ? p.recon->degree : -1,
            p.fusion ? p.fusion->flatRate : -1,
            p.overlay ? p.overlay->layouts[0]->unitNum : -1,
            p.printOverlay ? p.printOverlay->layouts[0]->unitNum : -1,
            p.mprOverlay ? p.mprOverlay->layouts[0]->unitNum : -1};
}

// Mean ns per lookup by (lookup, profiles, fold, literal).
std::map<std::string, double> meanNs;

std::string key(const char* lookup, int profiles, bool fold, bool literal)
{
    return std::string(lookup) + "/" + std::to_string(profiles) + "/" + (fold ? "fold" : "case") + "/" +
           (literal ? "literal" : "list");
}

void BM_ImageLookup(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool fold = state.range(1) != 0;
    const bool literal = state.range(2) != 0;
    const auto list = makeList(count, fold);
    const LiteralLookup reference(*list);
    const auto& images = records().images;
    for (const BenchImage* image : images) {
        if (list->findProfileForImage(image) != reference.findProfileForImage(*image)) {
            state.SkipWithError("the lookup and the literal steps disagree");
            return;
        }
    }
    long allocated = 0;
    long lookups = 0;
    const double start = cpuNs();
    for (auto _ : state) {
        const long before = allocations.load(std::memory_order_relaxed);
        for (const BenchImage* image : images) {
            if (literal)
                benchmark::DoNotOptimize(reference.findProfileForImage(*image));
            else
                benchmark::DoNotOptimize(list->findProfileForImage(image));
        }
        allocated += allocations.load(std::memory_order_relaxed) - before;
        lookups += long(images.size());
    }
    const double ns = (cpuNs() - start) / double(lookups);
    meanNs[key("image", count, fold, literal)] = ns;
    state.counters["ns_per_lookup"] = ns;
    state.counters["allocs_per_lookup"] = double(allocated) / double(lookups);
    if (!literal && allocated != 0)
        state.SkipWithError("the image lookup allocated");
    state.SetItemsProcessed(lookups);
}

void BM_SeriesProfile(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool fold = state.range(1) != 0;
    const bool literal = state.range(2) != 0;
    const auto list = makeList(count, fold);
    const LiteralLookup reference(*list);
    const auto& series = records().series;
    for (const auto& s : series) {
        if (partTags(*list->buildSeriesProfile(s.get())) != partTags(*reference.buildSeriesProfile(*s))) {
            state.SkipWithError("the series profile and the literal steps disagree");
            return;
        }
    }
    long lookups = 0;
    const double start = cpuNs();
    for (auto _ : state) {
        for (const auto& s : series) {
            if (literal)
                benchmark::DoNotOptimize(reference.buildSeriesProfile(*s));
            else
                benchmark::DoNotOptimize(list->buildSeriesProfile(s.get()));
        }
        lookups += long(series.size());
    }
    const double ns = (cpuNs() - start) / double(lookups);
    meanNs[key("series", count, fold, literal)] = ns;
    state.counters["ns_per_series"] = ns;
    state.SetItemsProcessed(lookups);
}

void arguments(benchmark::internal::Benchmark* b)
{
    for (int profiles : {0, 20, 200})
        for (int fold : {0, 1})
            for (int literal : {0, 1})
                b->Args({profiles, fold, literal});
    b->ArgNames({"profiles", "fold", "literal"});
}

BENCHMARK(BM_ImageLookup)->Apply(arguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesProfile)->Apply(arguments)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* lookup : {"image", "series"}) {
        for (int profiles : {0, 20, 200}) {
            for (bool fold : {false, true}) {
                const auto own = meanNs.find(key(lookup, profiles, fold, false));
                const auto literal = meanNs.find(key(lookup, profiles, fold, true));
                if (own == meanNs.end() || literal == meanNs.end())
                    continue;
                std::printf("%-6s %3d profiles %-4s: %9.1f ns CPU per lookup, literal steps %9.1f ns (%.1fx)\n", lookup,
                            profiles, fold ? "fold" : "case", own->second, literal->second,
                            literal->second / own->second);
            }
        }
    }
    const auto target = meanNs.find(key("image", 200, true, false));
    if (target != meanNs.end() && target->second > 2000)
        std::printf("image lookup at 200 profiles is above the 2 us target\n");
    return 0;
}
