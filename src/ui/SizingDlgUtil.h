#pragma once

// Keeps the controls of a resizable dialog anchored: each registered control
// moves with the right and/or bottom edge or stretches with the dialog, a
// companion control (a label beside it) keeping its offset. Every position
// is computed from the geometry recorded at registration, so repeated
// resizing does not accumulate errors.

#include <QPoint>
#include <QRect>

#include <memory>
#include <vector>

class QWidget;

class SizingDlgUtil {
public:
    enum Anchor { kMoveRight = 1, kMoveBottom = 2, kStretchWidth = 4, kStretchHeight = 8 };

    struct Entry {
        QRect rect;  // in dialog client coordinates at registration
        int id = 0;
        int companionId = 0;
        QPoint companionOffset;  // the control's top-left minus the companion's
        bool moveRight = false;
        bool moveBottom = false;
        bool stretchWidth = false;
        bool stretchHeight = false;
    };

    explicit SizingDlgUtil(QWidget* dialog);
    virtual ~SizingDlgUtil();

    // The first registration records the dialog's client rectangle as the
    // reference. Controls are found by their object name "c<id>".
    Entry* addControl(QWidget* control, int anchorFlags, int companionId);
    // The dialog's control with that id; null when there is none.
    Entry* addControlById(int id, int anchorFlags, int companionId);
    // Called from the dialog's resize handling.
    void onSize(bool redraw);

private:
    QWidget* control(int id) const;

    QWidget* dialog_;
    std::vector<std::unique_ptr<Entry>> entries_;
    QRect reference_;
    bool hasReference_ = false;
};
