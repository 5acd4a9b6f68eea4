// The study UID search: studies of the target list's UIDs from every source
// the user selected, in a fixed order of sources.

#include "model/load/DicomFileLoadUtil.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "model/StudyInfoList.h"
#include "model/load/StudyUidSources.h"
#include "model/load/TargetListReader.h"
#include "platform/WindowMessage.h"
#include "server/ServerDB.h"
#include "server/http/QIDOQueryCondition.h"
#include "settings/localdb/LocalDB.h"
#include "util/AppContext.h"
#include "util/Logger.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr std::uint32_t kHistoryFailedMessage = 0x427;

void searchLog(const std::string& text)
{
    if (Logger* logger = util::appLogger())
        logger->write(Logger::kDebug, text);
}

// "*" names every source; otherwise the text's ","-separated names.
class NameSelection {
public:
    explicit NameSelection(const std::string& text) : all_(text == "*")
    {
        std::size_t start = 0;
        while (!all_ && start <= text.size()) {
            const std::size_t comma = std::min(text.find(',', start), text.size());
            names_.push_back(text.substr(start, comma - start));
            start = comma + 1;
        }
    }
    bool names(const std::string& name) const
    {
        return all_ || std::find(names_.begin(), names_.end(), name) != names_.end();
    }

private:
    bool all_;
    std::vector<std::string> names_;
};

} // namespace

void DicomFileLoadUtil::setUidSources(StudyUidSources sources)
{
    uidSources = std::make_unique<StudyUidSources>(std::move(sources));
}

bool DicomFileLoadUtil::searchStudyUIDList(StudyInfoList* list, const std::vector<std::string>* uids, bool merge)
{
    // Only UIDs that cannot change a query's meaning are searched.
    std::vector<std::string> searched;
    for (const std::string& uid : uids ? *uids : std::vector<std::string>()) {
        if (TargetListReader::isSearchableUid(uid))
            searched.push_back(uid);
        else
            searchLog("DicomFileLoadUtil::searchStudyUIDList passed over an unsearchable UID.");
    }
    if (!list || searched.empty()) {
        searchLog("DicomFileLoadUtil::searchStudyUIDList notting study or uid.");
        return false;
    }
    const StudySearchSelection* selection = uidSources ? uidSources->selection : nullptr;
    if (!selection || selection->isEmpty()) {
        searchLog("DicomFileLoadUtil::searchStudyUIDList notting query condition.");
        return false;
    }
    const std::lock_guard guard(searchLock);
    const StudyUidSources& sources = *uidSources;
    StudyInfoList found(true);
    const auto addFound = [&] {
        list->addAll(found, merge);
        found.clear();
    };

    if (sources.localDb && selection->local) {
        if (!sources.localDb->searchStudyByUIDList(found, searched)) {
            searchLog("DicomFileLoadUtil::searchStudyUIDList failed to search local server.");
            return false;
        }
        addFound();
    }

    if (sources.server) {
        if (selection->server) {
            if (!ServerDB::searchStudiesByUIDList(sources.server, &found, searched)) {
                searchLog("DicomFileLoadUtil::searchStudyUIDList failed to search web server.");
                return false;
            }
            addFound();
        }
        if (!selection->historyNames.empty()) {
            const NameSelection named(selection->historyNames);
            bool failed = false;
            for (const HistoryServerEntry& history : sources.historyServers) {
                if (history.switchedOff || !named.names(history.name))
                    continue;
                if (!ServerDB::searchStudiesByUIDList(history.requester, &found, searched)) {
                    searchLog("DicomFileLoadUtil::searchStudyUIDListfailed to search history server [" + history.label
                              + "].");
                    failed = true;
                }
            }
            if (failed && sources.readServerStatus && sources.readServerStatus()) {
                const std::string windowClass = sources.standalone ? "QXClientS_MainFrame" : "QXClient_MainFrame";
                if (sources.postToClient)
                    sources.postToClient(windowClass, kHistoryFailedMessage);
                else
                    MFCUtil::postToWindow(windowClass, kHistoryFailedMessage, 0, 0);
            }
            addFound();
        }
    }

    if (sources.nodes && !selection->nodeNames.empty()) {
        const NameSelection named(selection->nodeNames);
        for (UidSearchNode* node : *sources.nodes) {
            if (!node || !node->isEnabled() || node->getAeTitle().empty() || !named.names(node->getName()))
                continue;
            for (const std::string& uid : searched) {
                SFDicomFile::Ptr query = SFDicomFile::create(dictionary());
                node->fillQueryKeys(*query);
                query->setStringByDictionary(tag::StudyInstanceUID, uid);
                node->findStudies(found, *query, util::appLogger(), sources.localAeTitle);
            }
        }
        addFound();
    }

    if (sources.qidoServers) {
        const NameSelection named(selection->qidoNames);
        for (UidSearchQido* qido : *sources.qidoServers) {
            if (!qido || selection->qidoNames.empty() || !named.names(qido->getQidoLabel()))
                continue;
            for (const std::string& uid : searched) {
                QIDOQueryCondition condition;
                condition.studyInstanceUID = uid;
                std::string query;
                condition.toQuery(false, query);
                qido->searchStudies(sources.server, found, query, util::appLogger());
            }
        }
        addFound();
    }
    return true;
}
