#pragma once

// Readers and loggers that write down what the database layer tells them.

#include "server/db/DBLogger.h"
#include "server/db/DBResultReader.h"

#include <string>
#include <vector>

// Every callback as one line: "begin", "row 3", "col 0 Name=value",
// "bin 2 Data=3 bytes", "open g0", "item g1 A", ...
class RecordingReader : public DBResultReader {
public:
    std::vector<std::string> events;
    std::vector<std::vector<std::string>> rows;          // flat reads: the texts per row
    std::vector<std::vector<unsigned char>> binaries;    // every binary value in order

    void onBegin() override { events.push_back("begin"); }
    void onEnd() override { events.push_back("end"); }
    void onRowBegin(int count) override
    {
        events.push_back("row " + std::to_string(count));
        rows.emplace_back();
    }
    void onRowEnd() override { events.push_back("rowend"); }
    void onColumn(const std::string& name, int index, const std::string& value) override
    {
        events.push_back("col " + std::to_string(index) + " " + name + "=" + value);
        if (!rows.empty()) {
            rows.back().push_back(value);
        }
    }
    void onBinaryColumn(const std::string& name, int index, const unsigned char* bytes, std::size_t length) override
    {
        events.push_back("bin " + std::to_string(index) + " " + name + "=" + std::to_string(length) + " bytes");
        binaries.emplace_back(bytes, bytes + length);
        if (!rows.empty()) {
            rows.back().push_back("<binary>");
        }
    }
    void onGroupOpen(Group& g) override { events.push_back("open " + std::to_string(g.keyColumn)); }
    void onGroupClose(Group& g) override { events.push_back("close " + std::to_string(g.keyColumn)); }
    void onGroupItemBegin(Group& g) override { events.push_back("begin " + std::to_string(g.keyColumn)); }
    void onGroupItemEnd(Group& g) override
    {
        events.push_back("end " + std::to_string(g.keyColumn) + " " + g.currentKey);
    }
};

class RecordingLogger : public DBLogger {
public:
    explicit RecordingLogger(int level = 0) : level_(level) {}
    struct Line {
        int level;
        std::string message;
        std::string tag;
    };
    std::vector<Line> lines;

    int outputLevel() const override { return level_; }
    void write(int level, const std::string& message, const std::string& tag) override
    {
        if (level >= level_) {
            lines.push_back({level, message, tag});
        }
    }
    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const Line& l : lines) {
            n += l.message.starts_with(prefix) ? 1 : 0;
        }
        return n;
    }

private:
    int level_;
};
