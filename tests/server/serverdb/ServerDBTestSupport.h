#pragma once

// What the server database tests share: a context that records the
// messages the reads show, requesters at the loopback server and reply
// item streams written as the scenario's "items".

#include "LoopbackServer.h"
#include "TempDir.h"

#include "server/http/VMkRequester.h"
#include "util/AppContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class RecordingContext : public IAppContext {
public:
    int showMessage(int messageId, const std::string& arg) override
    {
        messages.emplace_back(messageId, arg);
        return 0;
    }
    // A finished text is recorded under kText.
    static constexpr int kText = -1;
    int showText(const std::string& text, int style) override
    {
        messages.emplace_back(kText, text);
        styles.push_back(style);
        return kAnswerOk;
    }
    std::vector<std::pair<int, std::string>> messages;
    // The styles of the finished texts, in order.
    std::vector<int> styles;
};

class ServerDBTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<VMkRequester> mainAt(const LoopbackServer& server, const std::string& thinPath = {});
    std::unique_ptr<VMkRequester> subAt(const LoopbackServer& server);

    // The requests of a template, in order.
    static std::vector<RecordedRequest> requestsOf(const LoopbackServer& server, const std::string& file);

    RecordingContext context;
};

// Hex of bytes.
std::string hexOf(const std::string& bytes);
// A scenario "items" list of rows (each column's bytes).
std::string itemRows(const std::vector<std::vector<std::string>>& rows);
// A row of count columns "c0", "c1", ... with the given overrides.
std::vector<std::string> numberedRow(int count, const std::vector<std::pair<int, std::string>>& values = {});
// A JSON string literal.
std::string jsonText(const std::string& text);
