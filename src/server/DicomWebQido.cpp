#include "server/DicomWebQido.h"

#include "dicom/DicomJsonReader.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "server/DicomWeb.h"
#include "server/DicomWebExchange.h"
#include "server/DicomWebThumbnailResultHandler.h"
#include "server/http/VMkRequesterDicomWeb.h"
#include "settings/IniFile.h"
#include "settings/UrlEncode.h"
#include "util/Logger.h"
#include "util/MemVMkStream.h"
#include "util/StopWatch.h"
#include "util/VMkReadException.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace pt = boost::property_tree;

namespace {

std::string elapsedText(const char* what, double ms)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s elapsed=%9.4f[msec]", what, ms);
    return text;
}

// The first element's text of an array at path; false when there is none.
bool firstValue(const pt::ptree& node, const char* path, std::string& out)
{
    const auto child = node.get_child_optional(pt::ptree::path_type(path, '.'));
    if (!child || child->empty())
        return false;
    out = child->begin()->second.data();
    return true;
}

bool isElementName(const std::string& name)
{
    return !name.empty() && name.front() != '<';
}

// The tag of an XML attribute element; empty without one.
std::string xmlTag(const pt::ptree& attribute)
{
    return attribute.get<std::string>("<xmlattr>.tag", "");
}

// The "Value" children's texts of an XML attribute element, in order.
std::vector<std::string> xmlValues(const pt::ptree& attribute)
{
    std::vector<std::string> out;
    for (const auto& [name, child] : attribute)
        if (name == "Value")
            out.push_back(child.data());
    return out;
}

// The integer value of a text, or fallback when it is none.
long integerOf(const std::string& text, long fallback)
{
    std::size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '+'))
        ++begin;
    long value = 0;
    const auto r = std::from_chars(text.data() + begin, text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr != text.data() + begin ? value : fallback;
}

// The deepest nesting of XML elements; stops counting past limit.
int xmlNesting(const std::string& text, int limit)
{
    int depth = 0, deepest = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '<')
            continue;
        const char next = text[i + 1];
        if (next == '/') {
            --depth;
        } else if (next != '?' && next != '!') {
            const std::size_t close = text.find('>', i);
            if (close == std::string::npos)
                break;
            if (text[close - 1] != '/' && ++depth > deepest && (deepest = depth) > limit)
                return deepest;
            i = close;
        }
    }
    return deepest;
}

// A Person Name component of an XML reply: the family name, "^" and the
// given name (the form the JSON reply has).
void readXmlNameComponent(const pt::ptree& component, std::string& text)
{
    if (const auto family = component.get_optional<std::string>("FamilyName"))
        text = *family;
    if (const auto given = component.get_optional<std::string>("GivenName"))
        text += "^" + *given;
}

// The columns of a study from one JSON data set.
struct StudyTag {
    const char* tag;
    int column;
};
const StudyTag kStudyTags[] = {
    {"00080020", 13}, {"00080030", 14}, {"00080050", 2},  {"00080061", 27}, {"00080090", 17},
    {"00100020", 1},  {"00100030", 9},  {"00100040", 8},  {"0020000D", 12}, {"00200010", 3},
    {"00201206", 46}, {"00201208", 47}, {"00081030", 77}, {"00101010", 11}, {"00101020", 31},
    {"00101030", 32}, {"00321032", 16},
};
const StudyTag kSeriesTags[] = {
    {"00080060", 3}, {"0008103E", 8}, {"0020000E", 0}, {"00200011", 1}, {"00201209", 15}, {"00180015", 2},
};

std::string valuePath(const char* tag)
{
    return std::string(tag) + ".Value";
}

// Series columns that every image of the series takes.
void copySeriesColumns(const SeriesInfo& series, ImageInfo& image)
{
    static const int kCopy[][2] = {{0, 42}, {3, 45}, {2, 44}, {8, 47}, {1, 43}, {21, 50}};
    for (const auto& c : kCopy)
        image.setAttrString(c[1], series.getValue(c[0], 0));
}

} // namespace

DicomWebQido::DicomWebQido(DicomWeb* owner_, const std::string& baseUrl_) : owner(owner_), baseUrl(baseUrl_) {}

