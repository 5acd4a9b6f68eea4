#pragma once

// The thumbnail list box that follows a pane's stack: binding a stack
// stores it and sets the list's count to the stack's image count. The
// thumbnails themselves come with the study panels.

#include "model/document/ImageModel.h"

class ThumListBox {
public:
    void setModel(ImageModel* model)
    {
        model_ = model;
        count_ = model ? model->getImageCount() : 0;
    }
    ImageModel* getModel() const { return model_; }
    int getCount() const { return count_; }

private:
    ImageModel* model_ = nullptr;
    int count_ = 0;
};
