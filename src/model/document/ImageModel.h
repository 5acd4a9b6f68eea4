#pragma once

// The model of one stack of images shown in one group of tiles: the images
// in stack order and the reconstructed images that replace them while a view
// mode is active, the viewing state (focus, visible range, tile divide,
// single-image mode, loop range, selection rectangle, sort keys), the flags
// the document and its background loading read, the links to other stacks,
// the position lookup that synchronises stacks, the images the user took out
// of the stack, and the loading of one image. One operation group per file:
// ImageModelView.cpp (viewing state and tiles), ImageModelSort.cpp (image
// order), ImageModelSync.cpp (position lookup), ImageModelFusion.cpp (the
// fusion image, fused measuring and the volume-of-interest spheres),
// ImageModelRemove.cpp (removing and restoring images), ImageModelFill.cpp
// (filling), ImageModel.cpp (lists, clear, loading).
//
// The displayed list is the reconstructed list while a view mode is set and
// the stack list otherwise; every index is an index into the displayed list
// unless a function says otherwise.
//
// The flags are read by the background image threads while the user
// interface changes them, so each is atomic; the image list itself changes
// only while no background thread exists (under a BGImageThreadLocker).

#include "model/ImageInfoModels.h"
#include "model/document/ImageModelSettings.h"
#include "ui/base/Subject.h"
#include "util/WinTypes.h"
#include "util/dPain.h"
#include "util/dPoint.h"
#include "waveform/VideoClient.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class AntHistgram;
class AntPixelMap;
class AntProfileCurve;
class CheckImageTarget;
struct CheckImageEntry;
class ColorMapData;
class CompartmentResult;
class CurveDataList;
class IStackDrawer;
class ProfileData;
struct StackProfileSettings;
class CTagDic;
class LUTData;
class OpacityData;
class OverlayImageView;
class OverlayTagPart;
class QFont;
class QPainter;
class LineSegment;
class SFElementSet;
struct OverlayTextOptions;
class FusionParameter;
class ImageInfo;
class MeasureVOI;
struct RegistrationShift;
class IniFile;
class QXImageDoc;
struct StackDisplaySettings;
class SeriesInfo;
class StackServices;
class StudyInfo;
struct StructuredDisplayBox;
class StudyInfoList;
class TreeItem;
class VMkStream;
class VoxelData;
namespace util {
class NamedBuffer;
}

class ImageModel : public Subject, public ImageInfo::IImageModel, public ImageInfo::IVolumeModel {
public:
    // Posted to the stack's window with the index of an image just loaded.
    static constexpr std::uint32_t kImageLoadedMessage = 1072;

    ImageModel() : ImageModel(nullptr, 0, 0) {}
    // The document that owns or registers the stack (may be null), the kind
    // of window that shows it and its stack number.
    ImageModel(QXImageDoc* document, int windowKind, int stackNumber);
    ~ImageModel() override;

    QXImageDoc* getDocument() const { return document_; }
    int getWindowKind() const { return windowKind_; }
    int getStackNumber() const { return stackNumber_; }

    // Flags -------------------------------------------------------------
    // Filled with a series (set by the series loading).
    bool isReady() const { return ready_.load(); }
    void setReady(bool ready) { ready_.store(ready); }
    bool isKept() const { return kept_.load(); }
    void setKept(bool kept) { kept_.store(kept); }
    bool isSelected() const { return selected_.load(); }
    // Whether it changed.
    bool setSelected(bool selected) { return selected_.exchange(selected) != selected; }
    // 0 shows the images as they are; other values a reconstructed view.
    // setViewModeValue only stores the mode (setViewMode builds it).
    int getViewMode() const { return viewMode_.load(); }
    void setViewModeValue(int mode) { viewMode_.store(mode); }
    // The synchronisation group, -1 for none.
    int getSyncGroup() const { return syncGroup_.load(); }
    void setSyncGroup(int group) { syncGroup_.store(group); }
    // 1 while the medium that holds the images is available.
    int getMediumState() const { return mediumState_.load(); }
    void setMediumState(int state) { mediumState_.store(state); }
    // Set when the stack is set up and shown: its images load in the
    // background.
    bool isBackgroundLoading() const { return backgroundLoading_.load(); }
    void setBackgroundLoading(bool on) { backgroundLoading_.store(on); }
    // The clinical-trial judgement mode and its view (1 or 2).
    bool isJudgementMode() const { return judgementMode_; }
    int getJudgementView() const { return judgementView_; }
    void setJudgement(bool mode, int view) { judgementMode_ = mode, judgementView_ = view; }
    // The windowing tool recalls the stored window values.
    bool getRecallStoredWindow() const { return recallStoredWindow_; }
    void setRecallStoredWindow(bool on) { recallStoredWindow_ = on; }
    // What the panes keep on the stack: whether it should be auto paging
    // (survives a tool stopping the pane's timers and a new pane showing
    // it), whether a pane has shown it, whether only the selected tile is
    // drawn again, the state value (2 keeps a pane from restarting movie
    // paging) and the two-pane registration flag with its transform.
    bool getAutoPagingFlag() const { return autoPagingFlag_; }
    void setAutoPagingFlag(bool on) { autoPagingFlag_ = on; }
    bool isShown() const { return shown_; }
    void setShown(bool on) { shown_ = on; }
    bool isSingleTileRedraw() const { return singleTileRedraw_; }
    void setSingleTileRedraw(bool on) { singleTileRedraw_ = on; }
    int getStateValue() const { return stateValue_; }
    void setStateValue(int value) { stateValue_ = value; }
    bool isRegistrationMode() const { return registrationMode_; }
    void setRegistrationMode(bool on) { registrationMode_ = on; }
    struct RegistrationTransform {
        double x = 0, y = 0, angle = 0;
    };
    const RegistrationTransform& getRegistrationTransform() const { return registration_; }
    void setRegistrationTransform(double x, double y, double angle) { registration_ = {x, y, angle}; }
    // The stack's registration record; null when it has none.
    RegistrationShift* getRegistrationShift() const { return registrationShift_.get(); }
    void setRegistrationShift(std::shared_ptr<RegistrationShift> shift) { registrationShift_ = std::move(shift); }

    // Images ------------------------------------------------------------
    // Replaces the stack list, only while no background thread runs; the
    // images that have pixels count as loaded. With owned the stack deletes
    // them (and the images removed from them) when it is cleared; otherwise
    // the caller keeps them alive for the stack's life.
    void setImages(std::vector<ImageInfo*> images, bool owned = false);
    bool ownsImages() const { return ownsImages_; }
    // The displayed list; getImageListOf the reconstructed or the stack list.
    const std::vector<ImageInfo*>& getImageList() const { return viewMode_.load() ? reconImages_ : images_; }
    const std::vector<ImageInfo*>& getImageListOf(bool reconstructed) const
    {
        return reconstructed ? reconImages_ : images_;
    }
    // Of the stack list with the flag, else of the displayed list.
    int getImageCount(bool stackList = false) const;
    ImageInfo* getImageAt(int index, bool stackList = false) const;
    // Takes over the reconstructed images shown while a view mode is set.
    void setReconImages(std::vector<ImageInfo*> images);
    int indexOfImage(const ImageInfo* image) const;
    // Checked flags (ImageModelCheckMarks.cpp): every image of the stack
    // list that the node's own matcher matches takes the node's checked
    // value; with a target, an image is checked when a study node, a series
    // node under it and an image node under that match it (null clears
    // every flag). Event 124 when any flag changed, which also clears the
    // checked-dirty flag.
    void applyCheckedEntry(const CheckImageEntry& entry);
    void applyCheckedTarget(const CheckImageTarget* target);
    // Sets the image's node of the target checked (or not), adding the
    // nodes it lacks.
    static void markInTarget(CheckImageTarget& target, const ImageInfo& image, bool checked);
    bool isCheckedDirty() const { return checkedDirty_; }
    void setCheckedDirty(bool on) { checkedDirty_ = on; }
    int countLoadedImages(bool stackList = false) const;
    int countFlaggedImages() const;
    // The first image of each group of the stack list (rebuilt by sortImages).
    const std::vector<int>& getGroupStarts() const { return groupStarts_; }
    int getGroupCount() const { return static_cast<int>(groupStarts_.size()); }

    // Focus and visible range (ImageModelView.cpp) ---------------------------
    // The focus as stored (-1 for an empty stack); with clamp inside 0..n-1.
    int getFocusIndex(bool clamp = false) const;
    // Refused (false) when unchanged or the list is empty; an index past the
    // list is taken on a tiled stack or one of ordinary images (its tiles stay
    // empty), refused for movie images on a stack of one tile; with
    // RANGEOUTCONTROL an index before the selected panel is refused. Tells
    // event::FocusChanged (event::FusionFocusChanged for the document's active
    // stack with a fusion child).
    bool setFocusIndex(int index, bool notifyDocument = false);
    // The image at the clamped focus; null when the list is empty.
    ImageInfo* getFocusImage() const { return getFocusImageEx(false); }
    // With firstOfStackList and a view mode: the first image of the stack list.
    ImageInfo* getFocusImageEx(bool firstOfStackList) const;
    bool hasFocusImage() const;

    int getFirstVisibleIndex() const;
    int getLastVisibleIndex() const { return lastVisible_; }
    int getFirstVisibleIndexFor(int index) const;
    int getTileOfIndex(int index) const;
    void updateVisibleRange();

    // Tiles ------------------------------------------------------------------
    // The number of monitors a main-view stack spans (MONITOR_SPLIT times the
    // monitors while joined and not one virtual screen), else 1.
    int getMonitorFactor() const;
    // Columns and rows; 1 x 1 in single-image mode; without raw the columns
    // are multiplied by the monitor factor. The one definition of the tiles
    // for painting and for hit tests.
    SIZE getPanelDivide(bool raw = false) const;
    int getTileCount(bool raw = false) const;
    bool isTiled() const;
    int getSelectedPanel() const { return singleImageMode_ ? 0 : selectedPanel_; }
    bool isSingleImageMode() const { return singleImageMode_; }
    // False when unchanged, negative, in single-image mode or past the
    // tiles; the visible range follows.
    bool setSelectedPanel(int panel);
    // The offset of a tile from the selected panel (0 in single-image mode).
    int getSelectedPanelOffset(int tile) const { return singleImageMode_ ? 0 : tile - selectedPanel_; }
    // Columns and rows are taken as 1..32 and the selected panel is kept
    // inside the tiles; tells event::DivideChanged when anything changed or
    // the single-image mode is left. Returns the selected panel.
    int setPanelDivide(int rows, int columns, int selectedPanel, bool toLinked = false);
    void enterSingleImageMode();
    void leaveSingleImageMode();
    // The size of one tile in pixels (at least 5 x 5); with useSelection and a
    // selection rectangle, the rectangle's size.
    SIZE getPanelSize(bool useSelection = false) const;
    // Stores the view size and fits every image to the tile; true when one
    // changed its display (the selection is then emptied).
    bool setViewSize(int width, int height);
    int getViewWidth() const { return viewWidth_; }
    int getViewHeight() const { return viewHeight_; }
    // A stereo pair is drawn side by side (paired stack or paired images), or
    // the biplane mode shows both planes: the tiles are half as wide.
    void setPairedImages(bool on) { hasPairedImages_ = on; }
    void setBiplaneMode(int mode) { biplaneMode_ = mode; }
    bool isStereo() const { return hasPairedImages_; }
    // How a stereo pair is shown: 1 side by side in one pane (the first
    // image in the tile at the pane's origin), 2 the first image only, 3 the
    // second image only.
    int getStereoArrangement() const { return stereoArrangement_; }
    void setStereoArrangement(int arrangement) { stereoArrangement_ = arrangement; }

    // The oblique plane (view mode 6), in voxel coordinates of the volume:
    // while the focus moves, the plane moves along the axis of its kind (2
    // the x axis, 3 the y axis, others the z axis) by the focus image's
    // change of offset along that axis.
    const dPain* getObliquePlane() const { return viewMode_.load() ? &obliquePlane_ : nullptr; }
    void setObliquePlane(const dPain& plane) { obliquePlane_ = plane; }
    // 1 axial, 2 sagittal, 3 coronal.
    int getObliqueKind() const { return obliqueKind_; }
    void setObliqueKind(int kind) { obliqueKind_ = kind; }
    // The focus image's offset along the axis after the last plane move.
    double getObliqueSlicePosition() const { return obliqueSlicePosition_; }
    void setObliqueSlicePosition(double position) { obliqueSlicePosition_ = position; }

    // Plane tilts (ImageModelTilt.cpp) ------------------------------------------
    // The reformat angles A, B, C (degrees) of view modes 1 to 3; setting
    // them reslices the stack (tells ReconstructionChanged).
    void getReformatAngles(double& a, double& b, double& c) const;
    void setReformatAngles(double a, double b, double c);
    // Turns the oblique plane about its centre: about its horizontal axis
    // by the vertical tilt, about its vertical axis by the horizontal tilt,
    // then in its plane (degrees). All zero commits the turn of a drag.
    void rotateOblique(double verticalTilt, double horizontalTilt, double inPlane);
    // What the turns add up to, and the commits.
    struct ObliqueTurn {
        double vertical = 0, horizontal = 0, inPlane = 0;
        int commits = 0;
    };
    const ObliqueTurn& getObliqueTurn() const { return obliqueTurn_; }
    // The in-plane spin of an oblique stack (degrees) and whether it turns
    // the other way round.
    void setObliqueSpin(double degrees) { obliqueSpin_ = degrees; }
    double getObliqueSpin() const { return obliqueSpin_; }
    bool isSpinReversed() const { return spinReversed_; }
    void setSpinReversed(bool on) { spinReversed_ = on; }
    // Reslices the oblique plane (with the fusion child); tells
    // ReconstructionChanged.
    void refreshOblique(bool withFusionChild);
    // Drops the oblique slices made so far; the plane's centre stays.
    void rebuildObliqueView();
    // The final reslice of an oblique drag.
    void endObliqueDrag();
    // Moves the oblique plane's centre to the image point under the window
    // point (pane coordinates of the focus image); false outside the
    // oblique view or without a focus image.
    bool centreObliqueAt(POINT windowPoint);

