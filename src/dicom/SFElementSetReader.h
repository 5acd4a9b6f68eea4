#pragma once

// A DICOM data set seen through the element reads that the settings layer's
// start-up options ask of it.

#include "settings/RecordViews.h"

class MultibyteCtrl;
class SFElementSet;

class SFElementSetReader : public DicomElementReader {
public:
    // converter: the data set's character set, or null for the default one.
    explicit SFElementSetReader(const SFElementSet& dataSet, MultibyteCtrl* converter = nullptr)
        : dataSet_(dataSet), converter_(converter)
    {
    }

    std::string getString(std::uint16_t group, std::uint16_t element) const override;
    std::uint16_t getUShort(std::uint16_t group, std::uint16_t element, int index) const override;

private:
    const SFElementSet& dataSet_;
    MultibyteCtrl* converter_;
};
