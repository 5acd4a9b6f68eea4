#pragma once

// Marks the time a modal dialog of the document runs its own event loop
// (the retrieval, the disc changer): the document refuses every change of
// its patients, studies and series that arrives from that loop.

#include "model/document/QXImageDoc.h"

class DocumentModalScope {
public:
    explicit DocumentModalScope(QXImageDoc& document) : document_(document) { ++document_.modalDialogs_; }
    ~DocumentModalScope() { --document_.modalDialogs_; }
    DocumentModalScope(const DocumentModalScope&) = delete;
    DocumentModalScope& operator=(const DocumentModalScope&) = delete;

private:
    QXImageDoc& document_;
};
