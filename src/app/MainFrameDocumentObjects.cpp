// Document objects on screen: a waveform in the ECG window, presentation
// states applied to a pane, and the frame's document dialogs, waveform
// window and mini browser, made on first use.

#include "app/MainFrame.h"
#include "app/MainFrameShowWindows.h"

#include "app/widgets/MiniBrwDlg.h"
#include "dicom/document/DocumentObject.h"
#include "dicom/document/PresentationObject.h"
#include "dicom/document/widgets/OpenDocDlg.h"
#include "model/ImageInfo.h"
#include "model/ImageAttr.h"
#include "model/ImageInfoList.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "settings/profile/ProfileList.h"
#include "util/Logger.h"
#include "view/imageview/QXImageView.h"
#include "view/pane/QXImageWnd.h"
#include "waveform/widgets/CWaveForm.h"

void MainFrame::ShowWindowsDeleter::operator()(ShowWindows* windows) const
{
    delete windows;
}

MainFrame::ShowWindows& MainFrame::showWindows()
{
    if (!showWindows_)
        showWindows_.reset(new ShowWindows);
    return *showWindows_;
}

namespace {

template<typename Dialog>
Dialog* made(std::unique_ptr<Dialog>& slot, QWidget* owner)
{
    if (!slot)
        slot = std::make_unique<Dialog>(owner);
    return slot.get();
}

} // namespace

OpenSRDlg* MainFrame::srDlg() { return made(showWindows().sr, this); }
OpenKINDlg* MainFrame::kinDlg() { return made(showWindows().kin, this); }
OpenCPIDlg* MainFrame::cpiDlg() { return made(showWindows().cpi, this); }
OpenPDFDlg* MainFrame::pdfDlg() { return made(showWindows().pdf, this); }
OpenECGDlg* MainFrame::ecgDlg() { return made(showWindows().ecg, this); }

int MainFrame::onDocumentDialogMessage(std::uint32_t message)
{
    struct Handler {
        std::uint32_t message;
        const char* name;
        bool readyRule;
    };
    static constexpr Handler kHandlers[] = {
        {0x444, "MainFrame::onOpenSR", true},  {0x445, "MainFrame::onOpenKIN", true},
        {0x446, "MainFrame::onOpenCPI", true}, {0x447, "MainFrame::onOpenPDF", true},
        {0x448, "MainFrame::onOpenECG", false},
    };
    const Handler* handler = nullptr;
    for (const Handler& h : kHandlers)
        if (h.message == message)
            handler = &h;
    if (!handler)
        return 0;
    if (handler->readyRule && !isReady()) {
        log(Logger::kDebug, std::string(handler->name) + "(" + std::to_string(__LINE__) +
                                ") ... includeing initinstance rightnow... return.");
        return 111;
    }
    // The choice in the dialog comes with the document dialogs' feature;
    // until then the offer is logged and the dialog keeps it.
    OpenDocDlg* dialog = message == 0x444   ? static_cast<OpenDocDlg*>(srDlg())
                         : message == 0x445 ? static_cast<OpenDocDlg*>(kinDlg())
                         : message == 0x446 ? static_cast<OpenDocDlg*>(cpiDlg())
                         : message == 0x447 ? static_cast<OpenDocDlg*>(pdfDlg())
                                            : static_cast<OpenDocDlg*>(ecgDlg());
    log(Logger::kDebug, std::string(handler->name) + ": " + std::to_string(dialog->images().size()) +
                            " objects offered");
    return 0;
}

CWaveForm* MainFrame::waveForm() const
{
    return showWindows_ ? showWindows_->waveForm.get() : nullptr;
}

MiniBrwDlg* MainFrame::miniBrowser() const
{
    return showWindows_ ? showWindows_->miniBrowser.get() : nullptr;
}

bool MainFrame::openWaveform(ImageInfo* image)
{
    if (!image || !image->getStudy())
        return false;
    // Studies of the server and of DICOMweb have no local file here.
    const int kind = image->getStudy()->getSourceKind();
    if (kind == 1 || kind == 8)
        return false;
    const std::string file = image->getDicomPath();
    if (file.empty())
        return false;
    ShowWindows& windows = showWindows();
    windows.waveForm.reset();
    windows.waveForm = std::make_unique<CWaveForm>(this, file, image);
    windows.waveForm->show();
    return true;
}

