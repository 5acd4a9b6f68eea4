#pragma once

// The window/level area that follows a pane's stack: binding a stack
// stores it and refreshes the area. The area's drawing comes with the
// windowing palettes.

class ImageModel;

class WWWLAreaWnd {
public:
    void setModel(ImageModel* model)
    {
        model_ = model;
        ++refreshes_;
    }
    ImageModel* getModel() const { return model_; }
    int refreshCount() const { return refreshes_; }

private:
    ImageModel* model_ = nullptr;
    int refreshes_ = 0;
};
