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
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/QXImageDoc.h"
#include "settings/IniFile.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/ProgressWorker.h"

#include <memory>
#include <set>

using namespace stack_state;

bool ImageModel::openStateSeries(StudyInfo& study, const std::string& seriesKey, std::string number, bool& first,
                                 bool anonymous)
{
    if (seriesKey.empty()) {
        const bool shown = setSeries(&study, first, true, false, false, anonymous);
        first = first && !shown;
        return shown;
    }
    int index = study.findSeriesIndex(seriesKey, number);
    if (index < 0) {
        logState("ImageModel::loadFromStackState(12369) SeriesIUID or SeriesNo does not find. UID='" + seriesKey +
                 "', No.='" + number + "'");
        const auto dash = number.find('-');
        if (dash == std::string::npos)
            return false;
        number.erase(dash);
        index = study.findSeriesIndex(seriesKey, number);
        if (index < 0) {
            logState("ImageModel::loadFromStackState(12380) Retry... SeriesIUID or SeriesNo does not find. UID='" +
                     seriesKey + "', No.='" + number + "'");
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

bool ImageModel::loadFromStackState(IniFile& file, int stackIndex, bool anonymous, StudyInfoList& candidates,
                                    const StateStudySearch& search)
{
    const std::string section = stackSection(stackIndex);
    std::set<std::string> sops;
    for (int i = 1; i <= 100000; ++i) {
        const std::string sop = file.getString(section, numbered("SOPIUID", i), "");
        if (sop.empty())
            break;
        sops.insert(sop);
    }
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
                openStateSeries(*study, {}, {}, first, anonymous);
            } else if (const int index = study->findSeriesIndex(seriesKey, {}); index >= 0) {
                if (SeriesInfo* series = study->getSeries(index)) {
                    const bool shown = setSeries(series, first, true, false, false, anonymous);
                    first = first && !shown;
                }
            }
        }
    } else {
        // The searches run behind the progress (the viewer's dialog, which
        // the user may cancel); the series are opened afterwards, here, from
        // what the searches found before a cancel or a failure.
        std::vector<std::unique_ptr<StudyInfoList>> found(static_cast<std::size_t>(entries));
        int searched = 0;
        bool failed = false;
        auto job = std::make_shared<ProgressWorker>();
        job->setWorker(util::getMessage(msg::Searching_425), entries, nullptr, [&](int e, void*) {
            if (search.progress && !search.progress(e, entries))
                return false;  // cancelled
            auto list = std::make_unique<StudyInfoList>(true);
            if (!search.search || !search.search(*list, file.getString(section, numbered("STUDY:", start + e), ""))) {
                failed = true;
                return false;
            }
            found[static_cast<std::size_t>(e)] = std::move(list);
            searched = e + 1;
            return true;
        });
        if (entries > 0)
            util::runProgress(job);
        for (int e = 0; e < searched; ++e) {
            StudyInfo* study = found[static_cast<std::size_t>(e)]->at(0);
            if (!study)
                continue;
            if (document_)
                document_->loadSeries(nullptr, study, "");
            const int k = start + e;
            openStateSeries(*study, file.getString(section, numbered("SERIES:", k), ""),
                            file.getString(section, numbered("NO:", k), ""), first, anonymous);
            // The stack keeps copies; the found records may go.
        }
        result = !failed;
    }
    if (!result)
        return false;
    if (!sops.empty()) {
        for (ImageInfo* image : images_)
            image->setUserFlag(sops.count(image->getAttr(ImageAttr::SopInstanceUid)) > 0);
        const int availability = availability_.load();
        availability_.store(1);
        showFlaggedOnly();
        availability_.store(availability);
    }
    return true;
}
