// Feeds arbitrary bytes as the DICOMDIR of a small medium (two series of
// one study under DICOM/ST000) with a canary file of its own study outside
// it, reachable through a folder link and a file link inside the medium:
// no image record may point outside the medium or belong to the canary.
// Without an application context questions get no window and progress runs
// on a plain thread.
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/load/DicomFileLoadUtil.h"
#include "util/Language.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kCanaryStudy = "1.2.826.0.1.3680043.10.44.666";

void put(std::string& out, std::uint16_t group, std::uint16_t element, const char* vr, std::string value)
{
    if (value.size() % 2)
        value += std::string(vr) == "UI" ? '\0' : ' ';
    const auto u16 = [&out](unsigned v) {
        out += char(v & 0xff);
        out += char((v >> 8) & 0xff);
    };
    u16(group);
    u16(element);
    out += vr;
    u16(static_cast<unsigned>(value.size()));
    out += value;
}

// A DICOM object without pixels (a matrix of 0 rows) of that study.
void writeObject(const fs::path& path, const std::string& study, const std::string& series, const std::string& sop)
{
    std::string meta, body;
    put(meta, 0x0002, 0x0002, "UI", "1.2.840.10008.5.1.4.1.1.7");
    put(meta, 0x0002, 0x0003, "UI", sop);
    put(meta, 0x0002, 0x0010, "UI", "1.2.840.10008.1.2.1");
    put(body, 0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
    put(body, 0x0008, 0x0018, "UI", sop);
    put(body, 0x0008, 0x0060, "CS", "OT");
    put(body, 0x0010, 0x0020, "LO", "P44");
    put(body, 0x0020, 0x000D, "UI", study);
    put(body, 0x0020, 0x000E, "UI", series);
    std::string file(128, '\0');
    file += "DICM";
    std::string length;
    put(length, 0x0002, 0x0000, "UL", "");
    length.resize(length.size() - 2);  // UL: two bytes of length, then four of value
    length += char(4);
    length += char(0);
    const auto n = static_cast<std::uint32_t>(meta.size());
    for (int i = 0; i < 4; ++i)
        length += char((n >> (8 * i)) & 0xff);
    file += length + meta + body;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << file;
}

struct Medium {
    fs::path base, root;
    Medium()
    {
        util::selectMessageTable("en");
        base = fs::temp_directory_path() / ("qx_fuzz_dicomdir_" + std::to_string(::getpid()));
        root = base / "medium";
        const std::string uid = "1.2.826.0.1.3680043.10.44";
        for (int s = 0; s < 2; ++s)
            for (int i = 0; i < 3 - s; ++i) {
                char name[32];
                std::snprintf(name, sizeof name, "DICOM/ST000/SE%03d/IM%03d", s, i);
                writeObject(root / name, uid + ".1", uid + ".2." + std::to_string(s),
                            uid + ".3." + std::to_string(s) + "." + std::to_string(i));
            }
        writeObject(base / "outside/CANARY", kCanaryStudy, uid + ".666.2", uid + ".666.3");
        std::error_code ec;
        fs::create_symlink(base / "outside", root / "DICOM/OUT", ec);
        fs::create_symlink(base / "outside/CANARY", root / "DICOM/ST000/LINK", ec);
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
    const fs::path rel = fs::weakly_canonical(path).lexically_relative(root);
    if (rel.empty() || *rel.begin() == ".." || path.find("outside") != std::string::npos)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Medium medium;
    {
        std::ofstream out(medium.root / "DICOMDIR", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    StudyInfoList studies(true);
    std::vector<std::string> opened;
    {
        DicomFileLoadUtil loader;
        loader.addFile((medium.root / "DICOMDIR").native());
        loader.loadStudies(studies, opened);
    }
    for (const StudyInfo* study : studies.studies()) {
        if (study->getValue(12, 0) == kCanaryStudy)
            std::abort();
        for (int i = 0; i < study->getChildCount(); ++i)
            for (const ImageInfo* image : static_cast<SeriesInfo*>(study->getChild(unsigned(i)))->getImageList())
                checkInside(image->getDicomPath(), medium.root);
    }
    return 0;
}
