#pragma once

// The image files of the image access tests, made once per test program by
// scripts/make_local_images.py (pydicom, DCMTK, GDCM), and the comparison
// of a record's pixels with what the image factory decodes straight from
// the file.

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "image/VMkImage.h"
#include "util/Messages.h"

#include "PeerProcess.h"
#include "TempDir.h"
#include "TestSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

inline CTagDic* localTagDictionary()
{
    static CTagDic* dictionary = [] {
        auto* d = new CTagDic;
        d->loadResource(CTagDic::kTextResourceId);
        return d;
    }();
    return dictionary;
}

// The folder of the files; empty (with a failure) when the script failed.
inline const std::filesystem::path& localImageFolder()
{
    static TempDir* folder = nullptr;
    static std::filesystem::path path;
    if (!folder) {
        folder = new TempDir();
        const std::string script = std::string(testSourceDir()) + "/tests/server/scripts/make_local_images.py";
        const PeerResult peer = runPeerProcess("/usr/bin/python3", {script, folder->path().string()}, {},
                                               std::chrono::minutes(3));
        if (peer.started && peer.finished && peer.exitCode == 0)
            path = folder->path();
        else
            ADD_FAILURE() << "fixture script failed: " << peer.error;
    }
    return path;
}

// The DICOM fixtures of the manifest (the JPEG 2000 one only with GDCM).
inline std::vector<std::string> localImageNames()
{
    std::vector<std::string> names;
    std::ifstream manifest(localImageFolder() / "manifest.txt");
    for (std::string line; std::getline(manifest, line);)
        if (!line.empty())
            names.push_back(line);
    return names;
}

// Frame frameIndex of the file as the factory decodes it from a whole read.
inline std::unique_ptr<VMkImage> referenceImage(const std::filesystem::path& path, int frameIndex)
{
    SFDicomFile::Ptr file = SFDicomFile::create(localTagDictionary());
    if (!file->load(nullptr, path, false, std::string()))
        return nullptr;
    return VMkImage::createFromFile(*file, frameIndex, frameIndex);
}

// Every stored value of the two images is the same (in the bits of mask).
inline void expectSamePixels(const VMkImage* ours, const VMkImage* reference, const std::string& what,
                             int mask = -1)
{
    ASSERT_NE(ours, nullptr) << what;
    ASSERT_NE(reference, nullptr) << what;
    const PixelFormat a = ours->storedFormat(), b = reference->storedFormat();
    ASSERT_EQ(a.size.width, b.size.width) << what;
    ASSERT_EQ(a.size.height, b.size.height) << what;
    ASSERT_EQ(a.samplesPerPixel, b.samplesPerPixel) << what;
    int mismatches = 0;
    for (int y = 0; y < a.size.height; ++y)
        for (int x = 0; x < a.size.width; ++x)
            for (int s = 0; s < a.samplesPerPixel; ++s)
                if ((ours->getStoredValue(x, y, s) & mask) != (reference->getStoredValue(x, y, s) & mask) &&
                    mismatches++ < 3)
                    ADD_FAILURE() << what << " at " << x << "," << y << ": " << ours->getStoredValue(x, y, s)
                                  << " != " << reference->getStoredValue(x, y, s);
    EXPECT_EQ(mismatches, 0) << what;
}
