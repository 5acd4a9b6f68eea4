#pragma once

// Menus with an icon column, three sizes, colour swatches and label lines.
// The menus stay Qt menus: a proxy style gives them the size class's metrics
// and draws swatches and labels, and the icons per command id go onto the
// actions before a menu shows. Actions carry their command id (commandIdOf).

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QSize>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QObject;
class QMenu;
class QString;
class ResourceModule;

class CCoolMenu {
public:
    // One size class (a value outside 1..3 selects 1).
    struct Metrics {
        int sizeClass;
        int iconSize;
        int extra;
        int column;      // column width = row height
        int textMargin;  // left and right
        int fontPoints;  // 0: the system menu font
    };
    static Metrics metricsFor(int sizeClass);
    // The face of the size-2 and size-3 fonts in the active language.
    static std::string fontFaceName();

    // The command id of an action (0 for none) and where it is kept.
    static int commandIdOf(const QAction* action);
    static void setCommandId(QAction* action, int commandId);

    enum IconKind { kUnscaledIcon = 0, kMenuIcon = 1 };

    CCoolMenu();
    CCoolMenu(const CCoolMenu&) = delete;
    CCoolMenu& operator=(const CCoolMenu&) = delete;
    virtual ~CCoolMenu();

    // The icon of a command from the program's command table; none here.
    virtual QIcon queryCommandIcon(int commandId, int kind) const;

    // module null: the current resource module. Releases every icon. 1.
    int init(int sizeClass, const ResourceModule* module = nullptr, int checkIconId = 0, bool twoColumns = false);
    void setAlternateFont(const std::string& face, int pointTenths);
    void useAlternateFont(bool on) { useAlternate_ = on; }

    // 1, or 0 when the module has no such tool bar.
    int loadToolBarIcons(int toolBarId);
    // 1, or 0 when queryCommandIcon has none.
    int addCommandIcon(int commandId);
    // 1, or 0 (nothing changes) for a null normal icon.
    int setCommandIcons(int commandId, const QIcon& normal, const QIcon& hot, const QIcon& disabled,
                        const QIcon& unscaled);
    void copyCommandIcons(int fromId, int toId);
    void setCommandColor(int commandId, const QColor& color);
    QIcon getCommandIcon(int commandId) const;
    QIcon getUnscaledIcon(int commandId) const;
    std::optional<QColor> getCommandColor(int commandId) const;
    // The same icon at size class 1 (or null), else one at the menu icon size.
    QIcon scaleIcon(const QIcon& icon) const;
    void releaseAll();

    // Before a popup shows: the menu gets the style and font of this menu
    // set, its actions their icons; a text beginning "%s" becomes a label.
    void initMenuPopup(QMenu* menu);
    // Calls initMenuPopup whenever the menu or one of its sub-menus shows.
    void install(QMenu* menu);

    // Item size: separators column x row / 2; others margins + text + column
    // (+ column + 4 with two columns) x row. A tab leaves room of a "W".
    QSize measureItem(const QString& text, bool bold, bool separator) const;
    // The chosen font pair's font; the system menu font when it has none.
    QFont itemFont(bool bold) const;
    // The action's face for the menu: normal, hot (selected or checked) and
    // disabled icon; null when the command has no normal icon.
    QIcon actionIcon(int commandId) const;
    static bool isLabel(const QAction* action);

    const Metrics& metrics() const { return metrics_; }
    bool isTwoColumn() const { return twoColumns_; }
    const QIcon& checkIcon() const { return checkIcon_; }

private:
    class Style;

    const ResourceModule& module() const;

    Metrics metrics_;
    const ResourceModule* module_ = nullptr;
    bool twoColumns_ = false;
    QIcon checkIcon_;
    std::optional<QFont> normalFont_, boldFont_, altFont_, altBoldFont_;
    bool useAlternate_ = false;

    std::map<int, QIcon> normal_, hot_, disabled_, unscaled_;
    std::map<int, QColor> colors_;
    std::vector<QImage> images_;  // the tool-bar images loaded

    std::unique_ptr<Style> style_;
    std::vector<QPointer<QMenu>> menus_;
    // The context of the connections to the menus: they end with this object.
    std::unique_ptr<QObject> connections_;
};
