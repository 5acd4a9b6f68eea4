// The history popup menu: the user's latest readings and the current
// patient's past readings, newest first, as items the frame turns into its
// menu.
#include "model/document/QXImageDoc.h"

#include "model/PatientInfo.h"
#include "model/studylist/PatientHistoryList.h"
#include "model/studylist/ReadingHistoryList.h"

#include <algorithm>
#include <filesystem>

namespace {

// The entries' texts, oldest first: the file names of the saved states.
std::vector<std::string> entryTexts(const HistoryFolderList* list)
{
    std::vector<std::string> out;
    if (list)
        for (const std::filesystem::path& entry : list->entries())
            out.push_back(entry.filename().string());
    return out;
}

// A header is the text up to its first line feed.
std::string headerText(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

} // namespace

std::vector<QXImageDoc::HistoryMenuItem> QXImageDoc::historyMenuItems(const std::vector<std::string>& reading,
                                                                      const std::vector<std::string>& patient,
                                                                      const HistorySources& sources)
{
    std::vector<HistoryMenuItem> items;
    if (!reading.empty()) {
        items.push_back({kReadingHistoryHeaderId, headerText(sources.readingHeader), true, false, false});
        const int shown = std::min({static_cast<int>(reading.size()), kMaxReadingHistoryItems,
                                    std::max(sources.readingCount, 0)});
        for (int i = 0; i < shown; ++i) {
            if (i == kReadingHistoryColumn)
                items.push_back({kHistoryColumnBreakId, "%s", true, true, false});
            items.push_back({kFirstReadingHistoryId + i, reading[reading.size() - 1 - static_cast<std::size_t>(i)]});
        }
    }
    if (!patient.empty()) {
        items.push_back({kPatientHistoryHeaderId, headerText(sources.patientHeader), true, false, !reading.empty()});
        const int shown = std::min(static_cast<int>(patient.size()), kMaxPatientHistoryItems);
        for (int i = 0; i < shown; ++i)
            items.push_back({kFirstPatientHistoryId + i, patient[patient.size() - 1 - static_cast<std::size_t>(i)]});
    }
    return items;
}

bool QXImageDoc::buildHistoryMenu(std::vector<HistoryMenuItem>& items, bool withReading, bool withPatient,
                                  const HistorySources& sources)
{
    items.clear();
    if (withReading) {
        delete readingHistory;
        readingHistory = new ReadingHistoryList();
        readingHistory->loadFolder(sources.readingFolder);
    }
    if (withPatient) {
        delete patientHistory;
        patientHistory = nullptr;
        const std::string id = getCurrentPatientId();
        if (!id.empty() && sources.patientHistoryAllowed && sources.patientFolder) {
            patientHistory = new PatientHistoryList();
            patientHistory->loadFolder(sources.patientFolder(id));
        }
    }
    const std::vector<std::string> reading = withReading ? entryTexts(readingHistory) : std::vector<std::string>{};
    const std::vector<std::string> patient = withPatient ? entryTexts(patientHistory) : std::vector<std::string>{};
    if (reading.empty() && patient.empty())
        return false;
    items = historyMenuItems(reading, patient, sources);
    return true;
}
