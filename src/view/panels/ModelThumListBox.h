#pragma once

// A thumbnail list of stacks: one item per stack of a vector the caller
// keeps alive, each drawn as the stack's focus image fitted to its cell, on
// black with white and pale-grey frames, one item across the window.

#include "ui/ThumListWnd.h"

#include <vector>

class ImageModel;

class ModelThumListBox : public ThumListWnd {
    Q_OBJECT
public:
    // models (not owned; may be null) lists the stacks shown, in order.
    ModelThumListBox(QWidget* owner, const std::vector<ImageModel*>* models);

    // Places the list on the owner at the rectangle; false when the window
    // cannot be made.
    bool create(const QRect& rect, int controlId);

    int getItemCount() const override;

protected:
    void drawItem(QPainter& painter, int index, const QRect& cell) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QWidget* m_owner;
    const std::vector<ImageModel*>* m_models;
};
