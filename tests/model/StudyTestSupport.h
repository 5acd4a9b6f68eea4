#pragma once

// Shared pieces of the record tests: the English message table and a study
// filled from raw columns.

#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "util/Language.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class EnglishTest : public ::testing::Test {
protected:
    void SetUp() override { util::selectMessageTable("en"); }
    void TearDown() override { util::selectMessageTable("ja"); }
};

inline std::unique_ptr<StudyInfo> makeStudy(int sourceKind, std::initializer_list<std::pair<int, const char*>> columns,
                                            bool complete = true)
{
    auto study = std::make_unique<StudyInfo>(sourceKind);
    for (const auto& [column, text] : columns)
        study->setValueString(column, text);
    if (complete)
        study->completeColumns();
    return study;
}

// The Study Instance UIDs (column 12) of the list, in its order.
inline std::vector<std::string> studyUids(const StudyInfoList& list)
{
    std::vector<std::string> out;
    for (const StudyInfo* s : list.studies())
        out.push_back(s->getValue(12, 0));
    return out;
}
