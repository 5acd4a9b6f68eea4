#include "annotation/AntClip.h"

#include "annotation/AntObject.h"

AntClip::AntClip(Logger* logger) : logger_(logger) {}
AntClip::~AntClip() = default;

void AntClip::clear()
{
    objects_.clear();
}

void AntClip::put(const AntObject& object)
{
    objects_.push_back(object.clone());
}

const AntObject* AntClip::getAt(int index) const
{
    return index >= 0 && index < getCount() ? objects_[static_cast<std::size_t>(index)].get() : nullptr;
}
