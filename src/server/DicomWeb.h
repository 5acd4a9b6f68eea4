#pragma once

// One DICOMweb server: the settings of its section of the start-up ini (the
// main server's [SERVER], a sub-server's SUB_WADOURL<n> and SUB_WADOURI<n>
// of [SERVER] with its other keys from its own section), and the clients
// made from them: QIDO-RS when QIDORS is set, WADO-URI and WADO-RS when
// their addresses are. Everything else reaches DICOMweb through this
// facade, which picks the client of a request by the thumbnail type and
// the clients present and hands each call the two transfer settings. A
// request without its client answers false (or nothing) and logs nothing.
// Loaded once at start-up, read-only afterwards.

#include "model/StudySources.h"
#include "server/ImageAccessDicomWeb.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <string>

class CTagDic;
class DicomWebQido;
class DicomWebWado;
class DicomWebWadoUri;
class ImageInfo;
class IniFile;
class Logger;
class SFDicomFile;
class StudyInfo;
class StudyInfoList;
class VMkRequester;

class DicomWeb : public DicomWebSource, public IDicomWebAccess {
public:
    // Thumbnail types; the selected one is the client's or the image's.
    static constexpr int kThumbnailNone = 0;
    static constexpr int kThumbnailWadoUri = 1;
    static constexpr int kThumbnailRendered = 2;
    static constexpr int kThumbnailResource = 3;
    static constexpr int kThumbnailInstance = 4;
    static constexpr int kThumbnailQido = 5;
    static constexpr int kLastDicomWebThumbnail = 5;
    static constexpr int kThumbnailXJpeg = 6;

    // No clients, retrieveOnlySeries true, thumbnailSize 80.
    DicomWeb(bool forClient, int id);
    ~DicomWeb() override;
    DicomWeb(const DicomWeb&) = delete;
    DicomWeb& operator=(const DicomWeb&) = delete;

    // optionIni: the common settings (else the start-up ini); ini: the
    // start-up ini. Section "SERVER" for id 0, else "DICOMWEB:<id>".
    bool loadServer(IniFile* optionIni, IniFile* ini);
    // Sub-server n: its addresses from [SERVER] SUB_WADOURL<n> and
    // SUB_WADOURI<n>, the other keys from section.
    bool loadSubServer(IniFile* optionIni, IniFile* ini, const std::string& section, int index);
    bool load(IniFile* optionIni, IniFile* ini, const std::string& section);

    bool isQueryEnabled() const { return queryEnabled; }
    int selectedThumbnailType() const { return forClient ? clientThumbnailType : imageThumbnailType; }
    bool isFuzzyMatching() const;
    std::string getQidoLabel() const override;
    bool isImageThumbnailNone() const { return imageThumbnailType == kThumbnailNone; }
    bool isSeriesThumbnailMode() const { return retrieveOnlySeries && clientSeriesThumbnail; }
    bool isRenderedFrameRetrieval() const;
    bool isXJpegThumbnail() const override { return clientThumbnailType == kThumbnailXJpeg; }
    bool canRetrieveInstance(const ImageInfo* image) const;
    bool canRetrieveThumbnail(const ImageInfo* image) const;
    bool canRetrieveThumbnailImage(const ImageInfo* image) const;
    bool canSearchThumbnail(const ImageInfo* image) const;

    DicomWebQido* getQido() const { return qido.get(); }
    // Neither WADO-RS nor WADO-URI is set up.
    bool isPlaceholder() const override { return !wadoRs && !wadoUri; }
    DicomWebWado* getWadoRs() const { return wadoRs.get(); }
    DicomWebWadoUri* getWadoUri() const { return wadoUri.get(); }

    // Requests -------------------------------------------------------------

    bool searchStudies(VMkRequester* server, StudyInfoList& studies, const std::string& query, Logger* log,
                       int limit) const;
    bool searchSeries(StudyInfo* study, Logger* log, bool onlySeries, void* context) const;
    // Only when canSearchThumbnail holds; throws VMkReadException when the
    // server has no thumbnail.
    bool searchThumbnail(ImageInfo* image, Logger* log) const;
    // Failures of the thumbnail handler are raised.
    void retrieveThumbnail(ImageInfo* image, Logger* log) const;
    bool retrieveThumbnailImage(ImageInfo* image, CTagDic* dic, Logger* log) const;
    boost::intrusive_ptr<SFDicomFile> retrieveInstance(ImageInfo* image, CTagDic* dic, Logger* log) const;
    boost::intrusive_ptr<SFDicomFile> retrieveInstanceByUID(StudyInfo* study, const std::string& seriesUid,
                                                            const std::string& sopInstanceUid,
                                                            const std::string& transferSyntax, CTagDic* dic,
                                                            Logger* log) const;
    // Whether the file was written.
    bool retrieveInstanceToFile(ImageInfo* image, Logger* log, const std::string& path) const;
    bool retrieveFrames(ImageInfo* image, Logger* log) const;
    bool retrieveFramePixels(ImageInfo* image, Logger* log) const;
    bool retrieveMetadata(ImageInfo* image, Logger* log, SFDicomFile* file) const;

    // The image access's calls (DicomWebAccess.cpp), each the request above.
    bool retrieveMetadata(ImageInfo& image, Logger* logger, SFDicomFile& file) override;
    boost::intrusive_ptr<SFDicomFile> retrieveInstance(ImageInfo& image, CTagDic* dictionary, Logger* logger) override;
    bool retrieveInstanceToFile(ImageInfo& image, Logger* logger, const std::filesystem::path& path) override;
    bool canRetrieveInstance(const ImageInfo& image) const override { return canRetrieveInstance(&image); }
    bool retrieveFramePixels(ImageInfo& image, Logger* logger) override;
    bool canRetrieveThumbnail(const ImageInfo& image) const override { return canRetrieveThumbnail(&image); }
    void retrieveThumbnail(ImageInfo& image, Logger* logger) override;
    bool canRetrieveThumbnailImage(const ImageInfo& image) const override { return canRetrieveThumbnailImage(&image); }
    bool retrieveThumbnailImage(ImageInfo& image, CTagDic* dictionary, Logger* logger) override;
    bool canSearchThumbnail(const ImageInfo& image) const override { return canSearchThumbnail(&image); }
    void searchThumbnail(ImageInfo& image, Logger* logger) override;
    int getThumbnailSize() const override { return thumbnailSize; }

    bool forClient;
    int id;
    bool queryEnabled = false;
    std::string qidoUrl;
    std::string wadoUriUrl;
    std::string wadoRsUrl;
    bool retrieveOnlySeries = true;
    bool clientSeriesThumbnail = false;
    bool useContentLength = false;
    // KiB; the requester clamps it to libcurl's receive-buffer range.
    int bufferSize = 0;
    int clientThumbnailType = 0;
    int imageThumbnailType = 0;
    int thumbnailSize = 80;
    bool isSubServer = false;
    int subServerIndex = 0;
    std::string section;

private:
    // Whether the image's study allows a WADO thumbnail: a DICOMweb study,
    // or an image the application server does not hold.
    static bool mayUseWado(const ImageInfo* image);

    std::unique_ptr<DicomWebQido> qido;
    std::unique_ptr<DicomWebWadoUri> wadoUri;
    std::unique_ptr<DicomWebWado> wadoRs;
};
