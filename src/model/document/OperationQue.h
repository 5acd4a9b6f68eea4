#pragma once

// The history of operation snapshots walked by the previous, next and first
// display commands: owned snapshots, oldest first, with a cursor on the one
// shown (-1 for none). At most kMaxEntries are kept, and at most
// kMaxTextBytes of state text in all; the oldest go first.

#include "model/document/TemporaryPresentation.h"

#include <cstddef>
#include <deque>
#include <memory>

class OperationQue {
public:
    static constexpr int kMaxEntries = 9999;
    static constexpr std::size_t kMaxTextBytes = std::size_t(64) << 20;

    virtual ~OperationQue() = default;

    // Drops the snapshots after the cursor, appends this one (taken over)
    // and moves the cursor onto it.
    void push(TemporaryPresentation* entry);
    int size() const { return static_cast<int>(entries_.size()); }
    int getCursor() const { return cursor_; }
    std::size_t textBytes() const { return textBytes_; }
    TemporaryPresentation* at(int index) const
    {
        return index < 0 || index >= size() ? nullptr : entries_[static_cast<std::size_t>(index)].entry.get();
    }
    // Each moves the cursor and answers the entry there, or null and leaves
    // it where it is.
    TemporaryPresentation* next();
    TemporaryPresentation* previous();
    TemporaryPresentation* first();
    void clear();

private:
    struct Entry {
        std::unique_ptr<TemporaryPresentation> entry;
        std::size_t bytes = 0;
    };
    void dropOldest();

    std::deque<Entry> entries_;
    int cursor_ = -1;
    std::size_t textBytes_ = 0;
};