void DicomWebQido::loadSettings(IniFile* ini, const std::string& section)
{
    if (!ini)
        return;
    label = ini->getString(section, "QIDOLABEL", "DICOMWeb");
    includeFieldAll = ini->getBool(section, "USE_INCLUDEFIELD_ALL", true);
    includeFieldAllImage = ini->getBool(section, "USE_INCLUDEFIELD_ALL_IMAGE", false);
    acceptType = ini->getInt(section, "QIDO_ACCEPT_TYPE", 0, 0, 0);
    fuzzyMatching = ini->getBool(section, "FUZZY_MATCHING", false);
    connectTimeout = ini->getInt(section, "QIDO_CONNECT_TIMEOUT", 30, 0, 0);
    receiveTimeout = ini->getInt(section, "QIDO_RECV_TIMEOUT", 180, 0, 0);
    sendTimeout = ini->getInt(section, "QIDO_SEND_TIMEOUT", 180, 0, 0);
}

std::string DicomWebQido::base() const
{
    return DicomWebExchange::baseWithSlash(baseUrl);
}

bool DicomWebQido::request(const char* url, Logger* log, bool useContentLength, int bufferSize,
                           const std::string& requestLabel, bool json, std::vector<std::string>& parts,
                           bool& warning299, bool& moreResults, int& additionalResults) const
{
    const DicomWebExchange exchange(log, DicomWebExchange::kQido);
    const std::string address = url ? url : "";
    VMkRequesterDicomWeb requester(address, log, 180, connectTimeout, sendTimeout, receiveTimeout);
    requester.setAcceptKind(acceptType);
    requester.setUseContentLength(useContentLength);
    requester.setReadSizeKiB(bufferSize);
    if (!exchange.run(requester, address, false))
        return false;
    if (!requester.hasContent()) {
        exchange.writeBoth(Logger::kDebug, "204 No Content");
        return true;
    }
    warning299 = requester.isWarning299();
    moreResults = requester.hasAdditionalResults();
    additionalResults = requester.getAdditionalResults();
    const std::string warning = requester.getWarning();
    if (!warning.empty())
        exchange.writeBoth(Logger::kDebug, "Warning: " + warning);
    if (!requester.parseResponse()) {
        exchange.writeBoth(Logger::kError, "Cannot disassemble");
        return false;
    }
    const std::size_t count = requester.getPartCount();
    if (count >= 2)
        exchange.writeBoth(Logger::kDebug, "multipart data size: " + std::to_string(count));
    const std::string time = DicomWebExchange::localTime();
    for (std::size_t i = 0; i < count; ++i) {
        const VMkRequesterDicomWeb::Part* part = requester.getPart(i);
        if (!part) {
            exchange.writeBoth(Logger::kError, "Cannot acquire data[" + std::to_string(i) + "]");
            continue;
        }
        if (exchange.subLog())
            exchange.saveCopy(requestLabel + "[" + std::to_string(i) + "]_" + time + (json ? ".json" : ".xml"),
                              part->data.data(), part->data.size());
        util::StopWatch watch;
        std::string bytes(part->data.begin(), part->data.end());
        exchange.writeSub(Logger::kDebug, elapsedText("assign", watch.elapsedMs()));
        parts.push_back(std::move(bytes));
    }
    return true;
}

bool DicomWebQido::fetchPage(const std::string& url, Logger* log, bool useContentLength, int bufferSize,
                             const std::string& pageLabel, Page& page) const
{
    page.json = acceptType == 0;
    return request(url.c_str(), log, useContentLength, bufferSize, pageLabel, page.json, page.parts,
                   page.warning299, page.moreResults, page.additionalResults);
}

void DicomWebQido::parseJson(const std::string& text, pt::ptree& tree)
{
    if (DicomJsonReader::nestingDepth(text, kMaxNesting) > kMaxNesting)
        throw std::runtime_error("nesting too deep");
    std::istringstream in(text);
    pt::read_json(in, tree);
}

void DicomWebQido::parseXml(const std::string& text, pt::ptree& tree)
{
    if (text.find("<!") != std::string::npos)
        throw std::runtime_error("document type or entity declarations are not read");
    if (xmlNesting(text, kMaxNesting) > kMaxNesting)
        throw std::runtime_error("nesting too deep");
    std::istringstream in(text);
    pt::read_xml(in, tree);
}

std::string DicomWebQido::studiesUrl(const std::string& query, int limit, int offset) const
{
    std::string url = base() + "studies";
    char sep = '?';
    const auto add = [&](const std::string& term) {
        url += sep + term;
        sep = '&';
    };
    if (!query.empty())
        add(query);
    if (includeFieldAll)
        add("includefield=all");
    if (limit > 0)
        add("limit=" + std::to_string(limit));
    if (offset != 0)
        add("offset=" + std::to_string(offset));
    return url;
}

