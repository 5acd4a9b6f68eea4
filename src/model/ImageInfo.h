#pragma once

// The record of one image as the viewer knows it: one DICOM image, one frame
// of a multi-frame object, or one tile shown beside another record. It holds
// 62 attribute texts addressed by ImageAttr, two parsed parameter records
// (primary, and the alternate one in force in image mode 2), the DICOM
// object it was read from (shared by reference count between copies), the
// decoded pixel image, the whole viewing state, its annotation containers
// and analysis objects, the records shown with it (paired record, tiled
// frames) and a recursive, timed mutex that guards loading.
//
// The record is not thread-safe: threads that load or draw a record another
// thread may touch hold its mutex through an ImageInfoLocker. The groups of
// operations live in source files of their own (ImageInfo*.cpp).

#include "model/EchoRegion.h"
#include "model/ImageAttr.h"
#include "model/ImageInfoList.h"
#include "model/ImageSeriesMarks.h"
#include "model/OpaqueOwner.h"
#include "settings/RecordViews.h"
#include "settings/profile/ProfileRecordViews.h"
#include "ui/base/Subject.h"
#include "util/WinTypes.h"
#include "util/dPoint.h"

#include <boost/intrusive_ptr.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Annotation;
class AntObject;
class IniFile;
class ImageDataService;
class Logger;
class QlvOutline;
struct AntParam;
class CBitmapEx;
class CTagDic;
class CVoilutCntrl;
class ColorMapData;
class dPain;
class FatAnalize;
class ImageOverlayList;
struct MeasureFusionImageContext;
class ImageParam;
class ImageShutter;
class LUTData;
class MammoParam;
class OpacityData;
class OpacityList;
class PerfusionAnalysisROItation;
class ProfileData;
class QImage;
class SFDicomFile;
class SFElementSet;
class SeriesInfo;
class StudyInfo;
class VMkImage;

namespace util {
class NamedBuffer;
}

class ImageInfo : public Subject, public ImageRecordView, public ProfileImageView {
public:
    class IImageModel;
    class IVolumeModel;
    class IVoxelData;
    class AsyncTasks;

    // Where the current window comes from: the default window of the
    // parameter record, an explicit window, or the window optimised from
    // the pixels.
    static constexpr std::int32_t kWindowDefault = 0;
    static constexpr std::int32_t kWindowExplicit = 1;
    static constexpr std::int32_t kWindowAutomatic = 2;

    // Tiling modes.
    enum TilingMode { kSingle = 0, kHorizontalStrip = 1, kVerticalStrip = 2, kCombinedSlab = 3 };

    ImageInfo(StudyInfo* study, bool viaParentServer, bool noProfileLut);
    // A record equal to the source, with copies of its pixel image (the
    // variant is handed to the pixel image's copy), tiled frames and paired
    // record.
    ImageInfo(const ImageInfo& source, bool pixelCopyVariant, bool noProfileLut);
    ~ImageInfo() override;
    ImageInfo(const ImageInfo&) = delete;
    ImageInfo& operator=(const ImageInfo&) = delete;

    // Copies, clones, frames ---------------------------------------------------

    // Empties this record, then copies the source's slots, parameters, shared
    // DICOM objects, window and rendering settings; unless attributesOnly
    // also the annotations, shutter, perfusion ROIs, display state, paired
    // record and tiled frames.
    void copyFrom(const ImageInfo& source, bool attributesOnly);
    void copyAlternateFrom(const ImageInfo& source);
    void shareDicomFileOf(const ImageInfo& source);
    void copyPixelsFrom(const ImageInfo& source, bool pixelCopyVariant, bool keepTiles);
    void copyTiledFramesFrom(const ImageInfo& source, bool pixelCopyVariant);
    // Takes the record over as a tile: it gets this record's rendering
    // settings, rotation and profile and is deleted by clear.
    void addTiledFrame(ImageInfo* record);
    // A source of a thick slab: a tile this record does not own (a slab's
    // sources are images of the stack, or clones the stack keeps, shared by
    // several slabs). A record holds either owned tiles or sources.
    void addSourceImage(ImageInfo* record);
    bool hasSourceImages() const { return sourceTiles && !tiledFrames.empty(); }
    // Forgets the sources (they stay alive) and the slab tiling.
    void detachSourceImages();
    // Attributes plus a copy of the pixel image; unless withoutRelated also
    // the tiled frames and the paired record.
    ImageInfo* clone(bool withoutRelated) const;
    // Everything but the pixel image; unless withoutRelated also the tiled
    // frames and the paired record (those with their pixel images).
    ImageInfo* cloneWithState(bool withoutRelated) const;
    // The record of frame index of this multi-frame record.
    ImageInfo* createFrameRecord(int index) const;
    // Releases everything the record holds; display state, window, paths
    // and the other plain values stay.
    void clear();
    // Deletes the pixel image (and, unless keepFrames, those of the tiled
    // frames) and the render cache.
    void releaseImage(bool keepFrames);

    // Attributes ---------------------------------------------------------------

    // The empty text for an unset slot. The slot must be 0 to 61.
    const std::string& getAttr(int slot) const { return attrs[static_cast<std::size_t>(slot)]; }
    const std::string& getAttr(ImageAttr slot) const { return getAttr(static_cast<int>(slot)); }
    // Stores the text without trailing blanks (empty: unset) and hands it to
    // the primary parameter record; slots 17 and 18 are frozen while the
    // geometry override is set.
    void setAttr(int slot, const char* text);
    void setAttr(ImageAttr slot, const char* text) { setAttr(static_cast<int>(slot), text); }
    void setAttrString(int slot, const std::string& text) { setAttr(slot, text.c_str()); }
    void setAttrString(ImageAttr slot, const std::string& text) { setAttr(slot, text.c_str()); }
    std::int32_t getPositionNo() const { return positionNo; }
    // Series-level slots from the series record's columns; slots 42 and 43
    // only withIdentity.
    void inheritSeriesAttrs(const SeriesInfo& series, bool withIdentity);
    std::string getSubseriesUid() const;
    void setSubseriesUid(const char* uid) { subseriesUid = uid ? uid : ""; }
    std::string getFileBaseName(bool withPosition) const;
    const std::string& getClassificationText() const { return classificationText; }
    bool setClassificationText(const std::string& text);
    bool hasNoClassification() const { return classificationText.empty(); }
    int getMovieFrameCount() const;
    int compareInstanceUID(const ImageInfo& other) const;
    // The teeth of one mask: "1" to "8" and "A" to "E"; masks 1 and 3 in
    // reverse order.
    std::string getToothText(int mask) const;

    // Element values by tag path and identity keys ----------------------------

    // The text of an element of the record's data set: at the top level with
    // an empty path, else along "gggg eeee[:item]>..." components. Dates and
    // times in display form; with applyFormat the dictionary's display
    // format, checked before it is used. Empty when anything is missing.
    std::string& getTagValueByPath(std::string& out, std::uint16_t group, std::uint16_t element,
                                   const CTagDic* dictionary, bool altDateFormat, bool applyFormat,
                                   const std::string& path) const;
    void getSourceImageUIDs(std::vector<std::string>& uids) const;
    bool refersToImage(const std::string& uid) const;
    std::string getSeriesNumberKey() const;
    std::string getListLabel(bool byInstance) const;
    std::string getWebInstanceUID(bool raw) const;
    std::string getWebSeriesUID(bool raw) const;
    bool isSameMrSeries(const ImageInfo* other) const;
    bool isSecondaryCapture() const;
    bool isUltrasoundOrSecondaryCapture() const;
    void setWebInstanceUid(const std::string& uid) { webInstanceUid = uid; }
    void setWebSeriesUid(const std::string& uid) { webSeriesUid = uid; }

