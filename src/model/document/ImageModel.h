#pragma once

// The model of one stack of images on screen. So far what the background
// image threads use: the stack's images and the fetch that loads one of
// them and tells the stack's window.

#include <cstdint>
#include <string>
#include <vector>

class FusionParameter;
class ImageInfo;

class ImageModel {
public:
    // Posted to the stack's window with the index of an image just loaded.
    static constexpr std::uint32_t kImageLoadedMessage = 1072;

    ImageModel() = default;
    virtual ~ImageModel();
    ImageModel(const ImageModel&) = delete;
    ImageModel& operator=(const ImageModel&) = delete;

    // Not owned.
    void setImages(std::vector<ImageInfo*> images) { images_ = std::move(images); }
    int getImageCount() const { return static_cast<int>(images_.size()); }
    ImageInfo* getImageAt(int index) const;

    // The window registry id of the stack's window; 0 for none.
    void setWindowId(int id) { windowId_ = id; }
    int getWindowId() const { return windowId_; }

    // Loads the image at the index under its record's lock; null for an
    // index outside the list or a failed load (logged as message 2234).
    // With notify, posts kImageLoadedMessage (lParam the index) to the
    // stack's window. The work texts and fusion records are the caller's
    // buffers, kept between calls.
    virtual ImageInfo* fetchImage(int index, std::string& work1, std::string& work2, FusionParameter* fusion1,
                                  FusionParameter* fusion2, bool load, bool notify);

private:
    std::vector<ImageInfo*> images_;
    int windowId_ = 0;
};
