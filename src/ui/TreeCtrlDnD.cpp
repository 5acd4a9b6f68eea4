#include "ui/TreeCtrlDnD.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>

TreeCtrlDnD::TreeCtrlDnD(QWidget* parent) : QTreeWidget(parent)
{
    setDragEnabled(false);
}

TreeCtrlDnD::~TreeCtrlDnD()
{
    delete dragImage;
}

bool TreeCtrlDnD::canDrag(QTreeWidgetItem*)
{
    return true;
}

bool TreeCtrlDnD::isContainer(QTreeWidgetItem*)
{
    return true;
}

void TreeCtrlDnD::OnBeginDrag(const QPoint& point)
{
    QTreeWidgetItem* item = itemAt(point);
    if (!item || !canDrag(item))
        return;
    // The drag image is the item's row as it is drawn; without one nothing starts.
    const QRect rect = visualItemRect(item);
    const QPixmap image = rect.isEmpty() ? QPixmap() : viewport()->grab(rect);
    if (image.isNull())
        return;
    dragItem = item;
    dragging = true;
    delete dragImage;
    dragImage = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    dragImage->setPixmap(image);
    dragImage->resize(image.size());
    dragImage->move(viewport()->mapToGlobal(point));
    dragImage->show();
    viewport()->grabMouse();
}

void TreeCtrlDnD::OnMouseMove(const QPoint& point)
{
    if (!dragging)
        return;
    if (dragImage)
        dragImage->move(viewport()->mapToGlobal(point));
    if (QTreeWidgetItem* item = itemAt(point)) {
        if (dragImage)
            dragImage->hide();
        setDropTarget(item);
        if (dragImage)
            dragImage->show();
    }
}

void TreeCtrlDnD::setDropTarget(QTreeWidgetItem* item)
{
    if (dropTargetItem == item)
        return;
    // The drop-target mark is the item's highlight, apart from the selection.
    if (dropTargetItem)
        dropTargetItem->setData(0, Qt::BackgroundRole, savedBackground);
    dropTargetItem = item;
    if (dropTargetItem) {
        savedBackground = dropTargetItem->data(0, Qt::BackgroundRole);
        dropTargetItem->setBackground(0, palette().brush(QPalette::Highlight).color().lighter(150));
    }
}

void TreeCtrlDnD::endDrag()
{
    dragging = false;
    viewport()->releaseMouse();
    delete dragImage;
    dragImage = nullptr;
    setDropTarget(nullptr);
}

void TreeCtrlDnD::OnLButtonUp(const QPoint& point)
{
    if (!dragging)
        return;
    QTreeWidgetItem* target = itemAt(point);
    const bool above = point.y() < 0;
    endDrag();
    QTreeWidgetItem* item = dragItem;
    dragItem = nullptr;
    if (!item)
        return;

    if (!target) {
        moveItem(item, nullptr, above ? 0 : topLevelItemCount(), false);
        return;
    }
    for (QTreeWidgetItem* p = target; p; p = p->parent())
        if (p == item)
            return;
    if (isContainer(target)) {
        moveItem(item, target, 0, true);
        return;
    }
    int itemPos = 0;
    int targetPos = 0;
    findPosition(&itemPos, item, nullptr);
    findPosition(&targetPos, target, nullptr);
    QTreeWidgetItem* parent = target->parent();
    const int targetIndex = parent ? parent->indexOfChild(target) : indexOfTopLevelItem(target);
    // Before the target in the walk: after it; else before it.
    moveItem(item, parent, itemPos < targetPos ? targetIndex + 1 : targetIndex, false);
}

void TreeCtrlDnD::moveItem(QTreeWidgetItem* item, QTreeWidgetItem* parent, int index, bool sorted)
{
    auto childAt = [this, parent](int i) { return parent ? parent->child(i) : topLevelItem(i); };
    const int count = parent ? parent->childCount() : topLevelItemCount();
    if (sorted) {
        // After the last child whose text does not sort after the item's.
        index = 0;
        while (index < count && childAt(index)->text(0).compare(item->text(0)) <= 0)
            ++index;
    }
    QTreeWidgetItem* after = index > 0 ? childAt(std::min(index, count) - 1) : nullptr;
    QTreeWidgetItem* copy = copyItem(item, parent, after);
    delete item;
    copy->setExpanded(true);
    setCurrentItem(copy);
}

QTreeWidgetItem* TreeCtrlDnD::copyItem(QTreeWidgetItem* item, QTreeWidgetItem* parent, QTreeWidgetItem* insertAfter)
{
    // The copy constructor takes the texts, icons, data of every role, check
    // state and flags, not the children.
    auto* copy = new QTreeWidgetItem(*item);
    copy->setChildIndicatorPolicy(item->childIndicatorPolicy());
    if (parent) {
        parent->insertChild(insertAfter ? parent->indexOfChild(insertAfter) + 1 : 0, copy);
    } else {
        insertTopLevelItem(insertAfter ? indexOfTopLevelItem(insertAfter) + 1 : 0, copy);
    }
    copy->setSelected(item->isSelected());
    QTreeWidgetItem* last = nullptr;
    for (int i = 0; i < item->childCount(); ++i)
        last = copyItem(item->child(i), copy, last);
    copy->setExpanded(item->isExpanded());
    return copy;
}

bool TreeCtrlDnD::findPosition(int* position, QTreeWidgetItem* target, QTreeWidgetItem* start)
{
    const int count = start ? start->childCount() : topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* child = start ? start->child(i) : topLevelItem(i);
        if (child == target)
            return true;
        ++*position;
        if (findPosition(position, target, child))
            return true;
    }
    return false;
}

void TreeCtrlDnD::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    pressed = event->button() == Qt::LeftButton;
    pressPoint = event->position().toPoint();
}

void TreeCtrlDnD::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (dragging) {
        OnMouseMove(point);
        return;
    }
    if (pressed && (event->buttons() & Qt::LeftButton) &&
        (point - pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        pressed = false;
        OnBeginDrag(pressPoint);
        if (dragging) {
            OnMouseMove(point);
            return;
        }
    }
    QTreeWidget::mouseMoveEvent(event);
}

void TreeCtrlDnD::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    pressed = false;
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->position().toPoint());
}
