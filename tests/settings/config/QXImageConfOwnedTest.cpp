#include "QXImageConfTestHost.h"

#include "analysis/OptionFatGraphData.h"
#include "annotation/AntCRatio.h"
#include "annotation/MeasureResultCtrl.h"
#include "annotation/VertebralText.h"
#include "model/BodypartGroup.h"
#include "report/ReportConfig.h"
#include "ui/base/UserPopup.h"

#include <gtest/gtest.h>

namespace {

const char* const kViewerText = "[REPORT]\nFONT=120,400,0,128,50,Sans\nPAST:THUMBSIZE=64\n"
                                "[ANNOTATION]\nRESULTTYPE=single\nDRAW:AREA=true\nPOINT_DOMAIN=7\n"
                                "[PAROI]\nRESULTTYPE=number\n"
                                "[POPUP]\nITEM=ZOOM_IN,-,PAN\n"
                                "[FAT]\nSHOW:WEIGHT=true\nPRECOUNT_PRINT=4\n";

TEST(QXImageConfOwned, ObjectsLoadTheirKeysAndTheFileKeepsThem)
{
    TempDir dir;
    ConfTestHost host(dir);
    dir.write("work/QXUser.ini", kViewerText);
    QXImageConf conf;
    conf.setHost(&host);
    ASSERT_TRUE(conf.load());

    ASSERT_NE(conf.reportConfig, nullptr);
    EXPECT_EQ(conf.reportConfig->entries().size(), 2u);
    ASSERT_NE(conf.measureFormats[0], nullptr);
    // The format keeps its own keys of the shared section only.
    ASSERT_EQ(conf.measureFormats[0]->keptKeys().size(), 2u);
    EXPECT_EQ(conf.measureFormats[0]->keptKeys()[1].first, "DRAW:AREA");
    // Perfusion formats only with the perfusion analysis on.
    EXPECT_EQ(conf.measureFormats[2], nullptr);
    EXPECT_EQ(conf.measureFormats[3], nullptr);
    ASSERT_NE(conf.fatGraph, nullptr);
    EXPECT_TRUE(conf.fatGraph->showWeight);
    ASSERT_NE(conf.fatGraphPrint, nullptr);
    EXPECT_EQ(conf.fatGraphPrint->precount, 4);
    for (int kind = 0; kind < UserPopup::kKindCount; ++kind) {
        ASSERT_NE(conf.userPopups[static_cast<std::size_t>(kind)], nullptr);
        EXPECT_EQ(conf.userPopups[static_cast<std::size_t>(kind)]->getKind(), kind);
    }

    // A reload keeps the pop-ups and makes the others anew.
    const UserPopup* popup = conf.userPopups[0].get();
    const ReportConfig* report = conf.reportConfig.get();
    dir.write("other.ini", "[REPORT]\nFONT=x\n");
    conf.reloadIniFile((dir / "other.ini").string());
    EXPECT_EQ(conf.userPopups[0].get(), popup);
    ASSERT_NE(conf.reportConfig, nullptr);
    EXPECT_NE(conf.reportConfig.get(), report);
    EXPECT_EQ(conf.reportConfig->entries().size(), 1u);
    EXPECT_FALSE(conf.fatGraph->showWeight);
}

TEST(QXImageConfOwned, ASaveKeepsWhatTheObjectsRead)
{
    TempDir dir;
    ConfTestHost host(dir);
    host.startup.setValue("PERFUSION_ANALYSIS", "ENABLE_PERFUSION_ANALYSIS", "true");
    dir.write("work/QXUser.ini", kViewerText);
    {
        QXImageConf conf;
        conf.setHost(&host);
        ASSERT_TRUE(conf.load());
        ASSERT_EQ(conf.measureFormats[2]->keptKeys().size(), 1u);  // PAROI with the analysis on
        EXPECT_TRUE(conf.measureFormats[3]->keptKeys().empty());   // no PAROI_CLIP section
        ASSERT_TRUE(conf.save(""));
    }
    IniFileManager saved;
    ASSERT_TRUE(saved.openFile((dir / "work/QXUser.ini").string().c_str(), 0));
    EXPECT_EQ(saved.getValue("REPORT", "FONT", ""), "120,400,0,128,50,Sans");
    EXPECT_EQ(saved.getValue("REPORT", "PAST:THUMBSIZE", ""), "64");
    EXPECT_EQ(saved.getValue("ANNOTATION", "RESULTTYPE", ""), "single");
    EXPECT_EQ(saved.getValue("ANNOTATION", "POINT_DOMAIN", ""), "7");
    EXPECT_EQ(saved.getValue("PAROI", "RESULTTYPE", ""), "number");
    EXPECT_FALSE(saved.hasSection("PAROI_CLIP"));
    // The pop-up list keeps the names of the command table.
    EXPECT_EQ(saved.getValue("POPUP", "ITEM", ""), "ZOOM_IN,-");
    EXPECT_EQ(saved.getValue("FAT", "SHOW:WEIGHT", ""), "true");
    EXPECT_EQ(saved.getValue("FAT", "PRECOUNT_PRINT", ""), "4");
    EXPECT_EQ(saved.getValue("FAT", "WAIST:MAX", ""), "150");
}

TEST(QXImageConfOwned, SiteOptionsReachTheVertebralTextsAndTheRatioAnnotation)
{
    TempDir dir;
    ConfTestHost host(dir);
    host.common.setValue("MICRON", "ROUND", "5");
    host.common.setValue("MICRON", "BEAM", "3");
    host.startup.setValue("CRATIOSAVE", "PATH", "/srv/cratio");
    host.startup.setValue("CRATIOSAVE", "USE", "true");
    QXImageConf conf;
    conf.setHost(&host);
    ASSERT_TRUE(conf.load());
    EXPECT_EQ(getVertebralDecimalPlaces(), 3);
    EXPECT_EQ(getVertebralRoundingDigit(), 5);
    EXPECT_EQ(getVertebralTextFormat(), "%.3f");
    const AntCRatio::SaveOptions options = AntCRatio::getSaveOptions();
    EXPECT_TRUE(options.use);
    EXPECT_EQ(options.path, "/srv/cratio");
    EXPECT_FALSE(options.syncAnnotationStore);
    EXPECT_EQ(options.common, &host.common);
}

TEST(QXImageConfOwned, TheStartUpLoadReadsTheSeriesMatchingOfTheCommonSettings)
{
    TempDir dir;
    ConfTestHost host(dir);
    host.common.setValue("SERIES_MATCHING", "LIST", "XA");
    host.common.setValue("SERIES_MATCHING:XA", "THRESHOLD", "0.25");
    host.common.setValue("BODYPART_GROUP", "LIST", "OWNEDTEST");
    host.common.setValue("BODYPART_GROUP:OWNEDTEST:001", "MEMBER001", "HEAD*");
    host.common.setValue("KEYWORD_GROUP", "LIST", "XA");
    host.common.setValue("KEYWORD_GROUP:XA:001", "NAME", "k");
    QXImageConf conf;
    conf.setHost(&host);
    ASSERT_TRUE(conf.load());
    EXPECT_DOUBLE_EQ(conf.seriesMatching.find("XA").threshold, 0.25);
    const PatternGroupSet& body = BodypartGroup::instance().find("OWNEDTEST");
    ASSERT_EQ(body.groups.size(), 1u);
    EXPECT_TRUE(body.groups[0].matchWhole("head neck", false));
    EXPECT_EQ(conf.keywordGroups.find(KeywordGroup::Key("XA", 0)).groups.size(), 1u);
}

} // namespace
