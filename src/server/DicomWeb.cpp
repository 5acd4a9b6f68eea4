#include "server/DicomWeb.h"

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
    if (isSubServer) {
        const std::string n = std::to_string(subServerIndex);
        wadoUriUrl = s.getString("SERVER", "SUB_WADOURI" + n, "");
        wadoRsUrl = s.getString("SERVER", "SUB_WADOURL" + n, "");
    } else {
        wadoUriUrl = s.getString(section, "WADOURI", "");
        wadoRsUrl = s.getString(section, "WADOURL", "");
    }
    useContentLength = s.getBool(section, "USE_CONTENTLENGTH_BUFFERSIZE", false);
    bufferSize = s.getInt(section, "RETRIEVE_BUFFERSIZE", 131070, 0, 0);
    return true;
}
