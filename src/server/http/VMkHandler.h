#pragma once

// The reader of the application server's reply item stream and the base of
// every reply handler. A reply is a sequence of items: a type byte, then
// (for every type but the end item 2) a length of one to five bytes, seven
// value bits each, most significant group first, a set high bit meaning that
// another byte follows; then, for the types that carry one, that many
// payload bytes. parse walks the items and hands each one to the operation
// of its type; a handler overrides the operations of the items its replies
// carry and reads exactly the item's payload there.
//
// Lengths come from outside: a payload is never longer than what the stream
// still holds (when its size is known), a reply that ends early fails, and
// after each payload operation the stream stands at the end of the item
// whatever the operation read, so a handler that reads too little cannot
// make the parser take a type byte from the middle of a payload.

#include <cstdint>
#include <string>
#include <vector>

class VMkStream;

class VMkHandler {
public:
    // Item types of the stream.
    enum ItemType : std::uint8_t {
        kBegin = 1,
        kEnd = 2,
        kRowBegin = 3,
        kRowEnd = 4,
        kColumn = 5,
        kDicom = 6,
        kOpacity = 7,
        kIni = 8,
        kImage = 17,
        kMissingFile = 0xF2,
        kServerError = 0xFF,
    };

    VMkHandler() = default;
    virtual ~VMkHandler();
    VMkHandler(const VMkHandler&) = delete;
    VMkHandler& operator=(const VMkHandler&) = delete;

    // Reads the items up to and including the end item; throws
    // VMkReadException on a failure item or a malformed or truncated reply.
    // A failure thrown by an operation passes out unchanged; the handler
    // keeps what it collected.
    virtual void parse(VMkStream& stream);

    virtual void onBegin();
    virtual void onRowBegin();
    // The payload operations: each reads length bytes of the stream. The
    // defaults skip the payload.
    virtual void onColumn(VMkStream& stream, std::uint32_t length);
    virtual void onDicomItem(VMkStream& stream, std::uint32_t length);
    virtual void onOpacityItem(VMkStream& stream, std::uint32_t length);
    virtual void onIniItem(VMkStream& stream, std::uint32_t length);
    virtual void onImageItem(VMkStream& stream, std::uint32_t length);
    virtual void onRowEnd();
    virtual void onEnd();
    // The reply unparsed, for requests that read it themselves.
    virtual void onRawReply(VMkStream& reply);

    // One length of the stream; message 949 when a fifth byte still has its
    // high bit set or the value does not fit 32 bits, a read failure when
    // the stream ends inside it.
    static std::uint32_t readLength(VMkStream& stream);
    // length bytes as text, up to the first zero byte.
    static std::string readString(VMkStream& stream, std::uint32_t length);
    // Exactly length bytes; a failure (message 957) when the stream holds
    // fewer. Memory grows with what arrives, so a false length of a stream
    // of unknown size does not allocate it at once.
    static std::vector<std::uint8_t> readBytes(VMkStream& stream, std::uint32_t length);
    // Reads and drops length bytes, with the same checks.
    static void skipBytes(VMkStream& stream, std::uint32_t length);
    // One byte; a failure when the stream has ended.
    static std::uint8_t readItemByte(VMkStream& stream);
    // Throws message 957 when the stream's size is known and fewer than
    // length bytes remain.
    static void checkAvailable(const VMkStream& stream, std::uint64_t length);

    // A numbered message of the current language with its one value
    // ("%d", "%02X", "%s"); a text with no place for it stays as it is.
    static std::string formatMessage(int number, std::uint64_t value);
    static std::string formatMessage(int number, const std::string& text);

    // The error a handler set while parsing; non-empty fails the request.
    std::string getErrorText() const { return errorText; }

protected:
    std::string errorText;
};
