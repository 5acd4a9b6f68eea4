// Changes of the local study store: deleting stored studies and images with
// their files, and the clinical-trial judging values.

#include "settings/localdb/LocalDB.h"

#include "model/StudyInfo.h"
#include "server/db/DBManager.h"
#include "util/DateUtil.h"
#include "util/FileUtil.h"
#include "util/TextSearch.h"

#include <exception>

bool LocalDB::deleteStudy(const StudyInfo& study)
{
    return deleteStudy(study.getValue(12, 0), study.getValue(44, 0));
}

bool LocalDB::deleteStudy(const std::string& uid, const std::string& createDate)
{
    if (!db_) {
        return false;
    }
    if (!isSafeUid(uid) || !isSafeCreateDate(createDate)) {
        logError("deleteStudy refused: study UID [" + uid + "] create date [" + createDate + "]");
        return false;
    }
    {
        std::lock_guard guard(lock_);
        try {
            db_->execute("DELETE FROM LocalStudy WHERE Study_Instance_UID=?", {uid}, settings_.retryCount,
                         settings_.retryWaitMs);
        } catch (const std::exception& e) {
            logError(std::string("SQL ERROR.\n") + e.what());
            return false;
        }
    }
    const std::string folder = studyFolder(uid, createDate, "");
    if (FileUtil::getPathType(folder) == 2) {
        return true;  // no files were stored
    }
    if (!settings_.backupFolder.empty()) {
        std::string target = settings_.backupFolder + uid;
        for (int n = 1; FileUtil::getPathType(target) != 2; ++n) {
            target = settings_.backupFolder + uid + "_" + std::to_string(n);
        }
        // Every DICOM file must reach the backup before the folder goes.
        try {
            if (!FileUtil::makeFolder(target, 0700)) {
                throw std::runtime_error("folder not made");
            }
            std::vector<std::string> files;
            FileUtil::listFiles(files, folder, "dcm");
            for (const std::string& file : files) {
                FileUtil::copyFileViaWorkFile(file, FileUtil::addBackslash(target) + FileUtil::getFileName(file, true), ".tmp");
            }
        } catch (...) {
            logError("CopyFile ERROR.\n" + target);
            return false;
        }
    }
    if (!FileUtil::removeFolder(folder.c_str())) {
        logError("rmdir ERROR.\n" + folder);
        return false;
    }
    return true;
}

bool LocalDB::deleteImage(const std::string& uid, const std::string& createDate, const std::string& sopUid)
{
    if (!db_) {
        return false;
    }
    if (!isSafeUid(uid) || !isSafeCreateDate(createDate) || !isSafeUid(sopUid)) {
        logError("deleteImage refused: study UID [" + uid + "] create date [" + createDate + "] SOP UID [" + sopUid +
                 "]");
        return false;
    }
    {
        std::lock_guard guard(lock_);
        try {
            db_->execute("DELETE FROM LocalImage WHERE Study_Instance_UID=? AND SOP_Instance_UID=?", {uid, sopUid},
                         settings_.retryCount, settings_.retryWaitMs);
        } catch (const std::exception& e) {
            logError(std::string("SQL ERROR.\n") + e.what());
            return false;
        }
        try {
            db_->execute("DELETE FROM LocalStudy WHERE Study_Instance_UID=? AND Image_Count=0", {uid},
                         settings_.retryCount, settings_.retryWaitMs);
        } catch (const std::exception&) {
            // the study row stays; the image is gone all the same
        }
    }
    const std::string file = studyFolder(uid, createDate, sopUid + ".dcm");
    FileUtil::removeFile(file);
    if (FileUtil::getPathType(file) != 2) {
        logError("removeFile ERROR.\n" + file);
        return false;
    }
    return true;
}

bool LocalDB::registerVorlaJudge(const StudyInfo& study)
{
    if (!db_) {
        return false;
    }
    const auto col = [&study](int c) { return study.getValue(c, 0); };
    const DBParams judge{col(12), col(105), std::int64_t{util::leadingInt(col(106))}, col(107), col(108), col(109),
                         col(110), col(111)};
    std::lock_guard guard(lock_);
    try {
        if (db_->dialect() == DBDialect::Kind::PostgreSQL) {
            db_->execute("SELECT Vorla_Regist(?,?,?,?,?,?,?,?)", judge, settings_.retryCount, settings_.retryWaitMs);
        } else {
            // What the database function does elsewhere: one row per study.
            db_->execute("INSERT INTO VorlaJudge(Target_UID,Marker,Visit,Cycle,Recist_Judge,Who_Judge,Comment,"
                         "Judge_Date) VALUES (?,?,?,?,?,?,?,?) ON CONFLICT(Target_UID) DO UPDATE SET "
                         "Marker=excluded.Marker,Visit=excluded.Visit,Cycle=excluded.Cycle,"
                         "Recist_Judge=excluded.Recist_Judge,Who_Judge=excluded.Who_Judge,"
                         "Comment=excluded.Comment,Judge_Date=excluded.Judge_Date",
                         judge, settings_.retryCount, settings_.retryWaitMs);
        }
        db_->execute("UPDATE LocalStudy SET Study_Date=?,Study_Time=?,Entry_Date=CURRENT_TIMESTAMP WHERE "
                     "Study_Instance_UID=?",
                     {DBManager::cutText(util::stripDateSeparators(col(13)), 8), DBManager::cutText(col(14), 16),
                      col(12)},
                     settings_.retryCount, settings_.retryWaitMs);
    } catch (const std::exception& e) {
        logError(std::string("SQL ERROR.\n") + e.what());
        return false;
    }
    return true;
}
