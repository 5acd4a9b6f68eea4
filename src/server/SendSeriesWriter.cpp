#include "server/SendSeriesWriter.h"

#include "dicom/SFDicomFile.h"
#include "dicom/UIDCreator.h"
#include "server/SendSeriesInfoResultHandler.h"
#include "server/ServerDBRequest.h"
#include "server/http/ExecSQLHandler.h"
#include "server/http/VMkRequester.h"
#include "util/FileUtil.h"
#include "util/VMkReadException.h"

#include <ctime>
#include <exception>
#include <filesystem>

SendSeriesWriter::SendSeriesWriter(VMkRequester* requester, UIDCreator* uidCreator, std::string defaultSeriesNumber)
    : requester_(requester), uidCreator_(uidCreator), defaultSeriesNumber_(std::move(defaultSeriesNumber))
{
}

SendSeriesWriter::~SendSeriesWriter() = default;

bool SendSeriesWriter::save(SFDicomFile* file, const std::string& path, int& code)
{
    code = kDone;
    if (!file) {
        code = kNoObject;
        return false;
    }
    if (path.empty()) {
        code = kNoPath;
        return false;
    }
    const std::string folder = FileUtil::getFolder(path);
    if (!folder.empty() && !FileUtil::makeFolder(folder)) {
        code = kNoFolder;
        return false;
    }
    int failure = kPrepareFailed;
    try {
        if (!requester_ || !uidCreator_)
            throw VMkReadException("no server or identifier source");
        const std::string studyUid = file->getString(0x0020, 0x000D);
        SendSeriesInfoResultHandler record;
        ServerDB::runRequest(*requester_, "redevodi",
                             ServerDB::ParamText(*requester_, "selectSendSeriesInfo.sql")
                                 .addEscaped("studyIUID", studyUid)
                                 .text(),
                             record, false);
        const std::time_t clock = std::time(nullptr);
        std::tm now{};
        localtime_r(&clock, &now);
        std::string seriesUid;
        std::string seriesNumber;
        if (record.sawRow()) {
            seriesUid = record.text(1);
            seriesNumber = record.text(2);
            file->setString(0x0020, 0x0013, "IS", std::to_string(static_cast<long long>(record.lastInstanceNumber()) + 1));
        } else {
            seriesUid = uidCreator_->createSeriesUID(now);
            seriesNumber = defaultSeriesNumber_;
            file->setString(0x0020, 0x0013, "IS", "1");
        }
        file->setImplementationIdentity(uidCreator_->getImplementationClassUID(),
                                        uidCreator_->getImplementationVersionName());
        file->setString(0x0020, 0x000E, "UI", seriesUid);
        file->setString(0x0020, 0x0011, "IS", seriesNumber);
        const std::string sopUid = uidCreator_->createSOPInstanceUID(now);
        file->setString(0x0008, 0x0018, "UI", sopUid);
        if (!file->save(path, false)) {
            code = kWriteFailed;
            return false;
        }
        failure = kUploadFailed;
        requester_->postFile("putDICOMImg", "name=" + requester_->encodeValue(sopUid + ".dcm"), path);
        failure = kRecordFailed;
        ExecSQLHandler saved;
        ServerDB::runRequest(*requester_, "redevodi",
                             ServerDB::ParamText(*requester_, "saveSendSeriesInfo.sql")
                                 .addEscaped("studyIUID", studyUid)
                                 .addEscaped("seriesIUID", seriesUid)
                                 .addEscaped("seriesNumber", seriesNumber)
                                 .text(),
                             saved, false);
    } catch (const std::exception&) {
        FileUtil::removeFile(path);
        code = failure;
        return false;
    }
    FileUtil::removeFile(path);
    return true;
}
