#pragma once

// The overlay planes of an image, in reading order; owns them.

#include <memory>
#include <vector>

class ImageOverlay;
class SFDicomFile;
class SFElementSet;

class ImageOverlayList {
public:
    ImageOverlayList();
    virtual ~ImageOverlayList();
    ImageOverlayList(const ImageOverlayList&) = delete;
    ImageOverlayList& operator=(const ImageOverlayList&) = delete;

    std::unique_ptr<ImageOverlayList> clone() const;
    // Takes ownership.
    void add(ImageOverlay* overlay);
    std::size_t size() const { return overlays.size(); }
    ImageOverlay* operator[](std::size_t i) const { return overlays[i].get(); }

    // Appends the overlays of the groups 6000 to 60FE of the data set that
    // hold Overlay Data (60xx,3000); groups without it are passed over.
    void load(const SFElementSet& dataSet);
    // The same for a file, whose overlay data may lie apart from its data
    // set.
    void load(const SFDicomFile& file);

private:
    template<typename OverlayData>
    void loadGroups(const SFElementSet& dataSet, OverlayData overlayData);

    std::vector<std::unique_ptr<ImageOverlay>> overlays;
};
