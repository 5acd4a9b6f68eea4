#pragma once

// What a launch of an outside program reads of the document, the main frame
// and the login above this library: the document and the main frame
// implement it (the least forms below are what a headless caller gets).

#include "util/WinTypes.h"

#include <filesystem>
#include <string>
#include <vector>

class IniFile;
class ImageInfo;

class ExternalLaunchSource {
public:
    virtual ~ExternalLaunchSource() = default;

    // The active stack's focus image; null when the stack is missing, not
    // ready or has none.
    virtual ImageInfo* focusImage() = 0;
    // Whether the active stack shows a reconstruction.
    virtual bool showsReconstruction() { return false; }
    // The active stack's displayed images; the first of them stands in for a
    // movie focus image.
    virtual std::vector<ImageInfo*> activeImages() { return {}; }
    // The second selected stack: false when there is none (or it is not
    // ready); its focus image (may be null) and reconstruction flag.
    virtual bool secondStack(ImageInfo*& focus, bool& reconstruction)
    {
        focus = nullptr;
        reconstruction = false;
        return false;
    }
    // The target stacks (selected and active), each with its displayed list
    // followed by the tiled frames, and its reconstruction flag.
    struct Stack {
        std::vector<ImageInfo*> images;
        bool reconstruction = false;
        int loopStart = 0;
        int loopEnd = -1;  // -1: the whole list
    };
    virtual std::vector<Stack> targetStacks() { return {}; }
    // The document's current patient ID.
    virtual std::string currentPatientId() { return {}; }
    // Screen rectangles; a missing window gives an empty rectangle.
    virtual RECT mainWindowRect() { return {}; }
    virtual RECT viewRect() { return {}; }
    virtual RECT stackMonitorRect(bool ofView) { return ofView ? viewRect() : mainWindowRect(); }
    // The reading state of the display and of the active stack.
    virtual bool saveReadingState(IniFile&) { return false; }
    virtual bool saveStackState(IniFile&) { return false; }
    // A bitmap of the image with its layers (the pane's size, or the image's
    // own size) at path; false when nothing was written.
    virtual bool writeBitmap(ImageInfo& image, const std::filesystem::path& path, bool ownSize);
    // The logged-in user; the hand-over of this edition carries no password.
    virtual std::string userId() { return {}; }
    virtual std::string password() { return {}; }
    // The application server's address for the study (empty: none); whether
    // a server connection exists for the reading-state links.
    virtual std::string serverUrl(ImageInfo&) { return {}; }
    virtual bool hasServer() { return false; }
    // Web addresses: the viewer's mini browser when it is asked for.
    virtual bool usesMiniBrowser() { return false; }
    virtual void openMiniBrowser(const std::string&) {}
    // While a program that is waited for runs, the main window refuses input.
    virtual void setMainWindowEnabled(bool) {}
    // The numbered message on the main window.
    virtual void showMessage(int messageId);
    // The temporary root under which each launch gets its folder.
    virtual std::filesystem::path temporaryRoot();
};
