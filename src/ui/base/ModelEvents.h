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
// The computed pixels of a stack's images must be computed again.
inline constexpr std::int32_t RecomputePixels = 174;
// The focus of the document's active stack changed while it shows a fusion
// child (sent in place of FocusChanged).
inline constexpr std::int32_t FusionFocusChanged = 229;

} // namespace event

// The codes the document sends or relays. A code keeps its meaning whichever
// subject sends it; where a number already has a stack name above, this is
// a second name for the same number.
namespace event {

// The current patient, its current study or its study data changed.
inline constexpr std::int32_t PatientChanged = 101;
// A viewing mode changed: bars and palettes refresh their check states.
inline constexpr std::int32_t ViewModeChanged = 102;
// The grouping or arrangement of the stacks changed.
inline constexpr std::int32_t StacksRegrouped = 103;
// The set of selected stacks changed.
inline constexpr std::int32_t ModelSelectionChanged = 109;
// The active stack changed.
inline constexpr std::int32_t ActiveModelChanged = 110;
// The cross-reference point changed.
inline constexpr std::int32_t ReferencePointChanged = 114;
// Images of several stacks moved or were re-drawn.
inline constexpr std::int32_t ImagesMoved = 119;
// The annotations of an image changed (parameter: the ImageInfo, or none).
inline constexpr std::int32_t AnnotationsChanged = 124;
// The judgement item being edited changed.
inline constexpr std::int32_t TrialEntryChanged = 127;
// The list of loaded patients changed.
inline constexpr std::int32_t PatientsChanged = 140;
// Auto paging ended.
inline constexpr std::int32_t AutoPagingEnded = 145;
// The marks of the check-image target must be applied again (parameter: a
// CheckImageEntry, or none for the document's current target).
inline constexpr std::int32_t CheckMarksChanged = 149;
// The list of check-image targets changed.
inline constexpr std::int32_t CheckTargetsChanged = 150;
// The study pool changed the mark of a study (parameter: the study UID as a
// const std::string*).
inline constexpr std::int32_t StudyMarkChanged = 151;
inline constexpr std::int32_t StudyMarkChanged2 = 152;
// The scene list of a study changed.
inline constexpr std::int32_t StudySceneChanged = 155;
// The display profiles were reloaded.
inline constexpr std::int32_t ProfilesReloaded = 158;
// The read status shown in lists must be refreshed.
inline constexpr std::int32_t ReadStatusChanged = 160;
// Window width and level of stacks changed.
inline constexpr std::int32_t WindowUnified = 165;
// The spine labels of an image's study are discarded (parameter: the ImageInfo).
inline constexpr std::int32_t SpineLabelsDiscarded = 172;
// The spine-label editing of an image's study ends (parameter: the ImageInfo).
inline constexpr std::int32_t SpineEditingEnded = 173;
// Perfusion ROIs changed.
inline constexpr std::int32_t PerfusionRoisChanged = 175;
// The tag viewer re-reads the active image.
inline constexpr std::int32_t TagViewerReread = 232;

} // namespace event
