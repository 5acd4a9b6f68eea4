// Feeds arbitrary reply item streams to the reply handlers of the image
// file requests: the first byte chooses the handler (0 series and image rows
// of a study, 1 the same rows into one image, 2 a DICOM header, 3 a whole
// DICOM object, 4 and above JPEG frames assembled into an object).
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "server/ImageFileHandlers.h"
#include "server/SeriesImageResultHandler.h"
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

void parse(VMkHandler& handler, const std::uint8_t* data, std::size_t size)
{
    MemVMkStream stream;
    stream.attach(data, size);
    try {
        handler.parse(stream);
    } catch (const VMkReadException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t kind = data[0];
    ++data, --size;
    switch (kind) {
    case 0: {
        StudyInfo study(StudyInfo::kSourceServer);
        SeriesImageResultHandler handler(&study, (size & 1) != 0);
        parse(handler, data, size);
        break;
    }
    case 1: {
        StudyInfo study(StudyInfo::kSourceServer);
        ImageInfo image(&study, false, false);
        SeriesImageResultHandler handler(&image);
        parse(handler, data, size);
        break;
    }
    case 2:
    case 3: {
        SFDicomFile::Ptr file = SFDicomFile::create(dictionary());
        DicomFileResultHandler handler(file.get(), nullptr, kind == 2);
        parse(handler, data, size);
        break;
    }
    default: {
        SFDicomFile::Ptr file = SFDicomFile::create(dictionary());
        JpegFileResultHandler handler(file.get(), nullptr, kind % 2 ? 2u : 1u);
        parse(handler, data, size);
        std::string written;
        file->getString(written, 0x0028, 0x0004);
        break;
    }
    }
    return 0;
}
