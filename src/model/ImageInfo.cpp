// Construction, copies, clones, frames, tiles and the release of an image
// record.

#include "model/ImageInfo.h"

#include "analysis/FatAnalize.h"
#include "analysis/PerfusionAnalysisROItation.h"
#include "annotation/Annotation.h"
#include "annotation/ImageShutter.h"
#include "dicom/SFDicomFile.h"
#include "image/CVoilutCntrl.h"
#include "image/ImageOverlayList.h"
#include "image/OpacityData.h"
#include "image/OpacityList.h"
#include "image/VMkImage.h"
#include "model/ImageInfoModels.h"
#include "model/ImageParam.h"
#include "util/TextUtil.h"

namespace {

template<typename T>
std::unique_ptr<T> cloneOf(const std::unique_ptr<T>& source)
{
    return source ? std::unique_ptr<T>(source->clone()) : nullptr;
}

} // namespace

ImageInfo::ImageInfo(StudyInfo* study, bool viaParent, bool noLut)
    : study_(study), viaParentServer(viaParent), noProfileLut(noLut),
      mutex(std::make_unique<std::recursive_timed_mutex>())
{
    reset();
    geometryTolerance = 0.001;
    rescalePolicy = 0;
    fusionDrawScale = 1.0;
    pixelSpacingOverrideMatched = false;
    thumbnailFlag = false;
}

ImageInfo::ImageInfo(const ImageInfo& source, bool pixelCopyVariant, bool noLut)
    : study_(source.study_), viaParentServer(source.viaParentServer), noProfileLut(noLut),
      mutex(std::make_unique<std::recursive_timed_mutex>())
{
    reset();
    copyFrom(source, false);
    copyPixelsFrom(source, pixelCopyVariant, false);
    rescalePolicy = 0;
    fusionDrawScale = 1.0;
    geometryTolerance = 0.001;
}

ImageInfo::~ImageInfo()
{
    clear();
    mutex.reset();
    asyncTasks.reset();
}

void ImageInfo::reset()
{
    subseriesNo = 0;
    positionExcluded = false;
    for (std::string& text : attrs)
        text.clear();
    fileBaseName.clear();
    dicomPath.clear();
    jpegPath.clear();
    moviePath.clear();
    annotationPath.clear();
    imageMode = 2;
    windowWidth = initialWindowWidth = 256;
    windowCenter = initialWindowCenter = 128;
    voiLutIndex = -2;
    zoomMode = 1;
    zoomFactor = 1.0;
    resliceKind = -1;
    fixedScaleOnResize = true;
    decodeOption = true;
    asyncTasks = std::make_unique<AsyncTasks>(this);
}

ImageInfo* ImageInfo::newRelated(bool withNoProfileLut) const
{
    return new ImageInfo(study_, viaParentServer, withNoProfileLut);
}

void ImageInfo::adoptPairedCopy(const ImageInfo& source, bool noLut, bool withPixels, bool variant)
{
    std::unique_ptr<ImageInfo> copy(newRelated(noLut));
    copy->copyFrom(source, false);
    if (withPixels && source.pixelImage)
        copy->pixelImage.reset(source.pixelImage->clone(variant));
    setPairedImage(copy.release(), true);
}

