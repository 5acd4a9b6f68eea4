#pragma once

// The QIDO-RS client of one DICOMweb server: study, series, instance and
// thumbnail searches, each one GET per page through the DICOMweb requester,
// read as DICOM JSON (accept type 0) or as multipart Native DICOM Model XML
// (any other type) into study, series and image records. A page that comes
// with the "299" warning is followed by the next one (offset grown by the
// records made) until a page without it, a page that adds nothing, or the
// page bound.
//
// Replies are hostile: the requester caps the body; each document's
// nesting is bounded before it is parsed, XML is read without a document
// type (no entities); frame counts and placeholder counts are bounded
// before records are made.

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstddef>
#include <string>
#include <vector>

class DicomWeb;
class IniFile;
class ImageInfo;
class Logger;
class SeriesInfo;
class StudyInfo;
class StudyInfoList;
class TreeItem;
class VMkRequester;

class DicomWebQido {
public:
    static constexpr int kMaxPages = 1000;
    // Frames of one instance; placeholder or frame records of one page.
    static constexpr int kMaxFrames = 65536;
    static constexpr long kMaxPlaceholders = 100000;
    static constexpr int kMaxNesting = 64;

    DicomWebQido(DicomWeb* owner, const std::string& baseUrl);

    void loadSettings(IniFile* ini, const std::string& section);

    // One GET: the reply parts appended to parts; true also for an empty
    // result (204). The three warning values are set when there is content.
    bool request(const char* url, Logger* log, bool useContentLength, int bufferSize, const std::string& label,
                 bool json, std::vector<std::string>& parts, bool& warning299, bool& moreResults,
                 int& additionalResults) const;

    bool searchStudies(VMkRequester* server, StudyInfoList& studies, const std::string& query, Logger* log,
                       bool useContentLength, int bufferSize, int limit, int offset) const;
    bool searchSeries(StudyInfo* study, Logger* log, void* context, bool useContentLength, int bufferSize,
                      bool onlySeries, int offset) const;
    bool searchInstances(StudyInfo* study, SeriesInfo* series, Logger* log, bool useContentLength, int bufferSize,
                         int offset) const;
    // Throws VMkReadException when no thumbnail is found.
    bool searchThumbnail(ImageInfo* image, Logger* log, bool useContentLength, int bufferSize) const;

    // The addresses of the searches' pages.
    std::string studiesUrl(const std::string& query, int limit, int offset) const;
    std::string seriesUrl(const StudyInfo& study, int offset) const;
    std::string instancesUrl(const StudyInfo& study, const SeriesInfo& series, int offset) const;
    std::string thumbnailUrl(const StudyInfo& study, const ImageInfo& image) const;

    // Record columns and image attributes from a JSON node by path or from
    // an XML attribute element by tag; nothing for a null record.
    static void readJsonColumn(TreeItem* record, int column, const boost::property_tree::ptree& node,
                               const char* path);
    static void readXmlColumn(TreeItem* record, int column, const boost::property_tree::ptree& attribute,
                              const char* tag);
    static void readJsonAttr(ImageInfo* image, int attr, const boost::property_tree::ptree& node, const char* path);
    static void readXmlAttr(ImageInfo* image, int attr, const boost::property_tree::ptree& attribute,
                            const char* tag);

    static std::string decodeBase64(const std::string& text);
    static void applyThumbnailJpeg(const std::string& jpeg, ImageInfo* image, Logger* log);

    // The parsers of the searches, bounds included; throw
    // boost::property_tree::ptree_error (or std::runtime_error) on a reply
    // that does not parse.
    static void parseJson(const std::string& text, boost::property_tree::ptree& tree);
    static void parseXml(const std::string& text, boost::property_tree::ptree& tree);

    DicomWeb* owner;
    std::string label;
    std::string baseUrl;
    bool includeFieldAll = true;
    bool includeFieldAllImage = false;
    int acceptType = 0;
    bool fuzzyMatching = false;
    int connectTimeout = 30;
    int receiveTimeout = 180;
    int sendTimeout = 180;

    // One page of a search: its parts, its form and its warning.
    struct Page {
        std::vector<std::string> parts;
        bool json = true;
        bool warning299 = false;
        bool moreResults = false;
        int additionalResults = 0;
    };
    // The records of a page; the number made (frame copies not counted).
    // They throw as the parsers do; a series page without onlySeries asks
    // for each series' instances.
    int readStudyPage(const Page& page, VMkRequester* server, StudyInfoList& studies) const;
    int readSeriesPage(const Page& page, StudyInfo& study, Logger* log, bool useContentLength, int bufferSize,
                       bool onlySeries, bool& failed) const;
    int readInstancePage(const Page& page, StudyInfo& study, SeriesInfo& series, Logger* log) const;

private:
    bool fetchPage(const std::string& url, Logger* log, bool useContentLength, int bufferSize,
                   const std::string& pageLabel, Page& page) const;
    std::string base() const;
};