std::string DicomWebQido::seriesUrl(const StudyInfo& study, int offset) const
{
    std::string url = base() + "studies/" + util::urlEncode(study.getValue(12, 0)) + "/series";
    if (offset != 0)
        url += "?offset=" + std::to_string(offset);
    return url;
}

std::string DicomWebQido::instancesUrl(const StudyInfo& study, const SeriesInfo& series, int offset) const
{
    std::string url = base() + "studies/" + util::urlEncode(study.getValue(12, 0)) + "/series/" +
                      util::urlEncode(series.getValue(0, 0)) + "/instances";
    char sep = '?';
    if (offset != 0) {
        url += "?offset=" + std::to_string(offset);
        sep = '&';
    }
    if (includeFieldAllImage)
        url += sep + std::string("includefield=all");
    return url;
}

std::string DicomWebQido::thumbnailUrl(const StudyInfo& study, const ImageInfo& image) const
{
    return base() + "studies/" + util::urlEncode(study.getValue(12, 0)) + "/series?SeriesInstanceUID=" +
           util::urlEncode(image.getAttr(42)) + "&includefield=all";
}

// Readers ------------------------------------------------------------------

void DicomWebQido::readJsonColumn(TreeItem* record, int column, const pt::ptree& node, const char* path)
{
    std::string text;
    if (record && firstValue(node, path, text))
        record->setValueString(column, text);
}

void DicomWebQido::readXmlColumn(TreeItem* record, int column, const pt::ptree& attribute, const char* tag)
{
    if (!record || xmlTag(attribute) != tag)
        return;
    if (const auto value = attribute.get_child_optional("Value"))
        record->setValueString(column, value->data());
}

void DicomWebQido::readJsonAttr(ImageInfo* image, int attr, const pt::ptree& node, const char* path)
{
    std::string text;
    if (image && firstValue(node, path, text))
        image->setAttrString(attr, text);
}

void DicomWebQido::readXmlAttr(ImageInfo* image, int attr, const pt::ptree& attribute, const char* tag)
{
    if (!image || xmlTag(attribute) != tag)
        return;
    if (const auto value = attribute.get_child_optional("Value"))
        image->setAttrString(attr, value->data());
}

std::string DicomWebQido::decodeBase64(const std::string& input)
{
    std::string text = input;
    while (text.size() % 4 != 0)
        text += '=';
    std::size_t pads = 0;
    for (char& c : text)
        if (c == '=') {
            ++pads;
            c = 'A';
        }
    const auto sextet = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        for (int k = 0; k < 4; ++k)
            if ((v[k] = sextet(text[i + static_cast<std::size_t>(k)])) < 0)
                return {};
        const unsigned bits = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) | unsigned(v[3]);
        out += static_cast<char>((bits >> 16) & 0xFF);
        out += static_cast<char>((bits >> 8) & 0xFF);
        out += static_cast<char>(bits & 0xFF);
    }
    out.resize(out.size() >= pads ? out.size() - pads : 0);
    return out;
}

void DicomWebQido::applyThumbnailJpeg(const std::string& jpeg, ImageInfo* image, Logger* log)
{
    if (!image)
        return;
    MemVMkStream stream;
    stream.write(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size());
    DicomWebThumbnailResultHandler(log, image).readJpeg(stream, false);
}

// Study search ---------------------------------------------------------------

