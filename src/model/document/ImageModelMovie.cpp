// Movie images through the movie server: the request address of a movie
// image, its client and the playback graph over the image's rectangle.
#include "model/document/ImageModel.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFile.h"
#include "settings/UrlEncode.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <cmath>

namespace {

constexpr int kStudyCreateDateColumn = 44;
constexpr int kStudyInstanceUidColumn = 12;

// The movie server's drawing notification: the overlay text and frames of
// the stack go over the movie frame.
bool onMovieNotification(void* context, int kind, void* dc, const void* rect, int value, ImageInfo* image,
                         const void* decorations, int flags)
{
    (void)context, (void)dc, (void)rect, (void)value, (void)image, (void)decorations, (void)flags;
    // The tile decorations are drawn by the pane from its own painting in
    // this edition; the notification is taken as handled.
    return kind == 40;
}

} // namespace

std::string ImageModel::makeMovieRequestAddress(const std::string& base, const std::string& createDate,
                                                const std::string& studyUid, const std::string& seriesUid,
                                                const std::string& sopUid, const std::string& disc,
                                                const std::string& side)
{
    return base + "?getMovie&date=" + util::urlEncode(createDate) + "&std=" + util::urlEncode(studyUid) +
           "&srs=" + util::urlEncode(seriesUid) + "&sop=" + util::urlEncode(sopUid) + "&disc=" + util::urlEncode(disc) +
           "&side=" + util::urlEncode(side);
}

std::string ImageModel::findMovieServerAddress(const ImageInfo& image) const
{
    IAppContext* context = util::appContext();
    const IniFile* ini = context ? context->getIniFile(1) : nullptr;
    std::string base = ini ? ini->getString("SERVER", "MOVIESERVER", "") : std::string();
    const StudyInfo* study = image.getStudy();
    if (!base.empty() || !study || study->getSourceKind() != 1)
        return base;
    if (const VMkRequester* server = study->getServer(false))
        return server->getUrl();
    return ini ? ini->getString("SERVER", "OPTION", "") : std::string();
}

VideoClient* ImageModel::createVideoClient(ImageInfo* image)
{
    if (!VideoClient::isEnabled() || !image)
        return nullptr;
    const std::string base = findMovieServerAddress(*image);
    const StudyInfo* study = image->getStudy();
    const bool serverStudy = study && study->getSourceKind() == 1;
    std::string address;
    if (serverStudy || !base.empty())
        address = makeMovieRequestAddress(base, study ? std::string(study->studyColumn(kStudyCreateDateColumn)) : std::string(),
                                          study ? std::string(study->studyColumn(kStudyInstanceUidColumn)) : std::string(),
                                          image->getAttr(ImageAttr::SeriesInstanceUid),
                                          image->getAttr(ImageAttr::SopInstanceUid),
                                          image->getAttr(ImageAttr::DiscNo), image->getAttr(ImageAttr::DiscSide));

    auto client = std::make_unique<VideoClient>();
    tagCmdNewGraph command;
    const RECT bounds = image->getTiledBounds();
    double x = 0, y = 0;
    image->getDisplayOrigin(x, y, -1);
    command.left = static_cast<int>(std::trunc(x));
    command.top = static_cast<int>(std::trunc(y));
    command.right = command.left + (bounds.right - bounds.left);
    command.bottom = command.top + (bounds.bottom - bounds.top);
    command.address = address;
    command.sopInstanceUid = image->getAttr(ImageAttr::SopInstanceUid);
    command.context = this;
    command.notify = &onMovieNotification;
    Logger* logger = util::appLogger();
    if (!client->newGraph(command)) {
        if (logger)
            logger->write(Logger::kError, util::getMessage(msg::VideoPlaybackGraphCreationFailure_2247));
        client->release();
        client.reset();
    } else if (logger) {
        logger->write(Logger::kMessage, util::getMessage(msg::CreatingVideoPlaybackGraph_2246, address));
    }
    const VideoClientKey key = makeVideoClientKey(image);
    if (videoClients_.count(key)) {
        if (client)
            client->release();
        return nullptr;
    }
    VideoClient* result = client.get();
    videoClients_.emplace(key, std::move(client));
    return result;
}
