#pragma once

// The whole screen as a reading state, in the ini form (".prs") and in the
// XML form of the scene registration. The document gives the patients,
// their studies, the load paths and the stacks; the screen (what the main
// frame knows of its view and windows) comes in a ReadingStateScreen, so
// the writer runs without windows.
//
// The ini form's key order is its format: IniFileManager keeps keys in the
// order they were first set, and the writer sets them in that order.
//
// No value may add a line to the state: a path text holding CR, LF or NUL
// makes the whole save fail before anything is written, and the names
// (author, anonymous name, patient IDs) have their control characters
// replaced by a blank.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ImageModel;
class IniFile;
class QXImageDoc;
class VMkStream;

struct ReadingStateScreen {
    // The logged-in user's name; empty when there is no login record or its
    // level is 0.
    std::string author;
    int monitorColumns = 1, monitorRows = 1;
    int split = 1;  // [STATE] MONITOR_SPLIT
    bool single = false;
    bool join = false;
    int divideColumns = 1, divideRows = 1;
    // The pane showing a stack: whether it is one of the view's first
    // pane slots, and its merged columns and rows.
    struct Pane {
        bool firstSlots = false;
        int mergeColumns = 1, mergeRows = 1;
    };
    // False when the stack is in no pane.
    std::function<bool(const ImageModel* stack, Pane& pane)> paneOf;
    // The frame's windows, open and visible: fusion, multi-fusion,
    // subtraction, increase, interlace, mirror, passage, share list.
    std::array<bool, 8> windows{};
    // The Study Instance UIDs of the selected studies, in order.
    std::vector<std::string> selectedStudies;
};

struct ReadingStateOptions {
    bool packageForm = false;
    std::string baseFolder;  // load paths relative to it when not empty
    bool anonymise = false;
    std::string anonymousName;
    bool lock = false;
    std::string password;
};

class ReadingStateWriter {
public:
    ReadingStateWriter(const QXImageDoc& document, const ReadingStateScreen& screen);

    // False, nothing written, without a current patient or when a path text
    // could add lines; false with a lock whose digest cannot be made (the
    // file then holds part of a state and must not be saved).
    bool writeIni(IniFile& file, const ReadingStateOptions& options) const;
    // The XML form; false as writeIni.
    bool writeXml(VMkStream& stream, const ReadingStateOptions& options) const;

    // No CR, LF or NUL.
    static bool isSafeLineText(std::string_view text);
    // Control characters (below 0x20 and DEL) replaced by a blank.
    static std::string blankControls(std::string_view text);
    // The load path as written: relative to the base folder ("" when it has
    // no relative form), or as stored without one.
    static std::string writtenPath(const std::string& path, const std::string& baseFolder);

private:
    bool pathsAreSafe(const ReadingStateOptions& options) const;

    const QXImageDoc& document_;
    const ReadingStateScreen& screen_;
};
