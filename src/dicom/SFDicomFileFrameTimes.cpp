// The frame timing lists of an object, made from its Frame Time Vector.

#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"

#include <charconv>
#include <cmath>

namespace {

// The leading number of a piece as the C library reads it (leading white
// space skipped), in the C locale; 0 when nothing converts.
double frameTimePiece(std::string_view piece)
{
    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t'))
        piece.remove_prefix(1);
    if (!piece.empty() && piece.front() == '+')
        piece.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

} // namespace

bool SFDicomFile::getFrameTimeFromVector(int frameIndex, double& duration, double& offset) const
{
    const std::string text = getString(tag::FrameTimeVector);
    const std::lock_guard lock(frameTimesMutex);
    if (frameIncrements.empty() || text != frameTimesText) {
        frameIncrements.clear();
        frameTimeSums.clear();
        frameTimesText = text;
        double sum = 0;
        std::string_view rest(text);
        while (!rest.empty()) {
            const std::size_t cut = rest.find('\\');
            const double value = frameTimePiece(rest.substr(0, cut));
            sum += value;
            frameIncrements.push_back(value);
            frameTimeSums.push_back(sum);
            if (cut == std::string_view::npos)
                break;
            rest.remove_prefix(cut + 1);
        }
    }
    if (frameIndex < 0 || std::size_t(frameIndex) >= frameIncrements.size())
        return false;
    duration = frameIncrements[std::size_t(frameIndex)];
    offset = frameTimeSums[std::size_t(frameIndex)];
    return true;
}
