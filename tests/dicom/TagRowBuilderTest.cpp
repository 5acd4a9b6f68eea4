// The rows of the tag viewer: meta group first, frames and items with their
// indexes, nesting marks, long values cut, unknown tags and the filter.
#include "dicom/CTagDic.h"
#include "dicom/SFElementGroup.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSet.h"
#include "dicom/SFVR.h"
#include "dicom/TagRowBuilder.h"

#include <gtest/gtest.h>

namespace {

class TagRowBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dictionary.addTag(0x0002, 0x0010, "UI", "Transfer Syntax UID");
        dictionary.addTag(0x0010, 0x0010, "PN", "Patient's Name");
        dictionary.addTag(0x0010, 0x0020, "LO", "Patient ID");
        dictionary.addTag(0x0008, 0x1115, "SQ", "Referenced Series Sequence");
        dictionary.addTag(0x0020, 0x000E, "UI", "Series Instance UID");
        dictionary.addTag(0x7FE0, 0x0010, "OW", "Pixel Data");
        meta.putValue(0x0010, SFVR::UI, "1.2.840.10008.1.2.1\0", 20);
    }

    // One line per row: the five columns separated by "|".
    std::string lines(const std::string& filter = {}) const
    {
        std::string out;
        for (const TagRow& r : TagRowBuilder(&dictionary, nullptr, filter).build(&meta, set))
            out += r.tag + "|" + r.vr + "|" + r.index + "|" + r.meaning + "|" + r.value + "\n";
        return out;
    }

    CTagDic dictionary;
    SFElementGroup meta{0x0002};
    SFElementSet set;
};

TEST_F(TagRowBuilderTest, MultiLevelSequencesAndFrames)
{
    set.setString(0x0010, 0x0010, "PN", "Doe^John");
    SFElementSQ* outer = set.putSequence(0x0008, 0x1115);
    SFElementSet* item = outer->addItem();
    item->setString(0x0020, 0x000E, "UI", "1.2.3");
    SFElementSQ* inner = item->putSequence(0x0008, 0x1115);
    for (int i = 0; i < 3; ++i)
        inner->addItem()->setString(0x0020, 0x000E, "UI", "1.2." + std::to_string(i));
    outer->addItem();  // now two outer items
    auto* pixels = static_cast<SFElementOBOW*>(set.newElementVR(0x7FE0, 0x0010, "OW"));
    for (int i = 0; i < 10; ++i)
        pixels->addFrame(std::string(static_cast<std::size_t>(i + 1) * 2, 'x').data(),
                         static_cast<std::uint64_t>(i + 1) * 2, true);
    set.setString(0x0009, 0x1001, "LO", "private");

    std::string expected =
        "0002,0010|UI||Transfer Syntax UID|1.2.840.10008.1.2.1\n"
        "0008,1115|SQ|0|Referenced Series Sequence|\n"
        ">0008,1115|SQ|0|Referenced Series Sequence|\n"
        ">>0020,000E|UI||Series Instance UID|1.2.0\n"
        ">0008,1115|SQ|1|Referenced Series Sequence|\n"
        ">>0020,000E|UI||Series Instance UID|1.2.1\n"
        ">0008,1115|SQ|2|Referenced Series Sequence|\n"
        ">>0020,000E|UI||Series Instance UID|1.2.2\n"
        ">0020,000E|UI||Series Instance UID|1.2.3\n"
        "0008,1115|SQ|1|Referenced Series Sequence|\n"
        "0009,1001|LO||unknown(private) tag|private\n"
        "0010,0010|PN||Patient's Name|Doe^John\n";
    for (int i = 0; i < 10; ++i)
        expected += "7FE0,0010|OW|" + std::to_string(i) + "|Pixel Data|(" + std::to_string((i + 1) * 2) + " byte)\n";
    EXPECT_EQ(lines(), expected);
}

TEST_F(TagRowBuilderTest, OneItemAndOneFrameHaveNoIndex)
{
    set.putSequence(0x0008, 0x1115)->addItem()->setString(0x0020, 0x000E, "UI", "1.2.3");
    set.putSequence(0x0008, 0x1140);  // no items: no row
    set.newElementVR(0x0008, 0x0001, "OB");  // no frames: no row
    set.putValue(0x7FE0, 0x0010, SFVR::OW, "abcd", 4);
    EXPECT_EQ(lines(),
              "0002,0010|UI||Transfer Syntax UID|1.2.840.10008.1.2.1\n"
              "0008,1115|SQ||Referenced Series Sequence|\n"
              ">0020,000E|UI||Series Instance UID|1.2.3\n"
              "7FE0,0010|OW||Pixel Data|(4 byte)\n");
}

TEST_F(TagRowBuilderTest, LongValuesAreCut)
{
    set.setString(0x0010, 0x0020, "LO", std::string(600, 'a'));
    const auto rows = TagRowBuilder(&dictionary, nullptr, {}).build(nullptr, set);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value, std::string(512, 'a') + "..");
    EXPECT_EQ(rows[0].element, set.find(0x0010, 0x0020));
}

TEST_F(TagRowBuilderTest, FilterMatchesTagMeaningOrValueAndVisitsItems)
{
    set.setString(0x0010, 0x0010, "PN", "Doe^John");
    set.setString(0x0008, 0x0050, "SH", "A0010B");
    set.setString(0x0008, 0x0060, "CS", "CT");
    set.putSequence(0x0008, 0x1115)->addItem()->setString(0x0010, 0x0020, "LO", "id");
    EXPECT_EQ(lines("0010"),
              "0002,0010|UI||Transfer Syntax UID|1.2.840.10008.1.2.1\n"
              "0008,0050|SH||unknown(private) tag|A0010B\n"
              ">0010,0020|LO||Patient ID|id\n"
              "0010,0010|PN||Patient's Name|Doe^John\n");
    EXPECT_EQ(lines("Patient"), ">0010,0020|LO||Patient ID|id\n0010,0010|PN||Patient's Name|Doe^John\n");
    EXPECT_EQ(lines("patient"), "");
}

} // namespace
