#pragma once

// What a drag payload dropped on a pane asks for: the rule of the window
// the drag came from, the stack list it names and the index in that list.
// A pure function of the payload's keys, so that any text another program
// offers on the display is resolved without touching a window or a stack.

#include "ui/base/DragPayload.h"

#include <string>

struct PaneDropKey {
    enum class Rule {
        Unknown,
        Ignored,  // from another instance, or a stack drag without a valid index
        Pane,
        Stereo,
        Fusion,
        HistoryList,
        Thumbnails,
        ThumbnailsRight,
        Palette,
        PerfusionResults,
        Accordion,
        SeriesStrip,
        StudyHeader,
    };
    enum class Source { MainView, SeriesList, Other };

    Rule rule = Rule::Unknown;
    Source source = Source::MainView;
    int index = -1;

    // "APPC" must equal ownClass; "SRID" picks the rule, "TYPE" the list
    // and "FRIX" the index (the stack drags need one).
    static PaneDropKey resolve(const MFCUtil::DragPayloadMap& map, const std::string& ownClass);
    // A stack index: plain decimal digits within an int; -1 for anything
    // else (signs, spaces, other characters, overflow).
    static int parseIndex(const std::string& text);
};
