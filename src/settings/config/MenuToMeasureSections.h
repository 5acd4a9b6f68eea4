#pragma once

// The settings sections of the stretch from the pop-up menus to the
// measurement settings, each defined in its own file, and the row helpers
// they share: rows that reach an element of an array member or a field of a
// table entry through one accessor usable on both a const and a mutable
// settings object.

#include "settings/config/QXImageConf.h"
#include "settings/config/SettingsSection.h"

#include <string>
#include <utility>

namespace MenuToMeasure {

using Conf = QXImageConf;
using Section = SettingsSection<QXImageConf>;

// ref is a generic callable giving a reference to the value for a const or
// a mutable settings object ([](auto& c) -> auto& { return c.x[i]; }).
template <class M, class Ref>
Section::Row at(std::string section, std::string key, Ref ref, M defaultValue)
{
    Section::Row r;
    r.section = std::move(section);
    r.key = std::move(key);
    r.kind = settingKindOf<M>();
    r.get = [ref](const Conf& c) { return SettingValue(M(ref(c))); };
    r.set = [ref](Conf& c, SettingValue&& v) { ref(c) = std::get<M>(std::move(v)); };
    r.defaultOf = [defaultValue](const Conf&) { return SettingValue(defaultValue); };
    return r;
}

// A number stored as a word of the table, reached through ref.
template <class Ref>
Section::Row wordAt(std::string section, std::string key, Ref ref, SettingWords words, std::int32_t fallback,
                    const char* defaultText)
{
    Section::Row r = at<std::int32_t>(std::move(section), std::move(key), ref, fallback);
    r.kind = SettingKind::word;
    r.words = words;
    r.defaultText = defaultText;
    return r;
}

// A value shared with the annotation and measurement classes: read back
// through their getter, handed over through their setter.
template <class M, class Get, class Set>
Section::Row shared(std::string section, std::string key, Get get, Set set, M defaultValue)
{
    return Section::custom<M>(
        std::move(section), std::move(key), [get](const Conf&) { return M(get()); },
        [set](Conf&, M v) { set(v); }, defaultValue);
}

// Adds the row to the table with a load step and, when it is saved, a save
// step (for sections whose load and save orders agree).
inline void addInOrder(Section& t, Section::Row row)
{
    const std::string section = row.section;
    const std::string key = row.key;
    const bool saved = row.saved;
    t.add(std::move(row));
    t.loadRow(section, key);
    if (saved)
        t.saveRow(section, key);
}

// ids joined by ",": 0 as "-" when separators are written, -1 as "+" when
// placeholders are, every other id as its command name; an id without a
// name is left out together with its comma.
std::string joinCommandNames(const std::vector<int>& ids, bool separators);

// The sections, in the order of the stretch.
const Section& popupMenusAndMacros();
const Section& userZoomPresets();
const Section& imageOutput();
const Section& magnifierAndSubWindow();
const Section& annotationAndMeasurement();
const Section& volumePresetLists();
const Section& mtvPresets();

} // namespace MenuToMeasure
