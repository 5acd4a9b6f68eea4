#include "ui/ResourceModule.h"

#include <QFile>
#include <QImageReader>
#include <QString>

namespace {

ResourceModule* g_current = nullptr;

QString resourcePath(const char* folder, int id, const char* ext)
{
    return QStringLiteral(":/%1/%2.%3").arg(QLatin1String(folder)).arg(id).arg(QLatin1String(ext));
}

} // namespace

ResourceModule& ResourceModule::current()
{
    static ResourceModule builtIn;
    return g_current ? *g_current : builtIn;
}

void ResourceModule::setCurrent(ResourceModule* module)
{
    g_current = module;
}

void ResourceModule::addBitmap(int id, const QImage& image)
{
    bitmaps_[id] = image;
}

void ResourceModule::addIcon(int id, const QIcon& icon)
{
    icons_[id] = icon;
}

void ResourceModule::addToolBar(int id, const ToolBarResource& toolBar)
{
    toolBars_[id] = toolBar;
}

void ResourceModule::clear()
{
    bitmaps_.clear();
    icons_.clear();
    toolBars_.clear();
}

QImage ResourceModule::bitmap(int id) const
{
    if (auto it = bitmaps_.find(id); it != bitmaps_.end())
        return it->second;
    for (const char* ext : {"png", "bmp"}) {
        const QString path = resourcePath("bitmaps", id, ext);
        if (QFile::exists(path))
            return QImageReader(path).read();
    }
    return {};
}

QIcon ResourceModule::icon(int id) const
{
    if (auto it = icons_.find(id); it != icons_.end())
        return it->second;
    for (const char* ext : {"svg", "png"}) {
        const QString path = resourcePath("icons", id, ext);
        if (QFile::exists(path))
            return QIcon(path);
    }
    return {};
}

std::optional<ToolBarResource> ResourceModule::toolBar(int id) const
{
    if (auto it = toolBars_.find(id); it != toolBars_.end())
        return it->second;
    return std::nullopt;
}
