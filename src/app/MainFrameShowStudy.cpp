// Showing a study: the opened studies installed as the document's patient,
// the study checked against the patient's modality filter, its series
// listed, and the whole study or the series the caller names handed to
// the series-into-stacks step. Also the frame's small services of the
// showing: its switches, its posted messages and its message boxes.

#include "app/MainFrame.h"

#include "app/base/QXApp.h"
#include "dicom/SFDicomFile.h"
#include "model/BiplaneUtil.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "dicom/CTagDic.h"
#include "dicom/SOPClassInfo.h"
#include "platform/WindowMessageEvent.h"
#include "settings/IniFile.h"
#include "settings/MovieSettings.h"
#include "settings/config/QXImageConf.h"
#include "ui/CommandEvent.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "view/imageview/QXImageView.h"
#include "view/pane/QXImageWnd.h"
#include "view/panels/PatientInfoView.h"
#include "view/panels/PersonalHistoryView.h"
#include "view/panels/ThumListView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

namespace {

constexpr int kShowStudyPatientId = 1;
constexpr int kShowStudyUid = 12;
constexpr int kShowStudyStoredModality = 27;
constexpr int kShowStudyModality = 120;
constexpr int kShowSeriesKey = 0;
constexpr int kShowSeriesNumber = 1;
constexpr int kShowSourceToRetrieve = 5;
constexpr int kShowMacroBase = 33399;

} // namespace

MainFrame::ShowOptions MainFrame::readShowOptions() const
{
    if (fixedShowOptions_)
        return *fixedShowOptions_;
    ShowOptions o;
    if (IAppContext* app = util::appContext()) {
        if (const IniFile* startup = app->getIniFile(1)) {
            o.qrAcquisitionConfirm = startup->getBool("SERVER", "QR_ACQUISITION_CONFIRM", false);
            o.thumbnailStripMode = startup->getBool("MODE", "VELDAROS_BETA", true);
            o.lockWindowUpdate = startup->getBool("MODE", "LOCK_WINDOWUPDATE", true);
        }
        if (const IniFile* common = app->getIniFile(0)) {
            o.firstStackIsSopImage = common->getBool("OPTION", "FIRSTSTACK_IS_SOPIMAGE", true);
            o.gspsStackConventional = common->getBool("OPTION", "GSPSSTACK_CONVENTIONAL", true);
            o.viewNonImageAlert = common->getBool("OPTION", "VIEW_NON_IMAGE_ALERT", true);
        }
    }
    if (conf_)
        o.useMiniBrowser = conf_->useMiniBrowser;
    return o;
}

void MainFrame::postToSelf(std::uint32_t message, std::intptr_t wParam)
{
    if (showPosts_.size() >= kMaxShowPosts)
        showPosts_.erase(showPosts_.begin());
    showPosts_.push_back(ShowPost{message, wParam});
    if (message == kWmCommand)
        QCoreApplication::postEvent(this, new CommandEvent(static_cast<int>(wParam)));
    else
        QCoreApplication::postEvent(this, new WindowMessageEvent(message, wParam, 0));
    if (logger_)
        logger_->write(Logger::kDebug, "posted " + std::to_string(message) + " wParam " + std::to_string(wParam));
}

void MainFrame::postMacro(int number)
{
    if (number >= 1 && number <= 99)
        postToSelf(kWmCommand, kShowMacroBase + number);
}

void MainFrame::fillStackBeep()
{
    if (conf_ && conf_->fillStackBeep) {
        ++beeps_;
        QApplication::beep();
    }
}

int MainFrame::askMessage(int messageId, int style)
{
    if (logger_)
        logger_->write(Logger::kDebug, util::getMessage(messageId));
    if (showHooks_.messageBox)
        return showHooks_.messageBox(messageId, style);
    if (IAppContext* app = util::appContext())
        return app->showText(util::getMessage(messageId), style);
    return IAppContext::kAnswerCancel;
}

