#include "server/StudyValueSaves.h"

#include "analysis/FatAnalize.h"
#include "analysis/FatInfo.h"
#include "model/ImageInfo.h"
#include "model/LoginView.h"
#include "model/StudyInfo.h"
#include "server/ServerDBRequest.h"
#include "server/http/ExecSQLHandler.h"
#include "server/http/VMkRequester.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

namespace {

using Values = std::vector<std::pair<const char*, std::string>>;

std::string numberText(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The system's message box with the exclamation icon.
void showWarning(const std::string& text)
{
    if (IAppContext* context = util::appContext())
        context->showText(text, IAppContext::kStyleOk | IAppContext::kIconExclamation);
}

// Runs the template with every value escaped; message 2709 on a failure.
bool runSave(VMkRequester& requester, const char* file, const Values& values)
{
    try {
        ServerDB::ParamText params(requester, file);
        for (const auto& [key, value] : values)
            params.addEscaped(key, value);
        ExecSQLHandler handler;
        ServerDB::runRequest(requester, "redevodi", params.text(), handler, false);
    } catch (const std::exception& e) {
        showWarning(util::getMessage(msg::FailedToSaveTheStudyInformation_2709, e.what()));
        return false;
    }
    return true;
}

std::string userOf(const LoginView* login)
{
    return login ? login->getUserId() : std::string();
}

} // namespace

bool saveFatInfo(VMkRequester* requester, const FatInfo* record)
{
    if (!requester || !record)
        return false;
    const auto col = [record](int column) { return record->getValue(column, 0); };
    return runSave(*requester, "FatInfoSave.sql",
                   {{"user", col(FatInfo::kAuthor)},
                    {"pid", col(FatInfo::kPatientId)},
                    {"date", col(FatInfo::kDate)},
                    {"exam", col(FatInfo::kExamId)},
                    {"sop", col(FatInfo::kSopInstanceUid)},
                    {"age", col(FatInfo::kAge)},
                    {"weight", col(FatInfo::kHeight)},
                    {"height", col(FatInfo::kWeight)},
                    {"len", col(FatInfo::kWaist)},
                    {"area", col(FatInfo::kBodyArea)},
                    {"inner", col(FatInfo::kVisceral)},
                    {"subcut", col(FatInfo::kSubcutaneous)},
                    {"diag", col(FatInfo::kDiagnosis)}});
}

bool saveFatInfoOfImage(ImageInfo* image, const FatAnalize* analysis, const std::string& sopUid,
                        const LoginView* login)
{
    StudyInfo* study = image ? image->getStudy() : nullptr;
    if (!analysis || !study)
        return false;
    const FatAnalize::Result& result = analysis->getResult();
    VMkRequester* requester = study->getServer(false);
    if (!requester) {
        showWarning(util::getMessage(msg::NotConnectedServer_948));
        return false;
    }
    const auto col = [study](int column) { return study->getValue(column, 0); };
    return runSave(*requester, "FatInfoSave.sql",
                   {{"user", userOf(login)},
                    {"pid", col(1)},
                    {"date", study->getStudyDate()},
                    {"exam", col(0)},
                    {"sop", sopUid},
                    {"age", col(116)},
                    {"weight", col(56)},
                    {"height", col(57)},
                    {"len", numberText(result.waist)},
                    {"area", numberText(result.bodyArea)},
                    {"inner", numberText(result.visceral)},
                    {"subcut", numberText(result.subcutaneous)},
                    {"diag", col(65)}});
}

bool saveStudyInfoEx(StudyInfo* study, const LoginView* login)
{
    VMkRequester* requester = study ? study->getServer(false) : nullptr;
    if (!requester)
        return false;
    const auto col = [study](int column) { return study->getValue(column, 0); };
    return runSave(*requester, "StudyInfoExSave.sql",
                   {{"user", userOf(login)},
                    {"exam", col(0)},
                    {"height", col(56)},
                    {"weight", col(57)},
                    {"comment", col(58)},
                    {"decay", col(59)},
                    {"start", col(60)},
                    {"acq", col(61)},
                    {"total", col(62)},
                    {"half", col(63)}});
}
