#include "view/thumlist/ThumListBox.h"

#include "model/document/ImageModel.h"

#include <QPainter>

ThumListBox::ThumListBox(int itemHeight, const QRect& rect, QWidget* parent, int controlId, QXImageDoc* document)
    : ThumListWnd(false, parent), document_(document)
{
    create(false, parent, controlId, rect);
    hide();
    setItemSize(itemHeight, false);
}

ThumListBox::ThumListBox() : ThumListWnd(false, nullptr) {}

ThumListBox::~ThumListBox() = default;

void ThumListBox::setModel(ImageModel* model)
{
    model_ = model;
    count_ = model ? model->getImageCount() : 0;
    if (parentWidget())
        redraw();
}

std::string ThumListBox::getToolTipText(POINT screenPoint) const
{
    const int index = hitTest(mapFromGlobal(QPoint(screenPoint.x, screenPoint.y)));
    return index >= 0 ? getToolTipText(index) : std::string();
}

std::string ThumListBox::getToolTipText(int index) const
{
    return itemText && index >= 0 && index < count_ ? itemText(index) : std::string();
}

void ThumListBox::drawItem(QPainter& painter, int, const QRect& cell)
{
    painter.fillRect(cell, Qt::black);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
}
