#include "analysis/PerfusionAnalysisROItation.h"

#include "analysis/PerfAnalysROIParam.h"
#include "analysis/PerfusionAnalysisROIClip.h"
#include "settings/IniFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

void PerfusionAnalysisROItation::copyFrom(const PerfusionAnalysisROItation& other)
{
    if (&other == this)
        return;
    rois_ = other.rois_;
    modified_ = other.modified_;
    roiObjects_ = other.roiObjects_;
    // The drawn circles go with the copy; an edit in progress does not.
    circles_ = other.circles_;
    nextId_ = other.nextId_;
    numberBase_ = other.numberBase_;
    changed_ = other.changed_;
}

bool PerfusionAnalysisROItation::holdsRoiObject(int objectId) const
{
    return objectId != 0 && std::find(roiObjects_.begin(), roiObjects_.end(), objectId) != roiObjects_.end();
}

bool PerfusionAnalysisROItation::loadFromIni(const IniFile& ini, const std::string& section, const ImageInfo*,
                                             const std::string& userId)
{
    if (!ini.hasSection(section))
        return false;
    std::vector<std::string> names;
    ini.getKeyNames(names, section, "");
    Keys roi;
    for (const std::string& key : names)
        roi[key] = ini.getValue(section, key, "");
    if (roi["USERID"].empty())
        roi["USERID"] = userId;
    rois_.push_back(std::move(roi));
    return true;
}

const PerfusionAnalysisROItation::Keys* PerfusionAnalysisROItation::getAt(int index) const
{
    return index >= 0 && index < getCount() ? &rois_[static_cast<std::size_t>(index)] : nullptr;
}

std::string PerfusionAnalysisROItation::typeOf(const Keys& roi)
{
    const auto it = roi.find("ROITYPE");
    return it != roi.end() ? it->second : std::string();
}

std::string PerfusionAnalysisROItation::authorOf(const Keys& roi)
{
    const auto it = roi.find("USERID");
    return it != roi.end() ? it->second : std::string();
}

bool PerfusionAnalysisROItation::saveRoi(int index, IniFile& ini, const std::string& section) const
{
    const Keys* roi = getAt(index);
    if (!roi)
        return false;
    bool ok = true;
    for (const auto& [key, value] : *roi)
        ok = ini.setValue(section, key, value) && ok;
    return ok;
}

// Drawn circles ---------------------------------------------------------------------

std::string PerfusionAnalysisROItation::Circle::resultText(double spacing) const
{
    const double pixels = std::numbers::pi * radius * radius;
    char text[64];
    if (spacing > 0)
        std::snprintf(text, sizeof text, "%0.2f %s", pixels * spacing * spacing, "mm2");
    else
        std::snprintf(text, sizeof text, "%0.2f %s", pixels, "pixel");
    return text;
}

void PerfusionAnalysisROItation::eraseCircle(int id)
{
    circles_.erase(std::remove_if(circles_.begin(), circles_.end(), [id](const Circle& e) { return e.id == id; }),
                   circles_.end());
}

PerfusionAnalysisROItation::Circle* PerfusionAnalysisROItation::findCircle(int id)
{
    for (Circle& c : circles_)
        if (c.id == id && id != 0)
            return &c;
    return nullptr;
}

bool PerfusionAnalysisROItation::pressAt(POINT point, const ImageInfo*, const PerfAnalysROIParam& param, POINT,
                                         const RECT&, bool, int)
{
    currentKind_ = param.kind;
    for (auto it = circles_.rbegin(); it != circles_.rend(); ++it) {
        const double d = std::hypot(double(point.x - it->centre.x), double(point.y - it->centre.y));
        if (d <= std::max(it->radius, 3.0)) {
            for (Circle& c : circles_)
                c.selected = c.id == it->id;
            movingId_ = it->id;
            moveStart_ = point;
            movedFrom_ = it->centre;
            return true;
        }
    }
    Circle circle;
    circle.id = nextId_++;
    circle.kind = param.kind;
    circle.organ = param.organ;
    circle.color = param.color;
    circle.author = param.author;
    circle.centre = point;
    circles_.push_back(circle);
    creatingId_ = circle.id;
    return true;
}

void PerfusionAnalysisROItation::dragTo(POINT point, const ImageInfo*, const PerfAnalysROIParam&, bool, int)
{
    if (Circle* c = findCircle(creatingId_)) {
        c->radius = std::hypot(double(point.x - c->centre.x), double(point.y - c->centre.y));
    } else if (Circle* m = findCircle(movingId_)) {
        m->centre = POINT{movedFrom_.x + point.x - moveStart_.x, movedFrom_.y + point.y - moveStart_.y};
    }
}

const PerfusionAnalysisROItation::Circle* PerfusionAnalysisROItation::releaseAt(POINT point, const ImageInfo* image,
                                                                                const PerfAnalysROIParam& param,
                                                                                bool antFlag)
{
    dragTo(point, image, param, antFlag, 0);
    if (Circle* c = findCircle(creatingId_)) {
        creatingId_ = 0;
        if (c->radius < 1) {
            eraseCircle(c->id);
            return nullptr;
        }
        int numbered = 0;
        for (const Circle& each : circles_)
            numbered += each.number > 0 ? 1 : 0;
        c->number = numberBase_ + numbered + 1;
        for (Circle& each : circles_)
            each.selected = !param.keepUnselected && each.id == c->id;
        changed_ = true;
        return c;
    }
    if (findCircle(movingId_))
        changed_ = true;
    movingId_ = 0;
    return nullptr;
}

const PerfusionAnalysisROItation::Circle* PerfusionAnalysisROItation::doubleClickAt(POINT point, const ImageInfo*,
                                                                                    const PerfAnalysROIParam&)
{
    for (auto it = circles_.rbegin(); it != circles_.rend(); ++it)
        if (!it->caption.empty() &&
            std::hypot(double(point.x - it->centre.x), double(point.y - it->centre.y)) <= it->radius)
            return &*it;
    return nullptr;
}

void PerfusionAnalysisROItation::cancelEdit()
{
    if (creatingId_ != 0)
        eraseCircle(creatingId_);
    if (Circle* m = findCircle(movingId_))
        m->centre = movedFrom_;
    creatingId_ = movingId_ = 0;
}

int PerfusionAnalysisROItation::renumber(int base)
{
    for (Circle& c : circles_)
        if (c.number > 0)
            c.number = ++base;
    return base;
}

int PerfusionAnalysisROItation::pasteFrom(const PerfusionAnalysisROIClip& clip, int kind)
{
    int pasted = 0;
    for (const Circle& source : clip.circles()) {
        if (source.kind != kind)
            continue;
        Circle copy = source;
        copy.id = nextId_++;
        copy.selected = false;
        circles_.push_back(std::move(copy));
        ++pasted;
    }
    if (pasted)
        changed_ = true;
    return pasted;
}
