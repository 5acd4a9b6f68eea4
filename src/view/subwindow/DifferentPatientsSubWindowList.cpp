#include "view/subwindow/DifferentPatientsSubWindowList.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "view/subwindow/DifferentPatientsSubWindow.h"

#include <algorithm>

namespace {

// Shows the warning over the window and logs its detailed form.
void tell(DifferentPatientsSubWindow& window, int shown, int logged, const std::string& number)
{
    window.show();
    window.raise();
    IAppContext* context = util::appContext();
    if (!context)
        return;
    context->showMessage(shown, {});
    if (Logger* logger = context->getLogger())
        logger->write(Logger::kWarning, util::getMessage(static_cast<std::uint32_t>(logged), number));
}

} // namespace

DifferentPatientsSubWindowList::DifferentPatientsSubWindowList(QXImageDoc* document) : document_(document) {}

DifferentPatientsSubWindowList::~DifferentPatientsSubWindowList() = default;

DifferentPatientsSubWindow* DifferentPatientsSubWindowList::open(ImageModel* stack, const std::string& seriesNumber,
                                                                 const std::string& imageNumber)
{
    if (!stack)
        return nullptr;
    auto window = std::make_unique<DifferentPatientsSubWindow>(document_);
    window->OnInitDialog();
    window->hide();
    ImageModel* model = window->ensureModel();
    {
        BGImageThreadLocker locker(document_);
        model->copyFrom(stack, true);
        model->setPanelDivide(1, 1, 0);
        model->setReady(true);
        model->setSelected(true);
        window->relayout();
    }
    const std::vector<ImageInfo*>& images = model->getImageList();
    int seriesStart = -1;
    int target = -1;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const ImageInfo* image = images[i];
        if (!image || image->getAttr(ImageAttr::SeriesNumber) != seriesNumber)
            continue;
        if (seriesStart < 0)
            seriesStart = static_cast<int>(i);
        if (image->getAttr(ImageAttr::InstanceNumber) == imageNumber) {
            target = static_cast<int>(i);
            break;
        }
    }
    int focus = target;
    if (focus < 0 && seriesStart < 0) {
        if (!seriesNumber.empty())
            tell(*window, msg::TheSpecifiedSeriesDoesNotExist_1968, msg::TheSpecifiedSeriesDoesNotExist_1969,
                 seriesNumber);
        else if (!imageNumber.empty())
            tell(*window, msg::TheSpecifiedImageDoesNotExist_1970, msg::TheSpecifiedImageDoesNotExist_1971,
                 imageNumber);
        focus = 0;
    } else if (focus < 0) {
        if (!imageNumber.empty())
            tell(*window, msg::TheSpecifiedImageDoesNotExist_1966, msg::TheSpecifiedImageDoesNotExist_1967,
                 imageNumber);
        focus = seriesStart;
    }
    model->setFocusIndex(focus, false);
    if (document_)
        document_->notify(103, 0);
    DifferentPatientsSubWindow* shown = window.get();
    windows_.push_back(std::move(window));
    shown->show();
    shown->raise();
    shown->activateWindow();
    return shown;
}

void DifferentPatientsSubWindowList::removeForDocument(QWidget* window)
{
    if (!window) {
        windows_.clear();
        return;
    }
    const auto at = std::find_if(windows_.begin(), windows_.end(),
                                 [window](const auto& w) { return static_cast<QWidget*>(w.get()) == window; });
    if (at != windows_.end())
        windows_.erase(at);
}
