#include "server/http/VMkHandler.h"

#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"
#include "util/VMkStream.h"

#include <boost/format.hpp>

#include <algorithm>
#include <limits>

namespace {

// Reads of a stream of unknown size go in steps of this size, so a length
// that lies costs no more memory than the bytes that really come.
constexpr std::size_t kReadStep = std::size_t(1) << 20;

template<typename T>
std::string formatWith(int number, const T& value)
{
    boost::format f(util::getMessage(static_cast<std::uint32_t>(number)));
    f.exceptions(boost::io::all_error_bits ^ (boost::io::too_many_args_bit | boost::io::too_few_args_bit));
    return (f % value).str();
}

[[noreturn]] void failRead(std::uint64_t length)
{
    throw VMkReadException(VMkHandler::formatMessage(msg::FailedToReadBytes_957, length));
}

bool sizeKnown(const VMkStream& stream)
{
    return stream.canSeek() && !stream.isSequential();
}

} // namespace

VMkHandler::~VMkHandler() = default;

std::string VMkHandler::formatMessage(int number, std::uint64_t value)
{
    return formatWith(number, static_cast<unsigned long long>(value));
}

std::string VMkHandler::formatMessage(int number, const std::string& text)
{
    return formatWith(number, text);
}

void VMkHandler::onBegin() {}
void VMkHandler::onRowBegin() {}
void VMkHandler::onRowEnd() {}
void VMkHandler::onEnd() {}
void VMkHandler::onRawReply(VMkStream&) {}

void VMkHandler::onColumn(VMkStream& stream, std::uint32_t length)
{
    skipBytes(stream, length);
}

void VMkHandler::onDicomItem(VMkStream& stream, std::uint32_t length)
{
    skipBytes(stream, length);
}

void VMkHandler::onOpacityItem(VMkStream& stream, std::uint32_t length)
{
    skipBytes(stream, length);
}

void VMkHandler::onIniItem(VMkStream& stream, std::uint32_t length)
{
    skipBytes(stream, length);
}

void VMkHandler::onImageItem(VMkStream& stream, std::uint32_t length)
{
    skipBytes(stream, length);
}

void VMkHandler::checkAvailable(const VMkStream& stream, std::uint64_t length)
{
    if (sizeKnown(stream) && length > stream.remaining())
        failRead(length);
}

std::uint8_t VMkHandler::readItemByte(VMkStream& stream)
{
    std::uint8_t byte = 0;
    if (stream.read(&byte, 1) != 1)
        failRead(1);
    return byte;
}

std::uint32_t VMkHandler::readLength(VMkStream& stream)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 5; ++i) {
        const std::uint8_t byte = readItemByte(stream);
        value = (value << 7) | (byte & 0x7Fu);
        if ((byte & 0x80u) == 0) {
            if (value > std::numeric_limits<std::uint32_t>::max())
                break;
            return static_cast<std::uint32_t>(value);
        }
    }
    throw VMkReadException(util::getMessage(msg::InvalidLengthOfTag_949));
}

std::vector<std::uint8_t> VMkHandler::readBytes(VMkStream& stream, std::uint32_t length)
{
    checkAvailable(stream, length);
    std::vector<std::uint8_t> bytes;
    if (sizeKnown(stream)) {
        bytes.resize(length);
        if (length > 0 && stream.read(bytes.data(), length) != length)
            failRead(length);
        return bytes;
    }
    std::size_t have = 0;
    while (have < length) {
        const std::size_t step = std::min<std::size_t>(kReadStep, length - have);
        bytes.resize(have + step);
        std::size_t got = 0;
        while (got < step) {
            const std::size_t n = stream.read(bytes.data() + have + got, step - got);
            if (n == 0)
                failRead(length);
            got += n;
        }
        have += step;
    }
    return bytes;
}

void VMkHandler::skipBytes(VMkStream& stream, std::uint32_t length)
{
    if (length == 0)
        return;
    checkAvailable(stream, length);
    if (sizeKnown(stream)) {
        if (!stream.seek(static_cast<std::int64_t>(length), SeekOrigin::Current))
            failRead(length);
        return;
    }
    std::vector<std::uint8_t> scratch(std::min<std::size_t>(kReadStep, length));
    std::size_t left = length;
    while (left > 0) {
        const std::size_t n = stream.read(scratch.data(), std::min(left, scratch.size()));
        if (n == 0)
            failRead(length);
        left -= n;
    }
}

std::string VMkHandler::readString(VMkStream& stream, std::uint32_t length)
{
    const std::vector<std::uint8_t> bytes = readBytes(stream, length);
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t(0));
    return std::string(bytes.begin(), end);
}

void VMkHandler::parse(VMkStream& stream)
{
    const bool seekable = sizeKnown(stream);
    for (std::uint8_t type = readItemByte(stream); type != kEnd; type = readItemByte(stream)) {
        const std::uint32_t length = readLength(stream);
        switch (type) {
        case kBegin: onBegin(); continue;
        case kRowBegin: onRowBegin(); continue;
        case kRowEnd: onRowEnd(); continue;
        case kMissingFile: throw VMkReadException(util::getMessage(msg::NotFoundFile_933));
        case kServerError: throw VMkReadException(readString(stream, length));
        case kColumn:
        case kDicom:
        case kOpacity:
        case kIni:
        case kImage: break;
        default:
            throw VMkReadException(formatMessage(msg::UnexpectedTag0x_950, std::uint64_t(type)));
        }
        checkAvailable(stream, length);
        const std::uint64_t start = seekable ? stream.position() : 0;
        switch (type) {
        case kColumn: onColumn(stream, length); break;
        case kDicom: onDicomItem(stream, length); break;
        case kOpacity: onOpacityItem(stream, length); break;
        case kIni: onIniItem(stream, length); break;
        default: onImageItem(stream, length); break;
        }
        // The next item starts after this one's payload, whatever the
        // operation read.
        if (seekable)
            stream.setPosition(start + length);
    }
    onEnd();
}
