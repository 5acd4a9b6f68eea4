// Where an image record's first window comes from (profile flags, VOI LUTs,
// SUV, the histogram of its pixels, the full range) and the rendering
// settings its pixel images receive. Percentiles and DICOM fixtures come from
// numpy and pydicom (tests/model/scripts/make_display.py).

#include "StudyTestSupport.h"
#include "TempDir.h"
#include "TestSource.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "image/CVoilutCntrl.h"
#include "image/ColorMapData.h"
#include "image/OpacityData.h"
#include "image/OpacityList.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "model/StudyInfo.h"
#include "settings/IniFileManager.h"
#include "settings/MovieSettings.h"
#include "settings/ProfileWWWLEdit.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileWWWLInit.h"
#include "settings/profile/SuvUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace image_display_test {

struct Window {
    double width, centre;
};

std::string runFixture(const std::string& arguments)
{
    const std::string command = "/usr/bin/python3 " + std::string(testSourceDir()) +
                                "/tests/model/scripts/make_display.py " + arguments + " 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        EXPECT_EQ(pclose(pipe), 0) << command << "\n" << out;
    }
    return out;
}

std::vector<double> numbersOf(const std::string& text)
{
    std::istringstream in(text);
    return {std::istream_iterator<double>(in), std::istream_iterator<double>()};
}

struct ImageKind {
    const char* name;
    int bits, allocated;
    bool isSigned;
};
const ImageKind k8{"8-bit", 8, 8, false};
const ImageKind k12s{"12-bit signed", 12, 16, true};
const ImageKind k16u{"16-bit unsigned", 16, 16, false};

VMkImage* pixelsOf(const ImageKind& kind, const std::vector<int>& values, int width, int height)
{
    std::vector<std::uint8_t> bytes;
    for (int v : values) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xff));
        if (kind.allocated > 8)
            bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    }
    const PixelFormat format{.size = {width, height}, .samplesPerPixel = 1, .bitsStored = kind.bits,
                             .bitsAllocated = kind.allocated, .isSigned = kind.isSigned};
    const PixelInput input{.data = bytes.data(), .length = bytes.size(), .maskHighBits = !kind.isSigned};
    return VMkImage::create(1, format, PixelCompression::Native, input).release();
}

// 64 x 64 values spread over the kind's range; none is frequent enough to
// count as background. flat: every value 7.
std::vector<int> spreadValues(const ImageKind& kind, bool flat)
{
    std::vector<int> v(4096);
    for (int i = 0; i < 4096; ++i)
        v[std::size_t(i)] = flat ? 7
                            : kind.bits == 8 ? (i * 37) % 256
                            : kind.isSigned  ? (i * 1237) % 4096 - 2048
                                             : (i * 7919) % 65536;
    return v;
}

std::vector<int> readRaw(const std::filesystem::path& file, const ImageKind& kind)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int> v;
    const std::size_t step = kind.allocated > 8 ? 2 : 1;
    for (std::size_t i = 0; i + step <= bytes.size(); i += step) {
        int value = static_cast<std::uint8_t>(bytes[i]);
        if (step == 2)
            value |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        if (kind.isSigned && value >= (1 << (kind.allocated - 1)))
            value -= 1 << kind.allocated;
        v.push_back(value);
    }
    return v;
}

void expectWindow(const ImageInfo& r, Window w, const std::string& what)
{
    double width = 0, centre = 0;
    r.getWindow(width, centre);
    EXPECT_DOUBLE_EQ(width, w.width) << what;
    EXPECT_DOUBLE_EQ(centre, w.centre) << what;
    if (const VMkImage* image = r.getPixelImage()) {
        EXPECT_DOUBLE_EQ(image->getWindowWidth(), w.width) << what << " (pixel image)";
        EXPECT_DOUBLE_EQ(image->getWindowCenter(), w.centre) << what << " (pixel image)";
    }
}

using PartSetup = std::function<void(ProfileWWWLInit&)>;

// A part as read from a profile section, changed by the case.
PartSetup readPart(std::function<void(ProfileWWWLInit&)> change)
{
    return [change](ProfileWWWLInit& w) {
        w.exists = true;
        if (change)
            change(w);
    };
}

