#pragma once

// Sends an object the viewer made (a presentation state) to the study's
// server as the next instance of the one series per study that the server
// keeps for such objects: the object gets that series, the next instance
// number and a new SOP instance UID, is written to a carrier file, uploaded
// and the series record advanced; the carrier file is removed on every
// path once it was written. The result code says where it stopped.

#include <string>

class SFDicomFile;
class UIDCreator;
class VMkRequester;

class SendSeriesWriter {
public:
    enum Code {
        kDone = 0,
        kNoObject = 1,
        kNoPath = 2,
        kNoFolder = 3,
        kPrepareFailed = 4,
        kUploadFailed = 5,
        kWriteFailed = 6,
        kRecordFailed = 7,
    };

    // defaultSeriesNumber: the series number of a study without a record.
    SendSeriesWriter(VMkRequester* requester, UIDCreator* uidCreator, std::string defaultSeriesNumber);
    ~SendSeriesWriter();

    bool save(SFDicomFile* file, const std::string& path, int& code);

private:
    VMkRequester* requester_;
    UIDCreator* uidCreator_;
    std::string defaultSeriesNumber_;
};
