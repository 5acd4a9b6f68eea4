#include "image/DIBImage.h"

#include "image/IBufferObject.h"
#include "util/FileVMkStream.h"
#include "util/NamedBuffer.h"
#include "util/VMkStream.h"
#include "util/WinTypes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pixel format of the section for a header's layout.
QImage::Format sectionFormat(const BITMAPINFOHEADER& header)
{
    switch (header.biBitCount) {
    case 1:
        return QImage::Format_Mono;
    case 8:
        return QImage::Format_Indexed8;
    case 16:
        return QImage::Format_Grayscale16;
    case 24:
        return QImage::Format_BGR888;
    default:
        return QImage::Format_Invalid;
    }
}

QList<QRgb> colourTable(const BITMAPINFO& info, int count)
{
    QList<QRgb> table;
    table.reserve(count);
    for (int i = 0; i < count; ++i) {
        const RGBQUAD& c = info.bmiColors[i];
        table.append(qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue));
    }
    return table;
}

void put16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = std::uint8_t(value);
    at[1] = std::uint8_t(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(value >> (8 * i));
}

} // namespace

DIBImage::DIBImage(int width, int height, int bitsPerSample, int samplesPerPixel, const RGBQUAD* palette)
    : width_(width), height_(height), samplesPerPixel_(samplesPerPixel), bitsPerSample_(bitsPerSample),
      rowStride_(0), palette_(palette)
{
    if (bitsPerSample_ > 16) {
        samplesPerPixel_ = bitsPerSample_ / 8;
        bitsPerSample_ = 8;
    }
    const long long samples = static_cast<long long>(std::max(width_, 0)) * std::max(samplesPerPixel_, 0);
    const long long stride = bitsPerSample_ <= 8 ? (samples + 3) / 4 * 4 : (samples + 1) / 2 * 4;
    rowStride_ = stride <= 0x7FFFFFFF ? static_cast<int>(stride) : 0;
    bitmapInfo_ = util::createBitmapInfo(width_, height_, bitsPerSample_, samplesPerPixel_, palette_, false);
}

DIBImage::~DIBImage() = default;

QImage* DIBImage::getBitmap()
{
    if (section_)
        return section_.get();
    if (!bitmapInfo_ || width_ <= 0 || height_ <= 0 || rowStride_ <= 0)
        return nullptr;
    const BITMAPINFOHEADER& header = bitmapInfo_->bmiHeader;
    auto section = std::make_unique<QImage>(width_, height_, sectionFormat(header));
    if (section->isNull())
        return nullptr;
    const int packedRow = header.biBitCount == 1 ? util::bitmapRowBytes(header) : rowStride_;
    if (section->bytesPerLine() != packedRow)
        return nullptr;
    if (header.biBitCount == 1)
        section->setColorTable(colourTable(*bitmapInfo_, 2));
    else if (header.biBitCount == 8)
        section->setColorTable(colourTable(*bitmapInfo_, 256));
    std::uint8_t* memory = section->bits();
    const std::size_t bytes = static_cast<std::size_t>(packedRow) * height_;
    if (heapBits_.size() == bytes)
        std::memcpy(memory, heapBits_.data(), bytes);
    else
        std::memset(memory, 0, bytes);
    heapBits_.clear();
    heapBits_.shrink_to_fit();
    section_ = std::move(section);
    bits_ = memory;
    return section_.get();
}

DIBImage* DIBImage::clone()
{
    if (!bitmapInfo_ || !getBitmap())
        return nullptr;
    auto copy = std::make_unique<DIBImage>(width_, height_, bitsPerSample_, samplesPerPixel_, palette_);
    if (!copy->getBitmap())
        return nullptr;
    std::memcpy(copy->bits_, bits_, static_cast<std::size_t>(section_->bytesPerLine()) * height_);
    return copy.release();
}

