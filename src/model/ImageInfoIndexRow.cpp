// An image's row of a media index: the value of the key named by its SOP
// Instance UID, in the section named by its study's key; comma-separated
// fields with line breaks written "^n^" and commas "^c^".

#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "settings/IniFile.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/CReplacement.h"
#include "util/TextUtil.h"

#include <charconv>

namespace {

constexpr int kIgnored = -1;
constexpr int kFrameCount = -2;
constexpr int kFileName = -3;

// Field position -> attribute slot, or one of the three codes above.
constexpr int kRowColumns[] = {
    42, 43, 44, 45, 46,                        // series UID, number, body part, modality, protocol
    kIgnored, 3, 14, 15, 8,                    // -, instance number, spacing, window width
    9, 11, 7, kIgnored, kIgnored,              // window center, ...
    28, 23, 18, 19, 21,                        // ..., thickness, orientation, position
    kIgnored, kIgnored, 25, 26, 24,            //
    27, 17, kIgnored, 20, 13,                  // ..., slice location, -, image orientation, magnification
    16, 1, 22, kIgnored, 10,                   // ..., SOP class UID, ...
    kFrameCount, kFileName, 35, 36, 37};
static_assert(std::size(kRowColumns) == 40);

constexpr std::size_t kMinRowFields = 33;

std::string escapeRowField(const std::string& text)
{
    return util::replacedAll(util::replacedAll(text, "\n", "^n^"), ",", "^c^");
}

std::string unescapeRowField(const std::string& text)
{
    return util::replacedAll(util::replacedAll(text, "^n^", "\n"), "^c^", ",");
}

// A positive decimal count up to the limit, else 0.
int parseFrameCount(const std::string& text)
{
    const std::string t = util::trim(text);
    int value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size() || value < 1 || value > ImageInfo::kMaxIndexFrames)
        return 0;
    return value;
}

} // namespace

bool ImageInfo::readFromIni(IniFile& index, const std::string& sopInstanceUid)
{
    const std::string section = getStudy() ? getStudy()->getValue(0, 0) : std::string();
    return readFromIniRow(index.getValue(section, sopInstanceUid, ""), sopInstanceUid);
}

bool ImageInfo::readFromIniRow(const std::string& row, const std::string& sopInstanceUid)
{
    const std::vector<std::string> fields = util::splitString(row, ",");
    if (fields.size() < kMinRowFields)
        return false;
    fileBaseName.clear();
    setFrameCount(1);
    const std::size_t n = std::min(fields.size(), std::size(kRowColumns));
    for (std::size_t i = 0; i < n; ++i) {
        const int column = kRowColumns[i];
        const std::string& field = fields[i];
        if (column == kIgnored)
            continue;
        if (column == kFrameCount) {
            if (field.empty())
                continue;
            if (const int count = parseFrameCount(field))
                setFrameCount(count);
            else if (Logger* logger = util::appLogger())
                logger->write(Logger::kDebug, "ImageInfo::readFromIni frame count \"" + field.substr(0, 32) +
                                                  "\" of " + sopInstanceUid + " read as 1");
        } else if (column == kFileName) {
            fileBaseName = unescapeRowField(field);
        } else {
            setAttrString(column, unescapeRowField(field));
        }
    }
    setAttrString(ImageAttr::SopInstanceUid, sopInstanceUid);
    if (fileBaseName.empty())
        fileBaseName = sopInstanceUid;
    completeAttributes();
    return true;
}

bool ImageInfo::writeIndexRow(IniFile& index, const std::string& fileName) const
{
    const StudyInfo* study = getStudy();
    if (!study)
        return false;
    std::string row;
    for (std::size_t i = 0; i < std::size(kRowColumns); ++i) {
        if (i)
            row += ',';
        const int column = kRowColumns[i];
        if (column == kFrameCount) {
            if (frameCount_ > 1)
                row += std::to_string(frameCount_);
        } else if (column == kFileName) {
            // Escaped like the texts, so a comma in a name keeps the fields
            // in place.
            row += escapeRowField(fileName.empty() ? fileBaseName : fileName);
        } else if (column != kIgnored) {
            row += escapeRowField(getAttr(column));
        }
    }
    return index.setValue(study->getValue(0, 0), getAttr(ImageAttr::SopInstanceUid), row);
}