    // Loop range --------------------------------------------------------------
    void setLoopRange(int start, int end) { loopStart_ = start, loopEnd_ = end; }
    int getLoopStart() const;
    int getLoopEnd() const;
    int getLoopRange(int& start, int& end) const;

    // Selection rectangle -------------------------------------------------------
    bool setSelectionRect(const RECT& rect, bool notifyObservers);
    bool clearSelectionRect(bool notifyObservers) { return setSelectionRect(RECT{}, notifyObservers); }
    // Kind 0 the whole, 1 a half (part 0 upper, 1 lower), 2 a quarter (0
    // upper left, 1 upper right, 2 lower left, 3 lower right).
    RECT getSelectionRect(int kind = 0, int part = 0) const;

    // Background loading -----------------------------------------------------
    // Holds the document's background image threads stopped (nests in the
    // document); nothing when unchanged.
    void holdBackgroundLoading(bool hold);
    bool isHoldingBackground() const { return holdingBackground_; }

    // Image order (ImageModelSort.cpp) ----------------------------------------
    // Sorts the displayed list by series, then the keys; movie images last;
    // stable. With keepFocus the focus follows its image. In view mode 0 the
    // group starts are rebuilt.
    void sortImages(bool keepFocus);
    // Stores the keys, sorts and tells event::SortChanged; nothing when all
    // four are unchanged.
    void setSortKeys(unsigned key, bool ascending, int secondKey, bool secondAscending);
    void setSortKey(int key);
    void setSortAscending(bool ascending);
    void setIgnoreSeriesOrder(bool ignore);
    unsigned getSortKey() const { return sortKey_; }
    bool isSortAscending() const { return sortAscending_; }
    int getSecondSortKey() const { return secondSortKey_; }
    bool isSecondSortAscending() const { return secondSortAscending_; }
    bool getIgnoreSeriesOrder() const { return ignoreSeriesOrder_; }
    // Groups the stack list by series, the series ordered by their highest z.
    void orderSeriesByPosition();

    // Position lookup and synchronisation (ImageModelSync.cpp) ---------------
    struct SyncOffsets {
        double location = 0, x = 0, y = 0, z = 0;
        bool invertLocation = false, invertX = false, invertY = false, invertZ = false;
    };
    struct SyncReference {
        int index = 0;
        double location = 0, x = 0, y = 0, z = 0;
        double recognizedZ = 0, scanX = 0, scanY = 0, scanZ = 0;
    };
    // The base offsets read when the stack is filled, and those of the
    // display profile.
    void setBaseOffsets(const SyncOffsets& offsets) { baseOffsets_ = offsets; }
    const SyncOffsets& getBaseOffsets() const { return baseOffsets_; }
    void setProfileOffsets(double location, double x, double y, double z);
    void setSyncReference(const SyncReference& reference) { syncReference_ = reference; }
    const SyncReference& getSyncReference() const { return syncReference_; }
    // An image's position and slice location with the stack's offsets and
    // inversions; false without a position or location.
    bool getStackPosition(const ImageInfo& image, dPoint& out) const;
    bool getStackLocation(const ImageInfo& image, double& out) const;
    // The nearest displayed image, -1 for none; ties go to the one nearer
    // to the focus.
    int findImageAtPosition(double x, double y, double z, bool usePlane) const;
    int findImageAtLocation(double location) const;
    // The index in this stack that corresponds to an image of the other
    // stack (its focus image when null) under the synchronisation key.
    int findCorrespondingIndex(const ImageModel* other, const ImageInfo* image = nullptr) const;
    // The same by the image's own position or location, without offsets.
    int findIndexOfImagePosition(const ImageModel* other, const ImageInfo* image = nullptr) const;
    // The nearest displayed image by scan position or recognised z: each
    // image's raw position with only the stack's inversions. An image whose
    // parameter record has the value is measured against the first point
    // (the scan position in place of its position; the recognised z by
    // |z - z'| alone), any other against the second point. -1 for none.
    int findImageAtScanPosition(double x, double y, double z, double x2, double y2, double z2, bool usePlane) const;
    int findImageAtRecognizedPosition(double x, double y, double z, double x2, double y2, double z2,
                                      bool usePlane) const;

    // The synchronisation reference as synchronised paging keeps it
    // (ImageModelSyncReference.cpp). The stored offset is what the save
    // offset command kept (zero until then); the reference starts from it.
    void setStoredSyncOffset(const SyncReference& offset) { storedSyncOffset_ = offset; }
    const SyncReference& getStoredSyncOffset() const { return storedSyncOffset_; }
    // reference := the stored offset, along the fusion-child chain.
    void resetSyncReference();
    // reference := the focus image's index, slice location, position and
    // synchronisation aids in this stack's terms (getStackLocation,
    // getStackPosition) plus the stored offset, along the fusion-child
    // chain; a value the focus image lacks keeps the stored offset.
    void captureSyncReference();
    // Moves the reference by the difference between the image at target
    // and the focus image, so that a jump keeps the synchronised offset;
    // nothing for an index or focus outside the displayed list.
    void shiftSyncReference(int target);
    // The index that corresponds to the leader's focus image (or to image)
    // under the synchronisation key; -1 for none.
    int findSyncIndex(const ImageModel* leader, const ImageInfo* image = nullptr) const
    {
        return findCorrespondingIndex(leader, image);
    }
    // The nearest image in the plane of image (of its study with
    // sameStudy), forward from the focus first; -1 for none.
    int findSameOrientationIndex(const ImageInfo* image, bool sameStudy) const
    {
        return findNearestSameOrientation(image, sameStudy);
    }
    // The selected panel becomes the other stack's, scaled to this stack's
    // tile count; whether it changed.
    bool syncPanelTo(const ImageModel* other);
    // Every image takes a zoom under which the focus image shows at the
    // scale of image (pixel spacings considered).
    void matchScaleTo(const ImageInfo* image);
    // The focus moves to the image nearest to image: by image position with
    // byImagePosition, else by slice location; false when none is found or
    // the focus stays.
    bool syncPositionTo(const ImageInfo* image, bool byImagePosition);
    // The fusion child and the linked models, each once, appended.
    void appendSyncPartners(std::vector<ImageModel*>& list) const;


    // The oblique anchor (a0 .. a4): the screen position the oblique
    // centre keeps, as the oblique-view operations store it.
    void setObliqueAnchor(const std::array<double, 5>& anchor) { obliqueAnchor_ = anchor, hasObliqueAnchor_ = true; }
    void clearObliqueAnchor() { hasObliqueAnchor_ = false; }
    bool hasObliqueAnchor() const { return hasObliqueAnchor_; }
    // Moves the oblique plane along its normal by steps x distance (mm):
    // the centre moves, kept inside the volume unless noClamp, the plane
    // passes through it again, and the focus image is made anew (with
    // redrawAll every image is marked and event::ReconstructionChanged
    // sent). With followFusion an oblique fusion child steps with it.
    // 0 without a focus image or a volume.
    int moveObliquePlane(int steps, double distance, bool redrawAll, bool followFusion, bool noClamp);
    // One paging step of the reconstruction interval.
    int stepObliquePlane(int steps);
    // other's plane takes this plane's axes about other's own centre.
    void copyObliquePlaneTo(ImageModel* other, bool notify);
    // The oblique centre in volume coordinates.
    void setObliqueCentre(const dPoint& centre) { obliqueCentre_ = centre; }
    const dPoint& getObliqueCentre() const { return obliqueCentre_; }
    // Pans the images so that the oblique centre lies at the anchor's
    // screen position; tells RedrawVisible and the linked stacks
    // ImagesChanged. False without an anchor (or with a4 zero), a volume or
    // a focus image.
    bool anchorObliqueView();

    // Volume-of-interest spheres drawn across slices, by the caller's key.
    struct SphereRecord {
        ImageInfo* image = nullptr;  // where the sphere was placed
        RECT rect{};                 // its rectangle there, in view pixels
        double scale = 0;
        dPoint centre;               // patient coordinates
        std::string text;
    };
    // The sphere's section with an image's plane, in view pixels at the
    // scale: the outline (empty when the plane misses the sphere) and the
    // circle of the section. Records the sphere under the key. False (and
    // distance 0) without position or orientation, and for a scale or pixel
    // spacing of 0; inViewMode tells whether the stack shows a view mode.
    bool getSphereSection(int key, ImageInfo* image, RECT& outerRect, RECT& innerRect, double& distance,
                          bool& inViewMode, const dPoint& centre, const RECT& sourceRect, double scale) override;
    // Nothing without a sphere of the key; with a focus image the
    // measurement takes its modality first.
    void setSphereText(int key, MeasureVOI* measurement) override;
    void removeSphere(int key) override { sphereRecords_.erase(key); }
    const SphereRecord* findSphere(int key) const;

    // Fusion and volume measuring (ImageModelFusion.cpp) ------------------------
    // Posted to the stack's window by postVolumeChanged: the value, then the
    // stack with event::ReconstructionDropped.
    static constexpr std::uint32_t kVolumeChangedMessage = 1103;
    static constexpr std::uint32_t kModelChangedMessage = 1104;
    // The fusion parameters while a fusion child is set, else null.
    FusionParameter* getFusionParameter() const { return fusionChild_ ? fusionParameter_.get() : nullptr; }
    void setFusionParameter(std::unique_ptr<FusionParameter> parameter);
    // The fusion child's image that belongs to an image of this stack (to
    // the focus when null): the child's image at the corresponding index, or
    // at its own focus in oblique view mode or when none corresponds; loaded
    // when it has no pixels. Null without a fusion child.
    ImageInfo* getFusionImage(ImageInfo* image = nullptr);
    // In oblique view mode the fusion child's plane lies this far from the
    // stack's (patient coordinates).
    void setFusionPlaneOffset(const dPoint& offset) { fusionPlaneOffset_ = offset; }
    const dPoint& getFusionPlaneOffset() const { return fusionPlaneOffset_; }
    // With the view modes of this stack and of its fusion child 0 for the
    // call (restored also when it throws): fillFusionMeasureContext.
    bool getMeasureFusionImageContext(ImageInfo* image, MeasureFusionImageContext* context, int index) override;
    // False without a fusion child or fusion parameters; else the context
    // filled from the image, its fusion image and the parameters.
    bool fillFusionMeasureContext(ImageInfo* image, MeasureFusionImageContext* context) override;
    // The sphere of the key measured over the fusion child's stack list
    // when the image has a plane and the stack a fusion child, else over
    // this stack's list. The centre is the plane point under the
    // rectangle's centre (in oblique view mode the sphere's centre moved by
    // the fusion plane offset); the radius half the rectangle's width in mm.
    // False without the sphere, measurement or image, and for a scale or
    // pixel spacing of 0.
    bool measureSphereVolume(int key, ImageInfo* image, const RECT& rect, double scale, int peakKind,
                             MeasureVOI* measurement) override;
    // Posts kVolumeChangedMessage (wParam the value) and kModelChangedMessage
    // to the stack's window; nothing without a window.
    void postVolumeChanged(int value) override;

    // Removing and restoring images (ImageModelRemove.cpp) ---------------------
    // Each needs view mode 0 and availability 1.
    void removeFocusImage();
    // Takes every unflagged image out; when only flagged images are shown
    // already, brings the removed ones back.
    void showFlaggedOnly();
    void restoreRemovedImages();
    void onFlagToggled();
    // Drops the images of erased files (empty filters match everything).
    void removeErasedImages(const std::string& studyUid, const std::string& seriesUid,
                            const std::string& seriesNumber, const std::string& sopUid);
    const std::vector<ImageInfo*>& getRemovedImages() const { return removedImages_; }
    bool hasRemovedImages() const { return hasRemovedImages_; }
    bool isFlaggedOnly() const { return flaggedOnly_; }
    // 0 unknown, 1 readable, 2 or 3 offline medium.
    int getAvailability() const { return availability_; }
    void setAvailability(int availability) { availability_ = availability; }
    // Drops the reconstructed images and the volume's data; tells
    // event::ReconstructionDropped.
    void dropReconstruction();

    // Gradation bar range (ImageModelGradationBar.cpp) ----------------------------
    // The stack's override range when it has one, else the window range of
    // the focus image (centre -/+ half the width); false without an image.
    bool getGradationBarRange(double& minimum, double& maximum) const;
    // (setBarRange stores the override.)
    bool hasGradationBarOverride() const { return gradationBarOn_; }

