// Patient names in the character sets other toolkits write, made by pydicom
// at test time: each reads to the text pydicom reads, in the data set, in
// its component groups and in the tag viewer's row, with the Japanese and
// with the English user interface and the built-in character set settings.
#include "DicomTestSupport.h"
#include "TempDir.h"

#include "dicom/SFDicomFile.h"
#include "dicom/TagRowBuilder.h"
#include "util/CManager.h"
#include "util/Messages.h"
#include "util/MultibyteCtrl.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string unhex(const std::string& hex)
{
    if (hex == "-")
        return {};
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

struct NameCase {
    std::string name, path, whole;
    std::string groups[3];
};

class CharsetNamesPeerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TempDir;
        int status = 0;
        const std::string out = runCommand(
            "/usr/bin/python3 " + scriptPath("make_charset_files.py").string() + " " + folder->path().string(),
            &status);
        made = status == 0;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            NameCase c;
            std::string whole, a, i, p;
            if (fields >> c.name >> c.path >> whole >> a >> i >> p) {
                c.whole = unhex(whole);
                c.groups[0] = unhex(a);
                c.groups[1] = unhex(i);
                c.groups[2] = unhex(p);
                cases.push_back(c);
            }
        }
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
        cases.clear();
    }
    void SetUp() override { ASSERT_TRUE(made); }
    void TearDown() override { startUp(0); }

    // What start-up does with the built-in settings for a language.
    static void startUp(unsigned language)
    {
        util::initMessageTable(language == 0 ? "ja" : "en");
        util::setLanguageIndex(static_cast<int>(language));
        i18n::EngineSettings settings;
        settings.languageIndex = language;
        i18n::initEngine(settings);
    }

    static TempDir* folder;
    static bool made;
    static std::vector<NameCase> cases;
};
TempDir* CharsetNamesPeerTest::folder = nullptr;
bool CharsetNamesPeerTest::made = false;
std::vector<NameCase> CharsetNamesPeerTest::cases;

// pydicom drops empty trailing component groups of a name.
std::string withoutTrailingGroups(std::string text)
{
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}

TEST_F(CharsetNamesPeerTest, NamesReadAsPydicomReadsThemInEveryLanguage)
{
    ASSERT_GE(cases.size(), 6u);
    for (unsigned language : {0u, 1u}) {
        startUp(language);
        for (const NameCase& c : cases) {
            SCOPED_TRACE(c.name + (language == 0 ? " ja" : " en"));
            SFDicomFile::Ptr file = SFDicomFile::create(&builtInDictionary());
            ASSERT_TRUE(file->loadFile(c.path, false, {}, nullptr, nullptr)) << file->getLastError();
            MultibyteCtrl* converter = file->getCharsetConverter();
            const std::string name = file->getString(0x0010, 0x0010, converter);
            EXPECT_FALSE(name.empty());
            EXPECT_EQ(withoutTrailingGroups(name), c.whole);

            std::string ideographic, alphabetic, phonetic;
            converter->decodePersonName(file->getString(0x0010, 0x0010), ideographic, alphabetic, phonetic);
            if (c.groups[1].empty() && c.groups[2].empty()) {
                // One group: the slot follows its characters, the text is pydicom's.
                const std::string* slots[] = {&alphabetic, &ideographic, &phonetic};
                int filled = 0;
                for (const std::string* slot : slots)
                    if (!slot->empty()) {
                        ++filled;
                        EXPECT_EQ(*slot, c.whole);
                    }
                EXPECT_EQ(filled, 1);
            } else {
                EXPECT_EQ(alphabetic, c.groups[0]);
                EXPECT_EQ(ideographic, c.groups[1]);
                EXPECT_EQ(phonetic, c.groups[2]);
            }

            bool shown = false;
            const TagRowBuilder rows(&builtInDictionary(), converter, {});
            for (const TagRow& row : rows.build(file->getMetaGroup(), *file))
                if (row.tag == "0010,0010") {
                    EXPECT_EQ(withoutTrailingGroups(row.value), c.whole);
                    shown = true;
                }
            EXPECT_TRUE(shown);
        }
    }
}

} // namespace
