#pragma once

// Watches an open server study for added images: at a fixed interval it asks
// the main server (and the study's thin-slice server, when it has one)
// which series were updated since the last poll that found something,
// gathers their UIDs by study, and posts a snapshot of everything found so
// far to the main window. The receiver owns its snapshot; the thread goes on
// merging into its own map.

#include "dicom/net/DISockThread.h"
#include "model/AddStorageData.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class Logger;
class StudyInfo;
class VMkRequester;

class AddStorageWatchThread : public DISockThread {
public:
    // The message the main frame is told with, by default.
    static constexpr std::uint32_t kStorageAddedMessage = 0x44A;

    // The server reads the watch makes (those of ServerDB); each logs its
    // own errors through the logger it is given.
    class IServerQueries {
    public:
        virtual ~IServerQueries() = default;
        virtual bool selectCurrentTime(Logger* logger, VMkRequester* server, std::string& time) = 0;
        virtual bool countUpdatedSeries(Logger* logger, VMkRequester* server, const std::string& studyUid,
                                        const std::string& since, int& count, std::string& lastUpdate) = 0;
        virtual bool selectUpdatedSeries(Logger* logger, VMkRequester* server, const std::string& studyUid,
                                         const std::string& since, std::vector<std::string>& series) = 0;
    };

    // The interval is kept within 1 to 9999 seconds. The snapshot goes to
    // the registry's main window as it is now (see setTargetWindow). None
    // of the pointers is owned; the logger may be null.
    AddStorageWatchThread(Logger* logger, StudyInfo* study, std::string userName, int intervalMs,
                          std::string lastAcquisitionTime, VMkRequester* server, std::uint32_t message,
                          IServerQueries* queries);
    ~AddStorageWatchThread() override;

    // Takes effect at the next wait, also within 1 to 9999 seconds.
    void setInterval(int intervalMs);
    int getInterval() const { return interval_.load(); }
    void setTargetWindow(int windowId) { targetWindow_ = windowId; }

    // One poll, on the watch thread (or directly from a test).
    void poll();
    // What the thread found so far, and the time it asks from.
    FoundSeriesMap getFoundSeries() const;
    std::string getLastAcquisitionTime() const;
    const std::string& getUserName() const { return userName_; }

    // The interval within 1 to 9999 seconds.
    static int clampInterval(int intervalMs);
    // Adds the found series to the map: missing studies and series are
    // appended in found order, series already held are not repeated.
    static void mergeFound(FoundSeriesMap& into, const FoundSeriesMap& found);

protected:
    int InitInstance() override;
    void watch();

private:
    Logger* logger_;
    StudyInfo* study_;
    std::string userName_;
    std::atomic<int> interval_;
    VMkRequester* server_;
    std::uint32_t message_;
    IServerQueries* queries_;
    std::atomic<int> targetWindow_;
    mutable std::mutex mutex_;  // the last acquisition time and the found map
    std::string lastAcquisitionTime_;
    FoundSeriesMap found_;
};
