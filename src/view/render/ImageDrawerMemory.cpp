// Rendering off screen: with every layer onto the clipboard or into a JPEG
// or BMP file, and the pixels alone into the drag cache of a pane.

#include "view/render/ImageDrawer.h"

#include "image/DIBImage.h"
#include "image/codec/PixelFormat.h"
#include "image/codec/Raw2Jpg.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/document/ImageModel.h"
#include "view/render/ImageDrawerSettings.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

bool isEmptyArea(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

bool hasBothSides(const SIZE& s)
{
    return s.cx != 0 && s.cy != 0;
}

SIZE sizeOfRect(const RECT& r)
{
    return SIZE{r.right - r.left, r.bottom - r.top};
}

QColor memoryColourOf(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The encoder every file rendering shares, made on first use.
const Raw2Jpg& sharedEncoder()
{
    static const Raw2Jpg encoder;
    return encoder;
}

} // namespace

bool ImageDrawer::chooseOutput(bool forFile, ImageModel* model, ImageInfo* image, bool fullSize, const SIZE& size,
                               const RECT& sourceRect, OutputChoice& choice)
{
    choice = OutputChoice{};
    choice.image = image ? image : model ? model->getFocusImage() : nullptr;
    if (!choice.image)
        return false;
    if (fullSize) {
        choice.size = choice.image->getImageSize(false);
        choice.fit = true;
    } else if (model && !forFile) {
        choice.source = isEmptyArea(sourceRect) ? model->getSelectionRect() : sourceRect;
        if (hasBothSides(size))
            choice.size = size;
        else if (!isEmptyArea(choice.source))
            choice.size = sizeOfRect(choice.source);
        else
            choice.size = model->getPanelSize();
    } else if (model) {
        const RECT selection = model->getSelectionRect();
        if (!isEmptyArea(selection)) {
            choice.size = sizeOfRect(selection);
            choice.source = selection;
        } else if (hasBothSides(size)) {
            choice.size = size;
        } else {
            choice.size = model->getPanelSize();
        }
    } else if (hasBothSides(size)) {
        choice.size = size;
    } else {
        choice.size = choice.image->getImageSize(false);
        choice.fit = true;
    }
    // Sizes come from callers and images: bounded before a bitmap is made.
    return choice.size.cx >= 10 && choice.size.cy >= 10 && choice.size.cx <= kMaxOutputSide &&
           choice.size.cy <= kMaxOutputSide;
}

namespace {

// draw with every layer into a 24-bit bitmap of the chosen size.
bool renderOutput(ImageDrawer& drawer, ImageModel* model, const ImageDrawer::OutputChoice& choice, DIBImage& bitmap)
{
    QImage* section = bitmap.getBitmap();
    if (!section || section->isNull())
        return false;
    QPainter painter(section);
    return drawer.draw(&painter, model, choice.image, 8, 0, choice.fit ? 1 : 0, choice.size, choice.source, RECT{},
                       true, false);
}

} // namespace

bool ImageDrawer::renderToMemory(ImageModel* model, ImageInfo* image, bool fullSize, const SIZE& size,
                                 const RECT& sourceRect)
{
    OutputChoice choice;
    if (!chooseOutput(false, model, image, fullSize, size, sourceRect, choice))
        return false;
    DIBImage bitmap(choice.size.cx, choice.size.cy, 8, 3, nullptr);
    if (!renderOutput(*this, model, choice, bitmap))
        return false;
    // Qt does not report a busy clipboard: one call.
    return bitmap.copyToClipboard(std::string());
}

bool ImageDrawer::renderForPaste(ImageModel* model, ImageInfo* image, const std::string& path, int format,
                                 int quality, bool fullSize, const SIZE& size)
{
    if (format != 0 && format != 1)
        return false;
    OutputChoice choice;
    if (path.empty() || !chooseOutput(true, model, image, fullSize, size, RECT{}, choice))
        return false;
    DIBImage bitmap(choice.size.cx, choice.size.cy, 8, 3, nullptr);
    if (!renderOutput(*this, model, choice, bitmap))
        return false;
    if (format == 1)
        return bitmap.saveBitmap(path);
    // The encoder's own result: a failure, or a missing or empty file, is no
    // success.
    std::error_code error;
    const bool existed = std::filesystem::exists(path, error);
    try {
        PixelFormat pixels;
        pixels.size = {choice.size.cx, choice.size.cy};
        pixels.samplesPerPixel = 3;
        pixels.bitsAllocated = pixels.bitsStored = 8;
        pixels.photometric = PixelFormat::Rgb;
        sharedEncoder().encodeJpeg(path, bitmap.bits(), std::size_t(bitmap.rowStride()), pixels, quality);
    } catch (const std::exception&) {
        // A partial file of this call goes; a file that was there stays.
        if (!existed)
            std::filesystem::remove(path, error);
        return false;
    }
    const auto bytes = std::filesystem::file_size(path, error);
    if (error || bytes == 0)
        return false;
    // Patient pixels: readable by the owner only, like the BMP files.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 error);
    return true;
}

std::unique_ptr<QImage> ImageDrawer::renderImageBitmap(int width, int height, ImageModel* model, ImageInfo* image,
                                                       util::NamedBuffer* drawSource, util::NamedBuffer* drawSourceRect)
{
    if (width < 10 || height < 10 || width > kMaxOutputSide || height > kMaxOutputSide || !model || !image)
        return nullptr;
    auto bitmap = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    if (bitmap->isNull())
        return nullptr;
    const ImageDrawerSettings& s = settings();
    ImageInfoLocker locker(image);
    locker.lock(true);
    bitmap->fill(memoryColourOf(image->getInvert() ? s.invertColour : s.backgroundColour));
    QPainter painter(bitmap.get());
    drawImageLayer(&painter, *model, *image, drawSource, drawSourceRect, 8);
    painter.end();
    return bitmap;
}