int DicomWebQido::readStudyPage(const Page& page, VMkRequester* server, StudyInfoList& studies) const
{
    int made = 0;
    const auto makeStudy = [&]() {
        auto study = std::make_unique<StudyInfo>(StudyInfo::kSourceDicomWeb);
        study->setServer(server);
        study->setDicomWebSource(owner);
        return study;
    };
    const auto finish = [&](std::unique_ptr<StudyInfo> study) {
        study->completeColumns();
        studies.add(study.release());
        ++made;
    };
    if (page.json) {
        if (page.parts.empty())
            return 0;
        pt::ptree tree;
        parseJson(page.parts.front(), tree);
        for (const auto& [unused, set] : tree) {
            (void)unused;
            auto study = makeStudy();
            for (const StudyTag& t : kStudyTags)
                readJsonColumn(study.get(), t.column, set, valuePath(t.tag).c_str());
            // A JSON person name is an object: the referring physician is
            // its alphabetic group (its plain text would always be empty).
            if (const auto physician = set.get_child_optional(pt::ptree::path_type("00080090.Value", '.')))
                if (!physician->empty())
                    if (const auto text = physician->begin()->second.get_optional<std::string>("Alphabetic"))
                        study->setValueString(17, *text);
            if (const auto modalities = set.get_child_optional(pt::ptree::path_type("00080061.Value", '.'))) {
                std::string joined;
                for (const auto& [k, v] : *modalities) {
                    (void)k;
                    joined += (joined.empty() ? "" : ",") + v.data();
                }
                study->setValueString(140, joined);
            }
            if (const auto names = set.get_child_optional(pt::ptree::path_type("00100010.Value", '.'))) {
                for (const auto& [k, name] : *names) {
                    (void)k;
                    static const StudyTag kGroups[] = {{"Alphabetic", 6}, {"Ideographic", 4}, {"Phonetic", 5}};
                    for (const StudyTag& g : kGroups)
                        if (const auto text = name.get_optional<std::string>(g.tag))
                            study->setValueString(g.column, *text);
                }
            }
            finish(std::move(study));
        }
        return made;
    }
    for (const std::string& part : page.parts) {
        pt::ptree tree;
        parseXml(part, tree);
        for (const auto& [topName, top] : tree) {
            if (!isElementName(topName))
                continue;
            auto study = makeStudy();
            for (const auto& [name, attribute] : top) {
                if (!isElementName(name))
                    continue;
                for (const StudyTag& t : kStudyTags)
                    readXmlColumn(study.get(), t.column, attribute, t.tag);
                const std::string tag = xmlTag(attribute);
                if (tag == "00080061") {
                    const std::vector<std::string> values = xmlValues(attribute);
                    std::string joined;
                    for (const std::string& v : values)
                        joined += (joined.empty() ? "" : ",") + v;
                    study->setValueString(140, joined);
                    if (!values.empty())
                        study->setValueString(27, values.front());
                } else if (tag == "00100010") {
                    if (const auto value = attribute.get_child_optional("Value"))
                        study->setValueString(4, value->data());
                    if (const auto person = attribute.get_child_optional("PersonName")) {
                        for (const auto& [group, component] : *person) {
                            const int column = group == "Alphabetic"    ? 6
                                               : group == "Ideographic" ? 4
                                               : group == "Phonetic"    ? 5
                                                                        : -1;
                            if (column < 0)
                                continue;
                            std::string text = study->getValue(column, 0);
                            readXmlNameComponent(component, text);
                            study->setValueString(column, text);
                        }
                    }
                }
            }
            finish(std::move(study));
        }
    }
    return made;
}

bool DicomWebQido::searchStudies(VMkRequester* server, StudyInfoList& studies, const std::string& query, Logger* log,
                                 bool useContentLength, int bufferSize, int limit, int offset) const
{
    const DicomWebExchange exchange(log, DicomWebExchange::kQido);
    for (int pageNo = 0; pageNo < kMaxPages; ++pageNo) {
        Page page;
        if (!fetchPage(studiesUrl(query, limit, offset), log, useContentLength, bufferSize, "qido_study", page))
            return false;
        int made = 0;
        try {
            util::StopWatch watch;
            made = readStudyPage(page, server, studies);
            exchange.writeSub(Logger::kDebug, elapsedText("analysis", watch.elapsedMs()));
        } catch (const pt::ptree_bad_path&) {
            exchange.writeBoth(Logger::kError, "invalid path");
            return false;
        } catch (const std::exception& e) {
            exchange.writeBoth(Logger::kError, std::string("analysis error: ") + e.what());
            return false;
        }
        if (!page.warning299 || made == 0)
            return true;
        offset += made;
    }
    exchange.writeBoth(Logger::kError, "too many pages");
    return true;
}

// Series search --------------------------------------------------------------

