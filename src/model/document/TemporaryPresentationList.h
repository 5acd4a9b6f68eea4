#pragma once

// An owning list of reading-state snapshots, newest first.

#include "model/document/TemporaryPresentation.h"

#include <memory>
#include <vector>

class TemporaryPresentationList {
public:
    virtual ~TemporaryPresentationList() = default;

    // Puts the snapshot (taken over) first, then drops the oldest ones past
    // maximum.
    void insertFront(TemporaryPresentation* entry, int maximum);
    // Appends at the back (the oldest place).
    void add(TemporaryPresentation* entry)
    {
        if (entry)
            entries_.emplace_back(entry);
    }
    int size() const { return static_cast<int>(entries_.size()); }
    // Null for a negative index or one past the end.
    TemporaryPresentation* at(int index) const
    {
        return index < 0 || index >= size() ? nullptr : entries_[static_cast<std::size_t>(index)].get();
    }
    void clear() { entries_.clear(); }

private:
    std::vector<std::unique_ptr<TemporaryPresentation>> entries_;
};
