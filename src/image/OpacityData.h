#pragma once

// One single-channel lookup table on the way from values to the screen: a
// DICOM modality, VOI or presentation LUT built from its descriptor and
// data, or a 256-entry tone curve (gamma, symmetric gamma, curve file).

#include "image/DataBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class ILineRequester;
class QPainter;
class SFElementSet;
struct RECT;

class OpacityData {
public:
    enum Kind { Empty = 0, DicomLut = 1, CurveFile = 2, Gamma = 3, SymmetricGamma = 4 };

    OpacityData();
    virtual ~OpacityData();
    OpacityData(const OpacityData&) = delete;
    OpacityData& operator=(const OpacityData&) = delete;

    // Empties the name, kind, gamma, count, bits and the table; first mapped,
    // scale and the window stay.
    void clear();
    OpacityData* clone() const;

    // The count and first mapped value as a LUT Descriptor holds them: a count
    // of 0 means 65536; the first mapped value is signed when the pixel
    // representation is (1), else unsigned.
    static std::uint32_t descriptorCount(std::uint16_t stored);
    static std::int32_t descriptorFirstMapped(std::uint16_t stored, bool signedPixels);

    // A DICOM LUT from its descriptor (count 1..65536, first mapped value,
    // bits per entry 1..16) and data (one 16-bit little-endian word per
    // entry, or for up to 8 bits one byte per entry when the data is shorter
    // than 2 x count). False for a zero count or bits, more than 16 bits or
    // too little data.
    bool buildFromLut(std::uint32_t count, std::int32_t firstMapped, std::uint32_t bits, const std::uint8_t* lutData,
                      std::size_t length, const std::string& explanation);
    // A DICOM LUT from an item of the Modality or VOI LUT Sequence: LUT
    // Descriptor (0028,3002), LUT Data (0028,3006) and LUT Explanation
    // (0028,3003); the first mapped value is signed for signed pixels. Null
    // for a null item, a descriptor of fewer than 6 bytes, no data, or a LUT
    // buildFromLut refuses.
    static std::unique_ptr<OpacityData> createFromLutItem(const SFElementSet* item, bool signedPixels = false);
    // A LUT of 256 entries of 8 bits from table data; null on failure.
    static std::unique_ptr<OpacityData> createFromTable(const std::uint8_t* table, std::size_t length);

    // The table output of any input value. For a DICOM LUT: inputs at or
    // below the first mapped value give LUT entry 0, inputs past the last
    // mapped one the last entry, limited to 2^bits - 1. The table covers
    // every input from tableBase() to past the last mapped one.
    std::uint16_t lutValue(std::int32_t input) const;

    // VOI windows ---------------------------------------------------------------

    enum WindowFunction { Linear = 0, LinearExact = 1, Sigmoid = 2 };
    // The function's name as VOI LUT Function (0028,1056) gives it (any case;
    // empty: linear); -1 for an unknown name.
    static int windowFunctionOf(const std::string& name);
    // The output of the window for input x over the output range
    // yMin..yMax. False (and no output) for a width the function cannot take
    // (linear below 1, the others 0 or less).
    static bool windowOutput(double x, double center, double width, int function, double yMin, double yMax,
                             double& y);
    // A DICOM LUT of every input from inputMin to inputMax through the
    // window, rounded to outputBits (1..16) bits; named by explanation.
    bool buildFromWindow(double center, double width, int function, std::int32_t inputMin, std::int32_t inputMax,
                         std::uint32_t outputBits, const std::string& explanation);

    // Table lookups of the renderer; index = input - tableBase(). Indices past
    // the table take its last entry; tables the call cannot read give 0.
    std::uint8_t lookup8(std::uint8_t value) const;
    std::uint16_t lookup16(std::uint16_t value, int inputBits) const;

    // Draws the curve into the rectangle with the painter's pen, bottom to
    // top (topDown false) or top to bottom.
    void drawCurve(QPainter* dc, const RECT* rect, bool topDown) const;

    // Tone curves ---------------------------------------------------------------

    // (i / 255)^e x 255 with e = gamma, or 1 / gamma unless exponentIsGamma.
    bool buildGamma(double gamma, bool exponentIsGamma);
    // The gamma curve squeezed into 0..127 and mirrored about the centre.
    bool buildSymmetricGamma(double gamma, bool exponentIsGamma);
    // The curve "<name>.crv" of the folder (relative: beside the program), or
    // the server's profile of that name. False when no curve was read or the
    // name is not a plain file name.
    bool load(ILineRequester* requester, const std::string& folder, const std::string& name);
    // A curve of a kind: 2 loaded, 3 gamma, 4 symmetric gamma; null for other
    // kinds and failures.
    static std::unique_ptr<OpacityData> create(ILineRequester* requester, int kind, const std::string& folder,
                                               const std::string& name, double gamma, bool exponentIsGamma);

    // Fields -------------------------------------------------------------------

    const std::string& name() const { return name_; }
    int kind() const { return kind_; }
    double gamma() const { return gamma_; }
    std::uint32_t count() const { return count_; }
    std::uint32_t bits() const { return bits_; }
    std::int32_t firstMapped() const { return firstMapped_; }
    double scale() const { return scale_; }
    // The table: bytes for bits up to 8, 16-bit words above; null when none.
    const std::uint8_t* data() const { return data_; }
    std::size_t tableSize() const { return tableSize_; }
    std::int32_t tableBase() const { return tableBase_; }

    // The window a user set while this LUT was selected.
    bool hasWindow = false;
    double windowCenter = 0;
    double windowWidth = 0;

private:
    bool allocateTable(std::size_t entries);
    std::uint16_t entry(std::size_t index) const;
    void setEntry(std::size_t index, std::uint32_t value);
    void setCurve(const std::uint8_t (&table)[256], int kind, double gamma, std::string name);

    std::string name_;
    int kind_ = Empty;
    double gamma_ = 0;
    std::uint32_t count_ = 0;
    std::uint32_t bits_ = 0;
    std::int32_t firstMapped_ = 0;
    double scale_ = 1.0;
    util::DataBuffer<std::uint8_t> storage_;
    std::uint8_t* data_ = nullptr;
    std::size_t tableSize_ = 0;   // entries
    std::int32_t tableBase_ = 0;  // input value of entry 0
};
