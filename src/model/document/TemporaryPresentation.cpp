#include "model/document/TemporaryPresentation.h"

#include "model/document/OperationQue.h"
#include "model/document/TemporaryPresentationList.h"
#include "settings/IniFileManager.h"

TemporaryPresentation::TemporaryPresentation() = default;

TemporaryPresentation::TemporaryPresentation(std::string newName, const std::string& stateText)
{
    reset(newName);
    if (!stateText.empty())
        state_->parseText(stateText.data(), static_cast<int>(stateText.size()));
}

TemporaryPresentation::~TemporaryPresentation() = default;

IniFile* TemporaryPresentation::reset(const std::string& newName)
{
    state_ = std::make_unique<IniFileManager>();
    name = newName;
    return state_.get();
}

IniFile* TemporaryPresentation::state() const { return state_.get(); }

std::size_t TemporaryPresentation::textSize() const { return state_ ? state_->toText().size() : 0; }

// List ----------------------------------------------------------------------------

void TemporaryPresentationList::insertFront(TemporaryPresentation* entry, int maximum)
{
    if (!entry)
        return;
    entries_.emplace(entries_.begin(), entry);
    const std::size_t keep = maximum < 0 ? 0 : static_cast<std::size_t>(maximum);
    while (entries_.size() > keep)
        entries_.pop_back();
}

// Operation queue -------------------------------------------------------------------

void OperationQue::push(TemporaryPresentation* entry)
{
    if (!entry)
        return;
    while (size() > cursor_ + 1) {
        textBytes_ -= entries_.back().bytes;
        entries_.pop_back();
    }
    Entry added;
    added.bytes = entry->textSize();
    added.entry.reset(entry);
    textBytes_ += added.bytes;
    entries_.push_back(std::move(added));
    // The newest snapshot stays even when it alone passes the text bound.
    while (size() > kMaxEntries || (textBytes_ > kMaxTextBytes && size() > 1))
        dropOldest();
    cursor_ = size() - 1;
}

void OperationQue::dropOldest()
{
    textBytes_ -= entries_.front().bytes;
    entries_.pop_front();
}

TemporaryPresentation* OperationQue::next()
{
    if (cursor_ + 1 >= size())
        return nullptr;
    return at(++cursor_);
}

TemporaryPresentation* OperationQue::previous()
{
    if (cursor_ - 1 < 0)
        return nullptr;
    return at(--cursor_);
}

TemporaryPresentation* OperationQue::first()
{
    if (cursor_ < 1)
        return nullptr;
    cursor_ = 0;
    return at(0);
}

void OperationQue::clear()
{
    entries_.clear();
    cursor_ = -1;
    textBytes_ = 0;
}
