#include "view/render/ImageDragCursor.h"

#include "model/ImageInfo.h"

#include <QColor>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

ImageDragCursor::ImageDragCursor(ImageInfo* image, int width, int height, COLORREF background) :
    image_(image), width_(width), height_(height), background_(background)
{
}

ImageDragCursor::~ImageDragCursor()
{
    release();
}

bool ImageDragCursor::create()
{
    release();
    if (width_ <= 0 || height_ <= 0)
        return false;
    auto pixmap = std::make_unique<QPixmap>(width_, height_);
    if (pixmap->isNull())
        return false;
    pixmap->fill(QColor(int(colorRed(background_)), int(colorGreen(background_)), int(colorBlue(background_))));
    {
        QPainter painter(pixmap.get());
        if (image_)
            image_->drawBitmap(&painter, width_, height_, -1, 0);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, width_ - 1, height_ - 1);
    }
    // Every pixel opaque: the picture is its own mask.
    cursor_ = std::make_unique<QCursor>(*pixmap, width_ / 2, height_ / 2);
    pixmap_ = std::move(pixmap);
    return true;
}

void ImageDragCursor::show()
{
    if (!cursor_)
        return;
    if (shown_) {
        QGuiApplication::changeOverrideCursor(*cursor_);
    } else {
        QGuiApplication::setOverrideCursor(*cursor_);
        shown_ = true;
    }
}

void ImageDragCursor::release()
{
    if (shown_) {
        // The arrow first, so that no dropped cursor is ever on screen.
        QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
        QGuiApplication::restoreOverrideCursor();
        shown_ = false;
    }
    cursor_.reset();
    pixmap_.reset();
}
