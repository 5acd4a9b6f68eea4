#include "view/serieslist/SeriesListWnd.h"

#include "model/document/ImageModel.h"
#include "view/pane/QXImageWnd.h"

SeriesListWnd::SeriesListWnd(QWidget* parent) : QWidget(parent) {}

void SeriesListWnd::stopAutoPaging()
{
    for (QXImageWnd* pane : panes)
        if (pane->isAutoPaging())
            pane->startAutoPaging(0);
}

void SeriesListWnd::invalidatePanes(bool erase)
{
    for (QXImageWnd* pane : panes)
        pane->invalidate(erase);
}

QXImageWnd* SeriesListWnd::findWndOfModel(const ImageModel* model) const
{
    if (!model)
        return nullptr;
    for (QXImageWnd* pane : panes)
        if (!pane->isHidden() && pane->getImageModel() == model)
            return pane;
    return nullptr;
}

QXImageWnd* SeriesListWnd::findWndOfImage(const ImageInfo* image) const
{
    if (!image)
        return nullptr;
    for (QXImageWnd* pane : panes)
        if (!pane->isHidden() && pane->getImageModel() && pane->getImageModel()->containsImage(image))
            return pane;
    return nullptr;
}

QXImageWnd* SeriesListWnd::wndAtPoint(POINT point) const
{
    const QPoint at(point.x, point.y);
    for (QXImageWnd* pane : panes)
        if (!pane->isHidden() && QRect(pane->mapToGlobal(QPoint(0, 0)), pane->size()).contains(at))
            return pane;
    return nullptr;
}
