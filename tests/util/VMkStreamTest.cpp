#include "util/FileVMkStream.h"
#include "util/MemVMkStream.h"
#include "util/VMkStream.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string bytes(const MemVMkStream& s)
{
    return std::string(s.buffer().begin(), s.buffer().end());
}

std::string hex(const std::string& b)
{
    std::string out;
    char buf[4];
    for (unsigned char c : b) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

std::string runCommand(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        if (::pclose(p) != 0)
            out = "command failed: " + out;
    }
    return out;
}

} // namespace

TEST(VMkStream, ByteOrders)
{
    struct Case {
        bool bigEndian;
        const char* expected;
    };
    const Case cases[] = {
        {true, "0102" "0102" "01020304" "0102030405060708" "00080016" "0201"},
        {false, "0201" "0102" "04030201" "0807060504030201" "08001600" "0201"},
    };
    for (const auto& c : cases) {
        MemVMkStream s(c.bigEndian);
        s.writeU16(0x0102);
        s.writeU16Native(0x0201);
        s.writeU32(0x01020304);
        s.writeU64(0x0102030405060708ULL);
        s.writeTag(0x0008, 0x0016);
        s.writeU16Native(0x0102);
        EXPECT_EQ(hex(bytes(s)), c.expected) << c.bigEndian;

        // and back
        EXPECT_EQ(s.readU16(), 0x0102);
        EXPECT_EQ(s.readU16Native(), 0x0201);
        EXPECT_EQ(s.readU32(), 0x01020304u);
        std::uint64_t high = s.readU32(), low = s.readU32();
        EXPECT_EQ(c.bigEndian ? (high << 32 | low) : (low << 32 | high), 0x0102030405060708ULL);
        EXPECT_EQ(s.readU16(), 0x0008);
        EXPECT_EQ(s.readU16(), 0x0016);
        EXPECT_EQ(s.readU16Native(), 0x0102);
        EXPECT_EQ(s.remaining(), 0u);
        EXPECT_EQ(s.readU32(), 0u);  // past the end
    }
}

TEST(VMkStream, StringsAndFixedTexts)
{
    struct Case {
        bool bigEndian;
        bool pad;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {true, true, "1.2.3", "0006312e322e3320"},
        {false, true, "1.2.3", "0600312e322e3320"},
        {false, false, "1.2.3", "0500312e322e33"},
        {false, true, "", "0000"},
        {true, true, "ab", "00026162"},
    };
    for (const auto& c : cases) {
        MemVMkStream s(c.bigEndian);
        EXPECT_TRUE(s.writeString(c.text, c.pad));
        EXPECT_EQ(hex(bytes(s)), c.expected) << c.text;
    }
    MemVMkStream s;
    EXPECT_FALSE(s.writeString(std::string(65535, 'x'), true));  // 65536 with the pad
    EXPECT_TRUE(s.writeString(std::string(65535, 'x'), false));
    EXPECT_EQ(s.size(), 65537u);

    MemVMkStream f;
    f.writeFixedText("AE1", 16);
    f.writeFixedText("ABCDEFGHIJKLMNOPQRST", 16);
    f.writeFill(3, 0xFF);
    EXPECT_EQ(bytes(f), "AE1" + std::string(13, ' ') + "ABCDEFGHIJKLMNOP\xFF\xFF\xFF");
}

TEST(VMkStream, ReadLineEndsAtLfAndCrLf)
{
    MemVMkStream s;
    s.writeText("A\r\nB\nC\r\r\n\nlast");
    EXPECT_EQ(s.readLine(), "A");
    EXPECT_EQ(s.readLine(), "B");
    EXPECT_EQ(s.readLine(), "C");
    EXPECT_EQ(s.readLine(), "");
    EXPECT_EQ(s.readLine(), "last");
    EXPECT_EQ(s.readLine(), "");
}

TEST(MemVMkStream, PositionSeekAndAttach)
{
    MemVMkStream s;
    s.writeText("0123456789");
    EXPECT_EQ(s.position(), 0u);
    char buf[20];
    EXPECT_EQ(s.read(buf, 20), 10u);
    EXPECT_EQ(std::string(buf, 10), "0123456789");

    struct Case {
        std::uint64_t from;
        std::int64_t offset;
        int origin;
        bool ok;
        std::uint64_t to;
    };
    const Case cases[] = {
        {0, 11, 0, false, 0}, {2, -3, 1, false, 2}, {2, -2, 1, true, 0}, {2, 8, 1, true, 10},
        {2, 9, 1, false, 2},  {0, -1, 0, false, 0}, {5, -4, 2, true, 6}, {5, 1, 2, false, 5},
        {5, 0, 7, false, 5},
    };
    for (const auto& c : cases) {
        s.setPosition(c.from);
        EXPECT_EQ(s.seek(c.offset, static_cast<SeekOrigin>(c.origin)), c.ok) << c.from << " " << c.offset << " " << c.origin;
        EXPECT_EQ(s.position(), c.to);
    }

    const std::uint8_t outside[] = {'x', 'y', 'z'};
    s.setPosition(0);
    s.attach(outside, sizeof outside);
    EXPECT_EQ(s.size(), 3u);
    EXPECT_EQ(s.read(buf, 5), 3u);
    EXPECT_EQ(std::string(buf, 3), "xyz");
    s.detach();
    EXPECT_EQ(s.size(), 10u);

    MemVMkStream copy;
    s.setPosition(4);
    EXPECT_TRUE(copy.resize(s, 6));
    EXPECT_EQ(bytes(copy), "456789");
    EXPECT_FALSE(copy.resize(s, 1));  // the source is used up
}

