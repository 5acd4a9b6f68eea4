#pragma once

// One item of a line of an overlay format text, chained to the next item of
// the same line. An item is a built-in named item (kind 0..101, the index in
// the overlay item table), a DICOM tag reference (kind -2; "*ggggeeee", or a
// sequence path "*ggggeeee>ggggeeee[:Llabel]" kept as raw text) or empty
// (kind -1: shows and stores nothing). Lines are cut at commas.

#include "util/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class CTagDic;
class QPainter;
class QFont;

class OverlayTagPart {
public:
    static constexpr int kEmpty = -1;
    static constexpr int kTag = -2;

    // Parses one line (items separated by commas); the empty line is one
    // empty part. Display names are left empty.
    explicit OverlayTagPart(const std::string& line);
    // Takes next; then resolves the display names with the dictionary.
    OverlayTagPart(int kind, std::uint16_t group, std::uint16_t element, const CTagDic* dic,
                   std::unique_ptr<OverlayTagPart> next, std::string format, std::string argument,
                   std::string rawText);
    ~OverlayTagPart();
    OverlayTagPart(const OverlayTagPart&) = delete;
    OverlayTagPart& operator=(const OverlayTagPart&) = delete;

    // Sets kind, group, element and the raw text from one item's text.
    void parseItem(const std::string& text);
    // The stored form: the empty text for an empty part, the raw text or
    // "*GGGGEEEE" of a tag reference, the name of an item; with withRest the
    // following parts follow, each after ",".
    std::string formatValue(bool withRest) const;
    // The editor text: the display name or "GGGG,EEEE" of a tag reference,
    // the title of an item, the empty text for an empty part.
    std::string getText() const;
    // Fills the missing display names and value representations of this and
    // the following parts from the dictionary (nothing without one).
    void resolveTag(const CTagDic* dic);
    void assign(int kind, std::uint16_t group, std::uint16_t element, const CTagDic* dic, std::string format,
                std::string argument, std::string rawText);
    // A copy of this part and (unless single) the following ones; an empty
    // last part is left out unless it is this part and keepEmpty is set, so
    // the result may be null.
    std::unique_ptr<OverlayTagPart> clone(bool keepEmpty, bool single) const;
    // Replaces the link; the previous rest is handed back to the caller.
    std::unique_ptr<OverlayTagPart> setNext(std::unique_ptr<OverlayTagPart> next);
    OverlayTagPart* getNext() const { return next.get(); }
    // Exchanges everything but the links.
    void swapContents(OverlayTagPart& other);

    // The editor box: the text's extent in the font, 8 pixels wider and higher.
    RECT measure(const QFont& font) const;
    // Fills the box (light blue for a tag reference, else white), frames it
    // in black and centres the text on one line, elided when it does not fit.
    void draw(QPainter& painter, const QFont& font, const RECT& box) const;

    std::unique_ptr<OverlayTagPart> next;
    int kind = kEmpty;
    std::uint16_t group = 0;
    std::uint16_t element = 0;
    std::string displayName;              // editor name of a tag reference
    std::uint16_t valueRepresentation = 0;  // two letters, the first in the high byte; 0 unknown
    std::string format;                   // the tag's "_FORMAT" text
    std::string argument;                 // the tag's "_ARG" text, in double quotes when not empty
    std::string rawText;                  // the whole text of a sequence path

private:
    OverlayTagPart() = default;
    void resolveOne(const CTagDic* dic);
    void copyContentsTo(OverlayTagPart& copy) const;
};
