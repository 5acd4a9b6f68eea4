#include "view/serieslist/SeriesListWndList.h"

SeriesListWndList::SeriesListWndList(QWidget* v, QXImageDoc* doc, int m) : view(v), document(doc), mode(m) {}

void SeriesListWndList::build() {}

void SeriesListWndList::reset() {}

void SeriesListWndList::layout(const RECT& r)
{
    rect = r;
}

void SeriesListWndList::stopAutoPaging() {}

void SeriesListWndList::invalidatePanes(bool) {}

QXImageWnd* SeriesListWndList::findWndOfModel(const ImageModel*) const
{
    return nullptr;
}

QXImageWnd* SeriesListWndList::findWndOfImage(const ImageInfo*) const
{
    return nullptr;
}

QXImageWnd* SeriesListWndList::wndAtPoint(POINT) const
{
    return nullptr;
}
