#pragma once

// The pictures of commands, for tool bars, palettes, the command editor and
// menus. A command may show the icon of another command (its icon source);
// the source's record gives the icon number and the name, and keeps two
// cached icons: one for requests below 32 pixels both ways, one for the
// rest.
//
// Where an icon comes from, for a source with an icon number:
//   1. "icons/<number + 1000>.png" or ".svg" beside the program;
//   2. "icons/<NAME>.ico", ".png" or ".svg" beside the program;
//   3. our own built-in picture of the number;
//   4. a standard icon of the style;
//   5. a generated placeholder.
// A source without an icon number has only step 2 (no file: no icon). The
// outside-program commands show the icons of the configured programs.

#include <QIcon>
#include <QSize>

#include <string>
#include <utility>
#include <vector>

class CommandIcons {
public:
    CommandIcons() = delete;

    // The icon of a command at width x height, or a null icon. Without
    // forMenu the icon is cached in the source's slot for its size class
    // and an exact-size hit comes from the cache; with forMenu the menu
    // image size is used and no cache is read or changed. A cached icon
    // that is replaced stays valid for whoever holds a copy.
    static QIcon loadIcon(int width, int height, int commandId, bool forMenu);
    // Forgets the index of the icon folder; the next request reads it again.
    static void freeIconLibrary();
    // The menu image size: 40 for kind 2, 60 for kind 3, else 20.
    static void setMenuImageSize(int sizeKind);
    static QSize menuImageSize();
    // In a language other than Japanese three commands show other pictures
    // (a name, a date and the square layout without Japanese letters).
    static void patchLanguageIcons();

    // The command whose record supplies the icon of a command.
    static int iconSourceOf(int commandId);
    // The icon number of a command's record after the language patch; -1
    // for none or an id without a record.
    static int iconNumberOf(int commandId);
    // Every (source, command) pair of a command that shows the icon of
    // another one with a record: commands with a record in table order,
    // then those without (ids of dynamic ranges) by id.
    static std::vector<std::pair<int, int>> iconCopies();

    // The folder the icons are looked up beside (ending in "/"); the
    // program's own unless set. Setting it empties the caches.
    static void setProgramFolder(const std::string& folder);
    static std::string programFolder();
    // Empties every cache slot (the icons that callers hold stay valid).
    static void clearCaches();
};
