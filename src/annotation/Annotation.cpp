#include "annotation/Annotation.h"

#include "annotation/AntDrawContext.h"
#include "annotation/AntMarker.h"
#include "annotation/AntObject.h"
#include "annotation/AntParam.h"
#include "annotation/AntShape.h"
#include "annotation/AntSphericalVOI.h"
#include "annotation/AntSpines2.h"
#include "settings/IniFile.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"

#include <algorithm>

Annotation::Annotation() = default;
Annotation::~Annotation() = default;

void Annotation::copyFrom(const Annotation& other)
{
    if (&other == this)
        return;
    objects_.clear();
    for (const auto& object : other.objects_) {
        objects_.push_back(object->clone());
        assignId(*objects_.back());
    }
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

void Annotation::assignId(AntObject& object)
{
    if (object.getId() == 0)
        object.setId(nextId_++);
    else
        nextId_ = std::max(nextId_, object.getId() + 1);
}

void Annotation::add(std::unique_ptr<AntObject> object)
{
    if (!object)
        return;
    assignId(*object);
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

bool Annotation::removeObjectsOfType(const std::string& typeName, bool /*appSwitch*/)
{
    bool removed = false;
    while (!typeName.empty() && removeByType(typeName))
        removed = true;
    return removed;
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
    std::unique_ptr<AntObject> object;
    const std::string type = ini.getValue(section, "TYPE", "");
    if (type == "voi_sphere")
        object = std::make_unique<AntSphericalVOI>();
    else if (type == "spine")
        object = std::make_unique<AntSpines>();
    else if (type == "spine2")
        object = std::make_unique<AntSpines2>();
    else
        object = std::make_unique<AntObject>();
    if (!object->load(ini, section))
        return nullptr;
    if (object->getAuthor().empty())
        object->setAuthor(userId);
    assignId(*object);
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

void Annotation::markSaved()
{
    modified_ = false;
    removed_.clear();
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

// Mouse protocol ----------------------------------------------------------------

AntObject* Annotation::findById(int id) const
{
    if (id == 0)
        return nullptr;
    for (const auto& object : objects_)
        if (object->getId() == id)
            return object.get();
    return nullptr;
}

bool Annotation::removeById(int id)
{
    for (auto it = objects_.begin(); it != objects_.end(); ++it)
        if ((*it)->getId() == id) {
            removed_.push_back(std::move(*it));
            objects_.erase(it);
            if (creatingId_ == id)
                creatingId_ = 0;
            if (movingId_ == id)
                movingId_ = 0;
            changes_.push_back(Change{id, true});
            modified_ = true;
            return true;
        }
    return false;
}

bool Annotation::removeVoiByGuid(const ImageInfo* /*image*/, const std::string& guid)
{
    const auto it = std::find_if(objects_.begin(), objects_.end(), [&](const std::unique_ptr<AntObject>& object) {
        if (!object || object->getTypeName() != "voi_sphere")
            return false;
        const auto key = object->keys().find("GUID");
        return key != object->keys().end() && key->second == guid;
    });
    if (it == objects_.end())
        return false;
    const int id = (*it)->getId();
    removed_.push_back(std::move(*it));
    objects_.erase(it);
    changes_.push_back(Change{id, true});
    modified_ = true;
    return true;
}

AntShape* Annotation::creating() const
{
    return dynamic_cast<AntShape*>(findById(creatingId_));
}

int Annotation::getCreatePointCount() const
{
    const AntShape* shape = creating();
    return shape ? static_cast<int>(shape->points().size()) : 0;
}

void Annotation::selectOnly(AntObject* object)
{
    for (const auto& each : objects_)
        each->setSelected(each.get() == object);
}

int Annotation::renumber(int base)
{
    // Numbered shapes and arrows share one running number.
    int next = base;
    for (const auto& object : objects_) {
        if (auto* shape = dynamic_cast<AntShape*>(object.get())) {
            if (shape->getNumber() > 0)
                shape->setNumber(++next);
        } else if (object && object->isArrow()) {
            object->setNumber(++next);
        }
    }
    return next;
}

void Annotation::discardCreating()
{
    const int id = creatingId_;
    creatingId_ = 0;
    redo_.clear();
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [id](const std::unique_ptr<AntObject>& o) { return o->getId() == id; }),
                   objects_.end());
}

void Annotation::finish(AntShape& shape, const AntParam& param)
{
    shape.setFollowPoint(false, POINT{});
    int numbered = 0;
    for (const auto& object : objects_)
        if (auto* other = dynamic_cast<AntShape*>(object.get()); other && other->getNumber() > 0)
            ++numbered;
    if (!shape.isShutter())
        shape.setNumber(numberBase_ + numbered + 1);
    selectOnly(param.noSelect ? nullptr : &shape);
    creatingId_ = 0;
    redo_.clear();
    changes_.push_back(Change{shape.getId(), false});
    modified_ = true;
}

int Annotation::onButtonDown(POINT point, ImageInfo*, const AntParam& param, const PressContext& context)
{
    if (AntShape* shape = creating()) {
        if (AntShape::isPolygonTool(shape->getTool())) {
            shape->points().push_back(point);
            redo_.clear();
            return kStarted;
        }
        // A drag creation whose release never came.
        discardCreating();
    }
    if (param.type == 0) {
        currentType_ = 0;
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
            auto* shape = dynamic_cast<AntShape*>(it->get());
            if (shape && shape->hitTest(point, AntObject::getPointDomain())) {
                selectOnly(shape);
                movingId_ = shape->getId();
                moveLast_ = point;
                return kStarted;
            }
        }
        selectOnly(nullptr);
        return kNothing;
    }
    if (AntShape::isShutterTool(param.type) && context.frameCount > 1) {
        // Cannot create shutter in multi frame image.
        if (IAppContext* app = util::appContext())
            app->showMessage(3741, {});
        return kRefused;
    }
    auto shape = std::make_unique<AntShape>(param.type, param);
    shape->points().push_back(point);
    if (!AntShape::isTextTool(param.type) && !AntShape::isPolygonTool(param.type))
        shape->points().push_back(point);
    currentType_ = param.type;
    redo_.clear();
    AntShape* made = shape.get();
    add(std::move(shape));
    creatingId_ = made->getId();
    return kStarted;
}

int Annotation::onMouseMove(POINT point, const POINT (&)[4], ImageInfo*, const AntParam&)
{
    if (AntShape* shape = creating()) {
        if (AntShape::isPolygonTool(shape->getTool()))
            shape->setFollowPoint(true, point);
        else if (shape->points().size() >= 2)
            shape->points().back() = point;
        return kStarted;
    }
    if (AntObject* moving = findById(movingId_)) {
        moving->moveBy(point.x - moveLast_.x, point.y - moveLast_.y);
        moveLast_ = point;
        return kStarted;
    }
    return kNothing;
}

AntObject* Annotation::onButtonUp(POINT point, ImageInfo*, const AntParam& param)
{
    if (AntShape* shape = creating()) {
        if (AntShape::isPolygonTool(shape->getTool()))
            return nullptr;
        if (shape->points().size() >= 2) {
            shape->points().back() = point;
            const POINT a = shape->points().front();
            if (a.x == point.x && a.y == point.y) {
                // A click draws nothing.
                discardCreating();
                return nullptr;
            }
        }
        finish(*shape, param);
        return shape;
    }
    if (AntObject* moving = findById(movingId_)) {
        changes_.push_back(Change{moving->getId(), false});
        modified_ = true;
    }
    movingId_ = 0;
    return nullptr;
}

AntObject* Annotation::onButtonDblClk(POINT point, ImageInfo*, const AntParam& param)
{
    if (AntShape* shape = creating(); shape && !AntShape::isPolygonTool(shape->getTool())) {
        // The double click's own press started a drag creation that no
        // release ends: it goes.
        discardCreating();
    } else if (shape) {
        // The double click's own press added its point once more.
        auto& points = shape->points();
        while (points.size() >= 2 && points.back().x == points[points.size() - 2].x &&
               points.back().y == points[points.size() - 2].y)
            points.pop_back();
        if (points.size() < 3) {
            discardCreating();
            return nullptr;
        }
        finish(*shape, param);
        return shape;
    }
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        auto* shape = dynamic_cast<AntShape*>(it->get());
        if (shape && AntShape::isTextTool(shape->getTool()) && shape->hitTest(point, AntObject::getPointDomain()))
            return shape;
    }
    return nullptr;
}

void Annotation::undoCreatePoint()
{
    AntShape* shape = creating();
    if (!shape)
        return;
    auto& points = shape->points();
    if (!AntShape::isPolygonTool(shape->getTool()) || points.size() <= 1) {
        discardCreating();
        return;
    }
    redo_.push_back(points.back());
    points.pop_back();
}

void Annotation::redoCreatePoint()
{
    AntShape* shape = creating();
    if (!shape || redo_.empty())
        return;
    shape->points().push_back(redo_.back());
    redo_.pop_back();
}

void Annotation::cancelCreate(bool)
{
    if (creatingId_ != 0)
        discardCreating();
    movingId_ = 0;
}
