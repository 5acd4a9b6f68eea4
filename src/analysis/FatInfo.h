#pragma once

// One fat-analysis record of an exam, as the server's fat-analysis table
// keeps it and the fat dialogs show it: fifteen text columns, of which the
// first thirteen are named here.

#include "ui/base/TreeItem.h"

class FatInfo : public TreeItem {
public:
    enum Column {
        kDate = 0,
        kPatientId = 1,
        kAge = 2,
        kHeight = 3,  // centimetres
        kWeight = 4,  // kilograms
        kExamId = 5,
        kSopInstanceUid = 6,  // the analysed image
        kWaist = 7,           // waist circumference, centimetres
        kBodyArea = 8,        // body cross-section, square centimetres
        kVisceral = 9,        // visceral fat area, square centimetres
        kSubcutaneous = 10,   // subcutaneous fat area, square centimetres
        kDiagnosis = 11,
        kAuthor = 12,
    };
    static constexpr int kColumnCount = 15;
    // The record kind of fat-analysis records among the tree records.
    static constexpr int kLevel = 3;

    FatInfo() : TreeItem(kColumnCount, nullptr) {}
    int getLevel() const override { return kLevel; }
};
