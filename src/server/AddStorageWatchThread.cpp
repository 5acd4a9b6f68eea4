#include "server/AddStorageWatchThread.h"

#include "model/StudyInfo.h"
#include "platform/WindowRegistry.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <boost/format.hpp>

#include <algorithm>

namespace {

constexpr int kStudyUidColumn = 12;

template <typename... Args>
std::string formatMessage(int number, const Args&... args)
{
    boost::format f(util::getMessage(static_cast<std::uint32_t>(number)));
    f.exceptions(boost::io::no_error_bits);
    (f % ... % args);
    return f.str();
}

} // namespace

AddStorageWatchThread::AddStorageWatchThread(Logger* logger, StudyInfo* study, std::string userName, int intervalMs,
                                             std::string lastAcquisitionTime, VMkRequester* server,
                                             std::uint32_t message, IServerQueries* queries)
    : logger_(logger), study_(study), userName_(std::move(userName)), interval_(clampInterval(intervalMs)),
      server_(server), message_(message), queries_(queries), targetWindow_(WindowRegistry::mainWindow()),
      lastAcquisitionTime_(std::move(lastAcquisitionTime))
{
}

AddStorageWatchThread::~AddStorageWatchThread()
{
    stop();  // before this part of the object goes
}

int AddStorageWatchThread::clampInterval(int intervalMs)
{
    return std::clamp(intervalMs, 1000, 9999 * 1000);
}

void AddStorageWatchThread::setInterval(int intervalMs)
{
    interval_.exchange(clampInterval(intervalMs));
}

int AddStorageWatchThread::InitInstance()
{
    if (study_)
        watch();
    return 0;
}

void AddStorageWatchThread::watch()
{
    if (logger_)
        logger_->write(Logger::kMessage,
                       formatMessage(msg::AddStorageWatchThreadStartIntervalSecondsFinalAcquisition_3687,
                                     interval_.load() / 1000, getLastAcquisitionTime()));
    // The stop signal is not reset here: a stop that came before the run
    // began must still end it.
    while (!waitStop(std::chrono::milliseconds(interval_.load())))
        poll();
    if (logger_)
        logger_->writeLine(Logger::kMessage, "AddStorageWatchThread exit");
}

void AddStorageWatchThread::poll()
{
    if (!study_ || !queries_)
        return;
    const std::string header = formatMessage(msg::InquireForAdditionalImagesIntervalSeconds_3688,
                                             interval_.load() / 1000);
    VMkRequester* mainServer = study_->getServer(false);
    VMkRequester* secondServer = study_->getServer(true);
    const std::string studyUid(study_->getValue(kStudyUidColumn, 0));
    const std::string since = getLastAcquisitionTime();

    std::string pollTime;
    queries_->selectCurrentTime(logger_, server_, pollTime);  // on failure the time stays empty

    int mainCount = 0;
    std::string mainUpdate;
    std::string line1;
    if (queries_->countUpdatedSeries(logger_, mainServer, studyUid, since, mainCount, mainUpdate)) {
        line1 = formatMessage(msg::ImageFinalAcquisitionTimeFinalUpdate_3690, since, mainUpdate, mainCount);
    } else {
        line1 = util::getMessage(msg::FailedToSearchTheNumberOf_3689);
        mainCount = 0;
    }
    int secondCount = 0;
    std::string line2;
    if (secondServer) {
        std::string secondUpdate;
        if (!queries_->countUpdatedSeries(logger_, secondServer, studyUid, since, secondCount, secondUpdate)) {
            line2 = util::getMessage(msg::FailedToSearchNumberOfAdditional_3691);
            secondCount = 0;
        } else if (!secondUpdate.empty()) {
            line2 = formatMessage(msg::FinalUpdateTimeOnTheThinSlice_3692, secondUpdate, secondCount);
        } else {
            line2 = util::getMessage(msg::ThinSliceServerNoStudies_3693);
        }
    }
    if (logger_)
        logger_->write(Logger::kDebug, header + line1 + line2);

    std::vector<std::string> series;
    if (mainCount > 0 && !queries_->selectUpdatedSeries(logger_, mainServer, studyUid, since, series) && logger_)
        logger_->writeLine(Logger::kError, util::getMessage(msg::FailedToSearchAdditionalImagesIn_3694).c_str());
    if (secondServer && secondCount > 0 &&
        !queries_->selectUpdatedSeries(logger_, secondServer, studyUid, since, series) && logger_)
        logger_->writeLine(Logger::kError, util::getMessage(msg::FailedToSearchAdditionalImagesOn_3695).c_str());
    if (series.empty())
        return;

    FoundSeriesMap found;
    std::string text = " Study:[" + studyUid + "],\n Series:";
    for (std::size_t i = 0; i < series.size(); ++i)
        text += (i ? ", [" : "[") + series[i] + "]";
    // A series the two servers both report, or one reported twice, is held once.
    mergeFound(found, FoundSeriesMap{{studyUid, series}});

    std::shared_ptr<const FoundSeriesMap> snapshot;
    {
        std::lock_guard lock(mutex_);
        mergeFound(found_, found);
        lastAcquisitionTime_ = pollTime;
        snapshot = std::make_shared<const FoundSeriesMap>(found_);
    }
    if (logger_)
        logger_->write(Logger::kDebug,
                       formatMessage(msg::SomeAdditionalImagesFoundFinalUpdate_3696, text, pollTime));
    WindowRegistry::post(targetWindow_.load(), message_, 0, reinterpret_cast<std::intptr_t>(snapshot.get()),
                         snapshot);
}

void AddStorageWatchThread::mergeFound(FoundSeriesMap& into, const FoundSeriesMap& found)
{
    for (const auto& [study, list] : found) {
        auto& held = into[study];
        for (const std::string& uid : list)
            if (std::find(held.begin(), held.end(), uid) == held.end())
                held.push_back(uid);
    }
}

FoundSeriesMap AddStorageWatchThread::getFoundSeries() const
{
    std::lock_guard lock(mutex_);
    return found_;
}

std::string AddStorageWatchThread::getLastAcquisitionTime() const
{
    std::lock_guard lock(mutex_);
    return lastAcquisitionTime_;
}
