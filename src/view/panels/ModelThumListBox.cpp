#include "view/panels/ModelThumListBox.h"

#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "util/Logger.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ModelThumListBox::ModelThumListBox(QWidget* owner, const std::vector<ImageModel*>* models)
    : ThumListWnd(true, owner), m_owner(owner), m_models(models)
{
    setColors(makeColorRef(0, 0, 0), makeColorRef(255, 255, 255), makeColorRef(208, 208, 208), kPenSolid);
}

bool ModelThumListBox::create(const QRect& rect, int controlId)
{
    // A vertical list: one item fills the width of the window.
    if (!ThumListWnd::create(true, m_owner, controlId, QRect()))
        return false;
    setItemSize(-1, false);
    setGeometry(rect);
    return true;
}

int ModelThumListBox::getItemCount() const
{
    return m_models ? static_cast<int>(m_models->size()) : 0;
}

void ModelThumListBox::drawItem(QPainter& painter, int index, const QRect& cell)
{
    if (!m_models || index < 0 || index >= getItemCount())
        return;
    ImageModel* model = (*m_models)[static_cast<std::size_t>(index)];
    if (!model)
        return;
    ImageInfo* image = model->getFocusImage();
    if (!image)
        return;
    if (!model->loadImage(image, nullptr, nullptr, nullptr, nullptr, false, ImageModel::LoadOptions{})) {
        if (Logger* logger = util::appLogger())
            logger->write(Logger::kError, util::getMessage(msg::ModelThumListBoxGetModelFailedToLoadImages_2496));
    }
    if (image->hasImageError())
        return;
    painter.save();
    painter.translate(cell.topLeft());
    image->drawBitmap(&painter, cell.width(), cell.height(), -1, 1);
    painter.restore();
}

// The keys and the double click do nothing in this list.
void ModelThumListBox::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
}

void ModelThumListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->ignore();
}
