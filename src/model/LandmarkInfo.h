#pragma once

// One anatomical landmark point of an image, for the landmark
// synchronisation of series: the study, series and image it lies on and its
// position in patient space. The record keeps its data in fields and leaves
// its 18 columns empty.

#include "ui/base/TreeItem.h"

#include <string>
#include <vector>

class LandmarkInfo : public TreeItem {
public:
    static constexpr int kColumnCount = 18;

    LandmarkInfo();
    ~LandmarkInfo() override;

    int getLevel() const override { return -1; }

    // Fills the fields from a row of the landmark query (columns 0 to 12);
    // missing columns leave their fields as they are.
    void setFromServerRow(const std::vector<std::string>& row);

    int landmarkId = 0;
    std::string examId;
    std::string examText2;
    std::string seriesInstanceUid;
    std::string modality;
    std::string sopInstanceUid;
    std::string imageNumber;
    int imageIndex = -1;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    bool valid = true;
    std::string landmarkText1;
    std::string landmarkText2;
    std::string landmarkText3;
    std::string landmarkText4;
};
