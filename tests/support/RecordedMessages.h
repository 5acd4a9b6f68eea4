#pragma once

// An application context that records the messages and texts shown instead
// of showing them: the tests of code that tells the user of a failure.

#include "util/AppContext.h"

#include <string>
#include <utility>
#include <vector>

struct RecordedMessages : IAppContext {
    int showMessage(int messageId, const std::string& arg) override
    {
        shown.emplace_back(messageId, arg);
        return kAnswerOk;
    }
    int showText(const std::string& text, int) override
    {
        texts.push_back(text);
        return kAnswerOk;
    }
    std::vector<std::pair<int, std::string>> shown;
    std::vector<std::string> texts;
};
