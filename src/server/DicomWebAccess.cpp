// The image access reaches a DICOMweb server through the facade's own
// requests.

#include "server/DicomWeb.h"

#include "dicom/SFDicomFile.h"

bool DicomWeb::retrieveMetadata(ImageInfo& image, Logger* logger, SFDicomFile& file)
{
    return retrieveMetadata(&image, logger, &file);
}

boost::intrusive_ptr<SFDicomFile> DicomWeb::retrieveInstance(ImageInfo& image, CTagDic* dictionary, Logger* logger)
{
    return retrieveInstance(&image, dictionary, logger);
}

bool DicomWeb::retrieveInstanceToFile(ImageInfo& image, Logger* logger, const std::filesystem::path& path)
{
    return retrieveInstanceToFile(&image, logger, path.string());
}

bool DicomWeb::retrieveFramePixels(ImageInfo& image, Logger* logger)
{
    return retrieveFramePixels(&image, logger);
}

void DicomWeb::retrieveThumbnail(ImageInfo& image, Logger* logger)
{
    retrieveThumbnail(&image, logger);
}

bool DicomWeb::retrieveThumbnailImage(ImageInfo& image, CTagDic* dictionary, Logger* logger)
{
    return retrieveThumbnailImage(&image, dictionary, logger);
}

void DicomWeb::searchThumbnail(ImageInfo& image, Logger* logger)
{
    searchThumbnail(&image, logger);
}