    // Record views of the lower layers ------------------------------------------

    std::string modality() const override { return getAttr(ImageAttr::Modality); }
    std::string sopClassUid() const override { return getAttr(ImageAttr::SopClassUid); }
    int frameCount() const override { return frameCount_ > 1 ? frameCount_ : 1; }
    const ListRecordView* study() const override;

    // What the display profiles, the mammography view parameters and the
    // PET unit conversion read and write (ImageInfoViews.cpp).
    std::string_view imageAttr(int slot) const override;
    bool isSecondaryCaptureImage() const override { return isSecondaryCapture(); }
    const ProfileStudyView* imageStudy() const override;
    ProfileStudyView* imageStudyRecord() override;
    void setImageAttr(int slot, const std::string& text) override;
    const SFElementSet* imageDataSet() const override;
    std::string imageTagText(std::uint16_t group, std::uint16_t element) const override;
    int imageFrameCount() const override { return frameCount_; }
    const MammoParam* imageMammoParam() const override { return mammoParam.get(); }
    void adoptMammoParam(MammoParam* param) override;
    void setMammoImageKind(int kind) override;
    double imageAcquisitionTime() const override { return suvAcquisitionTime; }
    void setImageAcquisitionTime(double time) override { suvAcquisitionTime = time; }
    bool imageSuvDisplay() const override { return suvConvert; }
    void setSuvDisplay(bool on) { suvConvert = on; }
    // The window of the record, its tiles and its paired record becomes
    // automatic: it is computed from the pixels again.
    void optimizeWindowAll() override;
    bool isWindowAutomatic() const { return windowKind == kWindowAutomatic; }

    // DICOM objects and pixels --------------------------------------------------

    SFDicomFile* getDicomFile() const { return dicomFile.get(); }
    bool isDicomFilePrimary() const { return dicomFileIsPrimary; }
    // Holds the object (one more count) as the image's own or an alternate;
    // its own object is read at once (readDicomParameters).
    void setDicomFile(SFDicomFile* file, bool primary);
    SFDicomFile* getSecondaryDicomFile() const { return secondaryDicomFile.get(); }
    void setSecondaryDicomFile(SFDicomFile* file);
    // Obtains the image's DICOM object through the image-data service when
    // none is attached; false when it cannot be had.
    bool loadDicomFile(CTagDic* dictionary);
    VMkImage* getPixelImage() const { return pixelImage.get(); }
    // Takes the pixel image over (the previous one and the render cache go).
    void setPixelImage(VMkImage* image);
    bool getFramesPrepared() const { return framesPrepared; }
    // A prepared bitmap shown instead of pixels; owned ones are deleted with
    // the record. B must be complete at the call. Clears the image error.
    template<typename B = CBitmapEx>
    void setBitmap(B* value, bool owned)
    {
        bitmapOwner.reset();
        bitmap = value;
        ownsBitmap = owned && value;
        if (ownsBitmap)
            bitmapOwner.reset<B>(value);
        imageError = false;
        imageErrorText.clear();
    }
    CBitmapEx* getBitmap() const { return bitmap; }

    // Reading from DICOM (ImageInfoExtra.cpp) -----------------------------------

    // The parameters of the object for this record's frame (position
    // number), then the supplementary attributes. Window, rescale and
    // spacing come from the object only while the attribute texts hold none
    // (a record of a file); records of a server keep theirs.
    void readDicomParameters(SFDicomFile& file, bool viewAttributes);
    // Descriptions, series date and time, creation time, b-value, LUTs,
    // padding, shutter, teeth, private header and (viewAttributes) the
    // mammography view; the LUTs only when !viewAttributes.
    void readExtraAttributes(SFElementSet* dataSet, bool viewAttributes);
    // Finishing after the slots were filled from any source.
    void completeAttributes();
    // Fills the record from its row of a media index: the value of key
    // sopInstanceUid in the section named by the study's column 0. False,
    // the record unchanged, for a row of 32 fields or fewer.
    bool readFromIni(IniFile& index, const std::string& sopInstanceUid);
    // The same from the row's text (for readers that walk a section once).
    bool readFromIniRow(const std::string& row, const std::string& sopInstanceUid);
    // Most frames a media index row may declare; a larger or malformed count
    // reads as one frame.
    static constexpr int kMaxIndexFrames = 65535;
    bool hasToothCodes() const;
    std::uint16_t getToothMask(int mask) const { return mask >= 0 && mask < 4 ? toothMask[std::size_t(mask)] : 0; }
    int getMammoViewPosition() const;
    bool hasMammoViewPosition() const;
    bool isMammoStandardView() const;
    int getMammoLaterality() const;
    std::string getMammoModifierText() const;
    std::string getMammoViewLabel() const;
    const std::string& getPrivateHeaderText() const { return privateHeaderText; }
    bool isSigmoid() const { return sigmoid; }
    bool getPadding(int& value) const { return value = paddingValue, paddingOn; }
    OpacityData* getModalityLut() const { return lutData.get(); }
    OpacityList* getVoiLuts() const { return voiLuts.get(); }
    int getVoiLutIndex() const { return voiLutIndex; }
    // How a picture becomes the record's shown bitmap: registered by the
    // windows layer at start-up (the bitmap class lives there); it hands
    // the record its bitmap (setBitmap, owned) and says whether it did.
    using SideBitmapHandler = bool (*)(ImageInfo& record, const QImage& picture);
    static void setSideBitmapHandler(SideBitmapHandler handler);
    // The picture "<name>.bmp" beside the image file (its own folder only)
    // as the record's bitmap; true at once when it has a bitmap. A missing,
    // unreadable or oversized picture sets the failed flag.
    bool loadSideBitmap();
    bool hasSideBitmapFailed() const { return sideBitmapFailed; }

private:
    bool sideBitmapFailed = false;

public:
    // Parameters -----------------------------------------------------------------

    ImageParam* getPrimaryParam() const { return primaryParam.get(); }
    ImageParam* getAlternateParam() const { return alternateParam.get(); }
    // In image mode 2 the alternate record when there is one, else the
    // primary one; null without.
    ImageParam* getImageParam() const;
    ImageParam* getOrCreateAlternateParam();
    int getCompressionKind() const;
    double getFrameTimeOffset() const;
    double getFrameDuration() const;
    void getDefaultWindowInt(int& width, int& centre) const;
    bool getValueLimits(double& minimum, double& maximum) const;
    int getImageMode() const { return imageMode; }

    // Related records ---------------------------------------------------------------

    ImageInfo* getPairedImage() const { return pairedImage; }
    bool ownsPaired() const { return ownsPairedImage; }
    // Replaces the paired record (an owned previous one is deleted) and
    // hands it the display state and profile.
    void setPairedImage(ImageInfo* record, bool owned);
    const ImageInfoList& getTiledFrames() const { return tiledFrames; }
    ImageInfo* getTileParent() const { return tileParent; }

    // Annotations and analysis objects ---------------------------------------------

    Annotation* getAnnotation(bool create);
    Annotation* getShutterAnnotation(bool create);
    ImageShutter* getShutter() const { return shutter.get(); }
    void setShutter(std::unique_ptr<ImageShutter> value);
    FatAnalize* getFatAnalysis(bool create);
    PerfusionAnalysisROItation* getPerfusionROI(bool create);
    void deletePerfusionROI();
    MammoParam* getMammoParam() const { return mammoParam.get(); }
    // Takes the mammography parameters over; U must be complete at the call.
    template<typename U = MammoParam>
    void setMammoParam(U* value)
    {
        mammoParam.reset<U>(value);
    }

