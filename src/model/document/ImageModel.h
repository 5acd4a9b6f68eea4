#pragma once

// The model of one stack of images shown in one group of tiles: the images
// in stack order and the reconstructed images that replace them while a view
// mode is active, the viewing state (focus, visible range, tile divide,
// single-image mode, loop range, selection rectangle, sort keys), the flags
// the document and its background loading read, the links to other stacks,
// the position lookup that synchronises stacks, the images the user took out
// of the stack, and the loading of one image. One operation group per file:
// ImageModelView.cpp (viewing state and tiles), ImageModelSort.cpp (image
// order), ImageModelSync.cpp (position lookup), ImageModelRemove.cpp
// (removing and restoring images), ImageModel.cpp (lists, clear, loading).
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
#include "util/dPoint.h"
#include "waveform/VideoClient.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CTagDic;
class FusionParameter;
class ImageInfo;
class IniFile;
class QXImageDoc;
class SeriesInfo;
class StudyInfo;
class TreeItem;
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
    int getViewMode() const { return viewMode_.load(); }
    void setViewMode(int mode) { viewMode_.store(mode); }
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
                          bool& inViewMode, const dPoint& centre, const RECT& sourceRect, double scale);
    void setSphereText(int key, const std::string& text);
    void removeSphere(int key) { sphereRecords_.erase(key); }
    const SphereRecord* findSphere(int key) const;

    // The image record's measuring of fused images.
    bool getMeasureFusionImageContext(ImageInfo* image, void* context, int index) override;
    bool getMeasureFusionImageContext(ImageInfo* image, void* context) override
    {
        return fillFusionMeasureContext(image, context);
    }
    bool fillFusionMeasureContext(ImageInfo* image, void* context);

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

    // Filling (ImageModelFill.cpp) ---------------------------------------------
    // Puts copies of a series record, or of every image series of a study
    // record, into the stack; see the file for the steps. A series that
    // holds no images is refused with message 2229.
    bool setSeries(TreeItem* record, bool reset, bool finish = true, bool skipListCheck = false,
                   bool keepFocus = false, bool anonymous = false, bool sort = true);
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

    // Not owned; null for none.
    VoxelData* getVolume() const { return volume_; }
    void setVolume(VoxelData* volume) { volume_ = volume; }

    // Empties the stack (the background threads paused meanwhile): tells
    // event::StackClearing first, then drops the reconstruction, deletes the
    // owned and removed images, forgets the series, and tells
    // event::StackCleared and event::RedrawVisible. A stack that is not
    // ready is left alone and tells nothing.
    void clear(bool keepSettings = false);
    // Detaches and frees the movie-server clients of the stack's images.
    void releaseVideoClients();
    // The client of an image, null for none.
    VideoClient* findVideoClient(const ImageInfo* image) const;
    static VideoClientKey makeVideoClientKey(const ImageInfo* image);

    // The settings every stack reads (filled by the viewer configuration).
    static ImageModelSettings& settings();

    // Links --------------------------------------------------------------
    void setFusionChild(ImageModel* child) { fusionChild_ = child; }
    ImageModel* getFusionChild() const { return fusionChild_; }
    bool hasFusionChild() const { return fusionChild_ != nullptr; }
    void addLinkedModel(ImageModel* model);
    bool hasLinkedModels() const { return !linked_.empty(); }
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
    // Moves the focus (outside oblique mode) or the movie by the step.
    void pageBy(int step);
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
    enum : std::uint8_t { kUnloaded = 0, kHandedOut = 1, kDone = 2 };
    void setLoadState(int index, std::uint8_t state);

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
    int biplaneMode_ = 0;
    unsigned sortKey_ = 0;
    bool sortAscending_ = true;
    int secondSortKey_ = 0;
    bool secondSortAscending_ = true;
    bool ignoreSeriesOrder_ = false;
    SyncOffsets baseOffsets_;
    SyncOffsets profileOffsets_;
    SyncReference syncReference_;
    bool hasRemovedImages_ = false;
    bool flaggedOnly_ = false;
    std::atomic<int> availability_{1};
    std::map<VideoClientKey, std::unique_ptr<VideoClient>> videoClients_;
    std::vector<std::unique_ptr<StudyInfo>> seriesList_;
    std::map<int, SphereRecord> sphereRecords_;
    std::string caption_;
    int sourceKind_ = 1;
    bool isStudyStack_ = false;
    bool anonymous_ = false;
    bool appendSeriesCopy(StudyInfo& clone, const SeriesInfo& series);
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
    // Renders the pixel image at the display scale into target (the
    // caller holds the image's lock).
    void renderPixels(ImageInfo& image, util::NamedBuffer* target) const;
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
    std::string availabilityText_;
    ImageInfo* zoomAnchor_ = nullptr;
    ImageInfo* pendingRecovery_ = nullptr;
    bool cacheMode_ = false;
    int cacheSetting_ = 0;
    int stereoX_ = 0;
    int stereoY_ = 0;
    double stereoScale_ = 1;
};
