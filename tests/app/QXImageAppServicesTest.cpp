// Shared services of the application object: the grip icons kept per id
// and size, the SOP-class bitmaps by category, and the perfusion-analysis
// log made only when enabled and beside a main log, with a prefix that
// stays inside the log folder.
#include "app/QXImageApp.h"
#include "dicom/CTagDic.h"
#include "settings/IniFileMap.h"
#include "ui/CBitmapEx.h"
#include "util/Logger.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <QIcon>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

class ServicesApp : public QXImageApp {
public:
    IniFileMap& useStartupIni()
    {
        auto ini = std::make_unique<IniFileMap>();
        IniFileMap& out = *ini;
        startupIni = std::move(ini);
        return out;
    }
    void useMainLog(const fs::path& folder) { logger = std::make_unique<Logger>(1, folder.c_str(), "QXImage", 30); }
    void useTagDic() { tagDic = std::make_unique<CTagDic>(); }
};

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            out.push_back(entry.path());
    return out;
}

} // namespace

TEST(AppServices, GripIconsAreKeptPerIdAndSize)
{
    QXImageApp app;
    const QIcon* first = app.getToolImageList(249, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(app.getToolImageList(249, 2), first);
    EXPECT_NE(app.getToolImageList(249, 3), first);
    EXPECT_NE(app.getToolImageList(272, 2), first);
    EXPECT_FALSE(first->pixmap(28, 28).isNull());
    for (int kind : {0, 4, -1})
        EXPECT_EQ(app.getToolImageList(249, kind), nullptr) << kind;
    EXPECT_EQ(app.getToolImageList(250, 1), nullptr);
    const int sizes[] = {0, 16, 28, 40, 0};
    for (int kind = 0; kind <= 4; ++kind)
        EXPECT_EQ(QXImageApp::getIconPixelSize(kind), sizes[kind]) << kind;
}

TEST(AppServices, SopClassBitmapsByCategory)
{
    struct Case {
        int category;
        const char* uid;
        int bitmap;
    };
    const Case cases[] = {
        {1, "", 409}, {2, "", 403}, {3, "", 405}, {4, "", 407}, {5, "", 701}, {6, "", 404}, {7, "", 406},
        {8, "", 700}, {9, "", 408}, {10, "", 408}, {11, "", 408},
        {0, "1.2.840.10008.5.1.4.1.1.481.1", 700}, {0, "1.2.840.10008.5.1.4.1.1.481.2", 700},
        {0, "1.2.840.10008.5.1.4.1.1.2", 0}, {12, "", 0}, {-1, "1.2.840.10008.5.1.4.1.1.481.1", 700},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXImageApp::sopClassBitmapId(c.category, c.uid), c.bitmap) << c.category << " " << c.uid;

    ServicesApp app;
    app.useTagDic();
    CBitmapEx* raw = app.getSopClassIcon("1.2.840.10008.5.1.4.1.1.66");
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(app.getSopClassIcon("1.2.840.10008.5.1.4.1.1.66"), raw);
    // RT structure sets (category 8) and RT images share one bitmap.
    EXPECT_EQ(app.getSopClassIcon("1.2.840.10008.5.1.4.1.1.481.3"), app.getSopClassIcon("1.2.840.10008.5.1.4.1.1.481.1"));
    EXPECT_EQ(app.getSopClassIcon("1.2.840.10008.5.1.4.1.1.2"), nullptr);
    EXPECT_EQ(app.getSopClassIcon("1.2.3.4.5"), nullptr);
}

TEST(AppServices, BuildDateIsMonthDayYearAndTime)
{
    QXImageApp app;
    const std::string date = app.getBuildDate();
    ASSERT_GE(date.size(), 20u);
    EXPECT_EQ(date.substr(0, 3), std::string(__DATE__).substr(0, 3));
    EXPECT_EQ(date[date.size() - 3], ':');
    EXPECT_EQ(date[date.size() - 6], ':');
}

TEST(AppServices, PerfusionLogNeedsTheSwitchAndAMainLog)
{
    TempDir dir;
    {
        ServicesApp app;
        app.useStartupIni().setBool("PERFUSION_ANALYSIS", "ENABLE_PERFUSION_ANALYSIS", true);
        EXPECT_FALSE(app.openPerfusionAnalysisLog());  // no main log
        EXPECT_EQ(app.getPerfusionAnalysisLog(), nullptr);
        EXPECT_FALSE(app.closePerfusionAnalysisLog());
    }
    {
        ServicesApp app;
        app.useStartupIni();
        app.useMainLog(dir.path());
        EXPECT_FALSE(app.openPerfusionAnalysisLog());  // switched off
        EXPECT_EQ(app.getPerfusionAnalysisLog(), nullptr);
    }
}

TEST(AppServices, PerfusionLogLiesBesideTheMainLogWithItsStartAndFinish)
{
    struct Case {
        const char* prefix;  // null: the default
        const char* expectedPrefix;
    };
    const Case cases[] = {
        {nullptr, "QXImage_PerfAnalys_"},
        {"Perf", "QXImage_Perf_"},
        {"../../escape", "QXImage_.._.._escape_"},
        {"..", "QXImage___"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path logs = dir.path() / "logs";
        fs::create_directories(logs);
        ServicesApp app;
        IniFileMap& startup = app.useStartupIni();
        startup.setBool("PERFUSION_ANALYSIS", "ENABLE_PERFUSION_ANALYSIS", true);
        if (c.prefix)
            startup.setString("PERFUSION_ANALYSIS", "PERFUSION_ANALYSIS_PREFIX", c.prefix);
        app.useMainLog(logs);
        ASSERT_TRUE(app.openPerfusionAnalysisLog()) << c.expectedPrefix;
        ASSERT_NE(app.getPerfusionAnalysisLog(), nullptr);
        app.getPerfusionAnalysisLog()->write(Logger::kMessage, "analysis line");
        EXPECT_TRUE(app.closePerfusionAnalysisLog());
        EXPECT_EQ(app.getPerfusionAnalysisLog(), nullptr);
        bool found = false;
        for (const fs::path& file : filesIn(dir.path())) {
            EXPECT_EQ(file.parent_path(), logs) << file;
            const std::string name = file.filename().string();
            if (name.rfind(c.expectedPrefix, 0) != 0)
                continue;
            found = true;
            const std::string text = readAll(file);
            const auto started = text.find("] started ----------------");
            const auto line = text.find("analysis line");
            const auto finished = text.find("] finished ---------------");
            ASSERT_NE(started, std::string::npos) << text;
            ASSERT_NE(line, std::string::npos) << text;
            ASSERT_NE(finished, std::string::npos) << text;
            EXPECT_LT(started, line);
            EXPECT_LT(line, finished);
        }
        EXPECT_TRUE(found) << c.expectedPrefix;
    }
}
