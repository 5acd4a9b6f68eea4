#include "server/db/DBDialect.h"

#include "util/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace {

enum class Tok { Space, Comment, String, QuotedId, BracketId, Word, Number, Punct };

struct Token {
    Tok type;
    std::string_view text;
};

bool isWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '@' || c == '#' || c >= 0x80; }
bool isWordChar(unsigned char c) { return isWordStart(c) || std::isdigit(c) || c == '$'; }

// The end of a quoted run starting at pos (the opening character), where a
// doubled closing character stands for itself. An open run ends the text.
std::size_t quotedEnd(std::string_view s, std::size_t pos, char close)
{
    std::size_t i = pos + 1;
    while (i < s.size()) {
        if (s[i] == close) {
            if (i + 1 < s.size() && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

std::vector<Token> tokenize(std::string_view s)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t end = i + 1;
        Tok type = Tok::Punct;
        if (std::isspace(c)) {
            type = Tok::Space;
            while (end < s.size() && std::isspace(static_cast<unsigned char>(s[end]))) {
                ++end;
            }
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            type = Tok::Comment;
            end = std::min(s.find('\n', i), s.size());
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            type = Tok::Comment;
            const std::size_t close = s.find("*/", i + 2);
            end = close == std::string_view::npos ? s.size() : close + 2;
        } else if (c == '\'') {
            type = Tok::String;
            end = quotedEnd(s, i, '\'');
        } else if ((c == 'N' || c == 'n') && i + 1 < s.size() && s[i + 1] == '\'') {
            type = Tok::String;
            end = quotedEnd(s, i + 1, '\'');
        } else if (c == '"') {
            type = Tok::QuotedId;
            end = quotedEnd(s, i, '"');
        } else if (c == '[') {
            type = Tok::BracketId;
            end = quotedEnd(s, i, ']');
        } else if (std::isdigit(c)) {
            type = Tok::Number;
            while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == '.')) {
                ++end;
            }
        } else if (isWordStart(c)) {
            type = Tok::Word;
            while (end < s.size() && isWordChar(static_cast<unsigned char>(s[end]))) {
                ++end;
            }
        }
        tokens.push_back({type, s.substr(i, end - i)});
        i = end;
    }
    return tokens;
}

std::string upper(std::string_view s)
{
    std::string r(s);
    for (char& c : r) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return r;
}

std::string quoteLiteral(std::string_view body)
{
    std::string r = "'";
    for (char c : body) {
        r += c;
        if (c == '\'') {
            r += '\'';
        }
    }
    return r + "'";
}

// The value of a string literal token (without N, quotes and doubling).
std::string literalBody(std::string_view token)
{
    if (!token.empty() && token[0] != '\'') {
        token.remove_prefix(1);  // N
    }
    std::string body;
    for (std::size_t i = 1; i < token.size(); ++i) {
        if (token[i] == '\'') {
            if (i + 1 < token.size() && token[i + 1] == '\'') {
                body += '\'';
                ++i;
            }
            continue;
        }
        body += token[i];
    }
    return body;
}

