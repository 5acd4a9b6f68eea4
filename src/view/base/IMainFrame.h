#pragma once

// The main frame's services that the views and tools reach (the frame
// implements it; without a main window there is none and the callers skip
// the service).

class IMainFrame {
public:
    virtual ~IMainFrame() = default;
    // Posts a menu command to the main window; it runs later, from the
    // frame's event loop.
    virtual void postCommand(unsigned command) = 0;
    // True while the frame shows its magnifier window.
    virtual bool isMagnifierShown() const = 0;
};
