#pragma once

// Synthetic image records for stack tests: series of axial images with
// instance numbers 1..n, positions and slice locations 5 mm apart, and a
// recorder of the codes a stack tells.

#include "image/VMkImage.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "model/document/ImageModel.h"
#include "ui/base/Observer.h"

#include <memory>
#include <string>
#include <vector>

class CodeRecorder : public Observer {
public:
    void update(Subject*, std::int32_t message, std::intptr_t) override { codes.push_back(message); }
    std::vector<std::int32_t> codes;
};

struct StackImage {
    int series = 1;
    int instance = 1;
    double z = 0;
    const char* sop = nullptr;  // default: one per image
    int positionNo = 0;
    bool movie = false;
};

inline std::unique_ptr<ImageInfo> makeStackImage(const StackImage& s)
{
    auto image = std::make_unique<ImageInfo>(nullptr, false, false);
    const std::string series = std::to_string(s.series);
    image->setAttrString(ImageAttr::SeriesNumber, series);
    image->setAttrString(ImageAttr::SeriesInstanceUid, "1.2.3." + series);
    image->setAttrString(ImageAttr::SopInstanceUid,
                         s.sop ? std::string(s.sop) : "1.2.3." + series + "." + std::to_string(s.instance));
    image->setAttrString(ImageAttr::InstanceNumber, std::to_string(s.instance));
    image->setAttrString(ImageAttr::PositionNo, std::to_string(s.positionNo));
    image->setAttrString(ImageAttr::SliceLocation, std::to_string(s.z));
    image->setAttrString(ImageAttr::Modality, "CT");
    if (ImageParam* p = image->getPrimaryParam()) {
        p->hasImagePosition = true;
        p->imagePosition[0] = p->imagePosition[1] = 0;
        p->imagePosition[2] = s.z;
        p->planeCode = 1;
        p->hasSliceLocation = true;
        p->sliceLocation = s.z;
    }
    image->setMovieFlag(s.movie);
    return image;
}

// Two series of 12 images: instance numbers 1..12 (so "1", "2" and "10"),
// z and location 5 mm apart.
inline std::vector<std::unique_ptr<ImageInfo>> twoSeries(double z0 = 0)
{
    std::vector<std::unique_ptr<ImageInfo>> out;
    for (int series = 1; series <= 2; ++series)
        for (int i = 1; i <= 12; ++i)
            out.push_back(makeStackImage({series, i, z0 + 5.0 * (i - 1)}));
    return out;
}

// One series of n images, instance numbers 1..n, z 5 mm apart.
inline std::vector<std::unique_ptr<ImageInfo>> numberedSeries(int n, int series = 1)
{
    std::vector<std::unique_ptr<ImageInfo>> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(makeStackImage({series, i, 5.0 * i}));
    return out;
}

inline int instanceNumberOf(const ImageInfo* image)
{
    return image ? std::stoi(image->getAttr(ImageAttr::InstanceNumber)) : -1;
}

inline std::vector<ImageInfo*> pointersOf(const std::vector<std::unique_ptr<ImageInfo>>& records)
{
    std::vector<ImageInfo*> out;
    for (const auto& r : records)
        out.push_back(r.get());
    return out;
}

// Hands the records to the stack, which then owns them.
inline void giveImages(ImageModel& model, std::vector<std::unique_ptr<ImageInfo>> records)
{
    std::vector<ImageInfo*> images;
    for (auto& r : records)
        images.push_back(r.release());
    model.setImages(std::move(images), true);
    model.setReady(true);
}

// A small 8-bit pixel image of size x size for the record.
inline void givePixels(ImageInfo& image, int size = 4)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size * size), 7);
    const PixelFormat format{.size = {size, size}, .samplesPerPixel = 1, .bitsStored = 8, .bitsAllocated = 8,
                             .isSigned = false};
    const PixelInput input{.data = bytes.data(), .length = bytes.size(), .maskHighBits = true};
    image.setPixelImage(VMkImage::create(1, format, PixelCompression::Native, input).release());
}

// Resets the shared stack settings around a test.
struct SettingsReset {
    SettingsReset() { ImageModel::settings() = ImageModelSettings{}; }
    ~SettingsReset() { ImageModel::settings() = ImageModelSettings{}; }
};