    // Interfaces of the stack model and the volume.
    bool getMeasureFusionImageContext(MeasureFusionImageContext* context, int index) const;
    void setImageModel(IImageModel* model) { imageModel = model; }
    IImageModel* getImageModel() const { return imageModel; }
    void setVolumeModel(IVolumeModel* model) { volumeModel = model; }
    IVolumeModel* getVolumeModel() const { return volumeModel; }
    void setVoxelData(IVoxelData* data) { voxelData = data; }
    IVoxelData* getVoxelData() const { return voxelData; }
    AsyncTasks* getAsyncTasks() const { return asyncTasks.get(); }

    // Display and rendering settings -------------------------------------------------

    void setProfile(ProfileData* value);
    ProfileData* getProfile() const { return profile; }
    // Each rendering setter walks the record, its tiles and its paired record,
    // hands the value to their pixel images and returns whether any record
    // changed. Opacity curves and colour maps are shared: every record that
    // shows one keeps it alive.
    bool setInvert(bool on);
    bool getInvert() const { return invert; }
    bool setBackground(bool on, double value);
    bool setColorMap(std::shared_ptr<ColorMapData> map);
    bool setColorLut(LUTData* lut);
    bool setFilter(int code);
    int getRotation() const { return rotation; }
    bool isFlipped() const { return flipped; }
    void copyRenderSettingsFrom(const ImageInfo& other);
    // Hands the display state to the tiles and the paired record.
    void propagateDisplayState(bool clearPixelCache);
    double getZoomFactor() const { return zoomFactor; }
    void setPan(double x, double y, double scale) { panX = x, panY = y, panScale = scale; }
    // Window ----------------------------------------------------------------------

    // The explicit window when the kind is not the default one, else the
    // parameter record's default window; (2, 0) without a parameter record.
    void getWindow(double& width, double& centre) const;
    void getDefaultWindow(double& width, double& centre) const;
    // An explicit window (width 0 counts as 1); a deferred percent request
    // is dropped, so that the later window wins. Single: this record alone.
    // Otherwise the tiled frames follow by the same width factor and centre
    // shift, and the paired record takes the window as given. Under each
    // record's lock. True when any record changed.
    bool setWindow(double width, double centre, bool single = true);
    // The window becomes the parameter record's default, the initial and the
    // current window; false without a parameter record.
    bool setDefaultWindow(double width, double centre);
    // Width and centre into the parameter record, its flag untouched.
    ImageParam* setDefaultWindowValues(double width, double centre);
    // width = (high - low) % of the value range (top - bottom), centre =
    // width / 2 + low % of the range.
    bool setWindowByRangePercent(double lowPercent, double highPercent, bool single);
    // width = w % of the default width d, centre = (c - d / 2) + c % of d.
    bool setWindowByDefaultPercent(double widthPercent, double centrePercent, bool single);
    // The default window becomes current for the record, its tiles and its
    // paired record; false when this record has no default window.
    bool resetToDefaultWindow();
    // The parameter record's default window spans the pixel image's stored
    // bits, rescaled; false without a pixel image.
    bool setFullRangeDefaultWindow(ImageParam& param) const;
    // The VOI LUT at the selected index; null without one.
    OpacityData* getSelectedVoiLut() const;
    // Selects a VOI LUT by index for the pixel image; an index outside the
    // list selects none. The result is the pixel image's.
    bool selectVoiLut(int index);
    std::int32_t getWindowKind() const { return windowKind; }
    void setValueRange(double bottom, double top) { valueRangeBottom = bottom, valueRangeTop = top; }
    double getWindowWidth() const { return windowWidth; }
    double getWindowCenter() const { return windowCenter; }
    bool isDisplayChanged() const { return displayChanged; }

    // Window sources, VOI LUTs, SUV, image mode and rendering settings
    // (ImageInfoDisplay.cpp, ImageInfoMode.cpp); reslice and shown-alike
    // geometry (ImageInfoGeometry.cpp). Kept as one block. ----------------------

    // The optimised window becomes current (kind 2), computed from the
    // pixels once; single: this record alone, else also the tiled frames
    // and the paired record. With forceFullRange the limits are the
    // histogram's minimum and maximum. False without a pixel image.
    bool applyOptimizedWindow(bool forceFullRange, bool single);
    // Back to the initial window and window kind (cine images to their own
    // DICOM window); true when anything changed.
    bool resetWindow();
    // SUV display on or off: the default window is read from the DICOM
    // object again and the display settings are applied anew.
    void setSuvConversion(bool on);
    // The SUV factor of the image to the pixel image (1 when it cannot be
    // computed); only when SUV display is requested.
    void applySuvFactor();
    // Decides the first window from the profile, the VOI LUTs, SUV and the
    // pixels, and hands every rendering setting to the pixel image.
    void applyDisplaySettings();
    bool isSuvActive() const { return suvActive; }
    bool isSuvRequested() const { return suvRequested; }
    bool isOptimizedValid() const { return optimizedValid; }
    void getOptimizedWindow(double& width, double& centre) const { width = optimizedWidth, centre = optimizedCenter; }
    std::int32_t getInitialWindowKind() const { return initialWindowKind; }
    void getInitialWindow(double& width, double& centre) const
    {
        width = initialWindowWidth, centre = initialWindowCenter;
    }
    CVoilutCntrl* getVoiLutControl() const { return voiLutControl.get(); }
    void setSigmoid(bool on);
    // Mode 1 or 2 for the record, its tiled frames and the paired records: a
    // change releases the pixel image, the optimised window and the VOI LUTs.
    void setImageMode(int mode);
    // A primary parameter record exists, the alternate one is gone.
    void resetImageParams();
    bool setOpacity(std::shared_ptr<OpacityData> curve);
    OpacityData* getOpacity() const { return opacity.get(); }
    const std::shared_ptr<OpacityData>& getSharedOpacity() const { return opacity; }
    // The rendering switch of the pixel images of the group.
    void setRenderHold(bool on);
    // Takes the LUT data over (the previous one is deleted) and hands it to
    // the pixel image.
    void setLutData(std::unique_ptr<OpacityData> lut);
    bool getBackground(double& value) const { return value = backgroundValue, backgroundOn; }
    ColorMapData* getColorMap() const { return colorMap.get(); }
    const std::shared_ptr<ColorMapData>& getSharedColorMap() const { return colorMap; }
    // A colour map shown by the pixel image in place of the record's own
    // (a preview); kept alive while shown. Null gives the own map back.
    void showColorMapPreview(std::shared_ptr<ColorMapData> map);
    bool isShowingColorMapPreview() const { return previewColorMap != nullptr; }
    LUTData* getColorLut() const { return colorLut; }
    int getFilter() const { return filter; }
    // False for images of different studies; else true when the patient
    // orientations differ, without compareScale, for different SOP
    // instances, or when this image is shown smaller than other.
    bool isShownDifferently(const ImageInfo& other, bool compareScale) const;
    // What a reslice of a volume is: its numbers, its stored size and its
    // plane in patient space.
    struct ResliceParameters {
        int number = 0;
        int kind = -1;
        double value = 0;
        int width = 0;
        int height = 0;
        const dPain* plane = nullptr;
    };
    // This record becomes the reslice of source: source's attributes and
    // display state, the reslice numbers and size, and the plane's geometry
    // in both parameter records and in slots 17, 18, 20 and 21.
    void setResliceOf(const ImageInfo& source, const ResliceParameters& parameters);
    int getResliceKind() const { return resliceKind; }
    int getResliceNumber() const { return resliceNumber; }
    double getResliceValue() const { return resliceValue; }

private:
    bool computeOptimizedWindow(bool forceFullRange);
    bool applyOwnOptimizedWindow(bool forceFullRange);
    void decideVoiLut();
    void applyVoiLutControl();
    void handRenderSettings();
    void cancelPendingWindow();
    void changeOwnMode(int mode);

public:
    // End of the window, VOI, SUV and mode block. -----------------------------------

