#include "model/StudySceneList.h"

#include "model/StudyInfo.h"
#include "model/StudyScene.h"
#include "server/http/ExecSQLHandler.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFileManager.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/StudyTextUtil.h"
#include "util/TextSearch.h"
#include "util/VMkReadException.h"

#include <cstring>
#include <exception>
#include <memory>

namespace {

constexpr const char* kIndexName = "index.ini";

void logFailure(Logger* log, const char* what, const std::exception& e)
{
    if (log)
        log->write(Logger::kError, std::string(what) + "\n" + e.what());
}

} // namespace

StudySceneList::~StudySceneList()
{
    clear();
}

void StudySceneList::clear()
{
    if (owns_)
        for (StudyScene* scene : scenes_)
            delete scene;
    scenes_.clear();
}

StudySceneList* StudySceneList::clone() const
{
    auto* copy = new StudySceneList(owns_);
    copy->assign(*this);
    return copy;
}

void StudySceneList::assign(const StudySceneList& other)
{
    if (&other == this)
        return;
    clear();
    patientFolder_ = other.patientFolder_;
    studyFolder_ = other.studyFolder_;
    for (const StudyScene* scene : other.scenes_)
        scenes_.push_back(scene->clone().release());
}

std::string StudySceneList::folderName(const std::string& text)
{
    // "." and ".." (or any run of dots) would name a folder above the
    // patient's in the profile store.
    const std::size_t end = text.find_last_not_of(' ');
    if (end != std::string::npos && text.find_first_not_of('.') > end)
        return "_";
    return util::makeFileName(text, '_');
}

void StudySceneList::setFolders(StudyInfo& study)
{
    patientFolder_ = folderName(study.getValue(1, 0));
    studyFolder_ = folderName(study.getValue(12, 0));
}

std::string StudySceneList::fileParams(VMkRequester& requester, const std::string& name) const
{
    const std::string segment = "Patient\\" + patientFolder_ + "\\" + studyFolder_;
    return "TYPE=" + requester.encodeValue(segment) + "&NAME=" + requester.encodeValue(name);
}

std::string StudySceneList::uniqueName(const std::string& name) const
{
    const auto taken = [this](const std::string& candidate) {
        for (const StudyScene* scene : scenes_)
            if (scene->getFileName() == candidate)
                return true;
        return false;
    };
    if (!taken(name))
        return name;
    for (int n = 2;; ++n) {
        std::string candidate = name + "_" + std::to_string(n);
        if (!taken(candidate))
            return candidate;
    }
}

bool StudySceneList::load(VMkRequester* requester, StudyInfo* study)
{
    clear();
    if (!study)
        return false;
    setFolders(*study);
    const int kind = study->getSourceKind();
    if (kind == StudyInfo::kSourceLocalStore || kind == StudyInfo::kSourceMedia || kind == 7)
        return false;
    if (kind != StudyInfo::kSourceServer && kind != StudyInfo::kSourceDicomWeb)
        return true;
    if (!requester)
        throw VMkReadException(util::getMessage(msg::NotConnectedServer_948));
    IniFileManager index;
    try {
        requester->requestIni("getProfile", fileParams(*requester, kIndexName), index);
    } catch (const std::exception&) {
        return false;
    }
    if (index.isEmpty())
        return false;
    const int count = index.getInt("LIST", "COUNT", 0, 0, kMaxScenes);
    for (int i = 0; i < count; ++i) {
        auto* scene = new StudyScene;
        scene->readFromIni(index, i);
        scenes_.push_back(scene);
    }
    return true;
}

bool StudySceneList::saveScene(Logger* log, VMkRequester* requester, StudyScene* scene,
                               const IniFileManager* readingState, const char* xmlText)
{
    // The list takes the scene: one it does not keep is deleted.
    std::unique_ptr<StudyScene> taken(owns_ ? scene : nullptr);
    if (!requester)
        return false;
    if (scene) {
        const std::string derived = scene->getFileName();
        const std::string name = uniqueName(derived);
        if (name != derived)
            scene->savedName = name;
        if (readingState) {
            try {
                requester->postLarge("putProfile", fileParams(*requester, name + ".prs"), readingState->toText());
            } catch (const std::exception& e) {
                logFailure(log, "failed to save study scene", e);
                return false;
            }
        }
        if (xmlText) {
            try {
                requester->postLarge("putProfile", fileParams(*requester, name + ".xml"), xmlText);
            } catch (const std::exception& e) {
                logFailure(log, "failed to publish study scene", e);
                return false;
            }
        }
        if (scene->isPublished())
            for (StudyScene* other : scenes_)
                other->setPublish(false);
        scenes_.push_back(scene);
        (void)taken.release();
    }

    IniFileManager index;
    std::string published;
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        scenes_[i]->writeToIni(index, static_cast<int>(i));
        if (scenes_[i]->isPublished())
            published = scenes_[i]->getFileName();
    }
    index.setInt("LIST", "COUNT", static_cast<int>(scenes_.size()));
    try {
        requester->postLarge("putProfile", fileParams(*requester, kIndexName), index.toText());
    } catch (const std::exception& e) {
        logFailure(log, "failed to upload study scene", e);
        return false;
    }
    try {
        ExecSQLHandler handler;
        requester->request("redevodi",
                           "file=scenePublish.sql&pid=" + requester->encodeValue(patientFolder_) +
                               "&uid=" + requester->encodeValue(studyFolder_) +
                               "&name=" + requester->encodeValue(util::escapeSql(published)),
                           handler, -1);
    } catch (const std::exception& e) {
        logFailure(log, "database error! failed to regist study scene", e);
        return false;
    }
    return true;
}

bool StudySceneList::loadSceneState(VMkRequester* requester, IniFile& out, int index)
{
    const StudyScene* scene = index >= 0 ? at(static_cast<std::size_t>(index)) : nullptr;
    if (!requester || !scene)
        return false;
    requester->requestIni("getProfile", fileParams(*requester, scene->getFileName() + ".prs"), out);
    std::vector<std::string> sections;
    out.getSectionNames(sections, "");
    return !sections.empty();
}

int StudySceneList::findPublished() const
{
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i]->isPublished())
            return static_cast<int>(i);
    return -1;
}
