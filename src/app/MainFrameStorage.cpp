// The added-storage watch of the main frame: the watch thread for the shown
// patient's main study, re-timed by the [ADDSTORAGE_INFO] settings, and the
// added series it posts into the document.

#include "app/MainFrame.h"

#include "model/AddStorageData.h"
#include "model/StudyInfo.h"
#include "model/document/QXImageDoc.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

namespace {
constexpr int kWebServerSource = StudyInfo::kSourceServer;
}

void MainFrame::setServerConnection(VMkRequester* server, AddStorageWatchThread::IServerQueries* queries)
{
    server_ = server;
    queries_ = queries;
}

void MainFrame::stopWatch()
{
    if (watch_) {
        watch_->stop();
        watch_.reset();
    }
}

void MainFrame::watchAddedStorage(StudyInfo* mainStudy)
{
    currentStudy_ = mainStudy;
    if (!mainStudy || !document_ || !server_ || !queries_)
        return;
    const AddStorageData* data = document_->getAddStorageData();
    if (data->lastAcquisitionTime.empty())
        return;
    stopWatch();
    if (mainStudy->getSourceKind() != kWebServerSource) {
        if (logger_)
            logger_->writeLine(Logger::kDebug, util::getMessage(msg::DoNotMonitorAdditionalImagesIf_3684).c_str());
        return;
    }
    auto watch = std::make_unique<AddStorageWatchThread>(
        logger_, mainStudy, userName_, AddStorageSettings::intervalMs(settings_.interval), data->lastAcquisitionTime,
        server_, AddStorageWatchThread::kStorageAddedMessage, queries_);
    watch->setTargetWindow(windowId_);
    if (!watch->createSuspended())
        return;  // deleted with the object
    watch->start();
    watch_ = std::move(watch);
}

void MainFrame::applyAddStorageSettings()
{
    if (settings_.use && settings_.useRequest) {
        if (watch_)
            watch_->setInterval(AddStorageSettings::intervalMs(settings_.interval));
        else
            watchAddedStorage(currentStudy_);
    } else {
        stopWatch();
    }
}

void MainFrame::onStorageAdded(const void* foundSeries)
{
    if (!settings_.use || !foundSeries || !document_)
        return;
    document_->getAddStorageData()->addedSeries = *static_cast<const FoundSeriesMap*>(foundSeries);
    ++storageNotices_;
    document_->notify(QXImageDoc::kAddStorageChanged, 0);
}

