#pragma once

// The workstation's own study store: a database of stored studies, images,
// attachments and clinical-trial judging values (tables LocalStudy,
// LocalImage, LocalAttach, VorlaJudge), with the DICOM files and attachment
// files in a folder tree under a root folder:
//   <root>/YYYY.MM/DD/<study uid>/<sop uid>.dcm
//   <root>/YYYY.MM/DD/<study uid>/attach/<number><extension>, <number>.BMP
// The tables come from the schema file shipped for the database's dialect.
// Every value goes to the database as a bound parameter. Values that name
// files (UIDs, the create date, an attachment's extension) are checked before
// any path is built from them: a value that could leave the store is refused.
// One lock serialises every use of the connection.

#include "model/StudySources.h"
#include "server/db/DBValue.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AttachInfoList;
class DBManager;
class IniFile;
class Logger;
class PatientInfo;
class StudyInfo;
class StudyInfoList;

class LocalDB : public LocalStudyStore {
public:
    // What a store is given, read from one settings section (fromIni).
    struct Settings {
        std::string name;              // shown in the studies' server column
        int kind = 0;                  // 1: int ordering of numbers, else bigint
        std::string rootFolder;        // ends with "/"
        std::string backupFolder;      // empty: deleted studies are not kept
        bool checkConnection = false;  // run checkStatement before searches
        std::string checkStatement;
        int retryCount = 3;
        int retryWaitMs = 1000;
        std::vector<std::string> serviceFilter;  // Requesting_Service values shown
        std::vector<std::string> aeFilter;       // AE_Title values shown

        // Keys NAME, KIND, ROOT, BACKUP, CHECK, CHECK_SQL, RETRY_COUNT,
        // RETRY_WAIT, SERVICE_FILTER and AE_FILTER (filters comma-separated).
        static Settings fromIni(const IniFile& ini, const std::string& section);
    };

    // A WHERE condition and the values of its "?" markers, in order.
    struct Condition {
        std::string sql;
        DBParams params;
    };

    // One uploaded attachment as its row gives it.
    struct AttachRow {
        std::string number, label, extension, updateDate, size;
    };

    // The database may be null (then every operation fails); the logger too.
    LocalDB(DBManager* db, Settings settings, Logger* logger);
    ~LocalDB() override;
    LocalDB(const LocalDB&) = delete;
    LocalDB& operator=(const LocalDB&) = delete;

    DBManager* getManager() const { return db_; }
    const Settings& getSettings() const { return settings_; }

    // Runs the statements of the schema file when the database has no
    // LocalStudy table yet; false (logged) when a statement fails.
    bool createTables(const std::string& schemaFile);
    // "LocalDB.sqlite.sql" or "LocalDB.postgresql.sql" in the "schema"
    // folder beside the program, by the connection's dialect.
    std::string defaultSchemaFile() const;

    // Tries the check statement, reconnecting after a failure; at most three
    // tries when noRetest is false.
    bool checkConnection(bool noRetest);

    // Folders ---------------------------------------------------------------

    // Root, "YYYY.MM/DD/" of an eight-character create date, "<uid>/" and the
    // tail; the root alone for an empty UID. No value is checked here.
    std::string studyFolder(const std::string& uid, const std::string& createDate, const std::string& tail) const;
    std::string attachPath(const StudyInfo& study, const std::string& name, const std::string& extension) const;
    // Values that may name files: UIDs of digits and dots (1 to 64), create
    // dates of eight digits or empty, extensions of a dot and letters or
    // digits (or empty).
    static bool isSafeUid(const std::string& uid);
    static bool isSafeCreateDate(const std::string& date);
    static bool isSafeExtension(const std::string& extension);

    // Searches --------------------------------------------------------------

    bool searchStudy(StudyInfoList& list, const Condition& condition, bool firstOnly);
    bool searchStudyByUID(StudyInfoList& list, const std::string& uid);
    bool searchStudyByUIDList(StudyInfoList& list, std::vector<std::string> uids);
    bool searchStudyByPatient(StudyInfoList& list, const std::string& patientId, int idLength,
                              const std::string& studyDate, const std::string& patientName,
                              const std::string& modality, const std::string& sex, const std::string& birthDate);
    bool searchPatientStudies(PatientInfo& patient, const std::string& patientId, int idLength,
                              const std::string& studyDate);
    bool refreshStudy(StudyInfo& study);
    bool searchSeriesImage(StudyInfo& study, bool expandFrames, const std::string& seriesUid,
                           const std::string& sopClassUid);
    Condition makeSeriesImageQuery(const StudyInfo& study, const std::string& seriesUid,
                                   const std::string& sopClassUid) const;
    // The WHERE part searchStudy runs for a condition (the filters added).
    Condition filteredCondition(const Condition& condition) const;
    static Condition patientCondition(const std::string& patientId, int idLength, const std::string& studyDate,
                                      const std::string& patientName, const std::string& modality,
                                      const std::string& sex, const std::string& birthDate);

    // Changes ----------------------------------------------------------------

    bool deleteStudy(const std::string& uid, const std::string& createDate);
    bool deleteStudy(const StudyInfo& study);
    bool deleteImage(const std::string& uid, const std::string& createDate, const std::string& sopUid);
    bool registerVorlaJudge(const StudyInfo& study);
    // Numbers the attachment (the next after the study's highest), moves the
    // file and its thumbnail into the attachment folder and marks the row
    // uploaded. False when a value is refused, the database fails or a move
    // fails (a file already there is never replaced).
    bool addAttachFile(const StudyInfo& study, const std::string& sourceFile, const std::string& thumbnailFile,
                       const std::string& label, const std::string& extension, const std::string& size);
    // A rename that never replaces the destination; across file systems a
    // flushed copy, then the source removed.
    static bool moveFileNoReplace(const std::string& source, const std::string& destination);

    // The study's local-store view ---------------------------------------------

    std::string getName() const override { return settings_.name; }
    bool searchAttachInfo(AttachInfoList& list, const StudyInfo& study) override;
    // The study's uploaded attachments (Uploaded 2) in the database's order.
    bool searchAttachRows(std::vector<AttachRow>& rows, const StudyInfo& study);
    std::string getAttachFilePath(const StudyInfo& study, int number, const std::string& extension) override;
    bool renameAttachFile(const std::string& studyUid, int number, const std::string& label) override;
    bool deleteAttachFile(const std::string& studyUid, int number) override;

    void logError(const std::string& text) const;

private:
    bool checkConnectionLocked(bool noRetest);
    void log(int level, const std::string& text) const;

    DBManager* db_;
    Settings settings_;
    Logger* logger_;
    mutable std::mutex lock_;
};