int DicomWebQido::readSeriesPage(const Page& page, StudyInfo& study, Logger* log, bool useContentLength,
                                 int bufferSize, bool onlySeries, bool& failed) const
{
    const DicomWebExchange exchange(log, DicomWebExchange::kQido);
    int made = 0;
    long placeholders = 0;  // of the whole page
    // Each series after its columns: placeholders or its instances, then
    // its completion.
    const auto finish = [&](SeriesInfo* series, bool withPlaceholders) {
        if (onlySeries) {
            series->setImageCountFixed(true);
            if (withPlaceholders) {
                const long count = integerOf(series->getValue(15, 0), 0);
                if (count > kMaxPlaceholders - placeholders) {
                    exchange.writeBoth(Logger::kError, "series image count refused: " + series->getValue(15, 0));
                } else {
                    placeholders += std::max(0L, count);
                    for (long i = 0; i < count; ++i) {
                        auto* image = new ImageInfo(&study, false, false);
                        series->addImage(image);
                        image->setAttrString(4, std::to_string(i));
                        copySeriesColumns(*series, *image);
                    }
                }
            }
        } else if (!searchInstances(&study, series, log, useContentLength, bufferSize, 0)) {
            failed = true;
            return false;
        }
        series->completeColumns();
        series->analyzeImages();
        return true;
    };
    if (page.json) {
        if (page.parts.empty())
            return 0;
        pt::ptree tree;
        parseJson(page.parts.front(), tree);
        for (const auto& [unused, set] : tree) {
            (void)unused;
            auto* series = new SeriesInfo(&study, false);
            study.addChild(series);
            for (const StudyTag& t : kSeriesTags)
                readJsonColumn(series, t.column, set, valuePath(t.tag).c_str());
            if (made == 0)
                readJsonColumn(&study, 33, set, "00080080.Value");
            ++made;
            if (!finish(series, true))
                return made;
        }
        study.updateSeriesSummary();
        return made;
    }
    for (const std::string& part : page.parts) {
        pt::ptree tree;
        parseXml(part, tree);
        auto* series = new SeriesInfo(&study, false);
        study.addChild(series);
        for (const auto& [topName, top] : tree) {
            if (!isElementName(topName))
                continue;
            for (const auto& [name, attribute] : top) {
                if (!isElementName(name))
                    continue;
                for (const StudyTag& t : kSeriesTags)
                    readXmlColumn(series, t.column, attribute, t.tag);
                if (made == 0)
                    readXmlColumn(&study, 33, attribute, "00080080");
            }
        }
        ++made;
        if (!finish(series, false))
            return made;
    }
    return made;
}

bool DicomWebQido::searchSeries(StudyInfo* study, Logger* log, void* context, bool useContentLength, int bufferSize,
                                bool onlySeries, int offset) const
{
    (void)context;
    if (!study)
        return false;
    const DicomWebExchange exchange(log, DicomWebExchange::kQido);
    for (int pageNo = 0; pageNo < kMaxPages; ++pageNo) {
        Page page;
        if (!fetchPage(seriesUrl(*study, offset), log, useContentLength, bufferSize, "qido_series", page))
            return false;
        int made = 0;
        bool failed = false;
        try {
            made = readSeriesPage(page, *study, log, useContentLength, bufferSize, onlySeries, failed);
        } catch (const std::exception& e) {
            exchange.writeBoth(Logger::kError, std::string("analysis error: ") + e.what());
            return false;
        }
        if (failed)
            return false;
        if (!page.warning299 || made == 0)
            return true;
        offset += made;
    }
    exchange.writeBoth(Logger::kError, "too many pages");
    return true;
}

// Instance search ------------------------------------------------------------

int DicomWebQido::readInstancePage(const Page& page, StudyInfo& study, SeriesInfo& series, Logger* log) const
{
    const DicomWebExchange exchange(log, DicomWebExchange::kQido);
    int made = 0;
    long records = 0;
    const auto frameCountOf = [&](const std::string& text) {
        const long frames = integerOf(text, 1);
        if (frames > kMaxFrames || frames > kMaxPlaceholders - records) {
            exchange.writeBoth(Logger::kError, "number of frames refused: " + text);
            return 1;
        }
        return frames < 1 ? 1 : static_cast<int>(frames);
    };
    // The frame records of the page stay within the bound of placeholders.
    const auto finish = [&](ImageInfo* image) {
        copySeriesColumns(series, *image);
        const int frames = image->getFrameCount();
        records += std::max(1, frames);
        for (int j = 1; j < frames; ++j)
            series.addImage(image->createFrameRecord(j));
        if (frames > 1)
            series.setMultiFrame(true);
        ++made;
    };
    if (page.json) {
        if (page.parts.empty())
            return 0;
        pt::ptree tree;
        parseJson(page.parts.front(), tree);
        for (const auto& [unused, set] : tree) {
            (void)unused;
            auto* image = new ImageInfo(&study, false, false);
            series.addImage(image);
            readJsonAttr(image, 1, set, "00080016.Value");
            readJsonAttr(image, 0, set, "00080018.Value");
            readJsonAttr(image, 3, set, "00200013.Value");
            std::string frames;
            if (firstValue(set, "00280008.Value", frames))
                image->setFrameCount(frameCountOf(frames));
            image->setAttrString(4, "0");
            readJsonAttr(image, 21, set, "00200032.Value");
            std::string thumbnail;
            if (firstValue(set, "554110A1.Value", thumbnail)) {
                const std::string jpeg = decodeBase64(thumbnail);
                if (!jpeg.empty())
                    applyThumbnailJpeg(jpeg, image, log);
            }
            finish(image);
        }
        return made;
    }
    for (const std::string& part : page.parts) {
        pt::ptree tree;
        parseXml(part, tree);
        auto* image = new ImageInfo(&study, false, false);
        series.addImage(image);
        for (const auto& [topName, top] : tree) {
            if (!isElementName(topName))
                continue;
            for (const auto& [name, attribute] : top) {
                if (!isElementName(name))
                    continue;
                readXmlAttr(image, 1, attribute, "00080016");
                readXmlAttr(image, 0, attribute, "00080018");
                readXmlAttr(image, 3, attribute, "00200013");
                if (xmlTag(attribute) == "00280008")
                    if (const auto value = attribute.get_child_optional("Value"))
                        image->setFrameCount(frameCountOf(value->data()));
                readXmlAttr(image, 21, attribute, "00200032");
            }
        }
        image->setAttrString(4, "0");
        finish(image);
    }
    return made;
}

