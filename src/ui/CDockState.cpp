#include "ui/CDockState.h"

#include "settings/IniFile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

int saturate(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// value * current / stored, rounded half away from zero.
int scaleCoordinate(int value, int current, int stored)
{
    if (current <= 0 || stored <= 0)
        return value;
    const std::int64_t product = std::int64_t(value) * current;
    const std::int64_t half = stored / 2;
    return saturate((product >= 0 ? product + half : product - half) / stored);
}

int keepBefore(int value, int extent)
{
    return extent > 0 && value > extent - 1 ? extent - 1 : value;
}

std::string summarySection(const std::string& profile)
{
    return profile + "-Summary";
}

std::string barSectionPrefix(const std::string& profile)
{
    return profile + "-Bar";
}

std::string barSection(const std::string& profile, int n)
{
    return barSectionPrefix(profile) + std::to_string(n);
}

int readInt(const IniFile& ini, const std::string& section, const std::string& key, int defaultValue)
{
    return ini.getInt(section, key, defaultValue, 0, 0);
}

} // namespace

void CDockState::clear()
{
    bars.clear();
    screenCX = 0;
    screenCY = 0;
}

bool CDockState::isDockBarId(int id)
{
    return id >= kDockBarTop && id <= kDockBarFloat;
}

bool CDockState::isAreaDockBar(int id)
{
    return id >= kDockBarTop && id <= kDockBarBottom;
}

bool CDockState::isStored(const BarInfo& bar)
{
    return !bar.dockBar || !bar.visible || bar.floating || bar.pos.x != kNoPosition || bar.pos.y != kNoPosition
        || bar.barIds.size() > 1;
}

POINT CDockState::scalePoint(POINT point, const Environment& env) const
{
    if (point.x == kNoPosition && point.y == kNoPosition)
        return point;
    point.x = keepBefore(scaleCoordinate(point.x, env.screenCX, screenCX), env.screenCX);
    point.y = keepBefore(scaleCoordinate(point.y, env.screenCY, screenCY), env.screenCY);
    return point;
}

RECT CDockState::scaleRectPos(RECT rect, const Environment& env) const
{
    const int left = keepBefore(scaleCoordinate(rect.left, env.screenCX, screenCX), env.screenCX);
    const int top = keepBefore(scaleCoordinate(rect.top, env.screenCY, screenCY), env.screenCY);
    const std::int64_t dx = std::int64_t(left) - rect.left;
    const std::int64_t dy = std::int64_t(top) - rect.top;
    return RECT{left, top, saturate(rect.right + dx), saturate(rect.bottom + dy)};
}

POINT CDockState::keepOnScreen(POINT point, const Environment& env)
{
    const RECT& v = env.virtualScreen;
    const std::int64_t f = env.frameCX;
    const std::int64_t fc = std::int64_t(env.frameCY) + env.smallCaptionCY;
    std::int64_t x = point.x;
    std::int64_t y = point.y;
    if (x - f < v.left)
        x = v.left + f;
    if (x + f > v.right)
        x = v.right - f;
    if (y - fc < v.top)
        y = v.top + fc;
    if (y + fc > v.bottom)
        y = v.bottom - fc;
    POINT result{saturate(x), saturate(y)};
    if (env.monitorAt && !env.monitorAt(result.x, result.y))
        result = POINT{env.frameCX, saturate(fc)};
    return result;
}

void CDockState::removeSections(IniFile& ini, const std::string& profile)
{
    const std::string summary = summarySection(profile);
    const std::string barPrefix = barSectionPrefix(profile);
    std::vector<std::string> names;
    ini.getSectionNames(names, profile);
    for (const std::string& name : names) {
        const bool isBar = name.size() > barPrefix.size() && name.compare(0, barPrefix.size(), barPrefix) == 0
            && std::all_of(name.begin() + std::ptrdiff_t(barPrefix.size()), name.end(),
                           [](char c) { return c >= '0' && c <= '9'; });
        if (isBar || name == summary)
            ini.removeSection(name, false);
    }
}