    // Series organisation -----------------------------------------------------------

    ImageSeriesMarks& seriesMarks() { return seriesMarks_; }
    const ImageSeriesMarks& seriesMarks() const { return seriesMarks_; }
    void setSortsLast(bool on) { sortsLast = on; }
    bool isSortsLast() const { return sortsLast; }
    // This record when its position number is positionNo; else the record of
    // the same object with that position number in this record's series (the
    // series found by its UID alone with bySeriesUid, else by UID and series
    // number key); null when none.
    ImageInfo* findFrame(int positionNo, bool bySeriesUid) const;
    // Appends every record of this record's series with its SOP Instance UID.
    void collectFrames(ImageInfoList& out) const;
    // Hands the tiled frames (in order) to out and forgets them; a slab's
    // sources are not handed over.
    void takeTiledFrames(ImageInfoList& out);
    // Forgets the paired record and returns it (null without one).
    ImageInfo* takePairedImage();
    // The frames the read object's pixel data holds; -1 before it is read.
    int getFramesPresent() const;
    // Geometry (ImageInfoGeometry.cpp) ---------------------------------------------
    // Every query asks the current parameter record (getImageParam) and
    // answers its default without one. A magnified spacing or thickness is
    // divided by the magnification factor; spacings of a pixel image that
    // was stretched to square pixels are corrected by the aspect pair.

    double getPixelSpacingX(bool applyMagnification) const;
    double getPixelSpacingY(bool applyMagnification) const;
    double getCalibratedSpacingX(bool applyMagnification) const;
    double getCalibratedSpacingY(bool applyMagnification) const;
    // The larger corrected spacing (a zero spacing counts as 1); 1 without a
    // record.
    double getMaxPixelSpacing() const;
    // 1 in image mode 2, without a primary record or for a factor near 0.
    double getMagnificationFactor() const;
    bool hasPixelSpacing() const;
    // Both spacings become mm and the aspect pair (1, 1).
    void setPixelSpacing(double mm);
    double getSliceLocation() const;
    bool hasSliceLocation() const;
    // The override thickness while it is set (never magnified); in a
    // combined slab, unless singleFrame, the sum over the tiled frames.
    double getSliceThickness(bool applyMagnification, bool singleFrame) const;
    bool hasSliceThickness() const;
    std::string getSliceThicknessText() const;
    bool isSliceThicknessDifferent(const ImageInfo& other) const;
    // Fixes slice location and thickness: slots 17 and 18 and both records
    // take them, and later writes of the two slots are refused.
    void setSliceGeometry(double location, double thickness);
    // Stores the reslice number and the thickness of both records (none for
    // 0 or less); slot 18 follows unless the override is set.
    void setSliceThickness(int resliceNumber, double thickness);
    bool hasImagePosition() const;
    // The stored position; unless raw, minus the frame offset of a frame of a
    // multi-frame object.
    dPoint getImagePosition(bool raw) const;
    double getPositionX(bool raw) const { return getImagePosition(raw).x; }
    double getPositionY(bool raw) const { return getImagePosition(raw).y; }
    double getPositionZ(bool raw) const { return getImagePosition(raw).z; }
    bool hasImageOrientation() const;
    dPoint getRowDirection() const;
    double getRowDirX() const { return getRowDirection().x; }
    double getRowDirY() const { return getRowDirection().y; }
    double getRowDirZ() const { return getRowDirection().z; }
    dPoint getColumnDirection() const;
    double getColumnDirX() const { return getColumnDirection().x; }
    double getColumnDirY() const { return getColumnDirection().y; }
    double getColumnDirZ() const { return getColumnDirection().z; }
    dPoint getNormalDirection() const;
    // 0 unknown, 1 axial, 2 sagittal, 3 coronal.
    int getImagePlane() const;
    bool isRowDirectionNegative() const;
    bool isColumnDirectionNegative() const;
    bool isFeetFirst() const;
    bool hasFrameTime() const;
    // The synchronisation aids of the current parameter record: the
    // recognised z and the scan position; false (and 0) without them.
    bool hasRecognizedZ() const;
    double getRecognizedZ() const;
    void setRecognizedZ(double z);
    bool hasScanPosition() const;
    dPoint getScanPosition() const;
    void setScanPosition(const dPoint& position);
    // A cosine difference equal to the tolerance counts as equal.
    bool isOrientationDifferent(const ImageInfo& other, double tolerance) const;
    bool hasPatientOrientation() const;
    // New geometry for both records (alternate, then primary): the base
    // plane turned about the image centre (size in pixels, angles in
    // degrees), or a plane by position, row and column. Slots 21 and 20
    // take the last record's position and cosines as text.
    void setPlaneGeometry(const int size[2], double angle1, double angle2, double angle3);
    void setPlaneGeometry(const dPoint& position, const dPoint& row, const dPoint& column);
    bool isPatientOrientationDifferent(const ImageInfo& other, bool checkStudy, bool checkExcluded) const;
    // The slot to sort and group by for a kind (0 slice location, 1 position,
    // 2 image time, 3 SOP Instance UID); -1 for mammography and
    // tomosynthesis images and where the value is missing.
    int getGeometrySortSlot(int kind) const;
    // The numbers behind slot 16 (0, 0, time), 17 (0, 0, location) or 21
    // (the position); false for another slot or without a record.
    bool getGeometrySortValue(int slot, double& x, double& y, double& z) const;
    // This image's value of slot 16, 17 or 21 minus other's, and its axis (0
    // location, 1 time, 2 z, 3 y, 4 x); false for another slot or without
    // parameters.
    bool getGeometryDifference(const ImageInfo& other, int slot, int& axis, double& difference,
                               int preferredAxis) const;
    // The order of the studies: study date, study time, then Study Instance
    // UID byte by byte (a record without a study as date and time 0).
    int compareStudyOrder(const ImageInfo& other) const;
    // The order of the series: records sorting last after the others, then
    // the re-series number (when both hold one), the series number, the
    // subseries number and the Series Instance UID.
    int compareOrder(const ImageInfo& other) const;
    // The order inside a series: mammography views, then frames of one object
    // by position number; 0 for different objects.
    int compareImageOrder(const ImageInfo& other) const;
    // Key 0 instance number, 1 slice location, 2 position along the plane's
    // axis (descending per plane when asked), 3 image time, 4 creation time.
    int compareByKey(int key, const ImageInfo& other, bool descendingZ, bool descendingX, bool descendingY) const;

    // Single fields --------------------------------------------------------------------

