#pragma once

// The mouse cursor of an image being dragged: a picture of the image
// fitted into the cursor on the image background colour, with a white
// frame, its hot spot in the middle. The dragging window builds it once
// the mouse has moved far enough, shows it on every move and releases it
// when the drag ends.

#include "util/WinTypes.h"

#include <QPoint>

#include <memory>

class ImageInfo;
class QCursor;
class QPixmap;

class ImageDragCursor {
public:
    // Stores the values; builds nothing.
    ImageDragCursor(ImageInfo* image, int width, int height, COLORREF background);
    virtual ~ImageDragCursor();
    ImageDragCursor(const ImageDragCursor&) = delete;
    ImageDragCursor& operator=(const ImageDragCursor&) = delete;

    // Releases what was built before and builds the cursor; false (nothing
    // kept) for an empty size.
    bool create();
    // While the cursor is shown, the arrow is put in its place first; then
    // the cursor and its picture are dropped. Safe to call repeatedly.
    void release();
    // Shows the cursor over the application (on every move of the drag).
    void show();

    // Null until built.
    const QCursor* cursor() const { return cursor_.get(); }
    const QPixmap* pixmap() const { return pixmap_.get(); }
    QPoint hotSpot() const { return {width_ / 2, height_ / 2}; }
    bool isShown() const { return shown_; }

private:
    ImageInfo* image_;
    int width_;
    int height_;
    COLORREF background_;
    std::unique_ptr<QPixmap> pixmap_;
    std::unique_ptr<QCursor> cursor_;
    bool shown_ = false;
};