    // Filling (ImageModelFill.cpp) ---------------------------------------------
    // Puts copies of a series record, or of every image series of a study
    // record, into the stack; see the file for the steps. A series that
    // holds no images is refused with message 2229.
    bool setSeries(TreeItem* record, bool reset, bool finish = true, bool skipListCheck = false,
                   bool keepFocus = false, bool anonymous = false, bool sort = true);
    // The stack of one structured-display box: the box's images of its
    // series, in the box's order, focused on the first frame of the box's
    // focus image (111). A referenced image the series does not hold is
    // told ("not found reference images") and leaves the stack as it was.
    // sort is handed to setSeries (ImageModelStructuredDisplay.cpp).
    bool loadStructuredDisplayBox(const StructuredDisplayBox* box, StudyInfo* study, bool sort);
    // The records the stack shows (copies it owns); none while not ready.
    int getSeriesCount() const { return ready_.load() ? static_cast<int>(seriesList_.size()) : 0; }
    StudyInfo* getSeriesAt(int index) const;
    const std::string& getCaption() const { return caption_; }
    bool isStudyStack() const { return isStudyStack_; }
    int getSourceKind() const { return sourceKind_; }
    bool isAnonymous() const { return anonymous_; }
    // The base offsets of a study from the common settings: the section of
    // its AE title, else of its manufacturer, else of its device; false when
    // none exists.
    static bool readBaseOffsets(const IniFile* ini, const StudyInfo& study, SyncOffsets& out);
    // The stack's study is the current study of the document.
    bool isCurrentStudy() const { return isCurrentStudy_; }
    // Set by filling the stack; judging on a stack filled otherwise sets it.
    void setCurrentStudy(bool on) { isCurrentStudy_ = on; }
    // The drawing tools' numbering over the stack: the numbered annotations
    // of every image numbered in image order; the count they came to.
    int renumberAnnotations();
    int getAnnotationCounter() const { return annotationCounter_; }
    // The analysis regions the stack keeps, made on demand: the histogram
    // region of a shape (0 rectangle and 1 circle share one, 2 free line, 3
    // polygon), the pixel-map point and the profile line. Discarding drops
    // the rectangle and free-line regions (the polygon stays), or the line.
    AntHistgram* getAntHistgram(bool create, int shape);
    AntPixelMap* getAntPixelMap(bool create);
    AntProfileCurve* getAntProfileCurve(bool create);
    void discardHistograms();
    void discardProfileCurve();
    // The perfusion ROIs drawn on the stack's images numbered in image order
    // (the count they came to is the running number), and their change.
    int renumberPerfusionRois();
    int getPerfusionRoiCounter() const { return perfusionRoiCounter_; }
    void setPerfusionRoisChanged(bool on) { perfusionRoisChanged_ = on; }
    bool isPerfusionRoisChanged() const { return perfusionRoisChanged_; }
    // An annotation of the stack changed since it was stored.
    void setAnnotationChanged(bool on) { annotationChanged_ = on; }
    bool isAnnotationChanged() const { return annotationChanged_; }
    // The document's check of a server study with an impression: 0 passed
    // (or not checked), 1 the first check failed, 2 the second.
    int getStudyCheck() const { return studyCheck_; }
    // Whether the annotations of automatically applied presentation states
    // and structured reports show at first; annotationShowFixed keeps both.
    bool getShowGsps() const { return showGsps_; }
    bool getShowSr() const { return showSr_; }
    void setAnnotationShowFixed(bool fixed) { annotationShowFixed_ = fixed; }
    bool isAnnotationShowFixed() const { return annotationShowFixed_; }
    // The structured-report list taken from the document (not owned).
    void* getStructuredReports() const { return structuredReports_; }
    // An anonymous stack with this mark writes no annotations back.
    void setNoSaveMark(bool on) { noSaveMark_ = on; }
    // The services of the presentation states, reports, annotation store
    // and study checks (not owned; null for none, which answers nothing).
    static void setServices(StackServices* services);
    static StackServices& services();

    // Not owned; null for none.
    VoxelData* getVolume() const { return volume_; }
    void setVolume(VoxelData* volume) { volume_ = volume; }

    // Empties the stack, the background threads paused for the call. A
    // stack that is not ready only forgets its stereo pair and availability
    // and tells nothing. Otherwise: stops its background loading, writes
    // pending annotation changes back (not for an anonymous stack with the
    // no-save mark, nor for a guest without GUESTSAVEANT), tells
    // event::StackClearing, drops the reconstruction, the fusion child and
    // the links (a linked stack whose fusion child it was drops it and hears
    // event::ImagesChanged), deletes the owned and removed images, tells the
    // study pool its series are no longer shown, forgets the records, and
    // tells event::StackCleared and event::RedrawVisible.
    void clear(bool releaseRecords = false);

    // Overlapping slices (ImageModelDuplicates.cpp) -----------------------------
    // Removes the slices where the series of the stack overlap, so that each
    // position is shown once, and re-identifies the rest as one new series:
    // 0 done, 1 fewer than two images or series, 2 refused, cancelled or
    // nothing removed. Unless it succeeds the stack keeps its images, order
    // and sort keys (a stack without any overlap stays sorted by position);
    // the dropped images join the removed images.
    int deleteDuplicates();
    // The command: deleteDuplicates with its message (3755, 3756, 3757);
    // false when nothing was removed.
    bool onDeleteDuplicates();
    // Appends to the first series of the stack's first record the images of
    // the first series of each further record that it lacks (by SOP
    // Instance UID); false when a further record's series has the target's
    // part number (the same reading of the study).
    bool mergeSeriesRecords();
    // Every image of the displayed list becomes an image of one new
    // secondary-capture series (new UIDs, the first image's series number,
    // instance numbers 1..n); false, with nothing changed, when no UID can
    // be made.
    bool reidentifyAsNewSeries();
    bool isDuplicatesRemoved() const { return duplicatesRemoved_; }
    void setDuplicatesRemoved(bool on) { duplicatesRemoved_ = on; }

    // Pixels for sending (ImageModelSendPixels.cpp) ----------------------------
    // Rows top to bottom without padding; each answers false for a missing
    // image or pixels, a picture that cannot be made and an output over
    // 16384 pixels either way.
    // The image as shown at its own size, packed red, green, blue.
    bool renderImageRgb(util::NamedBuffer* out, ImageInfo* image);
    // The image as shown, fitted into width x height, with its colour map,
    // annotations and graphic layers and, on request, the positioner figure
    // of the oblique plane; packed red, green, blue.
    bool renderViewRgb(util::NamedBuffer* out, ImageInfo* image, int width, int height, bool withPositioner,
                       int overlayLevel);
    // The image's own samples resampled to width x height in their own
    // sample type.
    bool resampleImagePixels(util::NamedBuffer* out, ImageInfo* image, int width, int height);
    // The interpolation of the resampling for a display scale: 0 nearest
    // below 1, 1 bilinear at exactly 1, 2 bicubic above.
    static int resampleInterpolation(double scale);
    static constexpr int kMaxSendSide = 16384;

    // Writing annotations back (ImageModelAnnotationSave.cpp) ------------------
    // Hands the image's annotations to where the image came from: a server
    // study (source kind 1) to the application server (when its profile's
    // PutPresentation is on), a local study (kind 2) to its annotation file
    // (the same). Images of other sources (media, kind 3) and images that
    // failed to load are never saved. True when the store took them: the
    // requests' results, the file written or removed. An image that is not
    // saved has its spine labels read again.
    bool saveImageAnnotations(ImageInfo* image);
    // Adds to a presentation state of the study the references to the
    // stack's images of that study (only the focus image with
    // GSPS_SAVE_CURIMAGE), the displayed area, the VOI window and the
    // graphic annotations of the focus image. False, with nothing written,
    // without a focus image or when the focus image or every image lies
    // outside the study.
    bool addToPresentationState(SFElementSet& gsps, const std::string& studyUid);
    // The focus image's part of it: its reference in the displayed-area
    // item, its VOI item (none when one references it already) and its
    // graphic layer and annotations.
    bool writeFocusPresentation(SFElementSet& gsps, SFElementSet& displayedArea, ImageInfo* focus);
    // Detaches and frees the movie-server clients of the stack's images.
    void releaseVideoClients();
    // The client of an image, null for none.
    VideoClient* findVideoClient(const ImageInfo* image) const;
    static VideoClientKey makeVideoClientKey(const ImageInfo* image);

    // The settings every stack reads (filled by the viewer configuration).
    static ImageModelSettings& settings();

    // Links --------------------------------------------------------------
    // (setFusionChild with its ownership: ImageModelPairs.cpp)
    ImageModel* getFusionChild() const { return fusionChild_; }
    bool hasFusionChild() const { return fusionChild_ != nullptr; }
    void addLinkedModel(ImageModel* model);
    bool hasLinkedModels() const { return !linked_.empty(); }
    const std::vector<ImageModel*>& getLinkedModels() const { return linked_; }
    // The model is the fusion child or one of the linked models.
    bool isLinkedTo(const ImageModel* model) const;
    // Forgets every link to the model.
    void unlink(const ImageModel* model);

    // Loading -------------------------------------------------------------
    // The index of the unloaded image nearest the focus (forward from the
    // focus; a backward one only when strictly nearer), -1 when none: the
    // stack's findNearestShowableImage. With reserve the image is handed
    // out: it is not answered again unless its load is interrupted. Handing
    // out the whole stack costs O(n) while the focus stays. A kind of stack
    // may hand out its images in an order of its own. Called under the
    // document's lock (QXImageDoc::nextImageToLoad), or while no loading
    // thread runs.
    virtual int nextImageToLoad(bool reserve);
    // Cheap: false when every image is loaded or handed out.
    bool hasImageLeft() const { return unloaded_.load(std::memory_order_relaxed) > 0; }
    bool isImageLoaded(int index) const;
    int getLoadedCount() const;

    // Loads the image at the index under its record's lock (its DICOM file
    // from the storage path, then its pixels) when its medium is available;
    // null for an index outside the list, an unavailable medium or a failed
    // load (logged as message 2234), and when the calling background thread
    // is asked to stop before the file is read or decoded (the image is
    // then handed out again later). With notify, posts kImageLoadedMessage
    // (lParam the index) to the stack's window. The work texts and fusion
    // records are the caller's buffers, kept between calls.
    virtual ImageInfo* fetchImage(int index, std::string& work1, std::string& work2, FusionParameter* fusion1,
                                  FusionParameter* fusion2, bool load, bool notify);

    // The window registry id of the stack's window; 0 for none.
    void setWindowId(int id) { windowId_ = id; }
    int getWindowId() const { return windowId_; }

    // The dictionary the image files are read with (one per process).
    static CTagDic* dictionary();

    // Paging, preparing and loading images, movie clients ------------------
    // (ImageModelPaging.cpp, ImageModelPrepare.cpp, ImageModelTiles.cpp,
    // ImageModelMovie.cpp)

    // Paging kinds of computePageStep.
    enum PageKind {
        kPageForward = 0,         // by count images
        kPageForwardPage = 1,     // by one page
        kPageNextFlagged = 2,     // to the count-th next flagged image
        kPageBackward = 3,
        kPageBackwardPage = 4,
        kPagePreviousFlagged = 5,
        kPageNextGroupStart = 6,  // to the count-th next group start
        kPagePreviousGroupStart = 7,
        kPageNextGroup = 8,       // by count groups, landing on the corresponding image
        kPagePreviousGroup = 9,
        kPageToStart = 10,        // the loop start, or the first image
        kPageToEnd = 11,          // the loop end, or the last image
        kPageToIndex = 12,        // to the absolute index count
        kPageBy = 13,             // count unchanged
    };
    // The signed step by which the focus should move for a request; 0 for
    // none. Within loop the loop range stands for the list's ends; with stop
    // at end a step that would pass an end gives 0. Computed in 64 bits: the
    // focus plus the step stays inside the list (a page of tiles may reach
    // past its end by the tiles before the selected panel).
    int computePageStep(int kind, int count, bool withinLoop, bool stopAtEnd) const;
    // Moves the focus (outside oblique mode) or the movie by the step, with
    // the fusion synchronisation; a target outside the list (beyond the
    // reach of a page of tiles past its end) is refused (false), as is a
    // step that leaves the focus where it is.
    bool pageBy(int step);
    // In the oblique view: this stack's plane, and those of the document's
    // other oblique targets without linked stacks (in this plane's
    // orientation), move by step reconstruction intervals.
    bool stepObliqueTargets(int step);
    // computePageStep (not stopping at the end), then pageBy; false for a
    // step of 0.
    bool pageByKind(int kind, int count, bool withinLoop);
    // The first image of the count-th next (previous) group from from
    // (-1 the focus), or with land the image of that group nearest in
    // position to from's; -1 for none or in a view mode.
    int findNextGroupImage(int from, int count, bool land) const;
    int findPreviousGroupImage(int from, int count, bool land) const;
    // The image nearest the focus (forward first) comparable in orientation
    // to image (of its study with sameStudy); -1 for none.
    int findNearestSameOrientation(const ImageInfo* image, bool sameStudy) const;

