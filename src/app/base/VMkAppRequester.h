#pragma once

// The application server's requester seen through AppRequester: ini and
// text replies, item streams parsed into the application's reply handlers,
// chunked uploads, parameter values in the server's code page, and the
// requester's failed mark as the server's unavailability.

#include "app/base/AppRequester.h"

#include <memory>

class DicomWeb;
class VMkRequester;
class VMkStream;

class VMkAppRequester : public AppRequester {
public:
    explicit VMkAppRequester(std::unique_ptr<VMkRequester> requester);
    ~VMkAppRequester() override;

    VMkRequester& getRequester() const { return *requester; }
    // The server's DICOMweb settings, owned here and handed to the requester
    // and its chain; a new one replaces (and deletes) the one before.
    void setDicomWeb(std::unique_ptr<DicomWeb> dicomWeb);
    DicomWeb* getDicomWeb() const { return ownDicomWeb.get(); }

    // A reply item stream through the requester's parser into a handler;
    // throws VMkReadException for a malformed or failed reply.
    static void parseReply(VMkStream& stream, AppReplyHandler& handler);

    void requestIni(const std::string& command, const std::string& parameters, IniFile& target) override;
    // Item streams through the requester's parser; a handler that reads
    // lines gets the reply's lines.
    void request(const std::string& command, const std::string& parameters, AppReplyHandler& handler) override;
    void postLarge(const std::string& command, const std::string& parameters, const std::string& body) override;
    std::string encodeValue(const std::string& utf8) const override;
    std::string getHostName() const override;
    int getScheme() const override;
    bool isUnavailable() const override;

private:
    // Declared first: the requester, which points at it, goes before it.
    std::unique_ptr<DicomWeb> ownDicomWeb;
    std::unique_ptr<VMkRequester> requester;
};
