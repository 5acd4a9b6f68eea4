#include "ui/BmpDC.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

BmpDC::BmpDC() = default;

BmpDC::BmpDC(int width, int height)
{
    create(width, height);
}

BmpDC::~BmpDC() = default;

bool BmpDC::create(int width, int height)
{
    if (width == width_ && height == height_)
        return false;
    release();
    if (width < 0 || height < 0)
        return false;
    width_ = width;
    height_ = height;
    auto image = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    if (image->isNull())
        return false;
    image->fill(Qt::black);
    image_ = std::move(image);
    return true;
}

bool BmpDC::createForWindow(const QWidget* window)
{
    if (!window)
        return false;
    return create(window->width(), window->height());
}

void BmpDC::draw(QPainter& painter, int x, int y) const
{
    if (image_)
        painter.drawImage(x, y, *image_);
}

bool BmpDC::isValid() const
{
    return image_ != nullptr;
}

void BmpDC::release()
{
    image_.reset();
    width_ = 0;
    height_ = 0;
}