    // The display profile's loading options handed to the pixel loader.
    struct LoadOptions {
        bool tagInfoFile = false;
        bool lutData = false;
        bool presentation = false;
        int recvBufferSize = -1;
    };
    // Makes sure an image may be drawn: its medium is readable and its
    // pixels are loaded (and rendered into target). The background form
    // only tries the image's lock, leaves the availability alone and
    // copies no interactive zoom. A foreground call whose image sits on an
    // offline medium asks the offline recovery (setOfflineRecovery) to run
    // later, outside painting, and answers false.
    bool prepareImage(ImageInfo* image, util::NamedBuffer* target, util::NamedBuffer* reconTarget,
                      FusionParameter* fusionOut, FusionParameter* dsaOut, bool background);
    // The work for one image; false only for a null image or a lock not
    // obtained (the foreground waits kForegroundLockMs at most: an image a
    // loader holds is being filled and its loader's message repaints it).
    bool loadImage(ImageInfo* image, util::NamedBuffer* target, util::NamedBuffer* reconTarget,
                   FusionParameter* fusionOut, FusionParameter* dsaOut, bool background, const LoadOptions& options);
    static constexpr int kForegroundLockMs = 20;
    // 0 unknown, 1 readable, 2 or 3 offline: then every image is refused.
    std::string getAvailabilityText() const;
    bool isOfflineRecoveryDone() const { return offlineRecoveryDone_.load(); }
    // The stack is loaded as a whole: pixels are loaded, nothing rendered.
    void setBulkLoading(bool on) { bulkLoading_.store(on); }
    bool isBulkLoading() const { return bulkLoading_.load(); }
    void setZoomAnchor(ImageInfo* image) { zoomAnchor_ = image; }
    void setCacheMode(bool on, int setting) { cacheMode_ = on, cacheSetting_ = setting; }
    // The thick slab shown with thin moves: an image whose slab frames are
    // not prepared yet is loaded in full again.
    void setPressState(int count, bool thinMove) { pressCount_ = count, pressThinMove_ = thinMove; }

    // What the window layer does for the offline-medium recovery of server
    // studies (a disc changer): it runs on the user-interface thread,
    // outside painting.
    class IOfflineRecovery {
    public:
        virtual ~IOfflineRecovery() = default;
        // Called from inside a drawing: queue a call of
        // ImageModel::runOfflineRecovery on the stack and return.
        virtual void requestRecovery(ImageModel& model) = 0;
        // The changer dialog for the medium label; true when confirmed.
        virtual bool askForMedium(ImageInfo& image, const std::string& label) = 0;
        // The Retry/Cancel box after a cancelled dialog; true for Retry.
        virtual bool askRetry() = 0;
    };
    // Not owned; null (the default) runs no recovery.
    static void setOfflineRecovery(IOfflineRecovery* recovery);
    // Whether the image storage's server reports itself up (the
    // application registers it; without one, never): after a failed load
    // it is asked, and when up the client program is told (message 1063
    // through the document's host).
    using ServerStatusCheck = bool (*)();
    static void setServerStatusCheck(ServerStatusCheck check);
    // The recovery of the image that prepareImage asked it for; true when
    // its pixels could be loaded (the observers then get
    // event::RedrawVisible). Nothing for an image that left the stack.
    bool runOfflineRecovery();
    bool hasPendingRecovery() const { return pendingRecovery_ != nullptr; }

    // The image at the index prepared (and rendered into target); null for
    // an index outside, a failed preparation (logged as 2234) or an image
    // another thread is filling. With post, kImageLoadedMessage goes to the
    // stack's window. option is kept for the drawing.
    ImageInfo* loadImage(int index, util::NamedBuffer* target, util::NamedBuffer* reconTarget,
                         FusionParameter* fusionOut, FusionParameter* dsaOut, int option, bool post);
    // A tile's image: null for an image without pixels in view modes 1 to
    // 5 while background threads load (unless forced); else loadImage
    // without post, telling event::ImageLoadedOnDemand when it loaded.
    ImageInfo* loadTileImage(int index, util::NamedBuffer* target, FusionParameter* fusionOut,
                             FusionParameter* dsaOut, bool force);
    // The next image the background threads should load: forward from the
    // focus, then backward, the backward one only when strictly nearer;
    // -1 for none. With mark it is marked as being filled (handed out).
    // The search keeps its frontier while the focus stays and no image
    // became unloaded again, so handing out a whole stack costs O(n).
    int findNearestShowableImage(bool mark);
    // The stereo partner (paired image) of the image at the index,
    // prepared, its pan following the image's own by the stereo offset;
    // null without a partner or when it cannot be prepared (logged as 2248).
    ImageInfo* getStereoImage(int index, util::NamedBuffer* target, FusionParameter* fusionOut,
                              FusionParameter* dsaOut);
    // The partner's offset in screen pixels: the stored offsets at the
    // image's display scale over the stored scale; (0, 0) for a scale of 0.
    POINT getStereoOffset(const ImageInfo* image) const;
    // The stereo offsets ("STEREO:X", "STEREO:Y") and the scale they were
    // stored at ("STEREO:SCALE").
    void setStereoOffset(int x, int y, double scale) { stereoX_ = x, stereoY_ = y, stereoScale_ = scale; }
    // A rendered pixel image, and (with FUSIONCACHE) a valid fused
    // rendering with its companion.
    bool isImageDrawable(const ImageInfo* image) const;
    // How many index visits the searches made (for the tests of its cost).
    long long getSearchVisits() const { return searchVisits_.load(); }
    // Makes a reconstructed image's pixels from the stack's volume; false
    // when it could not. Registered by the reconstruction layer; without
    // one a reconstructed image stays without pixels.
    using Reconstructor = bool (*)(VoxelData& volume, ImageInfo& image, int viewMode);
    static void setReconstructor(Reconstructor reconstructor);

    // Builds the movie request of an image, creates its movie-server client
    // and keeps it under the image's key; null when disabled, for a null
    // image, on failure (message 2247, the key then kept with no client)
    // and when the image has a client already.
    VideoClient* createVideoClient(ImageInfo* image);
    // The request address: the base address and the six fields, each
    // percent-encoded.
    static std::string makeMovieRequestAddress(const std::string& base, const std::string& createDate,
                                               const std::string& studyUid, const std::string& seriesUid,
                                               const std::string& sopUid, const std::string& disc,
                                               const std::string& side);
    // The movie-server base address for an image's study.
    std::string findMovieServerAddress(const ImageInfo& image) const;
    // Whether the image's key is kept in the client map (with or without a
    // client).
    bool hasVideoClientKey(const ImageInfo* image) const { return videoClients_.count(makeVideoClientKey(image)) > 0; }

private:
    // kFailed: the record carries an image error, so the loaders pass it
    // by without reading the record.
    enum : std::uint8_t { kUnloaded = 0, kHandedOut = 1, kDone = 2, kFailed = 3 };
    void setLoadState(int index, std::uint8_t state);
    // A failed image whose record has lost its error is unloaded again.
    void clearFailedState(const ImageInfo& image);

    QXImageDoc* document_;
    int windowKind_;
    int stackNumber_;
    std::atomic<bool> ready_{false};
    std::atomic<bool> kept_{false};
    std::atomic<bool> selected_{false};
    std::atomic<int> viewMode_{0};
    std::atomic<int> syncGroup_{-1};
    std::atomic<int> mediumState_{1};
    std::atomic<bool> backgroundLoading_{false};
    bool recallStoredWindow_ = false;
    bool judgementMode_ = false;
    int judgementView_ = 0;
    bool autoPagingFlag_ = false;
    bool shown_ = false;
    bool singleTileRedraw_ = false;
    int stateValue_ = 0;
    bool registrationMode_ = false;
    RegistrationTransform registration_;
    std::shared_ptr<RegistrationShift> registrationShift_;

    void rebuildLoadStates();
    void finishListChange();
    void detachMovie(const ImageInfo* image);
    void notifyLinked(std::int32_t message);
    bool canEditList() const;
    void takeOut(const std::vector<ImageInfo*>& leaving);

    std::vector<ImageInfo*> images_;
    std::vector<ImageInfo*> reconImages_;
    std::vector<ImageInfo*> removedImages_;
    std::vector<int> groupStarts_;
    bool ownsImages_ = false;
    mutable std::recursive_mutex listLock_;
    std::atomic<int> focus_{-1};
    int firstVisible_ = 0;
    int lastVisible_ = 0;
    int loopStart_ = -1;
    int loopEnd_ = -1;
    int divideColumns_ = 1;
    int divideRows_ = 1;
    int selectedPanel_ = 0;
    bool singleImageMode_ = false;
    bool holdingBackground_ = false;
    int viewWidth_ = 0;
    int viewHeight_ = 0;
    RECT selectionRect_{};
    bool hasPairedImages_ = false;
    int stereoArrangement_ = 1;
    int biplaneMode_ = 0;
    unsigned sortKey_ = 0;
    bool sortAscending_ = true;
    int secondSortKey_ = 0;
    bool secondSortAscending_ = true;
    bool ignoreSeriesOrder_ = false;
    SyncOffsets baseOffsets_;
    SyncOffsets profileOffsets_;
    SyncReference syncReference_;
    SyncReference storedSyncOffset_;
    std::array<double, 5> obliqueAnchor_{};
    bool hasObliqueAnchor_ = false;
    dPoint obliqueCentre_;
    bool hasRemovedImages_ = false;
    bool flaggedOnly_ = false;
    std::atomic<int> availability_{1};
    std::map<VideoClientKey, std::unique_ptr<VideoClient>> videoClients_;
    std::vector<std::unique_ptr<StudyInfo>> seriesList_;
    bool gradationBarOn_ = false;
    double gradationBarMin_ = 0;
    double gradationBarMax_ = 0;
    std::map<int, SphereRecord> sphereRecords_;
    std::unique_ptr<FusionParameter> fusionParameter_;
    dPoint fusionPlaneOffset_;
    dPain obliquePlane_;
    int obliqueKind_ = 1;
    std::array<double, 3> reformatAngles_{};
    ObliqueTurn obliqueTurn_;
    double obliqueSpin_ = 0;
    bool spinReversed_ = false;
    double obliqueSlicePosition_ = 0;
    void followFocusWithObliquePlane(bool notifyDocument);
    std::string caption_;
    int sourceKind_ = 1;
    bool isStudyStack_ = false;
    bool anonymous_ = false;
    bool appendSeriesCopy(StudyInfo& clone, const SeriesInfo& series);
    bool isCurrentStudy_ = false;
    int annotationCounter_ = 0;
    int perfusionRoiCounter_ = 0;
    bool perfusionRoisChanged_ = false;
    std::unique_ptr<AntHistgram> rectHistgram_;
    std::unique_ptr<AntHistgram> freeHistgram_;
    std::unique_ptr<AntHistgram> polygonHistgram_;
    std::unique_ptr<AntPixelMap> pixelMap_;
    std::unique_ptr<AntProfileCurve> profileCurve_;
    bool annotationChanged_ = false;
    int studyCheck_ = 0;
    bool showGsps_ = true;
    bool showSr_ = true;
    bool annotationShowFixed_ = false;
    bool noSaveMark_ = false;
    void* structuredReports_ = nullptr;
    StudyInfo* cloneForSeries(const SeriesInfo& series, std::unique_ptr<StudyInfo>& clone);
    // isCurrentStudy, and with a series the study checks.
    void checkStudy(StudyInfo& study, const SeriesInfo* series);
    bool writeAnnotationsBack();
    bool canMergeSeriesRecords() const;
    // Sorting by position as the duplicate removal does (ignoring the
    // series order), with the series grouped by their highest position.
    void sortByPositionForDuplicates(bool groupSeries);
    bool duplicatesRemoved_ = false;
    // The stored spine labels replace the edited ones of an image that is
    // not saved.
    void resetSpineLabels(ImageInfo& image);
    void tellSeriesShown(const StudyInfo& record, bool shown) const;
    void dropSeriesImages(const std::vector<ImageInfo*>& leaving, const std::string& studyUid,
                          const std::string& seriesUid, const std::string& seriesNumber, const std::string& sopUid);
    VoxelData* volume_ = nullptr;
    ImageModel* fusionChild_ = nullptr;
    std::vector<ImageModel*> linked_;
    int windowId_ = 0;

    // The load state of every image (written by the loading threads), how
    // many are unloaded, and the two search cursors, which only
    // nextImageToLoad moves (its callers are serialised by the document's
    // lock). rescan_ sends the cursors back to the focus after an image
    // became unloaded again.
    std::unique_ptr<std::atomic<std::uint8_t>[]> loadStates_;
    int stateCount_ = 0;
    std::atomic<int> unloaded_{0};
    std::atomic<bool> rescan_{false};
    int cursorFocus_ = -1;
    int forward_ = 0;
    int backward_ = -1;
    // ==== The stack object and its profile-driven parts: ImageModelObject.cpp
    // (construction, ownership and destruction), ImageModelAddSeries.cpp
    // (adding a series with the initial viewing state of its display
    // profile), ImageModelMask.cpp (the averaged DSA mask frame) and
    // ImageModelSeriesMenu.cpp (the items of the series popup menu). Kept as
    // one block. ====
public:
    // The kinds of window a stack is made for: only a main-view stack spans
    // monitors, and a study window always keeps one tile.
    enum WindowKind { kMainViewStack = 0, kReplayStack = 1, kStudyWindowStack = 2, kListPanelStack = 3 };

    // Ownership ---------------------------------------------------------------
    // With owned the stack deletes its fusion child when it is cleared or
    // destroyed (the child must have been made with new).
    void setFusionChildOwned(bool owned) { fusionChildOwned_ = owned; }
    bool isFusionChildOwned() const { return fusionChildOwned_; }
    // The curves of the stack's graph windows, made on the first request
    // with create; dropped when the view size changes and on clear.
    CurveDataList* getCurveList(bool create);
    void dropCurveList();
    // The stack's own drawer (made by the registered factory when the stack
    // is built; null without one).
    IStackDrawer* getDrawer() const { return drawer_.get(); }
    // The settings of this block (filled by the viewer configuration).
    static StackProfileSettings& profileSettings();

