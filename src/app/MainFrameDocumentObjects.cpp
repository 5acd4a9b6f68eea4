// Document objects on screen: a waveform in the ECG window, presentation
// states applied to a pane, and the frame's document dialogs, waveform
// window and mini browser, made on first use.

#include "app/MainFrame.h"

#include "app/widgets/MiniBrwDlg.h"
#include "dicom/document/widgets/OpenDocDlg.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoList.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "util/Logger.h"
#include "view/imageview/QXImageView.h"
#include "view/pane/QXImageWnd.h"
#include "waveform/widgets/CWaveForm.h"

struct MainFrame::ShowWindows {
    std::unique_ptr<OpenSRDlg> sr;
    std::unique_ptr<OpenKINDlg> kin;
    std::unique_ptr<OpenCPIDlg> cpi;
    std::unique_ptr<OpenPDFDlg> pdf;
    std::unique_ptr<OpenECGDlg> ecg;
    std::unique_ptr<CWaveForm> waveForm;
    std::unique_ptr<MiniBrwDlg> miniBrowser;
};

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
    if (!view_ || !document_)
        return false;
    QXImageWnd* pane = view_->findImageWnd(false, false);
    if (!pane)
        pane = view_->getActiveWnd(false);
    if (!pane) {
        fillStackBeep();
        return false;
    }
    if (showHooks_.applyStates && showHooks_.applyStates(pane, states) && pane->getImageModel()) {
        pane->updateBackBuffer(-1, false);
        selectShownModel(pane->getImageModel());
    }
    if (QXImageWnd* active = view_->getActiveWnd(false))
        active->setFocus();
    return true;
}