    StudyInfo* getStudy() const { return study_; }
    void setStudy(StudyInfo* study) { study_ = study; }
    bool isViaParentServer() const { return viaParentServer; }
    bool isNoProfileLut() const { return noProfileLut; }
    std::recursive_timed_mutex& getMutex() const { return *mutex; }
    std::int32_t getFrameCount() const { return frameCount_; }
    void setFrameCount(std::int32_t count) { frameCount_ = count; }
    std::int32_t getSubseriesNo() const { return subseriesNo; }
    void setSubseriesNo(std::int32_t n) { subseriesNo = n; }
    bool isPositionExcluded() const { return positionExcluded; }
    void setPositionExcluded(bool on) { positionExcluded = on; }
    // Set when annotations of the image are stored on the server.
    bool hasAnnotatedMark() const { return annotatedMark; }
    void setAnnotatedMark(bool on) { annotatedMark = on; }
    void setFileBaseName(const std::string& name) { fileBaseName = name; }
    void setDicomPath(const std::string& path) { dicomPath = path; }
    const std::string& getDicomPath() const { return dicomPath; }
    void setJpegPath(const std::string& path) { jpegPath = path; }
    const std::string& getJpegPath() const { return jpegPath; }
    bool hasJpegPath() const { return !jpegPath.empty(); }
    void setAnnotationPath(const std::string& path) { annotationPath = path; }
    const std::string& getAnnotationPath() const { return annotationPath; }
    void setMoviePath(const std::string& path) { moviePath = path, isMovie = !path.empty(); }
    const std::string& getMoviePath() const { return moviePath; }
    bool setMovieFlag(bool on) { return change(isMovie, on); }
    bool getMovieFlag() const { return isMovie; }
    bool setUserFlag(bool on) { return change(userFlag, on); }
    bool getUserFlag() const { return userFlag; }
    bool setPaneRequested(bool on) { return change(paneRequested, on); }
    bool isPaneRequested() const { return paneRequested; }
    void setPerfusionRoisRestored(bool on) { perfusionRoisRestored = on; }
    void setPerfusionContext(void* context) { perfusionContext = context; }
    void* getPerfusionContext() const { return perfusionContext; }
    void setThumbnailFlag(bool on) { thumbnailFlag = on; }
    bool getThumbnailFlag() const { return thumbnailFlag; }
    void setFixedInterpolation(bool on) { fixedInterpolation = on; }
    void setSlab(int kind, double offset) { slabKind = kind, slabOffset = offset; }
    void getValueRange(double& bottom, double& top) const { bottom = valueRangeBottom, top = valueRangeTop; }
    double getSuvAcquisitionTime() const { return suvAcquisitionTime; }
    void setSuvAcquisitionTime(double t) { suvAcquisitionTime = t; }
    void setMammoViewFlag(int value) { mammoViewFlag = value; }
    void setStateRestored(bool on) { stateRestored = on; }
    bool isStateRestored() const { return stateRestored; }
    void setToothMask(int mask, std::uint16_t bits)
    {
        if (mask >= 0 && mask < 4)
            toothMask[static_cast<std::size_t>(mask)] = bits;
    }
    void setGeometryOverride(bool on, double location, double thickness)
    {
        geometryOverride = on, overrideSliceLocation = location, overrideSliceThickness = thickness;
    }
    bool hasGeometryOverride() const { return geometryOverride; }
    void setImageError(bool on, const std::string& text) { imageError = on, imageErrorText = text; }
    bool hasImageError() const { return imageError; }
    std::vector<EchoRegion>& getEchoRegions() { return echoRegions; }
    const std::vector<EchoRegion>& getEchoRegions() const { return echoRegions; }

    // Pixel image, attached files and drawing (ImageInfoPixels.cpp,
    // ImageInfoDraw.cpp) ------------------------------------------------------

    bool hasPixelImage() const { return pixelImage != nullptr; }
    bool hasImage() const { return pixelImage != nullptr || bitmap != nullptr; }
    // Holds the object as the alternate source (its own pixel-spacing mode,
    // every parameter read into the alternate record).
    void setAlternateDicomFile(SFDicomFile* file);
    // A pixel image sharing the source's pixels, mirrored by the flags; only
    // when this record has none and the source has one.
    bool createPixelImageFrom(const ImageInfo& source, bool horizontal, bool vertical);
    // The pixels of a reslice: copied into the pixel image when it has the
    // size, else into a new one of the source's kind.
    void setPixelsFromBuffer(const ImageInfo& source, int width, int height, const std::uint8_t* bytes,
                             std::size_t length, double slope, double intercept);
    // Keeps a copy of the list and hands copies of its overlays to the pixel
    // image; null clears them.
    bool setOverlays(const ImageOverlayList* list);
    const ImageOverlayList* getOverlays() const { return overlays.get(); }
    // Decodes frame positionNo of the attached file into the pixel image.
    // With a source the frame is read from the stream (sourceSize bytes for
    // an object without Pixel Data). False, with the image error and its
    // message, when it cannot be made.
    bool createPixelImage(class Logger* logger, class VMkStream* source, std::size_t sourceSize);
    const std::string& getImageErrorText() const { return imageErrorText; }

    // Compressed images: a JPEG-family file or server reply decoded into
    // the record (ImageInfoCompressed.cpp) -------------------------------------

    // Readies the record for a compressed image: a parameter record when it
    // has none; the alternate (per-frame) record is dropped.
    void prepareCompressedImage() { resetImageParams(); }
    // After a compressed image was decoded: without a default window of its
    // own the record shows the image's whole stored range; the display
    // settings go to the image. Nothing without a pixel image.
    void updateFromCompressedImage();
    // The opacity table of a server reply: replaces the previous one and is
    // handed to the pixel image.
    void setReplyOpacity(std::unique_ptr<OpacityData> data);
    OpacityData* getReplyOpacity() const { return replyOpacity.get(); }
    // The colour code the factory takes for a Photometric Interpretation
    // text; -1 for a text outside the table.
    static int colorCodeOf(const std::string& photometric, bool decodeYbr, int syntaxFlags);
    // The interpolation for a display scale.
    int getInterpolationMode(double scale) const;
    void setInterpolationModes(int belowOne, int middle, int above, double threshold)
    {
        interpolationBelowOne = belowOne, interpolationMiddle = middle, interpolationAbove = above;
        interpolationThreshold = threshold;
    }
    void setSmoothOverride(bool on) { smoothOverride = on; }
    void setPaneSize(int width, int height) { paneWidth = width, paneHeight = height; }
    // Per-drawing flags of the renderer. The output-quality flag (set by
    // callers that render for output: output interpolation, a black or
    // white background) and the limit-to-fit flag (handed to
    // rescaleForWindow) are reset after every drawing; a transparent record
    // draws no background of its own; the overlay-output flag tells the
    // overlay text of a working copy that it is drawn for output.
    bool getOutputQuality() const { return drawFlags.outputQuality; }
    void setOutputQuality(bool on) { drawFlags.outputQuality = on; }
    bool getLimitToFit() const { return drawFlags.limitToFit; }
    void setLimitToFit(bool on) { drawFlags.limitToFit = on; }
    bool isTransparentDrawing() const { return drawFlags.transparent; }
    void setTransparentDrawing(bool on) { drawFlags.transparent = on; }
    bool getOverlayOutput() const { return drawFlags.overlayOutput; }
    void setOverlayOutput(bool on) { drawFlags.overlayOutput = on; }
    struct DrawFlags {
        bool outputQuality = false;
        bool limitToFit = true;
        bool transparent = false;
        bool overlayOutput = false;
    };
    DrawFlags drawFlags;
    // Draws the record (and its tiles) into dc; mode 8 renders through the
    // two work buffers. 0 without a pixel image, else 1.
    int draw(class QPainter* dc, int mode, util::NamedBuffer* bufferA, util::NamedBuffer* bufferB, int p1, int p2);
    int renderForFusion(class FusionParameter& parameter, bool asRgb);
    int drawFused(ImageInfo& base, FusionParameter& parameter, bool resetInvert);
    int drawDib(QPainter* dc, FusionParameter* parameter);
    const std::uint8_t* getCachedDib(FusionParameter& parameter) const;
    bool hasRenderCache() const;
    bool drawBitmap(QPainter* dc, int width, int height, int a, int b);
    // A BMP (quality below 1) or JPEG of the pixel image, the larger side
    // limit pixels (none when negative); the file is readable by its owner
    // only.
    bool saveAsPicture(const std::string& path, int limit, int quality, const std::string& user);
    // The process-wide render-cache option; the viewer settings switch the
    // same cache of the fused drawing with setFusionCacheEnabled.
    static void setUseRenderCache(bool on);
    static bool getUseRenderCache();
    static void setFusionCacheEnabled(bool on) { setUseRenderCache(on); }

