#pragma once

// The study sources the study UID search asks, as the application and the
// document hold them, and the user's selection of the sources to search.
// The application fills them in; tests give their own.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class LocalDB;
class Logger;
class SFDicomFile;
class StudyInfoList;
class VMkRequester;

// The main frame's search-source selection. Name texts hold names
// separated by "," or the single text "*" for all.
struct StudySearchSelection {
    bool local = false;
    bool server = false;
    std::string historyNames;
    std::string nodeNames;
    std::string qidoNames;
    // Counts only when the selection is tested for emptiness.
    bool other = false;

    bool isEmpty() const
    {
        return !local && !server && !other && historyNames.empty() && nodeNames.empty() && qidoNames.empty();
    }
};

// A history server of the application.
struct HistoryServerEntry {
    std::string name;
    std::string label;
    bool switchedOff = false;
    VMkRequester* requester = nullptr;  // not owned
};

// A remote DICOM node of the document, as a study-level C-FIND sees it.
class UidSearchNode {
public:
    virtual ~UidSearchNode() = default;
    virtual std::string getName() const = 0;
    virtual bool isEnabled() const = 0;
    virtual std::string getAeTitle() const = 0;
    // Adds the node's own query keys to a study-level query.
    virtual void fillQueryKeys(SFDicomFile& query) const = 0;
    // Runs the C-FIND from the local AE and adds the studies found.
    virtual bool findStudies(StudyInfoList& found, SFDicomFile& query, Logger* logger,
                             const std::string& localAeTitle) = 0;
};

// A QIDO-RS server of the application.
class UidSearchQido {
public:
    virtual ~UidSearchQido() = default;
    virtual std::string getQidoLabel() const = 0;
    // Adds the studies the query (without "?") finds.
    virtual bool searchStudies(VMkRequester* server, StudyInfoList& found, const std::string& query,
                               Logger* logger) = 0;
};

struct StudyUidSources {
    // The selection; null when the main frame has none.
    const StudySearchSelection* selection = nullptr;
    LocalDB* localDb = nullptr;        // not owned; null: none
    VMkRequester* server = nullptr;    // the application-server connection; null: none
    std::vector<HistoryServerEntry> historyServers;
    // The document's node list; null: the document has none.
    const std::vector<UidSearchNode*>* nodes = nullptr;
    // The application's QIDO server list; null: none.
    const std::vector<UidSearchQido*>* qidoServers = nullptr;
    std::string localAeTitle;
    // The client program to tell of a failed history server is the
    // standalone one.
    bool standalone = false;
    // The application's server status file says history servers failed
    // (null: it does not).
    std::function<bool()> readServerStatus;
    // Posts the message to the client's main window of that class (null:
    // through the platform's window messages).
    std::function<void(const std::string& windowClass, std::uint32_t message)> postToClient;
};
