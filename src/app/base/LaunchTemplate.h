#pragma once

// An outside program's parameter template turned into an argument vector:
// the template is split once into arguments with shell-like quoting, then
// inside each argument the placeholders are replaced in one left-to-right
// pass. At a position the first placeholder of the table that matches wins;
// inserted text is never scanned again, so a value holding another
// placeholder's name stays as it is. A value is asked for once, on the first
// use of its placeholder (exports run only for placeholders present).

#include <functional>
#include <optional>
#include <string>
#include <vector>

class LaunchTemplate {
public:
    // The value of a placeholder; nullopt when it cannot be had (the launch
    // then stops; whoever failed has told the user).
    using Value = std::function<std::optional<std::string>()>;
    struct Placeholder {
        std::string name;  // with its percent signs
        Value value;
    };

    // Why an expansion stopped.
    enum class Result { Ok, ValueFailed, Refused, BadQuoting };

    // Splits at unquoted blanks; "..." and '...' group (a backslash escapes
    // the next character outside single quotes). False for an unclosed quote
    // or a trailing backslash.
    static bool splitArguments(const std::string& text, std::vector<std::string>& arguments);

    // Replaces the placeholders of every argument. With percentEncode the
    // values are percent-encoded (for a web address). A value holding NUL or
    // a line break is refused.
    Result expand(const std::vector<std::string>& arguments, bool percentEncode, std::vector<std::string>& out);
    // The same for one text (a web address's parameters).
    Result expandText(const std::string& text, bool percentEncode, std::string& out);

    void add(std::string name, Value value);
    void addText(std::string name, std::string text);
    // Whether the template mentions a placeholder (a plain substring test).
    static bool mentions(const std::string& text, const std::string& name)
    {
        return text.find(name) != std::string::npos;
    }

private:
    struct Entry {
        Placeholder placeholder;
        bool asked = false;
        std::optional<std::string> cached;
    };
    std::vector<Entry> entries;
};