    // ==== Display transform, window and image coordinates, view operations,
    // reference line, annotation persistence and ultrasound regions ====
    // (ImageInfoTransform.cpp, ImageInfoCoords.cpp, ImageInfoViewOps.cpp,
    // ImageInfoReference.cpp, ImageInfoAnnotations.cpp,
    // ImageInfoUltrasound.cpp). Scaled coordinates are image pixels times
    // the display scale with the origin at the image's top-left corner;
    // rotations are clockwise in whole degrees; the mirror is left to right;
    // integer results round half away from zero.

    // Sizes: the pixel image's, else the stored size of a reslice, else 0.
    int getWidth() const;
    int getHeight() const;
    // Unless singleFrame, a horizontal strip adds the tiles' widths and a
    // vertical strip their heights.
    SIZE getImageSize(bool singleFrame) const;
    // The view size of the volume of a reslice, else getImageSize(false).
    SIZE getFitSize() const;
    // Fit, fill, width and height ratio of the fit size into a pane; 1 for
    // a fit size of 0 in either direction.
    double getFitRatioFor(int paneW, int paneH) const;
    double getFillRatioFor(int paneW, int paneH) const;
    // (0, 0, total width, total height) of the strip at the display scale.
    RECT getTiledBounds() const;

    // Scale from image pixels to screen pixels; values strictly between 0.95
    // and 1.05 read 1 unless exact.
    double getDisplayScale(int exact) const;
    int getZoomMode() const { return zoomMode; }
    int getFitMode() const { return fitMode; }
    bool setFitMode(int mode);
    bool resolveFitMode();
    bool setZoom(int mode, double scale, bool resetPan);
    void multiplyZoom(double k);
    void zoomStep(bool additive, double delta, double min, double max);
    double zoomToMatch(const ImageInfo& other);
    bool copyZoom(const ImageInfo* other);
    bool setWindowSize(int w, int h);
    bool clearInitialWindowSize();
    int getPaneWidth() const { return paneWidth; }
    int getPaneHeight() const { return paneHeight; }
    void setProfileZoomSize(int w, int h) { profileZoomWidth = w, profileZoomHeight = h; }
    // The display profile's initial zoom (scaling type 0 one to one, 2 true
    // size at the rate in percent); needs a pane size and a profile.
    void applyProfileZoom();
    // Once the pixels are known: a magnify or true-size zoom chosen before
    // becomes fit-relative, so that it keeps its look.
    void makeZoomFitRelative();
    void rescaleForWindow(int w, int h, bool reset, const RECT* focus, bool atLeastFit);
    void setRescalePolicy(int policy) { rescalePolicy = policy; }
    void setFixedScaleOnResize(bool on) { fixedScaleOnResize = on; }
    void getFocusSize(double& w, double& h) const { w = focusWidth, h = focusHeight; }

    // Pan.
    void getPanOffset(double scale, double& dx, double& dy) const;
    POINT getPanOffsetPoint(double scale) const;
    bool setPanOffset(double x, double y, double scale, bool rotate);
    bool setPanOffset(POINT p, double scale, bool rotate) { return setPanOffset(p.x, p.y, scale, rotate); }
    bool movePan(int dx, int dy, bool rotate);
    bool centreOn(POINT p, bool rotate);
    void setViewOrigin(int imageW, int imageH, int paneW, int paneH, double scale, double x, double y);
    void panToTiledFrame(int laterality);
    struct PanState {
        double panX = 0;
        double panY = 0;
        double panScale = 0;
        double spacingX = 0;
        double a = 0;
        double b = 0;
    };
    PanState getPanState(double a, double b) const;
    void getStoredPan(double& x, double& y, double& scale) const { x = panX, y = panY, scale = panScale; }
    void setCentreMode(int mode) { centreMode = mode; }
    void setPanRotationMode(int mode) { panRotationMode = mode; }
    int getPanRotationMode() const { return panRotationMode; }

    // Screen position of the image's (frameIndex -1) or a tile's top-left
    // corner; a frameIndex below -1 gives the untiled position.
    void getDisplayOrigin(double& x, double& y, int frameIndex) const;
    // The visible part of the record or a tile in the pane and the offset of
    // its corner from the image's corner; false when nothing is visible.
    bool getVisibleRect(double& left, double& top, double& right, double& bottom, POINT& offset,
                        int frameIndex) const;
    bool getVisibleRect(RECT& area, POINT& offset, int frameIndex) const;
    // The centre of zoom and rotation: mode -1 the record's centre mode,
    // 0 the pane, 1 the image, 2 the visible part.
    void getCenterD(double& x, double& y, int mode) const;
    POINT getCenter(int mode) const;

    // Combined slab: each tile's pixels added into this record's pixel
    // image, once until the pixels are released. The slab operation of the
    // pixel layer is registered by the caller that owns it.
    using SlabOperation = std::function<bool(VMkImage& slab, const VMkImage& tile, int count, int kind, int offset)>;
    static void setSlabOperation(SlabOperation operation);
    int composeSlab(int mode);
    void markDisplayChanged() { displayChanged = true; }
    // The first step of applying the display settings to a mammography
    // image: the direction codes and flips of its view and laterality, the
    // pixel image mirrored to match; once per record.
    void applyMammoOrientation();
    bool isMammoOrientationApplied() const { return mammoOrientationApplied; }

    // Window and image coordinates.
    void windowToScaled(double& x, double& y, bool fromWindow) const;
    void windowToScaledPoint(POINT& p, bool fromWindow) const;
    void windowRectToScaled(RECT& r, bool fromWindow) const;
    void windowToImageD(double& x, double& y, bool fromWindow) const;
    void windowToImage(POINT& p, bool fromWindow) const;
    void windowRectToImage(RECT& r, bool fromWindow) const;
    void subtractDisplayOrigin(POINT& p) const;
    void mirrorPoint(POINT& p) const;
    void mirrorRectX(RECT& r) const;
    void mirrorAndRescale(double fromScale, double& x, double& y) const;
    void mirrorAndRescalePoint(double fromScale, POINT& p) const;
    void mirrorRect(double fromScale, RECT& r) const;

    // Rotation and mirror; the setter walks the tiles and the paired record.
    bool setRotation(int degrees, bool mirror);
    bool rotateBy(int degrees);
    static void rotateAbout(double& x, double& y, double cx, double cy, double degrees);
    void rotateByImageAngle(double& x, double& y, double cx, double cy, bool inverse) const;
    void rotatePoint(POINT& p, POINT centre, bool inverse) const;
    // A point turned into the pane by the rotation about the display centre,
    // less the rounded display origin (fromOrigin) or the painter's origin.
    void rotateToWindow(POINT& p, POINT& out, int& extra, bool fromOrigin, POINT painterOrigin = {}) const;
    // The rectangle moved so that its centre goes where the rotation takes
    // it; the rotation is added to angle as a signed angle.
    void rotateRectToWindow(RECT& r, POINT& out, int& angle, bool fromOrigin, POINT painterOrigin = {}) const;
    RECT getRotatedBounds() const;

