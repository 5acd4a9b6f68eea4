#include "server/DicomWeb.h"

#include "dicom/SFDicomFile.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "server/DicomWebQido.h"
#include "server/DicomWebWado.h"
#include "server/DicomWebWadoUri.h"
#include "settings/IniFile.h"

#include <algorithm>

DicomWeb::DicomWeb(bool forClient_, int id_) : forClient(forClient_), id(id_) {}

DicomWeb::~DicomWeb() = default;

bool DicomWeb::loadServer(IniFile* optionIni, IniFile* ini)
{
    return load(optionIni, ini, id == 0 ? std::string("SERVER") : "DICOMWEB:" + std::to_string(id));
}

bool DicomWeb::loadSubServer(IniFile* optionIni, IniFile* ini, const std::string& section_, int index)
{
    isSubServer = true;
    subServerIndex = index;
    return load(optionIni, ini, section_);
}

bool DicomWeb::load(IniFile* optionIni, IniFile* ini, const std::string& section_)
{
    section = section_;
    if (!ini)
        return true;
    const IniFile& s = *ini;
    queryEnabled = s.getBool(section, "QUERY", false);
    qidoUrl = s.getString(section, "QIDORS", "");
    if (!qidoUrl.empty()) {
        qido = std::make_unique<DicomWebQido>(this, qidoUrl);
        qido->loadSettings(ini, section);
    }
    retrieveOnlySeries = s.getBool(section, "RETRIEVE_ONLY_SERIES", false);
    clientSeriesThumbnail = s.getBool(section, "RETRIEVE_CLIENT_SERIES_THUMBNAIL", false);
    clientThumbnailType = std::clamp(s.getInt(section, "RETRIEVE_CLIENT_THUMBNAIL_TYPE", 0, 0, 0), 0,
                                     kLastDicomWebThumbnail);
    imageThumbnailType = std::clamp(s.getInt(section, "RETRIEVE_IMAGE_THUMBNAIL_TYPE", 0, 0, 0), 0,
                                    kLastDicomWebThumbnail);
    thumbnailSize = s.getInt(section, "RETRIEVE_THUMBNAIL_SIZE", 80, 0, 0);
    if (id == 0 && optionIni && optionIni->getBool("OPTION", "USE_XJPEG_FOR_THUMBNAIL", false)) {
        clientThumbnailType = imageThumbnailType = kThumbnailXJpeg;
        thumbnailSize = optionIni->getInt("OPTION", "XJPEG_THUMBNAIL_SIZE", 80, 0, 0);
    }
    const std::string n = std::to_string(subServerIndex);
    wadoUriUrl = isSubServer ? s.getString("SERVER", "SUB_WADOURI" + n, "") : s.getString(section, "WADOURI", "");
    if (!wadoUriUrl.empty()) {
        wadoUri = std::make_unique<DicomWebWadoUri>(this, wadoUriUrl);
        wadoUri->loadSettings(ini, section);
    }
    wadoRsUrl = isSubServer ? s.getString("SERVER", "SUB_WADOURL" + n, "") : s.getString(section, "WADOURL", "");
    if (!wadoRsUrl.empty()) {
        wadoRs = std::make_unique<DicomWebWado>(this, wadoRsUrl);
        wadoRs->loadSettings(optionIni, ini, section);
    }
    useContentLength = s.getBool(section, "USE_CONTENTLENGTH_BUFFERSIZE", false);
    bufferSize = s.getInt(section, "RETRIEVE_BUFFERSIZE", 131070, 0, 0);
    return true;
}

bool DicomWeb::isFuzzyMatching() const
{
    return qido && qido->fuzzyMatching;
}

std::string DicomWeb::getQidoLabel() const
{
    return qido ? qido->label : std::string();
}

bool DicomWeb::isRenderedFrameRetrieval() const
{
    return wadoRs && wadoRs->renderedFrames;
}

bool DicomWeb::canRetrieveInstance(const ImageInfo* image) const
{
    return wadoRs && wadoRs->canRetrieveInstance(image);
}

bool DicomWeb::mayUseWado(const ImageInfo* image)
{
    const StudyInfo* study = image ? image->getStudy() : nullptr;
    if (!study)
        return false;
    return study->getSourceKind() == StudyInfo::kSourceDicomWeb || image->getAttr(30) == "0";
}

