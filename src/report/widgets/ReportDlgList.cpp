#include "report/widgets/ReportDlgList.h"

#include "util/AppContext.h"
#include "util/Logger.h"

void ReportDlgList::openReport(StudyInfo* study)
{
    if (!study)
        return;
    ++opened_;
    if (Logger* logger = util::appLogger())
        logger->write(Logger::kMessage, "report window of a study asked for: no report windows in this build");
}
