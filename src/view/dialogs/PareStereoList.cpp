#include "view/dialogs/PareStereoList.h"

#include "model/ImageDataService.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoList.h"
#include "model/StudyInfo.h"
#include "view/render/ImageDrawer.h"

#include <exception>

namespace {

constexpr int kPairThumbnailStyle = 4;

} // namespace

PareStereoList::PareStereoList(ImageInfoList& images, QWidget* parent) :
    ThumListWnd(false, parent), images_(images), drawer_(std::make_unique<ImageDrawer>(nullptr, ImageDrawer::kScreen))
{
    drawer_->setShowOverlayText(true);
}

PareStereoList::~PareStereoList() = default;

int PareStereoList::getItemCount() const
{
    return static_cast<int>(images_.size());
}

ImageInfo* PareStereoList::getImage(int index) const
{
    if (index < 0 || index >= getItemCount())
        return nullptr;
    ImageInfo* image = images_[static_cast<std::size_t>(index)];
    if (!image || image->getPixelImage() || image->hasImageError())
        return image;
    const StudyInfo* study = image->getStudy();
    const int kind = study ? study->getSourceKind() : -1;
    ImageDataService* service = ImageDataService::instance();
    if (!service || (kind != StudyInfo::kSourceServer && kind != StudyInfo::kSourceLocalStore))
        return image;
    try {
        service->requestImageData(nullptr, *image, kind == StudyInfo::kSourceServer ? 0 : 2);
    } catch (const std::exception& e) {
        image->setImageError(true, e.what());
    }
    return image;
}

void PareStereoList::drawItem(QPainter& painter, int index, const QRect& cell)
{
    ImageInfo* image = getImage(index);
    if (!image || image->hasImageError())
        return;
    const RECT r{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1};
    drawer_->drawThumbnail(&painter, r, nullptr, image, kPairThumbnailStyle);
}
