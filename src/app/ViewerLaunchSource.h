#pragma once

// What a launch of an outside program reads of the document and the main
// window: the active stack's focus image and displayed list, the second
// selected stack, the target stacks, the current patient, the window
// rectangles, the reading state and the logged-in user.

#include "app/base/ExternalLaunchSource.h"

class QWidget;
class QXImageDoc;

class ViewerLaunchSource : public ExternalLaunchSource {
public:
    ViewerLaunchSource(QXImageDoc& document, QWidget* mainWindow);

    ImageInfo* focusImage() override;
    bool showsReconstruction() override;
    std::vector<ImageInfo*> activeImages() override;
    bool secondStack(ImageInfo*& focus, bool& reconstruction) override;
    std::vector<Stack> targetStacks() override;
    std::string currentPatientId() override;
    RECT mainWindowRect() override;
    RECT viewRect() override;
    RECT stackMonitorRect(bool ofView) override;
    std::string userId() override;
    // The main frame's reading state, all options off.
    bool saveReadingState(IniFile& file) override;
    void setMainWindowEnabled(bool on) override;

private:
    QXImageDoc& document;
    QWidget* mainWindow;
};
