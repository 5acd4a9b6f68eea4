#pragma once

// The series panels of the image view's series-panel mode. So far the list
// holds no panels: it keeps its mode and the rectangle it was given, finds
// no pane and stops nothing.

#include "util/WinTypes.h"

class ImageInfo;
class ImageModel;
class QWidget;
class QXImageDoc;
class QXImageWnd;

class SeriesListWndList {
public:
    SeriesListWndList(QWidget* view, QXImageDoc* document, int mode);
    int getMode() const { return mode; }
    void build();
    void reset();
    void layout(const RECT& rect);
    const RECT& getRect() const { return rect; }
    void stopAutoPaging();
    void invalidatePanes(bool erase);
    QXImageWnd* findWndOfModel(const ImageModel* model) const;
    QXImageWnd* findWndOfImage(const ImageInfo* image) const;
    QXImageWnd* wndAtPoint(POINT screenPoint) const;

private:
    QWidget* view;
    QXImageDoc* document;
    int mode;
    RECT rect{};
};
