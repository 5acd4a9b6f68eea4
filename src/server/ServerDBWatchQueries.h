#pragma once

// The server reads of the storage watcher, answered by ServerDB.

#include "server/AddStorageWatchThread.h"

class ServerDBWatchQueries : public AddStorageWatchThread::IServerQueries {
public:
    bool selectCurrentTime(Logger* logger, VMkRequester* server, std::string& time) override;
    bool countUpdatedSeries(Logger* logger, VMkRequester* server, const std::string& studyUid,
                            const std::string& since, int& count, std::string& lastUpdate) override;
    bool selectUpdatedSeries(Logger* logger, VMkRequester* server, const std::string& studyUid,
                             const std::string& since, std::vector<std::string>& series) override;
};
