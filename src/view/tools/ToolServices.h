#pragma once

// What the viewing tools (paging, window and level, zoom, image position)
// ask of the document, the stacks and the main frame, in one place. Each
// operation is the least form the tools need: the document's selection and
// synchronised paging, and the stack's pan, rotation and mask-shift drags,
// take these over when they come, and the tools keep calling through here.

#include "util/WinTypes.h"

#include <cstdint>
#include <vector>

class IMainFrame;
class IPaneTimers;
class ImageInfo;
class ImageModel;
class MHandlerHolder;
class QXImageConf;
class QXImageDoc;

class ToolServices {
public:
    // The view mode of an oblique plane.
    static constexpr int kObliqueViewMode = 6;
    // The pane's drag-out area (MHandlerHolder::hitTestArea).
    static constexpr int kDragOutArea = 1;
    // The system cursors of the drags.
    enum SizeCursor { kSizeVertical, kSizeHorizontal, kSizeAll };
    // Document events the tools tell.
    static constexpr std::int32_t kStacksMoved = 119;
    static constexpr std::int32_t kStacksChanged = 165;
    static constexpr std::int32_t kWheelPaged = 170;
    static constexpr std::int32_t kPaged = 136;
    static constexpr std::int32_t kSelectionChanged = 109;
    static constexpr std::int32_t kActiveChanged = 110;
    // Stack events the tools tell.
    static constexpr std::int32_t kUpdateRegionChanged = 136;
    static constexpr std::int32_t kFrameSelected = 111;
    static constexpr std::int32_t kLinkedPaged = 116;

    // Document ------------------------------------------------------------
    // The stacks an operation applies to: the given one, the selected ones
    // (unless the selection is suspended) and the active one; with
    // withLinked the given one's linked stacks too. Each once, in the
    // document's order (the given one first when the document lacks it).
    static void collectTargets(QXImageDoc* document, std::vector<ImageModel*>& out, ImageModel* model,
                               bool withLinked);
    static bool isTarget(QXImageDoc* document, ImageModel* model, bool includeActive, bool honourCtrl);
    // Off keeps only the active stack selected.
    static void setMultiSelect(QXImageDoc* document, bool on);
    // Selects the stack and makes it the active one (the others leave the
    // selection unless multi-selection is on); a panel index of 0 or more
    // selects that tile of the stack.
    static void selectModel(QXImageDoc* document, ImageModel* model, int panelIndex);
    // The drag tools' first step: the stack becomes the operation target,
    // multi-selection ending first when it is not one already.
    static void makeOperationTarget(QXImageDoc* document, ImageModel* model, int panelIndex);
    // Pages the given stack, or without one every target by its own step;
    // false when nothing moved. Tells the document 119 and 136.
    static bool pageWithSync(QXImageDoc* document, int kind, int count, ImageModel* model, bool loop);
    static void notifyMoved(QXImageDoc* document);

    // The viewer settings, or their defaults while none are set.
    static const QXImageConf& conf();
    // The mouse mode is assigned to the buttons the holder has down.
    static bool isHeldMouseMode(const MHandlerHolder* holder, int mode);

    // Main frame ------------------------------------------------------------
    static IMainFrame* frame();
    static void redrawImageWindows();
    // The visible panes of the view that show stacks (their holders), and
    // the pane's paging timers of one of them.
    static std::vector<MHandlerHolder*> visiblePanes();
    static MHandlerHolder* paneAtScreenPoint(POINT screenPoint);

    // Stacks --------------------------------------------------------------------
    // The pan drag: from the start beginPan recorded, by window pixels; the
    // final step spreads it over the stack (and its linked stacks unless
    // thisStackOnly) and ends the hold of the background loading.
    static void beginPan(ImageModel& model, bool thisStackOnly);
    static void panFromStart(ImageModel& model, int dx, int dy, bool final, bool thisStackOnly);
    // Pans the stack by the physical distance of source pixels.
    static void panByPhysical(ImageModel& model, double dx, double spacingX, double dy, double spacingY);
    // Adds the angle to every image (mirrored images the other way).
    static void rotateBy(ImageModel& model, int degrees, bool thisStackOnly);
    // The subtraction mask's shift and the paired image's offset, in window
    // pixels at the image's display scale.
    static POINT getDsaShift(const ImageModel& model, const ImageInfo* image);
    static void setDsaShift(ImageModel& model, const ImageInfo* image, POINT shift);
    static POINT getPairedOffset(const ImageModel& model, const ImageInfo* image);
    static void setPairedOffset(ImageModel& model, const ImageInfo* image, POINT offset);
    // Every image so that the focus image shows at the other image's scale.
    static void matchScaleTo(ImageModel& model, const ImageInfo& other);
    // Zoom mode 2 (real size) at the rate, or another fit mode.
    static void setZoomRate(ImageModel& model, int mode, double rate);
    static bool isOblique(const ImageModel* model);
    // Pushes the cursor on the cursor stack; false when it was not pushed.
    static bool pushSizeCursor(SizeCursor kind);
    // An angle brought into 0 to 360 degrees by whole turns.
    static double wrapDegrees(double degrees);
};
