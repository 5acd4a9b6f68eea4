#pragma once

// Attributes whose VR the standard gives as a choice ("US or SS", "OB or
// OW"). In explicit VR the stream names the VR; in implicit VR the data set
// decides, as the implicit transfer syntax prescribes: the pixel-value
// attributes take SS when Pixel Representation (0028,0103) is 1 and US
// otherwise; Pixel Data, Overlay Data and the waveform sample attributes are
// OW. The palette and LUT descriptors stay US: their first value is a count.

#include <cstdint>

class SFElementSet;

class SFAmbiguousVR {
public:
    // The VR an element of an implicit-VR data set takes, given the Pixel
    // Representation that applies to it (0 when the data set has none);
    // current is the VR it was made with, and what is answered for every
    // other tag.
    static std::uint16_t resolve(std::uint16_t group, std::uint16_t element, int pixelRepresentation,
                                 std::uint16_t current);

    // Gives every such element of an implicit-VR data set and of its items
    // its VR. Pixel Representation is looked up in the element's own item,
    // else in the nearest enclosing data set that has one, wherever it lies
    // in the set: the VR is decided once the whole set is read.
    static void resolveAll(SFElementSet& set);

    // Resolves the set when it goes out of scope; active only for a
    // top-level implicit-VR read.
    class OnRead {
    public:
        OnRead(SFElementSet& set, bool active) : set(set), active(active) {}
        ~OnRead();
        OnRead(const OnRead&) = delete;
        OnRead& operator=(const OnRead&) = delete;

    private:
        SFElementSet& set;
        bool active;
    };
};
