#pragma once

// Reads the key object selections of one key object selection document of a
// study (the structured-report services implement it and fetch the object
// through their request context).

class ImageInfo;
class KeyObjectSelectionMap;
class StudyInfo;

class KeyObjectReader {
public:
    virtual ~KeyObjectReader() = default;
    // Loads the document the image stands for and adds its selections to
    // map; false when it does not load.
    virtual bool readKeyObjects(const StudyInfo& study, const ImageInfo& document, KeyObjectSelectionMap& map) = 0;
};
