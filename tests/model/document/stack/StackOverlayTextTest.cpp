#include "StackFixture.h"

#include "TempDir.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "model/ImageParam.h"
#include "model/StudyInfo.h"
#include "model/document/OverlayScript.h"
#include "model/document/OverlayTextOptions.h"
#include "model/document/StackDisplaySettings.h"
#include "settings/profile/OverlayTagPart.h"
#include "util/AppContext.h"
#include "util/Logger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace {

struct OverlaySettingsScope {
    OverlaySettingsScope() { ImageModel::displaySettings() = StackDisplaySettings{}; }
    ~OverlaySettingsScope()
    {
        ImageModel::displaySettings() = StackDisplaySettings{};
        ImageModel::setSpineLabelLookup({});
    }
};

std::unique_ptr<OverlayTagPart> itemPart(int kind)
{
    return std::make_unique<OverlayTagPart>(kind, 0, 0, nullptr, nullptr, "", "", "");
}

// A stack of two images of one study; the first image is the focus.
struct OverlayStack {
    ImageModel model;
    StudyInfo study{1};

    OverlayStack()
    {
        study.setValueString(1, "PID-7");
        study.setValueString(8, "F");
        study.setValueString(12, "1.2.study");
        study.setValueString(117, "2026/12/17");
        std::vector<std::unique_ptr<ImageInfo>> records;
        records.push_back(makeStackImage({1, 1, 0}));
        records.push_back(makeStackImage({1, 2, 5}));
        for (auto& r : records)
            r->setStudy(&study);
        giveImages(model, std::move(records));
        model.setFocusIndex(0);
    }
    ImageInfo& focus() { return *model.getFocusImage(); }
    std::string text(int kind, const OverlayTextOptions& options = {})
    {
        return model.getOverlayText(true, focus(), options, *itemPart(kind));
    }
};

class LoggerContext : public IAppContext {
public:
    explicit LoggerContext(Logger& logger) : logger_(logger) { util::setAppContext(this); }
    ~LoggerContext() override { util::setAppContext(nullptr); }
    Logger* getLogger() override { return &logger_; }

private:
    Logger& logger_;
};

std::string readLog(const Logger& log)
{
    std::ifstream in(log.dayFilePath(Logger::today()));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int countOf(const std::string& text, const std::string& piece)
{
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(StackOverlayText, GuardsHideItemsBySituation)
{
    OverlaySettingsScope settings;
    enum Situation { normal, anonymousStack, anonymisedStudy, essentialOnly, maskLevel1, situationCount };
    struct Case {
        const char* item;
        int kind;
        const char* shown;  // the text where the guard lets it through
        bool shownIn[situationCount];
    };
    const Case cases[] = {
        {"PATIENTID (privacy)", 6, "PID-7", {true, false, false, false, true}},
        {"STUDYDATE (not the study's flag)", 16, "2026/12/17", {true, false, true, false, true}},
        {"SEX (essential only)", 10, "F", {true, true, true, false, true}},
        {"SERIES_NUMBER (always)", 59, "Se:1", {true, true, true, true, true}},
        {"IMAGE_NUMBER (always)", 64, "Im:1", {true, true, true, true, true}},
        {"STACK_NAME (only on an anonymous stack)", 98, "Case A", {false, true, false, false, false}},
    };
    for (int situation = 0; situation < situationCount; ++situation)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.item << ", situation " << situation);
            OverlayStack s;
            s.model.setAnonymousName("Case A");
            OverlayTextOptions options;
            if (situation == anonymousStack)
                s.model.setAnonymous(true);
            if (situation == anonymisedStudy)
                s.study.anonymise();
            if (situation == essentialOnly)
                options.essentialOnly = true;
            if (situation == maskLevel1)
                options.maskLevel = 1;
            std::string expected = c.shownIn[situation] ? c.shown : "";
            const int column = c.kind == 6 ? 1 : c.kind == 16 ? 117 : c.kind == 10 ? 8 : -1;
            if (c.shownIn[situation] && column >= 0)
                expected = s.study.getValue(column, static_cast<std::uint32_t>(options.maskLevel));
            EXPECT_EQ(s.text(c.kind, options), expected);
        }
}

