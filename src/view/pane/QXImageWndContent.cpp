// Putting content into the pane: opening series and studies (added to the
// stack or replacing it), and copying the shown images to the clipboard.

#include "view/pane/QXImageWnd.h"

#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "view/base/ViewContext.h"
#include "view/render/ImageDrawer.h"

namespace {

constexpr int kEffectAdd = 1;
constexpr std::int32_t kLoadingStarted = 111;
constexpr std::int32_t kDisplayRedraw = 124;

} // namespace

bool QXImageWnd::openItems(const std::vector<TreeItem*>& items, int effect)
{
    if (items.empty() || !model)
        return false;
    BGImageThreadLocker locker(document);
    const QXImageConf* conf = ViewContext::conf();
    const bool wasReady = model->isReady();
    if (effect == kEffectAdd && wasReady) {
        // Images cannot join a thick slab that keeps its slice spacing.
        if (hooks().keepsSliceSpacing && hooks().keepsSliceSpacing(*model)) {
            if (IAppContext* context = util::appContext())
                context->showMessage(msg::CannotAddImagesDuringRetainingSlice_2050, std::string());
            return false;
        }
        for (std::size_t i = 0; i < items.size(); ++i)
            model->setSeries(items[i], false, i + 1 == items.size());
    } else if (items.size() == 1) {
        model->setSeries(items.front(), true, true);
        auto* series = dynamic_cast<SeriesInfo*>(items.front());
        if (series && wasReady && !(conf && conf->keepZoomAndPos)) {
            const int thumbnail = series->getThumbnailIndex();
            if (thumbnail >= 0)
                model->setFocusIndex(thumbnail, false);
        }
    } else {
        for (std::size_t i = 0; i < items.size(); ++i)
            model->setSeries(items[i], i == 0, i + 1 == items.size());
    }
    updateLayoutMetrics(false);
    model->notify(kLoadingStarted, 0);
    if (document && (!conf || conf->dropMultiSelectRelease))
        document->multiSelect = false;
    model->setSelected(true);
    updateBackBuffer(-1, false);
    return true;
}

bool QXImageWnd::copyToClipboard(bool originalSize, SIZE size)
{
    if (model) {
        model->notify(kDisplayRedraw, 0);
        cancelAll();
    }
    ImageInfo* focus = model && model->isReady() ? model->getFocusImage() : nullptr;
    if (!focus)
        return false;
    ImageDrawer clip(document, 2);
    return clip.renderToMemory(model, focus, originalSize, size, RECT{});
}

int QXImageWnd::copyLoopToClipboard(bool originalSize, SIZE size)
{
    if (!model || !model->isReady())
        return 0;
    cancelAll();
    int start = 0, end = -1;
    model->getLoopRange(start, end);
    ImageDrawer clip(document, 2);
    int copied = 0;
    for (int index = start; index <= end; ++index) {
        ImageInfo* image = model->getImageAt(index);
        if (!image || !clip.renderToMemory(model, image, originalSize, size, RECT{}))
            break;
        ++copied;
    }
    return copied;
}
