#include "view/base/KeyConfigCtrl.h"

#include "settings/IniFile.h"
#include "ui/base/CommandTable.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "view/base/KeyState.h"
#include "view/base/VirtualKey.h"

namespace {

KeyConfigHook* keyHook = nullptr;

std::vector<KeyConfigCtrl::KeyName> makeKeyNames()
{
    std::vector<KeyConfigCtrl::KeyName> names;
    for (unsigned c = 'A'; c <= 'Z'; ++c)
        names.push_back({c, std::string(1, static_cast<char>(c))});
    for (unsigned c = '1'; c <= '9'; ++c)
        names.push_back({c, std::string(1, static_cast<char>(c))});
    names.push_back({'0', "0"});
    const std::pair<unsigned, const char*> fixed[] = {
        {vk::OemMinus, "-"}, {vk::Oem7, "^"}, {vk::Oem3, "@"}, {vk::Oem4, "["}, {vk::Oem6, "]"},
        {vk::OemPlus, ";"}, {vk::Oem1, ":"}, {vk::OemComma, ","}, {vk::OemPeriod, "."}, {vk::Oem2, "/"},
        {vk::Oem102, "\\"}, {vk::Back, "BackSpace"}, {vk::Space, "SPACE"}, {vk::Return, "Enter"},
        {vk::Tab, "Tab"}, {vk::Escape, "Esc"}, {vk::Insert, "Insert"}, {vk::Delete, "Delete"},
        {vk::Home, "Home"}, {vk::End, "End"}, {vk::Prior, "PageUp"}, {vk::Next, "PageDown"},
    };
    for (const auto& [code, name] : fixed)
        names.push_back({code, name});
    for (unsigned i = 0; i < 10; ++i)
        names.push_back({vk::Numpad0 + i, "num" + std::to_string(i)});
    names.push_back({vk::Divide, "num/"});
    names.push_back({vk::Multiply, "num*"});
    names.push_back({vk::Subtract, "num-"});
    names.push_back({vk::Add, "num+"});
    names.push_back({vk::Decimal, "num."});
    names.push_back({vk::Up, "Up"});
    names.push_back({vk::Down, "Down"});
    names.push_back({vk::Left, "Left"});
    names.push_back({vk::Right, "Right"});
    for (unsigned i = 0; i < 12; ++i)
        names.push_back({vk::F1 + i, "F" + std::to_string(i + 1)});
    return names;
}

} // namespace

KeyConfigCtrl::KeyConfigCtrl() = default;
KeyConfigCtrl::~KeyConfigCtrl() = default;

std::vector<KeyConfigCtrl::KeyName>& KeyConfigCtrl::keyNames()
{
    static std::vector<KeyName> names = makeKeyNames();
    return names;
}

const std::vector<KeyConfigCtrl::KeyName>& KeyConfigCtrl::getKeyNameTable()
{
    return keyNames();
}

void KeyConfigCtrl::localizeKeyNames()
{
    const std::pair<unsigned, int> arrows[] = {
        {vk::Up, msg::Up_2296}, {vk::Down, msg::Down_2297}, {vk::Left, msg::Left_2298}, {vk::Right, msg::Right_2299}};
    for (KeyName& entry : keyNames()) {
        for (const auto& [code, number] : arrows) {
            std::string text = util::getMessage(static_cast<std::uint32_t>(number));
            if (entry.code == code && !text.empty())
                entry.name = std::move(text);
        }
    }
}

unsigned KeyConfigCtrl::findKeyCode(const std::string& name)
{
    if (name.empty())
        return 0;
    for (const KeyName& entry : keyNames()) {
        if (entry.name == name)
            return entry.code;
    }
    return 0;
}

const std::string* KeyConfigCtrl::findKeyName(unsigned code)
{
    for (const KeyName& entry : keyNames()) {
        if (entry.code == code)
            return &entry.name;
    }
    return nullptr;
}

void KeyConfigCtrl::loadTable(const ConfTableContext& context)
{
    load(context.viewerIni, "KEYMAP", false);
}

void KeyConfigCtrl::saveTable(IniFile& viewerIni) const
{
    save(&viewerIni, "KEYMAP");
}

void KeyConfigCtrl::registerFactory()
{
    ConfTableFactories::set(ConfTableId::keyConfig, [] { return std::make_unique<KeyConfigCtrl>(); });
}

