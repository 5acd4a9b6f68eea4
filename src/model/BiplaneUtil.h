#pragma once

// Pairs the frames of biplane angiography series: each frame record of an A
// plane series gets the frame record of the same index of the B plane series
// that its object references as its paired image (not owned).

#include <string>

class ImageInfo;
class Logger;
class SeriesInfo;
class SFElementSet;
class StudyInfo;

namespace BiplaneUtil {

inline constexpr const char* kPlaneA = "BIPLANE A";
inline constexpr const char* kPlaneB = "BIPLANE B";

// Pairs every A series of the study with the B series it references; never
// throws. The result is the study's series count.
int setBiplanePairs(StudyInfo* study, void* source, Logger* log);

// True when the third value of Image Type is a plane name; type receives it
// (empty otherwise).
bool getBiplaneType(std::string& type, const SFElementSet* dataSet, Logger* log);

// False for a missing image or one of fewer than 2 frames; else the type of
// the image's data set, fetched for the call when the record holds none.
bool getImageBiplaneType(std::string& type, ImageInfo* image, void* source, Logger* log);

// The Referenced SOP Instance UID of the first item of Referenced Image
// Sequence; empty (and logged) when the sequence or its item is missing.
std::string& getReferencedImageUID(std::string& uid, const SFElementSet* dataSet, Logger* log);

// The first series whose first image has the SOP Instance UID; null if none.
SeriesInfo* findSeriesOfImage(const std::string& uid, StudyInfo* study, Logger* log);

// Writes "BiplaneUtil:" and the message when a logger is given.
void log(Logger* log, int level, const std::string& message, std::string& context);

} // namespace BiplaneUtil
