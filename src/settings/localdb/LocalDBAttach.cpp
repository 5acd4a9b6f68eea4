// Attachment files of stored studies: numbered rows of LocalAttach and the
// files "<number><extension>" and "<number>.BMP" in the study's attachment
// folder.

#include "settings/localdb/LocalDB.h"

#include "model/AttachInfo.h"
#include "model/AttachInfoList.h"
#include "model/StudyInfo.h"
#include "server/db/DBException.h"
#include "server/db/DBManager.h"
#include "server/db/DBResultReader.h"
#include "util/FileUtil.h"
#include "util/TextSearch.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

class MaxCountReader : public DBResultReader {
public:
    int value = 0;
    void onBegin() override {}
    void onEnd() override {}
    void onRowBegin(int) override {}
    void onRowEnd() override {}
    void onValue(int, const std::string& text) override { value = util::leadingInt(text); }
};

class AttachRowReader : public DBResultReader {
public:
    explicit AttachRowReader(std::vector<LocalDB::AttachRow>& rows) : rows_(rows) {}
    void onBegin() override {}
    void onEnd() override {}
    void onRowBegin(int) override { rows_.emplace_back(); }
    void onRowEnd() override {}
    void onValue(int index, const std::string& text) override
    {
        LocalDB::AttachRow& row = rows_.back();
        std::string* fields[] = {&row.number, &row.label, &row.extension, &row.updateDate, &row.size};
        if (index >= 0 && index < 5) {
            *fields[index] = text;
        }
    }

private:
    std::vector<LocalDB::AttachRow>& rows_;
};

// Copies source into a new file destination (never replacing one) and
// flushes it to the disk; false, with no destination left, on a failure.
bool copyNewFile(const std::string& source, const std::string& destination)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        return false;
    }
    const int out = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!FileUtil::writeAll(out, buffer, static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok) {
        ::unlink(destination.c_str());
    }
    return ok;
}

}  // namespace

bool LocalDB::moveFileNoReplace(const std::string& source, const std::string& destination)
{
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EXDEV) {
        return false;
    }
    if (!copyNewFile(source, destination)) {
        return false;
    }
    return ::unlink(source.c_str()) == 0;
}

std::string LocalDB::attachPath(const StudyInfo& study, const std::string& name, const std::string& extension) const
{
    const std::string folder = studyFolder(study.getValue(12, 0), study.getValue(44, 0), "attach/");
    return name.empty() ? folder : folder + name + extension;
}

std::string LocalDB::getAttachFilePath(const StudyInfo& study, int number, const std::string& extension)
{
    if (!isSafeUid(study.getValue(12, 0)) || !isSafeCreateDate(study.getValue(44, 0)) || !isSafeExtension(extension)) {
        return {};
    }
    return attachPath(study, std::to_string(number), extension);
}

bool LocalDB::addAttachFile(const StudyInfo& study, const std::string& sourceFile, const std::string& thumbnailFile,
                            const std::string& label, const std::string& extension, const std::string& size)
{
    if (!db_) {
        return false;
    }
    const std::string& uid = study.getValue(12, 0);
    if (!isSafeUid(uid) || !isSafeCreateDate(study.getValue(44, 0)) || !isSafeExtension(extension)) {
        logError("addAttachFile refused: study UID [" + uid + "] create date [" + study.getValue(44, 0) +
                 "] extension [" + extension + "]");
        return false;
    }
    std::lock_guard guard(lock_);
    int number = 0;
    try {
        // The number and its row in one transaction; another writer that took
        // the same number makes the key refuse the row, and the next try
        // reads the new maximum.
        constexpr int kTries = 50;
        for (int attempt = 1;; ++attempt) {
            try {
                db_->beginTrans();
                MaxCountReader max;
                db_->select("SELECT MAX(No) FROM LocalAttach WHERE Study_Instance_UID=?", {uid}, max);
                number = max.value > 0 ? max.value + 1 : 1;
                db_->execute("INSERT INTO LocalAttach(Study_Instance_UID,No,Label,Extension,Size) VALUES (?,?,?,?,?)",
                             {uid, std::int64_t{number}, label, extension, size}, 0, 0);
                db_->commitTrans();
                break;
            } catch (const DBException& e) {
                db_->rollbackTrans();
                const bool contended = e.code() == DBException::DuplicateKey || e.code() == DBException::LockTimeout;
                if (!contended || attempt >= kTries) {
                    throw;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
            }
        }
        const std::string folder = attachPath(study, {}, {});
        if (!FileUtil::makeFolder(folder, 0700)) {
            return false;
        }
        if (!moveFileNoReplace(sourceFile, folder + std::to_string(number) + extension)) {
            return false;
        }
        if (!moveFileNoReplace(thumbnailFile, folder + std::to_string(number) + ".BMP")) {
            return false;
        }
        db_->execute("UPDATE LocalAttach SET Uploaded=2 WHERE Study_Instance_UID=? AND No=?",
                     {uid, std::int64_t{number}}, settings_.retryCount, settings_.retryWaitMs);
    } catch (const std::exception& e) {
        logError(std::string("SQL ERROR.\n") + e.what());
        return false;
    }
    return true;
}

bool LocalDB::searchAttachRows(std::vector<AttachRow>& rows, const StudyInfo& study)
{
    if (!db_) {
        return false;
    }
    std::lock_guard guard(lock_);
    try {
        AttachRowReader reader(rows);
        db_->run("SELECT No,Label,Extension,Update_Date,Size FROM LocalAttach WHERE Study_Instance_UID=? AND "
                 "Uploaded=2",
                 {study.getValue(12, 0)}, &reader, 3, 1000);
    } catch (const std::exception& e) {
        logError(std::string("SQL ERROR.\n") + e.what());
        return false;
    }
    return true;
}

bool LocalDB::searchAttachInfo(AttachInfoList& list, const StudyInfo& study)
{
    std::vector<AttachRow> rows;
    if (!searchAttachRows(rows, study)) {
        return false;
    }
    // The records belong to the study they are listed for.
    StudyInfo* owner = const_cast<StudyInfo*>(&study);
    for (const AttachRow& row : rows) {
        auto* item = new AttachInfo(owner);
        item->setValueString(0, study.getValue(12, 0));
        item->setValueString(1, row.number);
        item->setValueString(2, row.label);
        item->setValueString(3, row.extension);
        item->setValueString(4, row.updateDate);
        item->setValueString(7, row.size);
        list.add(item);
    }
    return true;
}

bool LocalDB::renameAttachFile(const std::string& studyUid, int number, const std::string& label)
{
    if (!db_) {
        return false;
    }
    std::lock_guard guard(lock_);
    try {
        db_->execute("UPDATE LocalAttach SET Label=? WHERE Study_Instance_UID=? AND No=?",
                     {label, studyUid, std::int64_t{number}}, settings_.retryCount, settings_.retryWaitMs);
    } catch (const std::exception& e) {
        logError(std::string("SQL ERROR.\n") + e.what());
        return false;
    }
    return true;
}

bool LocalDB::deleteAttachFile(const std::string& studyUid, int number)
{
    if (!db_) {
        return false;
    }
    std::lock_guard guard(lock_);
    try {
        db_->execute("DELETE FROM LocalAttach WHERE Study_Instance_UID=? AND No=?", {studyUid, std::int64_t{number}},
                     settings_.retryCount, settings_.retryWaitMs);
    } catch (const std::exception& e) {
        logError(std::string("SQL ERROR.\n") + e.what());
        return false;
    }
    return true;
}
