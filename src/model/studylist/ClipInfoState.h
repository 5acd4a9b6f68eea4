#pragma once

// What the study list copies to the clipboard: the items (column names), the
// separator between them (0 to 6) and whether each study ends its line.

#include <string>
#include <vector>

class ClipInfoState {
public:
    // Splits the item text at "," into the items (replacing them) and keeps
    // the separator and the flag.
    void set(const std::string& itemText, int separator, bool lineBreak);
    // The items joined with ",".
    std::string toDataText() const;

    std::vector<std::string> items;
    int separator = 0;
    bool lineBreak = false;
};
