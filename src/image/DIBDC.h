#pragma once

// A painter on a device-independent bitmap, so that any drawing code can
// paint into it: between create() and the destruction the painter draws
// into the bitmap's section. 8-bit bitmaps are painted as grey levels (the
// byte is the luminance), 16-bit ones as 16-bit grey, 24-bit ones in colour;
// 1-bit bitmaps are painted in grey and set where the grey is at least half.

#include "image/DIBImage.h"

#include <QImage>
#include <QPainter>

#include <memory>

class QPaintDevice;

class DIBDC {
public:
    DIBDC(int width, int height, int bitsPerSample, int samplesPerPixel, const RGBQUAD* palette);
    ~DIBDC();
    DIBDC(const DIBDC&) = delete;
    DIBDC& operator=(const DIBDC&) = delete;

    // Makes the section and starts the painter on it; the reference device
    // (may be null) is not needed here. False when the section cannot be
    // made.
    bool create(QPaintDevice* reference = nullptr);
    // Ends the painting: the bitmap's pixels are then complete (also done by
    // the destructor).
    void finish();

    QPainter* painter() { return painter_.isActive() ? &painter_ : nullptr; }
    DIBImage* image() { return image_.get(); }

private:
    std::unique_ptr<DIBImage> image_;
    QImage surface_;
    QPainter painter_;
    bool packMono_ = false;
};
