#pragma once

// The Specific Character Set object of one DICOM data set: it turns stored
// text and person names into the program's UTF-8 text, tracks which Japanese
// repertoires the data set's values use, and gives the Specific Character
// Set value to write. The free functions of i18n do the opposite direction
// for writers of new values.

#include <memory>
#include <string>
#include <string_view>

namespace i18n {
class CManager;
class CCharset;
}

class MultibyteCtrl {
public:
    explicit MultibyteCtrl(const char* value);
    virtual ~MultibyteCtrl();
    MultibyteCtrl(const MultibyteCtrl&) = delete;
    MultibyteCtrl& operator=(const MultibyteCtrl&) = delete;

    void reset();
    bool isUtf8() const;
    bool hasController() const { return controller_ != nullptr; }
    bool hasKanji() const { return hasKanji_; }
    bool hasKana() const { return hasKana_; }
    bool hasThai() const { return hasThai_; }

    void setCharsetString(const std::string& value);
    // Notes (never clears) the Japanese repertoires that a stored ISO 2022
    // text uses.
    void scanText(std::string_view stored);

    std::string decode(std::string_view stored) const;
    // Outputs are written only with text (with a controller) or cleared and
    // filled (without one).
    void decodePersonName(std::string_view stored, std::string& ideographic, std::string& alphabetic,
                          std::string& phonetic) const;

    // The value to write; buildCharsetValue also keeps it as the value text.
    std::string buildCharsetValue();
    std::string getCharsetString();

private:
    std::unique_ptr<i18n::CManager> controller_;
    std::unique_ptr<i18n::CCharset> parsed_;  // the value as received, for the conversions without a controller
    std::string value_;
    bool hasKanji_ = false;
    bool hasKana_ = false;
    bool hasThai_ = false;
    std::string explicit_;
};

namespace i18n {

// Stored ISO 2022 Japanese text without the kanji or katakana runs that a
// value lacking IR 87 or IR 13 cannot carry.
std::string filterJapanese(std::string_view stored, bool withKanji, bool withKana);
std::string stripJapanese(std::string_view stored);

// True when the program text holds a half-width katakana (U+FF61..U+FF9F).
bool hasHalfWidthKana(std::string_view text);

// Splits a program-text person name at "=" into its groups; a name without
// "=" goes to the ideographic group when it holds wide (CJK) characters, to
// the phonetic one when it holds half-width katakana, else (and always with
// the Thai flag) to the alphabetic one.
void splitPersonName(std::string_view text, std::string& ideographic, std::string& alphabetic,
                     std::string& phonetic, bool thai);

// Program text into the stored form of a data set with the given Specific
// Character Set value. A text that the value's character sets cannot hold is
// written as UTF-8 and usedUtf8 is set: the data set must then be written
// with "ISO_IR 192".
void convertText(std::string& out, std::string_view text, const char* charset, bool* usedUtf8 = nullptr);
void convertPersonName(std::string& out, std::string_view ideographic, std::string_view alphabetic,
                       std::string_view phonetic, bool encode, const std::string& charset, bool* usedUtf8 = nullptr);

} // namespace i18n
