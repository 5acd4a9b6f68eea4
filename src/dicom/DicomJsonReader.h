#pragma once

// Reads the DICOM JSON model (the metadata a DICOMweb server returns: an
// array of objects keyed by eight-digit tags) into a data set and the meta
// strings of group 0002.
//
// - Every object of the array is read into the one data set; an attribute
//   read again replaces the earlier one.
// - Numbers keep their type: US, SS, UL, SL, UV, SV, FL, FD and AT values
//   are stored as binary values, every value of the attribute in order.
//   Other VRs are stored as text, the values joined by backslashes (a JSON
//   null is an empty value). Person names join their Alphabetic,
//   Ideographic and Phonetic groups with "=" (trailing empty groups left
//   out), several names with backslashes.
// - InlineBinary is decoded from base64 and stored under its VR; a
//   BulkDataURI is not fetched, and an attribute carrying only one makes no
//   element. "UN" with a Value, an unknown key form and attributes without
//   a value are skipped.
// - Text is stored as the UTF-8 it is: when any stored text is not ASCII,
//   the data set's Specific Character Set becomes "ISO_IR 192".
//
// The input is hostile: its size, its nesting and every decoded length are
// bounded before anything is built, and the whole text is parsed before
// anything is stored, so a refused text leaves the targets as they were.

#include <cstddef>
#include <cstdint>
#include <string>

class SFElementSet;

class DicomJsonReader {
public:
    static constexpr std::size_t kMaxTextBytes = std::size_t{256} << 20;
    // Arrays and objects inside each other; each sequence level takes three.
    static constexpr int kMaxNesting = 96;
    // The deepest nesting of arrays and objects of JSON text, strings
    // skipped; stops counting past limit.
    static int nestingDepth(const std::string& text, int limit);

    // The group 0002 attributes of the top level.
    struct Meta {
        std::string mediaStorageSOPClassUID;
        std::string mediaStorageSOPInstanceUID;
        std::string transferSyntaxUID;
        std::string implementationClassUID;
        std::string implementationVersionName;
    };

    // Parses text and stores its attributes into dataSet and meta. False,
    // with the reason in error and nothing stored, when the text is not
    // well-formed JSON or exceeds the limits.
    static bool read(const std::string& text, SFElementSet& dataSet, Meta& meta, std::string& error);

    // Standard base64 with padding; false for any other character or a bad
    // length.
    static bool decodeBase64(const std::string& text, std::string& out);
};