    // Adding a series (ImageModelAddSeries.cpp) --------------------------------
    // Appends the images of the series to the stack list (each released of
    // its pixels and given this stack); with applyProfile the stack then
    // takes the initial viewing state of the series' display profile: the
    // biplane mode, the focus at the thumbnail, the image cache size, the
    // sort, the base offsets, the tile divide (kept with keepDivide; always
    // 1 x 1 in a study window), the opacity, the windowing operation values
    // and the reconstruction settings. imageCount is the number of images
    // the automatic divide makes room for.
    void addSeries(SeriesInfo* series, bool keepDivide, bool applyProfile, unsigned imageCount);
    // The automatic divide of n images on a view of width x height with at
    // most maxTiles tiles (none when 0 or less) and the monitor factor:
    // rows or columns grow with the view's shape until the capacity
    // (tiles times factor) holds the images or the maximum is reached.
    static SIZE computeAutoDivide(std::uint64_t n, int width, int height, int maxTiles, int monitorFactor);
    // The stack's codes of the profile's projection methods.
    static int mpvrMethodOfProfile(int profileMethod);
    static int vrmMethodOfProfile(int profileMethod);
    // The initial viewing state a profile gave.
    struct ReconSettings {
        int mpvrMethod = 0;
        double slab = 3.0;
        bool slabInPixels = false;
        double distance = 3.0;
        bool distanceInPixels = false;
        bool feetFirstFlip = false;
        int vrmMethod = 2;
        int vrmDegree = 15;
    };
    const ReconSettings& getReconSettings() const { return recon_; }
    struct WindowingOperation {
        bool fixed = false;
        double minimum = 0;
        double maximum = 0;
    };
    const WindowingOperation& getWindowingOperation() const { return windowingOperation_; }
    // Bytes of the image cache; -1 until a profile gave it.
    int getImageCacheSize() const { return imageCacheSize_; }
    int getBiplaneMode() const { return biplaneMode_; }
    bool getDbClickTileMonitorSize() const { return dbClickTileMonitorSize_; }
    const SyncOffsets& getProfileOffsets() const { return profileOffsets_; }
    // Whether the last added series' study value (study column 39) is not
    // among the application's listed values.
    bool isStudyValueUnlisted() const { return studyValueUnlisted_; }

    // The averaged DSA mask (ImageModelMask.cpp) -------------------------------
    // The frames averaged are those of the mask records (getMaskRecord):
    // indices into the stack list, the second record's for the paired images.
    // Every index below 0 becomes 0, every one at or past count count - 1.
    static void clampFrameIndices(std::vector<int>& indices, int count);
    // Builds the averaged mask of the stack's first image's pixel type (and,
    // when the first image has a paired image, that of the paired frames);
    // failures are told with messages 2254, 2255, 2257 or 2261 and keep the
    // previous mask. The mask becomes the mask image of mode 1.
    bool makeAvgMaskFrame();
    // The averaged mask (owned), null until computed.
    ImageInfo* getAverageMask() const { return averageMask_.get(); }

    // The series popup menu (ImageModelSeriesMenu.cpp) -------------------------
    // One item: the ten column texts in the order of the column codes, the
    // series instance UID again (slot 11, for matching), the series number,
    // the sub-series number and the menu flags (kMenuChecked).
    struct T_SerMenuItem {
        std::array<std::string, 11> texts;
        int seriesNumber = 0;
        int subSeriesNumber = 0;
        int menuFlags = 0;
    };
    static constexpr int kMenuChecked = 8;
    // The column codes (series columns) a menu can show, in slot order.
    static constexpr std::array<int, 10> kSeriesMenuCodes{1, 16, 2, 4, 8, 15, 0, 14, 6, 7};
    // Resets the widths and items and reads the shown columns from the
    // SERIESMENU_SHOWITEM setting.
    void prepareSeriesMenu();
    // The item of one series; checked when it is the focus image's series.
    void addSeriesMenuItem(SeriesInfo& series, const ImageInfo* focusImage);
    // Keeps the items of the series the displayed images belong to, one per
    // run of a series, in display order (indices into the series list; one
    // outside throws std::out_of_range); the first image of each kept run
    // goes to the menu selection.
    void filterSeriesMenuItems(const std::vector<unsigned>& seriesIndices);
    void commitSeriesMenuItems(bool keep);
    // The caption: each shown column's text and one space. Throws
    // std::out_of_range for an index outside the items.
    std::string getSeriesMenuCaption(std::size_t item) const;
    std::string getSeriesMenuColumnText(std::size_t item, int code, bool noPadding) const;
    // The text with spaces up to the column width, in display columns.
    std::string padSeriesMenuText(const std::string& text, int code, bool noPadding) const;
    const std::vector<T_SerMenuItem>& getSeriesMenuItems() const { return menuItems_; }
    const std::vector<unsigned>& getSeriesMenuSelection() const { return menuSelection_; }
    const std::vector<int>& getSeriesMenuColumns() const { return menuColumns_.columns; }
    // The width of a column code, 0 for one outside the ten.
    int getSeriesMenuWidth(int code) const;

private:
    // clear's part: the owned fusion child and the curve list go.
    void releaseOwnedParts();
    template<typename T>
    bool computeAvgMaskFrame(std::uint32_t pixelCount, bool paired);
    void assignStudyMark(const SeriesInfo& series) const;
    void applySeriesProfile(SeriesInfo& series, const ProfileData& profile, bool keepDivide, unsigned imageCount);
    static int seriesMenuSlot(int code);

    bool fusionChildOwned_ = false;
    std::unique_ptr<CurveDataList> curveList_;
    std::unique_ptr<VoxelData> ownVolume_;
    std::unique_ptr<IStackDrawer> drawer_;
    ReconSettings recon_;
    WindowingOperation windowingOperation_;
    int imageCacheSize_ = -1;
    bool dbClickTileMonitorSize_ = false;
    bool studyValueUnlisted_ = true;
    std::unique_ptr<ImageInfo> averageMask_;
    struct SeriesMenuColumns {
        std::array<int, 10> widths{};
        std::vector<int> columns;
        bool showDescription = false;
    };
    std::vector<T_SerMenuItem> menuItems_;
    std::vector<T_SerMenuItem> scratchItems_;
    SeriesMenuColumns menuColumns_;
    std::vector<unsigned> menuSelection_;
    // ==== end of the stack object block ====
    // ==== Display parameters, stack commands, tile decorations and overlay
    // texts: ImageModelWindow.cpp (window and level, and the apply rule every
    // display setter shares), ImageModelZoom.cpp (zoom, pan, rotation and
    // flips), ImageModelFilters.cpp (inversion, filters, LUTs, opacity, colour
    // maps, image modes), ImageModelCommands.cpp (selection commands, DSA
    // masks, queries), ImageModelDecorations.cpp (tile decorations, reference
    // lines) and ImageModelOverlay.cpp (overlay item texts and their script).
    // Kept as one block. ====
public:
    // Which images a display change reaches: the focus image only, or every
    // image of the stack list and then of the reconstructed list that passes
    // the filters (series instance UID, the display profile of a reference
    // image, the study key); an empty or null filter lets every image pass.
    struct DisplayScope {
        bool focusOnly = false;
        std::string seriesUid;
        const ImageInfo* profileImage = nullptr;
        const std::string* studyKey = nullptr;
    };
    // One change of the apply rule: the scope, the event told when an image
    // changed (or always, for the window setters), whether the background
    // threads are held meanwhile, and the movie-server client's form of the
    // change for the focus image, tried first (the image is then left).
    struct DisplayChange {
        DisplayScope scope;
        std::int32_t event = 0;
        bool alwaysNotify = false;
        bool holdThreads = false;
        std::function<bool(VideoClient& client)> focusClientStep;
    };
    // The apply rule: each image reached gets imageStep with its video
    // client when the client answers its probe (else null); then the event
    // (on a change, or always) and ImagesChanged to every linked stack. A
    // focus-only change without a focus image does nothing and tells
    // nothing. True when an image changed.
    bool applyDisplayChange(const DisplayChange& change,
                            const std::function<bool(ImageInfo& image, VideoClient* client)>& imageStep);
    // The image's movie-server client when the client is enabled, exists and
    // answers its probe; the focus image's for null.
    VideoClient* findActiveVideoClient(const ImageInfo* image) const;
    // The settings of this block (filled by the viewer configuration).
    static StackDisplaySettings& displaySettings();

    // Window and level (ImageModelWindow.cpp) ---------------------------------
    // first and second: width and level, or the lower and upper bound in
    // percent of the value range; flags bit 0: each image alone (its tiled
    // frames and paired image keep their window).
    struct WindowRequest {
        double first = 0;
        double second = 0;
        bool focusOnly = false;
        int flags = 0;
        std::string seriesUid;
        const ImageInfo* profileImage = nullptr;
    };
    void setWindow(const WindowRequest& request);
    void setWindowPercent(const WindowRequest& request);
    // Multiplies the width and adds to the level of every matching image
    // (empty texts match every series and modality) but skip.
    void scaleWindow(double widthFactor, double levelDelta, const ImageInfo* skip, const std::string& seriesUid,
                     const std::string& modality);
    // One window for the image's acquisition group (MR only).
    bool setWindowOfGroup(double width, double level, ImageInfo* image);
    void stepWindow(int widthSteps, int levelSteps);
    void optimizeWindow();
    void resetWindow();
    // Stores the window of each image on the server; stops at the first
    // failure. Without a registered saver nothing is stored (false).
    bool saveWindowToServer();
    static void setWindowSaver(std::function<bool(ImageInfo& image)> saver);
    // The focus image's window (its client's, else the image's); false
    // without a focus image.
    bool getFocusWindow(double& width, double& level) const;

    // Zoom, pan, rotation and flips (ImageModelZoom.cpp) -----------------------
    struct ZoomModeRequest {
        int mode = 0;
        double scale = 1;
        int keepPan = 0;
        bool fromSync = false;
        bool toLinked = false;
    };
    bool setZoomMode(const ZoomModeRequest& request);
    void setZoomKind(int kind, bool fromSync, bool toLinked);
    void zoom(double factor, bool aboutPoint, double x, double y);
    struct ZoomByRequest {
        double amount = 0;
        int additive = 0;
        bool finish = false;
        bool fromSync = false;
        bool toLinked = false;
        bool aboutPoint = false;
        POINT point{};
    };
    void zoomBy(const ZoomByRequest& request);
    bool setZoomCentre(POINT windowPoint, bool fromSync, bool toLinked);
    void propagateScale(bool setScale);
    bool applyPanShift(const ImageInfo* image, double dx, double dy);
    void setFocusPan(int x, int y);
    void beginPanDrag(bool thisStackOnly);
    void setRotation(int angle, bool flip, bool fromSync, bool toLinked, ImageInfo* image);
    void flipHorizontal(bool fromLink, bool toLinked, ImageInfo* image);
    void flipVertical(bool fromLink, bool toLinked, ImageInfo* image);
    // The selection rectangle: zoom to it (false when it is empty or has a
    // zero side), and window by the values inside it.
    bool zoomToSelection();
    bool zoomToRect(const RECT& rect, bool linked);
    bool optimizeWindowInSelection();
    ImageInfo* getZoomAnchor() const { return zoomAnchor_; }
    dPoint getZoomCentre() const { return zoomCentre_; }
    const ImageInfo::PanState& getPanState() const { return panState_; }
    struct PanReference {
        double scale = 0, x = 0, y = 0;
    };
    const PanReference& getPanReference() const { return panReference_; }
    // The image rotation reduced into -179..180 degrees.
    static int getSignedRotation(const ImageInfo* image);

    // Inversion, filters, opacity, colour maps, modes (ImageModelFilters.cpp) ----
    void setInvert(bool value, const DisplayScope& scope, bool toggle = false);
    void setInvert(bool value) { setInvert(value, DisplayScope()); }
    void setFilter(int type, const DisplayScope& scope);
    void setFilter(int type) { setFilter(type, DisplayScope()); }
    void setHideBelowBackground(bool on);
    void setColorLut(LUTData* lut);
    // The curve becomes the stack's; the images reached share it.
    void setOpacity(std::shared_ptr<OpacityData> curve, const DisplayScope& scope);
    void setOpacity(std::shared_ptr<OpacityData> curve) { setOpacity(std::move(curve), DisplayScope()); }
    bool applyOpacity(const std::shared_ptr<OpacityData>& curve, ImageInfo* image);
    const std::shared_ptr<OpacityData>& getOpacity() const { return opacity_; }
    // A copy of the map (null: none) becomes the colour map of the stack and
    // of every image.
    void setStackColorMap(const ColorMapData* map);
    const std::shared_ptr<ColorMapData>& getStackColorMap() const { return colorMap_; }
    // Shows a temporary colour map on one image; null or an empty map gives
    // the image its own map back.
    void setColorMap(const ColorMapData* map, ImageInfo* image, bool force);
    const ColorMapData* getPreviewColorMap() const { return previewColorMap_.get(); }
    bool setInterpolationMode(bool on);
    bool setCacheMode(bool on);
    bool getInterpolationMode() const { return interpolationMode_; }
    bool getCacheMode() const { return cacheMode_; }
    void setImageMode(int mode);
    // The DSA subtraction's rate, intercept and inversion (null: no DSA).
    struct DsaParameter {
        double rate = 100;
        double intercept = 50;
        bool inverted = false;
    };
    void setDsaParameter(std::unique_ptr<DsaParameter> parameter) { dsa_ = std::move(parameter); }
    DsaParameter* getDsaParameter() const { return dsa_.get(); }
    bool isInverted() const;

