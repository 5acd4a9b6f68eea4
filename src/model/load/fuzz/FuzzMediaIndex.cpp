// Feeds arbitrary bytes as the index.qxx of a small medium with a canary
// file beside it: the reader must never point a record outside the medium.
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/load/MediaIndexReader.h"
#include "util/Language.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Medium {
    fs::path base, root;
    Medium()
    {
        util::selectMessageTable("en");
        base = fs::temp_directory_path() / ("qx_fuzz_media_index_" + std::to_string(::getpid()));
        root = base / "medium";
        fs::create_directories(root / "dicom");
        fs::create_directories(root / "OTHER/JPEG");
        fs::create_directories(base / "canary");
        std::ofstream(root / "dicom/A") << "a";
        std::ofstream(root / "OTHER/JPEG/A.0.jpg") << "a";
        std::ofstream(base / "canary/canary.dcm") << "c";
        std::error_code ec;
        fs::create_symlink(base / "canary", root / "dicom/out", ec);
        root = fs::canonical(root);
    }
    ~Medium()
    {
        std::error_code ec;
        fs::remove_all(base, ec);
    }
};

void checkInside(const std::string& path, const fs::path& root)
{
    if (path.empty())
        return;
    const fs::path rel = fs::path(path).lexically_relative(root);
    if (rel.empty() || *rel.begin() == ".." || path.find("canary") != std::string::npos)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Medium medium;
    {
        std::ofstream out(medium.root / "index.qxx", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    StudyInfoList studies(true);
    MediaIndexReader reader(studies);
    std::string first;
    reader.read((medium.root / "index.qxx").string(), medium.root.string() + "/", first);
    for (const StudyInfo* study : studies.studies())
        for (int i = 0; i < study->getChildCount(); ++i)
            for (const ImageInfo* image : static_cast<SeriesInfo*>(study->getChild(unsigned(i)))->getImageList())
                for (const std::string& path : {image->getDicomPath(), image->getJpegPath(),
                                                image->getAnnotationPath(), image->getMoviePath()})
                    checkInside(path, medium.root);
    return 0;
}