TEST(ImageInfoDisplay, FirstWindowByProfileFlagsAndImageKind)
{
    const auto minMax = [](const ImageKind& kind, double o) {
        const std::vector<int> v = spreadValues(kind, false);
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        const double t = *hi - o, u = *lo - o;
        return Window{t - u, (t + u) / 2};
    };
    const auto autoRanges = [](ProfileWWWLInit& w) {
        w.autoOptimize = true;
        w.autoOptimizeRange = {-1000, 1000};
        w.autoOptimizeRangeWw = {2, 5000};
    };
    struct Case {
        const char* name;
        ImageKind kind;
        bool flat;
        const char *width, *centre, *offset;  // attribute texts, "" none
        PartSetup profile;                         // null: no profile
        int kind_;
        Window window;  // for kind 2 without a profile: the min..max window; with one, the optimised window
    };
    const Case cases[] = {
        {"no profile, no window", k8, false, "", "", "", nullptr, 0, {256, 128}},
        {"no profile, own window", k8, false, "100", "50", "", nullptr, 0, {100, 50}},
        {"ISFULLRANGE", k8, false, "100", "50", "", readPart(nullptr), 0, {256, 128}},
        {"ISFULLRANGE off keeps the window", k8, false, "100", "50", "",
         readPart([](ProfileWWWLInit& w) { w.isFullRange = false; }), 0, {100, 50}},
        {"ISFULLRANGE off, window 0/0", k8, false, "0", "0", "",
         readPart([](ProfileWWWLInit& w) { w.isFullRange = false; }), 0, {256, 128}},
        {"no profile, own window", k16u, false, "1000", "500", "", nullptr, 0, {1000, 500}},
        {"no profile, no window: histogram min..max", k16u, false, "", "", "", nullptr, 2, minMax(k16u, 0)},
        {"no profile, no window, o 1024: min..max", k12s, false, "", "", "1024", nullptr, 2, minMax(k12s, 1024)},
        {"EmptyWWWLType custom", k16u, false, "", "", "",
         readPart([](ProfileWWWLInit& w) {
             w.emptyWwwlType = ProfileWWWLInit::emptyByCustom;
             w.emptyWwwl = {300, 600};
         }),
         0, {600, 300}},
        {"EmptyWWWLType optimize", k16u, false, "", "", "", readPart(nullptr), 2, {}},
        {"EmptyWWWLType optimize, o 1024", k12s, false, "", "", "1024", readPart(nullptr), 2, {}},
        {"part never read: full range", k12s, false, "", "", "1024", [](ProfileWWWLInit&) {}, 0, {3072, -1025}},
        {"optimisation fails: the stored range", k16u, true, "", "", "", readPart(nullptr), 0, {65536, 32768}},
        {"optimisation fails: the stored range, o 1024", k12s, true, "", "", "1024", readPart(nullptr), 0,
         {4096, -1024}},
        {"usetagfull", k16u, false, "400", "800", "", readPart([](ProfileWWWLInit& w) { w.useTagFull = true; }), 0,
         {1000, 500}},
        {"AutoOptimize inside its ranges", k12s, false, "400", "40", "1024", readPart(autoRanges), 0, {400, 40}},
        {"AutoOptimize, centre outside", k12s, false, "400", "3000", "1024", readPart(autoRanges), 2, {}},
        {"AutoOptimize, width outside", k12s, false, "6000", "40", "1024", readPart(autoRanges), 2, {}},
        {"AutoOptimize does not apply to a custom WWWL", k12s, false, "400", "3000", "1024",
         readPart([&](ProfileWWWLInit& w) {
             autoRanges(w);
             w.wwwlType = ProfileWWWLInit::sourceCustom;
             w.wwwl = {50, 350};
         }),
         1, {350, 50}},
        {"WWWLType optimize", k16u, false, "1000", "500", "",
         readPart([](ProfileWWWLInit& w) { w.wwwlType = ProfileWWWLInit::sourceOptimize; }), 2, {}},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.kind.name) + ": " + c.name;
        ProfileData profile;
        ImageInfo r(nullptr, false, false);
        r.setAttr(ImageAttr::WindowWidth, c.width);
        r.setAttr(ImageAttr::WindowCenter, c.centre);
        r.setAttr(ImageAttr::RescaleOffset, c.offset);
        if (c.profile) {
            c.profile(*profile.wwwlInit);
            r.setProfile(&profile);
        }
        r.setPixelImage(pixelsOf(c.kind, spreadValues(c.kind, c.flat), 64, 64));
        r.applyDisplaySettings();
        EXPECT_EQ(r.getWindowKind(), c.kind_) << name;
        if (c.kind_ == ImageInfo::kWindowAutomatic) {
            EXPECT_TRUE(r.isOptimizedValid()) << name;
            EXPECT_EQ(r.getInitialWindowKind(), ImageInfo::kWindowAutomatic) << name;
            Window expected = c.window;
            if (c.profile)
                r.getOptimizedWindow(expected.width, expected.centre);
            expectWindow(r, expected, name);
        } else {
            expectWindow(r, c.window, name);
        }
        if (c.kind.bits == 8) {
            EXPECT_EQ(r.getPixelImage()->getValueOffset(), 0) << name << ": 8-bit images are not rescaled";
        }
    }
}

