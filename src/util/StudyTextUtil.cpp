#include "util/StudyTextUtil.h"

#include "util/DateUtil.h"
#include "util/FileUtil.h"
#include "util/TextUtil.h"

namespace util {

std::string padLeftZeros(std::string_view text, int length)
{
    return padWithZeros(text, length);
}

std::string normalizeDate(std::string_view text)
{
    return parseDisplayDateTime(text);
}

std::string normalizeTime(std::string_view dicomTime)
{
    return normalizeDicomTime(dicomTime);
}

std::string toTimeDigits(std::string_view displayedTime)
{
    return parseDisplayTime(displayedTime);
}

std::string formatTimestamp(std::string_view text)
{
    return formatIsoDateTime(text);
}

std::string makeFileName(std::string_view text, char replacement)
{
    return FileUtil::makeValidBaseName(text, replacement);
}

bool fileExists(std::string_view path)
{
    return !path.empty() && FileUtil::getPathType(path) != 2;
}

} // namespace util
