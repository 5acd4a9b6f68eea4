#include "model/StudyScene.h"

#include "model/LoginView.h"
#include "settings/IniFile.h"
#include "util/DateUtil.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/StudyTextUtil.h"

#include <ctime>

namespace {

std::string sectionOf(int i)
{
    return "SCENE:" + std::to_string(i + 1);
}

std::string localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &parts);
    return std::string(text, n);
}

} // namespace

StudyScene::~StudyScene() = default;

void StudyScene::stamp(const std::string& text, const LoginView* user)
{
    lastTime = localNow();
    comment = text;
    userId = user ? user->getUserId() : std::string();
    userName = user ? user->getUserName() : std::string();
    savedName.clear();
}

std::string StudyScene::getFileName() const
{
    if (!savedName.empty())
        return savedName;
    std::string name = lastTime;
    if (!userId.empty())
        name += " " + userId;
    return util::makeFileName(name, '_');
}

std::string StudyScene::getDisplayText() const
{
    std::string text = comment.empty() ? util::getMessage(msg::NoSubject_922) : comment;
    text += '\t';
    if (!userId.empty())
        text += userName + " ";
    std::string time;
    for (const char c : lastTime)
        if (c != '/')
            time += c;
    return text + util::formatDateTime(time, " ", true);
}

void StudyScene::readFromIni(const IniFile& index, int i)
{
    const std::string section = sectionOf(i);
    userId = index.getString(section, "ID", "");
    userName = index.getString(section, "NAME", "");
    lastTime = index.getString(section, "LASTTIME", "");
    comment = index.getMultiline(section, "COMMENT", "");
    publish = index.getBool(section, "PUBLISH", false);
    // The name comes from the server's store: made a plain file name again.
    const std::string file = index.getString(section, "FILE", "");
    savedName = file.empty() ? std::string() : util::makeFileName(file, '_');
}

void StudyScene::writeToIni(IniFile& index, int i) const
{
    const std::string section = sectionOf(i);
    if (!userId.empty()) {
        index.setString(section, "ID", userId);
        index.setString(section, "NAME", userName);
    }
    index.setString(section, "LASTTIME", lastTime);
    index.setMultiline(section, "COMMENT", comment);
    index.setBool(section, "PUBLISH", publish);
    if (!savedName.empty())
        index.setString(section, "FILE", savedName);
}