void CDockState::writeBar(IniFile& ini, const std::string& section, const BarInfo& bar)
{
    ini.setInt(section, "BarID", bar.barId);
    if (!bar.visible)
        ini.setInt(section, "Visible", 0);
    if (bar.floating) {
        ini.setInt(section, "Horz", bar.horz ? 1 : 0);
        ini.setInt(section, "Floating", 1);
    }
    if (bar.pos.x != kNoPosition)
        ini.setInt(section, "XPos", bar.pos.x);
    if (bar.pos.y != kNoPosition)
        ini.setInt(section, "YPos", bar.pos.y);
    if (bar.mruWidth != kNoWidth)
        ini.setInt(section, "MRUWidth", bar.mruWidth);
    if (bar.docking) {
        ini.setInt(section, "Docking", 1);
        ini.setInt(section, "MRUDockID", bar.mruDockId);
        ini.setInt(section, "MRUDockLeftPos", bar.mruDockPos.left);
        ini.setInt(section, "MRUDockTopPos", bar.mruDockPos.top);
        ini.setInt(section, "MRUDockRightPos", bar.mruDockPos.right);
        ini.setInt(section, "MRUDockBottomPos", bar.mruDockPos.bottom);
        ini.setInt(section, "MRUFloatStyle", bar.mruFloatStyle);
        ini.setInt(section, "MRUFloatXPos", bar.mruFloatPos.x);
        ini.setInt(section, "MRUFloatYPos", bar.mruFloatPos.y);
    }
    if (bar.barIds.size() > 1) {
        ini.setInt(section, "Bars", static_cast<int>(bar.barIds.size()));
        for (std::size_t j = 0; j < bar.barIds.size(); ++j)
            ini.setInt(section, "Bar#" + std::to_string(j), bar.barIds[j]);
    }
}

void CDockState::save(IniFile& ini, const std::string& profile) const
{
    removeSections(ini, profile);
    int n = 0;
    for (const BarInfo& bar : bars) {
        if (!isStored(bar))
            continue;
        writeBar(ini, barSection(profile, n), bar);
        ++n;
    }
    const std::string summary = summarySection(profile);
    ini.setInt(summary, "Bars", n);
    ini.setInt(summary, "ScreenCX", screenCX);
    ini.setInt(summary, "ScreenCY", screenCY);
}

bool CDockState::readBar(const IniFile& ini, const std::string& section, const Environment& env,
                         BarInfo& bar) const
{
    const auto frameHas = [&env](int id) { return isAreaDockBar(id) || (env.hasBar && env.hasBar(id)); };

    bar.barId = readInt(ini, section, "BarID", 0);
    bar.dockBar = isDockBarId(bar.barId);
    bar.visible = readInt(ini, section, "Visible", 1) != 0;
    bar.horz = readInt(ini, section, "Horz", 1) != 0;
    bar.floating = readInt(ini, section, "Floating", 0) != 0;
    bar.pos = scalePoint(POINT{readInt(ini, section, "XPos", kNoPosition), readInt(ini, section, "YPos", kNoPosition)},
                         env);
    if (bar.floating)
        bar.pos = keepOnScreen(bar.pos, env);
    else if (!frameHas(bar.barId))
        return false;

    bar.mruWidth = readInt(ini, section, "MRUWidth", kNoWidth);
    bar.docking = readInt(ini, section, "Docking", 0) != 0;
    if (bar.docking) {
        bar.mruDockId = readInt(ini, section, "MRUDockID", 0);
        bar.mruDockPos = scaleRectPos(RECT{readInt(ini, section, "MRUDockLeftPos", 0),
                                           readInt(ini, section, "MRUDockTopPos", 0),
                                           readInt(ini, section, "MRUDockRightPos", 0),
                                           readInt(ini, section, "MRUDockBottomPos", 0)},
                                      env);
        bar.mruFloatStyle = readInt(ini, section, "MRUFloatStyle", 0);
        bar.mruFloatPos = scalePoint(
            POINT{readInt(ini, section, "MRUFloatXPos", 0), readInt(ini, section, "MRUFloatYPos", 0)}, env);
    }

    const int count = ini.getInt(section, "Bars", 0, 0, kMaxBarList);
    for (int j = 0; j < count; ++j) {
        const int id = readInt(ini, section, "Bar#" + std::to_string(j), 0);
        if (id == 0 || frameHas(id >= kPlaceholder ? id & 0xFFFF : id))
            bar.barIds.push_back(id);
    }
    return true;
}

void CDockState::load(const IniFile& ini, const std::string& profile, const Environment& env)
{
    clear();
    const std::string summary = summarySection(profile);
    screenCX = ini.getInt(summary, "ScreenCX", 0, 0, kMaxScreenExtent);
    screenCY = ini.getInt(summary, "ScreenCY", 0, 0, kMaxScreenExtent);
    const int count = ini.getInt(summary, "Bars", 0, 0, kMaxBars);
    for (int i = 0; i < count; ++i) {
        BarInfo bar;
        if (readBar(ini, barSection(profile, i), env, bar))
            bars.push_back(std::move(bar));
    }
}
