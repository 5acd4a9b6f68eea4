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
    for (int e = 0; e < entries; ++e) {
        const int k = start + e;
        const std::string studyUid = file.getString(section, numbered("STUDY:", k), "");
        const std::string seriesKey = file.getString(section, numbered("SERIES:", k), "");
        const std::string number = file.getString(section, numbered("NO:", k), "");
        if (candidates.size() > 0) {
            StudyInfo* study = candidates.findStudy(studyUid);
            if (!study)
                continue;
            if (seriesKey.empty()) {
                openStateSeries(*study, {}, {}, first, anonymous);
            } else if (const int index = study->findSeriesIndex(seriesKey, {}); index >= 0) {
                if (SeriesInfo* series = study->getSeries(index)) {
                    const bool shown = setSeries(series, first, true, false, false, anonymous);
                    first = first && !shown;
                }
            }
            continue;
        }
        if (search.progress && !search.progress(e, entries))
            break;  // cancelled: what was loaded stays
        StudyInfoList found(true);
        if (!search.search || !search.search(found, studyUid)) {
            result = false;
            break;
        }
        StudyInfo* study = found.at(0);
        if (!study)
            continue;
        if (document_)
            document_->loadSeries(nullptr, study, "");
        openStateSeries(*study, seriesKey, number, first, anonymous);
        // The stack keeps copies; the found records may go.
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
