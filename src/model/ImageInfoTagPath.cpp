// Element values of an image record's data set by tag path, with the
// dictionary's display formats, and the identity keys and labels of a record.

#include "model/ImageInfo.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElementBase.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementUN.h"
#include "dicom/SFVR.h"
#include "dicom/Tags.h"
#include "model/StudyInfo.h"
#include "util/DateUtil.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <boost/format.hpp>

#include <cstring>
#include <string_view>

namespace {

// The sequence item or element named by one path component.
struct PathStep {
    std::uint16_t group = 0;
    std::uint16_t element = 0;
    int item = 0;
};

PathStep parseStep(std::string_view component)
{
    PathStep step;
    step.group = CTagDic::parseHex(component.substr(0, 4));
    if (component.size() > 4)
        step.element = CTagDic::parseHex(component.substr(4, 4));
    if (component.size() >= 10 && component[8] == ':') {
        std::int32_t item = 0;
        step.item = util::leadingInt(component.substr(9), 10, item) && item > 0 ? item : 0;
    }
    return step;
}

// Longest width or precision a dictionary format may ask for.
constexpr int kMaxFieldDigits = 64;

// One printf conversion of a dictionary format, checked: flags, a bounded
// width and precision, no argument pointers, no length modifiers, and a
// conversion of the kind the value is formatted as. Everything else (two
// conversions, "%n", "*", "%1$") is refused before any formatting runs.
bool checkFormat(const std::string& format, const char* allowed)
{
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        ++i;
        if (i < format.size() && format[i] == '%')
            continue;
        while (i < format.size() && std::strchr("-+ #0", format[i]))
            ++i;
        const auto number = [&]() {
            int value = 0;
            int digits = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                value = value * 10 + (format[i] - '0');
                if (++digits > 2)
                    return false;
                ++i;
            }
            return value <= kMaxFieldDigits;
        };
        if (!number())
            return false;
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (!number())
                return false;
        }
        if (i >= format.size() || !std::strchr(allowed, format[i]))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

template<typename Value>
bool formatChecked(std::string& text, const std::string& format, const char* allowed, const Value& value)
{
    if (!checkFormat(format, allowed))
        return false;
    try {
        text = (boost::format(format) % value).str();
        return true;
    } catch (const boost::io::format_error&) {
        return false;
    }
}

void applyDisplayFormat(std::string& text, const CTagDicItem& entry)
{
    const std::string& format = entry.format;
    const auto has = [&](const char* part) { return format.find(part) != std::string::npos; };
    if (has("%g") || has("%f") || has("%.")) {
        double value = util::leadingDouble(text);
        if (entry.scale > 0)
            value *= entry.scale;
        formatChecked(text, format, "feEgG", value);
    } else if (has("%d")) {
        formatChecked(text, format, "d", util::leadingInt(text));
    } else if (has("%s")) {
        formatChecked(text, format, "s", text);
    } else if (format == "TimeSec") {
        const double seconds = util::leadingDouble(text);
        const long long s = seconds > 2e9 || seconds < -2e9 ? 0 : static_cast<long long>(seconds);
        try {
            if (s < 60)
                text = (boost::format(util::getMessage(msg::Sec_909)) % s).str();
            else
                text = (boost::format(util::getMessage(msg::MinSec_908)) % (s / 60) % (s % 60)).str();
        } catch (const boost::io::format_error&) {
        }
    } else {
        text = format + text;
    }
}

} // namespace

std::string& ImageInfo::getTagValueByPath(std::string& out, std::uint16_t group, std::uint16_t element,
                                          const CTagDic* dictionary, bool altDateFormat, bool applyFormat,
                                          const std::string& path) const
{
    out.clear();
    SFDicomFile* file = dicomFile.get();
    if (!file)
        return out;
    const SFElementSet* set = file;
    SFElementBase* found = nullptr;
    if (path.empty()) {
        found = set->find(group, element);
    } else {
        std::vector<std::string> components = util::splitString(path, ">");
        if (components.size() < 2)
            return out;
        for (std::size_t i = 0; i + 1 < components.size(); ++i) {
            const PathStep step = parseStep(components[i]);
            set = set->getItem(step.group, step.element, step.item);
            if (!set)
                return out;
        }
        const PathStep last = parseStep(components.back());
        found = set->find(last.group, last.element);
    }
    if (!found)
        return out;

    const CTagDicItem* entry = dictionary ? dictionary->findTag(group, element) : nullptr;
    const std::uint16_t vr = entry ? SFVR::fromDictionary(entry->vr) : found->vr;
    MultibyteCtrl* converter = file->getCharsetConverter();
    const auto* unknown = dynamic_cast<const SFElementUN*>(found);
    if (entry && found->vr == SFVR::UN && unknown)
        unknown->getStringAs(out, vr, converter);
    else
        found->getString(out, converter, -1, false);
    if (vr == SFVR::TM)
        out = util::formatTime(util::trimRight(out), altDateFormat);
    else if (vr == SFVR::DA)
        out = util::formatDate(out, altDateFormat);

    if (applyFormat && entry && !entry->format.empty())
        applyDisplayFormat(out, *entry);
    return out;
}

