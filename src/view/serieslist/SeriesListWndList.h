#pragma once

// The series panels of the image view's series-panel mode, in order. The
// study panels build them; until they come, building makes no panel and a
// panel is added by whoever makes it. The list owns its panels and answers
// the view's lookups over them.

#include "util/WinTypes.h"

#include <memory>
#include <vector>

class ImageInfo;
class ImageModel;
class QWidget;
class QXImageDoc;
class QXImageWnd;
class SeriesListWnd;

class SeriesListWndList {
public:
    SeriesListWndList(QWidget* view, QXImageDoc* document, int mode);
    ~SeriesListWndList();
    SeriesListWndList(const SeriesListWndList&) = delete;
    SeriesListWndList& operator=(const SeriesListWndList&) = delete;

    int getMode() const { return mode; }
    void build();
    void reset();
    void layout(const RECT& rect);
    const RECT& getRect() const { return rect; }

    // Takes the panel (made a child of the view).
    void addPanel(std::unique_ptr<SeriesListWnd> panel);
    int panelCount() const { return static_cast<int>(panels.size()); }
    SeriesListWnd* firstPanel() const;
    // The panel with a visible pane showing the model; null when none.
    SeriesListWnd* findPanelOfModel(const ImageModel* model) const;

    void stopAutoPaging();
    void invalidatePanes(bool erase);
    QXImageWnd* findWndOfModel(const ImageModel* model) const;
    QXImageWnd* findWndOfImage(const ImageInfo* image) const;
    // The visible pane, inside a visible panel whose window holds the screen
    // point, whose window holds the point.
    QXImageWnd* wndAtPoint(POINT screenPoint) const;

private:
    QWidget* view;
    QXImageDoc* document;
    int mode;
    RECT rect{};
    std::vector<std::unique_ptr<SeriesListWnd>> panels;
};
