#pragma once

// Engine state for the character set tests: each test starts from a known
// language, overseas switch, internal character set and replacement table.

#include "util/CManager.h"
#include "util/CReplacement.h"
#include "util/CharsetConverter.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CharsetTest : public ::testing::Test {
protected:
    void SetUp() override { setEngine(1, i18n::defaultInternalCharset()); }
    void TearDown() override
    {
        i18n::setLogSink(nullptr);
        i18n::replacementTable().clear();
        i18n::replacementKey().clear();
        setEngine(0, i18n::defaultInternalCharset());
    }
    void setEngine(unsigned language, std::string_view internal)
    {
        util::setLanguageIndex(static_cast<int>(language));
        i18n::setOverseasMode(language != 0);
        i18n::internalCharset().parse(internal);
    }
    void watchLog()
    {
        i18n::setLogSink([this](std::string_view line) { log.emplace_back(line); });
    }
    std::vector<std::string> log;
};
