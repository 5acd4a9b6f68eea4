// The person name examples of the DICOM standard's character set annexes
// (Japanese, Korean, Chinese) and the ISO 8859 samples, decoded per
// component group, checked against pydicom, and encoded back.

#include "CharsetTestSupport.h"

#include "TempDir.h"
#include "util/CManager.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

struct StandardCase {
    const char* name;
    const char* charset;
    std::string stored;
    std::array<const char*, 3> groups;
};

std::vector<StandardCase> standardCases()
{
    using namespace std::string_literals;
    return {
        {"JapaneseH31", "\\ISO 2022 IR 87",
         "Yamada^Tarou=\x1b$B;3ED\x1b(B^\x1b$BB@O:\x1b(B=\x1b$B$d$^$@\x1b(B^\x1b$B$?$m$&\x1b(B"s,
         {"Yamada^Tarou", "山田^太郎", "やまだ^たろう"}},
        {"JapaneseH32", "ISO 2022 IR 13\\ISO 2022 IR 87",
         "\xd4\xcf\xc0\xde^\xc0\xdb\xb3=\x1b$B;3ED\x1b(J^\x1b$BB@O:\x1b(J=\x1b$B$d$^$@\x1b(J^\x1b$B$?$m$&\x1b(J"s,
         {"ﾔﾏﾀﾞ^ﾀﾛｳ", "山田^太郎", "やまだ^たろう"}},
        {"KoreanI2", "\\ISO 2022 IR 149",
         "Hong^Gildong=\x1b$)C\xfb\xf3^\x1b$)C\xd1\xce\xd4\xd7=\x1b$)C\xc8\xab^\x1b$)C\xb1\xe6\xb5\xbf"s,
         {"Hong^Gildong", "洪^吉洞", "홍^길동"}},
        {"ChineseUtf8", "ISO_IR 192", "Wang^XiaoDong=\xe7\x8e\x8b^\xe5\xb0\x8f\xe6\x9d\xb1="s,
         {"Wang^XiaoDong", "王^小東", ""}},
        {"ChineseGb18030", "GB18030", "Wang^XiaoDong=\xcd\xf5^\xd0\xa1\xb6\xab="s, {"Wang^XiaoDong", "王^小东", ""}},
        {"ChineseGb2312", "\\ISO 2022 IR 58", "Zhang^XiaoDong=\x1b$)A\xd5\xc5^\x1b$)A\xd0\xa1\xb6\xab="s,
         {"Zhang^XiaoDong", "张^小东", ""}},
        {"French", "ISO_IR 100", "Buc^J\xe9r\xf4me"s, {"Buc^Jérôme", "", ""}},
        {"German", "ISO_IR 100", "\xc4neas^R\xfc" "diger"s, {"Äneas^Rüdiger", "", ""}},
        {"Greek", "ISO_IR 126", "\xc4\xe9\xef\xed\xf5\xf3\xe9\xef\xf2"s, {"Διονυσιος", "", ""}},
        {"Arabic", "ISO_IR 127", "\xe2\xc8\xc7\xe6\xea^\xe4\xe6\xd2\xc7\xd1"s, {"قباني^لنزار", "", ""}},
        {"Hebrew", "ISO_IR 138", "\xf9\xf8\xe5\xef^\xe3\xe1\xe5\xf8\xe4"s, {"שרון^דבורה", "", ""}},
        {"Russian", "ISO_IR 144", "\xbb\xee\xda" "ce\xdc\xd1yp\xd3"s, {"Люкceмбypг", "", ""}},
    };
}

std::string joined(const std::array<std::string, 3>& groups)
{
    std::string out = groups[0];
    std::size_t last = groups[2].empty() ? (groups[1].empty() ? 0 : 1) : 2;
    for (std::size_t k = 1; k <= last; ++k)
        out += "=" + groups[k];
    return out;
}

std::string toHex(std::string_view s)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

class CharsetStandard : public CharsetTest, public ::testing::WithParamInterface<StandardCase> {};

TEST_P(CharsetStandard, DecodesEachGroupAndEncodesBackToTheSameBytes)
{
    const StandardCase& c = GetParam();
    i18n::CManager manager;
    ASSERT_TRUE(manager.init(c.charset));
    ASSERT_TRUE(manager.decodeAllowed());
    std::array<std::string, 3> groups;
    ASSERT_TRUE(manager.decodeComponentGroups(c.stored, groups));
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(groups[k], c.groups[k]) << "group " << k;

    std::string encoded;
    for (std::size_t k = 0; k < 3; ++k) {
        if (groups[k].empty())
            continue;
        std::string part;
        ASSERT_TRUE(manager.encodeComponent(part, groups[k])) << "group " << k;
        encoded += (k > 0 ? "=" : "") + part;
    }
    std::string expected = c.stored;
    while (!expected.empty() && expected.back() == '=')
        expected.pop_back();
    EXPECT_EQ(toHex(encoded), toHex(expected));
}

INSTANTIATE_TEST_SUITE_P(Annexes, CharsetStandard, ::testing::ValuesIn(standardCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// pydicom reads the examples as we do; its 2.3 release leaves the GB 2312
// escape sequence in the decoded text, so that example is left out here.
bool pydicomDecodes(const StandardCase& c)
{
    return std::string_view(c.charset).find("IR 58") == std::string_view::npos;
}

TEST_F(CharsetTest, StandardExamplesDecodeAsPydicomDoes)
{
    TempDir dir;
    const auto input = dir.path() / "cases.txt";
    const auto script = dir.path() / "decode.py";
    {
        std::ofstream in(input);
        for (const auto& c : standardCases())
            if (pydicomDecodes(c))
                in << c.charset << '|' << toHex(c.stored) << '\n';
        std::ofstream py(script);
        py << "import sys, warnings\n"
              "warnings.simplefilter('ignore')\n"
              "from pydicom.charset import convert_encodings\n"
              "from pydicom.valuerep import PersonName\n"
              "for line in open(sys.argv[1]):\n"
              "    cs, raw = line.rstrip('\\n').split('|')\n"
              "    enc = convert_encodings(cs.split('\\\\'))\n"
              "    print(str(PersonName(bytes.fromhex(raw), encodings=enc).decode()).encode('utf-8').hex())\n";
    }
    const std::string command = "/usr/bin/python3 " + script.string() + " " + input.string();
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    ASSERT_EQ(::pclose(pipe), 0) << output;

    std::istringstream lines(output);
    for (const auto& c : standardCases()) {
        if (!pydicomDecodes(c))
            continue;
        std::string theirs;
        ASSERT_TRUE(std::getline(lines, theirs)) << c.name;
        i18n::CManager manager;
        manager.init(c.charset);
        std::array<std::string, 3> groups;
        manager.decodeComponentGroups(c.stored, groups);
        EXPECT_EQ(toHex(joined(groups)), theirs) << c.name;
    }
}

} // namespace
