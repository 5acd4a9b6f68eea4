#pragma once

// SQL contents files: text files of SQL statements kept in the database's SQL
// folder and read by name.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class SQLParser {
public:
    // A contents file that cannot be read.
    class SQLParseException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The statements of folder/fileName in order, without comments and blank
    // lines. Throws SQLParseException ("SQL File read error: <fileName>") when
    // the file cannot be read.
    static std::vector<std::string> parseFile(const std::string& folder, const std::string& fileName);

    // The same for text already in memory (line breaks as LF or CR LF).
    //  - "/* ... */" and "-- ..." up to the line end are comments, except inside
    //    a quoted string; an unclosed "/*" drops the rest of the text.
    //  - ";" outside a quoted string ends a statement (and is not part of it).
    //  - Lines of only blanks, tabs and CRs are dropped (a line break inside a
    //    quoted string does not end the line); statements are not trimmed.
    //  - Statements that end up empty are dropped.
    static std::vector<std::string> parseText(std::string_view text);
};
