#pragma once

// A DICOM data set in memory: the elements of one object, or of one item of
// a sequence, grouped by group number. It reads itself from a stream (the
// parse loop) and writes itself in any of the VR forms and byte orders.

#include "dicom/DicomTag.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTagDic;
class Logger;
class MultibyteCtrl;
class SFElementBase;
class SFElementGroup;
class SFElementSQ;
class SFErrorList;
class VMkStream;
struct GeneralImageModuleInfo;
struct GeneralSeriesModuleInfo;
struct GeneralStudyModuleInfo;
struct ImagePlaneModuleInfo;
struct PatientModuleInfo;
struct SCEquipmentModuleInfo;
struct SCImageModuleInfo;
struct SOPCommonModuleInfo;
struct ShutterModuleInfo;

class SFElementSet {
public:
    SFElementSet();
    virtual ~SFElementSet();
    SFElementSet(const SFElementSet&) = delete;
    SFElementSet& operator=(const SFElementSet&) = delete;

    void clear();
    void assign(const SFElementSet& other, bool withoutPixelBytes);
    void copyElement(std::uint16_t group, std::uint16_t element, const SFElementSet& source);
    std::size_t getGroupCount() const { return groups.size(); }
    bool isEmpty() const { return groups.empty(); }
    SFElementGroup* findGroup(std::uint16_t group) const;
    SFElementBase* find(std::uint16_t group, std::uint16_t element) const;
    SFElementSQ* getSequence(std::uint16_t group, std::uint16_t element) const;
    SFElementSet* getItem(std::uint16_t group, std::uint16_t element, int index) const;
    bool containsPixelData() const;
    std::uint64_t getEncodedLength(int explicitVR, bool groupLengths, bool encapsulate) const;
    void write(VMkStream* stream, int explicitVR, bool groupLengths, bool encapsulate) const;
    // Reads elements until length bytes are used (0xFFFFFFFF: until an item
    // delimiter, or the end of the stream at the top level). The stream's
    // byte order is the caller's choice.
    bool parse(CTagDic* dictionary, VMkStream* stream, int explicitVR, std::uint32_t length,
               bool deferPixelData, Logger* logger, SFErrorList* errors);
    void sort();

    // Typed reading; a missing element gives the empty text or 0.
    void getString(std::string& out, std::uint16_t group, std::uint16_t element,
                   MultibyteCtrl* converter = nullptr) const;
    void getStringTrim(std::string& out, std::uint16_t group, std::uint16_t element,
                       MultibyteCtrl* converter = nullptr) const;
    std::string getString(std::uint16_t group, std::uint16_t element, MultibyteCtrl* converter = nullptr) const;
    std::uint16_t getUShort(std::uint16_t group, std::uint16_t element, int index = 0) const;
    int getInt(std::uint16_t group, std::uint16_t element, int index = 0) const;
    double getDouble(std::uint16_t group, std::uint16_t element, int index = 0) const;

    // Storing.
    SFElementBase* newElement(std::uint16_t group, std::uint16_t element, std::uint16_t vr);
    SFElementBase* newElementVR(std::uint16_t group, std::uint16_t element, const char* vrLetters);
    void putValue(std::uint16_t group, std::uint16_t element, std::uint16_t vr, const void* data,
                  std::uint32_t length);
    void putValueVR(std::uint16_t group, std::uint16_t element, const char* vrLetters, const void* data,
                    std::uint32_t length);
    void putUInt32(std::uint16_t group, std::uint16_t element, const char* vrLetters, std::uint32_t value);
    void putUInt16(std::uint16_t group, std::uint16_t element, const char* vrLetters, std::uint16_t value);
    void setStringU16(std::uint16_t group, std::uint16_t element, std::uint16_t vr, const std::string& text);
    void setString(std::uint16_t group, std::uint16_t element, const char* vrLetters, const std::string& text);
    void setInt(std::uint16_t group, std::uint16_t element, const char* vrLetters, int value);
    void setDouble(std::uint16_t group, std::uint16_t element, const char* vrLetters, double value);
    void updateString(std::uint16_t group, std::uint16_t element, const char* vrLetters, const std::string& text);
    bool setValueFromText(std::uint16_t group, std::uint16_t element, std::uint16_t vr, const std::string& text);
    SFElementSQ* putSequence(std::uint16_t group, std::uint16_t element);
    SFElementSet* findOrAddItem(std::uint16_t group, std::uint16_t element, std::uint16_t keyGroup,
                                std::uint16_t keyElement, const std::string& keyText);

