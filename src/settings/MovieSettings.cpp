#include "settings/MovieSettings.h"

#include "settings/IniFile.h"
#include "settings/RecordViews.h"
#include "settings/StartupImageOptions.h"
#include "util/TextUtil.h"

#include <string>
#include <vector>

namespace util {
namespace {

// Filled once at start-up, read-only afterwards.
std::vector<std::string> movieSopClasses;
std::vector<std::string> movieModalities;
std::vector<std::string> fullSizeModalities;
std::vector<std::string> fullSizeExclusionAes;

} // namespace

void readMovieSettings(const IniFile* ini)
{
    if (!ini)
        return;
    splitString(movieSopClasses, ini->getValue("MOVIE", "SOPClassUID", ""), ",");
    splitString(movieModalities, ini->getValue("MOVIE", "Modality", "XA,US,ES"), ",");
    splitString(fullSizeModalities, ini->getValue("MOVIE", "FullSizeModality", "XA,US"), ",");
    splitString(fullSizeExclusionAes, ini->getValue("MOVIE", "FullSizeExclusionAE", ""), ",");
}

bool isMovieImage(const ImageRecordView* image)
{
    if (!image)
        return false;
    if (!movieModalities.empty() && !listMatches(movieModalities, image->modality()))
        return false;
    return movieSopClasses.empty() || listMatches(movieSopClasses, image->sopClassUid());
}

bool isMovieImageModality(const ImageRecordView* image)
{
    return image && (movieModalities.empty() || listMatches(movieModalities, image->modality()));
}

bool isMovieModality(const ListRecordView* record)
{
    return record && (movieModalities.empty() || listMatches(movieModalities, record->modality()));
}

bool isFullSizeMovie(const ImageRecordView* image)
{
    if (!image || image->frameCount() < 2)
        return false;
    if (!listMatches(fullSizeModalities, image->modality()))
        return false;
    const ListRecordView* study = image->study();
    return !study || !listMatches(fullSizeExclusionAes, study->retrieveAeTitle());
}

} // namespace util
