#pragma once

// The resources every window shares, owned by the application object and
// loaded once at start-up: the strip bitmaps, the cursor table, the pane
// icons, two brushes and the images of the owner-drawn menus. A resource
// comes by its numeric id from the current resource module, which start-up
// fills from the files under "icons/" beside the program (PNG, SVG or BMP,
// named by the id; cursors under "cursors/" with their hot spot) and, for a
// language with its own resources, from "lang/<code>/icons/". A resource
// that does not load stays empty and draws nothing.

#include "ui/CCoolMenu.h"

#include <QBrush>
#include <QCursor>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBitmapEx;
class ExternalProgramList;
class IniFile;
class ResourceModule;

class QXImageAppResources {
public:
    static constexpr int kCursorCount = 45;
    static constexpr int kIconCount = 19;
    static constexpr int kSopClassBitmapCount = 10;
    static constexpr int kCheckMarkBitmap = 242;
    // The menu command whose images an external program without an icon
    // shows.
    static constexpr int kExternalProgramFallbackCommand = 32862;
    // The cursor resources of slots 4 to 44, in slot order.
    static const std::array<int, 41>& cursorResourceIds();
    // The 38 tool-bar resources of the first registration group.
    static const std::array<int, 38>& firstToolBarIds();

    // The owner-drawn menus of the application: a command's icon comes from
    // the command table through the icon slot.
    class CCoolMenuEx : public CCoolMenu {
    public:
        QIcon queryCommandIcon(int commandId, int kind) const override;
        // The application's icon loader (null: none).
        std::function<QIcon(int commandId)> iconLoader;
    };

    // One registration of menu images, in the order they run: a later one
    // for the same command replaces an earlier one.
    struct MenuImageStep {
        enum Kind { ToolBar, CommandIcon, Copy, AnnotationColors, ExternalPrograms };
        Kind kind;
        int first;   // tool-bar id, command id, or the copy's source
        int second;  // the copy's target
    };
    // The registrations of the menu images in their order.
    static const std::vector<MenuImageStep>& menuImageSteps();

    // What loading reads besides the resource module.
    struct Options {
        std::string programFolder;  // ending in "/"
        std::string languageCode;   // empty or "ja": the program's own resources
        const IniFile* startup = nullptr;
        const IniFile* common = nullptr;
        const ExternalProgramList* externalPrograms = nullptr;
        // The thirteen annotation colours, when the settings have them.
        std::vector<QColor> annotationColors;
        std::string menuFontText;  // empty: the menus keep their font
    };

    QXImageAppResources();
    ~QXImageAppResources();
    QXImageAppResources(const QXImageAppResources&) = delete;
    QXImageAppResources& operator=(const QXImageAppResources&) = delete;

    // Fills the resource modules from the files beside the program, then
    // loads everything in the fixed order.
    void load(const Options& options);
    // The exit release of the bitmaps, cursors and icons (the menu images
    // live as long as the object).
    void release();

    // Members the drawing code reads.
    std::array<std::unique_ptr<CBitmapEx>, 3> toolBitmaps;
    std::array<std::unique_ptr<CBitmapEx>, kSopClassBitmapCount> sopClassBitmaps;
    std::array<std::unique_ptr<CBitmapEx>, 3> fixedBitmaps;
    std::array<QCursor, kCursorCount> cursors;
    std::array<bool, kCursorCount> cursorLoaded{};
    std::array<QIcon, kIconCount> icons;
    QBrush greyBrush;
    QBrush whiteBrush;
    bool checkIcon = false;
    int menuImageSize = 1;
    CCoolMenuEx menu;

    // The module resources came from (the language's when it has one).
    ResourceModule* module() const;

    // A cursor resource from the current module's folder: "cursors/<id>.cur"
    // with its hot spot, else "icons/<id>.png" with the centre as hot spot;
    // false when neither loads.
    bool loadCursorResource(int id, QCursor& cursor) const;
    // The generated stand-in for an icon that does not load.
    static QIcon placeholder(int size);
    // A ".cur" file with the hot spot of its first image.
    static bool loadCursorFile(const std::string& path, QCursor& cursor);

private:
    void fillModule(ResourceModule& module, const std::string& folder);
    void registerMenuImages(const Options& options);

    std::unique_ptr<ResourceModule> languageModule;
    std::string resourceFolder;  // where the current module's files are, ending in "/"
};
