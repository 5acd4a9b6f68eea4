#include "server/db/SQLParser.h"

#include "util/CodePage.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Contents files are small hand-written texts; anything bigger is not one.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

bool isBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Drops the blank lines of one statement. Line breaks inside a quoted string
// belong to the line they continue.
std::string dropBlankLines(std::string_view statement)
{
    std::vector<std::string_view> lines;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < statement.size(); ++i) {
        if (statement[i] == '\'') {
            quoted = !quoted;
        } else if (statement[i] == '\n' && !quoted) {
            lines.push_back(statement.substr(start, i - start));
            start = i + 1;
        }
    }
    lines.push_back(statement.substr(start));

    std::string result;
    for (std::string_view line : lines) {
        if (isBlankLine(line)) {
            continue;
        }
        if (!result.empty()) {
            result += '\n';
        }
        result += line;
    }
    return result;
}

} // namespace

std::vector<std::string> SQLParser::parseText(std::string_view text)
{
    std::vector<std::string> statements;
    std::string current;
    bool quoted = false;

    auto finish = [&] {
        std::string kept = dropBlankLines(current);
        if (!kept.empty()) {
            statements.push_back(std::move(kept));
        }
        current.clear();
    };

    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;  // CR LF reads as LF
            continue;
        }
        if (quoted) {
            if (c == '\'') {
                quoted = false;  // a doubled quote reopens at once
            }
            current += c;
            ++i;
            continue;
        }
        if (c == '\'') {
            quoted = true;
            current += c;
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) {
                break;  // an unclosed comment drops the rest
            }
            i = end + 2;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            const std::size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end;  // the line break stays
        } else if (c == ';') {
            finish();
            ++i;
        } else {
            current += c;
            ++i;
        }
    }
    finish();
    return statements;
}

std::vector<std::string> SQLParser::parseFile(const std::string& folder, const std::string& fileName)
{
    const std::filesystem::path path = std::filesystem::path(folder) / fileName;
    const std::string failure = "SQL File read error: " + fileName;

    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        throw SQLParseException(failure);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw SQLParseException(failure);
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw SQLParseException(failure);
    }
    return parseText(util::decodeLegacyText(bytes));
}
