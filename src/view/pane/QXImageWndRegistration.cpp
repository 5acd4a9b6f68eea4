// The pane's part of a registration: the two stacks described to the
// registration object from their images' headers and pixels, the
// computation on a worker thread behind the modal cancel box, and the
// outcome; and the stack's registration record.
#include "view/pane/QXImageWnd.h"

#include "analysis/RegistrationController.h"
#include "analysis/RegistrationShift.h"
#include "analysis/VAVavivurireze.h"
#include "dicom/SFDicomFile.h"
#include "image/IBufferObject.h"
#include "image/VMkImage.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "platform/WindowRegistry.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"
#include "view/dialogs/RegistrationCancel.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

Logger* logger()
{
    IAppContext* context = util::appContext();
    return context ? context->getLogger() : nullptr;
}

void log(int level, const std::string& text)
{
    if (Logger* l = logger())
        l->write(level, text);
}

double numberOf(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

// A value the registration object can take as a float.
bool toFloat(double value, float& out)
{
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(value);
    return true;
}

// The description of one stack and the storage it points into; the pixel
// buffers stay locked while it lives.
class SeriesDescription {
public:
    SeriesDescription() = default;
    SeriesDescription(const SeriesDescription&) = delete;
    SeriesDescription& operator=(const SeriesDescription&) = delete;
    ~SeriesDescription()
    {
        for (util::IBufferObject* buffer : locked_)
            buffer->unlock();
    }

    // False when the stack cannot be described whole: an image without a
    // header or pixels, a count or size beyond 16 bits, or a rescale value
    // beyond the float range.
    bool build(const ImageModel& stack)
    {
        const std::vector<ImageInfo*>& images = stack.getImageList();
        const std::size_t count = images.size();
        if (count == 0 || count > std::numeric_limits<std::uint16_t>::max())
            return false;
        ImageInfo* first = images.front();
        if (!first || !first->loadDicomFile(nullptr) || !first->getDicomFile())
            return false;
        const SFDicomFile& header = *first->getDicomFile();
        texts_[0] = first->getAttr(ImageAttr::Modality);
        texts_[1] = header.getString(0x0008, 0x0020);
        texts_[2] = header.getString(0x0008, 0x0032);
        texts_[3] = header.getString(0x0020, 0x0011);
        texts_[4] = header.getString(0x0020, 0x0013);
        texts_[5] = header.getString(0x0020, 0x0052);
        const int rows = first->getHeight(), columns = first->getWidth();
        if (rows < 0 || columns < 0 || rows > 0xFFFF || columns > 0xFFFF)
            return false;
        series_.rows = static_cast<std::uint16_t>(rows);
        series_.columns = static_cast<std::uint16_t>(columns);
        series_.bitsAllocated = header.getUShort(0x0028, 0x0100);
        series_.pixelRepresentation = header.getUShort(0x0028, 0x0103);
        if (!toFloat(first->getPixelSpacingX(false), series_.pixelSpacingX) ||
            !toFloat(first->getPixelSpacingY(false), series_.pixelSpacingY))
            return false;
        series_.imageCount = static_cast<std::uint16_t>(count);

        slopes_.resize(count);
        intercepts_.resize(count);
        thicknesses_.resize(count);
        positions_.resize(count);
        orientations_.resize(count);
        pixels_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            ImageInfo* image = images[i];
            if (!image || !image->loadDicomFile(nullptr) || !image->getDicomFile())
                return false;
            VMkImage* pixels = image->getPixelImage();
            util::IBufferObject* buffer = pixels ? pixels->getPixelBuffer() : nullptr;
            if (!buffer)
                return false;
            buffer->lock();
            locked_.push_back(buffer);
            if (!buffer->data())
                return false;
            pixels_[i] = buffer->data();
            const SFDicomFile& h = *image->getDicomFile();
            double slope = numberOf(h.getString(0x0028, 0x1053));
            if (slope == 0)
                slope = 1;
            if (!toFloat(slope, slopes_[i]) || !toFloat(numberOf(h.getString(0x0028, 0x1052)), intercepts_[i]) ||
                !toFloat(numberOf(h.getString(0x0018, 0x0050)), thicknesses_[i]))
                return false;
            positions_[i] = h.getString(0x0020, 0x0032);
            orientations_[i] = h.getString(0x0020, 0x0037);
        }
        double interval = 0;
        const ImageInfo* last = images.back();
        if (count > 1 && first->hasSliceLocation() && last && last->hasSliceLocation())
            interval = std::fabs(last->getSliceLocation() - first->getSliceLocation()) / static_cast<double>(count - 1);
        if (!(interval > 0))
            interval = first->getSliceThickness(false, false);
        if (!toFloat(interval, series_.sliceInterval))
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            positionTexts_.push_back(positions_[i].c_str());
            orientationTexts_.push_back(orientations_[i].c_str());
        }
        series_.modality = texts_[0].c_str();
        series_.studyDate = texts_[1].c_str();
        series_.acquisitionTime = texts_[2].c_str();
        series_.seriesNumber = texts_[3].c_str();
        series_.instanceNumber = texts_[4].c_str();
        series_.frameOfReference = texts_[5].c_str();
        series_.slopes = slopes_.data();
        series_.intercepts = intercepts_.data();
        series_.sliceThicknesses = thicknesses_.data();
        series_.positions = positionTexts_.data();
        series_.orientations = orientationTexts_.data();
        series_.pixels = pixels_.data();
        return true;
    }
    const RegistrationSeries& series() const { return series_; }

