#pragma once

// The subseries splitters of studies that hold videos, chosen by the split
// method of a study's system profile, with the mammography and
// one-image-per-subseries splits. So far every method answers "not split"
// and the study applies its still-image rules.

class Logger;
class StudyInfo;

class VideoSubseriesSplitter {
public:
    VideoSubseriesSplitter(StudyInfo* study, Logger* log) : study_(study), log_(log) {}
    virtual ~VideoSubseriesSplitter() = default;

    // The method of a split-movie code (0, 1, 10, 11, 20, 21, 22); false for
    // any other code.
    bool run(int method);
    bool keepSeries() { return false; }
    bool splitLikeStillImages() { return false; }
    bool splitPerImage() { return false; }
    bool splitBySopInstance() { return false; }
    bool splitVideoAndStill() { return false; }
    bool splitVideoAndStillStillsFirst() { return false; }
    bool splitVideoAndStillVideosFirst() { return false; }
    bool splitAllBySopInstance() { return false; }
    bool splitMammography() { return false; }

    StudyInfo* getStudy() const { return study_; }
    Logger* getLog() const { return log_; }

private:
    StudyInfo* study_;
    Logger* log_;
};
