#pragma once

// The image files of the image access tests, made once per test program by
// scripts/make_local_images.py (pydicom, DCMTK, GDCM), and the comparison
// of a record's pixels with what the image factory decodes straight from
// the file.

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include "PeerProcess.h"
#include "TempDir.h"
#include "TestSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

// A folder of fixtures that a script of tests/server/scripts made (run
// with the folder as its argument); empty, with a failure, when it failed.
inline std::filesystem::path makeScriptFixtures(const std::string& scriptName)
{
    auto* folder = new TempDir();  // kept for the whole test program
    const std::string script = std::string(testSourceDir()) + "/tests/server/scripts/" + scriptName;
    const PeerResult peer =
        runPeerProcess("/usr/bin/python3", {script, folder->path().string()}, {}, std::chrono::minutes(3));
    if (peer.started && peer.finished && peer.exitCode == 0)
        return folder->path();
    ADD_FAILURE() << scriptName << " failed: " << peer.error;
    return {};
}

// The folder of the files; empty (with a failure) when the script failed.
inline const std::filesystem::path& localImageFolder()
{
    static const std::filesystem::path path = makeScriptFixtures("make_local_images.py");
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

// The text of the VMkReadException the call throws, empty when none.
inline std::string failureOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const VMkReadException& e) {
        return e.what();
    }
    return "";
}

// A study with one series of the frame records (positions 0 to frames - 1)
// of the multi-frame object in the file, each naming the file.
struct FrameRecords {
    FrameRecords(const std::filesystem::path& path, int count)
    {
        SFDicomFile::Ptr header = SFDicomFile::create(localTagDictionary());
        if (!header->load(nullptr, path, true, std::string()))
            ADD_FAILURE() << "cannot read " << path;
        std::string sop, seriesUid;
        header->getStringTrim(sop, tag::SOPInstanceUID);
        header->getStringTrim(seriesUid, tag::SeriesInstanceUID);
        auto* series = new SeriesInfo(&study, false);
        study.addChild(series);
        for (int k = 0; k < count; ++k) {
            auto* frame = new ImageInfo(&study, false, false);
            frame->setAttrString(ImageAttr::SopInstanceUid, sop);
            frame->setAttrString(ImageAttr::SeriesInstanceUid, seriesUid);
            if (k > 0)
                frame->setAttrString(ImageAttr::PositionNo, std::to_string(k));
            frame->setFrameCount(count);
            frame->setDicomPath(path.string());
            if (k == 0)
                series->setFromImage(frame);
            series->addImage(frame);
            frames.push_back(frame);
        }
    }
    StudyInfo study{3};
    std::vector<ImageInfo*> frames;
};
