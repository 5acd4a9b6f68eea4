#include "image/DIBDC.h"

DIBDC::DIBDC(int width, int height, int bitsPerSample, int samplesPerPixel, const RGBQUAD* palette)
    : image_(std::make_unique<DIBImage>(width, height, bitsPerSample, samplesPerPixel, palette))
{
}

DIBDC::~DIBDC()
{
    finish();
}

bool DIBDC::create(QPaintDevice* /*reference*/)
{
    finish();
    QImage* section = image_->getBitmap();
    if (!section)
        return false;
    // A view of the section's bytes in a format the painter draws on.
    switch (section->format()) {
    case QImage::Format_Indexed8:
        surface_ = QImage(section->bits(), section->width(), section->height(), section->bytesPerLine(),
                          QImage::Format_Grayscale8);
        break;
    case QImage::Format_Mono:
        surface_ = QImage(section->width(), section->height(), QImage::Format_Grayscale8);
        if (surface_.isNull())
            return false;
        for (int y = 0; y < section->height(); ++y) {
            const uchar* in = section->constScanLine(y);
            uchar* out = surface_.scanLine(y);
            for (int x = 0; x < section->width(); ++x)
                out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
        }
        packMono_ = true;
        break;
    default:
        surface_ = QImage(section->bits(), section->width(), section->height(), section->bytesPerLine(),
                          section->format());
        break;
    }
    return painter_.begin(&surface_);
}

void DIBDC::finish()
{
    if (painter_.isActive())
        painter_.end();
    if (packMono_) {
        QImage* section = image_->getBitmap();
        for (int y = 0; section && y < section->height(); ++y) {
            const uchar* in = surface_.constScanLine(y);
            uchar* out = section->scanLine(y);
            std::fill(out, out + section->bytesPerLine(), uchar(0));
            for (int x = 0; x < section->width(); ++x)
                if (in[x] >= 128)
                    out[x >> 3] |= uchar(0x80 >> (x & 7));
        }
        packMono_ = false;
    }
    surface_ = QImage();
}
