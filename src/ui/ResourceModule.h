#pragma once

// Where bitmaps, icons and tool-bar strips are found by their numeric id: the
// program's own module, filled at start-up (from files beside the program or
// by code), else the Qt resources ":/bitmaps/<id>.png|.bmp" and
// ":/icons/<id>.svg|.png". The per-language modules are further instances.

#include <QIcon>
#include <QImage>
#include <QSize>

#include <map>
#include <optional>
#include <vector>

// A tool bar: one image per item of imageSize, side by side in bitmap; a
// command id per item, 0 for a separator (which has no image).
struct ToolBarResource {
    QSize imageSize;
    std::vector<int> commands;
    QImage bitmap;
};

class ResourceModule {
public:
    // The module that "the current resource module" means; the built-in one
    // unless setCurrent chose another.
    static ResourceModule& current();
    // Null returns to the built-in module. The module is not owned.
    static void setCurrent(ResourceModule* module);

    void addBitmap(int id, const QImage& image);
    void addIcon(int id, const QIcon& icon);
    void addToolBar(int id, const ToolBarResource& toolBar);
    void clear();

    // Null image, null icon or nothing when the id is unknown.
    QImage bitmap(int id) const;
    QIcon icon(int id) const;
    std::optional<ToolBarResource> toolBar(int id) const;

private:
    std::map<int, QImage> bitmaps_;
    std::map<int, QIcon> icons_;
    std::map<int, ToolBarResource> toolBars_;
};
