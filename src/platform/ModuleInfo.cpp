#include "platform/ModuleInfo.h"

#include "util/SystemUtil.h"

#include <QStandardPaths>
#include <QString>

#include <filesystem>
#include <system_error>

#include <dlfcn.h>
#include <link.h>

namespace util {
namespace {

namespace fs = std::filesystem;

bool samePath(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return !a.empty() && !b.empty() && fs::equivalent(a, b, ec);
}

// The path of the loaded library with that file name, or empty.
std::string loadedLibraryPath(const std::string& fileName)
{
    struct Search {
        const std::string* name;
        std::string path;
    } search{&fileName, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && *info->dlpi_name && fs::path(info->dlpi_name).filename() == *s->name) {
                s->path = info->dlpi_name;
                return 1;
            }
            return 0;
        },
        &search);
    return search.path;
}

} // namespace

bool LibraryHandle::load(const std::string& name)
{
    handle_ = name.empty() ? nullptr : ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr;
}

void* LibraryHandle::getProc(const char* exportName) const
{
    return handle_ && exportName ? ::dlsym(handle_, exportName) : nullptr;
}

int LibraryHandle::free()
{
    if (!handle_)
        return 0;
    const int r = ::dlclose(handle_);
    handle_ = nullptr;
    return r == 0 ? 1 : 0;
}

VersionStrings readVersionStrings(const std::string& path)
{
    if (!samePath(path, getModulePath()))
        return {};
    return {QX_PRODUCT_NAME, QX_PRODUCT_VERSION, QX_LEGAL_COPYRIGHT};
}

VersionStrings getModuleVersion(const std::string& moduleName)
{
    const std::string self = getModulePath();
    if (!moduleName.empty() && fs::path(self).filename() == moduleName)
        return readVersionStrings(self);
    const std::string path = moduleName.empty() ? std::string() : loadedLibraryPath(moduleName);
    return path.empty() ? VersionStrings() : readVersionStrings(path);
}

std::string getFileVersionText(const std::string& path)
{
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".ini") == 0)
        return "0.0.0.0";
    std::string text;
    for (char c : readVersionStrings(path).productVersion)
        if (c != ' ')
            text += c == ',' ? '.' : c;
    return text;
}

bool getSpecialFolder(int folderId, std::string& path)
{
    QStandardPaths::StandardLocation location;
    switch (folderId) {
    case kFolderDesktop:
    case kFolderDesktopDirectory: location = QStandardPaths::DesktopLocation; break;
    case kFolderDocuments: location = QStandardPaths::DocumentsLocation; break;
    case kFolderAppData:
    case kFolderLocalAppData: location = QStandardPaths::GenericDataLocation; break;
    case kFolderInternetCache: location = QStandardPaths::GenericCacheLocation; break;
    case kFolderPictures: location = QStandardPaths::PicturesLocation; break;
    case kFolderProfile: location = QStandardPaths::HomeLocation; break;
    default: return false;
    }
    const QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty())
        return false;
    path = folder.toStdString();
    return true;
}

} // namespace util