bool isPlainIdentifier(std::string_view name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// A T-SQL LIKE pattern with bracket classes in the target's form.
struct PatternForm {
    std::string op;        // LIKE, SIMILAR TO or GLOB
    std::string literal;   // quoted
    std::string escape;    // an ESCAPE clause or empty
};

PatternForm convertBracketPattern(std::string_view body, DBDialect::Kind kind)
{
    struct Element {
        enum { Wild, Literal, Class } type;
        std::string text;
    };
    std::vector<Element> elements;
    bool hasClass = false;
    for (std::size_t i = 0; i < body.size();) {
        const char c = body[i];
        if (c == '%' || c == '_') {
            elements.push_back({Element::Wild, std::string(1, c)});
            ++i;
            continue;
        }
        if (c == '[') {
            const std::size_t close = body.find(']', i + 2);
            if (close != std::string_view::npos) {
                const std::string_view content = body.substr(i + 1, close - i - 1);
                if (util::charLength(content, 0) == content.size() && content != "^") {
                    elements.push_back({Element::Literal, std::string(content)});
                } else {
                    elements.push_back({Element::Class, std::string(content)});
                    hasClass = true;
                }
                i = close + 1;
                continue;
            }
        }
        const std::size_t n = util::charLength(body, i);
        elements.push_back({Element::Literal, std::string(body.substr(i, n))});
        i += n;
    }

    PatternForm form;
    std::string pattern;
    if (!hasClass) {
        form.op = "LIKE";
        form.escape = " ESCAPE '\\'";
        for (const Element& e : elements) {
            if (e.type == Element::Literal && (e.text == "%" || e.text == "_" || e.text == "\\")) {
                pattern += '\\';
            }
            pattern += e.text;
        }
    } else if (kind == DBDialect::Kind::PostgreSQL) {
        form.op = "SIMILAR TO";
        for (const Element& e : elements) {
            if (e.type == Element::Class) {
                pattern += "[" + e.text + "]";
            } else if (e.type == Element::Literal && e.text.size() == 1 &&
                       std::string_view("|*+?{}()[]%_\\").find(e.text[0]) != std::string_view::npos) {
                pattern += "\\" + e.text;
            } else {
                pattern += e.text;
            }
        }
    } else {
        form.op = "GLOB";
        for (const Element& e : elements) {
            if (e.type == Element::Class) {
                pattern += "[" + e.text + "]";
            } else if (e.type == Element::Wild) {
                pattern += e.text == "%" ? "*" : "?";
            } else if (e.text == "*" || e.text == "?" || e.text == "[") {
                pattern += "[" + e.text + "]";
            } else {
                pattern += e.text;
            }
        }
    }
    form.literal = quoteLiteral(pattern);
    return form;
}

class Translator {
public:
    Translator(std::string_view sql, DBDialect::Kind kind) : tokens_(tokenize(sql)), kind_(kind) {}

    std::string run() { return range(0, tokens_.size()); }

private:
    bool significant(std::size_t i) const
    {
        return tokens_[i].type != Tok::Space && tokens_[i].type != Tok::Comment;
    }

    // The next significant token at or after i before end (end when none).
    std::size_t next(std::size_t i, std::size_t end) const
    {
        while (i < end && !significant(i)) {
            ++i;
        }
        return i;
    }

    bool isPunct(std::size_t i, std::size_t end, char c) const
    {
        return i < end && tokens_[i].type == Tok::Punct && tokens_[i].text[0] == c;
    }

    bool isWord(std::size_t i, std::size_t end, std::string_view word) const
    {
        return i < end && tokens_[i].type == Tok::Word && upper(tokens_[i].text) == word;
    }

    // The index of the ")" that closes the "(" at open (end when unclosed).
    std::size_t matching(std::size_t open, std::size_t end) const
    {
        int depth = 0;
        for (std::size_t i = open; i < end; ++i) {
            if (tokens_[i].type != Tok::Punct) {
                continue;
            }
            if (tokens_[i].text[0] == '(') {
                ++depth;
            } else if (tokens_[i].text[0] == ')' && --depth == 0) {
                return i;
            }
        }
        return end;
    }

    std::string raw(std::size_t begin, std::size_t end) const
    {
        std::string r;
        for (std::size_t i = begin; i < end; ++i) {
            r += tokens_[i].text;
        }
        return util::trim(r);
    }

    // A string literal, or a CHAR(...) call, starts at the next significant token.
    bool textOperandAt(std::size_t i, std::size_t end) const
    {
        i = next(i, end);
        if (i >= end) {
            return false;
        }
        if (tokens_[i].type == Tok::String) {
            return true;
        }
        return (isWord(i, end, "CHAR") || isWord(i, end, "NCHAR")) && isPunct(next(i + 1, end), end, '(');
    }

    std::string identifier(std::string_view token) const
    {
        const std::string name = std::string(token.substr(1, token.size() - 2));
        if (kind_ == DBDialect::Kind::PostgreSQL) {
            if (isPlainIdentifier(name)) {
                return name;
            }
            std::string quoted = "\"";
            for (char c : name) {
                quoted += c;
                if (c == '"') {
                    quoted += '"';
                }
            }
            return quoted + "\"";
        }
        return std::string(token);
    }

    std::string localNow() const
    {
        return kind_ == DBDialect::Kind::PostgreSQL ? "LOCALTIMESTAMP" : "datetime('now','localtime')";
    }

    std::string castType(const std::string& type) const
    {
        const std::string u = upper(type);
        const std::size_t paren = u.find('(');
        const std::string base = util::trim(u.substr(0, paren));
        const bool pg = kind_ == DBDialect::Kind::PostgreSQL;
        if (base == "CHAR" || base == "VARCHAR" || base == "NCHAR" || base == "NVARCHAR" || base == "TEXT" ||
            base == "NTEXT") {
            if (pg && paren != std::string::npos && u.find("MAX") == std::string::npos) {
                return "VARCHAR" + u.substr(paren);
            }
            return "TEXT";
        }
        if (base == "INT" || base == "INTEGER" || base == "SMALLINT" || base == "TINYINT") {
            return "INTEGER";
        }
        if (base == "BIGINT") {
            return "BIGINT";
        }
        if (base == "FLOAT") {
            return pg ? "DOUBLE PRECISION" : "REAL";
        }
        if (base == "BIT") {
            return "INTEGER";
        }
        if (base == "DATETIME" || base == "DATETIME2" || base == "SMALLDATETIME") {
            return pg ? "TIMESTAMP" : "TEXT";
        }
        return type;
    }

    // CONVERT(type, expression [, style]) with the tokens of its parentheses.
    std::string convert(std::size_t open, std::size_t close)
    {
        std::vector<std::pair<std::size_t, std::size_t>> args;
        int depth = 0;
        std::size_t start = open + 1;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (tokens_[i].type != Tok::Punct) {
                continue;
            }
            const char c = tokens_[i].text[0];
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                --depth;
            } else if (c == ',' && depth == 0) {
                args.emplace_back(start, i);
                start = i + 1;
            }
        }
        args.emplace_back(start, close);
        if (args.size() < 2) {
            return "CONVERT(" + range(open + 1, close) + ")";
        }
        const std::string type = raw(args[0].first, args[0].second);
        const std::string expr = util::trim(range(args[1].first, args[1].second));
        const std::string style = args.size() > 2 ? raw(args[2].first, args[2].second) : std::string();
        const bool pg = kind_ == DBDialect::Kind::PostgreSQL;

        std::string sqliteFormat;
        std::string pgFormat;
        if (style == "120" || style == "20") {
            sqliteFormat = "%Y-%m-%d %H:%M:%S";
            pgFormat = "YYYY-MM-DD HH24:MI:SS";
        } else if (style == "121" || style == "21") {
            sqliteFormat = "%Y-%m-%d %H:%M:%f";
            pgFormat = "YYYY-MM-DD HH24:MI:SS.MS";
        } else if (style == "112") {
            sqliteFormat = "%Y%m%d";
            pgFormat = "YYYYMMDD";
        }
        if (sqliteFormat.empty()) {
            return "CAST(" + expr + " AS " + castType(type) + ")";
        }
        std::string text = pg ? "to_char(" + expr + ", '" + pgFormat + "')"
                              : "strftime('" + sqliteFormat + "', " + expr + ")";
        // A sized text type cuts the text (CONVERT(char(10), d, 120) is the date).
        const std::size_t paren = type.find('(');
        std::int32_t length = 0;
        if (paren != std::string::npos && type.back() == ')' &&
            util::parseInt32(util::trim(type.substr(paren + 1, type.size() - paren - 2)), length) && length > 0) {
            text = "substr(" + text + ", 1, " + std::to_string(length) + ")";
        }
        return text;
    }

    std::string range(std::size_t begin, std::size_t end)
    {
        std::string out;
        std::optional<std::string> limit;
        bool lastText = false;
        std::size_t i = begin;
        while (i < end) {
            const Token& tok = tokens_[i];
            if (!significant(i)) {
                out += tok.text;
                ++i;
                continue;
            }
            if (tok.type == Tok::String) {
                out += quoteLiteral(literalBody(tok.text));
                lastText = true;
                ++i;
                continue;
            }
            if (tok.type == Tok::BracketId) {
                out += identifier(tok.text);
                lastText = false;
                ++i;
                continue;
            }
            if (tok.type == Tok::Punct) {
                const char c = tok.text[0];
                if (c == '(') {
                    const std::size_t close = matching(i, end);
                    out += "(" + range(i + 1, close) + (close < end ? ")" : "");
                    i = close + 1;
                    lastText = false;
                    continue;
                }
                if (c == '+' && (lastText || textOperandAt(i + 1, end))) {
                    out += "||";
                } else {
                    out += tok.text;
                }
                lastText = false;
                ++i;
                continue;
            }
            if (tok.type != Tok::Word) {
                out += tok.text;
                lastText = false;
                ++i;
                continue;
            }

            const std::string word = upper(tok.text);
            const std::size_t after = next(i + 1, end);
            if (word == "SELECT") {
                out += tok.text;
                std::size_t j = after;
                if (isWord(j, end, "DISTINCT") || isWord(j, end, "ALL")) {
                    out += raw(i + 1, j + 1).insert(0, " ");
                    i = j;
                    j = next(j + 1, end);
                }
                if (isWord(j, end, "TOP")) {
                    std::size_t n = next(j + 1, end);
                    std::size_t last = n;
                    if (isPunct(n, end, '(')) {
                        last = next(n + 1, end);
                        n = last;
                        last = next(last + 1, end);  // the ")"
                    }
                    if (n < end && tokens_[n].type == Tok::Number && last < end) {
                        limit = std::string(tokens_[n].text);
                        i = last + 1;
                        lastText = false;
                        continue;
                    }
                }
                ++i;
                lastText = false;
                continue;
            }
            if (word == "CONVERT" && isPunct(after, end, '(')) {
                const std::size_t close = matching(after, end);
                out += convert(after, close);
                i = close + 1;
                lastText = false;
                continue;
            }
            if ((word == "CHAR" || word == "NCHAR") && isPunct(after, end, '(')) {
                const std::size_t close = matching(after, end);
                out += kind_ == DBDialect::Kind::PostgreSQL ? "CHR" : "CHAR";
                out += "(" + range(after + 1, close) + ")";
                i = close + 1;
                lastText = true;
                continue;
            }
            if (word == "CURRENT_TIMESTAMP") {
                out += localNow();
                ++i;
                lastText = false;
                continue;
            }
            if (word == "GETDATE" && isPunct(after, end, '(') && isPunct(next(after + 1, end), end, ')')) {
                out += localNow();
                i = next(after + 1, end) + 1;
                lastText = false;
                continue;
            }
            if ((word == "PRIMARY" && isWord(after, end, "KEY")) || word == "UNIQUE") {
                // A key's column list takes no ASC / DESC outside SQL Server.
                std::size_t j = word == "UNIQUE" ? after : next(after + 1, end);
                while (isWord(j, end, "CLUSTERED") || isWord(j, end, "NONCLUSTERED")) {
                    j = next(j + 1, end);
                }
                if (isPunct(j, end, '(')) {
                    const std::size_t close = matching(j, end);
                    out += word == "UNIQUE" ? "UNIQUE (" : "PRIMARY KEY (";
                    for (std::size_t k = j + 1; k < close; ++k) {
                        if (!isWord(k, end, "ASC") && !isWord(k, end, "DESC")) {
                            out += tokens_[k].text;
                        }
                    }
                    out += ")";
                    i = close + 1;
                    lastText = false;
                    continue;
                }
            }
            if (word == "CLUSTERED" || word == "NONCLUSTERED") {
                ++i;
                continue;
            }
            if (word == "ON" && after < end && tokens_[after].type == Tok::BracketId &&
                upper(tokens_[after].text) == "[PRIMARY]") {
                i = after + 1;
                continue;
            }
            if (word == "LIKE" && after < end && tokens_[after].type == Tok::String &&
                tokens_[after].text.find('[') != std::string_view::npos &&
                !isWord(next(after + 1, end), end, "ESCAPE")) {
                const PatternForm form = convertBracketPattern(literalBody(tokens_[after].text), kind_);
                out += form.op + raw(i + 1, after).insert(0, " ") + form.literal + form.escape;
                i = after + 1;
                lastText = false;
                continue;
            }
            out += tok.text;
            lastText = false;
            ++i;
        }
        if (limit) {
            std::size_t keep = out.find_last_not_of(" \t\r\n");
            keep = keep == std::string::npos ? 0 : keep + 1;
            const std::string tail = out.substr(keep);
            out = out.substr(0, keep) + " LIMIT " + *limit + tail;
        }
        return out;
    }

    std::vector<Token> tokens_;
    DBDialect::Kind kind_;
};

} // namespace

DBDialect::Kind DBDialect::kindOfDbms(std::string_view dbmsName)
{
    const std::string name = upper(dbmsName);
    if (name.find("SQLITE") != std::string::npos) {
        return Kind::SQLite;
    }
    if (name.find("POSTGRES") != std::string::npos) {
        return Kind::PostgreSQL;
    }
    return Kind::SqlServer;
}

std::string DBDialect::translate(std::string_view tsql) const
{
    if (kind_ == Kind::SqlServer) {
        return std::string(tsql);
    }
    return Translator(tsql, kind_).run();
}