void ImageInfo::copyFrom(const ImageInfo& source, bool attributesOnly)
{
    if (&source == this)
        return;
    clear();
    for (int i = 0; i < kImageAttrCount; ++i)
        attrs[static_cast<std::size_t>(i)] = util::trimRight(source.getAttr(i));
    subseriesNo = source.subseriesNo;
    positionExcluded = source.positionExcluded;

    if (source.primaryParam) {
        primaryParam = std::make_unique<ImageParam>();
        primaryParam->copyFrom(*source.primaryParam);
    }
    if (source.alternateParam) {
        alternateParam = std::make_unique<ImageParam>();
        alternateParam->copyFrom(*source.alternateParam);
    }
    dicomFile = source.dicomFile;
    secondaryDicomFile = source.secondaryDicomFile;
    dicomFileIsPrimary = source.dicomFileIsPrimary;

    imageMode = source.imageMode;
    paneRequested = source.paneRequested;
    userFlag = false;

    if (!attributesOnly) {
        if (source.annotation)
            getAnnotation(true)->copyFrom(*source.annotation);
        if (source.shutterAnnotation)
            getShutterAnnotation(true)->copyFrom(*source.shutterAnnotation);
        shutter = source.shutter ? source.shutter->clone() : nullptr;
        if (source.perfusionROI)
            getPerfusionROI(true)->copyFrom(*source.perfusionROI);
    }

    profile = source.profile;
    fileBaseName = source.fileBaseName;
    dicomPath = source.dicomPath;
    jpegPath = source.jpegPath;
    moviePath = source.moviePath;
    annotationPath = source.annotationPath;

    windowKind = source.windowKind;
    initialWindowKind = source.initialWindowKind;
    windowWidth = source.windowWidth;
    windowCenter = source.windowCenter;
    initialWindowWidth = source.initialWindowWidth;
    initialWindowCenter = source.initialWindowCenter;
    invert = source.invert;
    lutData = cloneOf(source.lutData);
    voiLuts = cloneOf(source.voiLuts);
    voiLutControl = cloneOf(source.voiLutControl);
    sigmoid = source.sigmoid;
    voiLutIndex = source.voiLutIndex;
    paddingOn = source.paddingOn;
    paddingValue = source.paddingValue;
    backgroundOn = source.backgroundOn;
    backgroundValue = source.backgroundValue;
    opacity = source.opacity;
    colorMap = source.colorMap;
    colorLut = source.colorLut;
    overlays = cloneOf(source.overlays);
    filter = source.filter;
    interpolationBelowOne = source.interpolationBelowOne;
    interpolationMiddle = source.interpolationMiddle;
    interpolationAbove = source.interpolationAbove;
    interpolationThreshold = source.interpolationThreshold;
    fixedInterpolation = source.fixedInterpolation;

    if (!attributesOnly) {
        rotation = source.rotation;
        flipped = source.flipped;
        exportState_ = source.exportState_;
        displayValue1 = source.displayValue1;
        displayValue2 = source.displayValue2;
        centreMode = source.centreMode;
        panRotationMode = source.panRotationMode;
        zoomMode = source.zoomMode;
        fitMode = source.fitMode;
        zoomFactor = source.zoomFactor;
        panX = source.panX;
        panY = source.panY;
        panScale = source.panScale;
        paneWidth = source.paneWidth;
        paneHeight = source.paneHeight;
        initialPaneWidth = source.initialPaneWidth;
        initialPaneHeight = source.initialPaneHeight;
        profileZoomWidth = source.profileZoomWidth;
        profileZoomHeight = source.profileZoomHeight;
        positionNo = source.positionNo;
        frameCount_ = source.frameCount_;
        if (source.pairedImage)
            adoptPairedCopy(*source.pairedImage, noProfileLut, false, false);
        for (const ImageInfo* frame : source.tiledFrames) {
            std::unique_ptr<ImageInfo> copy(newRelated(noProfileLut));
            copy->copyFrom(*frame, false);
            addTiledFrame(copy.release());
        }
        tilingMode = source.tilingMode;
        tileCrossOffset = source.tileCrossOffset;
        tileAlongOffset = source.tileAlongOffset;
        slabKind = source.slabKind;
        slabOffset = source.slabOffset;
        resliceNumber = source.resliceNumber;
        resliceKind = source.resliceKind;
        resliceValue = source.resliceValue;
        storedWidth = source.storedWidth;
        storedHeight = source.storedHeight;
    }

    mammoParam.copyFrom(source.mammoParam);
    suvConvert = source.suvConvert;
    suvRequested = source.suvRequested;
    suvActive = source.suvActive;
    mammoOrientationApplied = source.mammoOrientationApplied;
    toothMask = source.toothMask;
    privateHeaderText = source.privateHeaderText;
    webInstanceUid = source.webInstanceUid;
    webSeriesUid = source.webSeriesUid;
    geometryOverride = source.geometryOverride;
    overrideSliceLocation = source.overrideSliceLocation;
    overrideSliceThickness = source.overrideSliceThickness;
    isMovie = source.isMovie;
    valueRangeTop = source.valueRangeTop;
    valueRangeBottom = source.valueRangeBottom;
    suvAcquisitionTime = source.suvAcquisitionTime;
    sortsLast = source.sortsLast;
    seriesMarks_ = source.seriesMarks_;
    subseriesUid = source.subseriesUid;
    pixelSpacingOverrideMatched = source.pixelSpacingOverrideMatched;
    stateRestored = source.stateRestored;
    echoRegions = source.echoRegions;
    requiredInstanceUid = source.requiredInstanceUid;
    nipplePosition = source.nipplePosition;
    displayOffsetRow = source.displayOffsetRow;
    displayOffsetColumn = source.displayOffsetColumn;
}