    // DSA masks and queries (ImageModelCommands.cpp) ---------------------------
    // One mask record of the Mask Subtraction Sequence: operation, 0-based
    // mask frames, scale and shift.
    struct MaskRecord {
        std::string operation;
        std::vector<int> frames;
        double scale = 1;
        int shiftX = 0;
        int shiftY = 0;
    };
    // From the first item of the data set's Mask Subtraction Sequence;
    // false without the sequence or its mask frame numbers. With tidOffset,
    // a TID item's TID Offset (0028,6120) is handed out there, and such an
    // item needs no mask frame numbers.
    static bool readMaskSubtraction(MaskRecord& out, const SFElementSet& dataSet,
                                    std::optional<int>* tidOffset = nullptr);

    // DSA subtraction (ImageModelDsa.cpp) ---------------------------------------
    // Mode 0 none, 1 averaged mask (AVG_SUB), 2 time-interval differencing
    // (TID: the mask of image i is image i - the first mask frame). Both
    // records are stored with scale 1; in mode 1 their frames are clamped
    // into the displayed list and the averaged mask is built. A negative
    // rate or intercept keeps the current one (the DSA defaults for a new
    // parameter). Tells WindowChanged, and LinkedListChanged to the linked
    // stacks. Mode 0 drops the parameter; the mask image stays.
    void setDsa(int mode, const MaskRecord& mask, const MaskRecord& pairMask, int rate, int intercept);
    // A stored form of the choice: one frame and one shift for both records.
    struct DsaState {
        int mode = 0;
        int frame = 0;
        int rate = -1;
        int intercept = -1;
        int shiftX = 0;
        int shiftY = 0;
    };
    void setDsaFromState(const DsaState& state);
    // The mask of the focus image's own data set (and of its paired image's):
    // AVG_SUB and TID (a TID Offset as it stands, else the focus image's
    // position number minus the mask frame). True when there is nothing to
    // read from (no focus image or no DICOM file); false for a data set
    // without a usable mask or with another operation.
    bool applyDsaFromImage(int rate, int intercept);
    // The paging tool moves the mask frame; false when it is the only mask
    // frame already (nothing told). The averaged mask is not rebuilt.
    bool setDsaMaskFrame(int position);
    // The image-position tool moves the mask by (x, y) at the image's
    // display scale.
    void setDsaShift(const ImageInfo* image, int x, int y);
    // 1 average subtraction, 2 time-interval differencing, else none.
    void setMaskMode(int mode) { maskMode_ = mode; }
    int getMaskMode() const { return maskMode_; }
    void setMaskRecords(const MaskRecord& first, const MaskRecord& second) { maskRecords_ = {first, second}; }
    const MaskRecord& getMaskRecord(bool second) const { return maskRecords_[second ? 1 : 0]; }
    // The averaged mask image of mode 1 (not owned).
    void setMaskImage(ImageInfo* image) { maskImage_ = image; }
    ImageInfo* getMaskImage(int index, bool second) const;
    ImageInfo* findMaskImage(const ImageInfo* image) const;
    int getMaskShiftX(const ImageInfo* image) const;
    int getMaskShiftY(const ImageInfo* image) const;

    int findImageByUIDs(const std::string& studyUid, const std::string& seriesUid, const std::string& sopUid,
                        int frame) const;
    int findImageBySeriesNumberAndInstance(const std::string& seriesNumber, const std::string& instance) const;
    ImageInfo* findSopInstanceRange(const ImageInfo* image, int& first, int& last) const;
    bool containsImage(const ImageInfo* image) const;
    bool hasSeries(const std::string& studyUid, const std::string& seriesUid, const std::string& seriesNumber) const;
    // A study of the stack has the UID and, when given, one of its series
    // the key (Series Instance UID) and the number.
    bool showsStudy(const std::string& studyUid, const std::string& seriesKey, const std::string& seriesNumber) const
    {
        return hasSeries(studyUid, seriesKey, seriesNumber);
    }
    // The focus moves to the image with the SOP Instance UID and frame
    // (position number); false when there is none or the focus stays.
    bool focusImageBySop(const std::string& sopUid, int frame);
    void collectLinkedModels(std::vector<ImageModel*>& out);
    void invalidateImages(const ImageInfo* image);
    bool exchangeBusyFlag(bool busy) { return busy_.exchange(busy); }
    ImageInfo* getFocusPairedImage() const;
    int getFocusFilterType() const;
    bool isMovieImage() const;
    // Only on a ready stack: among the images of the focus image's study,
    // the first of the series number key (the focus image's when empty)
    // and, when given, the instance number; -1 for none.
    int findImageBySeriesKey(const std::string& seriesKey, const std::string& instance) const;
    bool isSuvConversionOn() const;
    bool isBackgroundHidden() const;
    bool hasFocusAnnotations() const;
    // The focus image's slice thickness (with magnification), else the
    // default.
    double getSliceDistance(double defaultValue) const;
    // Every image of the stack list gives up its paired image (stereo pair
    // of images); false when the stack shows none.
    bool releaseStereo();

    // The oblique view (ImageModelOblique.cpp) -----------------------------------
    // Stores the oblique anchor of the focus image (pan, the rotated offset
    // of the plane coordinates from the image centre, and the display
    // scale), an oblique fusion child's first; true when one was stored. In
    // oblique view mode only, with a volume and a display scale not 0.
    bool updateObliqueAnchor();
    // The plane origin moves to the plane point at the first corner of the
    // volume's extent on the plane; false without a volume.
    bool centreObliquePlane();
    // The fusion child's plane offset moves into the two oblique centres
    // and becomes zero; false unless in oblique view mode with a fusion
    // child and both volumes.
    bool clearObliqueFusionOffset();
    // A standard plane of the volume (2 sagittal, 3 coronal, else axial)
    // through the volume's centre, its origin half the largest edge before
    // the centre along each in-plane axis; the origin becomes the oblique
    // start point.
    dPain makeInitialPlane(int kind);
    const dPoint& getObliqueStartPoint() const { return obliqueStartPoint_; }
    // The oblique centre's coordinates on the oblique plane.
    void getPlaneCoordinates(double& u, double& v) const;
    // Re-pans the focus image from the anchor and drops the anchor.
    void applyAndDropObliqueAnchor();
    // Reconstructed point to the source image and back: in axial view mode
    // by the volume (false when it cannot), in the other view modes
    // nothing (false), without a view mode unchanged (true).
    bool mapReconPointToSource(double& x, double& y, int& index) const;
    bool mapSourcePointToRecon(double& x, double& y, int& index) const;

    // Companion images: two lists parallel to the stack list (analysis
    // outputs kept beside the images); the entry of the image's index, null
    // when the list is shorter or the image is not in the stack list.
    void setCompanionImages(std::vector<ImageInfo*> a, std::vector<ImageInfo*> b)
    {
        companionA_ = std::move(a), companionB_ = std::move(b);
    }
    ImageInfo* findCompanionImageA(const ImageInfo* image) const;
    ImageInfo* findCompanionImageB(const ImageInfo* image) const;

    // The image record of the stack's series records that the focus image
    // (the first of the stack list with the flag) was copied from.
    ImageInfo* findRecordImageOfFocus(bool firstOfStackList) const;
    bool hasFocusPerfusionRoi() const;

    // The analysis result that computes images of the stack (owned; null
    // for none): the result itself, or with takeCopy a copy of it (false
    // when it cannot be copied); false for null. remove: false without one.
    bool setCompartmentResult(CompartmentResult* result, bool takeCopy);
    bool removeCompartmentResult();
    CompartmentResult* getCompartmentResult() const { return compartmentResult_.get(); }
    bool hasCompartmentResult() const { return compartmentResult_ != nullptr; }
    // Hands the image to the result to compute its pixels; false without a
    // result or when it has no computing module.
    bool applyComputedImage(ImageInfo& image, CompartmentResult* result, int kind);
    // Thick-slab display with a count above 0.
    bool isPressActive() const { return pressOn_ && pressCount_ > 0; }
    void setPressDisplay(bool on, int count) { pressOn_ = on, pressCount_ = count; }
    // Loads the pixels of one image: from the attached result when one is
    // attached, else from its file or the server; an image with a DICOM
    // file lets the file drop its cached data afterwards. With
    // tellLoaded, event::ImageLoaded goes out. False when the image has no
    // pixels afterwards.
    bool refreshPressImage(ImageInfo& image, bool background, bool tellLoaded);

    // The panes' window hook: code 40 draws the tile decorations (answer
    // 1), every other code answers 0.
    static constexpr int kDecorationHookCode = 40;
    int decorationHook(int code, QPainter* painter, const RECT& tile, ImageInfo* image, int flags);

    // Tile decorations (ImageModelDecorations.cpp) ------------------------------
    // The stack's own decoration settings, or a caller's: overlay text and
    // curve area switches and the overlay fonts (null: the drawer's).
    struct DecorationSettings {
        bool showOverlay = true;
        bool showCurve = true;
        const QFont* normalFont = nullptr;
        const QFont* largeFont = nullptr;
        int textHeight = 0;
    };
    DecorationSettings& decorationSettings() { return decorations_; }
    // Flag bit kNoFrame leaves the pane frame out.
    static constexpr int kNoFrame = 2;
    // Overlay text, second text layer, pane frame and curve area of a tile,
    // through a drawer of the registered factory (nothing without one).
    void drawTileDecorations(QPainter* painter, const RECT& tile, ImageInfo* image,
                             const DecorationSettings* settings, int flags);
    // The reference lines of the stack's images on another stack's image;
    // the focus image's line goes to focusLine. True when that was drawn.
    bool drawReferenceLines(QPainter* painter, const RECT& pane, const ImageInfo* other, COLORREF lineColour,
                            COLORREF focusColour, double focusWidth, LineSegment* focusLine);
    // The outline where the image's plane meets the focus image.
    bool drawReferenceMark(QPainter* painter, const RECT& pane, const ImageInfo* image, COLORREF colour,
                           double width);
    // The corner texts of the image's display profile in the text colour,
    // the quadrant marks in dentColour.
    bool drawOverlayLayout(QPainter* painter, const RECT& rect, ImageInfo* image, const OverlayTextOptions& options,
                           const QFont& normalFont, const QFont& largeFont, COLORREF colour, bool forPrint,
                           COLORREF dentColour = 0x64FF64);

    // Overlay texts (ImageModelOverlay.cpp) ---------------------------------------
    // The text of one part of an overlay line for an image of the stack,
    // with the item's prefix and suffix when withLabel; empty when hidden.
    std::string getOverlayText(bool withLabel, const ImageInfo& image, const OverlayTextOptions& options,
                               const OverlayTagPart& part);
    // The text callback of the overlay drawing: the context is the drawing's
    // OverlayTextOptions, the view an image view made by the stack.
    static std::string overlayTextCallback(const OverlayImageView* view, ImageModel* model, void* context,
                                           const OverlayTagPart& part);
    // An anonymous stack hides patient data and shows its own name.
    void setAnonymous(bool on) { anonymous_ = on; }
    void setAnonymousName(const std::string& name) { anonymousName_ = name; }
    const std::string& getAnonymousName() const { return anonymousName_; }
    void setGroupNumber(int number) { groupNumber_ = number; }
    int getGroupNumber() const { return groupNumber_; }
    // The label of the analysis result that computes images of the stack.
    void setCompartmentLabel(const std::string& label) { compartmentLabel_ = label; }
    // The document's spine labels of a study (label name and patient
    // point, in label order); registered by the document's owner.
    static void setSpineLabelLookup(
        std::function<std::vector<std::pair<std::string, dPoint>>(const std::string& studyUid)> lookup);

private:
    bool passesScope(const ImageInfo& image, const DisplayScope& scope) const;
    void forEachShown(const std::function<void(ImageInfo&)>& visit);
    void notifyLinkedOrDrive(bool fromSync, const std::function<void(ImageModel&)>& drive);
    void flip(bool vertical, bool fromLink, bool toLinked, ImageInfo* image);
    std::string overlayItemValue(int kind, const ImageInfo& image, const OverlayTextOptions& options) const;
    std::string spineLabelOf(const ImageInfo& image) const;
    bool drawSegment(QPainter* painter, const RECT& pane, const ImageInfo& line, const ImageInfo* other,
                     COLORREF colour, double width, LineSegment* out) const;

