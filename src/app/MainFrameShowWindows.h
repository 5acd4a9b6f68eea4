#pragma once

// The windows the frame opens for the non-image objects of a study and
// for documents, made on first use (MainFrameDocumentObjects.cpp owns
// their deletion).

#include "app/MainFrame.h"

#include <memory>

class CWaveForm;
class MiniBrwDlg;
class OpenCPIDlg;
class OpenECGDlg;
class OpenKINDlg;
class OpenPDFDlg;
class OpenSRDlg;

struct MainFrame::ShowWindows {
    std::unique_ptr<OpenSRDlg> sr;
    std::unique_ptr<OpenKINDlg> kin;
    std::unique_ptr<OpenCPIDlg> cpi;
    std::unique_ptr<OpenPDFDlg> pdf;
    std::unique_ptr<OpenECGDlg> ecg;
    std::unique_ptr<CWaveForm> waveForm;
    std::unique_ptr<MiniBrwDlg> miniBrowser;
};
