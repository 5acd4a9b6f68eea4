#include "util/Messages.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// Restores the process-wide language after each test.
class MessagesTest : public ::testing::Test {
protected:
    void select(const std::string& code)
    {
        util::fillMessageTable(code);
        util::setLanguageIndex(util::languageIndexOfCode(code));
    }
    void TearDown() override { select("ja"); }
};

std::vector<std::string> conversions(const std::string& text)
{
    static const std::regex conv(R"(%(?:%|[-+ #0]*(?:\*|\d+)?(?:\.(?:\*|\d+))?(?:hh|h|ll|l|L|z|j|t|I64|I32)?[diouxXeEfFgGaAcspn]))");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conv); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

} // namespace

TEST_F(MessagesTest, TellingRows)
{
    struct Row {
        std::uint32_t number;
        const char* ja;
        const char* en;
    };
    const Row rows[] = {
        {1, "○", "*"},
        {2, "患者ID", "Patient ID"},
        {3, "患者名", "Patient name"},
        {944, "管理者", "Administrator"},
        {3850, "スタック", "Stack"},
        {0, "アノテーションの保存に失敗しました", "Failed to save annotation EN"},
        {2313, "さん", ""},
    };
    for (const auto& r : rows) {
        select("ja");
        EXPECT_EQ(util::getMessage(r.number), r.ja) << r.number;
        select("en");
        EXPECT_EQ(util::getMessage(r.number), r.en) << r.number;
    }
}

TEST_F(MessagesTest, SecondEnglishTableDiffersWhereQuoted)
{
    struct Row {
        std::uint32_t number;
        const char* en;
        const char* id;
    };
    const Row rows[] = {
        {0, "Failed to save annotation EN", "Failed to save annotation ID"},
        {15, "Accession No.", "Accession number"},
        {23, "Body part", "Body Part"},
        {312, nullptr, "No Accession number: %s"},
        {653, "Remarks", "Additional note"},
        {1825, "User specified magnification (%d)", "Ditentukan pengguna pembesaran (%d)"},
        {2632, "Findings", "Observation"},
        {2633, "Impression", "Diagnosis"},
        {2711, "Study window", "Jendela/tampilan studi"},
        {3721, "Tahoma", "MS UI Gothic"},
    };
    for (const auto& r : rows) {
        select("en");
        if (r.en) {
            EXPECT_EQ(util::getMessage(r.number), r.en) << r.number;
        }
        std::string en = util::getMessage(r.number);
        select("id");
        EXPECT_EQ(util::getMessage(r.number), r.id) << r.number;
        EXPECT_NE(util::getMessage(r.number), en) << r.number;
    }
    select("ja");
    EXPECT_EQ(util::getMessage(3721), "MS UI Gothic");
}

TEST_F(MessagesTest, RangeAndNullEntries)
{
    select("en");
    EXPECT_FALSE(util::getMessage(3972).empty());
    EXPECT_EQ(util::getMessage(3973), "");
    EXPECT_EQ(util::getMessage(0xFFFFFFFFu), "");
    EXPECT_FALSE(util::getMessage(3850).empty());

    std::string en3849 = util::getMessage(3849);
    select("id");
    for (std::uint32_t n = 3850; n <= 3972; ++n)
        EXPECT_EQ(util::getMessage(n), "") << n;
    EXPECT_EQ(util::getMessage(3849), en3849);

    select("ja");
    EXPECT_FALSE(util::getMessage(3972).empty());
}

TEST_F(MessagesTest, LanguageIndexOutOfRangeReadsEmpty)
{
    select("en");
    util::setLanguageIndex(5);
    EXPECT_EQ(util::getMessage(2), "");
    EXPECT_EQ(util::getLanguageCode(), "");
    util::setLanguageIndex(1);
    EXPECT_EQ(util::getMessage(2), "Patient ID");
}

TEST_F(MessagesTest, CodeRules)
{
    struct Case {
        const char* code;
        int index;
        const char* text2;  // message 2 in the table the code selects
        const char* codeBack;
    };
    const Case cases[] = {
        {"ja", 0, "患者ID", "ja"},      {"en", 1, "Patient ID", "en"}, {"id", 2, "Patient ID", "id"},
        {"mm", 3, "Patient ID", "mm"},  {"th", 4, "Patient ID", "th"}, {"EN", 0, "患者ID", "ja"},
        {"default", 0, "患者ID", "ja"}, {"auto", 0, "患者ID", "ja"},  {"", 0, "患者ID", "ja"},
        {"fr", 0, "患者ID", "ja"},
    };
    for (const auto& c : cases) {
        select(c.code);
        EXPECT_EQ(util::getLanguageIndex(), static_cast<unsigned>(c.index)) << c.code;
        EXPECT_EQ(util::getMessage(2), c.text2) << c.code;
        EXPECT_EQ(util::getLanguageCode(), c.codeBack) << c.code;
    }
}

TEST_F(MessagesTest, InitMessageTableKeepsIndex)
{
    select("ja");
    util::initMessageTable("en");
    EXPECT_EQ(util::getLanguageIndex(), 0u);
    EXPECT_EQ(util::getMessage(3), "Patient name");
}

TEST(MessageAvailability, Codes)
{
    for (const char* code : {"ja", "en", "id", "mm", "th", "auto", "default"})
        EXPECT_TRUE(util::getAvailableLang(code)) << code;
    for (const char* code : {"", "EN", "Ja", "j", "ja,en", "fr", "default "})
        EXPECT_FALSE(util::getAvailableLang(code)) << code;
}

// Every entry must take the same printf arguments in every language, or a
// caller's format call goes wrong in one of them.
TEST_F(MessagesTest, ConversionsAgreeBetweenLanguages)
{
    std::vector<std::vector<std::string>> ja, en, id;
    for (const char* code : {"ja", "en", "id"}) {
        select(code);
        auto& table = code[0] == 'j' ? ja : (code[0] == 'e' ? en : id);
        for (std::uint32_t n = 0; n < util::kMessageCount; ++n)
            table.push_back(conversions(util::getMessage(n)));
    }
    for (std::uint32_t n = 0; n < util::kMessageCount; ++n) {
        select("en");
        if (util::getMessage(n).empty())
            continue;  // English omits a few texts (e.g. an honorific)
        EXPECT_EQ(ja[n], en[n]) << "message " << n;
        if (n < 3850) {
            EXPECT_EQ(id[n], en[n]) << "message " << n;
        }
    }
}

TEST_F(MessagesTest, JapaneseTableHasTextForEveryEnglishText)
{
    for (std::uint32_t n = 0; n < util::kMessageCount; ++n) {
        select("en");
        bool hasEnglish = !util::getMessage(n).empty();
        select("ja");
        if (hasEnglish) {
            EXPECT_FALSE(util::getMessage(n).empty()) << n;
        }
    }
}
