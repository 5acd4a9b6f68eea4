#include "view/tools/MHPicker.h"

#include "analysis/ColorMapDlg.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "util/TextUtil.h"
#include "view/base/IMainFrame.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

namespace {

constexpr int kPickedDecimals = 2;

} // namespace

bool MHPicker::onButtonDown(int, POINT point)
{
    if (!holder || holder->isLoaderLocked() || holder->hitTestArea(point) != 0 || !getDocument())
        return false;
    IMainFrame* frame = ToolServices::frame();
    ColorMapDlg* dialog = frame ? frame->getColorMapDlg() : nullptr;
    if (!dialog || dialog->getPickTarget() == 0)
        return false;
    ImageModel* model = getImageModel();
    ImageInfo* focus = model && model->hasFocusImage() ? model->getFocusImage() : nullptr;
    if (!focus || !focus->getPixelImage())
        return false;
    POINT p = point;
    holder->toTilePoint(p, -1);
    focus->windowToImage(p, true);
    const int frameIndex = focus->frameIndexAt(p);
    if (frameIndex < -1)
        return false;
    focus->toFramePoint(frameIndex, p);
    const ImageInfo* picked = frameIndex < 0 ? focus : focus->getTiledFrames()[std::size_t(frameIndex)];
    const VMkImage* pixels = picked->getPixelImage();
    // A point off the pixels picks nothing.
    if (!pixels || p.x < 0 || p.y < 0 || p.x >= pixels->getWidth() || p.y >= pixels->getHeight())
        return false;
    dialog->setPickedValue(util::floorDecimalText(pixels->getValueAt(p.x, p.y, false, 1.0), kPickedDecimals));
    return false;
}
