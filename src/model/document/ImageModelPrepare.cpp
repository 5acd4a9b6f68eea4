// Preparing and loading one image of a stack: the availability of the
// stack's medium, the pixel load in the image's format with its retry in
// the other one, the offline-medium recovery, and the finishing steps
// (overlay mode, histogram, zoom, rendering).
//
// The foreground calls run on the user-interface thread, the background
// ones on the document's loader threads; each image is guarded by its own
// lock, the stack's availability by an atomic and its text by a mutex.
#include "model/document/ImageModel.h"

#include "annotation/AntObject.h"
#include "annotation/Annotation.h"
#include "annotation/AntSpines2.h"
#include "image/VMkImage.h"
#include "image/ZoomParams.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/FusionParameter.h"
#include "model/StudyInfo.h"
#include "model/document/BGImageThread.h"
#include "model/document/IDocumentHost.h"
#include "model/document/QXImageDoc.h"
#include "model/document/StackServices.h"
#include "mpr/VoxelData.h"
#include "server/LocalImageAccess.h"
#include "settings/profile/ProfileData.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

namespace {

std::atomic<ImageModel::IOfflineRecovery*> offlineRecovery{nullptr};
std::atomic<ImageModel::Reconstructor> reconstructor{nullptr};
std::atomic<ImageModel::ServerStatusCheck> serverStatusCheck{nullptr};

void logText(int level, const std::string& text)
{
    if (Logger* logger = util::appLogger())
        logger->write(level, text);
}

ImageModel::LoadOptions optionsOf(const ImageInfo& image)
{
    ImageModel::LoadOptions options;
    if (const ProfileData* profile = image.getProfile()) {
        options.tagInfoFile = profile->getTagInfoFile;
        options.lutData = profile->getLutData;
        options.presentation = profile->getPresentation;
        options.recvBufferSize = profile->recvBufferSize;
    }
    return options;
}

// The image's disc line of the offline texts: "\nDisc<label>", or nothing.
std::string discLine(const std::string& label)
{
    return label.empty() ? std::string() : "\nDisc" + label;
}

} // namespace

void ImageModel::setOfflineRecovery(IOfflineRecovery* recovery)
{
    offlineRecovery.store(recovery);
}

void ImageModel::setServerStatusCheck(ServerStatusCheck check)
{
    serverStatusCheck.store(check);
}

void ImageModel::setReconstructor(Reconstructor value)
{
    reconstructor.store(value);
}

std::string ImageModel::getAvailabilityText() const
{
    std::lock_guard lock(availabilityMutex_);
    return availabilityText_;
}

void ImageModel::setAvailabilityText(const std::string& text)
{
    std::lock_guard lock(availabilityMutex_);
    availabilityText_ = text;
}

bool ImageModel::prepareImage(ImageInfo* image, util::NamedBuffer* target, util::NamedBuffer* reconTarget,
                              FusionParameter* fusionOut, FusionParameter* dsaOut, bool background)
{
    LoadOutcome out;
    return prepareImageEx(image, target, reconTarget, fusionOut, dsaOut, background, out);
}

bool ImageModel::prepareImageEx(ImageInfo* image, util::NamedBuffer* target, util::NamedBuffer* reconTarget,
                                FusionParameter* fusionOut, FusionParameter* dsaOut, bool background,
                                LoadOutcome& out)
{
    if (!image || availability_.load() >= 2 || !image->getProfile())
        return false;
    if (!loadImageEx(image, target, reconTarget, fusionOut, dsaOut, background, optionsOf(*image), out))
        return false;
    if (background)
        return true;
    if (out.pixels) {
        if (availability_.load() == 0) {
            if (Logger* logger = util::appLogger())
                logger->write(Logger::kDebug, util::getMessage(msg::StartReadingImages_2238));
            availability_.store(1);
            setAvailabilityText({});
        }
        return true;
    }
    if (!needsOfflineRecovery(*image))
        return false;
    // Painting asked for this image: the dialogs run later, from the
    // window's queue, never inside the drawing.
    IOfflineRecovery* recovery = offlineRecovery.load();
    if (recovery && !pendingRecovery_) {
        pendingRecovery_ = image;
        recovery->requestRecovery(*this);
    }
    return false;
}

