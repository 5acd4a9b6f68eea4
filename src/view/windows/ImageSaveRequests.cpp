#include "view/windows/ImageSaveRequests.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "server/http/ExecSQLHandler.h"
#include "server/http/VMkRequester.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"

#include <exception>
#include <locale>
#include <sstream>
#include <string>

namespace {

constexpr const char* kCommand = "redevodi";
constexpr int kStudyKeyColumn = 0;
constexpr int kStudyUidColumn = 12;

void tell(int message, const std::string& text)
{
    if (IAppContext* context = util::appContext())
        context->showMessage(message, text);
}

} // namespace

bool runServerTemplate(VMkRequester& requester, const std::string& params, int failureMessage)
{
    // Each template returns no rows: the reply is a code byte, or the
    // server's error text.
    ExecSQLHandler handler;
    try {
        requester.request(kCommand, params, handler, -1);
    } catch (const std::exception& e) {
        tell(failureMessage, e.what());
        return false;
    }
    return true;
}

namespace {

// A double as a text stream writes it by default (six significant digits),
// whatever the user's locale.
std::string streamText(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

} // namespace

bool saveFocusOffset(ImageInfo& image)
{
    StudyInfo* study = image.getStudy();
    VMkRequester* requester = study ? study->getServer(false) : nullptr;
    if (!requester)
        return false;
    const std::string params = "file=offsetSave.sql&study_iuid=" +
                               requester->encodeValue(study->getValue(kStudyUidColumn, 0)) +
                               "&offsetPosition=" + requester->encodeValue(image.getAttr(ImageAttr::ImagePosition)) +
                               "&offsetLocation=" + requester->encodeValue(image.getAttr(ImageAttr::SliceLocation));
    return runServerTemplate(*requester, params, msg::FailedToSaveTheFocusPosition_2506);
}

bool deleteFocusOffset(StudyInfo& study)
{
    VMkRequester* requester = study.getServer(false);
    if (!requester) {
        tell(msg::NotConnectedServer_948, std::string());
        return false;
    }
    const std::string params =
        "file=offsetDelete.sql&study_iuid=" + requester->encodeValue(study.getValue(kStudyUidColumn, 0));
    return runServerTemplate(*requester, params, msg::FailedToSaveTheFocusPosition_2506);
}

bool savePixelSpacing(ImageInfo& image)
{
    StudyInfo* study = image.getStudy();
    VMkRequester* requester = study ? study->getServer(false) : nullptr;
    if (!requester)
        return false;
    // Encoded too: the "+" of an exponent would read as a blank.
    const std::string params = "file=PixelSpacingSave.sql&col=" +
                               requester->encodeValue(streamText(image.getPixelSpacingX(false))) +
                               "&row=" + requester->encodeValue(streamText(image.getPixelSpacingY(false))) +
                               "&exam_id=" + requester->encodeValue(study->getValue(kStudyKeyColumn, 0)) +
                               "&sop_iuid=" + requester->encodeValue(image.getAttr(ImageAttr::SopInstanceUid));
    return runServerTemplate(*requester, params, msg::FailedToSavePixelSpacing_2589);
}