void ImageInfo::copyAlternateFrom(const ImageInfo& source)
{
    if (&source == this)
        return;
    alternateParam.reset();
    dicomFile.reset();
    dicomFileIsPrimary = false;
    if (source.alternateParam) {
        alternateParam = std::make_unique<ImageParam>();
        alternateParam->copyFrom(*source.alternateParam);
    }
    dicomFile = source.dicomFile;
    dicomFileIsPrimary = source.dicomFileIsPrimary;
}

void ImageInfo::shareDicomFileOf(const ImageInfo& source)
{
    dicomFile = source.dicomFile;
    dicomFileIsPrimary = source.dicomFileIsPrimary;
}

void ImageInfo::clear()
{
    releaseImage(false);
    for (std::string& text : attrs) {
        text.clear();
        text.shrink_to_fit();
    }
    primaryParam.reset();
    alternateParam.reset();
    dicomFile.reset();
    secondaryDicomFile.reset();
    dicomFileIsPrimary = false;
    bitmapOwner.reset();
    bitmap = nullptr;
    ownsBitmap = false;
    lutData.reset();
    voiLuts.reset();
    voiLutControl.reset();
    overlays.reset();
    voiLutIndex = -2;
    if (annotation) {
        annotation->detachImage(this);
        annotation.reset();
    }
    if (shutterAnnotation) {
        shutterAnnotation->detachImage(this);
        shutterAnnotation.reset();
    }
    shutter.reset();
    fatAnalysis.reset();
    mammoParam.reset();
    perfusionROI.reset();
    tileParent = nullptr;
    if (!sourceTiles)
        for (ImageInfo* frame : tiledFrames)
            delete frame;
    tiledFrames.clear();
    sourceTiles = false;
    if (ownsPairedImage)
        delete pairedImage;
    pairedImage = nullptr;
    ownsPairedImage = false;
    imageError = false;
    imageErrorText.clear();
}

void ImageInfo::releaseImage(bool keepFrames)
{
    pixelImage.reset();
    if (!keepFrames)
        for (ImageInfo* frame : tiledFrames)
            frame->releaseImage(false);
    renderCache.reset();
    framesPrepared = false;
    displayChanged = false;
}

void ImageInfo::setPixelImage(VMkImage* image)
{
    if (image == pixelImage.get())
        return;
    releaseImage(true);
    pixelImage.reset(image);
}

void ImageInfo::copyPixelsFrom(const ImageInfo& source, bool pixelCopyVariant, bool keepTiles)
{
    if (&source == this)
        return;
    releaseImage(keepTiles);
    if (source.pixelImage) {
        pixelImage.reset(source.pixelImage->clone(pixelCopyVariant));
        framesPrepared = source.framesPrepared;
    }
    if (!keepTiles)
        copyTiledFramesFrom(source, pixelCopyVariant);
    if (source.pairedImage)
        adoptPairedCopy(*source.pairedImage, noProfileLut, true, pixelCopyVariant);
}

void ImageInfo::copyTiledFramesFrom(const ImageInfo& source, bool pixelCopyVariant)
{
    if (&source == this)
        return;
    if (!sourceTiles)
        for (ImageInfo* frame : tiledFrames)
            delete frame;
    tiledFrames.clear();
    sourceTiles = false;
    for (const ImageInfo* frame : source.tiledFrames) {
        std::unique_ptr<ImageInfo> copy(newRelated(noProfileLut));
        copy->copyFrom(*frame, false);
        ImageInfo* added = copy.release();
        addTiledFrame(added);
        if (frame->pixelImage)
            added->pixelImage.reset(frame->pixelImage->clone(pixelCopyVariant));
    }
}

void ImageInfo::addTiledFrame(ImageInfo* record)
{
    if (!record || record == this)
        return;
    record->setInvert(invert);
    record->setBackground(backgroundOn, record->backgroundValue);
    record->setColorMap(colorMap);
    record->setColorLut(colorLut);
    record->setFilter(filter);
    record->setRotation(rotation, flipped);
    record->profile = profile;
    record->tileParent = this;
    tiledFrames.push_back(record);
}

void ImageInfo::addSourceImage(ImageInfo* record)
{
    if (!record || record == this || (!sourceTiles && !tiledFrames.empty()))
        return;
    sourceTiles = true;
    tiledFrames.push_back(record);
}

void ImageInfo::detachSourceImages()
{
    if (!sourceTiles)
        return;
    tiledFrames.clear();
    sourceTiles = false;
    tilingMode = kSingle;
    framesPrepared = false;
}

