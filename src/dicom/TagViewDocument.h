#pragma once

// What the tag viewer asks of the document it follows: the subject of its
// notifications and the focus image of the active stack. Declared with the
// data sets, beside the image side, so that the document, which lies below
// the windows, can implement it.

class Subject;
class TagViewImage;

class TagViewDocument {
public:
    virtual ~TagViewDocument() = default;
    virtual Subject& getSubject() = 0;
    // The focus image of the active image model, its index there and the
    // model's image count; null without an active model or without images.
    virtual TagViewImage* getFocusImage(int& index, int& count) = 0;
};