void MainFrame::attachViewer(QXImageDoc* document, QXImageConf* conf, QXImageView* view)
{
    setDocument(document);
    setConf(conf);
    // Reloaded display profiles reach the loaded studies as at installation.
    if (document && conf)
        document->setStudyProfileApplier([conf](StudyInfo* study) { conf->applyStudyProfile(study, false); });
    if (view) {
        view->setDocument(document);
        view->setConf(conf);
        m_view = view;
        setCentralWidget(view);
    }
}

bool MainFrame::showOpenedStudies(const StudyInfoList& studies)
{
    StudyInfo* shown = installOpenedStudies(studies);
    if (!shown)
        return false;
    if (!isVisible()) {
        // At start-up the request comes before the frame has its place and
        // size: the stacks are made for the panes it will have.
        pendingShowUid_ = shown->getValue(kShowStudyUid, 0);
        showPendingStudy(0);
        return true;
    }
    pendingShowUid_.clear();
    showStudy(document_->getCurrentPatient(), shown, true, "", "", "");
    return true;
}

StudyInfo* MainFrame::installOpenedStudies(const StudyInfoList& studies)
{
    if (!document_ || studies.size() == 0)
        return nullptr;
    StudyInfo* first = studies.at(0);
    if (!clearDisplayedStudy(false, false))
        return nullptr;
    // The studies of the first study's patient, as the patient's copies.
    StudyInfoList same(false);
    const std::string patientId = first->getValue(kShowStudyPatientId, 0);
    for (StudyInfo* study : studies.studies())
        if (study->getValue(kShowStudyPatientId, 0) == patientId)
            same.add(study);
    auto* patient = new PatientInfo();
    patient->setFromStudy(*first);
    patient->addStudies(same, false);
    // The patient's copies of the series take copies of their images.
    for (StudyInfo* source : same.studies()) {
        StudyInfo* held = patient->findStudyByUID(source->getValue(kShowStudyUid, 0));
        if (!held)
            continue;
        for (int i = 0; i < held->getChildCount(); ++i) {
            SeriesInfo* series = held->getSeries(i);
            if (!series || series->getImageCount() != 0)
                continue;
            for (int k = 0; k < source->getChildCount(); ++k)
                if (const SeriesInfo* from = source->getSeries(k);
                    from && from->getValue(kShowSeriesKey, 0) == series->getValue(kShowSeriesKey, 0)) {
                    series->appendImageCopies(from->getImageList());
                    break;
                }
        }
    }
    patient->organize(first->getValue(kShowStudyUid, 0));
    if (!document_->installPatient(patient)) {
        // Refused while a dialog of the document runs.
        delete patient;
        return nullptr;
    }
    if (conf_)
        conf_->applyProfiles(patient, false);
    StudyInfo* shown = patient->findStudyByUID(first->getValue(kShowStudyUid, 0));
    if (!shown && patient->getStudies().size() > 0)
        shown = patient->getStudies().at(0);
    return shown;
}

void MainFrame::showPendingStudy(int attempt)
{
    QTimer::singleShot(attempt == 0 ? 0 : kPendingShowRetryMs, this, [this, attempt] {
        if (pendingShowUid_.empty())
            return;
        if (!isVisible() && attempt < kPendingShowTries) {
            showPendingStudy(attempt + 1);
            return;
        }
        const std::string uid = std::move(pendingShowUid_);
        pendingShowUid_.clear();
        PatientInfo* patient = document_ ? document_->getCurrentPatient() : nullptr;
        if (StudyInfo* study = patient ? patient->findStudyByUID(uid) : nullptr)
            showStudy(patient, study, true, "", "", "");
    });
}

void MainFrame::showStudyInPanels(PatientInfo* patient, StudyInfo* study, bool thumbnailStripMode)
{
    if (!patient && document_)
        patient = document_->getCurrentPatient();
    if (m_patientInfoView)
        m_patientInfoView->setPatient(patient);
    // In the thumbnail-strip mode the history list keeps its selection.
    if (m_historyView)
        m_historyView->setStudies(patient, thumbnailStripMode ? nullptr : study);
    if (m_thumbView)
        m_thumbView->setStudy(study);
}