private:
    RegistrationSeries series_;
    std::string texts_[6];
    std::vector<float> slopes_, intercepts_, thicknesses_;
    std::vector<std::string> positions_, orientations_;
    std::vector<const char*> positionTexts_, orientationTexts_;
    std::vector<const void*> pixels_;
    std::vector<util::IBufferObject*> locked_;
};

// What the worker tells the window thread: the computation ended.
struct RegistrationRun {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

std::string lastErrorOf(const VAVavivurireze& object)
{
    char buffer[256] = {};
    object.getLastError(buffer, sizeof buffer);
    std::string text(buffer);
    return text.empty() ? util::getMessage(msg::Unknown_2067) : text;
}

} // namespace

RegistrationShift* QXImageWnd::getRegistrationShift() const
{
    return model ? model->getRegistrationShift() : nullptr;
}

bool QXImageWnd::ensureRegistrationShift()
{
    if (!model)
        return false;
    if (!model->getRegistrationShift())
        model->setRegistrationShift(std::make_shared<RegistrationShift>());
    return true;
}

RegistrationCancel* QXImageWnd::registrationCancelDialog() const
{
    return static_cast<RegistrationCancel*>(registrationCancel.data());
}

bool QXImageWnd::registerSeries(const std::shared_ptr<RegistrationController>& controller)
{
    IMainFrame* frame = ViewContext::mainFrame();
    if (!frame || !document || !controller || !controller->getObject())
        return false;
    std::vector<QWidget*> widgets;
    frame->getVisibleStackWnds(widgets);
    auto* first = widgets.size() > 0 ? dynamic_cast<QXImageWnd*>(widgets[0]) : nullptr;
    auto* second = widgets.size() > 1 ? dynamic_cast<QXImageWnd*>(widgets[1]) : nullptr;
    if (!first || !second) {
        log(Logger::kError, util::getMessage(msg::REGNoMultipleStacksAreSelected_2062));
        if (IAppContext* context = util::appContext())
            context->showMessage(msg::TwoStacksAreNotSelected_2063, {});
        return false;
    }
    ImageModel* source = document->getActiveModel();
    ImageModel* target = first->getImageModel() != source ? first->getImageModel() : second->getImageModel();
    if (!source || !target)
        return false;

    VAVavivurireze& object = *controller->getObject();
    int accepted[2] = {0, 0};
    {
        // The loaders leave the pixels alone while the object reads them.
        BGImageThreadLocker locker(document);
        const ImageModel* stacks[2] = {source, target};
        for (int i = 0; i < 2; ++i) {
            SeriesDescription description;
            if (!description.build(*stacks[i])) {
                RegistrationController::showFailure(
                    util::getMessage(msg::FailedToAcquireDICOMTagInformation_2064));
                return false;
            }
            const ImageInfo* firstImage = stacks[i]->getImageList().front();
            const std::string& uid = firstImage->getAttr(ImageAttr::SeriesInstanceUid);
            if (i == 0) {
                log(Logger::kDebug, util::getMessage(msg::REGSetSourceStart_2065));
                log(Logger::kDebug, "Source series instance UID:" + uid);
                accepted[0] = object.setSource(description.series());
            } else {
                log(Logger::kDebug, util::getMessage(msg::REGSetTargetStart_2066));
                log(Logger::kDebug, "Target series instance UID=" + uid + "\n");
                accepted[1] = object.setTarget(description.series());
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (accepted[i] != 0)
            continue;
        const std::string cause = lastErrorOf(object);
        log(Logger::kError,
            util::getMessage(i == 0 ? msg::REGSetSrcFailureCause_2068 : msg::REGSetTrgFailureCause_2069, cause));
        RegistrationController::showFailure(cause);
        return false;
    }

    log(Logger::kDebug, util::getMessage(msg::REGCalculatingRegistration_2070));
    delete registrationCancel.data();
    auto* dialog = new RegistrationCancel(this);
    registrationCancel = dialog;
    const int dialogId = dialog->registryId();
    auto run = std::make_shared<RegistrationRun>();
    std::jthread worker;
    try {
        // The worker holds its own references: a computation that outlives
        // the wait below still has its object, and its post finds no box.
        worker = std::jthread([controller, run, dialogId] {
            controller->compute();
            {
                std::lock_guard lock(run->mutex);
                run->done = true;
            }
            run->ended.notify_all();
            WindowRegistry::post(dialogId, RegistrationCancel::kFinishedMessage, 0, 0);
        });
    } catch (const std::system_error&) {
        delete dialog;
        return false;
    }
    const bool aborted = dialog->exec() == QDialog::Rejected;
    if (aborted)
        object.cancel();
    bool done = false;
    {
        std::unique_lock lock(run->mutex);
        done = run->ended.wait_for(lock, std::chrono::milliseconds(kRegistrationCancelWaitMs),
                                   [&run] { return run->done; });
    }
    if (done)
        worker.join();
    else
        worker.detach();
    delete registrationCancel.data();

    const RegistrationController::Result result = controller->getResult();
    if (!done || result.code != 0) {
        const std::string text = done ? result.text : util::getMessage(msg::Unknown_2067);
        log(Logger::kError, util::getMessage(msg::FailedToApplyRegistrationError_2071, text));
        if (!aborted)
            RegistrationController::showFailure(text);
        return false;
    }
    return true;
}
