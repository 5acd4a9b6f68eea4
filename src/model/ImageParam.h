#pragma once

// The numeric parameters of an image record, parsed from its attribute
// texts one slot at a time (setByAttribute) or set by the geometry
// operations: default window, rescale, pixel spacing and aspect, slice
// location and thickness, image position and orientation with their normal,
// plane and edge labels, frame timing and the base geometry before the first
// plane change. Each optional value has its flag.
//
// Direction codes: 0 unknown, 1 A (-y), 2 P (+y), 3 R (-x), 4 L (+x), 5 H
// (+z), 6 F (-z) in DICOM patient coordinates. Plane codes: 0 unknown,
// 1 axial, 2 sagittal, 3 coronal.

#include <cstdint>
#include <string>

class SFDicomFile;
class dPain;

class ImageParam {
public:
    ImageParam();
    ~ImageParam();
    ImageParam(const ImageParam&) = delete;
    ImageParam& operator=(const ImageParam&) = delete;

    void reset();
    // Every field except the calibration spacing, the landmark block and the
    // reference point, which keep their values.
    void copyFrom(const ImageParam& other);

    // Parses the text of one attribute slot (7 to 11 and 13 to 21; other
    // slots are ignored; null counts as empty). Numbers are read in the C
    // locale whatever the process locale; a text that gives no finite number
    // reads as 0.
    void setByAttribute(int slot, const char* text);

    int computePlane() const;
    void updateOrientationEdges();
    static int rowDirectionCode(double x, double y, double z);
    static int columnDirectionCode(double x, double y, double z);
    static int directionCodeOf(const std::string& token);
    static int oppositeDirection(int code);
    // "L\P" style; empty when either code is outside 1 to 6.
    static std::string toPatientOrientation(int rowCode, int columnCode);

    void setGeometry(double sliceLocation, double thickness, double x, double y, double z, double rx, double ry,
                     double rz, double cx, double cy, double cz);
    void saveBaseOrientation();
    // Turns the base geometry about the image centre (size in pixels, three
    // angles in degrees); calls do not accumulate.
    void rotateAboutCentre(const int size[2], double a1, double a2, double a3);
    void setPlane(const dPain& plane);
    // The reference line of the other image on this one: a point and the
    // direction in this plane's axes, in millimetres; false for parallel
    // planes (outputs untouched).
    bool intersectPlane(const ImageParam& other, double& px, double& py, double& pz, double& dx, double& dy,
                        double& dz) const;

    std::int32_t compressionKind;
    bool hasDefaultWindow;
    bool fullRangeAdjusted;
    double defaultWindowWidth;
    double defaultWindowCenter;
    double rescaleOffset;
    double rescaleSlope;
    double spacingX;
    double spacingY;
    double aspectHorizontal;
    double aspectVertical;
    double calibratedSpacingX;
    double calibratedSpacingY;
    bool hasSliceLocation;
    double sliceLocation;
    bool hasSliceThickness;
    std::string sliceThicknessText;
    bool hasImagePosition;
    double imagePosition[3];
    bool hasFrameOffset;
    double frameOffset[3];
    bool hasLandmarks;
    double landmarkOrigin[3];
    bool landmarkOption;
    double landmarkX[10];
    double landmarkY[10];
    double landmarkZ[10];
    std::int32_t landmarkKey;
    bool hasReferencePoint;
    double referencePoint[3];
    bool hasPatientOrientation;
    std::int32_t columnDirection;
    bool flippedVertically;
    std::int32_t rowDirection;
    bool flippedHorizontally;
    bool feetFirst;
    bool hasImageOrientation;
    double rowCosines[3];
    double columnCosines[3];
    double normal[3];
    std::int32_t planeCode;
    double magnification;
    std::int32_t topEdge;
    std::int32_t bottomEdge;
    std::int32_t leftEdge;
    std::int32_t rightEdge;
    bool hasEdges;
    double imageTime;
    bool hasImageTime;
    double frameTimeOffset;
    double frameDuration;
    bool hasFrameTime;
    bool hasBasePosition;
    double basePosition[3];
    bool hasBaseOrientation;
    double baseOrientation[6];
    // Synchronisation aids of the image, each with its flag: the z that an
    // anatomy recognition found for it, and its scan position (from the
    // landmark data of a CT series), in patient coordinates.
    bool hasRecognizedZ;
    double recognizedZ;
    bool hasScanPosition;
    double scanPosition[3];

    // Reading from a DICOM object (ImageParamDicom.cpp) -----------------------

    // Fills the record from the object for one frame; with geometryOnly the
    // spacing, rescale, window and aspect stay as the attribute texts set
    // them. Never fails: what the object lacks keeps its default.
    void readFromDicom(SFDicomFile& object, int frameIndex, bool geometryOnly);
    // Six (three) numbers separated by "\" become the cosines (the position)
    // and set the flag; a piece that is not a number leaves the record as it
    // was and gives false.
    bool setImageOrientationText(const std::string& text);
    bool setImagePositionText(const std::string& text);

    // The leading number of a text as the C library reads it (leading white
    // space, conversion up to the first character that does not fit), in
    // the C locale; 0 when nothing converts or the value is not finite.
    static double leadingNumber(const char* text);

private:
    void saveBase();
};
