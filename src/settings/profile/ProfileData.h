#pragma once

// One display profile: how the images of a series are fetched and shown. It
// holds the fetch and annotation settings and nine optional parts (layout,
// initial magnification, initial windowing, windowing operation,
// reconstruction, fusion, image, print and MPR overlays). The default profile
// has an empty name and every part; a named profile carries a match rule (its
// name and its sub-keys) and only the parts enabled in it.
//
// A profile N lives in the sections "PROFILE:N:<part word>"; the default
// profile uses "DEFAULT" for N, except for its reconstruction and fusion
// parts, which live in "RECON" and "FUSION".

#include <memory>
#include <string>
#include <vector>

class IniFile;
class ILineRequester;
class LUTDataList;
class OverlayData;
class OverlayList;
class ProfileFusion;
class ProfileLayout;
class ProfileRecon;
class ProfileScaling;
class ProfileWWWLEdit;
class ProfileWWWLInit;

class ProfileData {
public:
    // Initial display formats (ImageType).
    enum ImageFormat { formatJpeg = 0, formatDicom = 1 };
    // Slots of the image overlay list.
    static constexpr int kOverlaySlots = 5;

    // With parts: each made by its own constructor (the image overlay list
    // with five layouts, the print and MPR lists with one). Without: all
    // nine parts absent.
    explicit ProfileData(bool withoutParts = false);
    virtual ~ProfileData();
    ProfileData(const ProfileData&) = delete;
    ProfileData& operator=(const ProfileData&) = delete;

    // Fills the profile from its sections; an empty name reads the default
    // profile. The profile must own all nine parts.
    void read(const IniFile& ini, const std::string& profileName, bool mprPidOverlay);
    // Writes the profile to its sections. The profile must own all nine parts.
    void write(IniFile& ini) const;
    // An equal, independent copy of the other profile; its absent parts
    // become absent here.
    void copy(const ProfileData& other);
    std::unique_ptr<ProfileData> clone() const;
    // The profile a series gets from a priority list (highest first): the
    // fetch and annotation settings of the first profile, each part cloned
    // from the first profile that has it present and existing. Null for an
    // empty list.
    static std::unique_ptr<ProfileData> merge(const std::vector<const ProfileData*>& profiles);
    // Copies the profile's layout, scaling, windowing, overlay and print
    // overlay keys and its ImageType, GetTagInfoFile and GetLUTData keys
    // where the source holds a non-empty value.
    static void copyKeys(IniFile& target, const IniFile& source, const std::string& profileName);

    // Clears the exists flag of every present part.
    void disableAllParts();
    // Hands the display factor to the scaling part and lets the initial
    // windowing part find and load its colour LUT in the list.
    void prepare(ILineRequester* server, const LUTDataList& luts, double displayFactor);

    // The image overlay layout at the index as the list answers it; null
    // without the list.
    OverlayData* getOverlay(int index) const;
    // The first layout of the print and of the MPR overlay list.
    OverlayData* getPrintOverlay() const;
    OverlayData* getMprOverlay() const;

    std::string getBodySubKey() const { return bodySubKey; }
    std::string getProtocolSubKey() const { return protocolSubKey; }
    std::string getDeviceSubKey() const { return deviceSubKey; }
    std::string getInstitutionSubKey() const { return institutionSubKey; }
    std::string getAETitleSubKey() const { return aeTitleSubKey; }
    std::string getSeriesDescriptionSubKey() const { return seriesDescriptionSubKey; }
    std::string getStudyDescriptionSubKey() const { return studyDescriptionSubKey; }
    std::string getAnyStudyInfoSubKey() const { return anyStudyInfoSubKey; }

    // The section of a part: "PROFILE:<name or DEFAULT>:<word>", and "RECON"
    // and "FUSION" of the default profile.
    static std::string sectionName(const std::string& profileName, const char* partWord);

    std::string name;                     // the match rule; empty: the default profile
    std::string bodySubKey;               // BODY_SUBKEY
    std::string protocolSubKey;           // PROTOCOL_SUBKEY
    std::string deviceSubKey;             // DEVICE_SUBKEY
    std::string institutionSubKey;        // INSTITUTION_SUBKEY
    std::string aeTitleSubKey;            // AETITLE_SUBKEY
    std::string seriesDescriptionSubKey;  // SERIESDESCRIPTION_SUBKEY
    std::string studyDescriptionSubKey;   // STUDYDESCRIPTION_SUBKEY
    std::string anyStudyInfoSubKey;       // ANYSTUDYINFO_SUBKEY
    std::string anyStudyInfoColumnName;   // ANYSTUDYINFOCOLUMNNAME_SUBKEY: shown, never matched
    int anyStudyInfoIndex = -1;           // ANYSTUDYINFO_INDEX_SUBKEY: study column, -1 none
    bool exactSubKey = false;             // ExactSubKey: keys equal the values

    std::unique_ptr<ProfileLayout> layout;
    std::unique_ptr<ProfileScaling> scaling;
    std::unique_ptr<ProfileWWWLInit> wwwlInit;
    std::unique_ptr<ProfileWWWLEdit> wwwlEdit;
    std::unique_ptr<ProfileRecon> recon;
    std::unique_ptr<ProfileFusion> fusion;
    std::unique_ptr<OverlayList> overlay;
    std::unique_ptr<OverlayList> printOverlay;
    std::unique_ptr<OverlayList> mprOverlay;

    int imageType = formatJpeg;           // ImageType: "dicom" 1, else 0
    bool getTagInfoFile = false;          // GetTagInfoFile
    bool getLutData = false;              // GetLUTData
    bool getPresentation = false;         // GetPresentation
    bool putPresentation = false;         // PutPresentation
    bool putCRatioOnly = false;           // PutCRatioOnly
    int recvBufferSize = -1;              // RecvBufferSize: bytes, -1 not set
    bool ignoreSelectionSameSlice = false;  // IgnoreSelectionSameSlixe

private:
    void deleteParts();
};