bool DicomWeb::canRetrieveThumbnail(const ImageInfo* image) const
{
    const int type = selectedThumbnailType();
    if (type < kThumbnailWadoUri || type > kThumbnailResource || !mayUseWado(image))
        return false;
    return type == kThumbnailWadoUri ? wadoUri != nullptr : wadoRs != nullptr;
}

bool DicomWeb::canRetrieveThumbnailImage(const ImageInfo* image) const
{
    return selectedThumbnailType() == kThumbnailInstance && mayUseWado(image) && wadoRs != nullptr;
}

bool DicomWeb::canSearchThumbnail(const ImageInfo* image) const
{
    return selectedThumbnailType() == kThumbnailQido && image && image->getStudy() &&
           image->getStudy()->getSourceKind() == StudyInfo::kSourceDicomWeb && qido != nullptr;
}

bool DicomWeb::searchStudies(VMkRequester* server, StudyInfoList& studies, const std::string& query, Logger* log,
                             int limit) const
{
    return qido && qido->searchStudies(server, studies, query, log, useContentLength, bufferSize, limit, 0);
}

bool DicomWeb::searchSeries(StudyInfo* study, Logger* log, bool onlySeries, void* context) const
{
    return qido && qido->searchSeries(study, log, context, useContentLength, bufferSize,
                                      onlySeries && retrieveOnlySeries, 0);
}

bool DicomWeb::searchThumbnail(ImageInfo* image, Logger* log) const
{
    return canSearchThumbnail(image) && qido->searchThumbnail(image, log, useContentLength, bufferSize);
}

void DicomWeb::retrieveThumbnail(ImageInfo* image, Logger* log) const
{
    const int type = selectedThumbnailType();
    if (type == kThumbnailWadoUri) {
        if (wadoUri)
            wadoUri->retrieveThumbnail(image, log, thumbnailSize, useContentLength, bufferSize);
    } else if (wadoRs) {
        wadoRs->retrieveThumbnail(type, image, log, thumbnailSize, thumbnailSize, useContentLength, bufferSize);
    }
}

bool DicomWeb::retrieveThumbnailImage(ImageInfo* image, CTagDic* dic, Logger* log) const
{
    return selectedThumbnailType() == kThumbnailInstance && image && wadoRs &&
           wadoRs->retrieveThumbnailImage(image, dic, log, useContentLength, bufferSize);
}

boost::intrusive_ptr<SFDicomFile> DicomWeb::retrieveInstance(ImageInfo* image, CTagDic* dic, Logger* log) const
{
    return wadoRs ? wadoRs->retrieveInstance(image, dic, log, useContentLength, bufferSize) : nullptr;
}

boost::intrusive_ptr<SFDicomFile> DicomWeb::retrieveInstanceByUID(StudyInfo* study, const std::string& seriesUid,
                                                                  const std::string& sopInstanceUid,
                                                                  const std::string& transferSyntax, CTagDic* dic,
                                                                  Logger* log) const
{
    return wadoRs ? wadoRs->retrieveInstanceByUID(study, seriesUid, sopInstanceUid, transferSyntax, dic, log,
                                                  useContentLength, bufferSize)
                  : nullptr;
}

bool DicomWeb::retrieveInstanceToFile(ImageInfo* image, Logger* log, const std::string& path) const
{
    return wadoRs && wadoRs->retrieveInstanceToFile(image, log, path, useContentLength, bufferSize);
}

bool DicomWeb::retrieveFrames(ImageInfo* image, Logger* log) const
{
    return wadoRs && wadoRs->retrieveBulkData(image, log, useContentLength, bufferSize);
}

bool DicomWeb::retrieveFramePixels(ImageInfo* image, Logger* log) const
{
    return wadoRs && wadoRs->retrieveFramePixels(image, log, useContentLength, bufferSize);
}

bool DicomWeb::retrieveMetadata(ImageInfo* image, Logger* log, SFDicomFile* file) const
{
    return wadoRs && wadoRs->retrieveMetadata(image, log, file, useContentLength, bufferSize);
}
