#include "view/tools/AntTextEditor.h"

#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "ui/CEditFlex.h"
#include "ui/base/ModelEvents.h"

#include <QEvent>

#include <algorithm>
#include <vector>

namespace {

std::vector<AntTextEditor*>& openEditors()
{
    static std::vector<AntTextEditor*> editors;
    return editors;
}

} // namespace

AntTextEditor::AntTextEditor(CEditFlex* editor, ImageModel* model, QXImageDoc* document, ImageInfo* image,
                             Writer writer)
    : QObject(editor), editor_(editor), model_(model), document_(document), image_(image), writer_(std::move(writer))
{
    if (model_)
        model_->attach(this);
    if (document_)
        document_->attach(this);
    if (editor)
        editor->installEventFilter(this);
    openEditors().push_back(this);
}

AntTextEditor::~AntTextEditor()
{
    auto& editors = openEditors();
    editors.erase(std::remove(editors.begin(), editors.end(), this), editors.end());
    detach();
}

void AntTextEditor::abandonAll()
{
    const std::vector<AntTextEditor*> editors = openEditors();
    for (AntTextEditor* editor : editors)
        editor->abandon();
}

void AntTextEditor::detach()
{
    if (model_)
        model_->detach(this);
    if (document_)
        document_->detach(this);
    model_ = nullptr;
    document_ = nullptr;
}

void AntTextEditor::update(Subject* subject, std::int32_t message, std::intptr_t)
{
    if (message == Subject::kDestroyed) {
        // The subject is going: forget it before anything else.
        if (subject == static_cast<Subject*>(model_))
            model_ = nullptr;
        if (document_ && subject == static_cast<Subject*>(document_))
            document_ = nullptr;
        abandon();
        return;
    }
    if (message == event::StackClearing || message == 104 || message == 125)
        abandon();
}

void AntTextEditor::abandon()
{
    if (done_)
        return;
    done_ = true;
    detach();
    if (editor_) {
        editor_->hide();
        editor_->deleteLater();
    }
}

bool AntTextEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_.data() && (event->type() == QEvent::Hide || event->type() == QEvent::Close) && !done_) {
        // The editor hides itself when its edit ended; hidden or closed
        // otherwise, the edit is abandoned.
        if (editor_->isEnding())
            write();
        abandon();
    }
    return QObject::eventFilter(watched, event);
}

void AntTextEditor::write()
{
    if (!model_ || !image_ || !editor_)
        return;
    const std::vector<ImageInfo*>& images = model_->getImageListOf(false);
    const std::vector<ImageInfo*>& recon = model_->getImageListOf(true);
    if (std::find(images.begin(), images.end(), image_) == images.end() &&
        std::find(recon.begin(), recon.end(), image_) == recon.end())
        return;
    if (writer_ && writer_(*image_, editor_->currentText()))
        model_->notify(124, reinterpret_cast<std::intptr_t>(image_));
}
