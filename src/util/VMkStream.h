#pragma once

// The program's byte stream: DICOM files, network PDUs, server replies and
// bitmaps are read and written through it, and the XML state files are
// written to it element by element. Multi-byte values follow the stream's
// byte order (big-endian when bigEndian is set, else little-endian).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Where a seek offset counts from.
enum class SeekOrigin : int {
    Begin = 0,
    Current = 1,
    End = 2,  // a negative offset goes back from the end
};

class VMkStream {
public:
    explicit VMkStream(bool bigEndian) : bigEndian(bigEndian) {}
    virtual ~VMkStream() = default;
    VMkStream(const VMkStream&) = delete;
    VMkStream& operator=(const VMkStream&) = delete;

    virtual bool canSeek() const { return true; }
    virtual bool isSequential() const { return false; }
    // Reads up to count bytes; the number read, 0 at the end.
    virtual std::size_t read(void* buffer, std::size_t count) = 0;
    virtual void write(const void* bytes, std::size_t count) = 0;
    virtual std::uint64_t size() const = 0;
    // False when the target is outside the stream or the origin is unknown.
    virtual bool seek(std::int64_t offset, SeekOrigin origin) = 0;
    virtual std::uint64_t position() const = 0;
    virtual void setPosition(std::uint64_t position) = 0;

    // Typed reads give 0 for bytes past the end.
    std::uint8_t readByte();
    std::uint16_t readU16();
    std::uint16_t readU16Native();
    std::uint32_t readU32();
    std::uint64_t remaining() const;

    void writeByte(std::uint8_t value);
    void writeU16(std::uint16_t value);
    void writeU16Native(std::uint16_t value);
    void writeU32(std::uint32_t value);
    void writeU64(std::uint64_t value);
    // A DICOM tag: group, then element.
    void writeTag(std::uint16_t group, std::uint16_t element);
    void writeFill(std::size_t count, std::uint8_t value);
    // Exactly width bytes: the text cut or filled with blanks.
    void writeFixedText(std::string_view text, std::size_t width);
    // A 16-bit length, then the bytes; with pad, an odd text gets a blank and
    // the length counts it. False, writing nothing, when the length does not
    // fit 16 bits.
    bool writeString(std::string_view text, bool pad);
    void writeText(std::string_view text);
    // The bytes up to a LF (or CR LF), without the line break; at the end of
    // the stream what was read.
    std::string readLine();

    // One element line "<name>value</name>\n". Texts are UTF-8 and are
    // escaped; bytes that are not UTF-8 become U+FFFD, so the document stays
    // well formed.
    void writeXmlText(const char* name, std::string_view text);
    void writeXmlInt(const char* name, int value);
    void writeXmlDouble(const char* name, double value);  // like "%g"
    void writeXmlBool(const char* name, bool value);
    void writeXmlPoint(const char* name, int x, int y);
    void writeXmlRect(const char* name, int left, int top, int right, int bottom);
    // colorRef: red in the lowest byte, then green, then blue.
    void writeXmlColor(const char* name, std::uint32_t colorRef);
    void writeXmlPoint3D(const char* name, double x, double y, double z);

    // The DICOM parser switches it for an item written in the other order.
    bool bigEndian;

private:
    void writeElement(const char* name, std::string_view value);
    void writeOrdered(std::uint64_t value, int bytes, bool reverse);
    std::uint64_t readOrdered(int bytes, bool reverse);
};

// Restores a stream's byte order at the end of the scope (the DICOM
// readers and writers switch it per data set).
class ByteOrderGuard {
public:
    explicit ByteOrderGuard(VMkStream* stream) : stream(stream), saved(stream->bigEndian) {}
    ~ByteOrderGuard() { stream->bigEndian = saved; }
    ByteOrderGuard(const ByteOrderGuard&) = delete;
    ByteOrderGuard& operator=(const ByteOrderGuard&) = delete;

private:
    VMkStream* stream;
    bool saved;
};

// Writes an enclosing element for as long as it lives:
// "<name attributes>\n" now and "</name>\n" at the end.
class XMLGroup {
public:
    XMLGroup(VMkStream* stream, std::string name, std::string_view attributes = {});
    virtual ~XMLGroup();
    XMLGroup(const XMLGroup&) = delete;
    XMLGroup& operator=(const XMLGroup&) = delete;

private:
    VMkStream* stream;
    std::string name;
};
