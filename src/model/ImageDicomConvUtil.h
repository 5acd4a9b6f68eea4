#pragma once

// The mapping of a DICOM data set onto the record tree: the study record's
// columns, a series record's columns and an image record's attribute slots
// (with its parameters, frame count and frame records). The folder and
// media loader runs the three per file; the study-level query runs the
// study reader per result.

class IniFile;
class ImageInfo;
class SFDicomFile;
class SeriesInfo;
class StudyInfo;

class ImageDicomConvUtil {
public:
    static void readStudyRecord(SFDicomFile& file, StudyInfo& study);
    static void readSeriesRecord(SFDicomFile& file, SeriesInfo& series);
    // Appends the image to the series when there is one; unless
    // keepFramesTogether, one more record per further frame that the Pixel
    // Data holds.
    static void readImageRecord(SFDicomFile& file, SeriesInfo* series, ImageInfo& image, bool keepFramesTogether);

    // The extra study elements RESERVE1 to RESERVE5 of section LOCALDB of
    // the common settings, read once per process (at start-up; else from
    // "QXCommon.ini" beside the program on the first study read). A value
    // that is not "gggg,eeee" is left out with a log line. Null: none.
    static void readReserveSettings(const IniFile* common);
    // Forgets them, so the next study read loads the settings file again.
    static void clearReserveSettings();
};