bool MainFrame::applyPresentationStates(const ImageInfoList& states)
{
    if (!m_view || !document_)
        return false;
    QXImageWnd* pane = m_view->findImageWnd(false, false);
    if (!pane)
        pane = m_view->getActiveWnd(false);
    if (!pane) {
        fillStackBeep();
        return false;
    }
    if (showHooks_.applyStates && showHooks_.applyStates(pane, states) && pane->getImageModel()) {
        pane->updateBackBuffer(-1, false);
        selectShownModel(pane->getImageModel());
    }
    if (QXImageWnd* active = m_view->getActiveWnd(false))
        active->setFocus();
    return true;
}

bool MainFrame::showImagesInPane(QXImageWnd* pane, const std::vector<ImageInfo*>& images)
{
    ImageModel* model = pane ? pane->getImageModel() : nullptr;
    if (!model || images.empty() || !images.front())
        return false;
    const StudyInfo* source = images.front()->getStudy();
    std::unique_ptr<StudyInfo> study(source ? source->clone(false) : new StudyInfo(1));
    std::size_t i = 0;
    while (i < images.size()) {
        ImageInfoList run;
        const std::string uid = images[i] ? images[i]->getAttr(ImageAttr::SeriesInstanceUid) : std::string();
        for (; i < images.size() && images[i] && images[i]->getAttr(ImageAttr::SeriesInstanceUid) == uid; ++i)
            run.push_back(images[i]);
        if (run.empty()) {
            ++i;  // a missing record ends a run
            continue;
        }
        auto* series = new SeriesInfo(study.get(), false);
        series->setFromImage(run.front());
        series->appendImageCopies(run);
        study->addChild(series);
    }
    if (study->getChildCount() == 0 || !model->setSeries(study.get(), true, true))
        return false;
    pane->updateLayoutMetrics(true);
    return true;
}

bool MainFrame::showReferencedImages(std::shared_ptr<DocumentObject> object)
{
    if (!document_)
        return false;
    document_->setDocumentObject(object);
    if (!object || !m_view)
        return false;
    QXImageWnd* pane = m_view->findImageWnd(false, true);
    if (!pane)
        pane = m_view->getActiveWnd(false);
    if (!pane) {
        fillStackBeep();
        return false;
    }
    if (!showImagesInPane(pane, object->referencedImages))
        return false;
    selectShownModel(pane->getImageModel());
    pane->updateBackBuffer(-1, false);
    return true;
}

bool MainFrame::showPresentation(PresentationObject* object)
{
    if (!object || !document_ || !m_view)
        return false;
    // Presentations with a layout of their own come with the reading
    // states.
    if (object->hasOwnLayout)
        return false;
    ProfileList* profiles = conf_ ? conf_->profiles.get() : nullptr;
    const ProfileLayout* profile = profiles && object->study ? profiles->findForImage(object->study) : nullptr;
    if (!profile || object->items.empty())
        return false;
    clearDisplayedStudy(false, false);
    fitLayoutToStacks(profile, static_cast<int>(object->items.size()));
    if (object->presentationPart)
        document_->setPresentationObject(object->presentationPart);
    std::vector<QXImageWnd*> shown;
    ImageModel* first = nullptr;
    for (const PresentationObject::DisplayItem& item : object->items) {
        QXImageWnd* pane = m_view->findImageWnd(false, false);
        if (!pane && object->items.size() == 1)
            pane = m_view->getActiveWnd(false);
        if (!pane) {
            fillStackBeep();
            break;
        }
        if (showImagesInPane(pane, item.images)) {
            shown.push_back(pane);
            if (!first)
                first = pane->getImageModel();
        }
    }
    for (QXImageWnd* pane : shown)
        pane->updateBackBuffer(-1, false);
    selectShownModel(first);
    if (QXImageWnd* active = m_view->getActiveWnd(false))
        active->setFocus();
    return true;
}
