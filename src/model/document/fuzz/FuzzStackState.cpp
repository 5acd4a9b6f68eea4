// Feeds ini text (at most 1 MiB) as a reading state to the readers of a
// stack section, on a stack of images with pixels and a fusion child and no
// document, in plain and oblique view; then writes the state back in both
// forms.
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "image/VMkImage.h"
#include "model/document/ImageModel.h"
#include "settings/IniFileMap.h"
#include "util/MemVMkStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxInput = 1 << 20;

void fill(ImageModel& stack, int series, int count)
{
    std::vector<ImageInfo*> images;
    for (int i = 0; i < count; ++i) {
        auto* image = new ImageInfo(nullptr, false, false);
        image->setAttrString(ImageAttr::SeriesInstanceUid, "1.2.3." + std::to_string(series));
        image->setAttrString(ImageAttr::SopInstanceUid, "1.2.3." + std::to_string(series) + "." + std::to_string(i));
        image->setAttrString(ImageAttr::PositionNo, std::to_string(i));
        if (ImageParam* p = image->getPrimaryParam()) {
            p->hasImagePosition = true;
            p->imagePosition[2] = 5.0 * i;
        }
        std::vector<std::uint8_t> bytes(32, static_cast<std::uint8_t>(i * 7));
        const PixelFormat format{.size = {4, 4}, .samplesPerPixel = 1, .bitsStored = 12, .bitsAllocated = 16,
                                 .isSigned = false};
        const PixelInput input{.data = bytes.data(), .length = bytes.size(), .maskHighBits = true};
        image->setPixelImage(VMkImage::create(1, format, PixelCompression::Native, input).release());
        images.push_back(image);
    }
    stack.setImages(std::move(images), true);
    stack.setReady(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    IniFileMap file;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    file.parseFile(in);
    for (const int viewMode : {0, 6}) {
        ImageModel stack, child;
        fill(stack, 1, 6);
        fill(child, 2, 3);
        stack.setViewModeValue(viewMode);
        if (viewMode)
            stack.setReconImages({stack.getImageAt(0, true)->clone(true), stack.getImageAt(1, true)->clone(true)});
        stack.readAnalysisState(file, "STACK:1");
        stack.readPressState(file, "STACK:1", 0);
        stack.readFusionState(file, 0, &child, false);
        std::vector<int> used;
        ImageModel::readFusionStackNumber(file, 0, 8, used);
        stack.readMpvrState(file, "STACK:1", 0);
        stack.readStackState(file, "STACK:1", 0, viewMode != 0);
        child.readStackState(file, "STACK:2", 1, false);
        IniFileMap out;
        stack.writeReadingState(out, false, "", true, "fuzz");
        MemVMkStream xml;
        stack.writeStateXml(xml, 0);
        stack.setViewModeValue(0);
        stack.setReconImages({});
        stack.setFusionChild(nullptr);
    }
    return 0;
}
