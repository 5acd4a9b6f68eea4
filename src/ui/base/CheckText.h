#pragma once

// The input rules of a checked text field, set by a short format code:
// a kind letter, option characters and an optional argument after ":"
// ("D:0,100", "R-", "T:0123456789.-", "V:LO"). The edit and combo fields
// refuse every change that leaves their text outside the rules.
//
// Texts are UTF-8 and the rules count characters: a Japanese character is
// one character, for the length limits as for the accepted characters.

#include <cstdint>
#include <string>
#include <string_view>

class CheckText {
public:
    enum NumberKind { kDecimal = 1, kReal = 2, kHex = 3, kOctal = 4, kText = 5 };
    enum LetterCase { kAsTyped = 0, kUpper = 1, kLower = 2 };

    // The format "" (text, anything accepted) without a length limit.
    CheckText();
    virtual ~CheckText();
    CheckText(const CheckText&) = default;
    CheckText& operator=(const CheckText&) = default;

    // Resets every rule, stores the length limit (0 or less: none), applies
    // the format code and then calls onFormatChanged.
    void setFormat(std::string_view format, int maxLength);
    // Characters that may not occur; used only when no accepted characters
    // are set.
    void setRejected(std::string_view chars) { rejected_ = chars; }
    // Digits allowed after the point of a real number (0: no limit) and the
    // precision of formatReal; setFormat resets it.
    void setDecimals(int n) { decimals_ = n; }

    // True when the text satisfies every rule; an empty text always passes.
    // When accepted is given it is emptied, and receives the text on success.
    bool check(std::string_view text, std::string* accepted = nullptr) const;

    // The value of a text of the integer kinds (decimal, hexadecimal, octal)
    // or of the real kind. False for another kind, a text without a number,
    // or a value outside the limits; characters and length are not checked.
    bool parseInt(std::string_view text, int* value) const;
    bool parseReal(std::string_view text, double* value) const;

    // "%d", "%X" or "%o" by kind; empty for the text and real kinds.
    std::string formatInt(int value) const;
    // Real kind only: "%f", or "%.<decimals>f" when decimals are set.
    std::string formatReal(double value) const;
    // Real kind only: "%g", or "%<decimals>g" (a field width) when set.
    std::string formatRealGeneral(double value) const;

    // The text in the letter case of the rules (ASCII letters only).
    std::string toLetterCase(std::string text) const;

    int numberKind() const { return kind_; }
    int letterCase() const { return case_; }
    int maxTextLength() const { return maxLength_; }
    int decimals() const { return decimals_; }
    bool showPlus() const { return showPlus_; }
    const std::string& acceptedChars() const { return accepted_; }
    const std::string& rejectedChars() const { return rejected_; }
    const std::string& signChars() const { return signs_; }
    bool hasUpperLimit() const { return hasUpper_; }
    bool hasLowerLimit() const { return hasLower_; }

protected:
    // Called after every setFormat; the controls apply their style here.
    virtual void onFormatChanged() {}

private:
    void reset(int maxLength);
    void applyKind(char kind, std::string_view options, std::string_view argument, bool hasArgument);
    void applyValueRepresentation(std::string_view vr);
    void applyRange(std::string_view argument);
    bool inLimits(double value) const;
    // At most one point, and at most decimals digits after it.
    bool pointRulesHold(std::string_view text) const;
    std::string decorate(std::string text, double value) const;

    int kind_ = kText;
    std::string accepted_;
    std::string rejected_;
    std::string signs_;
    bool showPlus_ = false;
    int maxLength_ = -1;
    bool hasUpper_ = false;
    bool hasLower_ = false;
    std::int32_t upperInt_ = 0;
    std::int32_t lowerInt_ = 0;
    double upperReal_ = 0;
    double lowerReal_ = 0;
    int decimals_ = 0;
    int case_ = kAsTyped;
};
