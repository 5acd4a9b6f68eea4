#pragma once

// Scenes of the renderer tests: synthetic 16-bit images in a real stack,
// drawn into RGB32 images, and the probes and fakes the tests share.

#include "annotation/Annotation.h"
#include "annotation/AntDrawContext.h"
#include "annotation/AntObject.h"
#include "image/VMkImage.h"
#include "image/codec/PixelFormat.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "model/document/ImageModel.h"
#include "util/Messages.h"
#include "view/render/ImageDrawer.h"
#include "view/render/ImageDrawerHost.h"
#include "view/render/ImageDrawerSettings.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace render_test {

// A 16-bit image of 12 stored bits; value(x, y) gives each pixel.
inline std::unique_ptr<VMkImage> image16(int width, int height, const std::function<int(int, int)>& value)
{
    std::vector<std::uint16_t> pixels(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = std::uint16_t(value(x, y));
    PixelFormat format;
    format.size = {width, height};
    format.bitsAllocated = 16;
    format.bitsStored = 12;
    PixelInput input;
    input.data = reinterpret_cast<const std::uint8_t*>(pixels.data());
    input.length = pixels.size() * 2;
    std::unique_ptr<VMkImage> image = VMkImage::create(0, format, PixelCompression::Native, input);
    if (image)
        image->setWindow(4096, 2048);
    return image;
}

inline std::unique_ptr<VMkImage> uniform16(int width, int height, int value)
{
    return image16(width, height, [value](int, int) { return value; });
}

// A record of the pixels.
inline ImageInfo* recordOf(std::unique_ptr<VMkImage> pixels)
{
    auto* record = new ImageInfo(nullptr, false, false);
    record->setPixelImage(pixels.release());
    return record;
}

// A stack owning its records; the first is the focus.
struct Scene {
    explicit Scene(std::vector<ImageInfo*> records = {})
    {
        if (records.empty())
            records.push_back(recordOf(uniform16(100, 100, 4000)));
        model.setImages(records, true);
    }
    ImageInfo* image() const { return model.getImageAt(0); }
    ImageModel model;
};

// An RGB32 target filled with a colour.
inline QImage target(int width, int height, QRgb fill = qRgb(0, 0, 0))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// ImageDrawer::draw into the image with the usual drawing option.
inline bool drawInto(ImageDrawer& drawer, QImage& out, ImageModel& model, ImageInfo* image, double zoom = 0,
                     RECT sourceRect = {}, bool whiteBackground = false, RECT textRect = {})
{
    QPainter painter(&out);
    const SIZE size{out.width(), out.height()};
    return drawer.draw(&painter, &model, image, 8, zoom, 0, size, sourceRect, textRect, false, whiteBackground);
}

// The grey the image layer alone gives a record's centre (its own drawing
// into a pane of its size).
inline int referenceGrey(const ImageInfo& record)
{
    ImageInfo copy(record, true, false);
    const int w = copy.getWidth(), h = copy.getHeight();
    copy.rescaleForWindow(w, h, false, nullptr, true);
    QImage pane = target(w, h);
    QPainter painter(&pane);
    copy.draw(&painter, 8, nullptr, nullptr, 0, 0);
    painter.end();
    return qGray(pane.pixel(w / 2, h / 2));
}

// A line across the image in image coordinates; records when it is drawn.
class LineObject : public AntObject {
public:
    LineObject(std::string author, QRgb colour, int y, std::vector<std::string>* order = nullptr)
        : AntObject("line"), colour_(colour), y_(y), order_(order)
    {
        setAuthor(std::move(author));
    }
    std::unique_ptr<AntObject> clone() const override { return std::make_unique<LineObject>(*this); }
    void draw(const AntDrawContext& context) const override
    {
        ++*drawn;
        if (order_)
            order_->push_back("annotation");
        context.dc->save();
        context.dc->setPen(QPen(QColor(colour_), 3));
        context.dc->drawLine(0, y_, 2000, y_);
        context.dc->restore();
    }
    // Shared with the copies the working copy of a record makes.
    std::shared_ptr<int> drawn = std::make_shared<int>(0);

private:
    QRgb colour_;
    int y_;
    std::vector<std::string>* order_;
};

// Installs a host for the scope of a test.
struct HostScope {
    explicit HostScope(ImageDrawerHost& host) { ImageDrawerHost::install(&host); }
    ~HostScope() { ImageDrawerHost::install(nullptr); }
};

// Restores the renderer settings at the end of a test.
struct SettingsScope {
    SettingsScope() : saved(ImageDrawer::settings()) {}
    ~SettingsScope() { ImageDrawer::settings() = saved; }
    ImageDrawerSettings saved;
};

} // namespace render_test