    std::shared_ptr<OpacityData> opacity_;
    std::shared_ptr<ColorMapData> colorMap_;
    std::shared_ptr<ColorMapData> previewColorMap_;
    bool interpolationMode_ = false;
    bool cacheMode_ = false;
    std::unique_ptr<DsaParameter> dsa_;
    ImageInfo* zoomAnchor_ = nullptr;
    bool zoomHeldThreads_ = false;
    dPoint zoomCentre_;
    ImageInfo::PanState panState_;
    PanReference panReference_;
    int maskMode_ = 0;
    std::array<MaskRecord, 2> maskRecords_;
    ImageInfo* maskImage_ = nullptr;
    std::atomic<bool> busy_{false};
    DecorationSettings decorations_;
    std::string anonymousName_;
    int groupNumber_ = -1;
    std::string compartmentLabel_;
    dPoint obliqueStartPoint_;
    std::vector<ImageInfo*> companionA_;
    std::vector<ImageInfo*> companionB_;
    std::unique_ptr<CompartmentResult> compartmentResult_;
    bool pressOn_ = false;
    int pressCount_ = 0;
    // ==== end of the display parameters block ====
    // ==== Reading states: ImageModelState.cpp (the stack section of an ini
    // reading state and the one-stack reading state), ImageModelStateRead.cpp
    // (reading a stack section back; every value is checked, an invalid one
    // keeps the key's default and is logged), ImageModelStateXml.cpp (the XML
    // form) and ImageModelMaps.cpp (ECV and fat-fraction maps). Kept as one
    // block. ====
public:
    // The analysis state a stack section carries, and the slab, subtraction
    // and reconstruction values it stores beside the display parameters.
    struct StoredState {
        bool ecvEnabled = false;
        double ecvHematocrit = 0;  // percent
        double ecvIodine = 0;      // the blood-pool value
        bool fatFraction = false;
        std::string outOfPhaseSeriesUid;
        std::string outOfPhaseSeriesNumber;
        bool duplicatesRemoved = false;
        int dsaFrame = 0;
        int dsaRate = -1;
        int dsaIntercept = -1;
        POINT dsaOffset{};
        bool wwwlOptimize = false;
    };
    StoredState& storedState() { return stored_; }
    const StoredState& storedState() const { return stored_; }
    ReconSettings& reconSettings() { return recon_; }
    // The stack section "STACK:<stackIndex + 1>" with its annotation and ROI
    // sections; false, writing nothing, when the stack is not ready or shows
    // an analysis result.
    bool writeStackState(IniFile& file, bool leaveOutGeneral, int stackIndex, bool noPatientId, bool anonymous,
                         bool imageList);
    void writeIdentityKeys(IniFile& file, const std::string& section, bool withPatientId);
    void writeViewState(IniFile& file, const std::string& section, bool imageList);
    void writeFusionState(IniFile& file, int stackIndex, int childStackIndex);
    void writeEcvState(IniFile& file, int stackIndex);
    void writeFatFractionState(IniFile& file, int stackIndex);
    // "DELETE_DUPLICATE" and the SOP Instance UID of each image's data set.
    void writeDeleteDuplicateState(IniFile& file, int stackIndex);
    // The one-stack reading state: GENERAL (author when not empty, time,
    // version, "once", anonymity, how the studies were found or the image
    // paths) and the stack sections 0 and, with a fusion child, 1.
    bool writeReadingState(IniFile& file, bool anonymous, const std::string& anonymousName, bool imageList,
                           const std::string& author);
    // Applies the view keys of a stack section; 0 when not ready.
    int readStackState(IniFile& file, const std::string& section, int stackIndex, bool keepDisplay);
    void readPressState(IniFile& file, const std::string& section, int stackIndex);
    void readMpvrState(IniFile& file, const std::string& section, int stackIndex);
    // The analysis keys the main frame reads before readStackState.
    void readAnalysisState(IniFile& file, const std::string& section);
    // The fusion keys of "STACK:<stackIndex + 1>" into a new fusion
    // parameter, with child as the fusion child (owned or not; the stack
    // itself is refused).
    void readFusionState(IniFile& file, int stackIndex, ImageModel* child, bool owned);
    // "FUSION:STACKNO" of the stack's section: 0 for none, and for a number
    // that names the stack itself, lies outside 1..maxStack or was used
    // before (used collects the accepted numbers).
    static int readFusionStackNumber(const IniFile& file, int stackIndex, int maxStack, std::vector<int>& used);
    bool writeStateXml(VMkStream& stream, int stackIndex);
    // Opening the stack from the identity keys of "STACK:<stackIndex + 1>":
    // at most kMaxStateStudies entries (STUDY:0 or STUDY:1 on), each study
    // found in the candidates or, when there are none, by the search. The
    // searches run as one progress job (util::runProgress: the viewer's
    // progress dialog, which the user may cancel), search and progress
    // called on its thread; progress is told before each search and a false
    // answer cancels. A cancel or a failed search ends the opening with the
    // series of the studies found before it; false when a search failed.
    // The SOPIUID list keeps only the images it names.
    static constexpr int kMaxStateStudies = 64;
    // Where the search looks: the local store, the application server and
    // the listed other servers, DICOM nodes and QIDO servers ("*" all).
    struct StateSearchOptions {
        bool local = true;
        bool server = true;
        std::string historyServers;
        std::string dicomNodes;
        std::string qidoServers;
    };
    struct StateStudySearch {
        std::function<bool(StudyInfoList& out, const std::string& studyUid, const StateSearchOptions& options)>
            search;
        std::function<bool(int done, int total)> progress;
        StateSearchOptions options;
    };
    bool loadFromStackState(IniFile& file, int stackIndex, bool anonymous, StudyInfoList& candidates,
                            const StateStudySearch& search);
    // The images a saved presentation refers to: "SHOWGSPS" and "SHOWSR"
    // (the viewer's defaults when missing), each STUDY:k of the patient PID:k
    // (empty: the current one) among the document's patients, its series
    // SERIES:k / NO:k, and only the images of the SOPIUID list.
    void loadFromPresentationState(IniFile& file, const std::string& section);
    // The out-of-phase stack of a stored fat-fraction map, from the section's
    // "SERIES_IUID_OF_OUTOFPHASE" and "SERIESNUMBER_OF_OUTOFPHASE": in a
    // one-stack file (GENERAL "TYPE" "once") each STUDY:k searched with the
    // file's GENERAL and HISTORY switches, otherwise each STUDY:k of the
    // patient PID:k (empty: the current one) among the document's patients.
    // The first entry without that series ends the filling.
    void loadOutOfPhaseStack(IniFile& file, const std::string& section, const StateStudySearch& search);
    // The search the replay of a stored state uses for the out-of-phase
    // stack; the caller of readStackState sets it for the replay.
    void setStateStudySearch(StateStudySearch search) { stateSearch_ = std::move(search); }
    // The ECV map over every image with pixels, and over each image loaded
    // later while it stays on (applyEcvOnLoad, once per load, also on the
    // background threads: the ECV values change only while the background
    // loading is held).
    void refreshEcvMap();
    void applyEcvOnLoad(ImageInfo& image);
    // The fat fraction of every in-phase image of the displayed list with
    // the out-of-phase image at the same position; false at the first image
    // that cannot be made (the earlier ones keep their map).
    bool buildFatFractionMap(ImageModel& outOfPhase);
    // The map of a stored section: the out-of-phase stack is a free stack of
    // the document (appended when none is free), filled by
    // loadOutOfPhaseStack; false without a document or when it is not ready.
    bool buildFatFractionMap(IniFile& state, const std::string& section);

private:
    bool applyEcvTo(ImageInfo& image);
    void readImageObjects(IniFile& file, int stackIndex, int imageIndex, ImageInfo& image, int& budget,
                          std::vector<int>& seenAnt, std::vector<int>& seenRoi);
public:
    // The operation a missed series is logged under, with the statement
    // numbers of the miss and of the retry without a sub-series number.
    struct StateLogNames {
        const char* operation;
        int missing;
        int retry;
    };

private:
    bool openStateSeries(StudyInfo& study, const std::string& seriesKey, std::string number, bool& first,
                         bool anonymous, const StateLogNames& names);
    // Keeps only the images whose SOP instance UIDs are listed (sorted; none
    // listed: all), even before any image was read.
    void keepListedImages(const std::vector<std::string>& sops);
    // The searches of the entries STUDY:start .. start + entries - 1 as one
    // progress job; found holds a list per entry searched before a cancel or
    // a failure (failed tells which).
    void searchStateStudies(IniFile& file, const std::string& section, int start, int entries,
                            const StateStudySearch& search, std::vector<std::unique_ptr<StudyInfoList>>& found,
                            bool& failed);
    StoredState stored_;
    StateStudySearch stateSearch_;
    // ==== loading and preparing images (ImageModelPrepare.cpp, ImageModelTiles.cpp) ====
private:

    // Preparing and loading images. What a load found, read while the
    // image was locked (after the lock the image is another thread's).
    struct LoadOutcome {
        bool busy = false;    // the lock was not obtained
        bool pixels = false;  // the image has pixels
        bool failed = false;  // the image is marked failed
    };
    bool prepareImageEx(ImageInfo* image, util::NamedBuffer* target, util::NamedBuffer* reconTarget,
                        FusionParameter* fusionOut, FusionParameter* dsaOut, bool background, LoadOutcome& out);
    bool loadImageEx(ImageInfo* image, util::NamedBuffer* target, util::NamedBuffer* reconTarget,
                     FusionParameter* fusionOut, FusionParameter* dsaOut, bool background, const LoadOptions& options,
                     LoadOutcome& out);
    bool loadImageLocked(ImageInfo& image, util::NamedBuffer* target, util::NamedBuffer* reconTarget,
                         FusionParameter* fusionOut, FusionParameter* dsaOut, bool background,
                         const LoadOptions& options);
    bool loadPixelsOfMode(ImageInfo& image, bool background, std::string& error);
    // The pixel load of viewMode 0 with its retry in the other format;
    // true when the image has pixels.
    bool loadPlainPixels(ImageInfo& image, bool background);
    // The stored annotations of a load: the spine labels the image holds,
    // the presentation switch, the kinds of stored records and the
    // shutters (before the pixels); the annotation sources or the spine
    // annotations (after them).
    unsigned loadAnnotationsBefore(ImageInfo& image, const LoadOptions& options, bool& presentationWanted);
    void loadAnnotationsAfter(ImageInfo& image, unsigned kinds, bool presentationWanted);
    void registerSpineLabels(ImageInfo& image);
    // The frames shown beside the image get their pixels too.
    void assembleTiledFrames(ImageInfo& image, bool background);
    // One frame of the image (a tile or a slab's source, locked by the
    // caller) loaded in the image's mode; a failure is logged.
    bool loadFramePixels(ImageInfo& image, ImageInfo& frame, bool background);
    // The fusion or subtraction partner of the image and its parameter.
    void preparePartners(ImageInfo& image, util::NamedBuffer* target, util::NamedBuffer* reconTarget,
                         FusionParameter* fusionOut, FusionParameter* dsaOut, bool background);
    // The subtraction's values as a fusion record of the subtraction type.
    static constexpr int kSubtractionFusionType = 10;
    static void toSubtraction(FusionParameter& out, const DsaParameter& dsa);
    // Renders the pixel image at the display scale into target (the
    // caller holds the image's lock).
    void renderPixels(ImageInfo& image, util::NamedBuffer* target) const;
    // The frames a combined slab is made of get their pixels, and the slab
    // is composed once until its pixels go; with the application's
    // initial-display option the profile's initial zoom follows.
    void applyInitialDisplay(ImageInfo& image, bool background);
    // The pan state the stack carries between its images: the interface
    // thread sets it, the loaders hand it to the images they load.
    void setCarriedPanState(const ImageInfo::PanState& state);
    ImageInfo::PanState carriedPanState() const;
    // In the horizontal and vertical rotation views: the images facing the
    // loaded one take its pixels mirrored.
    void fillFacingImages(ImageInfo& loaded, util::NamedBuffer* target, bool post);
    bool needsOfflineRecovery(const ImageInfo& image) const;
    void failOffline(int messageId, const std::string& label);
    void setAvailabilityText(const std::string& text);
    // The index of a foreground load's image is done for the loaders.
    void markLoadedIndex(const ImageInfo* image);
    bool isShowableCandidate(int index) const;
    ImageInfo* fetchOrLoad(int index, util::NamedBuffer* target, util::NamedBuffer* reconTarget,
                           FusionParameter* fusionOut, FusionParameter* dsaOut, bool background, bool post);
    mutable std::atomic<long long> searchVisits_{0};
    std::atomic<bool> offlineRecoveryDone_{false};
    std::atomic<bool> bulkLoading_{false};
    mutable std::mutex availabilityMutex_;
    mutable std::mutex panStateMutex_;
    std::string availabilityText_;
    ImageInfo* pendingRecovery_ = nullptr;
    int cacheSetting_ = 0;
    bool pressThinMove_ = false;
    int stereoX_ = 0;
    int stereoY_ = 0;
    double stereoScale_ = 1;
    // ==== View modes, thick slabs, pairs and image position:
    // ImageModelViewMode.cpp (view modes, reconstruction, the oblique plane's
    // placement and the reconstruction settings), ImageModelObliqueStep.cpp
    // (section switch, following planes), ImageModelPress.cpp (thick slab),
    // ImageModelPairs.cpp (fusion child, stereo pair, side-by-side join,
    // copying a stack), ImageModelPosition.cpp (moving the image position).
    // Kept as one block. ====
public:
    // View modes (ImageModelViewMode.cpp) --------------------------------------
    // Switches to mode (0 none, 1 axial, 2 sagittal, 3 coronal, 4 and 5
    // rotation images, 6 oblique), building the volume on the first switch;
    // false for the current mode, an unreadable stack or a refused build
    // (which keeps the previous mode, its list and its plane).
    bool setViewMode(int mode);
    // The rebuild of the reconstructed list; false when the volume build is
    // refused (message 2231, or "No" to message 2232), nothing changed.
    bool buildViewMode(int mode, bool volumeOption, bool resetPlane);
    // The oblique plane in the standard orientation of kind (1 axial, 2
    // sagittal, 3 coronal); with keepCentre through the centre clamped into
    // the volume, else a square centred on the volume. False without a
    // focus image.
    bool resetObliquePlane(int kind, bool keepCentre);
    // The plane (converted by the volume) goes to every displayed image;
    // with followFusion an oblique fusion child follows. Tells 148.
    bool applyObliquePlane(bool followFusion);
    // Every reconstructed image takes the plane moved to its own slice.
    void placeObliqueSlices();
    // The reconstruction slab and method go to every reconstructed image.
    void applySlabToSlices();
    // The patient point under the middle of the focus tile, kept for the
    // next rebuild; false in the rotation modes or without a focus image.
    bool saveFocusPosition();
    bool hasSavedFocusPosition() const { return hasSavedFocus_; }
    const dPoint& getSavedFocusPosition() const { return savedFocus_; }
    // The reconstruction settings; false when unchanged.
    bool setMpvrMethod(int method);
    bool setMpvrSlab(double slab, bool inPixels);
    bool setMpvrDistance(double distance, bool inPixels);
    bool setVolumeOption(bool on);
    bool getVolumeOption() const { return volumeOption_; }
    // The accumulated turn angles of the voxel-angle tool: 0 resets one,
    // anything else adds, kept in 0 <= angle < 360.
    void turnObliqueAngle1(double delta);
    void turnObliqueAngle2(double delta);
    void turnObliqueAngle3(double delta);
    const std::array<double, 3>& getObliqueTurnAngles() const { return obliqueTurnAngles_; }
    const std::array<double, 3>& getObliqueAngles() const { return obliqueAngles_; }
    void setObliqueAngles(const std::array<double, 3>& angles) { obliqueAngles_ = angles; }
    // The oblique centre moves, the plane keeping its orientation: to the
    // plane point under a window point of the focus image (true), or to a
    // patient point (false without a focus image); with redrawOnly every
    // image is marked and 148 told, else the focus image is made anew.
    bool moveObliquePlaneToPoint(int x, int y, bool followFusion);
    bool moveObliquePlaneTo(const dPoint& point, bool redrawOnly);
    // The rotation input of the slice modes 1 to 3: every reconstructed
    // image turns by (a, -b, c) about the plane the volume gives for the
    // mode's axis; tells 148. False without a volume.
    bool setRotationAngles(double a, double b, double c);
    // Turns the oblique plane about the oblique centre by (a, b, c) degrees
    // and applies it; false without a volume.
    bool rotateObliquePlane(double a, double b, double c);
    // A process-wide number of the stack, never reused: what messages that
    // name a stack carry in place of its address.
    int getStackId() const { return stackId_; }

