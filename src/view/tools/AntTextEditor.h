#pragma once

// The in-place text editor of a new or edited text annotation or ROI
// caption, bound to its object by the object's id in the image's container,
// never by a pointer: when the edit ends the writer looks the object up and
// gets the text only while the stack and the image still exist. A stack that is cleared or
// destroyed (events 121, 125), a tool change (104) or a pane that closes
// the editor end it without writing.

#include "ui/base/Observer.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

class CEditFlex;
class ImageInfo;
class ImageModel;
class QXImageDoc;

class AntTextEditor : public QObject, public Observer {
public:
    // Puts the text into the object of the image; false when it is gone.
    using Writer = std::function<bool(ImageInfo& image, const std::string& text)>;
    // Takes the opened editor; deletes itself with it.
    AntTextEditor(CEditFlex* editor, ImageModel* model, QXImageDoc* document, ImageInfo* image, Writer writer);
    ~AntTextEditor() override;
    AntTextEditor(const AntTextEditor&) = delete;
    AntTextEditor& operator=(const AntTextEditor&) = delete;

    void update(Subject* subject, std::int32_t message, std::intptr_t param) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The editor ends without writing.
    void abandon();
    // Every open editor ends without writing (the drawing tool changes).
    static void abandonAll();

private:
    void write();
    void detach();

    QPointer<CEditFlex> editor_;
    ImageModel* model_;
    QXImageDoc* document_;
    ImageInfo* image_;
    Writer writer_;
    bool done_ = false;
};
