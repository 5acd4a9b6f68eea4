#pragma once

// The program's DICOM data dictionary: for a tag its VR, value multiplicity,
// name, keyword and an optional display format; and the home of the tables
// of transfer syntaxes and SOP classes. One instance is made at start-up,
// filled from the dictionary text ("TagDic.dic" beside the program, else
// the built-in text) and adjusted by the common settings; afterwards it is
// only read, from any thread, without locks.
//
// Dictionary text: one line per tag, CR LF at the end.
//   columns 1-4   group (hexadecimal)
//   columns 6-9   element (hexadecimal), or "----" for a line naming the group
//   columns 11-12 VR ("**" for the item and delimitation tags)
//   columns 14-15 two multiplicity characters ("1 ", "n ", "2n", "32")
//   column 17 on  name [TAB format [TAB scale [TAB keyword [TAB VM [TAB R]]]]]
// Columns 5, 10, 13 and 16 are separators. Hexadecimal fields are read up to
// the first character that is not a hexadecimal digit. R marks a retired
// entry. Groups 5000-50FF and 6000-60FF are kept once, as 5000 and 6000.

#include "dicom/SOPClassInfo.h"
#include "dicom/SyntaxInfo.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class IniFile;
class Logger;

class CTagDicItem {
public:
    virtual ~CTagDicItem() = default;

    // The two VR letters.
    std::string vrText() const;

    std::uint16_t vm = 0x2020;  // two multiplicity characters, first in the high byte
    std::uint16_t vr = 0;       // two VR letters, first in the high byte
    std::string name;
    std::string format;         // printf style with one number, e.g. "%g kVp"
    double scale = 0.0;         // factor of the displayed number, 0 when not given
    std::string keyword;
    std::string vmText;         // the multiplicity as the standard writes it ("1-n")
    bool retired = false;
};

class CTagDicGroup {
public:
    virtual ~CTagDicGroup() = default;

    std::map<std::uint16_t, std::unique_ptr<CTagDicItem>> elements;
    std::string name;
};

class CTagDic {
public:
    // The resource id of the built-in dictionary text.
    static constexpr int kTextResourceId = 139;
    // Text parts longer than this are outside the format; such lines are skipped.
    static constexpr std::size_t kMaxTextPart = 1024;
    // Dictionary files larger than this are refused.
    static constexpr std::uintmax_t kMaxFileSize = 64u << 20;

    // Empty dictionary; the built-in transfer syntax and SOP class tables.
    CTagDic();
    virtual ~CTagDic();
    CTagDic(const CTagDic&) = delete;
    CTagDic& operator=(const CTagDic&) = delete;

    // The dictionary at start-up: "TagDic.dic" in programFolder when it
    // exists and loads, else the built-in text; then the settings (when
    // given). Null when no dictionary text loads.
    static std::unique_ptr<CTagDic> createForProgram(const std::filesystem::path& programFolder,
                                                     const IniFile* settings, Logger* logger = nullptr);

    // Adds the lines of a dictionary text; the first line of a tag wins.
    // False (keeping what was read) when the file cannot be read.
    bool loadFile(const std::filesystem::path& path, Logger* logger = nullptr);
    // The built-in text of the id (kTextResourceId); false for another id.
    bool loadResource(int resourceId, const void* module = nullptr);
    void loadText(std::string_view text);
    // The built-in dictionary text.
    static std::string_view builtInText();

    // The "Encoding" section (transfer syntaxes), the "CLASS:" sections (SOP
    // classes) and the "OPTION" keys "DecodeYBR" and "MinimumWindowWidth".
    void applyEncodingSettings(const IniFile& ini);

    // The entry of a tag, or null. Groups 50xx and 60xx are looked up as 5000
    // and 6000. Without an entry of its own, an element 0010-00FF of an odd
    // group from 0009 on is a Private Creator (LO), and element 0000 of any
    // group a group length (UL).
    const CTagDicItem* findTag(std::uint16_t group, std::uint16_t element) const;
    // Adds one entry; vrLetters as in the dictionary text ("US").
    void addTag(std::uint16_t group, std::uint16_t element, const char* vrLetters, std::string name);
    const std::map<std::uint16_t, std::unique_ptr<CTagDicGroup>>& getGroups() const { return groups; }

    const SyntaxInfo* findSyntax(const std::string& uid) const;
    const SOPClassInfo* findSOPClass(const std::string& uid) const;
    // The class's category; 0 (image) for a UID not in the table.
    int getSOPClassCategory(const std::string& uid) const;
    int findSOPClassByText(const char* uid) const;
    const SyntaxTable& getSyntaxTable() const { return syntaxTable; }
    const ModuleSupportInfo& getSOPClassTable() const { return sopClassTable; }

    // The built-in tables; each row replaces an entry of its UID.
    void buildSyntaxTable();
    void buildSOPClassTable();

    // The value of a hexadecimal field, read up to the first character that
    // is not a hexadecimal digit.
    static std::uint16_t parseHex(std::string_view field);

    bool decodeYBR = false;
    double minimumWindowWidth = 1.0;

private:
    void addLine(std::string_view head, std::string_view text);

    std::map<std::uint16_t, std::unique_ptr<CTagDicGroup>> groups;
    SyntaxTable syntaxTable;
    ModuleSupportInfo sopClassTable;
};
