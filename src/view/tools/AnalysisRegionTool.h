#pragma once

// What the analysis region tools (histogram region, pixel map, profile line,
// fat outline) share: the press test of their own mouse mode, the stack and
// image of the gesture, the stack event each tells about its changes, and
// the background-loading hold, released only by the tool that took it.

#include "view/tools/MHandler.h"

class ImageInfo;

class AnalysisRegionTool : public MHandler {
public:
    int getMouseMode() const { return mouseMode_; }
    int getEvent() const { return event_; }
    ImageInfo* getImage() const { return image; }

protected:
    AnalysisRegionTool(MHandlerHolder* holder, std::uint16_t mask, int mouseMode, int event);

    // A left press in the tool's mode with no other button held, nothing
    // else working and no area of the pane under the point; stops the
    // pane's timers and takes the stack, which must have a focus image.
    bool takePress(POINT point);
    // The window point on the image: scaled, or unrotated image coordinates.
    POINT toImage(POINT point, bool unrotated) const;
    void notify() const;
    // Releases the background-loading hold when this tool took it.
    void releaseHold();
    void drop();

    ImageModel* model = nullptr;
    ImageInfo* image = nullptr;
    bool holdTaken = false;

private:
    int mouseMode_;
    int event_;
};