bool DIBImage::fill(std::uint8_t value)
{
    if (!bitmapInfo_ || !bits_)
        return false;
    const int row = section_ ? static_cast<int>(section_->bytesPerLine()) : rowStride_;
    std::memset(bits_, value, static_cast<std::size_t>(row) * height_);
    return true;
}

bool DIBImage::setBits(const std::uint8_t* source, bool raw)
{
    if (!bitmapInfo_ || !source || width_ <= 0 || height_ <= 0 || rowStride_ <= 0 ||
        bitmapInfo_->bmiHeader.biBitCount == 1)
        return false;
    if (!bits_) {
        std::size_t bytes = 0;
        if (!util::checkedProduct({static_cast<std::size_t>(rowStride_), static_cast<std::size_t>(height_)}, bytes))
            return false;
        heapBits_.assign(bytes, 0);
        bits_ = heapBits_.data();
    }
    if (raw) {
        std::memcpy(bits_, source, static_cast<std::size_t>(rowStride_) * height_);
        return true;
    }
    if (samplesPerPixel_ == 3) {
        const std::size_t packed = static_cast<std::size_t>(width_) * 3;
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* s = source + packed * y;
            std::uint8_t* d = bits_ + static_cast<std::size_t>(rowStride_) * y;
            for (int x = 0; x < width_; ++x, s += 3, d += 3) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
            }
        }
        return true;
    }
    const std::size_t packed = static_cast<std::size_t>(width_) * samplesPerPixel_ * (bitsPerSample_ > 8 ? 2 : 1);
    for (int y = 0; y < height_; ++y)
        std::memcpy(bits_ + static_cast<std::size_t>(rowStride_) * y, source + packed * y, packed);
    return true;
}

bool DIBImage::copyBits(util::NamedBuffer* destination, bool padded, const RECT& rect) const
{
    if (!destination || !bitmapInfo_ || !bits_ || bitmapInfo_->bmiHeader.biBitCount == 1)
        return false;
    const bool emptyRect = rect.right <= rect.left || rect.bottom <= rect.top;
    if (padded && emptyRect) {
        const std::size_t bytes = static_cast<std::size_t>(rowStride_) * height_;
        if (!destination->allocate(bytes, false))
            return false;
        std::memcpy(destination->data(), bits_, bytes);
        return true;
    }
    // The region, held inside the image.
    RECT region = emptyRect ? RECT{0, 0, width_, height_} : rect;
    region.left = std::clamp(region.left, 0, width_);
    region.right = std::clamp(region.right, region.left, width_);
    region.top = std::clamp(region.top, 0, height_);
    region.bottom = std::clamp(region.bottom, region.top, height_);
    const int columns = region.right - region.left;
    const int rows = region.bottom - region.top;
    const int bytesPerPixel = bitsPerSample_ > 8 ? 2 * samplesPerPixel_ : samplesPerPixel_;
    std::size_t rowBytes = static_cast<std::size_t>(columns) * bytesPerPixel;
    if (padded)
        rowBytes = bitsPerSample_ > 8 && samplesPerPixel_ == 1 ? (columns + 1) / 2 * 4 : (rowBytes + 3) / 4 * 4;
    if (!destination->allocate(rowBytes * rows, true))
        return false;
    std::uint8_t* out = destination->data();
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* stored = bits_ + static_cast<std::size_t>(rowStride_) * (region.top + y) +
                                     static_cast<std::size_t>(region.left) * bytesPerPixel;
        std::uint8_t* d = out + rowBytes * y;
        if (samplesPerPixel_ == 3) {
            for (int x = 0; x < columns; ++x, stored += 3, d += 3) {
                d[0] = stored[2];
                d[1] = stored[1];
                d[2] = stored[0];
            }
        } else {
            const std::size_t left = static_cast<std::size_t>(region.left) * bytesPerPixel;
            const std::size_t available = static_cast<std::size_t>(rowStride_) - left;
            std::memcpy(d, stored, std::min(rowBytes, available));
        }
    }
    return true;
}

