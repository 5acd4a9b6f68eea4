#pragma once

// A settings section as data: one declarative table of its keys (section,
// key, kind, default, saved or not, word table, the member it fills) and one
// ordered list of steps for loading and one for saving. A step is a row of
// the table, all rows in table order, or a named hook for what a table
// cannot say (side effects, owned objects, conditional keys, values kept
// negated or twice). The ordered ini writes keys in the order first set, so
// the save list is part of the file format: it may differ from the load
// list.
//
// Defaults are either fixed or taken from the owner when the row is read:
// the member's current value (its initial value at start-up) or another
// member's value (the value read just before). Reading goes through
// SettingsIo, so every row is read once as text and a missing or malformed
// value gives the default with one log line.

#include "settings/config/SettingsIo.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

enum class SettingKind { boolean, integer, real, text, color, point, rect, word };

using SettingValue = std::variant<bool, std::int32_t, double, std::string, COLORREF, POINT, RECT>;

template <class T>
constexpr SettingKind settingKindOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return SettingKind::boolean;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return SettingKind::integer;
    else if constexpr (std::is_same_v<T, double>)
        return SettingKind::real;
    else if constexpr (std::is_same_v<T, std::string>)
        return SettingKind::text;
    else if constexpr (std::is_same_v<T, COLORREF>)
        return SettingKind::color;
    else if constexpr (std::is_same_v<T, POINT>)
        return SettingKind::point;
    else {
        static_assert(std::is_same_v<T, RECT>, "no setting kind for this member type");
        return SettingKind::rect;
    }
}

template <class Owner>
class SettingsSection {
public:
    using Getter = std::function<SettingValue(const Owner&)>;
    using Setter = std::function<void(Owner&, SettingValue&&)>;
    using Hook = std::function<void(Owner&, SettingsIo&)>;

    struct Row {
        std::string section;
        std::string key;
        SettingKind kind = SettingKind::text;
        int source = 0;
        bool loaded = true;
        bool saved = true;
        SettingWords words;
        const char* defaultText = nullptr;  // word rows: the text a missing key reads as
        bool ranged = false;
        double min = 0;
        double max = 0;
        Getter defaultOf;
        Getter get;
        Setter set;

        // Fluent modifiers of the table rows.
        Row& from(int iniSource)
        {
            source = iniSource;
            return *this;
        }
        Row& notSaved()
        {
            saved = false;
            return *this;
        }
        // Written by the save list, never read.
        Row& writeOnly()
        {
            loaded = false;
            return *this;
        }
        // Integers and reals: the value read is brought into min..max.
        Row& range(double lo, double hi)
        {
            ranged = true;
            min = lo;
            max = hi;
            return *this;
        }
        // The default is the member's value when the row is read.
        Row& defaultCurrent()
        {
            defaultOf = get;
            return *this;
        }
        // The default is another member's value when the row is read.
        template <class M>
        Row& defaultFrom(M Owner::*other)
        {
            defaultOf = [other](const Owner& o) { return SettingValue(o.*other); };
            return *this;
        }
    };

    struct Step {
        enum class Type { row, allRows, hook };
        Type type = Type::allRows;
        std::size_t row = 0;
        std::string name;
        Hook hook;
    };

    explicit SettingsSection(std::string sectionName) : name(std::move(sectionName)) {}

    const std::string& getName() const { return name; }
    const std::vector<Row>& rows() const { return table; }

    // A row filling a member directly; the kind follows the member's type.
    template <class M, class D>
    static Row value(std::string section, std::string key, M Owner::*member, D defaultValue)
    {
        Row r;
        r.section = std::move(section);
        r.key = std::move(key);
        r.kind = settingKindOf<M>();
        r.get = [member](const Owner& o) { return SettingValue(o.*member); };
        r.set = [member](Owner& o, SettingValue&& v) { o.*member = std::get<M>(std::move(v)); };
        M def = static_cast<M>(defaultValue);
        r.defaultOf = [def](const Owner&) { return SettingValue(def); };
        return r;
    }

