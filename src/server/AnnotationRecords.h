#pragma once

// The annotation rows that the server database returns, one record per
// row: an image's annotation text with its author, a row of the extended
// annotation table (VOI spheres, spine labels, shutters), an author of a
// patient's annotations, and an automatic cardio-thoracic ratio result.
// The caller owns the records its vector receives.

#include "settings/IniFileManager.h"

#include <cstdint>
#include <string>

class AnnotationData {
public:
    virtual ~AnnotationData();
    std::string authorId;
    IniFileManager data;
};

class AnnotationExData {
public:
    virtual ~AnnotationExData();
    std::int32_t rowIndex = 0;  // the row's position among the rows appended
    std::string guid;
    std::string patientId;
    std::int32_t viewMode = 0;
    std::string studyUid;
    std::string seriesUid;
    std::string sopUid;
    std::string position;
    std::string type;
    std::string authorId;
    std::string extra1;
    std::string extra2;
    std::string extra3;
    std::string extra4;
    IniFileManager data;
};

class AnnotationUserData {
public:
    virtual ~AnnotationUserData();
    std::string userId;
    std::string userName;
    std::string text2;
    std::string text3;
    bool shown = false;  // an author row without its fifth column is dropped
};

class CtrAutoMeasurementData {
public:
    virtual ~CtrAutoMeasurementData();
    std::string text0;
    std::string text1;
    std::string text2;
    std::int32_t value3 = 0;
    std::int32_t value4 = 0;
    std::int32_t value5 = 0;
    bool hasAnnotationHeader = true;
    IniFileManager data;
};
