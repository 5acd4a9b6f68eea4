// Series into stacks: the records a caller hands over become stacks in
// the view's panes (or in the document's free stacks), the study's display
// profile deciding the placement and the grid for the first placed item;
// non-image objects go to the document dialogs or open directly.

#include "app/MainFrame.h"

#include "dicom/CTagDic.h"
#include "dicom/SOPClassInfo.h"
#include "dicom/document/widgets/OpenDocDlg.h"
#include "dicom/SFDicomFile.h"
#include "model/BiplaneUtil.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoList.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "settings/profile/ProfileLayout.h"
#include "settings/profile/ProfileList.h"
#include "ui/ScopedCursor.h"
#include "ui/WindowUtil.h"
#include "util/MessageIds.h"
#include "view/imageview/QXImageView.h"
#include "view/pane/QXImageWnd.h"

#include <QApplication>

namespace {

constexpr int kLevelStudy = 1;
constexpr int kLevelSeries = 2;
constexpr int kStudyUid = 12;
constexpr const char* kStructuredDisplay = "1.2.840.10008.5.1.4.1.1.131";
// The user messages that run the document dialogs.
constexpr std::uint32_t kOpenSrMessage = 0x444;
constexpr std::uint32_t kOpenKinMessage = 0x445;
constexpr std::uint32_t kOpenCpiMessage = 0x446;
constexpr std::uint32_t kOpenPdfMessage = 0x447;
constexpr std::uint32_t kOpenEcgMessage = 0x448;

int categoryOf(const ImageInfo* image)
{
    if (!image)
        return SOPClassInfo::kImage;
    const int c = ImageModel::dictionary()->findSOPClassByText(image->getAttr(ImageAttr::SopClassUid).c_str());
    return c < 0 ? SOPClassInfo::kImage : c;
}

// The five lists of non-image objects of one call.
struct ObjectLists {
    ImageInfoList documents, keyObjects, presentations, pdfs, waveforms;

    // Categories 1 to 7 collect the series' images; false for the others.
    bool collect(int category, SeriesInfo& series)
    {
        ImageInfoList* list = nullptr;
        switch (category) {
        case SOPClassInfo::kWaveform: list = &waveforms; break;
        case SOPClassInfo::kPresentationState: list = &presentations; break;
        case SOPClassInfo::kMeasurement:
        case SOPClassInfo::kStructuredReport:
        case SOPClassInfo::kProcedureLog: list = &documents; break;
        case SOPClassInfo::kKeyObject: list = &keyObjects; break;
        case SOPClassInfo::kPdf: list = &pdfs; break;
        default: return false;
        }
        for (ImageInfo* image : series.getImageList())
            list->push_back(image);
        return true;
    }
};

// The profile's fixed division, columns then rows, each at least 1.
void fixedDivision(const ProfileLayout& p, int& columns, int& rows)
{
    columns = p.fixDivide.x < 1 ? 1 : p.fixDivide.x;
    rows = p.fixDivide.y < 1 ? 1 : p.fixDivide.y;
}

// The wait cursor, the frame's suspended drawing and the paused background
// loading of one placement, released in reverse order on every way out.
struct PlacementScope {
    PlacementScope(QWidget* frame, QXImageDoc* doc, bool lockDrawing)
        : updateLock(frame), locked(lockDrawing && updateLock.lock()), locker(doc)
    {
    }
    ScopedCursor cursor;
    WindowUpdateLock updateLock;
    bool locked;
    BGImageThreadLocker locker;
};

} // namespace

bool MainFrame::fillPane(QXImageWnd* pane, TreeItem* item, int focusIndex)
{
    ImageModel* model = pane ? pane->getImageModel() : nullptr;
    if (!model || !item)
        return false;
    if (!model->setSeries(item, true, true))
        return false;
    if (focusIndex >= 0)
        model->setFocusIndex(focusIndex);
    pane->updateLayoutMetrics(true);
    return true;
}

