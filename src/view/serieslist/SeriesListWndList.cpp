#include "view/serieslist/SeriesListWndList.h"

#include "view/serieslist/SeriesListWnd.h"

SeriesListWndList::SeriesListWndList(QWidget* v, QXImageDoc* doc, int m) : view(v), document(doc), mode(m) {}

SeriesListWndList::~SeriesListWndList() = default;

void SeriesListWndList::build() {}

void SeriesListWndList::reset() {}

void SeriesListWndList::layout(const RECT& r)
{
    rect = r;
}

void SeriesListWndList::addPanel(std::unique_ptr<SeriesListWnd> panel)
{
    if (!panel)
        return;
    if (view)
        panel->setParent(view);
    panels.push_back(std::move(panel));
}

SeriesListWnd* SeriesListWndList::firstPanel() const
{
    return panels.empty() ? nullptr : panels.front().get();
}

SeriesListWnd* SeriesListWndList::findPanelOfModel(const ImageModel* model) const
{
    for (const auto& panel : panels)
        if (panel->findWndOfModel(model))
            return panel.get();
    return nullptr;
}

void SeriesListWndList::stopAutoPaging()
{
    for (const auto& panel : panels)
        panel->stopAutoPaging();
}

void SeriesListWndList::invalidatePanes(bool erase)
{
    for (const auto& panel : panels)
        panel->invalidatePanes(erase);
}

QXImageWnd* SeriesListWndList::findWndOfModel(const ImageModel* model) const
{
    for (const auto& panel : panels)
        if (QXImageWnd* pane = panel->findWndOfModel(model))
            return pane;
    return nullptr;
}

QXImageWnd* SeriesListWndList::findWndOfImage(const ImageInfo* image) const
{
    for (const auto& panel : panels)
        if (QXImageWnd* pane = panel->findWndOfImage(image))
            return pane;
    return nullptr;
}

QXImageWnd* SeriesListWndList::wndAtPoint(POINT point) const
{
    const QPoint at(point.x, point.y);
    for (const auto& panel : panels) {
        if (panel->isHidden() || !QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size()).contains(at))
            continue;
        if (QXImageWnd* pane = panel->wndAtPoint(point))
            return pane;
    }
    return nullptr;
}
