#pragma once

// The application context of the loading tests: every message is recorded
// and answered from a script (0 when the script is empty), and the password
// question takes the passwords in order, checking each like the dialog does
// (a wrong one is told by message 2738); an exhausted script is Cancel.

#include "model/load/MediaLock.h"
#include "util/AppContext.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ScriptedPrompt : public IAppContext {
public:
    ScriptedPrompt() { util::setAppContext(this); }
    ~ScriptedPrompt() override { util::setAppContext(nullptr); }

    int showMessage(int messageId, const std::string& arg) override
    {
        shown.emplace_back(messageId, arg);
        if (answers.empty())
            return 0;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    bool askPassword(const std::string& storedDigest, const std::string& hexDigits) override
    {
        ++questions;
        MediaLock lock(storedDigest, hexDigits);
        while (!passwords.empty()) {
            const std::optional<std::string> typed = passwords.front();
            passwords.pop_front();
            if (!typed)
                return false;
            switch (lock.check(*typed)) {
            case MediaLock::Result::match: return true;
            case MediaLock::Result::mismatch: showMessage(2738, {}); break;
            case MediaLock::Result::encodeFailed: showMessage(2737, {}); break;
            }
        }
        return false;
    }

    std::vector<int> messageIds() const
    {
        std::vector<int> ids;
        for (const auto& m : shown)
            ids.push_back(m.first);
        return ids;
    }

    std::deque<int> answers;
    std::deque<std::optional<std::string>> passwords;  // nullopt: Cancel
    std::vector<std::pair<int, std::string>> shown;
    int questions = 0;
};
