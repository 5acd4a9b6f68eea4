#include "view/panels/SeriesThumbList.h"

#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "view/render/ImageDrawer.h"

#include <QPainter>

namespace {

// The caption with the modality, series number and image count.
constexpr int kCaptionStyle = 3;
constexpr int kSeriesNumberColumn = 1;
constexpr int kSeriesDescriptionColumn = 8;

} // namespace

SeriesThumbList::SeriesThumbList(QWidget* parent)
    : ThumListWnd(false, parent), drawer_(std::make_unique<ImageDrawer>(nullptr, ImageDrawer::kScreen))
{
    setObjectName(QStringLiteral("seriesThumbList"));
    drawer_->setThumbnailRepaintRequest([this] { repaintItems(-1, false); });
    // Cells as high as the strip.
    setItemSize(-1, false);
}

SeriesThumbList::~SeriesThumbList() = default;

void SeriesThumbList::setStudy(StudyInfo* study)
{
    study_ = study;
    series_.clear();
    if (study)
        for (int i = 0; i < study->getChildCount(); ++i)
            if (SeriesInfo* s = study->getSeries(i))
                series_.push_back(s);
    clear();
    redraw();
}

SeriesInfo* SeriesThumbList::getSeriesAt(int index) const
{
    return index >= 0 && index < getItemCount() ? series_[static_cast<std::size_t>(index)] : nullptr;
}

void SeriesThumbList::drawItem(QPainter& painter, int index, const QRect& cell)
{
    SeriesInfo* series = getSeriesAt(index);
    if (!series)
        return;
    const RECT r{cell.left() + 2, cell.top() + 2, cell.right() - 1, cell.bottom() - 1};
    drawer_->drawThumbnail(&painter, r, series, series->getThumbnailImage(false), kCaptionStyle);
}

std::string SeriesThumbList::getToolTipText(int index) const
{
    const SeriesInfo* series = getSeriesAt(index);
    if (!series)
        return {};
    std::string text = series->getValue(kSeriesNumberColumn, 0);
    const std::string& description = series->getValue(kSeriesDescriptionColumn, 0);
    if (!description.empty())
        text += (text.empty() ? "" : " ") + description;
    return text;
}
