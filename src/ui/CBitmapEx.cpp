#include "ui/CBitmapEx.h"

#include "ui/ResourceModule.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRect>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

// Picture files are read whole; anything larger is not a skin or an icon.
constexpr qint64 kMaxPictureBytes = 256 * 1024 * 1024;
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

std::uint32_t le32(const QByteArray& data, int at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + at;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const QByteArray& data, int at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + at;
    return std::uint16_t(p[0] | p[1] << 8);
}

// The BMP forms the program accepts: the 40-byte information header with a
// bit count of 1, 4, 8, 16, 24 or 32, uncompressed, RLE8 or bit fields.
bool isAcceptedBmp(const QByteArray& data)
{
    if (data.size() < kFileHeaderSize + kInfoHeaderSize)
        return false;
    if (le32(data, kFileHeaderSize) != kInfoHeaderSize)
        return false;
    const unsigned bits = le16(data, kFileHeaderSize + 14);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const std::uint32_t compression = le32(data, kFileHeaderSize + 16);
    return compression == 0 || compression == 1 || compression == 3;
}

QImage normalised(const QImage& image)
{
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QString toQPath(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

} // namespace

CBitmapEx::CBitmapEx() = default;
CBitmapEx::~CBitmapEx() = default;

bool CBitmapEx::setFrames(int frames, int leftCap, int rightCap)
{
    if (frames < 1)
        frames = 1;
    frameHeight_ /= frames;
    if (leftCap + rightCap < width_) {
        leftCap_ = leftCap;
        rightCap_ = rightCap;
        hasCaps_ = leftCap > 0 || rightCap > 0;
    } else {
        leftCap_ = rightCap_ = 0;
        hasCaps_ = false;
    }
    frameCount_ = frames;
    return hasCaps_;
}

bool CBitmapEx::attachHandle(const QImage& image, int frames, int leftCap, int rightCap)
{
    if (image.isNull())
        return false;
    image_ = std::make_unique<QImage>(normalised(image));
    width_ = image_->width();
    frameHeight_ = image_->height();
    setFrames(frames, leftCap, rightCap);
    return true;
}

bool CBitmapEx::loadResource(int id, int frames, int leftCap, int rightCap)
{
    return attachHandle(ResourceModule::current().bitmap(id), frames, leftCap, rightCap);
}

bool CBitmapEx::loadBitmapFile(const std::filesystem::path& path, int frames, int leftCap, int rightCap)
{
    QImageReader reader(toQPath(path), "bmp");
    const QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error("load bitmap error! path=" + path.string() + " : " + reader.errorString().toStdString());
    return attachHandle(image, frames, leftCap, rightCap);
}

bool CBitmapEx::loadImageFile(const std::filesystem::path& path, int frames, int leftCap, int rightCap)
{
    QFile file(toQPath(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return loadFromStream(file, frames, leftCap, rightCap);
}

bool CBitmapEx::loadFromStream(QIODevice& stream, int frames, int leftCap, int rightCap)
{
    const QByteArray data = stream.read(kMaxPictureBytes + 1);
    if (data.size() < kFileHeaderSize || data.size() > kMaxPictureBytes)
        return false;
    const bool bmp = data.startsWith("BM");
    if (bmp && !isAcceptedBmp(data))
        return false;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, bmp ? QByteArray("bmp") : QByteArray());
    return attachHandle(reader.read(), frames, leftCap, rightCap);
}

bool CBitmapEx::createBlank(int width, int height, int, int, const std::vector<QRgb>*)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    attachHandle(image, 1, 0, 0);
    return true;
}

std::unique_ptr<CBitmapEx> CBitmapEx::clone() const
{
    if (!image_)
        return nullptr;
    auto copy = std::make_unique<CBitmapEx>();
    copy->image_ = std::make_unique<QImage>(image_->copy());
    copy->width_ = width_;
    copy->frameHeight_ = frameHeight_;
    copy->frameCount_ = frameCount_;
    copy->leftCap_ = leftCap_;
    copy->rightCap_ = rightCap_;
    copy->hasCaps_ = hasCaps_;
    return copy;
}

std::unique_ptr<CBitmapEx> CBitmapEx::fromClipboard()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return nullptr;
    auto bitmap = std::make_unique<CBitmapEx>();
    if (!bitmap->attachHandle(clipboard->image()))
        return nullptr;
    return bitmap;
}

