// Splitting of series with videos: which subseries each method makes from a
// series of stills, a multi-frame object and a movie image, where they stand
// in the study and which method line is logged.

#include "SeriesTestSupport.h"
#include "TempDir.h"

#include "model/VideoSubseriesSplitter.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <cstdio>


namespace {

struct Frame {
    std::string sop;
    int frames = 1;
    bool movie = false;
};

SeriesInfo* addVideoSeries(StudyInfo& study, const std::string& number, const std::vector<Frame>& images)
{
    auto* series = new SeriesInfo(&study, false);
    study.addChild(series);
    bool first = true;
    for (const Frame& f : images) {
        ImageSpec spec;
        spec.sop = f.sop;
        spec.seriesNumber = number;
        spec.seriesUid = "1.2.9." + number;
        ImageInfo* image = makeImage(&study, spec);
        image->setFrameCount(f.frames);
        if (f.movie)
            image->setMoviePath("/media/movie.mp4");
        if (first)
            series->setFromImage(image);
        first = false;
        series->addImage(image);
    }
    return series;
}

// 3 stills, the 30 frame records of one object, a movie image.
std::vector<Frame> mixedImages(const std::string& prefix)
{
    std::vector<Frame> images = {{prefix + ".1"}, {prefix + ".2"}, {prefix + ".3"}};
    for (int k = 0; k < 30; ++k)
        images.push_back({prefix + ".4", 30, false});
    images.push_back({prefix + ".5", 1, true});
    return images;
}

} // namespace

TEST(VideoSubseriesSplitter, MethodsOnSeriesWithVideos)
{
    util::initMessageTable("en");
    struct Case {
        int method;
        bool withStillSeries;
        bool result;
        std::string layout;
        int message;  // 0: nothing logged
    };
    const Case cases[] = {
        {0, false, true, "5:34", 3043},
        {1, false, false, "5:34", 3044},
        {10, false, true, "5-1:1 5-2:1 5-3:1 5-4:1 5-5:1 5-6:1 5-7:1 5-8:1 5-9:1 5-10:1 5-11:1 5-12:1 5-13:1 5-14:1 "
                          "5-15:1 5-16:1 5-17:1 5-18:1 5-19:1 5-20:1 5-21:1 5-22:1 5-23:1 5-24:1 5-25:1 5-26:1 "
                          "5-27:1 5-28:1 5-29:1 5-30:1 5-31:1 5-32:1 5-33:1 5-34:1",
         3045},
        {11, false, true, "5-1:1 5-2:1 5-3:1 5-4:30 5-5:1", 3046},
        {20, false, true, "5-1:3 5-2:30 5-3:1", 3047},
        {20, true, true, "5-1:3 5-2:30 5-3:1 7:2", 3047},
        {21, true, true, "5-1:3 7:2 5-2:30 5-3:1", 3048},
        {22, true, true, "5-2:30 5-3:1 5-1:3 7:2", 3049},
        {99, false, false, "5:34", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        TempDir dir;
        Logger log(Logger::kDebug, (dir / "log").c_str(), "split", 0);
        StudyInfo study(3);
        study.setValueString(12, "1.2.9");
        addVideoSeries(study, "5", mixedImages("1.2.5"));
        if (c.withStillSeries)
            addVideoSeries(study, "7", {{"1.2.7.1"}, {"1.2.7.2"}});
        VideoSubseriesSplitter splitter(&study, &log);
        EXPECT_EQ(splitter.run(c.method), c.result);
        EXPECT_EQ(seriesLayout(study), c.layout);
        const std::string text = readDayLog(log);
        if (c.message) {
            EXPECT_NE(text.find(util::getMessage(3042)), std::string::npos) << text;
            EXPECT_NE(text.find(util::getMessage(static_cast<std::uint32_t>(c.message))), std::string::npos) << text;
            EXPECT_NE(text.find("1.2.9"), std::string::npos);
        } else {
            EXPECT_EQ(text.find(util::getMessage(3042)), std::string::npos) << text;
        }
    }
}

TEST(VideoSubseriesSplitter, SeriesWithoutSplitsStay)
{
    util::initMessageTable("en");
    TempDir dir;
    Logger log(Logger::kDebug, (dir / "log").c_str(), "split", 0);
    StudyInfo stills(3);
    addVideoSeries(stills, "3", {{"1.2.3.1"}, {"1.2.3.2"}});
    VideoSubseriesSplitter still(&stills, &log);
    EXPECT_FALSE(still.splitBySopInstance());
    EXPECT_FALSE(still.keepSeries());
    EXPECT_EQ(seriesLayout(stills), "3:2");

    // A single multi-frame object forms one subseries: not replaced, but the
    // video rule has applied.
    StudyInfo single(3);
    addVideoSeries(single, "4", std::vector<Frame>(5, Frame{"1.2.4.1", 5, false}));
    VideoSubseriesSplitter one(&single, &log);
    EXPECT_TRUE(one.splitBySopInstance());
    EXPECT_EQ(seriesLayout(single), "4:5");
    EXPECT_NE(readDayLog(log).find(util::getMessage(3046)), std::string::npos);

    // Every series by SOP Instance UID: split, yet the result is false; an
    // image without a UID taken first starts a subseries of its own.
    StudyInfo all(3);
    addVideoSeries(all, "6", {{""}, {"1.2.6.1"}, {"1.2.6.1"}});
    VideoSubseriesSplitter every(&all, nullptr);
    EXPECT_FALSE(every.splitAllBySopInstance());
    EXPECT_EQ(seriesLayout(all), "6-1:1 6-2:2");
    EXPECT_EQ(all.getSeries(1)->getImage(1)->getSubseriesNo(), 2);
}

// Without a log the method line goes to stderr, in the log's layout; the
// form of the subseries rules writes nothing without options.
TEST(VideoSubseriesSplitter, LinesWithoutLogGoToStderr)
{
    util::initMessageTable("en");
    StudyInfo study(3);
    study.setValueString(12, "1.2.9");
    addVideoSeries(study, "5", mixedImages("1.2.5"));
    VideoSubseriesSplitter splitter(&study, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(splitter.keepSeries());
    VideoSubseriesSplitter::writeLog(nullptr, static_cast<Logger*>(nullptr), "Label", "text");
    VideoSubseriesSplitter::writeLog(&study, static_cast<const SubseriesOptions*>(nullptr), "Label", "unseen");
    const std::string err = testing::internal::GetCapturedStderr();
    char expected[256];
    std::snprintf(expected, sizeof expected, "%-14s : %-53s : %s\n%-14s : %s\n", util::getMessage(3042).c_str(),
                  util::getMessage(3043).c_str(), "1.2.9", "Label", "text");
    EXPECT_EQ(err, expected);
}
