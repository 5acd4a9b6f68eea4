#pragma once

// The fixed lists of commands whose availability does not depend on the
// user: the perfusion-analysis commands, the commands that the media viewer
// of kind 2 leaves out, and the commands this program never offers (file,
// settings, DICOM print, save and send, report, reading scene and status,
// key image, shared case, movie, stereo, registration, catheter, biplane and
// others). Each list is a sorted table of inclusive id ranges, searched by
// bisection.

#include <cstdint>
#include <span>

namespace CommandAvailability {

struct IdRange {
    std::uint32_t first;
    std::uint32_t last;
};

std::span<const IdRange> perfusionCommands();
std::span<const IdRange> mediaViewerKind2Commands();
std::span<const IdRange> withheldCommands();

// True when a range of the sorted table holds the id.
bool contains(std::span<const IdRange> table, std::uint32_t id);

} // namespace CommandAvailability
