#include "util/StudyMarkRegistry.h"

#include "util/TextSearch.h"

StudyMarkRegistry& StudyMarkRegistry::instance()
{
    static StudyMarkRegistry registry;
    return registry;
}

void StudyMarkRegistry::add(Definition definition)
{
    std::lock_guard lock(mutex_);
    definitions_.push_back(std::move(definition));
}

void StudyMarkRegistry::clear()
{
    std::lock_guard lock(mutex_);
    definitions_.clear();
}

std::vector<StudyMarkRegistry::Definition> StudyMarkRegistry::definitions() const
{
    std::lock_guard lock(mutex_);
    return definitions_;
}

bool StudyMarkRegistry::contains(std::string_view markBits, const Definition& definition)
{
    const std::int32_t bits = util::leadingInt(markBits);
    return bits != 0 && (bits & definition.bit) != 0;
}
