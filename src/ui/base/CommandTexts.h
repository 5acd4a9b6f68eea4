#pragma once

// The program's own string table: the texts of the command groups and the
// captions of the commands, as menus, tool bars and the command editors show
// them when no language resource gives a text. An entry is a prompt, then
// after a line break the tool tip where there is one; a tab in the prompt
// separates the shortcut that a menu shows on the right.

#include <string>
#include <string_view>

class CommandTexts {
public:
    // The entry of the id in the current language: the English text where
    // the table has one and the language is not Japanese, else the Japanese
    // text; empty when the table has no entry for the id.
    static std::string text(int id);
    // The entry in Japanese (english false) or its English text (empty
    // where the table has none).
    static std::string text(int id, bool english);

    // The compiled-in table (command_texts.tsv).
    static std::string_view tableText();
};
