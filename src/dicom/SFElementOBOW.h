#pragma once

// An element of byte blocks: OB, OW, OF, UT and the other VRs of the long
// explicit header (OD, OL, OV, SV, UV, UC, UR), and the raw value of an
// unknown-VR element. Pixel data (group 7FE0) holds one block per frame:
// one uncompressed frame, or the fragments of one compressed frame joined.
// Pixel bytes may be left in the file; a frame then keeps where its bytes
// are, and readFrame loads them.

#include "dicom/OwnedBytes.h"
#include "dicom/SFElementBase.h"

#include <memory>
#include <vector>

namespace util {
class NamedBuffer;
}

class SFElementOBOW : public SFElementBase {
public:
    class FrameData {
    public:
        FrameData() = default;
        virtual ~FrameData();
        FrameData(const FrameData&) = delete;
        FrameData& operator=(const FrameData&) = delete;

        // Empties the frame and reads n bytes (or, deferred, skips them and
        // keeps their place). False when fewer than n bytes are left.
        bool read(VMkStream* stream, std::uint32_t n, bool deferred, bool swapBytes, unsigned swapUnit);
        // Appends the bytes of another frame read from the same stream (one
        // more fragment of the same image frame).
        void append(FrameData& other);
        void setBytes(const void* bytes, std::uint64_t n);
        void clearBytes();

        // One stretch of the file holding part of the frame's bytes.
        struct Piece {
            std::uint64_t fileOffset;
            std::uint64_t length;
        };

        OwnedBytes data;               // the bytes, or null when left in the file or released
        std::uint64_t fileOffset = 0;  // stream position of the first byte when read
        std::uint64_t length = 0;
        bool swapBytes = false;        // held (or to be loaded) with each number byte-swapped
        unsigned swapUnit = 2;         // size of the swapped numbers
        std::vector<Piece> pieces;     // the stretches in the file, in order
    };

    SFElementOBOW(std::uint16_t group, std::uint16_t element, std::uint16_t vr);
    ~SFElementOBOW() override;

    SFElementBase* clone(bool withoutPixelBytes) const override;
    std::uint8_t* const* getValuePointer(int index) const override;
    // A negative index gives the sum over all frames.
    std::uint64_t getLength(int index) const override;
    void getString(std::string& out, MultibyteCtrl* converter, int maxChars, bool lineBreaks) const override;
    std::uint16_t getUShort(int index) const override;
    int getInt(int index) const override;
    bool writeValueToFile(const std::filesystem::path& path, int index) const override;
    void setValue(const void* data, std::uint32_t length) override;
    bool read(CTagDic* dictionary, VMkStream* stream, int explicitVR, std::uint64_t frameLength,
              bool deferPixelData, Logger* logger, SFErrorList* errors) override;
    // Every frame's bytes must be in memory (see hasAllBytes); an element
    // whose bytes were left in the file or released is written empty rather
    // than with a length its bytes do not follow.
    void write(VMkStream* stream, int explicitVR, bool groupLengths, bool encapsulate) const override;
    std::uint64_t getEncodedLength(int explicitVR, bool groupLengths, bool encapsulate) const override;
    bool hasPixelData() const override;
    void releasePixelBytes() override;
    bool isEmpty() const override;

    // True when the bytes of every frame are in memory.
    bool hasAllBytes() const;
    void addFrame(const void* data, std::uint64_t n, bool copy);
    void clearFrames();
    int getFrameCount() const { return static_cast<int>(frames.size()); }
    // The frames in order; the element owns them.
    const std::vector<std::unique_ptr<FrameData>>& getFrames() const { return frames; }
    // Loads frame index from the stream the element was read from into the
    // buffer; false for frames made in memory or a short read.
    bool readFrame(int index, util::NamedBuffer& buffer, VMkStream* stream) const;
    // The number of image frames the data set declares (0 unknown): native
    // pixel data is split into at most that many frames of the frame size
    // (the bytes past them stay one more block), and the fragments of
    // encapsulated pixel data are grouped into them.
    void setExpectedFrames(int count) { expectedFrames = count; }

private:
    std::vector<std::unique_ptr<FrameData>> frames;

    bool readEncapsulated(VMkStream* stream, bool deferred, bool swapBytes, Logger* logger, SFErrorList* errors);
    bool encapsulated(bool encapsulate) const;

    int expectedFrames = 0;
};