void MainFrame::applyPanelDivision(const ProfileLayout& profile, int newStacks, int layoutMode)
{
    if (layoutMode == 0) {
        if (profile.autoDivide == ProfileLayout::divideFix && document_ && document_->countReadyModels() == 0) {
            if (conf_) {
                fixedDivision(profile, conf_->panelColumns, conf_->panelRows);
                conf_->layoutSingleMonitor = profile.singleMonitor;
                conf_->layoutJoinMonitor = !profile.singleMonitor && conf_->monitorRowCol.y > 1 && profile.joinMonitor;
            }
            updateLayout();
        } else if (profile.autoDivide != ProfileLayout::divideDont) {
            fitLayoutToStacks(&profile, newStacks);
        }
    } else if (layoutMode == 1) {
        fitLayoutToStacks(&profile, newStacks);
    }
    if (profile.allStack && document_)
        document_->ensureModelCount(document_->countReadyModels() + newStacks, false, nullptr);
}

void MainFrame::selectShownModel(ImageModel* model)
{
    if (!document_ || !model)
        return;
    for (ImageModel* m : document_->models)
        if (m)
            m->setSelected(m == model);
    document_->setActiveModel(model);
}

bool MainFrame::readPlaneB(ImageInfo* first, std::string& referenced) const
{
    referenced.clear();
    if (!first)
        return false;
    if (!first->getDicomFile() && !first->loadDicomFile(ImageModel::dictionary()))
        return false;
    std::string plane;
    if (!BiplaneUtil::getImageBiplaneType(plane, first, nullptr, logger_) || plane != BiplaneUtil::kPlaneB)
        return false;
    BiplaneUtil::getReferencedImageUID(referenced, first->getDicomFile(), logger_);
    return true;
}

void MainFrame::expandToSeries(std::vector<TreeItem*>& out, int skip, const std::vector<TreeItem*>& items)
{
    int counter = 0;
    const bool useBiplane = conf_ ? conf_->useBiplane : true;
    for (TreeItem* item : items) {
        if (!item)
            continue;
        if (item->getLevel() == kLevelSeries) {
            if (counter++ >= skip)
                out.push_back(item);
            continue;
        }
        if (item->getLevel() != kLevelStudy)
            continue;
        auto* study = static_cast<StudyInfo*>(item);
        if (study->getChildCount() == 0 && document_)
            document_->loadSeries(document_->getCurrentPatient(), study, "");
        for (int i = 0; i < study->getChildCount(); ++i) {
            SeriesInfo* series = study->getSeries(i);
            if (!series || counter++ < skip)
                continue;
            std::string referenced;
            // A B plane shows with its A plane: left out when that is here,
            // or when it names none.
            if (useBiplane && readPlaneB(series->getFirstImage(), referenced)
                && (referenced.empty() || BiplaneUtil::findSeriesOfImage(referenced, study, logger_)))
                continue;
            out.push_back(series);
        }
    }
}

