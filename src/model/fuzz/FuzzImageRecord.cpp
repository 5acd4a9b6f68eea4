// Feeds arbitrary bytes to the file reader as a Part-10 stream and reads
// the object into a study, a series and image records the way the folder
// loader does: study columns, series columns, image slots and parameters,
// one record per frame the pixel data holds.
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "model/ImageDicomConvUtil.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "util/MemVMkStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CTagDic* dictionary = [] {
        auto* d = new CTagDic;
        d->loadResource(CTagDic::kTextResourceId);
        ImageDicomConvUtil::readReserveSettings(nullptr);
        return d;
    }();
    if (size < 1)
        return 0;
    static constexpr int kSources[] = {1, 3, 5, 6};
    const std::uint8_t options = data[0];
    MemVMkStream stream(false);
    stream.attach(data + 1, size - 1);
    SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
    if (!file->parse(&stream, size - 1, false, "", nullptr, nullptr))
        return 0;
    StudyInfo study(kSources[options & 3]);
    ImageDicomConvUtil::readStudyRecord(*file, study);
    auto* series = new SeriesInfo(&study, false);
    study.addChild(series);
    ImageDicomConvUtil::readSeriesRecord(*file, *series);
    auto* image = new ImageInfo(&study, false, false);
    ImageDicomConvUtil::readImageRecord(*file, series, *image, (options & 4) != 0);
    for (int i = 0; i < series->getImageCount(); ++i)
        if (const ImageParam* param = series->getImage(i)->getPrimaryParam())
            (void)param->frameTimeOffset;
    ImageInfo loose(&study, false, false);
    ImageDicomConvUtil::readImageRecord(*file, nullptr, loose, false);
    loose.getOrCreateAlternateParam()->readFromDicom(*file, int(options >> 3) - 1, false);
    loose.completeAttributes();
    return 0;
}
