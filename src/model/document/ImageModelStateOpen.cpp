// Opening a stack from the identity keys of a stored stack section: the
// studies it names, found among the candidates or searched for, their
// series picked by key and number, and the images the section lists.
//
// A stored state comes from outside: the number of study entries is capped,
// and every search runs behind the caller's progress, which may cancel.

#include "model/document/ImageModel.h"
#include "model/document/ImageModelStateKeys.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/QXImageDoc.h"
#include "settings/IniFile.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/ProgressWorker.h"

#include <algorithm>
#include <memory>

using namespace stack_state;

namespace {

constexpr ImageModel::StateLogNames kStackStateLog{"ImageModel::loadFromStackState", 12369, 12380};

}  // namespace

namespace {

// The SOP instance UIDs "SOPIUID1", "SOPIUID2", ... of a section, up to the
// first missing one, sorted.
std::vector<std::string> listedSops(const IniFile& file, const std::string& section)
{
    std::vector<std::string> sops;
    for (int i = 1; i <= 100000; ++i) {
        std::string sop = file.getString(section, numbered("SOPIUID", i), "");
        if (sop.empty())
            break;
        sops.push_back(std::move(sop));
    }
    std::sort(sops.begin(), sops.end());
    return sops;
}

}  // namespace

bool ImageModel::openStateSeries(StudyInfo& study, const std::string& seriesKey, std::string number, bool& first,
                                 bool anonymous, const StateLogNames& names)
{
    if (seriesKey.empty()) {
        const bool shown = setSeries(&study, first, true, false, false, anonymous);
        first = first && !shown;
        return shown;
    }
    int index = study.findSeriesIndex(seriesKey, number);
    if (index < 0) {
        logState(std::string(names.operation) + "(" + std::to_string(names.missing) +
                 ") SeriesIUID or SeriesNo does not find. UID='" + seriesKey + "', No.='" + number + "'");
        const auto dash = number.find('-');
        if (dash == std::string::npos)
            return false;
        number.erase(dash);
        index = study.findSeriesIndex(seriesKey, number);
        if (index < 0) {
            logState(std::string(names.operation) + "(" + std::to_string(names.retry) +
                         ") Retry... SeriesIUID or SeriesNo does not find. UID='" + seriesKey + "', No.='" + number +
                         "'",
                     true);
            return false;
        }
    }
    SeriesInfo* series = study.getSeries(index);
    if (!series)
        return false;
    const bool shown = setSeries(series, first, true, false, false, anonymous);
    first = first && !shown;
    return shown;
}

void ImageModel::keepListedImages(const std::vector<std::string>& sops)
{
    if (sops.empty())
        return;
    for (ImageInfo* image : images_)
        image->setUserFlag(std::binary_search(sops.begin(), sops.end(), image->getAttr(ImageAttr::SopInstanceUid)));
    const int availability = availability_.load();
    availability_.store(1);
    showFlaggedOnly();
    availability_.store(availability);
}

void ImageModel::loadFromPresentationState(IniFile& file, const std::string& section)
{
    clear(false);
    const std::vector<std::string> sops = listedSops(file, section);
    showGsps_ = file.getBool(section, "SHOWGSPS", settings().gspsDefaultShow);
    showSr_ = file.getBool(section, "SHOWSR", settings().srDefaultShow);
    bool first = true;
    for (int k = 1; k <= kMaxStateStudies; ++k) {
        std::string patientId = file.getString(section, numbered("PID:", k), "");
        const std::string studyUid = file.getString(section, numbered("STUDY:", k), "");
        if (studyUid.empty())
            break;
        setAnnotationShowFixed(true);
        if (!document_)
            continue;
        if (patientId.empty())
            patientId = document_->getCurrentPatientId();
        PatientInfo* patient = document_->findPatient(patientId);
        StudyInfo* study = patient ? patient->findStudyByUID(studyUid) : nullptr;
        if (!study)
            continue;
        document_->loadSeries(patient, study, "");
        openStateSeries(*study, file.getString(section, numbered("SERIES:", k), ""),
                        file.getString(section, numbered("NO:", k), ""), first, false,
                        {"ImageModel::loadFromPresentationState", 12250, 12262});
    }
    keepListedImages(sops);
}

void ImageModel::searchStateStudies(IniFile& file, const std::string& section, int start, int entries,
                                    const StateStudySearch& search,
                                    std::vector<std::unique_ptr<StudyInfoList>>& found, bool& failed)
{
    // The searches run behind the progress (the viewer's dialog, which the
    // user may cancel); the caller opens the series afterwards, on its own
    // thread, from what was found before a cancel or a failure.
    found.clear();
    failed = false;
    if (entries <= 0)
        return;
    std::vector<std::string> uids;
    for (int e = 0; e < entries; ++e)
        uids.push_back(file.getString(section, numbered("STUDY:", start + e), ""));
    auto job = std::make_shared<ProgressWorker>();
    job->setWorker(util::getMessage(msg::Searching_425), entries, nullptr, [&](int e, void*) {
        if (search.progress && !search.progress(e, entries))
            return false;  // cancelled
        auto list = std::make_unique<StudyInfoList>(true);
        if (!search.search || !search.search(*list, uids[static_cast<std::size_t>(e)], search.options)) {
            failed = true;
            return false;
        }
        found.push_back(std::move(list));
        return true;
    });
    util::runProgress(job);
}

