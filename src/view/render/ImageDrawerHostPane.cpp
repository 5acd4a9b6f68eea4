// The base host's answers for the pane-level drawers and thumbnails: no
// marks, curves, key objects or volume; the image's own flag; pictures from
// "icons/" beside the program, else generated ones.

#include "view/render/ImageDrawerHost.h"

#include "model/ImageDataService.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/StudySources.h"
#include "model/document/ImageModel.h"
#include "server/LocalImageAccess.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <exception>
#include <map>
#include <mutex>
#include <utility>

namespace {

const char* pictureName(ImageDrawerHost::Picture kind)
{
    switch (kind) {
    case ImageDrawerHost::kFlagIcon: return "flag";
    case ImageDrawerHost::kSecondStatusIcon: return "status2";
    case ImageDrawerHost::kKeyObjectIcon: return "keyobject";
    case ImageDrawerHost::kNoImage: return "noimage";
    case ImageDrawerHost::kWebPlaceholder: return "webplaceholder";
    case ImageDrawerHost::kMovieIcon: return "movie";
    case ImageDrawerHost::kImageListIcon: return "imagelist";
    case ImageDrawerHost::kAnnotationIcon: return "annotation";
    case ImageDrawerHost::kAttachmentIcon: return "attachment";
    case ImageDrawerHost::kSopClassIcon: return "sopclass";
    }
    return "picture";
}

// A generated picture: a framed square in a colour of its kind.
QImage generatedPicture(ImageDrawerHost::Picture kind, int size)
{
    static const QRgb colours[] = {qRgb(230, 60, 60),   qRgb(60, 140, 230), qRgb(240, 200, 40), qRgb(90, 90, 90),
                                   qRgb(120, 120, 200), qRgb(60, 200, 120), qRgb(200, 140, 60), qRgb(220, 90, 200),
                                   qRgb(160, 160, 60),  qRgb(140, 140, 140)};
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(QRect(1, 1, size - 2, size - 2), QColor(colours[int(kind) % 10]));
    painter.setPen(QColor(32, 32, 32));
    painter.drawRect(QRect(1, 1, size - 3, size - 3));
    return picture;
}

} // namespace

bool ImageDrawerHost::studyMark(const StudyInfo&, StudyMark&)
{
    return false;
}

bool ImageDrawerHost::isRegistered(ImageModel&)
{
    return false;
}

int ImageDrawerHost::judgingType(ImageModel& model)
{
    return model.isJudgementMode() ? model.getJudgementView() : 0;
}

bool ImageDrawerHost::isFlagged(const ImageInfo& image)
{
    return image.getUserFlag();
}

bool ImageDrawerHost::hasSecondStatus(const ImageInfo&)
{
    return false;
}

std::vector<ImageDrawerHost::KeyObjectNote> ImageDrawerHost::keyObjectNotes(const ImageInfo&)
{
    return {};
}

int ImageDrawerHost::layOutCurves(ImageModel&, ImageInfo&, const RECT&)
{
    return 0;
}

void ImageDrawerHost::drawCurveList(QPainter*, ImageModel&, ImageInfo&, int) {}

bool ImageDrawerHost::convertObliquePlane(ImageModel&, int, dPain&)
{
    return false;
}

bool ImageDrawerHost::obliqueRotationCentre(ImageModel&, double&, double&)
{
    return false;
}

void ImageDrawerHost::drawToolOverlay(QPainter*, ImageModel&, ImageInfo&, int) {}

int ImageDrawerHost::markedPosition(ImageModel&)
{
    return -1;
}

std::string ImageDrawerHost::dsaMode(ImageModel&)
{
    return {};
}

std::vector<int> ImageDrawerHost::dsaFrames(ImageModel&)
{
    return {};
}

QImage ImageDrawerHost::picture(Picture kind, int size, const std::string&)
{
    if (size <= 0 || size > 1024)
        return QImage();
    static std::mutex mutex;
    static std::map<std::pair<int, int>, QImage> cache;
    std::lock_guard lock(mutex);
    const auto key = std::make_pair(int(kind), size);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    QImage picture;
    if (QCoreApplication::instance()) {
        const QString path =
            QCoreApplication::applicationDirPath() + QStringLiteral("/icons/") + QString::fromLatin1(pictureName(kind)) +
            QStringLiteral(".png");
        QImage file(path);
        if (!file.isNull())
            picture = file.size() == QSize(size, size)
                          ? file.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                          : file.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (picture.isNull())
        picture = generatedPicture(kind, size);
    cache.emplace(key, picture);
    return picture;
}

bool ImageDrawerHost::isWebPlaceholder(const StudyInfo& study)
{
    const DicomWebSource* source = study.getDicomWebSource();
    return source && source->isPlaceholder();
}

bool ImageDrawerHost::poolMark(const StudyInfo&, StudyMark&)
{
    return false;
}

bool ImageDrawerHost::isThinSlice(const SeriesInfo&)
{
    return false;
}

bool ImageDrawerHost::hasSubImages(const ImageInfo& image)
{
    return !image.getTiledFrames().empty();
}

bool ImageDrawerHost::loadThumbnailImage(ImageInfo& image, int mode)
{
    constexpr int kThumbnailLoad = 0x1000;
    if (!image.getDicomPath().empty() || image.hasJpegPath()) {
        try {
            getLocalImage(nullptr, ImageModel::dictionary(), nullptr, image, mode);
        } catch (const std::exception&) {
            return false;
        }
        return image.hasImage();
    }
    ImageDataService* service = ImageDataService::instance();
    return service && service->requestImageData(nullptr, image, mode | kThumbnailLoad);
}