void KeyConfigCtrl::setHook(KeyConfigHook* hook)
{
    keyHook = hook;
}

KeyConfigHook* KeyConfigCtrl::getHook()
{
    return keyHook;
}

int KeyConfigCtrl::mapIndex(bool shift, bool ctrl, bool alt)
{
    if (shift && ctrl && alt)
        return 7;
    if (ctrl && alt)
        return 6;
    if (shift && alt)
        return 5;
    if (shift && ctrl)
        return 4;
    if (alt)
        return 3;
    if (ctrl)
        return 2;
    return shift ? 1 : 0;
}

std::size_t KeyConfigCtrl::bindingCount() const
{
    std::size_t n = 0;
    for (const KeyConfigMap& map : maps)
        n += map.size();
    return n;
}

void KeyConfigCtrl::assign(const KeyConfigCtrl& other)
{
    if (this != &other)
        maps = other.maps;
}

int KeyConfigCtrl::translateBuiltinKey(ImageModel* stack, unsigned key, bool shift, bool ctrl, bool alt)
{
    return keyHook ? keyHook->translateBuiltinKey(stack, key, shift, ctrl, alt) : 0;
}

unsigned KeyConfigCtrl::translateKey(ImageModel* stack, unsigned key)
{
    const KeyState& held = KeyState::current();
    int builtin = translateBuiltinKey(stack, key, held.shift, held.ctrl, held.alt);
    if (builtin == -1)
        return 0;
    if (builtin != 0)
        return static_cast<unsigned>(builtin);
    const KeyConfigItem* item = getMap(held.shift, held.ctrl, held.alt).findCommand(key);
    if (!item && (held.shift || held.ctrl || held.alt))
        item = maps[0].findCommand(key);
    if (!item || item->global)
        return 0;
    return item->command;
}

unsigned KeyConfigCtrl::translateHookKey(unsigned key)
{
    const KeyState& held = KeyState::current();
    const KeyConfigItem* item = getMap(held.shift, held.ctrl, held.alt).findCommand(key);
    return item && item->global ? item->command : 0;
}

unsigned KeyConfigCtrl::commandForKeyName(const std::string& name, bool shift, bool ctrl, bool alt)
{
    unsigned key = findKeyCode(name);
    if (key == 0)
        return 0;
    const KeyConfigItem* item = getMap(shift, ctrl, alt).findCommand(key);
    if (!item || item->global)
        return 0;
    return filterRemoteCommand(item->command);
}

void KeyConfigCtrl::load(const IniFile* file, const std::string& section, bool mprDefaults)
{
    std::vector<std::string> keys;
    if (!file || !file->getKeyNames(keys, section, "")) {
        if (mprDefaults)
            setMprDefaults();
        else
            setDefaults();
        return;
    }
    for (KeyConfigMap& map : maps)
        map.clear();
    for (const std::string& keyName : keys) {
        unsigned key = findKeyCode(keyName);
        if (key == 0)
            continue;
        const std::string value = file->getValue(section, keyName, "");
        std::size_t start = 0;
        for (int position = 0; position < kMapCount && start <= value.size(); ++position) {
            std::size_t comma = value.find(',', start);
            std::string part = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            start = comma == std::string::npos ? value.size() + 1 : comma + 1;
            if (part.empty())
                continue;
            bool global = part.front() == '@';
            if (global)
                part.erase(0, 1);
            const CommandEntry* command = CommandTable::findByName(part);
            if (!command)
                continue;
            maps[static_cast<std::size_t>(position)].setCommand(key, command->id, global);
        }
    }
}

void KeyConfigCtrl::save(IniFile* file, const std::string& section) const
{
    if (!file)
        return;
    file->removeSection(section, false);
    for (const KeyName& entry : keyNames()) {
        std::string value;
        bool any = false;
        for (const KeyConfigMap& map : maps) {
            const KeyConfigItem* item = map.findCommand(entry.code);
            const CommandEntry* command = item ? CommandTable::findById(item->command) : nullptr;
            if (command) {
                if (item->global)
                    value += '@';
                value += command->name;
                any = true;
            }
            value += ',';
        }
        if (any)
            file->setValue(section, entry.name, value);
    }
}