QImage DIBImage::toImage() const
{
    if (!bitmapInfo_ || !bits_ || width_ <= 0 || height_ <= 0)
        return {};
    const BITMAPINFOHEADER& header = bitmapInfo_->bmiHeader;
    const int row = section_ ? static_cast<int>(section_->bytesPerLine()) : rowStride_;
    QImage view(bits_, width_, height_, row, sectionFormat(header));
    if (header.biBitCount == 1)
        view.setColorTable(colourTable(*bitmapInfo_, 2));
    else if (header.biBitCount == 8)
        view.setColorTable(colourTable(*bitmapInfo_, 256));
    QImage image = view.copy();
    if (header.biBitCount == 16) {
        // Grey values of mask's range shown as full-range 16-bit grey.
        const std::uint32_t mask = bitmapInfo_->mask(0);
        if (mask) {
            for (int y = 0; y < height_; ++y) {
                auto* p = reinterpret_cast<std::uint16_t*>(image.scanLine(y));
                for (int x = 0; x < width_; ++x)
                    p[x] = static_cast<std::uint16_t>(std::min<std::uint32_t>(p[x] & 0xFFFF, mask) * 65535u / mask);
            }
        }
    }
    return image;
}

bool DIBImage::copyToClipboard(const std::string& text)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QImage image = toImage();
    if (image.isNull())
        return false;
    auto* data = new QMimeData;
    data->setImageData(image);
    if (!text.empty())
        data->setText(QString::fromStdString(text));
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

bool DIBImage::writeBitmap(VMkStream& stream) const
{
    if (!bitmapInfo_ || !bits_)
        return false;
    BITMAPINFOHEADER header = bitmapInfo_->bmiHeader;
    const bool topDown = header.biHeight < 0;
    const int rows = std::abs(header.biHeight);
    const std::uint32_t rowBytes = header.biBitCount == 1 ? util::bitmapRowBytes(header) : rowStride_;
    // The bit-field layout carries its three masks, as every reader expects;
    // the image size is that of the rows written.
    const bool bitFields = header.biCompression == BI_BITFIELDS;
    const std::uint32_t tableBytes = bitFields ? 12 : 4 * header.biClrUsed;
    if (bitFields)
        header.biClrUsed = 0;
    const std::uint32_t offset = 14 + 40 + tableBytes;
    std::uint8_t head[54] = {'B', 'M'};
    put32(head + 2, offset + rowBytes * rows);
    put32(head + 10, offset);
    put32(head + 14, 40);
    put32(head + 18, static_cast<std::uint32_t>(header.biWidth));
    put32(head + 22, static_cast<std::uint32_t>(topDown ? -header.biHeight : header.biHeight));
    put16(head + 26, header.biPlanes);
    put16(head + 28, header.biBitCount);
    put32(head + 30, header.biCompression);
    put32(head + 34, rowBytes * rows);
    put32(head + 38, static_cast<std::uint32_t>(header.biXPelsPerMeter));
    put32(head + 42, static_cast<std::uint32_t>(header.biYPelsPerMeter));
    put32(head + 46, header.biClrUsed);
    put32(head + 50, header.biClrImportant);
    stream.write(head, sizeof head);
    if (bitFields) {
        std::uint8_t masks[12];
        for (int i = 0; i < 3; ++i)
            put32(masks + 4 * i, bitmapInfo_->mask(i));
        stream.write(masks, sizeof masks);
    } else if (tableBytes) {
        stream.write(bitmapInfo_->bmiColors, tableBytes);
    }
    for (int y = 0; y < rows; ++y) {
        const int stored = topDown ? rows - 1 - y : y;
        stream.write(bits_ + static_cast<std::size_t>(rowBytes) * stored, rowBytes);
    }
    return true;
}

bool DIBImage::saveBitmap(const std::string& path) const
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = false;
    try {
        FileVMkStream stream(fd, true);
        ok = writeBitmap(stream);
    } catch (const std::exception&) {
        ok = false;
    }
    if (::close(fd) != 0)
        ok = false;
    return ok;
}
