#include "app/base/VMkAppRequester.h"

#include "server/DicomWeb.h"
#include "server/http/VMkHandler.h"
#include "server/http/VMkRequester.h"
#include "util/VMkStream.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Reads a column's bytes from the reply stream; a short read is a reply
// error.
class StreamColumnReader : public AppReplyReader {
public:
    StreamColumnReader(VMkStream& stream_, const VMkRequester* requester_) : stream(stream_), requester(requester_) {}
    void read(void* buffer, std::size_t length) override
    {
        if (length == 0)
            return;
        std::vector<std::uint8_t> bytes = VMkHandler::readBytes(stream, static_cast<std::uint32_t>(length));
        std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(buffer));
    }

    std::string toLocalText(const std::string& serverText) const override
    {
        return requester ? requester->toLocalText(serverText) : serverText;
    }

private:
    VMkStream& stream;
    const VMkRequester* requester;
};

// Hands the items of the requester's parser to an application handler.
class ForwardingHandler : public VMkHandler {
public:
    ForwardingHandler(AppReplyHandler& target_, const VMkRequester* requester_) : target(target_), requester(requester_)
    {
    }
    void onBegin() override { target.onBegin(); }
    void onRowBegin() override { target.onRow(); }
    void onColumn(VMkStream& stream, std::uint32_t length) override
    {
        StreamColumnReader reader(stream, requester);
        target.onColumn(reader, length);
    }

private:
    AppReplyHandler& target;
    const VMkRequester* requester;
};

} // namespace

VMkAppRequester::VMkAppRequester(std::unique_ptr<VMkRequester> requester_) : requester(std::move(requester_)) {}

VMkAppRequester::~VMkAppRequester() = default;

void VMkAppRequester::setDicomWeb(std::unique_ptr<DicomWeb> dicomWeb)
{
    requester->setDicomWeb(dicomWeb.get());
    ownDicomWeb = std::move(dicomWeb);
}

void VMkAppRequester::parseReply(VMkStream& stream, AppReplyHandler& handler)
{
    ForwardingHandler forward(handler, nullptr);
    forward.parse(stream);
}

void VMkAppRequester::requestIni(const std::string& command, const std::string& parameters, IniFile& target)
{
    requester->requestIni(command, parameters, target);
}

void VMkAppRequester::request(const std::string& command, const std::string& parameters, AppReplyHandler& handler)
{
    if (handler.readsLines()) {
        std::vector<std::string> lines;
        requester->requestLines(command, parameters, lines, false);
        for (const std::string& line : lines)
            handler.onLine(line);
        return;
    }
    ForwardingHandler forward(handler, requester.get());
    requester->request(command, parameters, forward);
}

void VMkAppRequester::postLarge(const std::string& command, const std::string& parameters, const std::string& body)
{
    requester->postLarge(command, parameters, body);
}

std::string VMkAppRequester::encodeValue(const std::string& utf8) const
{
    return requester->encodeValue(utf8);
}

std::string VMkAppRequester::getHostName() const
{
    return requester->getHost();
}

int VMkAppRequester::getScheme() const
{
    return requester->getScheme();
}

bool VMkAppRequester::isUnavailable() const
{
    return AppRequester::isUnavailable() || requester->isFailed();
}