    // Oblique section and following planes (ImageModelObliqueStep.cpp) ---------
    // The plane of this stack and of the document's other oblique targets
    // turns into the standard orientation of kind, each keeping its centre.
    int switchObliqueSection(int kind);
    // other (the fusion child, or a follower) shows this plane shifted by
    // the fusion plane offset; 0 without other or either volume.
    int syncObliquePlaneOf(ImageModel* other, bool notify);

    // Thick slab (ImageModelPress.cpp) -----------------------------------------
    // count + 1 consecutive images shown as one (mode 0 average, 1 MIP, 2
    // MinIP; count 0 or less off); with thinMove every image is the centre
    // of its own slab. False when unchanged or the stack is empty.
    bool setPress(int count, int mode, double slide, bool thinMove);
    // The rebuild itself; focus the new focus index (-1 when none).
    void buildPressList(int count, int mode, double slide, bool thinMove, int& focus);
    // Puts the slabs back into the unpressed stack list.
    void leavePress();
    int getPressCount() const { return pressCount_; }
    int getPressMode() const { return pressMode_; }
    double getPressSlide() const { return pressSlide_; }
    bool isPressThinMove() const { return pressThinMove_; }

    // Fusion child, stereo pair, join (ImageModelPairs.cpp) --------------------
    // False when child is the current child. An owned child is deleted when
    // replaced or cleared; a child not owned lists this stack among its
    // linked stacks and is told 115 when it is replaced.
    bool setFusionChild(ImageModel* child, bool owned = false);
    void removeLinkedModel(const ImageModel* model) { unlink(model); }
    // A new blend of the type and rate (and the named LUT when the
    // application's list knows it) replaces the stack's.
    FusionParameter* createFusionParameter(int type, const std::string& lutName, int rate);
    // This stack shows other's series with other's viewing state.
    void copyFrom(ImageModel* other, bool notify);
    // A private copy of other (null: none) pairs its images with this
    // stack's images, by position (STEREO_OFFSET_SYNC) or by order.
    void setPairedStack(ImageModel* other, int shiftX, int shiftY, double scale);
    ImageModel* getPairedModel() const { return pairedModel_.get(); }
    // The pair's sides exchanged: the paired copy P takes stack (which it
    // then owns as its paired stack) and is handed back for the caller to
    // put in stack's place; a stack without a pair comes back as it is.
    static std::unique_ptr<ImageModel> swapPairSides(std::unique_ptr<ImageModel> stack);
    void refreshPair();
    // Stores the pair shift at the scale (the image's display scale when an
    // image is given); 123 when it changed.
    void setPairShift(const ImageInfo* image, POINT shift, double scale);
    // The images of other become horizontal tiles of this stack's images;
    // false unless ready with lists of the same length.
    bool joinSideBySide(ImageModel* other);
    // The selected panel of other scaled to this stack's tiles (rounded);
    // false in single-image mode or when it stays.
    bool matchSelectedPanel(const ImageModel* other);
    // 115 to this stack and to every stack reachable through fusion
    // children and links.
    void notifyLinkedGroup();

    // Image position (ImageModelPosition.cpp) -----------------------------------
    // A drag of the image-position tool by (dx, dy) window pixels from its
    // start; the notification's result, 0 without a focus image.
    int dragPan(int dx, int dy, bool copyToAll, bool obliqueFusion, bool toLinked);
    // The fusion child's plane offset follows a drag in the oblique view.
    bool moveFusionPlaneOffset(double dx, double dy, bool apply);
    // A fixed pan step of the pan commands.
    void shiftFocusPan(int dx, int dy);
    // A pan by a physical distance (mm times factor) taken from another stack.
    void shiftPanByDistance(double dx, double factor, double dy);
    // A patient point in the stack's shifted position.
    void applyPositionShift(double& x, double& y, double& z) const;
    void setPositionShift(const dPoint& shift) { positionShift_ = shift; }

private:
    // Every other displayed image takes the focus image's pan state.
    void copyPanState();
    // The plane's images: the converted plane to every displayed image.
    void givePlaneToImages(const dPain& plane);
    // The end of a plane move while the background threads are held: every
    // image marked and 148 told (redrawAll), or the visible images drawn
    // again; then the hold ends.
    void finishPlaneMove(bool redrawAll);
    // The paired images of this stack's images from the copy P.
    void pairImagesWith(ImageModel& copy);
    // The paired copy goes; the images forget its images.
    void releasePair();
    bool askVolumeBuild(unsigned check);
    // After a reconstruction setting changed: the view rebuilt, or in the
    // oblique view the slices given the new slab.
    void applyReconSettings();
    static int newStackId();

    int stackId_ = newStackId();
    bool volumeOption_ = false;
    std::array<double, 3> obliqueAngles_{};
    std::array<double, 3> obliqueTurnAngles_{};
    dPoint savedFocus_;
    bool hasSavedFocus_ = false;
    int pressMode_ = 0;
    double pressSlide_ = 0;
    std::vector<std::unique_ptr<ImageInfo>> pressSources_;
    std::map<const ImageInfo*, int> pressSourceIndex_;
    // The stack list before the slabs replaced it.
    std::vector<ImageInfo*> unpressedImages_;
    std::unique_ptr<ImageModel> pairedModel_;
    dPoint positionShift_;
    dPain savedDragPlane_;
    dPoint savedDragCentre_;
    dPoint savedDragOffset_;

    // ==== Further stack operations: ImageModelStackOps.cpp (redraw notices,
    // stereo partner paging, rotation of all images, SUV, colour maps,
    // numbering, the time base, load errors, focus lookups) and
    // ImageModelServices.cpp (checked images, annotation authors, showing a
    // list of images, curves, the compartment result, small settings). ====
public:
    // Tells ImagesChanged.
    void notifyImagesChanged();
    // computePageStep (kind, count, withinLoop, not stopping at the end) and
    // pageBy; false for a step of 0.
    bool pageByComputedStep(int kind, int count, bool withinLoop);
    // The paging tool on a stereo stack: the partner's focus moves to the
    // image corresponding to this focus plus the step (clamped), both
    // capture their synchronisation reference and the images are paired
    // again; tells FocusChanged. Nothing without a partner, a focus image or
    // partner images.
    void pageStereoPartner(int step);
    // Rotates every displayed image (or only that one) by the degrees (the
    // other way round for a flipped image); the fusion child follows unless
    // fromSync; with toLinked the linked stacks follow (or, fromSync, hear
    // ImagesChanged). Tells GeometryChanged.
    void rotateImagesBy(int degrees, bool fromSync, bool toLinked, ImageInfo* only);
    // SUV display of every image of both lists; tells WindowChanged.
    void setSuvEnabled(bool on);
    // The SUV factor of every loaded image with SUV display goes to its
    // pixels again; tells WindowChanged.
    void refreshSuvScale();
    // The pixel image takes the image's own colour map when it shows
    // another one.
    void applyColorMapOf(ImageInfo* image);
    // The compartment result's parameter takes the value and every displayed
    // image is computed again (the owner's background threads held); tells
    // event::RecomputePixels. False without an owner or a result.
    bool setCompartmentResultValue(double value, QXImageDoc* lockOwner);
    // The time base of synchronisation: an image marked with its slice
    // location and position; applyTimeBase makes it the synchronisation
    // reference (down the owned fusion children).
    struct TimeBase {
        bool set = false;
        int index = -1;
        double location = 0, x = 0, y = 0, z = 0;
    };
    void setTimeBase(const TimeBase& base) { timeBase_ = base; }
    const TimeBase& getTimeBase() const { return timeBase_; }
    void clearTimeBase() { timeBase_ = TimeBase{}; }
    void applyTimeBase();
    // Every image of both lists whose display was computed for another pane
    // size forgets that size; true when any did.
    bool resetViewportSizes();
    // The availability, its text, the offline recovery and every image's
    // load error are cleared, so that loading is tried again; tells
    // RedrawVisible and WindowChanged.
    void clearLoadErrors();
    // The focus moves to the first image of the series record (column 0 the
    // Series Instance UID, column 1 the series number key); true when the
    // focus image is of it already; false when the stack has none.
    bool focusSeries(const SeriesInfo& series);
    // For each record of the stack, the document's study of that UID:
    // when it is a server study with thin slices on the server that have
    // not been read, an operation-log record is written and its series and
    // images are read again with the thin slices. True when any study was
    // read.
    bool fetchThinSliceData();

    // The series popup menu of the stack, as a list the window layer turns
    // into its menu: "All series" with the last command id and a separator,
    // then one item per series (command ids in order) of the focus image's
    // study, or for a stack of several groups of its records in record
    // order with a separator between records of different keys; the first
    // item starts a new column when asked. The number of series items; 0
    // when a record has no series or there is no focus image.
    struct SeriesMenuEntry {
        bool separator = false;
        std::string text;
        int commandId = 0;
        int flags = 0;  // kMenuChecked
        bool newColumn = false;
    };
    int buildSeriesMenu(std::vector<SeriesMenuEntry>& menu, const std::vector<int>& ids, int count, bool newColumn);
    // The records of the series list, largest first by their two order
    // numbers, series number and image number, repeats left out.
    void orderSeriesRecords(std::vector<int>& out) const;

    // Annotation authors: the other users with annotations on the displayed
    // images, each with one of the commands 35580..35599.
    static constexpr int kFirstAnnotationUserCommand = 35580;
    static constexpr int kAnnotationUserCommandCount = 20;
    // "SOP Instance UID,position number".
    static std::string annotationKeyOf(const ImageInfo& image);
    // The users whose annotations were loaded with the stack for an image.
    void setAnnotationUsersOfImage(const ImageInfo& image, std::vector<std::string> users);
    void collectAnnotationUsers();
    // "ALL" shows everybody's annotations, a name that user's; the own user
    // is then the logged-in one.
    void setAnnotationUserFilter(const std::string& name);
    void addAnnotationUser(const std::string& name);
    const std::map<int, std::string>& getAnnotationUserCommands() const { return annotationUserCommands_; }
    const std::string& getAnnotationUserFilter() const { return annotationUserFilter_; }
    const std::string& getOwnAnnotationUser() const { return ownAnnotationUser_; }

    // Shows copies of the images, gathered into one series per run of a
    // Series Instance UID under a copy of the study; false without a study
    // or images.
    bool showImages(const StudyInfo* study, const std::vector<const ImageInfo*>& images);

    // The curves of an image added to the stack's curve list (made when it
    // loads any); createCurveData the same into a new list it hands out.
    void addCurveData(void* context, const ImageInfo* image);
    std::unique_ptr<CurveDataList> createCurveData(void* context, const ImageInfo* image) const;

    // Stores the gradation-bar range (set, low, high); false when nothing
    // changes, else tells GradationBarChanged.
    bool setBarRange(bool set, double low, double high);
    // The loop start (end) is unset when it is the index, else the index;
    // tells SortChanged.
    void toggleLoopStart(int index);
    void toggleLoopEnd(int index);

private:
    static bool setCheckedFlag(ImageInfo& image, bool checked);
    void markShownSeriesItems();
    std::map<std::string, std::vector<std::string>> annotationUsersByImage_;
    std::map<int, std::string> annotationUserCommands_;
    std::string annotationUserFilter_ = "ALL";
    std::string ownAnnotationUser_;
    bool checkedDirty_ = true;
    TimeBase timeBase_;
};
