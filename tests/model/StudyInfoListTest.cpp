// The study list: adding without duplicates, the link cases of stand-in
// and server studies, finding, sorting and unification with an AE filter.

#include "SeriesTestSupport.h"
#include "StudyTestSupport.h"

#include "model/StudyAeFilter.h"
#include "model/StudyInfoList.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct RejectingFilter : StudyAeFilter {
    std::set<std::string> rejected;
    bool isAeAccepted(const std::string& aeTitle) const override { return !rejected.count(aeTitle); }
};

StudyInfo* study(StudyInfoList& list, int kind, const char* uid, const char* patient, const char* date,
                 const char* accession = "", const char* ae = "AE")
{
    auto s = makeStudy(kind, {{12, uid}, {1, patient}, {13, date}, {2, accession}, {39, ae}, {46, "1"}, {47, "10"}});
    StudyInfo* raw = s.release();
    list.add(raw);
    return raw;
}

} // namespace

TEST(StudyInfoList, AddsWithoutDuplicatesAndMergesSeries)
{
    StudyInfoList list(true);
    auto incoming = makeStudy(3, {{12, "1.2.3"}});
    addSeries(*incoming, alongZ({0, 1}));
    StudyInfo* first = list.addOrMerge(*incoming, false);
    EXPECT_NE(first, incoming.get());
    EXPECT_EQ(list.addOrMerge(*incoming, false), first);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(first->getChildCount(), 1);

    // Merging a second reading adds its series' new images.
    auto again = makeStudy(3, {{12, "1.2.3"}});
    addSeries(*again, alongZ({0, 1, 2}));
    EXPECT_EQ(list.addOrMerge(*again, true), first);
    EXPECT_EQ(first->getSeries(0)->getImageCount(), 3);  // the copy held the series without images
    EXPECT_EQ(list.findStudy("1.2.3"), first);
    EXPECT_EQ(list.findStudy("9"), nullptr);
}

TEST(StudyInfoList, LinkCasesOfStandInAndServerStudies)
{
    StudyInfoList list(true);
    StudyInfo* standIn = study(list, 4, "D", "P", "20240101");
    standIn->setLinkedStudyUID("1.5");
    EXPECT_EQ(list.findStudy("1.5"), standIn);
    auto server = makeStudy(1, {{12, "1.5"}, {44, "20240301"}});
    EXPECT_EQ(list.addOrMerge(*server, false), standIn);
    EXPECT_EQ(standIn->getValue(44, 0), "20240301");

    StudyInfoList servers(true);
    StudyInfo* onServer = study(servers, 1, "1.6", "P", "20240101");
    auto copy = makeStudy(4, {{12, "D"}});
    copy->setLinkedStudyUID("1.6");
    EXPECT_EQ(servers.addOrMerge(*copy, false), onServer);
    EXPECT_EQ(onServer->getLinkState(), 6);
    EXPECT_TRUE(onServer->getLinkFlag());
    std::string linked;
    EXPECT_EQ(onServer->getLinkedStudyUID(linked, true), "1.6");

    // A linked UID "D" matches by the study's own UID.
    auto own = makeStudy(4, {{12, "1.6"}});
    own->setLinkedStudyUID("D");
    EXPECT_EQ(servers.addOrMerge(*own, false), onServer);
}

TEST(StudyInfoList, SortsByPatientThenDate)
{
    StudyInfoList list(true);
    study(list, 3, "1.1", "B", "20240105");
    study(list, 3, "1.2", "A", "20240101");
    study(list, 3, "1.3", "A", "20240103");
    list.sortAscending(false);
    EXPECT_EQ(studyUids(list), (std::vector<std::string>{"1.2", "1.3", "1.1"}));
    list.sortDescending();
    EXPECT_EQ(studyUids(list), (std::vector<std::string>{"1.3", "1.2", "1.1"}));
    list.sortAscending(true);
    EXPECT_EQ(studyUids(list), (std::vector<std::string>{"1.2", "1.3", "1.1"}));
}

TEST(StudyInfoList, UnifyByDateWithAnAeFilter)
{
    StudyInfoList list(true);
    study(list, 3, "1.3", "P", "20240101");
    study(list, 3, "1.1", "P", "20240101");
    study(list, 3, "1.2", "P", "20240101", "", "REJECTED");
    study(list, 3, "1.4", "P", "20240101");
    study(list, 3, "1.5", "P", "20240102");
    RejectingFilter filter;
    filter.rejected = {"REJECTED"};
    list.unifyByDate(filter);
    ASSERT_EQ(studyUids(list), (std::vector<std::string>{"1.1", "1.2", "1.5"}));
    StudyInfo* r = list.at(0);
    ASSERT_NE(r->getMergedStudies(), nullptr);
    EXPECT_EQ(r->getMergedStudies()->size(), 3u);  // a copy of itself, 1.3 and 1.4
    EXPECT_EQ(r->getValue(46, 0), "3");
    EXPECT_EQ(r->getValue(47, 0), "30");
    EXPECT_EQ(list.at(1)->getMergedStudies(), nullptr);
}

TEST(StudyInfoList, UnifyByAccessionSkipsEmptyNumbers)
{
    StudyInfoList list(true);
    study(list, 3, "1.1", "P", "20240101", "A7");
    study(list, 3, "1.2", "P", "20240305", "A7");
    study(list, 3, "1.3", "P", "20240101", "");
    study(list, 3, "1.4", "P", "20240101", "");
    RejectingFilter filter;
    list.unifyByAccession(filter);
    EXPECT_EQ(studyUids(list), (std::vector<std::string>{"1.3", "1.4", "1.1"}));
    EXPECT_EQ(list.at(2)->getValue(46, 0), "2");
}

TEST(StudyInfoList, ListWithoutOwnershipLeavesStudiesAlive)
{
    auto s = makeStudy(3, {{12, "1"}});
    {
        StudyInfoList list(false);
        list.add(s.get());
        const StudyInfoList copy(list);  // the same studies, owned by neither
        EXPECT_EQ(copy.at(0), s.get());
        EXPECT_FALSE(copy.ownsStudies());
    }
    EXPECT_EQ(s->getValue(12, 0), "1");
}
