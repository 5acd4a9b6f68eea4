#include "server/DicomWebWadoUri.h"

#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "server/DicomWeb.h"
#include "server/DicomWebThumbnailResultHandler.h"
#include "settings/IniFile.h"
#include "settings/UrlEncode.h"

#include <charconv>

DicomWebWadoUri::DicomWebWadoUri(DicomWeb* owner_, const std::string& url_) : owner(owner_), url(url_) {}

void DicomWebWadoUri::loadSettings(IniFile* ini, const std::string& section)
{
    if (!ini)
        return;
    saveThumbnail = ini->getBool(section, "SAVE_THUMBNAIL", false);
    connectTimeout = ini->getInt(section, "WADO_CONNECT_TIMEOUT", 30, 0, 0);
    receiveTimeout = ini->getInt(section, "WADO_RECV_TIMEOUT", 180, 0, 0);
    sendTimeout = ini->getInt(section, "WADO_SEND_TIMEOUT", 180, 0, 0);
}

std::string DicomWebWadoUri::thumbnailUrl(const ImageInfo& image, int size) const
{
    if (!image.getStudy())
        return {};
    std::string address = url + "?requestType=WADO&studyUID=" + util::urlEncode(image.getStudy()->getValue(12, 0)) +
                          "&seriesUID=" + util::urlEncode(image.getAttr(42));
    if (!(owner && owner->isSeriesThumbnailMode())) {
        address += "&objectUID=" + util::urlEncode(image.getWebInstanceUID(false));
        const std::string& position = image.getAttr(4);
        if (!position.empty()) {
            int value = 0;
            std::from_chars(position.data(), position.data() + position.size(), value);
            address += "&frameNumber=" + std::to_string(value + 1);
        }
    }
    const std::string side = std::to_string(size);
    return address + "&contentType=" + util::urlEncode("image/jpeg") + "&rows=" + side + "&columns=" + side;
}

void DicomWebWadoUri::retrieveThumbnail(ImageInfo* image, Logger* log, int size, bool useContentLength,
                                        int bufferSize) const
{
    if (!image || !image->getStudy())
        return;
    DicomWebThumbnailResultHandler handler(log, image);
    handler.fetch(DicomWebThumbnailResultHandler::kWadoUri, thumbnailUrl(*image, size), saveThumbnail,
                  useContentLength, bufferSize, connectTimeout, receiveTimeout, sendTimeout);
}
