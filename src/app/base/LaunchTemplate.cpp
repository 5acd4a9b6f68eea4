// Placeholder expansion into argument vectors: split once, replace in one
// pass, never rescan inserted text.

#include "app/base/LaunchTemplate.h"

#include <QByteArray>

bool LaunchTemplate::splitArguments(const std::string& text, std::vector<std::string>& arguments)
{
    arguments.clear();
    std::string current;
    bool inArgument = false;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote == '\'') {
            if (c == '\'')
                quote = 0;
            else
                current += c;
            continue;
        }
        if (c == '\\') {
            if (i + 1 >= text.size())
                return false;
            current += text[++i];
            inArgument = true;
            continue;
        }
        if (quote == '"') {
            if (c == '"')
                quote = 0;
            else
                current += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            inArgument = true;
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
            continue;
        }
        current += c;
        inArgument = true;
    }
    if (quote)
        return false;
    if (inArgument)
        arguments.push_back(current);
    return true;
}

void LaunchTemplate::add(std::string name, Value value)
{
    entries.push_back({{std::move(name), std::move(value)}, false, std::nullopt});
}

void LaunchTemplate::addText(std::string name, std::string text)
{
    add(std::move(name), [text = std::move(text)]() -> std::optional<std::string> { return text; });
}

LaunchTemplate::Result LaunchTemplate::expandText(const std::string& text, bool percentEncode, std::string& out)
{
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            out += text[i++];
            continue;
        }
        Entry* match = nullptr;
        for (Entry& entry : entries)
            if (text.compare(i, entry.placeholder.name.size(), entry.placeholder.name) == 0) {
                match = &entry;
                break;
            }
        if (!match) {
            out += text[i++];
            continue;
        }
        if (!match->asked) {
            match->asked = true;
            match->cached = match->placeholder.value ? match->placeholder.value() : std::nullopt;
        }
        if (!match->cached)
            return Result::ValueFailed;
        const std::string& value = *match->cached;
        if (value.find_first_of(std::string("\0\n\r", 3)) != std::string::npos)
            return Result::Refused;
        out += percentEncode ? QByteArray::fromStdString(value).toPercentEncoding().toStdString() : value;
        i += match->placeholder.name.size();
    }
    return Result::Ok;
}

LaunchTemplate::Result LaunchTemplate::expand(const std::vector<std::string>& arguments, bool percentEncode,
                                              std::vector<std::string>& out)
{
    out.clear();
    for (const std::string& argument : arguments) {
        std::string expanded;
        if (const Result result = expandText(argument, percentEncode, expanded); result != Result::Ok)
            return result;
        out.push_back(std::move(expanded));
    }
    return Result::Ok;
}