bool DicomWebQido::searchInstances(StudyInfo* study, SeriesInfo* series, Logger* log, bool useContentLength,
                                   int bufferSize, int offset) const
{
    if (!study || !series)
        return false;
    const DicomWebExchange exchange(log, DicomWebExchange::kQido);
    for (int pageNo = 0; pageNo < kMaxPages; ++pageNo) {
        Page page;
        if (!fetchPage(instancesUrl(*study, *series, offset), log, useContentLength, bufferSize, "qido_image", page))
            return false;
        int made = 0;
        try {
            made = readInstancePage(page, *study, *series, log);
        } catch (const VMkReadException& e) {
            exchange.writeBoth(Logger::kError, std::string("analysis error: ") + e.what());
            return false;
        } catch (const std::exception& e) {
            exchange.writeBoth(Logger::kError, std::string("analysis error: ") + e.what());
            return false;
        }
        if (!page.warning299 || made == 0)
            return true;
        offset += made;
    }
    exchange.writeBoth(Logger::kError, "too many pages");
    return true;
}

// Thumbnail search -------------------------------------------------------------

bool DicomWebQido::searchThumbnail(ImageInfo* image, Logger* log, bool useContentLength, int bufferSize) const
{
    if (!image || !log || !image->getStudy())
        return false;
    Page page;
    if (!fetchPage(thumbnailUrl(*image->getStudy(), *image), log, useContentLength, bufferSize, "qido_thumbnail",
                   page))
        return false;
    if (page.parts.empty())
        return true;
    bool found = false;
    const auto apply = [&](const std::string& base64) {
        const std::string jpeg = decodeBase64(base64);
        if (jpeg.empty()) {
            log->write(Logger::kError, "empty(554110A1)");
            throw VMkReadException("empty(554110A1)");
        }
        applyThumbnailJpeg(jpeg, image, log);
        found = true;
    };
    if (page.json) {
        pt::ptree tree;
        try {
            parseJson(page.parts.front(), tree);
        } catch (const std::exception& e) {
            log->write(Logger::kError, std::string("cannott retrieve thumbnail: ") + e.what());
            throw VMkReadException("cannot retrieve thumbnail.");
        }
        for (const auto& [unused, set] : tree) {
            (void)unused;
            std::string thumbnail;
            if (firstValue(set, "554110A1.Value", thumbnail))
                apply(thumbnail);
        }
    } else {
        for (const std::string& part : page.parts) {
            pt::ptree tree;
            try {
                parseXml(part, tree);
            } catch (const std::exception& e) {
                log->write(Logger::kError, std::string("cannot retrieve thumbnail: ") + e.what());
                throw VMkReadException("cannot retrieve thumbnail.");
            }
            for (const auto& [topName, top] : tree) {
                if (!isElementName(topName) || top.empty())
                    continue;
                for (const auto& [name, attribute] : top)
                    if (isElementName(name) && xmlTag(attribute) == "554110A1")
                        if (const auto value = attribute.get_child_optional("Value"))
                            apply(value->data());
            }
        }
    }
    if (!found) {
        log->write(Logger::kError, "not found thumbnail.");
        throw VMkReadException("not found thumbnail.");
    }
    return true;
}
