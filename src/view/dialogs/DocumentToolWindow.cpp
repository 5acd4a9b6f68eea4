#include "view/dialogs/DocumentToolWindow.h"

#include "model/document/QXImageDoc.h"
#include "platform/WindowMessageEvent.h"
#include "platform/WindowRegistry.h"
#include "ui/base/ModelEvents.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"

#include <QCoreApplication>

class WindowRegistryEntry : public WindowRegistry::Entry {
public:
    using WindowRegistry::Entry::Entry;
};

DocumentToolWindow::DocumentToolWindow(QWidget* parent, QXImageDoc* document, std::string rectKey)
    : QDialog(parent), document_(document), rectKey_(std::move(rectKey)),
      entry_(std::make_unique<WindowRegistryEntry>(this))
{
    setModal(false);
    setSizeGripEnabled(true);
    if (document_)
        document_->attach(this);
}

DocumentToolWindow::~DocumentToolWindow()
{
    if (IMainFrame* frame = ViewContext::mainFrame(); frame && initialised_)
        frame->saveWindowRect(this, rectKey_);
    if (document_)
        document_->detach(this);
}

int DocumentToolWindow::registryId() const { return entry_->id(); }

void DocumentToolWindow::showDialog()
{
    refresh();
    show();
    raise();
}

void DocumentToolWindow::update(Subject* subject, std::int32_t message, std::intptr_t /*param*/)
{
    if (message == Subject::kDestroyed) {
        if (subject == document_)
            document_ = nullptr;
        refresh();
        return;
    }
    onDocumentEvent(message);
}

bool DocumentToolWindow::isFocusEvent(std::int32_t message)
{
    switch (message) {
    case QXImageDoc::kActiveModelChanged:
    case event::FocusChanged:
    case event::SortChanged:
    case event::StackFilled:
    case event::StackCleared:
        return true;
    default:
        return false;
    }
}

void DocumentToolWindow::requestClose()
{
    if (QWidget* target = parentWidget())
        QCoreApplication::postEvent(target, new WindowMessageEvent(kCloseRequestMessage, registryId(), 0));
}

void DocumentToolWindow::showEvent(QShowEvent* event)
{
    if (!initialised_) {
        initialised_ = true;
        if (IMainFrame* frame = ViewContext::mainFrame())
            frame->restoreWindowRect(this, rectKey_);
        OnInitDialog();
    }
    QDialog::showEvent(event);
}
