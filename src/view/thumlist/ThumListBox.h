#pragma once

// The thumbnail strip under a pane: a horizontal list with one cell per
// image of the pane's stack. Binding a stack stores it and sets the count
// to the stack's image count. The thumbnails themselves and their texts
// come with the study panels; until then the cells are drawn as frames and
// a tip text is what the owner's text source gives for the cell.

#include "ui/ThumListWnd.h"
#include "util/WinTypes.h"

#include <functional>
#include <string>

class ImageModel;
class QXImageDoc;

class ThumListBox : public ThumListWnd {
    Q_OBJECT
public:
    // A list with cells of itemHeight pixels on the parent (not visible until
    // shown), named after its control id.
    ThumListBox(int itemHeight, const QRect& rect, QWidget* parent, int controlId, QXImageDoc* document);
    // A detached list (no window placed), as the panes' tests use.
    ThumListBox();
    ~ThumListBox() override;

    void setModel(ImageModel* model);
    ImageModel* getModel() const { return model_; }
    int getCount() const { return count_; }
    QXImageDoc* getDocument() const { return document_; }

    // The tip text of the cell under a screen point; empty off the cells.
    std::string getToolTipText(POINT screenPoint) const;
    // The text of a cell (index into the stack's images).
    std::function<std::string(int index)> itemText;

protected:
    int getItemCount() const override { return count_; }
    void drawItem(QPainter& painter, int index, const QRect& cell) override;
    std::string getToolTipText(int index) const override;

private:
    ImageModel* model_ = nullptr;
    QXImageDoc* document_ = nullptr;
    int count_ = 0;
};
