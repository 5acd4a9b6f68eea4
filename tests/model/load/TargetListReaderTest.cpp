// Target lists: numbered paths with gaps, the [ANNONYM] overrides, relative
// and absolute paths, failures, and the UID-search mode with unsearchable
// UIDs passed over before any query.

#include "MediaLoadSupport.h"
#include "TempDir.h"

#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/load/TargetListReader.h"
#include "util/DateUtil.h"
#include "util/Language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A stand-in for the loader's progress run: each existing file makes (or
// joins) the study whose UID is its file name's stem before the first '_'.
class FakeLoad {
public:
    bool operator()(const std::vector<std::string>& paths, StudyInfoList& into)
    {
        runs.push_back(paths);
        for (const std::string& path : paths) {
            std::error_code ec;
            if (!fs::is_regular_file(path, ec)) {
                failed = path;
                return false;
            }
            const std::string stem = fs::path(path).stem().string();
            const std::string uid = stem.substr(0, stem.find('_'));
            if (into.findStudy(uid))
                continue;
            auto* study = new StudyInfo(3);
            study->setValueString(12, uid);
            study->setValueString(1, "FILEPID");
            study->setValueString(4, "FILE^NAME");
            study->setValueString(9, "19700101");
            study->setValueString(13, "20000101");
            study->setValueString(27, "MR");
            study->completeColumns();
            into.add(study);
        }
        return true;
    }
    std::vector<std::vector<std::string>> runs;
    std::string failed;
};

class TargetListReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        util::selectMessageTable("ja");
        util::setAppContext(&prompt);
    }
    void TearDown() override { util::setAppContext(nullptr); }

    bool open(const std::string& text, TargetListReader::SearchUids search = {})
    {
        const fs::path path = tmp.write("lists/open.tgt", text);
        TargetListReader reader(studies,
                                [this](const auto& paths, StudyInfoList& into) { return load(paths, into); });
        if (search)
            reader.setUidSearch(std::move(search));
        return reader.open(path.string(), firstUid);
    }

    TempDir tmp;
    ScriptedContext prompt;
    FakeLoad load;
    StudyInfoList studies{true};
    std::string firstUid;
};

TEST_F(TargetListReaderTest, FileListEndsAtTheFirstGap)
{
    tmp.write("lists/1.1_a.dcm", "x");
    const fs::path absolute = tmp.write("elsewhere/1.2_b.dcm", "x");
    tmp.write("lists/1.3_c.dcm", "x");
    ASSERT_TRUE(open("[FILELIST]\r\nPATH:1=1.1_a.dcm\r\nPATH:2=" + absolute.string() + "\r\nPATH:4=1.3_c.dcm\r\n"));
    ASSERT_EQ(load.runs.size(), 1u);
    EXPECT_EQ(load.runs[0], (std::vector<std::string>{(tmp / "lists/1.1_a.dcm").string(), absolute.string()}));
    EXPECT_EQ(studies.size(), 2u);
    EXPECT_TRUE(prompt.messageIds.empty());
}

TEST_F(TargetListReaderTest, AnonymousValuesReplaceTheColumns)
{
    tmp.write("lists/sub/1.5_a.dcm", "x");
    ASSERT_TRUE(open("[FILELIST]\nPATH:1=sub\\1.5_a.dcm\n[ANNONYM]\nPATIENT_ID=ANON1\nSTUDY_DATE=20240301\n"));
    ASSERT_EQ(studies.size(), 1u);
    const StudyInfo* s = studies.at(0);
    EXPECT_EQ(s->getValue(1, 0), "ANON1");
    EXPECT_EQ(s->getValue(4, 0), "FILE^NAME");
    EXPECT_EQ(s->getValue(27, 0), "MR");
    EXPECT_EQ(s->getValue(13, 0), util::formatDate("20240301", true));
    EXPECT_EQ(s->getValue(9, 0), util::formatDate("19700101", true));
}

TEST_F(TargetListReaderTest, Failures)
{
    struct Case {
        const char* text;
        std::vector<int> messages;
    };
    tmp.write("lists/1.9_a.dcm", "x");
    const std::vector<Case> cases = {
        {"[ANNONYM]\nPATIENT_ID=X\n", {1936}},
        {"[FILELIST]\nPATH:1=1.9_a.dcm\nPATH:2=missing.dcm\n", {}},  // the load told the user
        {"[STUDY:1]\nUID=1.9\nPATH:1=1.9_a.dcm\n", {1936}},          // UID-search mode is off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        prompt.messageIds.clear();
        studies.clear();
        EXPECT_FALSE(open(c.text));
        EXPECT_EQ(prompt.messageIds, c.messages);
    }
    const fs::path missing = tmp / "nothing.tgt";
    TargetListReader reader(studies, load);
    prompt.messageIds.clear();
    EXPECT_FALSE(reader.open(missing.string(), firstUid));
    EXPECT_EQ(prompt.messageIds, std::vector<int>{1934});
}

TEST_F(TargetListReaderTest, UidSearchModeSearchesOnlyPlainUids)
{
    tmp.write("lists/1.30_a.dcm", "x");
    std::vector<std::vector<std::string>> queries;
    const auto search = [&](StudyInfoList& into, const std::vector<std::string>& uids) {
        queries.push_back(uids);
        auto* found = new StudyInfo(3);
        found->setValueString(12, "1.20");
        found->completeColumns();
        into.add(found);
        return true;
    };
    ASSERT_TRUE(open("[STUDY:1]\nUID=1.20\nDATE=20220202\nMODALITY=CT\n"
                     "[STUDY:2]\nUID=1.2*\n"
                     "[STUDY:3]\nUID=1.2\\1.3\n"
                     "[STUDY:4]\nUID=1.30\nPATH:1=1.30_a.dcm\n"
                     "[STUDY:6]\nUID=1.40\n",
                     search));
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0], (std::vector<std::string>{"1.20", "1.30"}));
    EXPECT_EQ(firstUid, "1.20");
    ASSERT_EQ(studies.size(), 2u);
    EXPECT_EQ(studies.at(0)->getValue(27, 0), "CT");
    EXPECT_EQ(studies.at(0)->getValue(13, 0), util::formatDate("20220202", true));
    EXPECT_EQ(studies.at(1)->getValue(12, 0), "1.30");
}

TEST_F(TargetListReaderTest, SearchableUids)
{
    for (const char* ok : {"1", "1.2.840.10008", "0.0"})
        EXPECT_TRUE(TargetListReader::isSearchableUid(ok)) << ok;
    for (const char* bad : {"", "1.2*", "1\\2", "1.2 ", "a.b", "'1'"})
        EXPECT_FALSE(TargetListReader::isSearchableUid(bad)) << bad;
    EXPECT_FALSE(TargetListReader::isSearchableUid(std::string(65, '1')));
    EXPECT_TRUE(TargetListReader::isSearchableUid(std::string(64, '1')));
}

} // namespace
