#pragma once

// Helpers of the data-set tests: hand-built element bytes, DCMTK's
// dictionary as tag dictionary, a one-line-per-element dump that matches the
// dump of scripts/dump.py, and the Part-10 framing the tests need around a
// data set.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CTagDic;
class SFElementSet;

// Element bytes in one VR form and byte order.
class DicomBytes {
public:
    explicit DicomBytes(bool bigEndian = false) : big(bigEndian) {}

    DicomBytes& u16(std::uint16_t v);
    DicomBytes& u32(std::uint32_t v);
    DicomBytes& raw(const std::string& bytes);
    DicomBytes& tag(std::uint16_t group, std::uint16_t element) { return u16(group).u16(element); }
    // tag, VR letters, 16-bit length, value
    DicomBytes& shortElement(std::uint16_t group, std::uint16_t element, const char* vr, const std::string& value);
    // tag, VR letters, 2 reserved bytes, 32-bit length, value
    DicomBytes& longElement(std::uint16_t group, std::uint16_t element, const char* vr, const std::string& value);
    DicomBytes& longHeader(std::uint16_t group, std::uint16_t element, const char* vr, std::uint32_t length);
    // tag, 32-bit length, value
    DicomBytes& implicitElement(std::uint16_t group, std::uint16_t element, const std::string& value);

    const std::string& str() const { return bytes; }
    std::size_t size() const { return bytes.size(); }

private:
    std::string bytes;
    bool big;
};

// A memory stream over the bytes.
class MemVMkStream;
void attachBytes(MemVMkStream& stream, const std::string& bytes);

// The entries of DCMTK's dicom.dic (pseudo VRs as their usual VR).
CTagDic& dcmtkDictionary();
std::filesystem::path dcmtkDictionaryPath();
// The program's own built-in dictionary.
CTagDic& builtInDictionary();

// Path, tag, VR and hexadecimal value of every element, as scripts/dump.py.
std::string dumpDataSet(const SFElementSet& set);

// Runs a command line; its standard output, and the exit status in status.
std::string runCommand(const std::string& command, int* status = nullptr);
std::filesystem::path scriptPath(const char* name);

// Reads a Part-10 file: the meta group and the data set in the transfer
// syntax the meta group names. False when a parse fails.
bool readPart10(const std::filesystem::path& path, SFElementSet& meta, SFElementSet& dataSet,
                bool deferPixelData = false);
// Writes a Part-10 file with the data set in the named transfer syntax.
void writePart10(const std::filesystem::path& path, const SFElementSet& meta, const SFElementSet& dataSet,
                 const std::string& transferSyntax);