// numpy's percentiles of the generated values against the optimised window;
// a record and two tiles share one histogram.
TEST(ImageInfoDisplay, OptimisedWindowsEqualNumpyPercentiles)
{
    TempDir dir;
    struct Case {
        ImageKind kind;
        const char* offset;
        double low, high, slope, shift;
        int images;
    };
    const Case cases[] = {
        {k8, "", 5, 95, 100, 0, 1},        {k12s, "1024", 5, 95, 100, 0, 1}, {k16u, "", 5, 95, 100, 0, 1},
        {k16u, "", 10, 90, 100, 0, 1},     {k12s, "1024", 1, 99, 80, 10, 1}, {k12s, "1024", 5, 95, 100, 0, 3},
        {k16u, "", 10, 90, 120, -50, 3},
    };
    int seed = 1;
    for (const Case& c : cases) {
        const std::string name = std::string(c.kind.name) + " " + std::to_string(c.low) + ".." +
                                 std::to_string(c.high) + " over " + std::to_string(c.images);
        const std::filesystem::path raw = dir / ("v" + std::to_string(seed) + ".raw");
        char arguments[256];
        std::snprintf(arguments, sizeof arguments, "values %s %d %d %d %d %g %g 0 100", raw.c_str(), c.kind.bits,
                      c.kind.isSigned ? 1 : 0, 4096 * c.images, seed, c.low, c.high);
        ++seed;
        const std::vector<double> numpy = numbersOf(runFixture(arguments));
        ASSERT_EQ(numpy.size(), 6u) << name;
        const std::vector<int> values = readRaw(raw, c.kind);
        ASSERT_EQ(values.size(), std::size_t(4096 * c.images)) << name;

        ProfileData profile;
        profile.wwwlInit->exists = true;
        profile.wwwlEdit->optimizeLower = int(c.low);
        profile.wwwlEdit->optimizeUpper = int(c.high);
        profile.wwwlEdit->optimizeSlope = int(c.slope);
        profile.wwwlEdit->optimizeOffset = c.shift;
        ImageInfo r(nullptr, false, false);
        r.setAttr(ImageAttr::RescaleOffset, c.offset);
        std::vector<ImageInfo*> members{&r};
        for (int i = 1; i < c.images; ++i) {
            auto* tile = new ImageInfo(nullptr, false, false);
            tile->setAttr(ImageAttr::RescaleOffset, c.offset);
            r.addTiledFrame(tile);
            members.push_back(tile);
        }
        r.setProfile(&profile);
        for (int i = 0; i < c.images; ++i) {
            const std::vector<int> part(values.begin() + i * 4096, values.begin() + (i + 1) * 4096);
            members[std::size_t(i)]->setPixelImage(pixelsOf(c.kind, part, 64, 64));
        }
        // The tiles take their rescale first; the record's histogram then
        // covers all three.
        for (auto m = members.rbegin(); m != members.rend(); ++m)
            (*m)->applyDisplaySettings();
        EXPECT_TRUE(r.applyOptimizedWindow(false, false)) << name;
        const double o = c.kind.bits == 8 ? 0 : std::atof(c.offset);
        const double t = std::round((numpy[1] - (c.shift + o)) * c.slope / 100);
        const double u = std::round((numpy[0] - (c.shift + o)) * c.slope / 100);
        for (ImageInfo* m : members) {
            EXPECT_EQ(m->getWindowKind(), ImageInfo::kWindowAutomatic) << name;
            expectWindow(*m, {std::max(1.0, t - u), (t + u) / 2}, name);
        }

        // Forced: the minimum and maximum, on a record that has not
        // optimised yet.
        ImageInfo fresh(nullptr, false, false);
        fresh.setAttr(ImageAttr::WindowWidth, "10");
        fresh.setAttr(ImageAttr::RescaleOffset, c.offset);
        fresh.setPixelImage(pixelsOf(c.kind, std::vector<int>(values.begin(), values.begin() + 4096), 64, 64));
        fresh.applyDisplaySettings();
        ASSERT_TRUE(fresh.applyOptimizedWindow(true, true)) << name;
        const auto [lo, hi] = std::minmax_element(values.begin(), values.begin() + 4096);
        expectWindow(fresh, {double(*hi - *lo), (*hi - o + *lo - o) / 2}, name + " forced");
    }
}