void MainFrame::showStudy(PatientInfo* patient, StudyInfo* study, bool showSeries, const std::string& seriesKey,
                          const std::string& seriesNumber, const std::string& imageKey)
{
    if (!study)
        return;
    // 2. The patient's modality filter decides on its main study.
    if (patient) {
        std::vector<std::string> modalities;
        std::vector<PatientInfo::MarkDefinition> marks;
        patient->getFilter(modalities, marks);
        if (!modalities.empty()) {
            const StudyInfo* main = patient->getReferenceStudy() ? patient->getReferenceStudy() : study;
            const std::string& stored = main->getValue(kShowStudyStoredModality, 0);
            const std::string& shown = main->getValue(kShowStudyModality, 0);
            bool match = false;
            for (const std::string& m : modalities)
                if (m == stored || m == shown)
                    match = true;
            if (!match) {
                askMessage(msg::TheMainStudyCannotBeDisplayed_2331, 0x40);
                return;
            }
        }
    }
    const ShowOptions options = readShowOptions();
    // 3. Loading.
    if (study->getChildCount() == 0) {
        if (study->getSourceKind() == kShowSourceToRetrieve && options.qrAcquisitionConfirm) {
            constexpr int kYesNoQuestionSecond = 0x4 | 0x20 | 0x100;
            if (askMessage(msg::AcquireImagesFromAnotherServerIt_2332, kYesNoQuestionSecond) != IAppContext::kAnswerYes)
                return;
        }
        if (document_)
            document_->loadSeries(patient, study, "");
    }
    // 4. The lists: in the thumbnail-strip mode the document's current
    // study date; the study panels show the patient, the patient's studies
    // and the study's series.
    if (document_) {
        if (options.thumbnailStripMode) {
            document_->setCurrentStudyDate(study->getStudyDateValue());
            document_->notify(QXImageDoc::kCurrentStudyChanged, 0);
        } else {
            document_->notify(QXImageDoc::kCurrentStudyChanged, 0);
        }
    }
    showStudyInPanels(patient, study, options.thumbnailStripMode);
    if (!showSeries)
        return;
    // 7. Companion windows are not opened by this program yet.
    if (seriesKey.empty() && seriesNumber.empty()) {
        if (m_zaDevizoStarted)
            return;
        showSeriesInStacks({study}, true, false, 0, false);
        return;
    }
    if (logger_)
        logger_->write(Logger::kDebug, "seriesCount = " + std::to_string(study->getChildCount()));
    std::vector<TreeItem*> list;
    bool matched = false;
    const bool useBiplane = conf_ ? conf_->useBiplane : true;
    for (int i = 0; i < study->getChildCount(); ++i) {
        SeriesInfo* series = study->getSeries(i);
        if (!series)
            continue;
        if ((!seriesNumber.empty() && seriesNumber != series->getValue(kShowSeriesNumber, 0))
            || (!seriesKey.empty() && seriesKey != series->getValue(kShowSeriesKey, 0)))
            continue;
        matched = true;
        if (std::string referenced; !m_zaDevizoStarted && useBiplane && util::isMovieModality(series)
                                    && readPlaneB(series->getFirstImage(), referenced) && !referenced.empty())
            if (SeriesInfo* a = BiplaneUtil::findSeriesOfImage(referenced, study, logger_))
                series = a;
        const int index = imageKey.empty() ? -1 : series->indexOfImage(imageKey, 0);
        if (index < 0 || !series->setThumbnailIndex(index))
            series->resetThumbnailIndex();
        if (!m_zaDevizoStarted) {
            list.push_back(series);
        } else if (ImageInfo* thumb = series->getThumbnailImage(false)) {
            const int category = ImageModel::dictionary()->findSOPClassByText(thumb->getAttr(ImageAttr::SopClassUid).c_str());
            if (category == SOPClassInfo::kPdf)
                list.push_back(series);
        }
    }
    if (!matched && !m_zaDevizoStarted) {
        askMessage(msg::CannotDisplayImageBecauseNonDisplay_3703, 0x40);
        return;
    }
    if (!list.empty())
        showSeriesInStacks(list, false, false, 0, false);
}