bool CBitmapEx::draw(QPainter& painter, int x, int y, int w, int h, int index) const
{
    if (!image_ || w <= 0 || h <= 0 || width_ <= 0 || frameHeight_ <= 0)
        return false;
    const int bandTop = frameCount_ > 1 && index >= 0 ? index * frameHeight_ : 0;
    const int bandHeight = frameCount_ > 1 && index >= 0 ? frameHeight_ : frameHeight_ * frameCount_;

    // Each part is cut out first, so that smooth stretching never blends in
    // pixels of a neighbouring frame or part.
    auto stretch = [&](int sx, int sw, int dx, int dw) {
        const QImage part = image_->copy(sx, bandTop, sw, bandHeight);
        if (sw == dw && bandHeight == h)
            painter.drawImage(dx, y, part);
        else
            painter.drawImage(QRect(dx, y, dw, h), part);
    };
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (leftCap_ > 0)
        stretch(0, leftCap_, x, leftCap_);
    if (rightCap_ > 0)
        stretch(width_ - rightCap_, rightCap_, x + w - rightCap_, rightCap_);
    const int middle = width_ - leftCap_ - rightCap_;
    if (middle > 0)
        stretch(leftCap_, middle, x + leftCap_, w - leftCap_ - rightCap_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    return true;
}

bool CBitmapEx::drawAt(QPainter& painter, int x, int y, int index) const
{
    return draw(painter, x, y, width_, frameHeight_, index);
}

bool CBitmapEx::drawCentered(QPainter& painter, const QRect& area, int index) const
{
    return drawCentered(painter, area.x(), area.y(), area.width(), area.height(), index);
}

bool CBitmapEx::drawCentered(QPainter& painter, int x, int y, int w, int h, int index) const
{
    if (w <= 0 || h <= 0 || width_ <= 0 || frameHeight_ <= 0)
        return false;
    return drawAt(painter, x + w / 2 - width_ / 2, y + h / 2 - frameHeight_ / 2, index);
}

bool CBitmapEx::drawFit(QPainter& painter, const QRect& area, int index) const
{
    return drawFit(painter, area.x(), area.y(), area.width(), area.height(), index);
}

bool CBitmapEx::drawFit(QPainter& painter, int x, int y, int w, int h, int index) const
{
    if (w <= 0 || h <= 0 || width_ <= 0 || frameHeight_ <= 0)
        return false;
    if (double(width_) / w > double(frameHeight_) / h) {
        const int fh = int(std::int64_t(w) * frameHeight_ / width_);
        return draw(painter, x, y + (h - fh) / 2, w, fh, index);
    }
    const int fw = int(std::int64_t(h) * width_ / frameHeight_);
    return draw(painter, x + (w - fw) / 2, y, fw, h, index);
}

bool CBitmapEx::drawPart(QPainter& painter, int dx, int dy, int sx, int sy, int w, int h) const
{
    if (!image_ || w <= 0 || h <= 0 || width_ <= 0 || frameHeight_ <= 0)
        return false;
    painter.drawImage(dx, dy, *image_, sx, sy, w, h);
    return true;
}

void CBitmapEx::replaceColor(QRgb oldColor, QRgb newColor)
{
    if (!image_)
        return;
    const QRgb from = oldColor & RGB_MASK;
    for (int y = 0; y < image_->height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_->scanLine(y));
        for (int x = 0; x < image_->width(); ++x) {
            if ((row[x] & RGB_MASK) == from)
                row[x] = (row[x] & ~RGB_MASK) | (newColor & RGB_MASK);
        }
    }
}

QImage CBitmapEx::frameImage(int index) const
{
    if (!image_)
        return {};
    QImage out(width_, frameHeight_, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter painter(&out);
    drawAt(painter, 0, 0, index);
    return out;
}

bool CBitmapEx::copyToClipboard() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!image_ || !clipboard || width_ <= 0 || frameHeight_ <= 0)
        return false;
    clipboard->setImage(frameImage(0).convertToFormat(QImage::Format_RGB888));
    return true;
}

bool CBitmapEx::saveBitmap(const std::filesystem::path& path) const
{
    if (!image_ || width_ <= 0 || frameHeight_ <= 0)
        return false;
    QImageWriter writer(toQPath(path), "bmp");
    return writer.write(frameImage(0).convertToFormat(QImage::Format_RGB888));
}

bool CBitmapEx::saveJpeg(const std::filesystem::path& path, int quality) const
{
    if (!image_ || width_ <= 0 || frameHeight_ <= 0)
        return false;
    if (!QImageWriter::supportedImageFormats().contains("jpeg"))
        return false;
    QImageWriter writer(toQPath(path), "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image_->convertToFormat(QImage::Format_RGB888)))
        throw std::runtime_error("JPEG encoding failed: path=" + path.string() + " : " + writer.errorString().toStdString());
    return true;
}
