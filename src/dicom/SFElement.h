#pragma once

// An element holding one value buffer: the text VRs and the numeric VRs of
// the short explicit header (AE AS AT CS DA DS DT FD FL IS LO LT PN SH SL SS
// ST TM UI UL US). Numbers are held little-endian whatever the stream's
// byte order; texts exactly as encoded, with their padding. The byte after
// the value is always 0, so a text value is also a C string.

#include "dicom/OwnedBytes.h"
#include "dicom/SFElementBase.h"

#include <string_view>

class SFElement : public SFElementBase {
public:
    SFElement(std::uint16_t group, std::uint16_t element, std::uint16_t vr);
    ~SFElement() override;

    SFElementBase* clone(bool withoutPixelBytes) const override;
    void changeVR(std::uint16_t group, std::uint16_t element, std::uint16_t vr) override;
    std::uint8_t* const* getValuePointer(int index) const override;
    std::uint64_t getLength(int index) const override;
    void getString(std::string& out, MultibyteCtrl* converter, int maxChars, bool lineBreaks) const override;
    std::uint16_t getUShort(int index) const override;
    int getInt(int index) const override;
    double getDouble(int index) const override;
    void setValue(const void* data, std::uint32_t length) override;
    bool read(CTagDic* dictionary, VMkStream* stream, int explicitVR, std::uint64_t frameLength,
              bool deferPixelData, Logger* logger, SFErrorList* errors) override;
    // A value of 64 KiB or more does not fit the 16-bit length of the
    // explicit header: it is written as UN with a 32-bit length.
    void write(VMkStream* stream, int explicitVR, bool groupLengths, bool encapsulate) const override;
    std::uint64_t getEncodedLength(int explicitVR, bool groupLengths, bool encapsulate) const override;
    bool isEmpty() const override;
    bool validate(SFErrorList* errors, CTagDic* dictionary, MultibyteCtrl* converter) override;
    bool prepareForSave(MultibyteCtrl* converter) override;
    void noteCharsetUsage(MultibyteCtrl* ctrl) override;
    bool stripMultibyteText(bool keepA, bool keepB) override;

    // Cuts a text to maxChars characters followed by ".." when maxChars > 0
    // and the text is longer.
    static void limitText(std::string& text, int maxChars);
    // The VRs whose text follows the Specific Character Set: SH PN LO LT ST.
    static bool isMultibyteTextVR(std::uint16_t vr);
    // Stored person names (backslash-separated) decoded and encoded again
    // for the converter's terms; usedUtf8 tells that a name did not fit them
    // and was written as UTF-8.
    static std::string encodePersonNames(MultibyteCtrl& converter, std::string_view stored, bool* usedUtf8);

    OwnedBytes value;  // length + 1 bytes, or null
    std::uint32_t length = 0;

private:
    std::string_view text() const;
    // The bytes of value number index of size bytes, or null past the end.
    const std::uint8_t* valueAt(int index, std::size_t size) const;
};