TEST(ImageInfoDisplay, ResetWindowReturnsToTheInitialKind)
{
    ProfileData profile;
    profile.wwwlInit->exists = true;
    profile.wwwlInit->wwwlType = ProfileWWWLInit::sourceCustom;
    profile.wwwlInit->wwwl = {40, 400};
    ImageInfo r(nullptr, false, false);
    r.setAttr(ImageAttr::WindowWidth, "1000");
    r.setAttr(ImageAttr::WindowCenter, "500");
    r.setProfile(&profile);
    EXPECT_FALSE(r.resetWindow()) << "no pixel image";
    r.setPixelImage(pixelsOf(k16u, spreadValues(k16u, false), 64, 64));
    r.applyDisplaySettings();
    expectWindow(r, {400, 40}, "custom window");
    r.setWindow(900, 90);
    EXPECT_TRUE(r.resetWindow());
    expectWindow(r, {400, 40}, "back to the custom window");
    EXPECT_EQ(r.getWindowKind(), ImageInfo::kWindowExplicit);

    // Kind 0 returns to the default window, kind 2 to the optimised one.
    ImageInfo tags(nullptr, false, false);
    tags.setAttr(ImageAttr::WindowWidth, "1000");
    tags.setAttr(ImageAttr::WindowCenter, "500");
    tags.setPixelImage(pixelsOf(k16u, spreadValues(k16u, false), 64, 64));
    tags.applyDisplaySettings();
    tags.setWindow(20, 10);
    EXPECT_TRUE(tags.resetWindow());
    expectWindow(tags, {1000, 500}, "default window");
    EXPECT_EQ(tags.getWindowKind(), ImageInfo::kWindowDefault);

    ImageInfo optimised(nullptr, false, false);
    optimised.setAttr(ImageAttr::WindowWidth, "");
    optimised.setPixelImage(pixelsOf(k16u, spreadValues(k16u, false), 64, 64));
    optimised.applyDisplaySettings();
    double w = 0, c = 0;
    optimised.getOptimizedWindow(w, c);
    optimised.setWindow(20, 10);
    EXPECT_TRUE(optimised.resetWindow());
    expectWindow(optimised, {w, c}, "optimised window");
}

class DisplayFileTest : public EnglishTest {
protected:
    SFDicomFile::Ptr make(const std::string& arguments, const std::string& name)
    {
        const std::filesystem::path path = dir / name;
        runFixture(arguments.substr(0, arguments.find(' ')) + " " + path.string() +
                   arguments.substr(arguments.find(' ')));
        SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
        EXPECT_TRUE(file->loadFile(path, false, "", nullptr, nullptr)) << file->getLastError();
        return file;
    }

    CTagDic dictionary;
    TempDir dir;
};

void readSuvSettings(const std::string& text)
{
    IniFileManager ini;
    ini.parseText(text.data(), int(text.size()));
    SuvUtil::clearSettings();
    SuvUtil::readSettings(ini);
}

