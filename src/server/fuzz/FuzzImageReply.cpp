// Feeds arbitrary bytes as an image reply to the image reply handler: the
// first byte chooses the mode (compressed, DICOM, DICOM header only, DICOM
// with all frames) and whether the record already holds a DICOM object; the
// rest is the reply, parsed as items and also handed whole to the column
// operation as a local file is.
#include "dicom/CTagDic.h"
#include "model/ImageInfo.h"
#include "server/ImageResultHandler.h"
#include "util/MemVMkStream.h"
#include "util/VMkReadException.h"

#include <cstddef>
#include <cstdint>

namespace {

CTagDic* dictionary()
{
    static CTagDic* d = [] {
        auto* made = new CTagDic;
        made->loadResource(CTagDic::kTextResourceId);
        return made;
    }();
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int choice = data[0] & 3;
    const int mode = choice == 0 ? 1 : 2;
    const bool headerOnly = choice == 2, allFrames = choice == 3;
    data += 1;
    size -= 1;
    for (int pass = 0; pass < 2; ++pass) {
        ImageInfo image(nullptr, false, false);
        image.setFrameCount(3);
        ImageResultHandler handler(nullptr, dictionary(), &image, mode, headerOnly, allFrames);
        MemVMkStream stream;
        stream.attach(data, size);
        try {
            if (pass == 0)
                handler.parse(stream);
            else
                handler.decode(stream, size);
        } catch (const VMkReadException&) {
        }
        if (stream.position() > size)
            __builtin_trap();
    }
    return 0;
}
