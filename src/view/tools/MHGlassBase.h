#pragma once

// What the magnifier and the wrap window share: a drag that shows the main
// frame's floating view window (GlassDlg) around the point under the mouse,
// the pointer hidden and background loading paused while it shows, and the
// window closed at the release or a cancel.

#include "view/tools/MHandler.h"

class GlassDlg;
class ImageInfo;

class MHGlassBase : public MHandler {
public:
    static constexpr unsigned kBlankCursor = 431;
    static constexpr unsigned kWaitCursor = 32514;

    ~MHGlassBase() override;

    bool onButtonDown(int button, POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void cancelDrag(bool full) override;

    bool isShown() const { return shown; }
    GlassDlg* getGlass() const { return glass; }
    POINT getImagePoint() const { return imagePoint; }

protected:
    struct Kind {
        int mouseMode;
        // The window takes the magnifier's settings.
        bool magnifier;
        // The stack shown is the document's active one (else the pane's).
        bool activeStack;
    };
    MHGlassBase(MHandlerHolder* holder, Kind kind) : MHandler(holder, kAllButtons), kind(kind) {}
    // Renders the window again at the last points.
    void showAgain();

    ImageModel* model = nullptr;
    ImageInfo* image = nullptr;
    GlassDlg* glass = nullptr;
    POINT imagePoint{};
    POINT screenPoint{};
    bool shown = false;

private:
    void close();

    Kind kind;
    bool cursorPushed = false;
    bool locked = false;
};