TEST_F(TempDirTest, FileStreamRoundTripsInBlocks)
{
    const auto path = tmp / "stream.bin";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    for (bool bigEndian : {false, true}) {
        ::ftruncate(fd, 0);
        FileVMkStream s(fd, true, bigEndian);
        s.setPosition(0);
        s.writeU32(0xCAFEBABE);
        s.writeTag(0x7FE0, 0x0010);
        std::string big(10000, 'q');
        s.writeText(big);
        EXPECT_EQ(s.size(), 10008u);
        EXPECT_TRUE(s.seek(0, SeekOrigin::Begin));
        FileVMkStream::setBlockSize(7);  // many small reads make one
        EXPECT_EQ(s.readU32(), 0xCAFEBABEu);
        EXPECT_EQ(s.readU16(), 0x7FE0);
        EXPECT_EQ(s.readU16(), 0x0010);
        std::string back(20000, '\0');
        EXPECT_EQ(s.read(back.data(), back.size()), 10000u);
        back.resize(10000);
        EXPECT_EQ(back, big);
        EXPECT_TRUE(s.seek(-4, SeekOrigin::End));
        EXPECT_EQ(s.position(), 10004u);
        EXPECT_FALSE(s.seek(0, static_cast<SeekOrigin>(3)));
        FileVMkStream::setBlockSize(4096);
    }
    ::close(fd);

    FileVMkStream closed(fd, true);  // the descriptor is gone: errors are raised
    char c;
    EXPECT_THROW(closed.read(&c, 1), std::system_error);
    EXPECT_TRUE(util::canReadInPlace(tmp.path().string()));
    EXPECT_FALSE(util::canReadInPlace("//server/share/a.dcm"));
}

// What the writer writes is read back by a real XML parser with the same texts.
TEST_F(TempDirTest, XmlReadBackByParser)
{
    const std::string longText(70000, 'L');  // more than 16 bits of length
    MemVMkStream s;
    s.writeText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    {
        XMLGroup root(&s, "state", " version=\"1\"");
        XMLGroup empty(nullptr, "ignored");
        s.writeXmlText("note", "a<b & \"c\" 'd' >");
        s.writeXmlText("name", "山田^太郎 ｱｲ");
        s.writeXmlText("controls", "bell\x07 tab\t esc\x1b");
        s.writeXmlText("broken", "ok\xff\xfe");
        s.writeXmlText("long", longText);
        s.writeXmlInt("int", -42);
        s.writeXmlDouble("double", 0.1 + 0.2);
        s.writeXmlDouble("small", 1.5e-7);
        s.writeXmlBool("bool", true);
        s.writeXmlPoint("point", 3, -4);
        s.writeXmlRect("rect", 1, 2, 3, 4);
        s.writeXmlColor("color", 0x000080FF);
        s.writeXmlPoint3D("p3", 0.5, -1.25, 2);
    }
    const std::string xml = bytes(s);
    EXPECT_NE(xml.find("<note>a&lt;b &amp; &quot;c&quot; &apos;d&apos; &gt;</note>\n"), std::string::npos);
    EXPECT_NE(xml.find("<color>255,128,0</color>\n"), std::string::npos);
    EXPECT_NE(xml.find("<double>0.3</double>\n"), std::string::npos);
    EXPECT_NE(xml.find("<small>1.5e-07</small>\n"), std::string::npos);
    EXPECT_NE(xml.find("<p3>0.5000000000000000,-1.2500000000000000,2.0000000000000000</p3>\n"), std::string::npos);
    EXPECT_TRUE(xml.ends_with("</state>\n"));

    const auto file = tmp.write("state.xml", xml);
    const std::string script =
        "import sys, xml.etree.ElementTree as E\n"
        "r = E.parse(sys.argv[1]).getroot()\n"
        "print(r.tag, r.get('version'))\n"
        "for e in r: print(e.tag + '=' + (e.text if len(e.text) < 100 else 'len%d' % len(e.text)))\n";
    const auto py = tmp.write("read.py", script);
    const std::string got = runCommand("/usr/bin/python3 " + py.string() + " " + file.string());
    EXPECT_EQ(got, "state 1\n"
                   "note=a<b & \"c\" 'd' >\n"
                   "name=山田^太郎 ｱｲ\n"
                   "controls=bell tab\t esc\n"
                   "broken=ok\xEF\xBF\xBD\xEF\xBF\xBD\n"
                   "long=len70000\n"
                   "int=-42\n"
                   "double=0.3\n"
                   "small=1.5e-07\n"
                   "bool=true\n"
                   "point=3,-4\n"
                   "rect=1,2,3,4\n"
                   "color=255,128,0\n"
                   "p3=0.5000000000000000,-1.2500000000000000,2.0000000000000000\n");
}