TEST_F(DisplayFileTest, SuvOnAndOffReturnsToTheSameWindow)
{
    readSuvSettings("[SUV]\nBQMLCONV=true\n");
    struct Case {
        const char* name;
        const char* fixture;
        double defaultSuv;
    };
    const Case cases[] = {
        {"window in the file", "pet 1 0", 0},
        {"window from the pixel range, intercept -1000", "pet 0 -1000", 0},
        {"DefaultSUV", "pet 1 0", 7},
    };
    int n = 0;
    for (const Case& c : cases) {
        SFDicomFile::Ptr file = make(c.fixture, "pet" + std::to_string(++n) + ".dcm");
        auto study = makeStudy(StudyInfo::kSourceMedia, {{57, "70"}});
        ProfileData profile;
        profile.wwwlInit->exists = true;
        profile.wwwlInit->defaultSuv = c.defaultSuv;
        ImageInfo r(study.get(), false, false);
        r.setAttr(ImageAttr::SopClassUid, file->getString(tag::SOPClassUID).c_str());
        r.setAttr(ImageAttr::Modality, "PT");
        r.setDicomFile(file.get(), true);
        r.setProfile(&profile);
        ASSERT_TRUE(r.createPixelImage(nullptr, nullptr, 0)) << c.name << ": " << r.getImageErrorText();
        double w0 = 0, c0 = 0;
        r.getWindow(w0, c0);
        EXPECT_FALSE(r.isSuvActive()) << c.name;
        if (std::string(c.fixture) == "pet 1 0")
            expectWindow(r, {6000, 3000}, c.name);

        double factor = 0;
        ASSERT_TRUE(SuvUtil::getConversionFactor(factor, r)) << c.name;
        r.setSuvConversion(true);
        EXPECT_TRUE(r.isSuvActive()) << c.name;
        EXPECT_DOUBLE_EQ(r.getPixelImage()->getValueFactor(), factor) << c.name;
        if (c.defaultSuv > 0)
            expectWindow(r, {c.defaultSuv, c.defaultSuv / 2}, std::string(c.name) + " on");
        else
            expectWindow(r, {w0 * factor, c0 * factor}, std::string(c.name) + " on");

        // The factor is handed again while SUV display is asked for.
        r.getPixelImage()->setValueFactor(3);
        r.applySuvFactor();
        EXPECT_DOUBLE_EQ(r.getPixelImage()->getValueFactor(), factor) << c.name;

        r.setSuvConversion(false);
        EXPECT_FALSE(r.isSuvActive()) << c.name;
        EXPECT_EQ(r.getPixelImage()->getValueFactor(), 1) << c.name;
        expectWindow(r, {w0, c0}, std::string(c.name) + " off again");
    }
}

void readMovieModalities(const std::string& list)
{
    IniFileManager ini;
    const std::string text = "[MOVIE]\nModality=" + list + "\nFullSizeModality=\n";
    ini.parseText(text.data(), int(text.size()));
    util::readMovieSettings(&ini);
}

TEST_F(DisplayFileTest, ResetWindowOfACineImageReadsItsDicomWindow)
{
    readMovieModalities("XA,US");
    for (const char* modality : {"XA", "PT"}) {
        SFDicomFile::Ptr file = make("pet 1 0", std::string(modality) + ".dcm");
        ProfileData profile;
        profile.wwwlInit->exists = true;
        profile.wwwlInit->wwwlType = ProfileWWWLInit::sourceCustom;
        profile.wwwlInit->wwwl = {40, 400};
        ImageInfo r(nullptr, false, false);
        r.setAttr(ImageAttr::Modality, modality);
        r.setDicomFile(file.get(), true);
        r.setProfile(&profile);
        ASSERT_TRUE(r.createPixelImage(nullptr, nullptr, 0));
        expectWindow(r, {400, 40}, modality);
        r.setWindow(10, 5);
        EXPECT_TRUE(r.resetWindow()) << modality;
        expectWindow(r, modality == std::string("XA") ? Window{6000, 3000} : Window{400, 40}, modality);
    }
    readMovieModalities("");
}

