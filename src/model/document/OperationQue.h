#pragma once

// The display states queued for the previous and next display commands,
// owned, with a cursor on the state shown (-1 for none).

#include "model/document/TemporaryPresentation.h"

#include <deque>
#include <memory>

class OperationQue {
public:
    // Appends a state (taken over) and moves the cursor onto it.
    void push(TemporaryPresentation* entry)
    {
        if (!entry)
            return;
        entries_.emplace_back(entry);
        cursor_ = static_cast<int>(entries_.size()) - 1;
    }
    int size() const { return static_cast<int>(entries_.size()); }
    int getCursor() const { return cursor_; }
    TemporaryPresentation* at(int index) const
    {
        return index < 0 || index >= size() ? nullptr : entries_[static_cast<std::size_t>(index)].get();
    }
    // Each moves the cursor and answers the entry there, or null and leaves
    // it where it is.
    TemporaryPresentation* next()
    {
        if (cursor_ + 1 >= size())
            return nullptr;
        return at(++cursor_);
    }
    TemporaryPresentation* previous()
    {
        if (cursor_ - 1 < 0)
            return nullptr;
        return at(--cursor_);
    }
    TemporaryPresentation* first()
    {
        if (cursor_ < 1)
            return nullptr;
        cursor_ = 0;
        return at(0);
    }
    void clear()
    {
        entries_.clear();
        cursor_ = -1;
    }

private:
    std::deque<std::unique_ptr<TemporaryPresentation>> entries_;
    int cursor_ = -1;
};
