#pragma once

// A sequence: a list of items, each a data set of its own. The sequence owns
// its items. A sequence parsed out of an unknown-VR element has VR UN, and
// then reads its undefined-length items as implicit VR first.

#include "dicom/SFElementBase.h"

#include <memory>

class SFElementSet;

class SFElementSQ : public SFElementBase {
public:
    SFElementSQ(std::uint16_t group, std::uint16_t element, std::uint16_t vr);
    ~SFElementSQ() override;

    SFElementSet* addItem();
    void appendItem(SFElementSet* set);
    SFElementSet* getItem(int index) const;
    int getItemCount() const;

    SFElementBase* clone(bool withoutPixelBytes) const override;
    void changeVR(std::uint16_t group, std::uint16_t element, std::uint16_t vr) override;
    SFElementSetList* getItemList() override;
    void setValue(const void*, std::uint32_t) override {}
    bool read(CTagDic* dictionary, VMkStream* stream, int explicitVR, std::uint64_t frameLength,
              bool deferPixelData, Logger* logger, SFErrorList* errors) override;
    void write(VMkStream* stream, int explicitVR, bool groupLengths, bool encapsulate) const override;
    std::uint64_t getEncodedLength(int explicitVR, bool groupLengths, bool encapsulate) const override;
    bool removePrivateGroups() override;
    bool sort() override;
    bool hasPixelData() const override;
    void releasePixelBytes() override;
    bool isEmpty() const override;
    bool validate(SFErrorList* errors, CTagDic* dictionary, MultibyteCtrl* converter) override;
    bool prepareForSave(MultibyteCtrl* converter) override;
    void noteCharsetUsage(MultibyteCtrl* ctrl) override;
    bool removeGroupLengths() override;
    bool stripMultibyteText(bool keepA, bool keepB) override;

    std::unique_ptr<SFElementSetList> items;

private:
    bool readItem(CTagDic* dictionary, VMkStream* stream, int explicitVR, std::uint32_t itemLength,
                  bool undefinedSequence, Logger* logger, SFErrorList* errors);
    void writeDirectoryRecords(VMkStream* stream, int explicitVR, bool groupLengths, bool encapsulate) const;
};