    // Tiles.
    void setTilingMode(int mode) { tilingMode = mode; }
    int getTilingMode() const { return tilingMode; }
    // The two frame-layout offsets of a tile (image pixels): across the
    // strip (A) and along it (B).
    bool setTileCrossOffset(double value);
    bool setTileAlongOffset(double value);
    double getTileCrossOffset() const { return tileCrossOffset; }
    double getTileAlongOffset() const { return tileAlongOffset; }
    // The frame of a tiled strip under the image point: -1 the record
    // itself (and every point inside an untiled record), a tile's index,
    // or -2 outside every frame.
    int frameIndexAt(POINT p) const;
    // The caller owns the tile afterwards; null for an index outside and
    // for a slab's sources.
    ImageInfo* removeTiledFrame(int index);
    void toFramePoint(int frameIndex, POINT& p) const;
    void setWindowingArea(bool on, const RECT& area);
    bool isWindowingAreaOn() const;
    // Where other's more magnified view of the same image lies on this view.
    bool getViewAreaOf(const ImageInfo* other, RECT& area, int& angle) const;

    // Further view operations.
    void rescalePointFrom(double scale, POINT& p) const;
    void unscalePoint(POINT& p) const;
    void unscaleRect(RECT& r) const;
    static void dividePoint(double divisor, POINT& p);
    static void divideRect(double divisor, RECT& r);
    bool mirrorAndRotateToWindow(POINT& p, POINT& out, int& angle, bool fromDisplay, POINT painterOrigin = {}) const;
    bool mirrorAndRotateRectToWindow(RECT& r, RECT& out, int& angle, bool fromDisplay,
                                     POINT painterOrigin = {}) const;
    bool unrotateWindowPoint(POINT& p) const;
    RECT getVisibleImageRect(RECT& out) const;
    RECT getVisibleImageSquare(RECT& out, POINT centre, int side) const;
    // -1 the record itself, the index of a tile, -2 none.
    int getTileIndexAt(POINT p) const;
    // Kind 1 width, 2 height, 3 fill, other fit.
    double getPaneFitScale(int kind, SIZE* out) const;
    double getWidthMm() const;
    double getHeightMm() const;
    double getScaleRatio(double x) const;
    // Screen side 0 top, 1 bottom, 2 left, 3 right.
    int getEdgeCode(int side, bool sidesOnly) const;
    int getRowDirectionCode() const;
    int getColumnDirectionCode() const;
    void projectCentreOf(const ImageInfo& other, double& x, double& y) const;
    struct ViewState {
        double panX = 0;
        double panY = 0;
        double scale = 0;
        double referenceSpacing = 0;
        double shiftX = 0;
        double shiftY = 0;
    };
    void setViewState(const ViewState& state);
    void matchPanZoom(const ImageInfo& other, double dx, double dy);
    bool toggleFlip();
    bool flipVertically();

    // The line along which other's plane cuts this image, in window
    // coordinates of the pane; false when there is none.
    bool getReferenceLine(const RECT& pane, const ImageInfo* other, POINT& start, POINT& end) const;

    // Annotations of the record and their ini form. A row is an ini text
    // and the author it came from; the add operations consume their rows.
    struct AnnotationRow {
        std::unique_ptr<IniFile> ini;
        std::string userId;
        bool storedRatio = false;
    };
    bool resetAnnotations();
    // Spine mode 0 every object, 1 no spine labels, 2 only spine labels.
    // True when the objects changed since they were loaded.
    bool saveAnnotations(IniFile& ini, bool cratioOnly, int spineMode, const std::string& userFilter,
                         std::vector<AntObject*>* ratios);
    bool saveShutters(IniFile& ini, const std::string& userFilter);
    bool saveAnnotationFile(const std::string& path);
    void loadAnnotations(const IniFile& ini);
    bool addUserAnnotations(std::vector<AnnotationRow>& rows);
    void addSpineLabels(std::vector<AnnotationRow>& rows);
    void addShutters(std::vector<AnnotationRow>& rows);
    bool addCRatios(std::vector<AnnotationRow>& rows, const AntParam& param);

    // Ultrasound regions, echo calibration and left-ventricle outlines.
    void readEchoRegions();
    void clearEchoRegions() { echoRegions.clear(); }
    // Kind 1 length, 2 length and time, 3 time and speed.
    EchoRegion addManualEchoRegion(int kind, double a, double b, double c, bool replace);
    int getEchoRegionFormat(POINT p) const;
    bool doEchoCalibration(int x, int y, int kind, Logger* logger);
    bool acceptsAnnotationType(const std::string& typeName) const;
    void linkQlvFreeline(QlvOutline& outline);
    void linkQlvFree(QlvOutline& outline, POINT p, double value);
    bool isQlvPaired() const { return qlvPaired; }
    void setSuppressQlvLink(bool on) { suppressQlvLink = on; }

private:
    SeriesInfo* findOwnSeries() const;
    void linkQlvOutline(QlvOutline& outline, const double* value);
    // ==== end of the display transform and annotation block ====

public:
private:
    // Reads the parameter records and further attributes of the attached
    // file (primary: geometry only, with the view attributes).
    void readDicomParameters();
    void attachDicomFile(SFDicomFile* file, bool primary);
    void choosePixelSpacingMode(SFDicomFile& file);
    bool failImage(Logger* logger, const std::string& text);
    // Slots 21 and 20 from the last record the plane setters changed.
    void writePlaneSlots();
    double drawScale() const;
    // The single form of setWindow: this record alone.
    bool setOwnWindow(double width, double centre);

public:
private:
    friend struct ImageInfoInspector;  // the record tests' view of the fields
    friend struct ImageInfoGeometryProbe;  // the geometry tests set the image mode

    struct RenderCache {
        std::vector<std::uint8_t> bits;
        std::vector<std::uint8_t> info;
        int originX = 0;
        int originY = 0;
    };

    static bool change(bool& field, bool value)
    {
        bool changed = field != value;
        field = value;
        return changed;
    }
    void reset();
    ImageInfo* newRelated(bool withNoProfileLut) const;
    // A new record copied from the source and owned as the paired record,
    // with the display state and profile.
    void adoptPairedCopy(const ImageInfo& source, bool noLut, bool withPixels, bool variant);

