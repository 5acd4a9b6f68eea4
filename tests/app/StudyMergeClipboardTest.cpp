// The merge report of study unification reaches the clipboard as plain text.

#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/StudyUnifier.h"
#include "settings/IniFileMap.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

void addMergeStudy(StudyInfoList& list, const char* uid, const char* ae)
{
    auto s = std::make_unique<StudyInfo>(1);
    for (const auto& [column, text] : {std::pair<int, const char*>{0, uid}, {12, uid}, {1, "P1"}, {13, "20240101"},
                                       {39, ae}, {40, "S1"}, {46, "1"}, {47, "2"}})
        s->setValueString(column, text);
    s->completeColumns();
    list.add(s.release());
}

std::string unifyWithSettings(const std::string& settings)
{
    IniFileMap ini;
    std::istringstream in("[STUDY_UNIFY]\n" + settings);
    EXPECT_TRUE(ini.parseFile(in));
    StudyUnifier unifier;
    unifier.load(ini);
    QGuiApplication::clipboard()->setText("before");
    StudyInfoList list(true);
    addMergeStudy(list, "1.1", "A1");
    addMergeStudy(list, "1.2", "A2");
    unifier.unify(list);
    return QGuiApplication::clipboard()->text().toStdString();
}

} // namespace

TEST(StudyMergeClipboard, ReportReplacesTheClipboardOnlyWithDump)
{
    const std::string dumped = unifyWithSettings("USE=true\nDUMP=true\n");
    EXPECT_EQ(dumped.rfind("Merge studies [", 0), 0u) << dumped;
    EXPECT_NE(dumped.find("]\n\n*\t1\tS1\tP1\tA1\t20240101\t\t1.1\n+\t1\tS1\tP1\tA2\t20240101\t\t1.2\n"),
              std::string::npos)
        << dumped;
    EXPECT_EQ(unifyWithSettings("USE=true\nDUMP=false\n"), "before");
    EXPECT_EQ(unifyWithSettings("USE=false\nDUMP=true\n"), "before");
    EXPECT_EQ(unifyWithSettings("USE=true\nSTUDY_UNIFY_KEY=2\nDUMP=true\n"), "before");
}
