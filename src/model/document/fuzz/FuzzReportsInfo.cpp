// Feeds arbitrary bytes as a "getReportsInfo" reply to the reply reader and
// to the document's column writer; the report columns must then hold only
// the fixed messages or texts of the reply itself.
#include "model/StudyInfo.h"
#include "model/document/QXImageDoc.h"
#include "model/document/ReportsInfoReply.h"
#include "util/Messages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QXImageDoc* doc = [] {
        util::initMessageTable("en");
        return new QXImageDoc();
    }();
    const std::string reply(reinterpret_cast<const char*>(data), size);
    const ReportsInfoReply read = ReportsInfoReply::parse(reply);
    StudyInfo study(StudyInfo::kSourceServer);
    doc->applyReportsInfo(&study, reply);
    const std::string yes = util::getMessage(2040);
    const std::string no = util::getMessage(2041);
    const std::string status = study.getValue(136, 0);
    const std::string received = study.getValue(139, 0);
    if (!status.empty() && status != yes && status != no)
        std::abort();
    if (!received.empty() && received != yes && received != no)
        std::abort();
    // The ID and importance come from the reply's last study, or stay empty.
    const std::string id = study.getValue(137, 0);
    const std::string importance = study.getValue(138, 0);
    if (!read.valid && (!id.empty() || !importance.empty() || !status.empty()))
        if (!reply.empty())
            std::abort();
    if (read.valid && !read.studies.empty() &&
        (importance != read.studies.back().importance || (!id.empty() && id != read.studies.back().id)))
        std::abort();
    return 0;
}
