#pragma once

// The DICOMweb settings of one server: the keys of its section of the
// start-up ini (the main server's [SERVER], a sub-server's SUB_WADOURL<n>
// and SUB_WADOURI<n> of [SERVER]), read once at start-up and attached to
// the server's requester. This is the settings part only; the QIDO-RS,
// WADO-RS and WADO-URI clients that serve from these settings come with
// the searches and retrievals.

#include <string>

class IniFile;

class DicomWeb {
public:
    // Thumbnail types; the selected one is the client's or the image's.
    static constexpr int kThumbnailNone = 0;
    static constexpr int kLastDicomWebThumbnail = 5;
    static constexpr int kThumbnailXJpeg = 6;

    // No addresses, retrieveOnlySeries true, thumbnailSize 80.
    DicomWeb(bool forClient, int id);
    virtual ~DicomWeb();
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

    bool forClient;
    int id;
    bool queryEnabled = false;
    std::string qidoUrl;
    std::string wadoUriUrl;
    std::string wadoRsUrl;
    bool retrieveOnlySeries = true;
    bool clientSeriesThumbnail = false;
    bool useContentLength = false;
    int bufferSize = 0;
    int clientThumbnailType = 0;
    int imageThumbnailType = 0;
    int thumbnailSize = 80;
    bool isSubServer = false;
    int subServerIndex = 0;
    std::string section;
};