void ImageInfo::getSourceImageUIDs(std::vector<std::string>& uids) const
{
    uids.push_back(getAttr(ImageAttr::SopInstanceUid));
    const SFElementSQ* sequence = dicomFile ? dicomFile->getSequence(tag::SourceImageSequence) : nullptr;
    if (!sequence)
        return;
    for (int i = 0; i < sequence->getItemCount(); ++i) {
        const SFElementSet* item = sequence->getItem(i);
        if (!item)
            continue;
        std::string uid;
        item->getStringTrim(uid, tag::ReferencedSOPInstanceUID);
        if (!uid.empty())
            uids.push_back(uid);
    }
}

bool ImageInfo::refersToImage(const std::string& uid) const
{
    if (!dicomFile)
        return false;
    std::vector<std::string> uids;
    getSourceImageUIDs(uids);
    for (const std::string& candidate : uids)
        if (candidate == uid)
            return true;
    return false;
}

std::string ImageInfo::getSeriesNumberKey() const
{
    std::string key = getAttr(ImageAttr::SeriesNumber);
    if (subseriesNo > 0)
        key += "-" + std::to_string(subseriesNo);
    return key;
}

std::string ImageInfo::getListLabel(bool byInstance) const
{
    std::string label = byInstance ? getAttr(ImageAttr::InstanceNumber) : getSeriesNumberKey();
    if (!label.empty())
        label += ' ';
    return label + getAttr(ImageAttr::ProtocolName);
}

namespace {
bool isSetWebUid(const std::string& uid)
{
    return !uid.empty() && uid != "D";
}
} // namespace

std::string ImageInfo::getWebInstanceUID(bool raw) const
{
    if (raw || isSetWebUid(webInstanceUid))
        return webInstanceUid;
    return getAttr(ImageAttr::SopInstanceUid);
}

std::string ImageInfo::getWebSeriesUID(bool raw) const
{
    if (webSeriesUid == "-")
        return getAttr(ImageAttr::SeriesInstanceUid);
    if (raw || isSetWebUid(webSeriesUid))
        return webSeriesUid;
    return getAttr(ImageAttr::SeriesInstanceUid);
}

bool ImageInfo::isSameMrSeries(const ImageInfo* other) const
{
    if (!other || !study_ || !other->study_)
        return false;
    return study_->getValue(27, 0).find("MR") != std::string::npos &&
           other->study_->getValue(27, 0).find("MR") != std::string::npos &&
           getAttr(ImageAttr::SeriesInstanceUid) == other->getAttr(ImageAttr::SeriesInstanceUid) &&
           getAttr(ImageAttr::ComputedImageKey) == other->getAttr(ImageAttr::ComputedImageKey);
}

bool ImageInfo::isSecondaryCapture() const
{
    static const char* const classes[] = {"1.2.840.10008.5.1.4.1.1.7", "1.2.840.10008.5.1.4.1.1.7.1",
                                          "1.2.840.10008.5.1.4.1.1.7.2", "1.2.840.10008.5.1.4.1.1.7.3",
                                          "1.2.840.10008.5.1.4.1.1.7.4"};
    for (const char* uid : classes)
        if (getAttr(ImageAttr::SopClassUid) == uid)
            return true;
    return false;
}

bool ImageInfo::isUltrasoundOrSecondaryCapture() const
{
    static const char* const classes[] = {"1.2.840.10008.5.1.4.1.1.6.1", "1.2.840.10008.5.1.4.1.1.3.1",
                                          "1.2.840.10008.5.1.4.1.1.6.2", "1.2.840.10008.5.1.4.1.1.7"};
    for (const char* uid : classes)
        if (getAttr(ImageAttr::SopClassUid) == uid)
            return true;
    return false;
}
