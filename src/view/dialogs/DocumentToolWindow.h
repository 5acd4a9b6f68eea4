#pragma once

// A modeless tool window that follows the document: it observes it from
// construction to destruction, is registered so that the main window can
// close it by its id, keeps its rectangle between runs under its key, and
// asks its parent to close it with message 0x42C.

#include "ui/base/Observer.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

class QXImageDoc;
class Subject;
class WindowRegistryEntry;


class DocumentToolWindow : public QDialog, public Observer {
    Q_OBJECT
public:
    static constexpr std::uint32_t kCloseRequestMessage = 0x42C;

    // rectKey: the key of the window rectangle ("RECT:Gamma", ...).
    DocumentToolWindow(QWidget* parent, QXImageDoc* document, std::string rectKey);
    ~DocumentToolWindow() override;
    DocumentToolWindow(const DocumentToolWindow&) = delete;
    DocumentToolWindow& operator=(const DocumentToolWindow&) = delete;

    QXImageDoc* document() const { return document_; }
    int registryId() const;
    // Brings the contents up to date, then shows the window.
    virtual void showDialog();
    virtual void refresh() = 0;

    void update(Subject* subject, std::int32_t message, std::intptr_t param) override;

    // The document events after which another image may be in focus: the
    // active stack, its focus, order, filling or clearing changed.
    static bool isFocusEvent(std::int32_t message);

protected:
    // A document event other than its destruction.
    virtual void onDocumentEvent(std::int32_t message) = 0;
    // Once, before the window is first shown, after its stored rectangle
    // was put back.
    virtual void OnInitDialog() {}
    // Posts the close request with this window's id to the parent.
    void requestClose();
    void showEvent(QShowEvent* event) override;

private:
    QXImageDoc* document_;
    std::string rectKey_;
    std::unique_ptr<WindowRegistryEntry> entry_;
    bool initialised_ = false;
};
