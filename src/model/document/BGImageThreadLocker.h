#pragma once

// Exclusive access to the document's patients, stacks and image lists for
// a scope: the first of nested lockers stops every background image thread,
// the last one's end starts them again.

#include "model/document/QXImageDoc.h"

class BGImageThreadLocker {
public:
    explicit BGImageThreadLocker(QXImageDoc* document) : document_(document)
    {
        if (document_)
            document_->stopBGImageThreads();
    }
    ~BGImageThreadLocker()
    {
        if (document_)
            document_->startBGImageThread();
    }
    BGImageThreadLocker(const BGImageThreadLocker&) = delete;
    BGImageThreadLocker& operator=(const BGImageThreadLocker&) = delete;

private:
    QXImageDoc* document_;
};
