// Feeds arbitrary bytes to the file reader as a whole Part-10 stream (or a
// bare data set in the syntax the first byte picks), then asks the read
// object for what the image code asks: frames, window, spacing, palettes,
// and a copy.
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFError.h"
#include "util/MemVMkStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CTagDic* dictionary = [] {
        auto* d = new CTagDic;
        d->loadResource(CTagDic::kTextResourceId);
        return d;
    }();
    if (size < 1)
        return 0;
    static const char* const kDefaults[] = {"", "1.2.840.10008.1.2", "1.2.840.10008.1.2.1", "1.2.840.10008.1.2.2"};
    const std::uint8_t options = data[0];
    MemVMkStream stream(false);
    stream.attach(data + 1, size - 1);
    SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
    SFErrorList errors;
    if (!file->parse(&stream, size - 1, (options & 0x80) != 0, kDefaults[options & 3], nullptr,
                     (options & 0x40) ? &errors : nullptr))
        return 0;
    const std::uint8_t* bytes = nullptr;
    std::uint64_t length = 0;
    for (int i = 0; i < 4; ++i)
        file->getFrameData(bytes, length, i);
    double a = 0, b = 0;
    file->getDefaultWindow(a, b, 0, 0);
    file->getWindowFromPixelRange(a, b);
    file->setPixelSpacingMode((options >> 2) & 7);
    file->getPixelSpacing(a, b, 0);
    static std::uint8_t table[1 << 16];
    for (int c = 0; c < 3; ++c)
        file->getPaletteLUT(table, (options & 0x20) ? 16 : 8, c);
    SFDicomFile::Ptr copy = file->clone(false);
    std::string name;
    copy->getTransferSyntaxName(name);
    return 0;
}
