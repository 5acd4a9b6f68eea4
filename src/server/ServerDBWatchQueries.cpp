#include "server/ServerDBWatchQueries.h"

#include "server/ServerDB.h"

bool ServerDBWatchQueries::selectCurrentTime(Logger* logger, VMkRequester* server, std::string& time)
{
    // The watcher runs on a thread of its own: no message box without a server.
    return server && ServerDB::selectCurrentTime(logger, server, time);
}

bool ServerDBWatchQueries::countUpdatedSeries(Logger* logger, VMkRequester* server, const std::string& studyUid,
                                              const std::string& since, int& count, std::string& lastUpdate)
{
    return ServerDB::countUpdatedSeries(logger, server, studyUid, since, count, lastUpdate);
}

bool ServerDBWatchQueries::selectUpdatedSeries(Logger* logger, VMkRequester* server, const std::string& studyUid,
                                               const std::string& since, std::vector<std::string>& series)
{
    return ServerDB::selectUpdatedSeries(logger, server, studyUid, since, series);
}
