#include "server/AnnotationFile.h"

#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "annotation/QlvOutline.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "settings/IniFileManager.h"
#include "util/ReplacementFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include <sys/stat.h>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The names of a folder by their lower-case form, so that the images of a
// folder that have no annotation file list the folder once rather than once
// each. A listing is kept while the folder's modification time stays, and
// only when it was taken well after that time: a change within the clock's
// granularity of the listing would otherwise go unseen.
class FolderNames {
public:
    // The names of the folder that differ from name only in letter case, in
    // listing order.
    std::vector<std::string> find(const fs::path& folder, const std::string& name)
    {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return {};
        const std::string key = lowerAscii(name);
        std::lock_guard lock(mutex_);
        auto it = listings_.find(folder.string());
        if (it == listings_.end() || !sameTime(it->second.modified, st.st_mtim)) {
            Listing listing = list(folder, st.st_mtim);
            if (!listing.complete)
                return matches(listing, key);
            if (listings_.size() >= kMaxFolders)
                listings_.clear();
            it = listings_.insert_or_assign(folder.string(), std::move(listing)).first;
        }
        return matches(it->second, key);
    }

private:
    static constexpr std::size_t kMaxFolders = 16;
    static constexpr std::time_t kSettledSeconds = 2;

    struct Listing {
        timespec modified{};
        std::multimap<std::string, std::string> names;  // lower-case form -> name
        bool complete = false;  // read to its end, long after the last change
    };

    static bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

    static Listing list(const fs::path& folder, const timespec& modified)
    {
        Listing listing;
        listing.modified = modified;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            listing.names.emplace(lowerAscii(name), name);
        }
        listing.complete = !error && std::time(nullptr) - modified.tv_sec > kSettledSeconds;
        return listing;
    }

    static std::vector<std::string> matches(const Listing& listing, const std::string& key)
    {
        std::vector<std::string> out;
        const auto [first, last] = listing.names.equal_range(key);
        for (auto i = first; i != last; ++i)
            out.push_back(i->second);
        return out;
    }

    std::mutex mutex_;
    std::map<std::string, Listing> listings_;
};

FolderNames& folderNames()
{
    static FolderNames names;
    return names;
}

} // namespace

std::string annotationFilePath(const ImageInfo& image, const std::string& imagePath)
{
    if (!image.getAnnotationPath().empty())
        return image.getAnnotationPath();
    if (imagePath.empty())
        return {};
    const fs::path path(imagePath);
    const std::string& position = image.getAttr(ImageAttr::PositionNo);
    fs::path name = path.stem();
    name += "." + (position.empty() ? std::string("0") : position) + ".at5";
    return (path.parent_path() / name).string();
}

std::string findAnnotationFile(const std::string& path)
{
    if (path.empty())
        return {};
    std::error_code error;
    if (fs::is_regular_file(path, error))
        return path;
    const fs::path wanted(path);
    const fs::path folder = wanted.parent_path().empty() ? fs::path(".") : wanted.parent_path();
    for (const std::string& name : folderNames().find(folder, wanted.filename().string()))
        if (fs::is_regular_file(folder / name, error))
            return (wanted.parent_path() / name).string();
    return {};
}

bool loadAnnotationFile(ImageInfo& image, const std::string& imagePath)
{
    const std::string path = findAnnotationFile(annotationFilePath(image, imagePath));
    if (path.empty())
        return false;
    IniFileManager ini;
    if (!ini.openFile(path.c_str(), -1))
        return false;
    applyAnnotationIni(image, ini);
    return true;
}

bool saveAnnotationFile(ImageInfo& image, const std::string& path, int selection)
{
    const std::string target = path.empty() ? annotationFilePath(image, image.getDicomPath()) : path;
    if (target.empty())
        return false;
    IniFileManager ini;
    const bool changed = image.saveAnnotations(ini, false, selection, std::string(), nullptr);
    if (!changed)
        return true;  // the file holds what was loaded
    // The file goes beside an image: a folder that is not there is not made.
    std::error_code error;
    const fs::path folder = fs::path(target).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, error))
        return false;
    struct stat status {};
    const bool exists = ::lstat(target.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode))
        return false;  // a link or a folder is never written through or removed
    if (!exists && errno != ENOENT)
        return false;
    const bool empty = ini.getInt("ANNOTATION", "COUNT", 0, 0, 0) <= 0 &&
                       ini.getInt("PERFUSIONANALYSIS_ROITATION", "COUNT", 0, 0, 0) <= 0;
    if (empty)
        return !exists || ::unlink(target.c_str()) == 0 || errno == ENOENT;
    ReplacementFile file(fs::path(target), 0600);
    return file.isOpen() && file.write(ini.toText()) && file.commit();
}

void applyAnnotationIni(ImageInfo& image, const IniFileManager& ini)
{
    image.loadAnnotations(ini);
    Annotation* container = image.getAnnotation(false);
    for (int i = 0; container && i < container->getCount(); ++i) {
        AntObject* object = container->getAt(i);
        const std::string& type = object->getTypeName();
        if (type != "qlv_ed" && type != "qlv_es")
            continue;
        if (auto* outline = dynamic_cast<QlvOutline*>(object))
            image.linkQlvFreeline(*outline);
    }
}
