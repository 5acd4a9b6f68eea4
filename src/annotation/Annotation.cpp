#include "annotation/Annotation.h"

#include "annotation/AntDrawContext.h"
#include "annotation/AntMarker.h"
#include "annotation/AntObject.h"
#include "annotation/AntParam.h"

Annotation::Annotation() = default;
Annotation::~Annotation() = default;

void Annotation::copyFrom(const Annotation& other)
{
    if (&other == this)
        return;
    objects_.clear();
    for (const auto& object : other.objects_)
        objects_.push_back(object->clone());
    centerLine_.reset();
    if (other.centerLine_)
        centerLine_ = std::make_unique<AntCenterLine>(*other.centerLine_);
    modified_ = other.modified_;
}

void Annotation::detachImage(const ImageInfo* image)
{
    if (image_ == image)
        image_ = nullptr;
}

AntObject* Annotation::getAt(int index) const
{
    return index >= 0 && index < getCount() ? objects_[static_cast<std::size_t>(index)].get() : nullptr;
}

int Annotation::renumber(int start)
{
    int number = start;
    for (const std::unique_ptr<AntObject>& object : objects_)
        if (object && object->isArrow())
            object->setNumber(++number);
    return number;
}

void Annotation::add(std::unique_ptr<AntObject> object)
{
    if (object)
        objects_.push_back(std::move(object));
}

AntObject* Annotation::addMarker(double x, double y, bool density, const std::string& valueText, unsigned colour,
                                 int drawType, int fontSize)
{
    objects_.push_back(std::make_unique<AntMarker>(x, y, density, valueText, colour, drawType, fontSize));
    modified_ = true;
    return objects_.back().get();
}

bool Annotation::removeByType(const std::string& typeName)
{
    for (auto it = objects_.begin(); it != objects_.end(); ++it)
        if (*it && (*it)->getTypeName() == typeName) {
            removed_.push_back(std::move(*it));
            objects_.erase(it);
            modified_ = true;
            return true;
        }
    return false;
}

bool Annotation::hasType(const std::string& typeName) const
{
    for (const auto& object : objects_)
        if (object && object->getTypeName() == typeName)
            return true;
    return false;
}

AntObject* Annotation::loadObject(const IniFile& ini, const std::string& section, const std::string& userId)
{
    auto object = std::make_unique<AntObject>();
    if (!object->load(ini, section))
        return nullptr;
    if (object->getAuthor().empty())
        object->setAuthor(userId);
    objects_.push_back(std::move(object));
    return objects_.back().get();
}

AntObject* Annotation::loadShutter(const IniFile& ini, const std::string& section, const std::string& userId)
{
    return loadObject(ini, section, userId);
}

AntObject* Annotation::loadCRatio(const IniFile& ini, const std::string& section, const AntParam& param)
{
    return loadObject(ini, section, param.user);
}

AntCenterLine* Annotation::getCenterLine(bool create)
{
    if (!centerLine_ && create)
        centerLine_ = std::make_unique<AntCenterLine>();
    return centerLine_.get();
}

void Annotation::resetKeepingVois()
{
    std::vector<std::unique_ptr<AntObject>> kept;
    for (auto& object : objects_)
        if (object && object->getTypeName() == "voi_sphere")
            kept.push_back(std::move(object));
    objects_ = std::move(kept);
    centerLine_.reset();
    removed_.clear();
    modified_ = false;
}

int Annotation::drawAll(const AntDrawContext& context) const
{
    int drawn = 0;
    for (const auto& object : objects_) {
        if (!context.passes(object->getAuthor()))
            continue;
        object->draw(context);
        ++drawn;
    }
    return drawn;
}