void MainFrame::showSeriesInStacks(const std::vector<TreeItem*>& items, bool itemsAreStudies, bool expandStudies,
                                   int layoutMode, bool alertNonImage)
{
    if (!document_)
        return;
    QXImageDoc* doc = document_;
    const ShowOptions options = readShowOptions();
    const PlacementScope scope(this, doc, options.lockWindowUpdate);

    // 2.
    m_prevPatientId = m_curPatientId;
    m_curPatientId = doc->getCurrentPatientId();

    const bool dontStackExisting = conf_ && conf_->dontStackExistSeries;
    auto shownModel = [&](SeriesInfo* series) -> ImageModel* {
        ImageInfo* thumb = series->getThumbnailImage(false);
        if (!thumb)
            return nullptr;
        const StudyInfo* study = series->getStudy();
        return doc->findModelShowing(study ? study->getValue(kStudyUid, 0) : std::string(),
                                     thumb->getAttr(ImageAttr::SeriesInstanceUid),
                                     thumb->getAttr(ImageAttr::SopInstanceUid), false, false);
    };
    // 3.
    int n = static_cast<int>(items.size());
    if (dontStackExisting)
        for (TreeItem* item : items)
            if (item && item->getLevel() == kLevelSeries) {
                auto* series = static_cast<SeriesInfo*>(item);
                if (!series->getThumbnailImage(false) || shownModel(series))
                    --n;
            }

    // 4.
    bool layoutPending = true;
    bool structuredDisplay = false;
    ImageModel* firstToSelect = nullptr;
    ObjectLists lists;
    ProfileList* profiles = conf_ ? conf_->profiles.get() : nullptr;

    bool ended = false;
    for (TreeItem* item : items) {
        if (!item)
            continue;
        StudyInfo* study = nullptr;
        SeriesInfo* series = nullptr;
        ImageInfo* image = nullptr;
        int focus = -1;
        if (item->getLevel() == kLevelStudy) {
            study = static_cast<StudyInfo*>(item);
            if (study->getChildCount() == 0)
                doc->loadSeries(doc->getCurrentPatient(), study, "");
            if (options.firstStackIsSopImage)
                for (int i = 0; i < study->getChildCount() && !series; ++i)
                    if (SeriesInfo* s = study->getSeries(i); s && s->getThumbnailImage(false)
                                                            && categoryOf(s->getThumbnailImage(false)) == SOPClassInfo::kImage)
                        series = s;
            if (!series && study->getChildCount() > 0)
                series = study->getSeries(0);
            image = series ? series->getThumbnailImage(false) : nullptr;
        } else if (item->getLevel() == kLevelSeries) {
            series = static_cast<SeriesInfo*>(item);
            study = series->getStudy();
            image = series->getThumbnailImage(false);
            focus = series->getThumbnailIndex();
            if (dontStackExisting) {
                if (ImageModel* existing = shownModel(series)) {
                    if (!firstToSelect)
                        firstToSelect = existing;
                    continue;
                }
            }
        } else {
            continue;
        }
        if (!study || !series || !image)
            continue;
        // 6.
        const int category = categoryOf(image);
        if (category == SOPClassInfo::kWaveform)
            m_hasWaveform = true;
        lists.collect(category, *series);
        // 7.
        for (const ImageInfo* p : lists.presentations)
            if (p->getAttr(ImageAttr::SopClassUid) == kStructuredDisplay)
                structuredDisplay = true;
        if (structuredDisplay)
            continue;
        // 8.
        if (category != SOPClassInfo::kImage
            && (options.gspsStackConventional || category != SOPClassInfo::kPresentationState))
            continue;
        // 9.
        const ProfileLayout* profile = profiles ? profiles->findForImage(study) : nullptr;
        if (!profile)
            continue;
        // 10.
        if (layoutPending) {
            if (itemsAreStudies && profile->layoutType != ProfileLayout::layoutStudy) {
                if (profile->layoutType == ProfileLayout::layoutSeries) {
                    std::vector<TreeItem*> expanded;
                    expandToSeries(expanded, profile->skipSeries, items);
                    showSeriesInStacks(expanded, false, false, layoutMode, false);
                    postMacro(profile->lastMacro);
                    return;
                }
                if (profile->layoutType == ProfileLayout::layoutCustom && profile->protocols.size() > 0) {
                    applyLayoutProtocol(profile->protocols.front().get(), study);
                    return;
                }
                if (!expandStudies) {
                    if (layoutMode == 0 && profile->autoDivide == ProfileLayout::divideFix && conf_) {
                        fixedDivision(*profile, conf_->panelColumns, conf_->panelRows);
                        updateLayout();
                    }
                    return;
                }
                std::vector<TreeItem*> expanded;
                expandToSeries(expanded, 0, items);
                showSeriesInStacks(expanded, false, false, layoutMode, false);
            }
            applyPanelDivision(*profile, n, layoutMode);
            layoutPending = false;
        }
        // 11.
        QXImageWnd* pane = m_view ? m_view->findImageWnd(false, true) : nullptr;
        // 12.
        if (!pane) {
            bool refused = false;
            if (items.size() == 1) {
                if (options.annotationSaving && !confirmSaveAnnotations(false, nullptr, 0))
                    refused = true;
                if (!refused && options.shutterSaving && !confirmSaveShutters(false, nullptr, 0))
                    refused = true;
                if (!refused && m_view)
                    pane = m_view->getActiveWnd(false);
            }
            if (!pane) {
                ImageModel* free = doc->findFreeModel();
                if (!free) {
                    fillStackBeep();
                    ended = true;
                    break;
                }
                QXImageWnd* freePane = m_view ? m_view->findWndOfModel(free) : nullptr;
                if (!options.gspsStackConventional && category == SOPClassInfo::kPresentationState
                    && !lists.presentations.empty() && freePane && showHooks_.applyStates
                    && showHooks_.applyStates(freePane, lists.presentations)) {
                    freePane->updateBackBuffer(-1, false);
                    selectShownModel(free);
                } else if (free->setSeries(item, true, true, false, false, false, true)) {
                    if (item->getLevel() == kLevelSeries)
                        free->setFocusIndex(focus);
                }
                continue;
            }
        }
        // 13.
        if (fillPane(pane, item, item->getLevel() == kLevelSeries ? focus : -1)) {
            if (!firstToSelect)
                firstToSelect = pane->getImageModel();
        }
        if (item->getLevel() == kLevelStudy)
            postMacro(profile->lastMacro);
    }
    (void)ended;

    // 6. After the loop.
    if (!layoutPending) {
        if (m_view)
            m_view->recalcLayout(false);
    } else if (alertNonImage) {
        if (options.viewNonImageAlert)
            askMessage(msg::TheStackedSeriesContainsAFile_2229, 0x40);
    } else if (!lists.documents.empty()) {
        srDlg()->setImages(lists.documents);
        postToSelf(kOpenSrMessage, 0);
    } else if (!lists.keyObjects.empty()) {
        kinDlg()->setImages(lists.keyObjects);
        postToSelf(kOpenKinMessage, 0);
    } else if (!lists.presentations.empty()) {
        if (structuredDisplay || options.gspsStackConventional) {
            cpiDlg()->setImages(lists.presentations);
            postToSelf(kOpenCpiMessage, 0);
        } else {
            applyPresentationStates(lists.presentations);
        }
    } else if (!lists.pdfs.empty()) {
        pdfDlg()->setImages(lists.pdfs);
        postToSelf(kOpenPdfMessage, 0);
    } else if (lists.waveforms.size() == 1) {
        openWaveform(lists.waveforms.front());
    } else if (!lists.waveforms.empty()) {
        ecgDlg()->setImages(lists.waveforms);
        postToSelf(kOpenEcgMessage, 0);
    }
    // 7.
    if (firstToSelect) {
        if (conf_ && conf_->dropMultiSelectRelease)
            doc->multiSelect = false;
        selectShownModel(firstToSelect);
    }
}

