#pragma once

// The rows of the tag viewer's list, built as plain data: the meta group
// first, then every group of the data set, sequence items one level deeper
// (one ">" per level before the tag). Pixel-data-like blocks (OB, OW, the
// raw value of an unknown-VR element) show their byte count, one row per
// frame when there are several; a sequence shows a row per item (with the
// item's index when there are several) followed by the item's rows.
//
// A filter keeps only the rows whose tag column, meaning or value contains
// it (exact case); the items of a sequence whose own row is filtered out
// are still visited.

#include <cstdint>
#include <string>
#include <vector>

class CTagDic;
class MultibyteCtrl;
class SFElementBase;
class SFElementGroup;
class SFElementSet;

struct TagRow {
    std::string tag;      // ">" per level, then GGGG,EEEE
    std::string vr;
    std::string index;    // of the frame or item the row stands for, or empty
    std::string meaning;  // the dictionary's name
    std::string value;
    const SFElementBase* element = nullptr;
};

class TagRowBuilder {
public:
    static constexpr int kMaxValueChars = 512;

    TagRowBuilder(const CTagDic* dictionary, MultibyteCtrl* converter, std::string filter)
        : dictionary(dictionary), converter(converter), filter(std::move(filter))
    {
    }

    // The rows of an object: its meta group (may be null) and its data set.
    std::vector<TagRow> build(const SFElementGroup* metaGroup, const SFElementSet& dataSet) const;

    // The meaning column of a tag the dictionary does not know.
    static const char* unknownMeaning() { return "unknown(private) tag"; }

private:
    void addSet(std::vector<TagRow>& rows, const SFElementSet& set, int level) const;
    void addElement(std::vector<TagRow>& rows, const SFElementBase* e, int level) const;
    void addRow(std::vector<TagRow>& rows, const SFElementBase* e, int level, const char* vr, int index,
                std::string value) const;

    const CTagDic* dictionary;
    MultibyteCtrl* converter;
    std::string filter;
};