    // A boolean kept negated: the member is on when the stored switch is off.
    static Row negated(std::string section, std::string key, bool Owner::*member, bool storedDefault)
    {
        Row r = value(std::move(section), std::move(key), member, storedDefault);
        r.get = [member](const Owner& o) { return SettingValue(!(o.*member)); };
        r.set = [member](Owner& o, SettingValue&& v) { o.*member = !std::get<bool>(v); };
        return r;
    }

    // A fraction stored as a percentage: read as the whole number times
    // 0.01, written as the fraction times 100 plus 0.5, rounded down (so a
    // value read is written back unchanged, negative ones too) and brought
    // into 32 bits.
    static Row percentFraction(std::string section, std::string key, double Owner::*member,
                               std::int32_t defaultPercent)
    {
        return custom<std::int32_t>(
            std::move(section), std::move(key),
            [member](const Owner& o) {
                const double v = std::floor(o.*member * 100.0 + 0.5);
                if (!(v > std::numeric_limits<std::int32_t>::min()))
                    return std::numeric_limits<std::int32_t>::min();
                return v < std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(v)
                                                                    : std::numeric_limits<std::int32_t>::max();
            },
            [member](Owner& o, std::int32_t v) { o.*member = v * 0.01; }, defaultPercent);
    }

    // A number stored as a word of the table; missing keys take defaultText
    // when it is given, texts outside the table the fallback.
    static Row word(std::string section, std::string key, std::int32_t Owner::*member, SettingWords words,
                    std::int32_t fallback, const char* defaultText = nullptr)
    {
        Row r = value(std::move(section), std::move(key), member, fallback);
        r.kind = SettingKind::word;
        r.words = words;
        r.defaultText = defaultText;
        return r;
    }

    // A row reaching its value through the owner's own accessors (array
    // elements, values of owned objects).
    template <class M>
    static Row custom(std::string section, std::string key, std::function<M(const Owner&)> get,
                      std::function<void(Owner&, M)> set, M defaultValue)
    {
        Row r;
        r.section = std::move(section);
        r.key = std::move(key);
        r.kind = settingKindOf<M>();
        r.get = [get](const Owner& o) { return SettingValue(get(o)); };
        r.set = [set](Owner& o, SettingValue&& v) { set(o, std::get<M>(std::move(v))); };
        r.defaultOf = [defaultValue](const Owner&) { return SettingValue(defaultValue); };
        return r;
    }

    SettingsSection& add(Row row)
    {
        table.push_back(std::move(row));
        return *this;
    }

    // Steps. A row step names a row already in the table.
    SettingsSection& loadRow(const std::string& section, const std::string& key)
    {
        loadSteps.push_back(rowStep(section, key));
        return *this;
    }
    SettingsSection& loadRows()
    {
        loadSteps.push_back(Step{});
        return *this;
    }
    SettingsSection& loadHook(std::string hookName, Hook hook)
    {
        loadSteps.push_back(hookStep(std::move(hookName), std::move(hook)));
        return *this;
    }
    SettingsSection& saveRow(const std::string& section, const std::string& key)
    {
        saveSteps.push_back(rowStep(section, key));
        return *this;
    }
    SettingsSection& saveRows()
    {
        saveSteps.push_back(Step{});
        return *this;
    }
    SettingsSection& saveHook(std::string hookName, Hook hook)
    {
        saveSteps.push_back(hookStep(std::move(hookName), std::move(hook)));
        return *this;
    }

    // Runs the load steps (all rows in table order when none were given).
    void load(Owner& owner, SettingsIo& io) const
    {
        if (loadSteps.empty()) {
            loadAll(owner, io);
            return;
        }
        for (const Step& step : loadSteps) {
            if (step.type == Step::Type::hook)
                step.hook(owner, io);
            else if (step.type == Step::Type::row)
                readRow(table[step.row], owner, io);
            else
                loadAll(owner, io);
        }
    }

    // Runs the save steps (the saved rows in table order when none were
    // given). A row step writes its row even when the table marks it unsaved.
    void save(Owner& owner, SettingsIo& io) const
    {
        if (saveSteps.empty()) {
            saveAll(owner, io);
            return;
        }
        for (const Step& step : saveSteps) {
            if (step.type == Step::Type::hook)
                step.hook(owner, io);
            else if (step.type == Step::Type::row)
                writeRow(table[step.row], owner, io);
            else
                saveAll(owner, io);
        }
    }

