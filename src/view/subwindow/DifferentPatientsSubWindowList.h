#pragma once

// The main frame's other-patient windows: each opened for a stack of the
// requested study, kept until it asks to be closed or the frame closes
// them all.

#include <memory>
#include <string>
#include <vector>

class DifferentPatientsSubWindow;
class ImageModel;
class QWidget;
class QXImageDoc;

class DifferentPatientsSubWindowList {
public:
    explicit DifferentPatientsSubWindowList(QXImageDoc* document);
    ~DifferentPatientsSubWindowList();
    DifferentPatientsSubWindowList(const DifferentPatientsSubWindowList&) = delete;
    DifferentPatientsSubWindowList& operator=(const DifferentPatientsSubWindowList&) = delete;

    // A window showing the stack's series, focused on the image with the
    // series and image numbers (the study's or series' beginning, told to
    // the user, when they are missing); null when it cannot be made.
    DifferentPatientsSubWindow* open(ImageModel* stack, const std::string& seriesNumber,
                                     const std::string& imageNumber);
    // With a window, closes that one; with null, every window.
    void removeForDocument(QWidget* window);
    const std::vector<std::unique_ptr<DifferentPatientsSubWindow>>& windows() const { return windows_; }

private:
    QXImageDoc* document_;
    std::vector<std::unique_ptr<DifferentPatientsSubWindow>> windows_;
};
