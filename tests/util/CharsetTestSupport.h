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

// Every term of the table, for tests that decode all repertoires.
inline constexpr const char* kAllRepertoires =
    "ISO 2022 IR 87\\ISO 2022 IR 13\\ISO 2022 IR 159\\ISO 2022 IR 149\\ISO 2022 IR 58\\ISO 2022 IR 100\\"
    "ISO 2022 IR 126\\ISO 2022 IR 166\\ISO_IR 100\\ISO_IR 101\\ISO_IR 109\\ISO_IR 110\\ISO_IR 126\\ISO_IR 127\\"
    "ISO_IR 138\\ISO_IR 144\\ISO_IR 148\\ISO_IR 203\\ISO_IR 166\\ISO_IR 13\\GB18030\\GBK";

class CharsetTest : public ::testing::Test {
protected:
    void SetUp() override { setEngine(1, kAllRepertoires); }
    void TearDown() override
    {
        i18n::setLogSink(nullptr);
        i18n::replacementTable().clear();
        i18n::replacementKey().clear();
        setEngine(0, i18n::kDefaultInternalCharset);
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
