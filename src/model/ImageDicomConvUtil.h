#pragma once

// The mapping of a DICOM data set onto the record tree: the study record's
// columns, a series record's columns and an image record's attribute slots
// (with its parameters, frame count and frame records). The folder and
// media loader runs the three per file; the study-level query runs the
// study reader per result.

#include "util/dPoint.h"

#include <string>

class IniFile;
class ImageInfo;
class Logger;
class SFDicomFile;
class SFElementSet;
class SeriesInfo;
class StudyInfo;
struct RECT;
struct SIZE;

namespace util {
class NamedBuffer;
}

// The output switches of section DICOMOUT.
struct DicomOutOptions {
    // 8-bit output writes Pixel Representation 0; when false it is removed.
    bool use8bitPixelRepresentation = true;
    // Institution Name is written from the study at the start of a save.
    bool writeInstitutionName = false;
};

// A pixel grid in patient space: P(i, j) = origin + i * sx * row + j * sy *
// column for column i and row j.
struct ImagePlaneTransform {
    ImagePlaneTransform(const dPoint& origin, const dPoint& row, const dPoint& column, double sx, double sy)
        : origin(origin), row(row), column(column), sx(sx), sy(sy)
    {
    }
    dPoint at(double i, double j) const
    {
        return {origin.x + i * sx * row.x + j * sy * column.x, origin.y + i * sx * row.y + j * sy * column.y,
                origin.z + i * sx * row.z + j * sy * column.z};
    }
    dPoint origin, row, column;
    double sx, sy;
};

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

    // Export and sending ---------------------------------------------------

    // Fills target with the record as a DICOM object: a copy of its own
    // object with the patient, study, series and image values of the
    // records, the pixels copied in their stored form or re-encoded
    // uncompressed (byteOrder: 0 implicit, 1 explicit little, 2 explicit big
    // endian), optionally as a secondary capture with a new SOP Instance UID,
    // with rgbPixels (a 24-bit rendering of the image's size) as its pixels
    // and with the display shutter. False when the pixels cannot be written;
    // the target must then be discarded.
    static bool save(Logger* logger, SFDicomFile& target, int byteOrder, ImageInfo& image, bool toMonochrome2,
                     bool asSecondaryCapture, const util::NamedBuffer* rgbPixels, bool frameFlag, bool writeShutter,
                     const std::string& characterSet, int loadOption);
    static void loadOptions(const IniFile& settings);
    static const DicomOutOptions& getOptions();
    static void setOptions(const DicomOutOptions& options);
    // Whether the exports of the calling thread write Patient Comments
    // (initially true in every thread).
    static void setWritePatientComments(bool on);
    static bool getWritePatientComments();

    // The Image Pixel module, window and rescale of the re-encoded pixels
    // and the Pixel Data itself (every frame of a multi-frame record); the
    // transfer syntax becomes uncompressed.
    static bool setPixelData(SFDicomFile& target, int byteOrder, ImageInfo& image, bool toMonochrome2,
                             bool asSecondaryCapture, bool frameFlag, int loadOption);
    // The pixel bytes of the record as exported: its stored values, for
    // records of source kind 4 in the displayed geometry (rotation, flip,
    // crop) with the annotations burnt in. Loads (and releases again) the
    // pixel image when the record has none.
    static bool renderImage(void* context, util::NamedBuffer& target, ImageInfo& image, bool invert,
                            bool keepMonochrome1, int loadOption);
    // The first pixel's position and the row and column directions of the
    // stored grid (columns x rows) turned by angle and flipped the way
    // VMkImage::copyPixelsTo turns it. Angle 0 without flip leaves the
    // outputs unchanged.
    static void transformGeometry(int columns, int rows, int angle, bool flip, const ImagePlaneTransform& plane,
                                  dPoint& position, dPoint& rowDirection, dPoint& columnDirection);
    // A rectangle of the displayed image (turned by angle, then flipped) into
    // the stored image of size; the inverse of the display turn.
    static void mapCropRect(RECT& rect, const SIZE& size, int angle, bool flip);

    // Secondary captures ---------------------------------------------------

    // The patient, study, series and geometry values of the record written
    // straight into target.
    static bool setPatientStudy(SFDicomFile& target, ImageInfo& image);
    // A secondary capture of the record's pixel image holding picture
    // (width x height) as its pixels.
    static bool createSecondaryCapture(SFDicomFile& target, ImageInfo& image, const util::NamedBuffer& picture,
                                       int width, int height, int byteOrder);
    // Removes every overlay group 6000 to 601E present in the data set.
    static void removeOverlayGroups(SFElementSet& data);
};

// A secondary capture of a 24-bit picture (width x height, rows of red,
// green, blue bytes) made from the record, module by module; options bit 1
// asks for the display shutter. False for a record without study.
bool buildSecondaryCapture(ImageInfo& image, const util::NamedBuffer& picture, int width, int height,
                           const dPoint& planePosition, double rowSpacing, double columnSpacing,
                           const std::string& characterSet, int options, SFDicomFile& target);
// The same with the size, position and spacing of the record.
bool buildSecondaryCaptureFromImage(ImageInfo& image, const util::NamedBuffer& picture,
                                    const std::string& characterSet, int options, SFDicomFile& target);
// Whether the effective slice thickness equals the stored Slice Thickness.
bool sliceThicknessIsStored(const ImageInfo& image);