    static void readRow(const Row& row, Owner& owner, SettingsIo& io)
    {
        SettingValue def = row.defaultOf(owner);
        const int s = row.source;
        switch (row.kind) {
        case SettingKind::boolean:
            row.set(owner, io.readBool(s, row.section, row.key, std::get<bool>(def)));
            break;
        case SettingKind::integer: {
            std::int32_t v = io.readInt(s, row.section, row.key, std::get<std::int32_t>(def));
            if (row.ranged)
                v = v < row.min ? static_cast<std::int32_t>(row.min)
                                : (v > row.max ? static_cast<std::int32_t>(row.max) : v);
            row.set(owner, v);
            break;
        }
        case SettingKind::real: {
            double v = io.readReal(s, row.section, row.key, std::get<double>(def));
            if (row.ranged)
                v = v < row.min ? row.min : (v > row.max ? row.max : v);
            row.set(owner, v);
            break;
        }
        case SettingKind::text:
            row.set(owner, io.readText(s, row.section, row.key, std::get<std::string>(def)));
            break;
        case SettingKind::color:
            row.set(owner, io.readColor(s, row.section, row.key, std::get<COLORREF>(def)));
            break;
        case SettingKind::point:
            row.set(owner, io.readPoint(s, row.section, row.key, std::get<POINT>(def)));
            break;
        case SettingKind::rect:
            row.set(owner, io.readRect(s, row.section, row.key, std::get<RECT>(def)));
            break;
        case SettingKind::word:
            row.set(owner, std::int32_t(io.readWord(s, row.section, row.key, row.words,
                                                    std::get<std::int32_t>(def), row.defaultText)));
            break;
        }
    }

    static void writeRow(const Row& row, const Owner& owner, SettingsIo& io)
    {
        SettingValue v = row.get(owner);
        const int s = row.source;
        switch (row.kind) {
        case SettingKind::boolean:
            io.writeBool(s, row.section, row.key, std::get<bool>(v));
            break;
        case SettingKind::integer:
            io.writeInt(s, row.section, row.key, std::get<std::int32_t>(v));
            break;
        case SettingKind::real:
            io.writeReal(s, row.section, row.key, std::get<double>(v));
            break;
        case SettingKind::text:
            io.writeText(s, row.section, row.key, std::get<std::string>(v));
            break;
        case SettingKind::color:
            io.writeColor(s, row.section, row.key, std::get<COLORREF>(v));
            break;
        case SettingKind::point:
            io.writePoint(s, row.section, row.key, std::get<POINT>(v));
            break;
        case SettingKind::rect:
            io.writeRect(s, row.section, row.key, std::get<RECT>(v));
            break;
        case SettingKind::word:
            io.writeWord(s, row.section, row.key, row.words, std::get<std::int32_t>(v));
            break;
        }
    }

    const Row* find(const std::string& section, const std::string& key) const
    {
        for (const Row& r : table) {
            if (r.section == section && r.key == key)
                return &r;
        }
        return nullptr;
    }

private:
    Step rowStep(const std::string& section, const std::string& key) const
    {
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i].section == section && table[i].key == key) {
                Step s;
                s.type = Step::Type::row;
                s.row = i;
                return s;
            }
        }
        throw std::logic_error("settings section " + name + ": no row [" + section + "] " + key);
    }
    static Step hookStep(std::string hookName, Hook hook)
    {
        Step s;
        s.type = Step::Type::hook;
        s.name = std::move(hookName);
        s.hook = std::move(hook);
        return s;
    }
    void loadAll(Owner& owner, SettingsIo& io) const
    {
        for (const Row& r : table) {
            if (r.loaded)
                readRow(r, owner, io);
        }
    }
    void saveAll(const Owner& owner, SettingsIo& io) const
    {
        for (const Row& r : table) {
            if (r.saved)
                writeRow(r, owner, io);
        }
    }

    std::string name;
    std::vector<Row> table;
    std::vector<Step> loadSteps;
    std::vector<Step> saveSteps;
};
