// The fixed word tables of the settings that are kept as numbers and stored
// as words. Comparison is exact; a number without a word is stored as the
// empty text.

#include "settings/config/QXImageConf.h"

#include "settings/config/QXImageConfNames.h"
#include "settings/config/SettingText.h"

std::string QXImageConf::measureToolName(int tool)
{
    return SettingText::nameOf(ConfNames::measureTools(), tool);
}

int QXImageConf::measureToolFromName(const std::string& text, int fallback)
{
    return SettingText::fromName(ConfNames::measureTools(), text, fallback);
}

std::string QXImageConf::showStateName(int state)
{
    return SettingText::nameOf(ConfNames::showStates(), state);
}

int QXImageConf::showStateFromName(const std::string& text, int fallback)
{
    return SettingText::fromName(ConfNames::showStates(), text, fallback);
}

std::string QXImageConf::mouseModeName(int mode)
{
    return SettingText::nameOf(ConfNames::mouseModes(), mode);
}

int QXImageConf::mouseModeFromName(const std::string& text, int fallback)
{
    return SettingText::fromName(ConfNames::mouseModes(), text, fallback);
}

std::string QXImageConf::positionName(int position)
{
    return SettingText::nameOf(ConfNames::positions(), position);
}

int QXImageConf::positionFromName(const std::string& text, int fallback)
{
    return SettingText::fromName(ConfNames::positions(), text, fallback);
}

std::string QXImageConf::dblClickActionName(int commandId)
{
    return SettingText::nameOf(ConfNames::dblClickActions(), commandId);
}

int QXImageConf::dblClickActionFromName(const std::string& text)
{
    return SettingText::fromName(ConfNames::dblClickActions(), text, 0);
}

std::string QXImageConf::dragFunctionName(int commandId)
{
    return SettingText::nameOf(ConfNames::dragFunctions(), commandId);
}

int QXImageConf::dragFunctionFromName(const std::string& text)
{
    return SettingText::fromName(ConfNames::dragFunctions(), text, 0);
}
