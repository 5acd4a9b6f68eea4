#pragma once

// One mapping of a range of stored values to a measured quantity with
// units, as an item of the Real World Value Mapping Sequence (0040,9096)
// gives it: linear (slope and intercept) or through a table of real values.

#include <cstdint>
#include <string>
#include <vector>

class SFElementSet;

struct RealWorldValueMapping {
    // The texts a read-out shows beside the value.
    struct Texts {
        std::string label;
        std::string explanation;
        std::string unitsCode;
        std::string unitsMeaning;
    };

    std::int32_t firstValue = INT32_MIN;
    std::int32_t lastValue = INT32_MAX;
    double slope = 0;
    double intercept = 0;
    // One real value per stored value from firstValue on; empty when linear.
    std::vector<double> lut;
    std::string label;
    std::string explanation;
    std::string unitsCode;
    std::string unitsMeaning;

    // The real value of a stored value inside the range; false (out
    // unchanged) outside it. Each text output that is given gets its field.
    bool map(double* out, int stored, std::string* labelOut = nullptr, std::string* explanationOut = nullptr,
             std::string* unitsCodeOut = nullptr, std::string* unitsMeaningOut = nullptr) const;
    bool map(double* out, int stored, Texts* texts) const;

    // The mappings of a data set (empty without the sequence).
    static std::vector<RealWorldValueMapping> readList(const SFElementSet* dataSet);
    // Replaces the vector by the linear mappings of the sequence: items with
    // LUT data are left out, and an item without both range ends only counts
    // when it is the only one. False (vector unchanged) without the sequence.
    static bool readSequence(std::vector<RealWorldValueMapping>& out, const SFElementSet* dataSet);
};
