// The history popup menu as items: the reading part newest first in columns
// of 20 up to its count, the patient part after a bar, and which parts
// appear for the current patient and the user's level.
#include "TempDir.h"

#include "model/PatientInfo.h"
#include "model/StudyInfo.h"
#include "model/document/QXImageDoc.h"

#include <gtest/gtest.h>

namespace {

using Item = QXImageDoc::HistoryMenuItem;

std::vector<std::string> names(const char* prefix, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(prefix + std::to_string(i));
    return out;
}

// Ids of the items, with -1 for the column break.
std::vector<int> shape(const std::vector<Item>& items)
{
    std::vector<int> out;
    for (const Item& item : items)
        out.push_back(item.columnBreak ? -1 : item.id);
    return out;
}

std::vector<int> run(int first, int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(first + i);
    return out;
}

std::vector<int> concat(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

TEST(DocumentHistoryMenu, ItemsOfTheTwoParts)
{
    constexpr int R = QXImageDoc::kReadingHistoryHeaderId, P = QXImageDoc::kPatientHistoryHeaderId;
    constexpr int r0 = QXImageDoc::kFirstReadingHistoryId, p0 = QXImageDoc::kFirstPatientHistoryId;
    struct Case {
        const char* name;
        int reading, patient, count;
        std::vector<int> shape;
    };
    const Case cases[] = {
        {"count 25, 30 entries: 20, a break, 5", 30, 0, 25, concat({{R}, run(r0, 20), {-1}, run(r0 + 20, 5)})},
        {"count 100: at most 40 in two columns", 60, 0, 100, concat({{R}, run(r0, 20), {-1}, run(r0 + 20, 20)})},
        {"count 20 default, fewer entries", 3, 0, 20, concat({{R}, run(r0, 3)})},
        {"patient part only, at most 20", 0, 25, 20, concat({{P}, run(p0, 20)})},
        {"both parts", 2, 2, 20, concat({{R}, run(r0, 2), {P}, run(p0, 2)})},
        {"neither", 0, 0, 20, {}},
    };
    for (const Case& c : cases) {
        QXImageDoc::HistorySources sources;
        sources.readingCount = c.count;
        sources.readingHeader = "Readings\nmore";
        sources.patientHeader = "Patient";
        const auto items = QXImageDoc::historyMenuItems(names("r", c.reading), names("p", c.patient), sources);
        EXPECT_EQ(shape(items), c.shape) << c.name;
        for (const Item& item : items) {
            const bool header = item.id == R || item.id == P || item.columnBreak;
            EXPECT_EQ(item.disabled, header) << c.name;
            EXPECT_EQ(item.barBreak, item.id == P && c.reading > 0) << c.name;
        }
    }
    // Newest first; the header cut at its first line feed; the break's text.
    QXImageDoc::HistorySources sources;
    sources.readingCount = 25;
    sources.readingHeader = "Readings\nmore";
    const auto items = QXImageDoc::historyMenuItems(names("r", 30), {}, sources);
    EXPECT_EQ(items[0], (Item{R, "Readings", true, false, false}));
    EXPECT_EQ(items[1], (Item{r0, "r29"}));
    EXPECT_EQ(items[21], (Item{QXImageDoc::kHistoryColumnBreakId, "%s", true, true, false}));
    EXPECT_EQ(items.back(), (Item{r0 + 24, "r5"}));
}

TEST(DocumentHistoryMenu, PartsFollowThePatientAndTheLevel)
{
    TempDir folders;
    for (const char* name : {"reading/a.ini", "reading/b.ini", "patients/P1/x.ini"})
        folders.write(name, "[S]\n");
    QXImageDoc doc;
    QXImageDoc::HistorySources sources;
    sources.readingFolder = (folders / "reading").string();
    std::vector<std::string> asked;
    sources.patientFolder = [&](const std::string& id) {
        asked.push_back(id);
        return (folders / "patients" / id).string();
    };
    sources.patientHistoryAllowed = true;
    std::vector<QXImageDoc::HistoryMenuItem> items;

    // No current patient: only the reading part.
    ASSERT_TRUE(doc.buildHistoryMenu(items, true, true, sources));
    EXPECT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].text, "b.ini");
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(doc.buildHistoryMenu(items, false, true, sources));
    EXPECT_TRUE(items.empty());

    auto* patient = new PatientInfo();
    StudyInfo study(0);
    study.setValueString(1, "P1");
    patient->addStudy(&study, false);
    patient->setValueString(PatientInfo::kPatientId, "P1");
    doc.installPatient(patient);
    ASSERT_TRUE(doc.buildHistoryMenu(items, true, true, sources));
    EXPECT_EQ(items.size(), 5u);
    EXPECT_EQ(items.back().text, "x.ini");
    EXPECT_EQ(asked, std::vector<std::string>{"P1"});

    // A level that may not see it: the reading part alone, or nothing.
    sources.patientHistoryAllowed = false;
    ASSERT_TRUE(doc.buildHistoryMenu(items, true, true, sources));
    EXPECT_EQ(items.size(), 3u);
    EXPECT_FALSE(doc.buildHistoryMenu(items, false, true, sources));
    EXPECT_EQ(asked.size(), 1u);
}
