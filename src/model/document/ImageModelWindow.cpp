// Window and level of a stack, and the apply rule that every display setter
// of the stack shares: which images a change reaches, the movie-server
// client's turn, the events told afterwards.

#include "model/document/ImageModel.h"

#include "image/OpacityData.h"
#include "image/VMkImage.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/StackDisplaySettings.h"
#include "settings/ProfileWWWLEdit.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileWWWLInit.h"
#include "ui/base/ModelEvents.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <optional>

namespace {

std::function<bool(ImageInfo&)>& windowSaver()
{
    static std::function<bool(ImageInfo&)> saver;
    return saver;
}

bool isMovieModality(const std::string& modality)
{
    const std::vector<std::string>& list = ImageModel::displaySettings().movieModalities;
    return list.empty() || std::find(list.begin(), list.end(), "*") != list.end() ||
           std::find(list.begin(), list.end(), modality) != list.end();
}

}  // namespace

StackDisplaySettings& ImageModel::displaySettings()
{
    static StackDisplaySettings shared;
    return shared;
}

// The apply rule ------------------------------------------------------------------

bool ImageModel::passesScope(const ImageInfo& image, const DisplayScope& scope) const
{
    if (!scope.seriesUid.empty() && image.getAttr(ImageAttr::SeriesInstanceUid) != scope.seriesUid)
        return false;
    if (scope.profileImage && image.getProfile() != scope.profileImage->getProfile())
        return false;
    if (scope.studyKey) {
        const StudyInfo* study = image.getStudy();
        if (!study || study->getValue(12, 0) != *scope.studyKey)
            return false;
    }
    return true;
}

VideoClient* ImageModel::findActiveVideoClient(const ImageInfo* image) const
{
    if (!VideoClient::isEnabled())
        return nullptr;
    if (!image)
        image = getFocusImage();
    if (!image)
        return nullptr;
    VideoClient* client = findVideoClient(image);
    return client && client->command1() ? client : nullptr;
}

bool ImageModel::applyDisplayChange(const DisplayChange& change,
                                    const std::function<bool(ImageInfo& image, VideoClient* client)>& imageStep)
{
    std::optional<BGImageThreadLocker> locker;
    if (change.holdThreads)
        locker.emplace(document_);
    if (change.focusClientStep)
        if (VideoClient* client = findActiveVideoClient(nullptr)) {
            change.focusClientStep(*client);
            notify(change.event, 0);
            return true;
        }
    bool changed = false;
    if (change.scope.focusOnly) {
        ImageInfo* focus = getFocusImage();
        if (!focus)
            return false;
        changed = imageStep(*focus, findActiveVideoClient(focus));
    } else {
        // The stack list first, then the reconstructed images, so that they
        // keep the setting when the view mode changes back.
        for (const std::vector<ImageInfo*>* list : {&images_, &reconImages_})
            for (ImageInfo* image : *list)
                if (image && passesScope(*image, change.scope))
                    changed |= imageStep(*image, findActiveVideoClient(image));
    }
    if (changed || change.alwaysNotify)
        notify(change.event, 0);
    notifyLinked(event::ImagesChanged);
    return changed;
}

// Window and level -------------------------------------------------------------------

namespace {

// The window setters tell their event whether or not an image changed.
ImageModel::DisplayChange windowChangeOf(const ImageModel::WindowRequest& request)
{
    ImageModel::DisplayChange change;
    change.scope.focusOnly = request.focusOnly;
    change.scope.seriesUid = request.seriesUid;
    change.scope.profileImage = request.profileImage;
    change.event = event::WindowChanged;
    change.alwaysNotify = true;
    return change;
}

}  // namespace

void ImageModel::setWindow(const WindowRequest& request)
{
    const DisplayChange change = windowChangeOf(request);
    const bool single = (request.flags & 1) != 0;
    applyDisplayChange(change, [&](ImageInfo& image, VideoClient* client) {
        if (client)
            return client->setWWWL(request.first, request.second);
        return image.setWindow(request.first, request.second, single);
    });
}

void ImageModel::setWindowPercent(const WindowRequest& request)
{
    const DisplayChange change = windowChangeOf(request);
    const double low = request.first, high = request.second;
    const bool single = (request.flags & 1) != 0;
    applyDisplayChange(change, [&](ImageInfo& image, VideoClient* client) {
        if (client) {
            double range = 0, level = 0;
            if (!client->getWWWL(range, level))
                return false;
            const double width = (high - low) / 100.0 * range;
            return client->setWWWL(width, width / 2 + low / 100.0 * range);
        }
        return image.setWindowByRangePercent(low, high, single);
    });
}

void ImageModel::scaleWindow(double widthFactor, double levelDelta, const ImageInfo* skip,
                             const std::string& seriesUid, const std::string& modality)
{
    DisplayChange change;
    change.scope.seriesUid = seriesUid;
    change.event = event::WindowChanged;
    change.alwaysNotify = true;
    applyDisplayChange(change, [&](ImageInfo& image, VideoClient* client) {
        if (&image == skip || (!modality.empty() && image.getAttr(ImageAttr::Modality) != modality))
            return false;
        double width = 0, level = 0;
        if (client) {
            return client->getWWWL(width, level) && client->setWWWL(width * widthFactor, level + levelDelta);
        }
        image.getWindow(width, level);
        return image.setWindow(width * widthFactor, level + levelDelta, false);
    });
}

