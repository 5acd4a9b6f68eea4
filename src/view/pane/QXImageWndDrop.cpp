// Dropping the program's drag payload on a pane: the payload's keys name
// the source window and stack; the pane exchanges or moves stacks, pairs
// them for stereo, fuses them, or hands series on to the main frame.

#include "view/pane/QXImageWnd.h"

#include "model/FusionParameter.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileFusion.h"
#include "ui/base/DragPayload.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"
#include "view/pane/PaneSettings.h"


namespace {

constexpr std::int32_t kOthersDeselected = 109;
constexpr std::int32_t kFusionChanged = 115;
constexpr int kEffectCopy = 1;
constexpr int kEffectMove = 2;
constexpr int kEffectLink = 4;

// PET with CT or MR, either way round.
bool fusionAllowed(const std::string& a, const std::string& b)
{
    const auto anatomy = [](const std::string& m) { return m == "CT" || m == "MR"; };
    return (a == "PT" && anatomy(b)) || (b == "PT" && anatomy(a));
}

} // namespace

ImageModel* QXImageWnd::dropSourceStack(const DropKey& key) const
{
    if (!document || key.index < 0)
        return nullptr;
    switch (key.source) {
    case DropSource::SeriesList:
        return document->getListModelAt(key.index);
    case DropSource::Other:
        return hooks().otherModelAt ? hooks().otherModelAt(*document, key.index) : nullptr;
    case DropSource::MainView:
    default: {
        std::vector<ImageModel*> stacks;
        document->getAllModels(stacks);
        // The main view's stacks, without creating one.
        return key.index < static_cast<int>(stacks.size()) ? document->getModelAt(key.index, false) : nullptr;
    }
    }
}

bool QXImageWnd::showModelCopy(ImageModel* source)
{
    if (!source || !model || source == model || source->getImageList().empty())
        return false;
    // Copies of the records with their pixels; the pane's stack owns them.
    std::vector<ImageInfo*> copies;
    for (const ImageInfo* image : source->getImageList())
        if (image)
            copies.push_back(image->clone(false));
    model->setImages(std::move(copies), true);
    model->setReady(true);
    model->setFocusIndex(source->getFocusIndex(), false);
    updateLayoutMetrics(true);
    return true;
}

bool QXImageWnd::onImageDrop(POINT point, const std::string& payload, int effect)
{
    (void)point;
    IMainFrame* frame = ViewContext::mainFrame();
    if (!frame)
        return false;
    if (document && model && !frame->confirmSaveAnnotations(model))
        return false;
    const DropKey key = resolveDropKey(MFCUtil::parseDragPayload(payload), frame->getMainFrameClassName());
    if (key.rule == DropRule::Ignored || key.rule == DropRule::Unknown)
        return false;
    if (model && model->isRegistrationMode() && frame->holdsRegistration())
        frame->releaseRegistration();
    BGImageThreadLocker locker(document);
    bool done = true;
    switch (key.rule) {
    case DropRule::Pane: {
        ImageModel* source = dropSourceStack(key);
        if (!source || source == model)
            return false;
        if (effect == kEffectMove || effect == kEffectLink)
            done = key.source == DropSource::SeriesList
                       ? frame->moveListStack(source, model, effect == kEffectMove)
                       : frame->moveStackWnd(source, model, effect == kEffectMove);
        else if (effect == kEffectCopy)
            done = showModelCopy(source);
        break;
    }
    case DropRule::Stereo: {
        ImageModel* source = dropSourceStack(key);
        if (!source || source == model || !model || !source->hasFocusImage() || !model->hasFocusImage() ||
            source->isStereo() || model->isStereo())
            return false;
        done = frame->pairStereo(model, source);
        if (done)
            updateLayoutMetrics(true);
        break;
    }
    case DropRule::Fusion:
        done = dropForFusion(key);
        break;
    case DropRule::StudyHeader:
        done = frame->openStudyInList(this, key.index);
        break;
    default:
        // The list windows know their selections: the frame opens them here.
        done = frame->dropFromList(this, static_cast<int>(key.rule), effect);
        break;
    }
    if (!done)
        return false;
    frame->redrawImageWindows();
    setFocus();
    return true;
}

bool QXImageWnd::dropForFusion(const DropKey& key)
{
    ImageModel* source = dropSourceStack(key);
    if (!source || source == model || !model)
        return false;
    ImageInfo* fused = source->getFocusImage();
    ImageInfo* base = model->getFocusImage();
    ProfileData* profile = fused ? fused->getProfile() : nullptr;
    if (!profile || !profile->fusion || !base || model->hasFusionChild())
        return false;
    if (settings().fusionModalityCheck &&
        !fusionAllowed(fused->getAttr(ImageAttr::Modality), base->getAttr(ImageAttr::Modality))) {
        if (IAppContext* context = util::appContext())
            context->showMessage(msg::TheFusionFunctionIsIntendedFor_2049, std::string());
        std::vector<ImageModel*> stacks;
        document->getAllModels(stacks);
        for (ImageModel* other : stacks)
            if (other && other != model)
                other->setSelected(false);
        document->notify(kOthersDeselected, 0);
        return true;
    }
    source->setSelected(true);
    model->setSelected(true);
    const ProfileFusion& entry = *profile->fusion;
    auto parameter = std::make_unique<FusionParameter>();
    parameter->fusionType = entry.type;
    parameter->rate = entry.getRate(entry.type);
    model->setFusionChild(source);
    model->setFusionParameter(std::move(parameter));
    model->notify(kFusionChanged, 0);
    return true;
}