bool ImageModel::needsOfflineRecovery(const ImageInfo& image) const
{
    if (offlineRecoveryDone_.load() || viewMode_.load() != 0 || !settings().discChanger)
        return false;
    const StudyInfo* study = image.getStudy();
    return study && study->getSourceKind() == 1 && study->getServer(false) != nullptr;
}

void ImageModel::failOffline(int messageId, const std::string& label)
{
    availability_.store(2);
    offlineRecoveryDone_.store(true);
    setAvailabilityText(util::getMessage(static_cast<std::uint32_t>(messageId)) + discLine(label));
}

bool ImageModel::runOfflineRecovery()
{
    ImageInfo* image = pendingRecovery_;
    pendingRecovery_ = nullptr;
    IOfflineRecovery* recovery = offlineRecovery.load();
    if (!image || !recovery || indexOfImage(image) < 0 || !needsOfflineRecovery(*image) ||
        availability_.load() >= 2)
        return false;
    const std::string label = image->getAttr(ImageAttr::DiscNo);
    for (;;) {
        if (recovery->askForMedium(*image, label)) {
            LoadOutcome out;
            {
                ImageInfoLocker locker(image);
                if (locker.lockWithTimeout(kForegroundLockMs) && image->hasImageError()) {
                    image->setImageError(false, {});
                    clearFailedState(*image);
                }
            }
            loadImageEx(image, nullptr, nullptr, nullptr, nullptr, false, optionsOf(*image), out);
            if (out.pixels) {
                markLoadedIndex(image);
                notify(event::RedrawVisible, 0);
                return true;
            }
            failOffline(msg::FailedToRestoreOfflineMedia_2237, label);
            logText(Logger::kError, getAvailabilityText());
            return false;
        }
        if (!recovery->askRetry()) {
            failOffline(msg::OfflineData_2236, label);
            return false;
        }
    }
}

bool ImageModel::loadImage(ImageInfo* image, util::NamedBuffer* target, util::NamedBuffer* reconTarget,
                           FusionParameter* fusionOut, FusionParameter* dsaOut, bool background,
                           const LoadOptions& options)
{
    LoadOutcome out;
    return loadImageEx(image, target, reconTarget, fusionOut, dsaOut, background, options, out);
}

bool ImageModel::loadImageEx(ImageInfo* image, util::NamedBuffer* target, util::NamedBuffer* reconTarget,
                             FusionParameter* fusionOut, FusionParameter* dsaOut, bool background,
                             const LoadOptions& options, LoadOutcome& out)
{
    out = LoadOutcome{};
    if (!image)
        return false;
    // The user-interface thread never waits long: an image a loader holds
    // is being filled, and the loader's message repaints its tile.
    ImageInfoLocker locker(image);
    if (background ? !locker.lock(false) : !locker.lockWithTimeout(kForegroundLockMs)) {
        out.busy = true;
        return false;
    }
    const bool result = loadImageLocked(*image, target, reconTarget, fusionOut, dsaOut, background, options);
    out.pixels = image->hasPixelImage();
    out.failed = image->hasImageError();
    return result;
}