bool ImageModel::setWindowOfGroup(double width, double level, ImageInfo* image)
{
    // The acquisition group is read from the image record itself (its group
    // attribute); images without a study record or of another modality than
    // MR are not grouped.
    if (!image || !image->getStudy() || image->getAttr(ImageAttr::Modality) != "MR")
        return false;
    const std::string& group = image->getAttr(ImageAttr::ComputedImageKey);
    if (group.empty())
        return false;
    for (ImageInfo* other : images_)
        if (other && other->getAttr(ImageAttr::ComputedImageKey) == group)
            other->setWindow(width, level, false);
    notify(event::WindowChanged, 0);
    return true;
}

void ImageModel::stepWindow(int widthSteps, int levelSteps)
{
    ImageInfo* focus = getFocusImage();
    const ProfileData* profile = focus ? focus->getProfile() : nullptr;
    const ProfileWWWLEdit* steps = profile ? profile->wwwlEdit.get() : nullptr;
    if (!steps)
        return;
    double levelStep = steps->keyLevelFactor;
    if (steps->invertMonochrome1 && focus->getPixelImage() && focus->getPixelImage()->getIsMonochrome1())
        levelStep = -levelStep;
    double width = 0, level = 0;
    if (VideoClient* client = findActiveVideoClient(focus); !client || !client->getWWWL(width, level))
        focus->getWindow(width, level);
    if (widthSteps != 0)
        width += widthSteps * steps->keyWidthFactor;
    if (levelSteps != 0)
        level += levelSteps * levelStep;
    if (width <= 0)
        width = 1;
    WindowRequest request;
    request.first = width;
    request.second = level;
    setWindow(request);
}

void ImageModel::optimizeWindow()
{
    DisplayChange change;
    change.event = event::WindowChanged;
    change.holdThreads = true;
    change.focusClientStep = [](VideoClient& client) { return client.command12(); };
    applyDisplayChange(change, [](ImageInfo& image, VideoClient*) { return image.applyOptimizedWindow(false, false); });
}

void ImageModel::resetWindow()
{
    BGImageThreadLocker locker(document_);
    if (VideoClient* client = findActiveVideoClient(nullptr)) {
        client->command12();
        client->reverseColor(false);
        notify(event::WindowChanged, 0);
        return;
    }
    bool display = false, lut = false, filter = false;
    for (const std::vector<ImageInfo*>* list : {&images_, &reconImages_}) {
        bool carry = false;
        double carriedWidth = 2, carriedLevel = 0;
        for (std::size_t i = 0; i < list->size(); ++i) {
            ImageInfo* image = (*list)[i];
            if (!image)
                continue;
            const bool reset = image->resetWindow();
            if (reset && i == 0 && isMovieModality(image->getAttr(ImageAttr::Modality))) {
                carry = true;
                carriedWidth = 2, carriedLevel = 0;
                if (image->getPrimaryParam()) {
                    image->getInitialWindow(carriedWidth, carriedLevel);
                    carriedWidth = util::roundToInt(carriedWidth);
                    carriedLevel = util::roundToInt(carriedLevel);
                }
            } else if (!reset && carry) {
                image->setWindow(carriedWidth, carriedLevel, false);
            }
            bool changed = reset;
            const ProfileData* profile = image->getProfile();
            if (const ProfileWWWLInit* init = profile ? profile->wwwlInit.get() : nullptr) {
                changed |= image->setInvert(init->invert);
                double background = 0;
                image->getBackground(background);
                changed |= image->setBackground(init->hasBackground, background);
                lut |= image->setColorLut(init->colorLutEntry.get());
                filter |= image->setFilter(init->filter);
            }
            changed |= image->setOpacity(nullptr);
            changed |= image->setColorMap(nullptr);
            display |= changed;
        }
    }
    // The focus image's profile tone curve for every image.
    if (ImageInfo* focus = getFocusImage())
        if (const ProfileData* profile = focus->getProfile(); profile && profile->wwwlInit) {
            const StackDisplaySettings& s = displaySettings();
            std::shared_ptr<OpacityData> curve =
                profile->wwwlInit->createOpacity(nullptr, s.opacityFolder, s.opacityExponentIsGamma);
            opacity_ = curve;
            for (const std::vector<ImageInfo*>* list : {&images_, &reconImages_})
                for (ImageInfo* image : *list)
                    if (image)
                        display |= applyOpacity(curve, image);
        }
    colorMap_.reset();
    if (dsa_) {
        dsa_->rate = displaySettings().dsaInitRate;
        dsa_->intercept = displaySettings().dsaInitIntercept;
        for (ImageInfo* image : images_)
            if (image)
                image->markDisplayChanged();
    }
    if (display)
        notify(event::WindowChanged, 0);
    if (lut)
        notify(event::ColorLutChanged, 0);
    if (filter)
        notify(event::FilterChanged, 0);
    notifyLinked(event::ImagesChanged);
}

void ImageModel::setWindowSaver(std::function<bool(ImageInfo& image)> saver)
{
    windowSaver() = std::move(saver);
}

bool ImageModel::saveWindowToServer()
{
    const std::function<bool(ImageInfo&)>& save = windowSaver();
    if (!save)
        return false;
    for (ImageInfo* image : images_)
        if (image && !save(*image))
            return false;
    return true;
}

bool ImageModel::getFocusWindow(double& width, double& level) const
{
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return false;
    if (VideoClient* client = findActiveVideoClient(focus); client && client->getWWWL(width, level))
        return true;
    focus->getWindow(width, level);
    return true;
}
