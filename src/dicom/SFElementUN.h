#pragma once

// An element of a VR this program does not handle: it keeps the raw value,
// or the sequence parsed out of a value of undefined length, or, after
// changeVR, the value re-typed as an SFElement.

#include "dicom/SFElementBase.h"

#include <memory>

class SFElement;
class SFElementOBOW;
class SFElementSQ;

class SFElementUN : public SFElementBase {
public:
    SFElementUN(std::uint16_t group, std::uint16_t element, std::uint16_t givenVR);
    ~SFElementUN() override;

    void clearValue();
    void getStringAs(std::string& out, std::uint16_t vr, MultibyteCtrl* converter) const;

    SFElementBase* clone(bool withoutPixelBytes) const override;
    void changeVR(std::uint16_t group, std::uint16_t element, std::uint16_t vr) override;
    SFElementSetList* getItemList() override;
    void getString(std::string& out, MultibyteCtrl* converter, int maxChars, bool lineBreaks) const override;
    std::uint16_t getUShort(int index) const override;
    int getInt(int index) const override;
    void setValue(const void*, std::uint32_t) override {}
    bool read(CTagDic* dictionary, VMkStream* stream, int explicitVR, std::uint64_t frameLength,
              bool deferPixelData, Logger* logger, SFErrorList* errors) override;
    void setOffset(std::uint64_t value) override;
    void setEndOffset(std::uint64_t value) override;
    void write(VMkStream* stream, int explicitVR, bool groupLengths, bool encapsulate) const override;
    std::uint64_t getEncodedLength(int explicitVR, bool groupLengths, bool encapsulate) const override;
    bool isEmpty() const override;
    bool validate(SFErrorList* errors, CTagDic* dictionary, MultibyteCtrl* converter) override;
    bool removeGroupLengths() override;

    std::uint16_t givenVR;
    // At most one of them holds the value; the element owns it.
    std::unique_ptr<SFElementOBOW> raw;
    std::unique_ptr<SFElementSQ> sequence;
    std::unique_ptr<SFElement> typed;
};