ImageInfo* ImageInfo::clone(bool withoutRelated) const
{
    std::unique_ptr<ImageInfo> copy(newRelated(noProfileLut));
    copy->copyFrom(*this, true);
    if (pixelImage)
        copy->pixelImage.reset(pixelImage->clone(true));
    copy->framesPrepared = framesPrepared;
    if (withoutRelated)
        return copy.release();
    copy->copyTiledFramesFrom(*this, true);
    if (pairedImage)
        copy->adoptPairedCopy(*pairedImage, false, true, true);
    return copy.release();
}

ImageInfo* ImageInfo::cloneWithState(bool withoutRelated) const
{
    std::unique_ptr<ImageInfo> copy(newRelated(noProfileLut));
    copy->copyFrom(*this, false);
    if (withoutRelated)
        return copy.release();
    copy->copyTiledFramesFrom(*this, false);
    if (pairedImage)
        copy->adoptPairedCopy(*pairedImage, noProfileLut, true, false);
    return copy.release();
}

ImageInfo* ImageInfo::createFrameRecord(int index) const
{
    std::unique_ptr<ImageInfo> frame(newRelated(noProfileLut));
    frame->copyFrom(*this, false);
    frame->positionNo = index;
    frame->setAttrString(ImageAttr::PositionNo, std::to_string(index));
    return frame.release();
}

void ImageInfo::setPairedImage(ImageInfo* record, bool owned)
{
    if (record == this)
        return;
    if (pairedImage != record && ownsPairedImage)
        delete pairedImage;
    pairedImage = record;
    ownsPairedImage = record && owned;
    if (record) {
        propagateDisplayState(true);
        record->setProfile(profile);
    }
}

void ImageInfo::setSecondaryDicomFile(SFDicomFile* file)
{
    secondaryDicomFile = file;
}

// Annotations and analysis objects -------------------------------------------------

Annotation* ImageInfo::getAnnotation(bool create)
{
    if (!annotation && create) {
        annotation = std::make_unique<Annotation>();
        annotation->attachImage(this);
    }
    return annotation.get();
}

Annotation* ImageInfo::getShutterAnnotation(bool create)
{
    if (!shutterAnnotation && create) {
        shutterAnnotation = std::make_unique<Annotation>();
        shutterAnnotation->attachImage(this);
    }
    return shutterAnnotation.get();
}

void ImageInfo::setShutter(std::unique_ptr<ImageShutter> value)
{
    shutter = std::move(value);
}

FatAnalize* ImageInfo::getFatAnalysis(bool create)
{
    if (!fatAnalysis && create)
        fatAnalysis = std::make_unique<FatAnalize>();
    return fatAnalysis.get();
}

PerfusionAnalysisROItation* ImageInfo::getPerfusionROI(bool create)
{
    if (!perfusionROI && create)
        perfusionROI = std::make_unique<PerfusionAnalysisROItation>();
    return perfusionROI.get();
}

void ImageInfo::deletePerfusionROI()
{
    perfusionROI.reset();
}

// Display settings that travel with tiles and paired records -------------------------

void ImageInfo::copyRenderSettingsFrom(const ImageInfo& other)
{
    windowKind = other.windowKind;
    initialWindowKind = other.initialWindowKind;
    windowWidth = other.windowWidth;
    windowCenter = other.windowCenter;
    initialWindowWidth = other.initialWindowWidth;
    initialWindowCenter = other.initialWindowCenter;
    invert = other.invert;
    backgroundOn = other.backgroundOn;
    backgroundValue = other.backgroundValue;
    opacity = other.opacity;
    colorMap = other.colorMap;
    colorLut = other.colorLut;
    filter = other.filter;
}

void ImageInfo::propagateDisplayState(bool clearPixelCache)
{
    const auto give = [&](ImageInfo* to, bool dropCache) {
        to->paneWidth = paneWidth;
        to->paneHeight = paneHeight;
        to->initialPaneWidth = initialPaneWidth;
        to->initialPaneHeight = initialPaneHeight;
        to->flipped = flipped;
        to->rotation = rotation;
        to->displayValue1 = displayValue1;
        to->displayValue2 = displayValue2;
        to->centreMode = centreMode;
        to->panRotationMode = panRotationMode;
        to->panX = panX;
        to->panY = panY;
        to->panScale = panScale;
        to->fitMode = fitMode;
        to->zoomMode = zoomMode;
        to->zoomFactor = zoomFactor;
        if (dropCache && to->pixelImage)
            to->pixelImage->invalidateRender();
        to->displayChanged = true;
    };
    if (clearPixelCache && pixelImage)
        pixelImage->invalidateRender();
    for (ImageInfo* frame : tiledFrames)
        give(frame, clearPixelCache);
    if (pairedImage)
        give(pairedImage, clearPixelCache);
}
