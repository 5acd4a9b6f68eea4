#pragma once

// One series panel of the series-panel mode: a window with the image panes
// of one study's series. The panels are built by the study panels; until
// then a panel holds the panes it is given and answers the view's
// questions over them.

#include "util/WinTypes.h"

#include <QWidget>

#include <vector>

class ImageInfo;
class ImageModel;
class QXImageWnd;

class SeriesListWnd : public QWidget {
    Q_OBJECT
public:
    explicit SeriesListWnd(QWidget* parent = nullptr);

    // The panes of the panel (children of it; not owned here).
    void addPane(QXImageWnd* pane) { panes.push_back(pane); }
    const std::vector<QXImageWnd*>& getPanes() const { return panes; }

    void stopAutoPaging();
    void invalidatePanes(bool erase);
    // The visible pane showing the model, or whose stack holds the image.
    QXImageWnd* findWndOfModel(const ImageModel* model) const;
    QXImageWnd* findWndOfImage(const ImageInfo* image) const;
    // The visible pane under a screen point.
    QXImageWnd* wndAtPoint(POINT screenPoint) const;

private:
    std::vector<QXImageWnd*> panes;
};
