#include "model/LandmarkInfo.h"

#include "util/TextSearch.h"

LandmarkInfo::LandmarkInfo() : TreeItem(kColumnCount, nullptr) {}

LandmarkInfo::~LandmarkInfo() = default;

void LandmarkInfo::setFromServerRow(const std::vector<std::string>& row)
{
    auto has = [&row](std::size_t i) { return i < row.size(); };
    if (has(0))
        landmarkId = util::leadingInt(row[0]);
    std::string* texts[] = {&examId, &seriesInstanceUid, &modality, &sopInstanceUid, &imageNumber};
    for (std::size_t i = 0; i < std::size(texts); ++i)
        if (has(i + 1))
            *texts[i] = row[i + 1];
    double* coordinates[] = {&x, &y, &z};
    for (std::size_t i = 0; i < std::size(coordinates); ++i)
        if (has(i + 6))
            *coordinates[i] = util::leadingDouble(row[i + 6]);
    if (has(9))
        valid = util::leadingInt(row[9]) != 0;
    std::string* landmarks[] = {&landmarkText1, &landmarkText2, &landmarkText3};
    for (std::size_t i = 0; i < std::size(landmarks); ++i)
        if (has(i + 10))
            *landmarks[i] = row[i + 10];
}
