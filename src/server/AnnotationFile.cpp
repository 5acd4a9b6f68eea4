#include "server/AnnotationFile.h"

#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "annotation/QlvOutline.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "settings/IniFileManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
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
    const std::string name = wanted.filename().string();
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (sameIgnoringCase(it->path().filename().string(), name) && it->is_regular_file(error))
            return (wanted.parent_path() / it->path().filename()).string();
    }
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
    IniFileManager ini;
    if (!image.saveAnnotations(ini, false, selection, {}, nullptr))
        return true;
    const std::string target = path.empty() ? annotationFilePath(image, image.getDicomPath()) : path;
    if (target.empty())
        return false;
    // The file goes beside an image: a folder that is not there is not made.
    std::error_code error;
    const fs::path folder = fs::path(target).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, error))
        return false;
    return ini.save(target.c_str(), 0, 1000);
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
