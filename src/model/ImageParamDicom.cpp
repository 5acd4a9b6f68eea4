// The numeric image parameters read from a DICOM object: classic elements,
// the shared and per-frame functional groups of enhanced objects, retired
// ACR-NEMA elements, nuclear-medicine detectors and frame timing.

#include "model/ImageParam.h"

#include "dicom/SFDicomFile.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSetReader.h"
#include "dicom/Tags.h"
#include "settings/StartupImageOptions.h"
#include "util/ParseDoubles.h"
#include "util/TextUtil.h"
#include "util/dPoint.h"

#include <boost/lexical_cast.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// The whole text as a finite number in the C locale; false otherwise.
bool strictNumber(const std::string& text, double& out)
{
    std::string_view t = text;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front())))
        t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back())))
        t.remove_suffix(1);
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    if (t.empty())
        return false;
    double value = 0;
    const auto result = std::from_chars(t.data(), t.data() + t.size(), value);
    if (result.ec != std::errc() || result.ptr != t.data() + t.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

std::string elementText(const SFElementSet* set, DicomTag t)
{
    return set ? set->getString(t) : std::string();
}

// The first non-empty text of an element in the functional group sequence:
// shared groups, then the frame's groups, then the data set.
std::string functionalGroupText(const SFDicomFile& object, DicomTag group, DicomTag element, int frameIndex)
{
    std::string text = util::trim(elementText(object.getSharedItem(group), element));
    if (text.empty())
        text = util::trim(elementText(object.getPerFrameItem(frameIndex, group), element));
    if (text.empty())
        text = util::trim(object.getString(element));
    return text;
}

bool parseVectorText(const std::string& text, double* out, int count)
{
    double values[6] = {0, 0, 0, 0, 0, 0};
    try {
        util::parseDoubles(text, "\\", values, count);
    } catch (const boost::bad_lexical_cast&) {
        return false;
    }
    for (int i = 0; i < count; ++i)
        out[i] = values[i];
    return true;
}

std::string firstOf(const SFElementSet& set, DicomTag first, DicomTag second)
{
    std::string text = set.getString(first);
    return text.empty() ? set.getString(second) : text;
}

// A tag of the Frame Increment Pointer's text ("0018,1063").
bool parseTagPiece(const std::string& piece, DicomTag& out)
{
    const std::string t = util::trim(piece);
    if (t.size() != 9 || t[4] != ',')
        return false;
    unsigned group = 0, element = 0;
    const auto g = std::from_chars(t.data(), t.data() + 4, group, 16);
    const auto e = std::from_chars(t.data() + 5, t.data() + 9, element, 16);
    if (g.ec != std::errc() || g.ptr != t.data() + 4 || e.ec != std::errc() || e.ptr != t.data() + 9)
        return false;
    out = {std::uint16_t(group), std::uint16_t(element)};
    return true;
}

int leadingInteger(const std::string& text)
{
    return int(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

bool ImageParam::setImageOrientationText(const std::string& text)
{
    double values[6];
    if (!parseVectorText(text, values, 6))
        return false;
    for (int i = 0; i < 3; ++i) {
        rowCosines[i] = values[i];
        columnCosines[i] = values[i + 3];
    }
    hasImageOrientation = true;
    return true;
}

bool ImageParam::setImagePositionText(const std::string& text)
{
    double values[3];
    if (!parseVectorText(text, values, 3))
        return false;
    for (int i = 0; i < 3; ++i)
        imagePosition[i] = values[i];
    hasImagePosition = true;
    return true;
}

void ImageParam::readFromDicom(SFDicomFile& object, int frameIndex, bool geometryOnly)
{
    // Spacing.
    if (!geometryOnly)
        object.getPixelSpacing(spacingX, spacingY, frameIndex);

    // Rescale and default window.
    if (!geometryOnly) {
        double b = 0, m = 1;
        bool windowFixed = false;
        const std::string photometric = object.getString(tag::PhotometricInterpretation);
        if (object.getUShort(tag::BitsAllocated) > 8 && (photometric == "MONOCHROME1" || photometric == "MONOCHROME2")) {
            std::string text =
                functionalGroupText(object, tag::PixelValueTransformationSequence, tag::RescaleIntercept, frameIndex);
            if (!text.empty())
                strictNumber(text, b);
            text = functionalGroupText(object, tag::PixelValueTransformationSequence, tag::RescaleSlope, frameIndex);
            if (!text.empty())
                strictNumber(text, m);
            if (m < 1.52587890625e-05)
                m = 1;
            if (m != 1 || b != 0) {
                const SFElementSetReader reader(object, object.getCharsetConverter());
                if (util::isFcrImage(&reader)) {
                    m = 1, b = 0;
                    if (util::getFcrWwwlOption()) {
                        defaultWindowWidth = 1023;
                        defaultWindowCenter = 511;
                        hasDefaultWindow = true;
                        fullRangeAdjusted = false;
                        windowFixed = true;
                    }
                }
            }
        }
        if (!windowFixed) {
            double centre = 0, width = 0;
            if (object.getDefaultWindow(centre, width, frameIndex, 0)) {
                defaultWindowWidth = width;
                defaultWindowCenter = centre;
                hasDefaultWindow = true;
                fullRangeAdjusted = false;
            } else if (object.getWindowFromPixelRange(centre, width)) {
                defaultWindowWidth = width / m;
                defaultWindowCenter = centre + b;
                hasDefaultWindow = true;
                fullRangeAdjusted = false;
            } else {
                hasDefaultWindow = false;
                fullRangeAdjusted = false;
            }
        }
        rescaleOffset = -b;
        rescaleSlope = m;

        // Pixel aspect.
        aspectVertical = aspectHorizontal = 1;
        const std::string aspect = util::trim(object.getString(tag::PixelAspectRatio));
        double pair[2] = {0, 0};
        if (parseVectorText(aspect, pair, 2)) {
            aspectVertical = pair[0];
            aspectHorizontal = pair[1];
        }
    }

    // Aspect from anisotropic spacing.
    if (spacingX != 0 && spacingY != 0 && spacingX != spacingY) {
        if (aspectHorizontal == 0 || aspectVertical == 0)
            aspectHorizontal = aspectVertical = 1;
        if (spacingX > spacingY)
            aspectHorizontal *= spacingX / spacingY;
        else
            aspectVertical *= spacingY / spacingX;
    }

    // Slice location and thickness.
    hasSliceLocation = false;
    sliceLocation = 0;
    if (const std::string text = util::trim(object.getString(tag::SliceLocation)); !text.empty()) {
        double value = 0;
        if (strictNumber(text, value))
            hasSliceLocation = true, sliceLocation = value;
    }
    sliceThicknessText = "0.0";
    hasSliceThickness = false;
    if (std::string text = functionalGroupText(object, tag::PixelMeasuresSequence, tag::SliceThickness, frameIndex);
        !text.empty()) {
        sliceThicknessText = std::move(text);
        hasSliceThickness = true;
    }

    // Patient orientation codes as written.
    hasPatientOrientation = flippedHorizontally = flippedVertically = false;
    {
        std::vector<std::string> pieces;
        for (std::string& piece : util::splitString(object.getString(tag::PatientOrientation), "\\"))
            if (!piece.empty())
                pieces.push_back(std::move(piece));
        if (pieces.size() >= 2) {
            rowDirection = directionCodeOf(pieces[0].substr(0, 1));
            columnDirection = directionCodeOf(pieces[1].substr(0, 1));
            hasPatientOrientation = true;
        }
    }

    // Feet first.
    feetFirst = false;
    if (const SFElementSet* gantry = object.getItem(tag::PatientGantryRelationshipCodeSequence, 0)) {
        std::string meaning = util::trimRight(gantry->getString(tag::CodeMeaning));
        for (char& c : meaning)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (meaning == "feetfirst" || meaning == "feet-first")
            feetFirst = true;
    }
    {
        const std::string position = util::upperAscii(util::trimRight(object.getString(tag::PatientPosition)));
        if (position == "FFDR" || position == "FFDL" || position == "FFP" || position == "FFS")
            feetFirst = true;
    }

    // Image position and orientation.
    bool perFramePosition = false;
    hasImagePosition = false;
    if (const std::string text = firstOf(object, tag::ImagePositionPatient, tag::ImagePosition); !text.empty())
        setImagePositionText(text);
    if (!hasImagePosition) {
        const std::string shared = elementText(object.getSharedItem(tag::PlanePositionSequence), tag::ImagePositionPatient);
        if (!shared.empty()) {
            setImagePositionText(shared);
        } else {
            const std::string frame =
                elementText(object.getPerFrameItem(frameIndex, tag::PlanePositionSequence), tag::ImagePositionPatient);
            if (!frame.empty()) {
                setImagePositionText(frame);
                perFramePosition = true;
            }
        }
    }
    hasImageOrientation = false;
    if (const std::string text = firstOf(object, tag::ImageOrientationPatient, tag::ImageOrientation); !text.empty())
        setImageOrientationText(text);
    if (!hasImageOrientation) {
        const std::string shared =
            elementText(object.getSharedItem(tag::PlaneOrientationSequence), tag::ImageOrientationPatient);
        if (!shared.empty())
            setImageOrientationText(shared);
        else if (const std::string frame = elementText(object.getPerFrameItem(frameIndex, tag::PlaneOrientationSequence),
                                                       tag::ImageOrientationPatient);
                 !frame.empty())
            setImageOrientationText(frame);
    }

    // Nuclear medicine detectors.
    {
        const std::vector<std::string> pieces = util::splitString(object.getString(tag::DetectorVector), "\\");
        int index = 0;
        bool use = true;
        if (!pieces.empty()) {
            if (frameIndex < 0 || std::size_t(frameIndex) >= pieces.size()) {
                use = false;
            } else {
                const int d = leadingInteger(pieces[std::size_t(frameIndex)]);
                const int n = leadingInteger(object.getString(tag::NumberOfDetectors));
                index = d >= 1 && d <= n ? d - 1 : 0;
            }
        }
        if (use)
            if (const SFElementSet* detector = object.getItem(tag::DetectorInformationSequence, index)) {
                if (!hasImageOrientation)
                    if (const std::string text = firstOf(*detector, tag::ImageOrientationPatient, tag::ImageOrientation);
                        !text.empty())
                        setImageOrientationText(text);
                if (!hasImagePosition)
                    if (const std::string text = firstOf(*detector, tag::ImagePositionPatient, tag::ImagePosition);
                        !text.empty())
                        setImagePositionText(text);
            }
    }

    // Frame timing.
    hasFrameTime = false;
    for (const std::string& piece : util::splitString(object.getString(tag::FrameIncrementPointer), "\\")) {
        DicomTag pointer{};
        if (!parseTagPiece(piece, pointer))
            continue;
        if (pointer == tag::FrameTime) {
            double value = 0;
            strictNumber(object.getString(tag::FrameTime), value);
            frameDuration = value;
            frameTimeOffset = frameIndex * value;
            hasFrameTime = true;
        } else if (pointer == tag::FrameTimeVector) {
            frameTimeOffset = frameDuration = 0;
            double duration = 0, offset = 0;
            if (object.getFrameTimeFromVector(frameIndex, duration, offset))
                frameTimeOffset = offset, frameDuration = duration;
            hasFrameTime = true;
        } else if (pointer == tag::PhaseVector && object.getSequence(tag::PhaseInformationSequence)) {
            const SFElementSQ* phases = object.getSequence(tag::PhaseInformationSequence);
            const std::vector<std::string> values = util::splitString(object.getString(tag::PhaseVector), "\\");
            const auto phaseOf = [&](int frame) {
                return frame >= 0 && std::size_t(frame) < values.size() ? leadingInteger(values[std::size_t(frame)]) : 0;
            };
            const int p = phaseOf(frameIndex);
            if (p != 0 && phases->getItem(p - 1)) {
                double sum = 0;
                for (int i = 0; i < frameIndex && std::size_t(i) < values.size(); ++i) {
                    const int phase = phaseOf(i);
                    if (const SFElementSet* item = phase != 0 ? phases->getItem(phase - 1) : nullptr) {
                        double value = 0;
                        if (strictNumber(item->getString(tag::ActualFrameDuration), value))
                            sum += value;
                    }
                }
                frameTimeOffset = sum;
                hasFrameTime = true;
            }
        }
    }

    // Derived patient orientation and clean-up.
    if (!hasPatientOrientation) {
        if (hasImageOrientation) {
            rowDirection = rowDirectionCode(rowCosines[0], rowCosines[1], rowCosines[2]);
            columnDirection = columnDirectionCode(columnCosines[0], columnCosines[1], columnCosines[2]);
            hasPatientOrientation = true;
        } else {
            rowDirection = columnDirection = 0;
        }
    }
    if (!hasImagePosition)
        imagePosition[0] = imagePosition[1] = imagePosition[2] = 0;
    if (!hasImageOrientation) {
        for (int i = 0; i < 3; ++i)
            rowCosines[i] = columnCosines[i] = 0;
        planeCode = 0;
    } else {
        planeCode = computePlane();
    }

    // The position of one frame of a multi-frame object with one position.
    hasFrameOffset = false;
    frameOffset[0] = frameOffset[1] = frameOffset[2] = 0;
    if (hasImagePosition && leadingInteger(object.getString(tag::NumberOfFrames)) > 1 && !perFramePosition) {
        double s = 1;
        const SFElementSet* places[] = {object.getSharedItem(tag::PixelMeasuresSequence),
                                        object.getPerFrameItem(frameIndex, tag::PixelMeasuresSequence), &object};
        bool found = false;
        for (const SFElementSet* place : places)
            if (place && place->find(tag::SpacingBetweenSlices)) {
                s = leadingNumber(place->getString(tag::SpacingBetweenSlices).c_str());
                found = true;
                break;
            }
        if (!found && hasSliceThickness)
            s = leadingNumber(sliceThicknessText.c_str());
        if (!std::isfinite(s))
            s = 1;
        dPoint u(0, 0, 1);
        if (hasImageOrientation) {
            const dPoint axis(columnCosines[0], columnCosines[1], columnCosines[2]);
            u = dPoint(rowCosines[0], rowCosines[1], rowCosines[2]);
            if (axis.x != 0 || axis.y != 0 || axis.z != 0)
                u.rotateAroundAxis(90, axis);
        }
        const double step = frameIndex * s;
        frameOffset[0] = step * u.x, frameOffset[1] = step * u.y, frameOffset[2] = step * u.z;
        hasFrameOffset = true;
        for (int i = 0; i < 3; ++i)
            imagePosition[i] += frameOffset[i];
    }

    updateOrientationEdges();
}
