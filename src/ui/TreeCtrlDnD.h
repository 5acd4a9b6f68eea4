#pragma once

// A tree whose items the user drags with the left mouse button to another
// place in the same tree: into a container item (sorted), beside another
// item, or to the top level when dropped where there is no item. The moved
// item keeps its texts, icons, data, state and whole subtree. Subclasses say
// which items may be dragged and which take children.

#include <QPoint>
#include <QVariant>
#include <QTreeWidget>

class QLabel;

class TreeCtrlDnD : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreeCtrlDnD(QWidget* parent = nullptr);
    ~TreeCtrlDnD() override;

    virtual bool canDrag(QTreeWidgetItem* item);
    virtual bool isContainer(QTreeWidgetItem* item);

    // The drag steps, in viewport coordinates (the mouse events call them).
    void OnBeginDrag(const QPoint& point);
    void OnMouseMove(const QPoint& point);
    void OnLButtonUp(const QPoint& point);

    // Inserts a copy of item with its subtree under parent (null: the top
    // level) after insertAfter (null: first); the copy.
    QTreeWidgetItem* copyItem(QTreeWidgetItem* item, QTreeWidgetItem* parent, QTreeWidgetItem* insertAfter);
    // Counts the items of a depth-first walk of start's children (null: the
    // top level) until target; true when met, position holding the count of
    // items before it. position accumulates over the walk.
    bool findPosition(int* position, QTreeWidgetItem* target, QTreeWidgetItem* start);

    bool isDragging() const { return dragging; }
    // The item under the mouse while dragging (the drop-target mark).
    QTreeWidgetItem* dropTarget() const { return dropTargetItem; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Copies item to index under parent (or in sorted place), expands and
    // selects the copy, and deletes item with its subtree.
    void moveItem(QTreeWidgetItem* item, QTreeWidgetItem* parent, int index, bool sorted);
    void setDropTarget(QTreeWidgetItem* item);
    void endDrag();

    QLabel* dragImage = nullptr;
    bool dragging = false;
    QTreeWidgetItem* dragItem = nullptr;
    QTreeWidgetItem* dropTargetItem = nullptr;
    QVariant savedBackground;
    QPoint pressPoint;
    bool pressed = false;
};