TEST_F(DisplayFileTest, VoiLutSelectionByProfileAndSigmoid)
{
    struct Case {
        const char* name;
        bool voiLut;
        int turn;
        int selected;
    };
    const Case cases[] = {
        {"VOILUT off", false, 1, -1},
        {"VOILUT on, second LUT", true, 1, 1},
        {"VOILUT on, first LUT", true, 0, 0},
        {"VOILUT on, index outside the list", true, 2, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SFDicomFile::Ptr file = make("voi 1 0", "voi" + std::to_string(++n) + ".dcm");
        ProfileData profile;
        profile.wwwlInit->exists = true;
        profile.wwwlInit->voiLut = c.voiLut;
        profile.wwwlInit->voiLutNTurn = c.turn;
        ImageInfo r(nullptr, false, false);
        r.setDicomFile(file.get(), false);
        r.setProfile(&profile);
        ASSERT_NE(r.getVoiLuts(), nullptr) << c.name;
        ASSERT_EQ(r.getVoiLuts()->size(), 2u) << c.name;
        ASSERT_TRUE(r.createPixelImage(nullptr, nullptr, 0)) << c.name << ": " << r.getImageErrorText();
        EXPECT_TRUE(r.isSigmoid()) << c.name;
        EXPECT_EQ(r.getPixelImage()->getVoiFunction(), 1) << c.name;
        EXPECT_EQ(r.getVoiLutIndex(), c.selected) << c.name;
        EXPECT_EQ(r.getPixelImage()->getDisplayLut(), r.getSelectedVoiLut()) << c.name;
        ASSERT_NE(r.getVoiLutControl(), nullptr);
        EXPECT_EQ(r.getVoiLutControl()->initialized, 1) << c.name;
        EXPECT_EQ(r.getVoiLutControl()->selected, c.selected + 1) << c.name;
        if (c.selected < 0)
            continue;
        // The full range of 12 stored bits with intercept -1024 becomes the
        // LUT's window, kept on the LUT.
        EXPECT_EQ(r.getWindowKind(), ImageInfo::kWindowExplicit) << c.name;
        expectWindow(r, {3072, 1023}, c.name);
        EXPECT_TRUE(r.getSelectedVoiLut()->hasWindow) << c.name;

        // A window set with the LUT stays on it; choosing no LUT switches the
        // profile's VOILUT off.
        r.getSelectedVoiLut()->windowWidth = 500;
        r.getSelectedVoiLut()->windowCenter = 250;
        r.applyDisplaySettings();
        expectWindow(r, {500, 250}, std::string(c.name) + " kept window");
        r.selectVoiLut(-1);
        r.applyDisplaySettings();
        EXPECT_FALSE(profile.wwwlInit->voiLut) << c.name;
        EXPECT_EQ(r.getPixelImage()->getDisplayLut(), nullptr) << c.name;
    }

    SFDicomFile::Ptr plain = make("voi 0 -", "plain.dcm");
    ImageInfo r(nullptr, false, false);
    r.setDicomFile(plain.get(), false);
    ASSERT_TRUE(r.createPixelImage(nullptr, nullptr, 0));
    EXPECT_FALSE(r.isSigmoid());
    EXPECT_EQ(r.getPixelImage()->getVoiFunction(), 0);
    EXPECT_EQ(r.getVoiLutIndex(), -1) << "no profile: no VOI LUT";
}

TEST_F(DisplayFileTest, PaddingReachesThePixelImageOnlyWithUsePadding)
{
    for (const bool usePadding : {false, true}) {
        SFDicomFile::Ptr file = make("voi 0 48", usePadding ? "pad1.dcm" : "pad0.dcm");
        ProfileData profile;
        profile.wwwlInit->exists = true;
        profile.wwwlInit->usePadding = usePadding;
        ImageInfo r(nullptr, false, false);
        r.setDicomFile(file.get(), false);
        r.setProfile(&profile);
        ASSERT_TRUE(r.createPixelImage(nullptr, nullptr, 0));
        int value = -1;
        EXPECT_EQ(r.getPixelImage()->getPaddingValue(value), usePadding);
        EXPECT_EQ(value, usePadding ? 48 : 0);
    }
}

} // namespace image_display_test