    // The same operations by named tag (dicom/Tags.h: tag::WindowCenter).
    void copyElement(DicomTag t, const SFElementSet& source) { copyElement(t.group, t.element, source); }
    SFElementBase* find(DicomTag t) const { return find(t.group, t.element); }
    SFElementSQ* getSequence(DicomTag t) const { return getSequence(t.group, t.element); }
    SFElementSet* getItem(DicomTag t, int index) const { return getItem(t.group, t.element, index); }
    void getString(std::string& out, DicomTag t, MultibyteCtrl* converter = nullptr) const
    {
        getString(out, t.group, t.element, converter);
    }
    void getStringTrim(std::string& out, DicomTag t, MultibyteCtrl* converter = nullptr) const
    {
        getStringTrim(out, t.group, t.element, converter);
    }
    std::string getString(DicomTag t, MultibyteCtrl* converter = nullptr) const
    {
        return getString(t.group, t.element, converter);
    }
    std::uint16_t getUShort(DicomTag t, int index = 0) const { return getUShort(t.group, t.element, index); }
    int getInt(DicomTag t, int index = 0) const { return getInt(t.group, t.element, index); }
    double getDouble(DicomTag t, int index = 0) const { return getDouble(t.group, t.element, index); }
    SFElementBase* newElement(DicomTag t, std::uint16_t vr) { return newElement(t.group, t.element, vr); }
    SFElementBase* newElementVR(DicomTag t, const char* vrLetters) { return newElementVR(t.group, t.element, vrLetters); }
    void putValue(DicomTag t, std::uint16_t vr, const void* data, std::uint32_t length)
    {
        putValue(t.group, t.element, vr, data, length);
    }
    void putValueVR(DicomTag t, const char* vrLetters, const void* data, std::uint32_t length)
    {
        putValueVR(t.group, t.element, vrLetters, data, length);
    }
    void putUInt32(DicomTag t, const char* vrLetters, std::uint32_t value) { putUInt32(t.group, t.element, vrLetters, value); }
    void putUInt16(DicomTag t, const char* vrLetters, std::uint16_t value) { putUInt16(t.group, t.element, vrLetters, value); }
    void setStringU16(DicomTag t, std::uint16_t vr, const std::string& text) { setStringU16(t.group, t.element, vr, text); }
    void setString(DicomTag t, const char* vrLetters, const std::string& text) { setString(t.group, t.element, vrLetters, text); }
    void setInt(DicomTag t, const char* vrLetters, int value) { setInt(t.group, t.element, vrLetters, value); }
    void setDouble(DicomTag t, const char* vrLetters, double value) { setDouble(t.group, t.element, vrLetters, value); }
    void updateString(DicomTag t, const char* vrLetters, const std::string& text)
    {
        updateString(t.group, t.element, vrLetters, text);
    }
    bool setValueFromText(DicomTag t, std::uint16_t vr, const std::string& text)
    {
        return setValueFromText(t.group, t.element, vr, text);
    }
    SFElementSQ* putSequence(DicomTag t) { return putSequence(t.group, t.element); }
    SFElementSet* findOrAddItem(DicomTag t, DicomTag key, const std::string& keyText)
    {
        return findOrAddItem(t.group, t.element, key.group, key.element, keyText);
    }
    bool remove(DicomTag t) { return remove(t.group, t.element); }
    void changeVR(DicomTag t, std::uint16_t vr) { changeVR(t.group, t.element, vr); }

    // Module writers: the attributes of a module record whose mask bits are
    // set, stored as texts with setString; the others are left as they are.
    void putShutterModule(const ShutterModuleInfo& info);
    void putGeneralImageModule(const GeneralImageModuleInfo& info);
    void putGeneralSeriesModule(const GeneralSeriesModuleInfo& info);
    void putGeneralStudyModule(const GeneralStudyModuleInfo& info);
    void putImagePlaneModule(const ImagePlaneModuleInfo& info);
    void putPatientModule(const PatientModuleInfo& info);
    void putSCEquipmentModule(const SCEquipmentModuleInfo& info);
    void putSCImageModule(const SCImageModuleInfo& info);
    void putSOPCommonModule(const SOPCommonModuleInfo& info);

    // Removing.
    bool remove(std::uint16_t group, std::uint16_t element);
    bool removeGroup(std::uint16_t group);
    void removeGroups(const std::vector<std::uint16_t>& numbers);
    bool removeGroupLengths();
    bool removePrivateGroups();

    // Walks over every element.
    void noteCharsetUsage(MultibyteCtrl* ctrl);
    bool prepareForSave(MultibyteCtrl* converter);
    bool stripMultibyteText(bool keepA, bool keepB);
    void changeVR(std::uint16_t group, std::uint16_t element, std::uint16_t vr);
    void releasePixelBytes();
    bool validate(SFErrorList* errors, CTagDic* dictionary, MultibyteCtrl* converter);

    // The groups in ascending number; the set owns them.
    const std::vector<std::unique_ptr<SFElementGroup>>& getGroups() const { return groups; }

    bool modified = false;

protected:
    // Replaces the groups by other's, leaving other empty.
    void takeGroups(SFElementSet& other);

private:
    std::vector<std::unique_ptr<SFElementGroup>> groups;

    SFElementGroup* findOrCreateGroup(std::uint16_t group);
    std::size_t groupIndex(std::uint16_t group) const;
};

// The items of a sequence; an owning list deletes its sets.
class SFElementSetList {
public:
    explicit SFElementSetList(bool owning) : owning(owning) {}
    ~SFElementSetList();
    SFElementSetList(const SFElementSetList&) = delete;
    SFElementSetList& operator=(const SFElementSetList&) = delete;

    void clear();
    std::size_t size() const { return sets.size(); }
    SFElementSet* operator[](std::size_t i) const { return sets[i]; }
    // Appends a set (an owning list takes it over); returns it.
    SFElementSet* append(std::unique_ptr<SFElementSet> set);
    // Takes the set at i out of the list (deleted when the list owns it).
    void removeAt(std::size_t i);

    std::vector<SFElementSet*> sets;
    const bool owning;
};
