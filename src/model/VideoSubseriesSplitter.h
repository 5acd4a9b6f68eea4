#pragma once

// The subseries splitters of studies that hold videos, chosen by the split
// method of a study's system profile, with the mammography and
// one-image-per-subseries splits. Splitting replaces a series in the study's
// list by its subseries "<number>-1", "<number>-2", ... at its place.

#include <string>

class Logger;
class SeriesInfo;
class StudyInfo;
struct SubseriesOptions;

class VideoSubseriesSplitter {
public:
    // Mode bits of splitSeries; 0 splits the videos by SOP Instance UID.
    static constexpr int kAllBySop = 1;
    static constexpr int kVideoAndStill = 2;
    static constexpr int kPerImage = 4;
    static constexpr int kTomosynthesis = 8;

    VideoSubseriesSplitter(StudyInfo* study, Logger* log) : study_(study), log_(log) {}
    virtual ~VideoSubseriesSplitter() = default;

    // The method of a split-movie code (0, 1, 10, 11, 20, 21, 22); false for
    // any other code.
    bool run(int method);
    // True means the video rule has applied.
    bool keepSeries();
    bool splitLikeStillImages();
    bool splitPerImage();
    bool splitBySopInstance();
    bool splitVideoAndStill();
    bool splitVideoAndStillStillsFirst();
    bool splitVideoAndStillVideosFirst();
    bool splitAllBySopInstance();
    // Tomosynthesis grouping: the mammography and tomosynthesis images that
    // are not part of the tomosynthesis object of a series' first image go
    // to subseries by SOP Instance UID. The images that are part of it, and
    // images of other kinds, stay in the series, which then stands before
    // its subseries; a series left with none of them is replaced. False.
    bool splitMammography();

    // True when a video series was split (never with the SOP or
    // tomosynthesis bits).
    bool splitSeries(int mode);

    // One line "label : message : Study Instance UID" (without a study
    // "label : message") at DEBUG level, to stderr without a log.
    static void writeLog(const StudyInfo* study, Logger* log, const std::string& label, const std::string& message);
    // The form of the subseries rules: nothing without options.
    static void writeLog(const StudyInfo* study, const SubseriesOptions* options, const std::string& label,
                         const std::string& message);

    StudyInfo* getStudy() const { return study_; }
    Logger* getLog() const { return log_; }

private:
    bool studyHasVideo() const;
    void logMethod(int number) const;
    bool reorderByVideo(bool videosFirst);
    // Returns the subseries list's result for the series (see splitSeries).
    bool splitOne(unsigned& index, SeriesInfo* series, int mode);

    StudyInfo* study_;
    Logger* log_;
};