TEST(StackOverlayText, WindowValuesAreCutThenRoundedToTheItemsDecimals)
{
    OverlaySettingsScope settings;
    struct Case {
        double width;
        int decimals;  // -1: no rounding
        const char* expect;
    };
    const Case cases[] = {{399.999, -1, "W:399.99"}, {399.999, 0, "W:400"}, {0.29, -1, "W:0.29"},
                          {1234.5678, 1, "W:1234.6"}, {-12.349, -1, "W:-12.34"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        OverlayStack s;
        StackDisplaySettings& d = ImageModel::displaySettings();
        d.itemTextsLoaded = true;
        for (int i = 0; i < kOverlayItemCount; ++i) {
            d.itemPrefixes[static_cast<std::size_t>(i)] = getOverlayItem(i)->defaultPrefix;
            d.itemSuffixes[static_cast<std::size_t>(i)] = getOverlayItem(i)->defaultSuffix;
            d.itemDecimals[static_cast<std::size_t>(i)] = -1;
        }
        d.itemDecimals[90] = c.decimals;
        s.focus().setWindow(c.width, 40, true);
        EXPECT_EQ(s.text(90), c.expect);
        EXPECT_EQ(s.text(91), "L:40");
    }
}

// A location that rounds to zero shows no sign: files write "-0.0" for the
// first slice of a series that runs downward.
TEST(StackOverlayText, ALocationThatRoundsToZeroShowsNoSign)
{
    OverlaySettingsScope settings;
    const std::pair<double, const char*> cases[] = {
        {-0.0, "0.00"}, {-0.004, "0.00"}, {0.0, "0.00"}, {-5.0, "-5.00"}, {-0.006, "-0.01"}, {12.345, "12.35"}};
    for (const auto& [location, expect] : cases) {
        SCOPED_TRACE(location);
        OverlayStack s;
        s.focus().getPrimaryParam()->sliceLocation = location;
        EXPECT_EQ(s.text(73), expect);
    }
}

TEST(StackOverlayText, DegreeCountFrameAndStackMarks)
{
    OverlaySettingsScope settings;
    OverlayStack s;
    s.focus().setRotation(270, false);
    EXPECT_EQ(s.text(78), "-90 deg");
    EXPECT_EQ(s.text(95), "2") << "two images";

    StackDisplaySettings& d = ImageModel::displaySettings();
    d.itemTextsLoaded = true;
    d.itemPrefixes[95] = "N:";
    d.itemPrefixes[65] = "Fr:";
    ImageModel single;
    std::vector<std::unique_ptr<ImageInfo>> one;
    one.push_back(makeStackImage({1, 1, 0}));
    giveImages(single, std::move(one));
    EXPECT_EQ(single.getOverlayText(true, *single.getFocusImage(), {}, *itemPart(95)), "");
    EXPECT_EQ(single.getOverlayText(true, *single.getFocusImage(), {}, *itemPart(65)), "") << "one frame";

    s.model.setGroupNumber(2);
    EXPECT_EQ(s.text(-4), "Gr.3");
    OverlayTextOptions essential;
    essential.essentialOnly = true;
    EXPECT_EQ(s.text(-4, essential), "");
    EXPECT_EQ(s.text(-1), "") << "plain text parts are the layout's";
}

TEST(StackOverlayText, SpineLabelOfTheLevelPairThatStraddlesTheImage)
{
    OverlaySettingsScope settings;
    OverlayStack s;
    for (int i = 0; i < 2; ++i) {
        ImageParam* p = s.model.getImageAt(i)->getPrimaryParam();
        p->hasImageOrientation = true;
        p->rowCosines[0] = 1, p->rowCosines[1] = 0, p->rowCosines[2] = 0;
        p->columnCosines[0] = 0, p->columnCosines[1] = 1, p->columnCosines[2] = 0;
        p->normal[0] = 0, p->normal[1] = 0, p->normal[2] = 1;
    }
    ImageModel::setSpineLabelLookup([](const std::string& study) {
        std::vector<std::pair<std::string, dPoint>> labels;
        if (study == "1.2.study")
            labels = {{"L1", dPoint(0, 0, 10)}, {"L2", dPoint(0, 0, 5)}, {"L3", dPoint(0, 0, -5)}};
        return labels;
    });
    // Image 2 lies at z = 5, exactly at L2: that distance counts as
    // non-negative, so the pair L2/L3 straddles it.
    EXPECT_EQ(s.model.getOverlayText(true, *s.model.getImageAt(1), {}, *itemPart(101)), "L2/L3");
    EXPECT_EQ(s.text(101), "L2/L3") << "z = 0 lies between L2 and L3";
    s.model.setViewModeValue(2);
    EXPECT_EQ(s.model.getOverlayText(true, *s.model.getImageAt(1, true), {}, *itemPart(101)), "")
        << "not in a sagittal view";
}

TEST(StackOverlayText, ElementReferencesNeedReleaseUnderMaskingAndRunTheScript)
{
    OverlaySettingsScope settings;
    OverlayStack s;
    SFDicomFile::Ptr file = SFDicomFile::create(ImageModel::dictionary());
    file->setString(0x0008, 0x103E, "LO", "abcab");
    s.focus().setDicomFile(file.get(), true);
    OverlayTagPart plain(OverlayTagPart::kTag, 0x0008, 0x103E, nullptr, nullptr, "", "", "");
    OverlayTextOptions masked;
    masked.maskLevel = 1;
    EXPECT_EQ(s.model.getOverlayText(true, s.focus(), {}, plain), "abcab");
    EXPECT_EQ(s.model.getOverlayText(true, s.focus(), masked, plain), "") << "not released";
    ImageModel::displaySettings().releasedTags = {plain.formatValue(false)};
    EXPECT_EQ(s.model.getOverlayText(true, s.focus(), masked, plain), "abcab");

    TempDir dir;
    Logger log(Logger::kDebug, (dir.path() / "log").c_str(), "overlay", 0);
    LoggerContext context(log);
    OverlayTagPart scripted(OverlayTagPart::kTag, 0x0008, 0x103E, nullptr, nullptr, "F", "A", "");
    ImageModel::displaySettings().overlayScript =
        "function replaceString(f, a, v) return f .. a .. (string.gsub(v, 'ab', 'X')) end";
    EXPECT_EQ(s.model.getOverlayText(true, s.focus(), {}, scripted), "FAXcX");
    ImageModel::displaySettings().overlayScript = "function replaceString(f, a, v) error('broken') end";
    EXPECT_EQ(s.model.getOverlayText(true, s.focus(), {}, scripted), "abcab") << "the raw value stays";
    const std::string text = readLog(log);
    EXPECT_EQ(countOf(text, "Lua Script Error."), 1) << text;
    EXPECT_EQ(countOf(text, "broken"), 1) << text;
    EXPECT_EQ(countOf(text, "Lua Tag.abcab"), 2) << text;
}

TEST(OverlayScriptSandbox, ScriptsRunClosedOff)
{
    struct Case {
        const char* name;
        const char* body;  // of replaceString(f, a, v)
        bool ok;
        const char* result;
    };
    const Case cases[] = {
        {"os and io are absent", "return tostring(os) .. tostring(io) .. tostring(dofile) .. tostring(loadfile)", true,
         "nilnilnilnil"},
        {"a dot is a pattern character", "return (string.gsub(v, 'b.c', '-'))", false, nullptr},
        {"plain find", "return tostring(string.find(v, 'c'))", true, "3"},
        {"method form of a literal gsub", "return (v:gsub('ab', '<>'))", true, "<>c<>"},
        {"a pattern call fails", "return (string.gsub(v, '%a', '#'))", false, nullptr},
        {"match with a pattern fails", "return string.match(v, '(a)')", false, nullptr},
        {"binary chunks are refused", "return tostring(load(string.dump(function() end)))", true, "nil"},
        {"text chunks load", "return load('return 7')()", true, "7"},
        {"math, table and utf8", "return tostring(math.max(1, 2)) .. table.concat({'x', 'y'}) .. utf8.char(65)", true,
         "2xyA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out, error;
        const std::string script = std::string("function replaceString(f, a, v) ") + c.body + " end";
        EXPECT_EQ(OverlayScript::run(script, "F", "A", "abcab", out, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(out, c.result);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(OverlayScriptSandbox, EndlessLoopsAndHugeStringsEndQuickly)
{
    const char* const bodies[] = {
        "while true do end",
        "return string.rep('x', 100 * 1024 * 1024)",
        "local t = {} for i = 1, 1e9 do t[i] = i end",
        "local s = 'x' while true do s = s .. s end",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        std::string out, error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(OverlayScript::run(std::string("function replaceString(f, a, v) ") + body + " end", "", "", "",
                                        out, error));
        // The limit is 50 ms of run time; the bound leaves room for a busy
        // machine while telling an ended script from a hung one.
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::milliseconds(1000));
        EXPECT_FALSE(error.empty());
    }
}

TEST(OverlayScriptSandbox, AScriptThatDoesNotLoadOrLacksTheFunctionFails)
{
    std::string out, error;
    EXPECT_FALSE(OverlayScript::run("this is not lua", "", "", "v", out, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(OverlayScript::run("x = 1", "", "", "v", out, error));
    EXPECT_FALSE(OverlayScript::run("\x1bLua", "", "", "v", out, error)) << "a binary chunk";
}
