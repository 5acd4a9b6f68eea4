#include "model/load/TargetListReader.h"

#include "model/StudyInfo.h"
#include "model/load/MediaPathResolver.h"
#include "model/StudyInfoList.h"
#include "settings/IniFileManager.h"
#include "util/AppContext.h"
#include "util/DateUtil.h"
#include "util/Logger.h"
#include "util/MessageIds.h"

#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr const char* kAnonymous = "ANNONYM";

void tellUserOf(int messageId)
{
    if (IAppContext* context = util::appContext())
        context->showMessage(messageId, {});
}

void logLine(const std::string& text)
{
    if (Logger* logger = util::appLogger())
        logger->write(Logger::kDebug, text);
}

// The key's value, or the column's current value when the key is missing;
// a date column is written in display form either way.
void override(const IniFile& file, const char* section, const char* key, StudyInfo& study, int column, bool date)
{
    const std::string value = file.getValue(section, key, study.getValue(column, 0));
    study.setValueString(column, date ? util::formatDate(value, true) : value);
}

struct TargetData {
    std::string uid;
    std::vector<std::string> paths;
    std::string date;
    std::string modality;
    bool hasOverride() const { return !date.empty() || !modality.empty(); }
    void applyTo(StudyInfo& study) const
    {
        if (!date.empty())
            study.setValueString(13, util::formatDate(date, true));
        if (!modality.empty())
            study.setValueString(27, modality);
    }
};

} // namespace

TargetListReader::TargetListReader(StudyInfoList& target_, LoadFiles load_) : target(target_), load(std::move(load_))
{
}

std::vector<std::string> TargetListReader::readNumbered(const IniFile& file, const std::string& section,
                                                        const std::string& prefix)
{
    std::vector<std::string> values;
    for (int n = 1; n <= kMaxEntries; ++n) {
        std::string value = file.getValue(section, prefix + std::to_string(n), "");
        if (value.empty())
            break;
        values.push_back(std::move(value));
    }
    return values;
}

bool TargetListReader::isSearchableUid(const std::string& uid)
{
    if (uid.empty() || uid.size() > 64)
        return false;
    for (char c : uid)
        if (c != '.' && (c < '0' || c > '9'))
            return false;
    return true;
}

std::vector<std::string> TargetListReader::resolvePaths(const std::vector<std::string>& references) const
{
    std::vector<std::string> paths;
    paths.reserve(references.size());
    for (const std::string& reference : references) {
        if (const auto found = MediaPathResolver::lookUp(reference, folder); found.found()) {
            paths.push_back(found.path.string());
            continue;
        }
        // Missing: the reader then reports the path it could not open.
        std::string plain = reference;
        for (char& c : plain)
            if (c == '\\')
                c = '/';
        const fs::path p(plain);
        paths.push_back(p.is_absolute() ? p.string() : (folder / p).string());
    }
    return paths;
}

bool TargetListReader::open(const std::string& path, std::string& firstStudyUID)
{
    IniFileManager file;
    if (!file.openFile(path.c_str(), -1)) {
        tellUserOf(msg::FailedToReadTheTargetFile_1934);
        return false;
    }
    folder = fs::path(path).parent_path();

    if (searchUids && !openUidSearch(file, firstStudyUID))
        return false;

    if (target.size() == 0) {
        const std::vector<std::string> paths = resolvePaths(readNumbered(file, "FILELIST", "PATH:"));
        if (!paths.empty()) {
            StudyInfoList local(true);
            if (!load(paths, local))
                return false;
            for (StudyInfo* study : local.studies()) {
                override(file, kAnonymous, "STUDY_DATE", *study, 13, true);
                override(file, kAnonymous, "MODALITY", *study, 27, false);
            }
            target.addAll(local, false);
        }
    }
    if (target.size() == 0) {
        tellUserOf(msg::TargetStudyDoesNotExist_1936);
        return false;
    }
    if (file.hasSection(kAnonymous)) {
        for (StudyInfo* study : target.studies()) {
            override(file, kAnonymous, "PATIENT_ID", *study, 1, false);
            override(file, kAnonymous, "NAME_KANA", *study, 5, false);
            override(file, kAnonymous, "NAME_KANJI", *study, 4, false);
            override(file, kAnonymous, "NAME_ALPHABET", *study, 6, false);
            override(file, kAnonymous, "SEX", *study, 8, false);
            override(file, kAnonymous, "BIRTH_DATE", *study, 9, true);
            study->completeColumns();
        }
    }
    return true;
}

bool TargetListReader::openUidSearch(const IniFile& file, std::string& firstStudyUID)
{
    std::vector<std::unique_ptr<TargetData>> entries;
    std::vector<std::string> uids;
    for (int n = 1; n <= kMaxEntries; ++n) {
        const std::string section = "STUDY:" + std::to_string(n);
        if (!file.hasSection(section))
            break;
        std::string uid = file.getValue(section, "UID", "");
        const std::string date = file.getValue(section, "DATE", "");
        const std::string modality = file.getValue(section, "MODALITY", "");
        if (uid.empty()) {
            const std::vector<std::string> paths = resolvePaths(readNumbered(file, section, "PATH:"));
            if (paths.empty()) {
                logLine("DicomFileLoadUtil::openTGT the study[" + std::to_string(n) +
                        "] do not have uid and path list.");
                continue;
            }
            StudyInfoList local(true);
            if (!load(paths, local))
                return false;
            for (StudyInfo* study : local.studies()) {
                const std::string& found = study->getValue(12, 0);
                if (!found.empty())
                    entries.push_back(std::make_unique<TargetData>(TargetData{found, {}, date, modality}));
            }
            target.addAll(local, false);
        } else if (!isSearchableUid(uid)) {
            logLine("DicomFileLoadUtil::openTGT the study[" + std::to_string(n) + "] has an unsearchable UID.");
            uid.clear();
        } else {
            uids.push_back(uid);
            entries.push_back(std::make_unique<TargetData>(
                TargetData{uid, resolvePaths(readNumbered(file, section, "PATH:")), date, modality}));
        }
        if (firstStudyUID.empty())
            firstStudyUID = uid;
    }
    if (!uids.empty() && !searchUids(target, uids)) {
        tellUserOf(msg::FailedToSearchUIDList_1935);
        return false;
    }
    for (const auto& entry : entries) {
        if (StudyInfo* study = target.findStudy(entry->uid)) {
            if (entry->hasOverride())
                entry->applyTo(*study);
        } else if (!entry->paths.empty()) {
            StudyInfoList local(true);
            if (!load(entry->paths, local))
                return false;
            for (StudyInfo* s : local.studies())
                entry->applyTo(*s);
            target.addAll(local, false);
        } else {
            logLine("DicomFileLoadUtil::openTGT the study[" + entry->uid + "] do not have file list.");
        }
    }
    return true;
}