    std::unique_ptr<AsyncTasks> asyncTasks;
    StudyInfo* study_;
    std::int32_t subseriesNo = 0;
    bool positionExcluded = false;
    bool annotatedMark = false;
    std::array<std::string, kImageAttrCount> attrs;
    std::unique_ptr<ImageParam> primaryParam;
    std::unique_ptr<ImageParam> alternateParam;
    boost::intrusive_ptr<SFDicomFile> dicomFile;
    bool dicomFileIsPrimary = false;
    boost::intrusive_ptr<SFDicomFile> secondaryDicomFile;
    ProfileData* profile = nullptr;
    bool viaParentServer;
    bool noProfileLut;
    std::string fileBaseName;
    std::string dicomPath;
    std::string jpegPath;
    std::string moviePath;
    std::string annotationPath;
    std::int32_t imageMode = 2;
    std::unique_ptr<VMkImage> pixelImage;
    bool framesPrepared = false;
    CBitmapEx* bitmap = nullptr;
    OpaqueOwner<CBitmapEx> bitmapOwner;
    bool ownsBitmap = false;
    bool userFlag = false;
    bool paneRequested = false;
    ImageInfo* pairedImage = nullptr;
    bool ownsPairedImage = false;
    ImageInfoList tiledFrames{false};
    bool sourceTiles = false;
    ImageInfo* tileParent = nullptr;
    std::int32_t tilingMode = 0;
    double tileCrossOffset = 0;
    double tileAlongOffset = 0;
    bool mammoOrientationApplied = false;
    std::int32_t slabKind = 0;
    double slabOffset = 0;
    std::unique_ptr<Annotation> annotation;
    std::unique_ptr<PerfusionAnalysisROItation> perfusionROI;
    void* perfusionContext = nullptr;
    std::unique_ptr<Annotation> shutterAnnotation;
    std::unique_ptr<ImageShutter> shutter;
    std::unique_ptr<FatAnalize> fatAnalysis;
    std::int32_t positionNo = 0;
    std::int32_t frameCount_ = 0;
    OpaqueOwner<MammoParam> mammoParam;
    std::int32_t mammoViewFlag = 0;
    std::int32_t windowKind = 0;
    std::int32_t initialWindowKind = 0;
    double windowWidth = 256;
    double windowCenter = 128;
    double initialWindowWidth = 256;
    double initialWindowCenter = 128;
    bool optimizedValid = false;
    double optimizedWidth = 0;
    double optimizedCenter = 0;
    std::unique_ptr<OpacityData> lutData;
    bool sigmoid = false;
    std::unique_ptr<OpacityList> voiLuts;
    std::int32_t voiLutIndex = -2;
    std::unique_ptr<CVoilutCntrl> voiLutControl;
    std::shared_ptr<OpacityData> opacity;
    bool invert = false;
    bool paddingOn = false;
    std::int32_t paddingValue = 0;
    bool backgroundOn = false;
    double backgroundValue = 0;
    std::shared_ptr<ColorMapData> colorMap;
    std::shared_ptr<ColorMapData> previewColorMap;
    LUTData* colorLut = nullptr;
    std::unique_ptr<ImageOverlayList> overlays;
    std::int32_t filter = 0;
    std::array<std::uint16_t, 4> toothMask{};
    std::string privateHeaderText;
    std::int32_t rotation = 0;
    bool flipped = false;
    std::int32_t displayValue1 = 0;
    std::int32_t displayValue2 = 0;
    std::int32_t centreMode = 0;
    std::int32_t panRotationMode = 0;
    std::int32_t zoomMode = 1;
    std::int32_t fitMode = 0;
    double zoomFactor = 1.0;
    std::int32_t initialPaneWidth = 0;
    std::int32_t initialPaneHeight = 0;
    std::int32_t profileZoomWidth = 0;
    std::int32_t profileZoomHeight = 0;
    double panX = 0;
    double panY = 0;
    double panScale = 0;
    std::int32_t paneWidth = 0;
    std::int32_t paneHeight = 0;
    bool suvConvert = false;
    bool suvRequested = false;
    bool suvActive = false;
    std::int32_t resliceKind = -1;
    std::int32_t resliceNumber = 0;
    double resliceValue = 0;
    std::int32_t storedWidth = 0;
    std::int32_t storedHeight = 0;
    bool geometryOverride = false;
    double overrideSliceLocation = 0;
    double overrideSliceThickness = 0;
    std::string webInstanceUid;
    std::string webSeriesUid;
    bool isMovie = false;
    bool imageError = false;
    std::string imageErrorText;
    std::int32_t interpolationBelowOne = 0;
    std::int32_t interpolationMiddle = 0;
    std::int32_t interpolationAbove = 0;
    double interpolationThreshold = 0;
    bool fixedInterpolation = false;
    bool displayChanged = false;
    std::unique_ptr<RenderCache> renderCache;
    std::unique_ptr<std::recursive_timed_mutex> mutex;
    double valueRangeTop = 0;
    double valueRangeBottom = 0;
    bool sortsLast = false;
    std::string subseriesUid;
    IVoxelData* voxelData = nullptr;
    bool smoothOverride = false;
    bool fixedScaleOnResize = true;
    double focusWidth = 0;
    double focusHeight = 0;
    double suvAcquisitionTime = 0;
    bool pixelSpacingOverrideMatched = false;
    IImageModel* imageModel = nullptr;
    IVolumeModel* volumeModel = nullptr;
    std::vector<EchoRegion> echoRegions;
    bool qlvPaired = false;
    bool suppressQlvLink = false;
    bool thumbnailFlag = false;
    bool stateRestored = false;
    bool perfusionRoisRestored = false;
    bool decodeOption = true;
    std::string classificationText;
    std::int32_t rescalePolicy = 0;
    double fusionDrawScale = 1.0;
    double geometryTolerance = 0.001;
    ImageSeriesMarks seriesMarks_;
    std::unique_ptr<OpacityData> replyOpacity;

    // ==== values of the local store and of media ====
public:
    // The SOP Instance UID the record's DICOM object must carry (a media
    // index row's key): an object of another UID is not attached and the
    // record gets the image error. Empty: any object.
    void setRequiredInstanceUid(const std::string& uid) { requiredInstanceUid = uid; }
    const std::string& getRequiredInstanceUid() const { return requiredInstanceUid; }
    // The nipple position and the display offset (row, then column) the
    // local store keeps for an image.
    void setNipplePosition(std::int32_t position) { nipplePosition = position; }
    std::int32_t getNipplePosition() const { return nipplePosition; }
    void setDisplayOffset(double row, double column)
    {
        displayOffsetRow = row;
        displayOffsetColumn = column;
    }
    double getDisplayOffsetRow() const { return displayOffsetRow; }
    double getDisplayOffsetColumn() const { return displayOffsetColumn; }

    // Export (ImageInfoExport.cpp) -------------------------------------------

    // How the record's pixels are exported: a crop of the displayed image
    // (left, top, right, bottom in displayed coordinates) with its switch,
    // re-encoding forced whatever the source syntax, the frame mode handed
    // to frame records and the record's current frame.
    struct ExportState {
        bool cropEnabled = false;
        RECT crop{};
        bool forceReencode = false;
        int frameMode = 0;
        int currentFrame = 0;
        bool writesPatientComments = true;
        bool keepsSeriesNumber = false;
        bool needsFrameRetrieval = false;
    };
    ExportState& exportState() { return exportState_; }
    const ExportState& exportState() const { return exportState_; }
    // The record's row of a media index under the study's key; false, with
    // nothing written, for a record without study.
    bool writeIndexRow(IniFile& index, const std::string& fileName) const;
    // The record re-encoded for export into output through the conversion
    // utility (transferOption as its byte order, secondOption non-zero to
    // write MONOCHROME1 as MONOCHROME2, outputOption bit 1 for the display
    // shutter, expandFrames as its frame flag). A failure leaves its reason
    // in errorText.
    bool exportDicom(ImageDataService* service, SFDicomFile& output, int transferOption, int secondOption,
                     bool retry, bool keepSeriesNumber, int outputOption, bool expandFrames, std::string& errorText);
    // Appends a copy of every record to this record's series (found by
    // series UID and series number key); false when there is none or it
    // holds no image.
    bool addFramesToSeries(const ImageInfoList& records);

private:
    ExportState exportState_;

private:
    std::string requiredInstanceUid;
    std::int32_t nipplePosition = 0;
    double displayOffsetRow = 0;
    double displayOffsetColumn = 0;
};
