#pragma once

// The elements of one group of a data set, in ascending element order, at
// most one per number. The group owns its elements.

#include <cstdint>
#include <memory>
#include <vector>

class CTagDic;
class Logger;
class SFElementBase;
class SFErrorList;
class VMkStream;

class SFElementGroup {
public:
    explicit SFElementGroup(std::uint16_t number);
    virtual ~SFElementGroup();
    SFElementGroup(const SFElementGroup&) = delete;
    SFElementGroup& operator=(const SFElementGroup&) = delete;

    SFElementGroup* clone(bool withoutPixelBytes) const;
    SFElementBase* find(std::uint16_t element) const;
    // Adds an element (taking it over). A duplicate replaces the earlier one
    // and an element out of order is put in its place; both are reported.
    void insert(SFElementBase* element, Logger* logger, SFErrorList* errors);
    // A new empty element of the class for the VR; not inserted.
    SFElementBase* createElement(std::uint16_t element, std::uint16_t vr) const;
    SFElementBase* createElementByDic(std::uint16_t element, const CTagDic* dictionary) const;
    // False when the group has no such element.
    bool remove(std::uint16_t element);
    // An element of that number keeps its class and VR and gets the bytes;
    // else a new element of the class for vr is inserted.
    void putValue(std::uint16_t element, std::uint16_t vr, const void* data, std::uint32_t length);
    std::uint64_t getEncodedLength(int explicitVR, bool groupLengths, bool encapsulate) const;
    void write(VMkStream* stream, int explicitVR, bool groupLengths, bool encapsulate) const;
    bool hasPixelData() const;
    bool sort();
    void releasePixelBytes();
    bool removePrivateGroups();

    // The elements in ascending element number; the group owns them.
    const std::vector<std::unique_ptr<SFElementBase>>& getElements() const { return elements; }

    std::uint16_t number;
    std::uint16_t lastElement = 0;

private:
    std::vector<std::unique_ptr<SFElementBase>> elements;
};
