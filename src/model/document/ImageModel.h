#pragma once

// The model of one stack of images: the images it shows with their focus,
// the flags the document and its background loading read, the links to
// other stacks, and the loading of one image. So far the least of the
// stack that the document asks.
//
// The flags are read by the background image threads while the user
// interface changes them, so each is atomic; the image list itself changes
// only while no background thread exists (under a BGImageThreadLocker).

#include "ui/base/Subject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTagDic;
class FusionParameter;
class ImageInfo;
class QXImageDoc;
class VoxelData;

class ImageModel : public Subject {
public:
    // Posted to the stack's window with the index of an image just loaded.
    static constexpr std::uint32_t kImageLoadedMessage = 1072;
    // Told to the observers when the focus moved (param: the new index).
    static constexpr std::int32_t kFocusChanged = 111;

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
    // Not owned. Only while no background thread runs; the images that
    // have pixels count as loaded.
    void setImages(std::vector<ImageInfo*> images);
    const std::vector<ImageInfo*>& getImageList() const { return images_; }
    int getImageCount() const { return static_cast<int>(images_.size()); }
    ImageInfo* getImageAt(int index) const;

    int getFocusIndex() const { return focus_.load(); }
    // Refused (false) outside the list or when unchanged; tells
    // kFocusChanged.
    bool setFocusIndex(int index, bool fusionSync = false);
    // Null when the list is empty.
    ImageInfo* getFocusImage() const;

    // Not owned; null for none.
    VoxelData* getVolume() const { return volume_; }
    void setVolume(VoxelData* volume) { volume_ = volume; }

    // Empties the stack (the background threads paused meanwhile): no
    // images, not ready, not selected, focus 0.
    void clear(bool keepSettings = false);
    void releaseVideoClients() {}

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
    // focus, then backward), -1 when none. With reserve the image is handed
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

private:
    enum : std::uint8_t { kUnloaded = 0, kHandedOut = 1, kDone = 2 };
    void setLoadState(int index, std::uint8_t state);
    bool loadPixels(ImageInfo& image);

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

    std::vector<ImageInfo*> images_;
    std::atomic<int> focus_{0};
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
};
