#pragma once

// The notification codes the stacks, the document and the image records
// send their observers (Subject::notify). One table, so that a pane reading
// a stack and the document forwarding it agree on every number.

#include <cstdint>

namespace event {

// The movie-server client stepped its movie in place of the focus.
inline constexpr std::int32_t MovieStepped = 103;
// The tile divide, the selected panel or the single-image mode changed.
inline constexpr std::int32_t DivideChanged = 106;
// The focus index of a stack changed.
inline constexpr std::int32_t FocusChanged = 111;
// The sort keys changed and the stack was sorted again.
inline constexpr std::int32_t SortChanged = 112;
// The images of a stack changed and must be drawn again (linked stacks too).
inline constexpr std::int32_t ImagesChanged = 115;
// A linked stack changed its list (its partners redraw).
inline constexpr std::int32_t LinkedListChanged = 116;
// A stack has been filled with a series or study.
inline constexpr std::int32_t StackFilled = 117;
// An image was loaded on demand for a tile.
inline constexpr std::int32_t ImageLoadedOnDemand = 118;
// A stack begins to empty itself.
inline constexpr std::int32_t StackClearing = 121;
// A stack has been emptied.
inline constexpr std::int32_t StackCleared = 122;
// The visible images must be drawn again (their display state changed).
inline constexpr std::int32_t RedrawVisible = 123;
// The reconstructed images were dropped (panes drop their drag bitmaps).
inline constexpr std::int32_t ReconstructionDropped = 124;
// The image filter of images changed.
inline constexpr std::int32_t FilterChanged = 134;
// Images were mirrored or their geometry changed.
inline constexpr std::int32_t GeometryChanged = 135;
// The window, inversion, opacity or colour map of images changed.
inline constexpr std::int32_t WindowChanged = 136;
// The colour LUT of images changed.
inline constexpr std::int32_t ColorLutChanged = 137;
// The reconstruction or the oblique plane of a stack changed.
inline constexpr std::int32_t ReconstructionChanged = 148;
// The selection rectangle of a stack changed.
inline constexpr std::int32_t SelectionChanged = 146;
// The gradation bar range of a stack changed.
inline constexpr std::int32_t GradationBarChanged = 139;
// The focus of the document's active stack changed while it shows a fusion
// child (sent in place of FocusChanged).
inline constexpr std::int32_t FusionFocusChanged = 229;

} // namespace event
