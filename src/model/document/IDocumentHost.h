#pragma once

// What the document asks of the main window around it. The main frame
// implements it; without a host the document answers empty rectangles and
// does nothing of these.

#include "util/WinTypes.h"

#include <cstdint>
#include <string>

class ImageInfo;
class ImageModel;
class StudyInfo;

class IDocumentHost {
public:
    virtual ~IDocumentHost() = default;

    // Screen rectangles of the image view and of the main window; empty when
    // the window is missing.
    virtual RECT getViewRect() = 0;
    virtual RECT getMainWindowRect() = 0;
    // The current pane's index in the view's pane list, -1 without a view or
    // a current pane; the number of panes of the view.
    virtual int getCurrentPaneIndex() = 0;
    virtual int getPaneCount() = 0;

    virtual void redrawImageWindows() = 0;
    virtual void refreshPalettes() = 0;

    // Posts through the window registry: to the client program's main window
    // and to the viewer's own main window.
    virtual void postToClient(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) = 0;
    virtual void postToMainWindow(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) = 0;

    // The modal retrieval dialog: brings the main window to the front and
    // moves the study from its remote node to the destination AE title with
    // progress and cancel; true when it ended with OK.
    virtual bool runRetrieveDialog(StudyInfo& study, const std::string& destinationAe) = 0;
    // The modal dialog that waits for a disc-changer medium of the image;
    // its result.
    virtual int runChangerDialog(ImageInfo& image) = 0;

    // Whether the tag viewer shows a page other than its first.
    virtual bool isTagViewerOnLaterPage() = 0;

    // The landmark synchronisation of the displayed series (synchronised
    // paging by recognition) and the scan-position run (variant 0 or 1 of
    // the two scan-position modes).
    virtual void runLandmarkSync() = 0;
    virtual void runScanPositionSync(int variant) = 0;

    // Loads every image of the model's pane under a progress dialog; false
    // when cancelled or when no pane shows the model.
    virtual bool loadAllImagesOfPane(ImageModel* model) = 0;
};