bool ImageModel::loadPixelsOfMode(ImageInfo& image, bool background, std::string& error)
{
    if (image.getDicomPath().empty() && !image.getAttr(ImageAttr::StoragePath).empty())
        image.setDicomPath(image.getAttr(ImageAttr::StoragePath));
    if (background && BGImageThread::stopRequestedHere())
        return false;
    try {
        getLocalImage(util::appLogger(), dictionary(), nullptr, image, image.getImageMode());
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (!image.hasPixelImage()) {
        error = image.getImageErrorText();
        return false;
    }
    return true;
}

bool ImageModel::loadPlainPixels(ImageInfo& image, bool background)
{
    const ImageModelSettings& s = settings();
    if (image.getImageMode() != 2 && s.dicomFirst)
        image.setImageMode(2);
    std::string error;
    if (loadPixelsOfMode(image, background, error))
        return true;
    if (background && BGImageThread::stopRequestedHere())
        return false;  // paused: the caller leaves the image unloaded
    const bool dicomFirstTry = image.getImageMode() == 2;
    setAvailabilityText(error);
    logText(Logger::kError,
            util::getMessage(dicomFirstTry ? msg::FailedToReadDICOMImage_2239 : msg::FailedToReadJpegImage_2240, error));
    if (!s.retryOtherFormat)
        return false;
    setAvailabilityText({});
    image.setImageMode(dicomFirstTry ? 1 : 2);
    error.clear();
    if (loadPixelsOfMode(image, background, error))
        return true;
    if (background && BGImageThread::stopRequestedHere())
        return false;
    setAvailabilityText(error);
    logText(Logger::kError,
            util::getMessage(dicomFirstTry ? msg::AlsoFailedToReadJpegImage_2241 : msg::AlsoFailedToReadDICOMImage_2242,
                             error));
    return false;
}

bool ImageModel::loadFramePixels(ImageInfo& image, ImageInfo& frame, bool background)
{
    if (frame.hasPixelImage())
        return true;
    if (frame.getImageMode() != image.getImageMode())
        frame.setImageMode(image.getImageMode());
    std::string error;
    if (loadPixelsOfMode(frame, background, error))
        return true;
    if (!error.empty())
        logText(Logger::kError,
                util::getMessage(image.getImageMode() == 2 ? msg::FailedToReadDICOMImage_2239
                                                           : msg::FailedToReadJpegImage_2240,
                                 error));
    return false;
}

void ImageModel::assembleTiledFrames(ImageInfo& image, bool background)
{
    if (image.getTilingMode() == ImageInfo::kCombinedSlab)
        return;
    for (ImageInfo* tile : image.getTiledFrames()) {
        if (!tile)
            continue;
        // A parent before its tiles, as every other locker takes them.
        ImageInfoLocker locker(tile);
        if (background ? !locker.lock(false) : !locker.lockWithTimeout(kForegroundLockMs))
            continue;
        loadFramePixels(image, *tile, background);
    }
}

void ImageModel::applyInitialDisplay(ImageInfo& image, bool background)
{
    if (image.getTilingMode() == ImageInfo::kCombinedSlab && image.hasSourceImages() &&
        !image.getFramesPrepared()) {
        // The sources stay locked until the slab is composed, so composing
        // waits for none of them. A thin move shares its sources between
        // neighbouring slabs: one another loader holds leaves this slab
        // unprepared, and the next load composes it.
        std::vector<std::unique_ptr<ImageInfoLocker>> held;
        bool all = true;
        for (ImageInfo* source : image.getTiledFrames()) {
            if (!source)
                continue;
            auto locker = std::make_unique<ImageInfoLocker>(source);
            if (!locker->lockWithTimeout(kForegroundLockMs) ||
                (background && BGImageThread::stopRequestedHere())) {
                all = false;
                break;
            }
            loadFramePixels(image, *source, background);
            held.push_back(std::move(locker));
        }
        if (all) {
            image.composeSlab(0);
            if (image.getFramesPrepared())
                image.getPixelImage()->invalidateRender();
        }
    }
    if (settings().initialDisplay)
        image.applyProfileZoom();
}

void ImageModel::setCarriedPanState(const ImageInfo::PanState& state)
{
    std::lock_guard lock(panStateMutex_);
    panState_ = state;
}

ImageInfo::PanState ImageModel::carriedPanState() const
{
    std::lock_guard lock(panStateMutex_);
    return panState_;
}

bool ImageModel::loadImageLocked(ImageInfo& image, util::NamedBuffer* target, util::NamedBuffer* reconTarget,
                                 FusionParameter* fusionOut, FusionParameter* dsaOut, bool background,
                                 const LoadOptions& options)
{
    const ImageModelSettings& s = settings();
    // A thin-move slab needs its frames prepared even where pixels exist.
    const bool fullLoad =
        !image.hasPixelImage() || (pressCount_ >= 1 && pressThinMove_ && !image.getFramesPrepared());
    if (!fullLoad) {
        if (bulkLoading_.load())
            image.getPixelImage()->invalidateRender();
    } else {
        bool presentationWanted = false;
        const unsigned kinds = loadAnnotationsBefore(image, options, presentationWanted);
        if (viewMode_.load() != 0) {
            // Reconstructed images are made by the stack's volume.
            const Reconstructor make = reconstructor.load();
            if (!reconTarget || !volume_ || !make) {
                setAvailabilityText(util::getMessage(msg::NoEntityOfVoxelDataIn_2244));
                logText(Logger::kError, getAvailabilityText());
            } else if (!make(*volume_, image, viewMode_.load()) || !image.hasPixelImage()) {
                // An aborted volume leaves the image for a later load.
                if (!volume_->isAbort()) {
                    setAvailabilityText(util::getMessage(msg::FailedToReconstruct_2243));
                    return true;
                }
            }
        } else {
            const bool loaded = image.hasPixelImage() || loadPlainPixels(image, background);
            if (!loaded && background && BGImageThread::stopRequestedHere())
                return true;  // paused: the image stays unloaded, nothing failed
            if (loaded) {
                applyEcvOnLoad(image);
                assembleTiledFrames(image, background);
                if (!image.getVolumeModel())
                    image.setVolumeModel(this);
            }
            if (kinds & StackServices::kVoiSphere)
                services().fetchVoiSphere(*this, image);
            if (loaded) {
                applyInitialDisplay(image, background);
            } else {
                image.setImageError(true, getAvailabilityText());
                const ServerStatusCheck check = serverStatusCheck.load();
                if (check && check())
                    if (IDocumentHost* host = document_ ? document_->getHost() : nullptr)
                        host->postToClient(QXImageDoc::kServerStatusMessage, 0, 0);
            }
        }
        loadAnnotationsAfter(image, kinds, presentationWanted);
        if (!image.hasPixelImage())
            return true;
    }

    // Finishing: every image with pixels.
    if (image.hasImageError()) {
        image.setImageError(false, {});
        clearFailedState(image);
    }
    VMkImage* pixels = image.getPixelImage();
    if (pixels->setOverlayMode(s.dicomOverlayMode) && image.getOverlays())
        pixels->invalidateRender();
    if (s.showHistogram)
        pixels->enableHistogram();
    else
        pixels->disableHistogram();
    preparePartners(image, target, reconTarget, fusionOut, dsaOut, background);
    if (!background && zoomAnchor_ && zoomAnchor_ != &image)
        image.copyZoom(zoomAnchor_);
    if (image.followsPanState())
        if (const ImageInfo::PanState pan = carriedPanState(); !pan.isZero())
            image.setPanState(pan);
    if (target && !bulkLoading_.load())
        renderPixels(image, target);
    return true;
}

unsigned ImageModel::loadAnnotationsBefore(ImageInfo& image, const LoadOptions& options, bool& presentationWanted)
{
    StackServices& store = services();
    registerSpineLabels(image);
    const bool userFilter = store.isAnnotationUserFilterOn();
    presentationWanted = !userFilter && options.presentation;
    if (userFilter && store.isAnnotationUserImage(*this, image))
        store.fetchImageNotes(*this, image);
    const unsigned kinds = store.getAnnotationExKinds(*this, image);
    constexpr unsigned shutters =
        StackServices::kRectShutter | StackServices::kCircleShutter | StackServices::kPolygonShutter;
    if ((kinds & shutters) && viewMode_.load() == 0)
        store.fetchShutters(*this, image);
    return kinds;
}

void ImageModel::loadAnnotationsAfter(ImageInfo& image, unsigned kinds, bool presentationWanted)
{
    StackServices& store = services();
    if (store.hasAnnotationSources(*this)) {
        const Annotation* held = image.getAnnotation(false);
        if (held && held->isModified())
            return;  // edited here: the stored source does not overwrite it
        const StudyInfo* study = image.getStudy();
        const StackServices::AnnotationSource* source =
            study ? store.findAnnotationSource(*this, std::string(study->studyColumn(12))) : nullptr;
        if (source && source->ini && source->seriesUid == image.getAttr(ImageAttr::SeriesInstanceUid) &&
            source->sopInstanceUid == image.getAttr(ImageAttr::SopInstanceUid) &&
            source->positionNo == image.getAttr(ImageAttr::PositionNo)) {
            if (Annotation* annotation = image.getAnnotation(true))
                annotation->loadObject(*source->ini, "SPINE", std::string());
            registerSpineLabels(image);
        }
        return;
    }
    if (!presentationWanted && !store.isAnnotationUserFilterOn())
        return;
    if (kinds & (StackServices::kSpine | StackServices::kSpine2)) {
        store.fetchSpineAnnotations(*this, image);
        registerSpineLabels(image);
    } else if (const StudyInfo* study = image.getStudy(); !study || study->getSourceKind() != 1) {
        registerSpineLabels(image);
    }
}

void ImageModel::registerSpineLabels(ImageInfo& image)
{
    Annotation* annotation = image.getAnnotation(false);
    if (!annotation)
        return;
    StackServices& store = services();
    for (int i = 0; i < annotation->getCount(); ++i)
        if (AntObject* object = annotation->getAt(i)) {
            // The document keeps the labels as its set of the study.
            if (auto* spine2 = dynamic_cast<AntSpines2*>(object); spine2 && document_)
                document_->storeSpine2Positions(&image, spine2);
            else if (auto* spine = dynamic_cast<AntSpines*>(object); spine && document_)
                document_->storeSpinePositions(&image, spine);
            if (object->getTypeName() == "spine")
                store.addSpineLabels(*this, image, *object, false);
            else if (object->getTypeName() == "spine2")
                store.addSpineLabels(*this, image, *object, true);
        }
}

void ImageModel::preparePartners(ImageInfo& image, util::NamedBuffer* target, util::NamedBuffer* reconTarget,
                                 FusionParameter* fusionOut, FusionParameter* dsaOut, bool background)
{
    if (!settings().fusionCache)
        return;
    ImageInfo* partner = nullptr;
    FusionParameter* parameter = nullptr;
    bool ownOnly = true;  // no out record took a partner: the stack's own parameters
    if (fusionOut && fusionChild_ && fusionParameter_) {
        if ((partner = getFusionImage(&image)) != nullptr) {
            fusionOut->assign(*fusionParameter_);
            fusionOut->alignTo(&image, partner, 0, 0);
            parameter = fusionOut;
            ownOnly = false;
        }
    }
    if (!partner && dsaOut && dsa_) {
        if (ImageInfo* mask = findMaskImage(&image)) {
            ownOnly = false;
            if (prepareImage(mask, target, reconTarget, nullptr, nullptr, background)) {
                toSubtraction(*dsaOut, *dsa_);
                dsaOut->alignTo(&image, mask, getMaskShiftX(&image), getMaskShiftY(&image));
                parameter = dsaOut;
                partner = mask;
            } else {
                logText(Logger::kError, util::getMessage(msg::ImageModelLoadImageFailedToLoadMask_2245));
                return;  // shown without subtraction
            }
        }
    }
    // Otherwise the stack's own values, in a record of this load: the
    // loader threads prepare images side by side.
    FusionParameter own;
    if (ownOnly) {
        if (fusionChild_ && fusionParameter_) {
            if ((partner = getFusionImage(&image)) != nullptr) {
                own.assign(*fusionParameter_);
                own.alignTo(&image, partner, 0, 0);
                parameter = &own;
            }
        } else if (dsa_) {
            // The mask is not loaded here.
            if ((partner = findMaskImage(&image)) != nullptr) {
                toSubtraction(own, *dsa_);
                own.alignTo(&image, partner, getMaskShiftX(&image), getMaskShiftY(&image));
                parameter = &own;
            }
        }
    }
    if (!parameter || !partner || partner == &image || image.hasRenderCache())
        return;
    ImageInfoLocker locker(partner);
    if (background ? !locker.lock(false) : !locker.lockWithTimeout(kForegroundLockMs))
        return;  // its holder is filling it; the fused result comes with the next drawing
    if (partner->hasPixelImage() && image.renderForFusion(*parameter, true))
        partner->drawFused(image, *parameter, false);
}

void ImageModel::toSubtraction(FusionParameter& out, const DsaParameter& dsa)
{
    out.fusionType = kSubtractionFusionType;
    out.rate = static_cast<int>(std::lround(dsa.rate));
    out.brightness = static_cast<int>(std::lround(dsa.intercept));
    out.blendFlag = dsa.inverted;
}

void ImageModel::renderPixels(ImageInfo& image, util::NamedBuffer* target) const
{
    VMkImage* pixels = image.getPixelImage();
    const double scale = image.getDisplayScale(0);
    if (pixels && target && scale > 0)
        pixels->render(scale, image.getRotation(), image.isFlipped(), target,
                       static_cast<util::Interpolation>(image.getInterpolationMode(scale)),
                       cacheMode_ ? cacheSetting_ : 0);
}
