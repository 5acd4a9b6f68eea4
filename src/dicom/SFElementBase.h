#pragma once

// One attribute of a DICOM object in memory: a tag, a value representation
// and a value. The element kinds derive from this base: SFElement (one
// value), SFElementSQ (items), SFElementOBOW (byte blocks, pixel data) and
// SFElementUN (unknown VRs).

#include <cstdint>
#include <filesystem>
#include <string>

class CTagDic;
class Logger;
class MultibyteCtrl;
class SFErrorList;
class SFElementSetList;
class VMkStream;

class SFElementBase {
public:
    SFElementBase(std::uint16_t group, std::uint16_t element, std::uint16_t vr);
    virtual ~SFElementBase() = default;
    SFElementBase(const SFElementBase&) = delete;
    SFElementBase& operator=(const SFElementBase&) = delete;

    // A deep copy; withoutPixelBytes leaves pixel-data bytes out.
    virtual SFElementBase* clone(bool withoutPixelBytes) const = 0;
    virtual void changeVR(std::uint16_t group, std::uint16_t element, std::uint16_t vr);
    virtual SFElementSetList* getItemList();
    // The address of the pointer to the bytes of block index, never null.
    virtual std::uint8_t* const* getValuePointer(int index) const;
    virtual std::uint64_t getLength(int index) const;
    virtual void getString(std::string& out, MultibyteCtrl* converter, int maxChars, bool lineBreaks) const;
    virtual std::uint16_t getUShort(int index) const;
    virtual int getInt(int index) const;
    virtual double getDouble(int index) const;
    virtual bool writeValueToFile(const std::filesystem::path& path, int index) const;
    virtual void setValue(const void* data, std::uint32_t length) = 0;
    // Reads the element from the stream, placed after the tag (implicit VR)
    // or after the VR letters (explicit VR). frameLength is the size of one
    // uncompressed frame when the data set tells it, else 0.
    virtual bool read(CTagDic* dictionary, VMkStream* stream, int explicitVR, std::uint64_t frameLength,
                      bool deferPixelData, Logger* logger, SFErrorList* errors) = 0;
    virtual void setOffset(std::uint64_t value) { offset = value; }
    virtual void setEndOffset(std::uint64_t value) { endOffset = value; }
    virtual void write(VMkStream* stream, int explicitVR, bool groupLengths, bool encapsulate) const = 0;
    // The exact number of bytes write produces.
    virtual std::uint64_t getEncodedLength(int explicitVR, bool groupLengths, bool encapsulate) const = 0;
    virtual bool removePrivateGroups() { return false; }
    virtual bool sort() { return false; }
    virtual bool hasPixelData() const { return false; }
    virtual void releasePixelBytes() {}
    virtual bool isEmpty() const { return false; }
    virtual bool validate(SFErrorList* errors, CTagDic* dictionary, MultibyteCtrl* converter);
    virtual bool prepareForSave(MultibyteCtrl*) { return false; }
    virtual void noteCharsetUsage(MultibyteCtrl*) {}
    virtual bool removeGroupLengths() { return false; }
    virtual bool stripMultibyteText(bool, bool) { return false; }

    void setVR(std::uint16_t value) { vr = value; }
    void setPosition(std::uint64_t start, std::uint64_t end);

    std::uint16_t group;
    std::uint16_t element;
    std::uint16_t vr;
    std::uint64_t offset = 0;     // stream position of the tag when read
    std::uint64_t endOffset = 0;  // stream position after the value when read
    bool invalid = false;
};