bool ImageModel::loadFromStackState(IniFile& file, int stackIndex, bool anonymous, StudyInfoList& candidates,
                                    const StateStudySearch& search)
{
    const std::string section = stackSection(stackIndex);
    const std::vector<std::string> sops = listedSops(file, section);
    const int start = file.hasKey(section, "STUDY:0") ? 0 : 1;
    int entries = 0;
    while (entries < kMaxStateStudies && !file.getString(section, numbered("STUDY:", start + entries), "").empty())
        ++entries;
    if (!file.getString(section, numbered("STUDY:", start + entries), "").empty())
        logState("reading state: " + section + " names more than 64 studies; the rest is left out");

    bool first = true;
    bool result = true;
    if (candidates.size() > 0) {
        for (int e = 0; e < entries; ++e) {
            const int k = start + e;
            StudyInfo* study = candidates.findStudy(file.getString(section, numbered("STUDY:", k), ""));
            if (!study)
                continue;
            const std::string seriesKey = file.getString(section, numbered("SERIES:", k), "");
            if (seriesKey.empty()) {
                openStateSeries(*study, {}, {}, first, anonymous, kStackStateLog);
            } else if (const int index = study->findSeriesIndex(seriesKey, {}); index >= 0) {
                if (SeriesInfo* series = study->getSeries(index)) {
                    const bool shown = setSeries(series, first, true, false, false, anonymous);
                    first = first && !shown;
                }
            }
        }
    } else {
        std::vector<std::unique_ptr<StudyInfoList>> found;
        bool failed = false;
        searchStateStudies(file, section, start, entries, search, found, failed);
        const int searched = static_cast<int>(found.size());
        for (int e = 0; e < searched; ++e) {
            StudyInfo* study = found[static_cast<std::size_t>(e)]->at(0);
            if (!study)
                continue;
            if (document_)
                document_->loadSeries(nullptr, study, "");
            const int k = start + e;
            openStateSeries(*study, file.getString(section, numbered("SERIES:", k), ""),
                            file.getString(section, numbered("NO:", k), ""), first, anonymous, kStackStateLog);
            // The stack keeps copies; the found records may go.
        }
        result = !failed;
    }
    if (!result)
        return false;
    keepListedImages(sops);
    return true;
}

void ImageModel::loadOutOfPhaseStack(IniFile& file, const std::string& section, const StateStudySearch& search)
{
    clear(false);
    const std::string seriesKey = file.getString(section, "SERIES_IUID_OF_OUTOFPHASE", "");
    const std::string number = file.getString(section, "SERIESNUMBER_OF_OUTOFPHASE", "");
    if (seriesKey.empty())
        return;
    int entries = 0;
    while (entries < kMaxStateStudies && !file.getString(section, numbered("STUDY:", entries + 1), "").empty())
        ++entries;
    // The series of a study, with one retry without a sub-series number;
    // null when the study does not hold it.
    const auto findSeries = [&](StudyInfo& study) -> SeriesInfo* {
        int index = study.findSeriesIndex(seriesKey, number);
        if (index < 0 && number.find('-') != std::string::npos)
            index = study.findSeriesIndex(seriesKey, number.substr(0, number.find('-')));
        return index >= 0 ? study.getSeries(index) : nullptr;
    };
    bool first = true;
    // Loads the study into the document and opens the series; false when
    // the study does not hold it, which ends the filling.
    const auto open = [&](PatientInfo* patient, StudyInfo& study, bool anonymous) {
        if (document_)
            document_->loadSeries(patient, &study, "");
        SeriesInfo* series = findSeries(study);
        if (!series)
            return false;
        const bool shown = setSeries(series, first, true, false, false, anonymous);
        first = first && !shown;
        return true;
    };
    if (file.getString("GENERAL", "TYPE", "") == "once") {
        StateStudySearch stored = search;
        StateSearchOptions& options = stored.options;
        options.local = file.getBool("GENERAL", "LOCALQUERY", true);
        options.server = file.getBool("GENERAL", "SERVERQUERY", true);
        const auto list = [&file](const char* flag, const char* key) {
            return file.getBool("HISTORY", flag, false) ? std::string("*") : file.getString("HISTORY", key, "");
        };
        options.historyServers = list("HISTORYQUERY", "HISTORYQUERY_LIST");
        options.dicomNodes = list("DICOMQR", "DICOMQR_LIST");
        options.qidoServers = list("QIDOQUERY", "QIDOQUERY_LIST");
        const bool anonymous = file.getBool("GENERAL", "ANNONYMOUS", false);
        std::vector<std::unique_ptr<StudyInfoList>> found;
        bool failed = false;
        searchStateStudies(file, section, 1, entries, stored, found, failed);
        for (const auto& studies : found) {
            StudyInfo* study = studies->at(0);
            if (!study || !open(nullptr, *study, anonymous))
                break;
        }
        return;
    }
    if (!document_)
        return;
    for (int k = 1; k <= entries; ++k) {
        std::string patientId = file.getString(section, numbered("PID:", k), "");
        if (patientId.empty())
            patientId = document_->getCurrentPatientId();
        const std::string studyUid = file.getString(section, numbered("STUDY:", k), "");
        setAnnotationShowFixed(true);
        PatientInfo* patient = document_->findPatient(patientId);
        StudyInfo* study = patient ? patient->findStudyByUID(studyUid) : nullptr;
        if (study && !open(patient, *study, false))
            break;
    }
}
