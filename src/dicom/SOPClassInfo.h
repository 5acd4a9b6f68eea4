#pragma once

// One storage SOP class as the program treats it: a display name, a
// category that decides how the viewer handles its objects, and per-tag
// rules that reading checks and saving enforces. The table of them (keyed
// by UID) is kept by the tag dictionary.

#include "dicom/DicomTag.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CTagDic;
class CTagDicItem;
class IniFile;

// One per-tag rule of a SOP class.
class TagSupportInfo {
public:
    // Rule types, with their settings values.
    static constexpr int kRequired = 0;      // "1": must be present and not empty
    static constexpr int kPresent = 1;       // "2": must be present
    static constexpr int kOptional = 2;      // "3"
    static constexpr int kFixedText = 3;     // "'text": set to the text when saved
    static constexpr int kRemoveEmpty = 4;   // "0": removed when empty
    static constexpr int kRemove = 5;        // "x": removed

    TagSupportInfo(std::uint16_t group, std::uint16_t element, int type, std::string text = {})
        : group(group), element(element), type(type), text(std::move(text))
    {
    }
    TagSupportInfo(DicomTag t, int type, std::string text = {}) : TagSupportInfo(t.group, t.element, type, std::move(text))
    {
    }
    virtual ~TagSupportInfo() = default;

    // The dictionary entry of the tag, or null.
    const CTagDicItem* findItem(const CTagDic* dictionary) const;

    std::uint16_t group;
    std::uint16_t element;
    int type;
    std::string text;
};

class SOPClassInfo {
public:
    // Categories.
    static constexpr int kUnknown = -1;
    static constexpr int kImage = 0;
    static constexpr int kWaveform = 1;
    static constexpr int kPresentationState = 2;
    static constexpr int kMeasurement = 3;
    static constexpr int kStructuredReport = 4;
    static constexpr int kKeyObject = 5;
    static constexpr int kProcedureLog = 6;
    static constexpr int kPdf = 7;
    static constexpr int kRadiotherapy = 8;
    static constexpr int kDirectory = 9;
    static constexpr int kTransfer = 10;
    static constexpr int kOther = 11;

    SOPClassInfo() = default;
    SOPClassInfo(std::string name, int category) : name(std::move(name)), category(category) {}
    virtual ~SOPClassInfo() = default;

    // Re-reads the class from a "CLASS:<uid>" section: its name, its
    // category and its rules (keys "gggg,eeee"). Always true.
    bool loadFromIni(const IniFile& ini, const std::string& section);
    // The category of a "TYPE" word; -1 for a missing or unknown word.
    static int categoryOfWord(const std::string& word);

    std::string name;
    int category = kUnknown;
    std::vector<std::unique_ptr<TagSupportInfo>> rules;
};

using ModuleSupportInfo = std::map<std::string, std::unique_ptr<SOPClassInfo>>;
