#pragma once

// The window/level area at the left of a pane: it follows the pane's
// stack; binding a stack stores it and refreshes the area. Its drawing
// (the window and level of the stack) comes with the windowing palettes;
// until then it is a blank area in the view's background.

#include <QWidget>

class ImageModel;

class WWWLAreaWnd : public QWidget {
    Q_OBJECT
public:
    // A child of parent (hidden until shown) named after its control id;
    // without a parent, a detached area as the panes' tests use.
    explicit WWWLAreaWnd(QWidget* parent = nullptr, int controlId = 0);

    void setModel(ImageModel* model);
    ImageModel* getModel() const { return model_; }
    int refreshCount() const { return refreshes_; }

private:
    ImageModel* model_ = nullptr;
    int refreshes_ = 0;
};
