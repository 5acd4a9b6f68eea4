#pragma once

// Which images are cine loops and which of them are shown at full size: four
// comma-separated lists of section MOVIE of the common settings, read once at
// start-up. An item "*" matches any text; items compare byte for byte.

class IniFile;
class ImageRecordView;
class ListRecordView;

namespace util {

// Replaces the four lists from section MOVIE (nothing for a null file).
void readMovieSettings(const IniFile* ini);

// A movie modality and, when movie SOP classes are listed, one of them.
bool isMovieImage(const ImageRecordView* image);
// An empty movie modality list takes every modality.
bool isMovieImageModality(const ImageRecordView* image);
bool isMovieModality(const ListRecordView* record);
// A multi-frame image of a full-size modality whose study (if any) does not
// come from an excluded AE title.
bool isFullSizeMovie(const ImageRecordView* image);

} // namespace util
