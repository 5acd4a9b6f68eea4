#include "app/base/DicomWebUidSearch.h"

#include "server/DicomWeb.h"

std::string DicomWebUidSearch::getQidoLabel() const
{
    return web.getQidoLabel();
}

bool DicomWebUidSearch::searchStudies(VMkRequester* server, StudyInfoList& found, const std::string& query,
                                      Logger* logger)
{
    return web.searchStudies(server, found, query, logger, 0);
}
