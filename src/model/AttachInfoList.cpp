#include "model/AttachInfoList.h"

#include "model/AttachInfo.h"
#include "model/AttachInfoHandlers.h"
#include "model/StudyInfo.h"
#include "model/StudySources.h"
#include "server/http/ExecSQLHandler.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFileMap.h"
#include "util/AppContext.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/TextSearch.h"
#include "util/VMkReadException.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <system_error>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void notConnected()
{
    throw VMkReadException(util::getMessage(msg::NotConnectedServer_948));
}

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void logRefused(const std::string& name)
{
    if (Logger* logger = util::appLogger())
        logger->write(Logger::kError, "attachment file name refused: " + name);
}

} // namespace

AttachInfoList::~AttachInfoList()
{
    clear();
}

void AttachInfoList::clear()
{
    if (owns_)
        for (AttachInfo* item : items_)
            delete item;
    items_.clear();
}

fs::path AttachInfoList::resolveMediaFile(const fs::path& folder, const std::string& name)
{
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const fs::path given(relative);
    if (relative.empty() || given.is_absolute() || given.has_root_name())
        return {};
    fs::path current = folder;
    for (const fs::path& part : given) {
        const std::string text = part.string();
        if (text.empty() || text == ".")
            continue;
        if (text == "..")
            return {};
        std::error_code ec;
        fs::path next = current / part;
        if (!fs::exists(fs::symlink_status(next, ec))) {
            next.clear();
            for (const auto& entry : fs::directory_iterator(current, ec)) {
                if (sameIgnoringCase(entry.path().filename().string(), text)) {
                    next = entry.path();
                    break;
                }
            }
            if (next.empty())
                return {};
        }
        current = next;
    }
    // A symlink on the way must not lead out of the folder.
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(folder, ec);
    const fs::path target = fs::weakly_canonical(current, ec);
    if (ec)
        return {};
    const auto [rootEnd, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (rootEnd != root.end() || target == root)
        return {};
    return current;
}

bool AttachInfoList::loadFromMedia(StudyInfo& study)
{
    const std::string& folder = study.getAttachFolder();
    if (folder.empty())
        return false;
    const fs::path indexFile = resolveMediaFile(folder, "index.ini");
    IniFileMap index;
    if (indexFile.empty() || !index.openFile(indexFile.c_str(), 0))
        return false;
    const std::string& uid = study.getValue(12, 0);
    for (int n = 1;; ++n) {
        const std::string name = index.getString(uid, std::to_string(n), "");
        if (name.empty())
            break;
        const fs::path file = resolveMediaFile(folder, name);
        if (file.empty()) {
            logRefused(name);
            continue;
        }
        auto item = new AttachInfo(&study);
        item->setValueString(0, uid);
        const std::string& base = name;
        const auto dot = base.find('.');
        item->setValueString(1, base.substr(0, dot));
        item->setValueString(3, dot == std::string::npos ? std::string() : base.substr(dot));
        item->setValueString(2, index.getString(uid, std::to_string(n) + ":LABEL", ""));
        item->setValueString(7, std::to_string(FileUtil::getFileSize(file.string())));
        add(item);
    }
    return !items_.empty();
}

bool AttachInfoList::load(StudyInfo* study, const LoginView* login)
{
    clear();
    if (!study)
        return false;
    switch (study->getSourceKind()) {
    case StudyInfo::kSourceServer: {
        VMkRequester* requester = study->getServer(false);
        if (!requester)
            notConnected();
        AttachInfoListHandler handler(*this, *study, login);
        requester->request("redevodi", "file=SelectAttach.sql&uid=" + requester->encodeValue(study->getValue(12, 0)),
                           handler, -1);
        return true;
    }
    case StudyInfo::kSourceLocalStore: {
        LocalStudyStore* store = study->getLocalStore();
        if (!store)
            notConnected();
        return store->searchAttachInfo(*this, *study);
    }
    case StudyInfo::kSourceMedia:
    case 7:
        return loadFromMedia(*study);
    default:
        return true;
    }
}

bool AttachInfoList::remove(AttachInfo* item)
{
    auto at = std::find(items_.begin(), items_.end(), item);
    if (at == items_.end() || !item->getStudy())
        return false;
    StudyInfo& study = *item->getStudy();
    switch (study.getSourceKind()) {
    case StudyInfo::kSourceServer: {
        VMkRequester* requester = study.getServer(false);
        if (!requester)
            return false;
        try {
            ExecSQLHandler handler;
            requester->request("redevodi",
                               "file=DeleteAttach.sql&uid=" + requester->encodeValue(study.getValue(12, 0)) +
                                   "&no=" + requester->encodeValue(item->getValue(1, 0)),
                               handler, -1);
        } catch (const std::exception&) {
            return false;
        }
        break;
    }
    case StudyInfo::kSourceLocalStore: {
        LocalStudyStore* store = study.getLocalStore();
        if (!store)
            notConnected();
        if (!store->deleteAttachFile(study.getValue(12, 0), util::leadingInt(item->getValue(1, 0))))
            return false;
        break;
    }
    default:
        break;
    }
    items_.erase(at);
    return true;
}

std::unique_ptr<AttachInfoList> AttachInfoList::clone(StudyInfo* study) const
{
    auto copy = std::make_unique<AttachInfoList>(owns_);
    for (const AttachInfo* item : items_) {
        auto* c = new AttachInfo(study);
        for (int i = 0; i < AttachInfo::kColumnCount; ++i)
            c->setValueString(i, item->getValue(i, 0));
        copy->add(c);
    }
    return copy;
}