void MainFrame::showAsOneStack(const std::vector<TreeItem*>& items, int layoutMode)
{
    if (!document_)
        return;
    QXImageDoc* doc = document_;
    const ShowOptions options = readShowOptions();
    const PlacementScope scope(this, doc, options.lockWindowUpdate);
    ObjectLists lists;
    ProfileList* profiles = conf_ ? conf_->profiles.get() : nullptr;
    ImageModel* firstToSelect = nullptr;
    ImageModel* stack = nullptr;
    std::vector<QXImageWnd*> refresh;
    bool placed = false;

    for (std::size_t k = 0; k < items.size(); ++k) {
        TreeItem* item = items[k];
        if (!item)
            continue;
        if (stack) {
            // 6. Every later item joins the stack; the last one finishes it.
            bool last = true;
            for (std::size_t j = k + 1; j < items.size(); ++j)
                if (items[j])
                    last = false;
            stack->setSeries(item, false, last);
            continue;
        }
        StudyInfo* study = nullptr;
        SeriesInfo* series = nullptr;
        ImageInfo* image = nullptr;
        if (item->getLevel() == kLevelStudy) {
            study = static_cast<StudyInfo*>(item);
            if (study->getChildCount() == 0)
                doc->loadSeries(doc->getCurrentPatient(), study, "");
            series = study->getChildCount() > 0 ? study->getSeries(0) : nullptr;
            image = series ? series->getThumbnailImage(false) : nullptr;
        } else if (item->getLevel() == kLevelSeries) {
            series = static_cast<SeriesInfo*>(item);
            study = series->getStudy();
            image = series->getThumbnailImage(false);
        } else {
            continue;
        }
        if (!study || !series || !image)
            continue;
        if (item->getLevel() == kLevelSeries) {
            const int category = categoryOf(image);
            if (category != SOPClassInfo::kImage) {
                lists.collect(category, *series);
                continue;
            }
        }
        const ProfileLayout* profile = profiles ? profiles->findForImage(study) : nullptr;
        if (!profile)
            continue;
        applyPanelDivision(*profile, 1, layoutMode);
        QXImageWnd* pane = nullptr;
        const bool toActive = conf_ && conf_->oneStackToActive;
        if (m_view) {
            pane = toActive ? m_view->getActiveWnd(false) : m_view->findImageWnd(false, true);
            if (!pane && toActive)
                pane = m_view->findImageWnd(false, true);
            if (!pane && !toActive) {
                const bool refused = (options.annotationSaving && !confirmSaveAnnotations(false, nullptr, 0))
                                     || (options.shutterSaving && !confirmSaveShutters(false, nullptr, 0));
                if (!refused)
                    pane = m_view->getActiveWnd(false);
            }
        }
        bool last = true;
        for (std::size_t j = k + 1; j < items.size(); ++j)
            if (items[j])
                last = false;
        if (pane) {
            ImageModel* model = pane->getImageModel();
            if (model && model->setSeries(item, true, last)) {
                if (item->getLevel() == kLevelSeries)
                    model->setFocusIndex(series->getThumbnailIndex());
                stack = model;
                firstToSelect = model;
                refresh.push_back(pane);
            }
        } else {
            ImageModel* free = doc->findFreeModel();
            if (!free) {
                fillStackBeep();
                break;
            }
            if (free->setSeries(item, true, last)) {
                if (item->getLevel() == kLevelSeries)
                    free->setFocusIndex(series->getThumbnailIndex());
                stack = free;
            }
        }
        placed = stack != nullptr;
    }
    if (stack)
        stack->setSortKeys(0, true, 0, false);
    if (m_view)
        m_view->recalcLayout(false);
    if (!placed) {
        // Only dialogs that are not open already are used.
        if (!lists.documents.empty() && !srDlg()->isVisible()) {
            srDlg()->setImages(lists.documents);
        } else if (!lists.keyObjects.empty() && !kinDlg()->isVisible()) {
            kinDlg()->setImages(lists.keyObjects);
        } else if (!lists.presentations.empty()) {
            if (options.gspsStackConventional)
                cpiDlg()->setImages(lists.presentations);
            else
                applyPresentationStates(lists.presentations);
        } else if (!lists.pdfs.empty() && !pdfDlg()->isVisible()) {
            pdfDlg()->setImages(lists.pdfs);
        } else if (lists.waveforms.size() == 1) {
            openWaveform(lists.waveforms.front());
        } else if (!lists.waveforms.empty() && !ecgDlg()->isVisible()) {
            ecgDlg()->setImages(lists.waveforms);
        }
    }
    if (firstToSelect) {
        if (conf_ && conf_->dropMultiSelectRelease)
            doc->multiSelect = false;
        selectShownModel(firstToSelect);
    }
    for (QXImageWnd* pane : refresh)
        pane->updateBackBuffer(-1, false);
}
