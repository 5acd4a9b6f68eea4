#pragma once

// The local print job as the image view fills it. The view sets the type,
// clears the error, names the source panes (each with the screen rectangle
// of its client area) and either prints at once or runs the print settings
// dialog. This least engine records what it was given: its layout and
// print steps and its dialog succeed and draw nothing unless a test or the
// printing windows put their own steps in.

#include "util/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;
class QXImageDoc;
class QXImageWnd;

struct PrintPaneInfo {
    QXImageWnd* pane = nullptr;
    RECT screenRect{};
};

class ViewPrintEngine {
public:
    // The process's engine.
    static ViewPrintEngine& instance();

    void setView(QWidget* v) { view = v; }
    QWidget* getView() const { return view; }
    void clearPaneInfos() { paneInfos.clear(); }
    void selectTargetIndex(int page) { targetPages.assign(1, page); }

    // Lays out the page from the visible panes of the view (quick prints).
    bool readyToPrint(bool quick);
    bool print(bool quick);
    // The print settings dialog for the view and the document, modal.
    void runSetupDialog(QWidget* owner, QXImageDoc* document);

    int localPrintType = 0;
    std::string errorText;
    bool errorIsError = false;
    int pageCount = 0;
    std::vector<int> targetPages;
    std::vector<PrintPaneInfo> paneInfos;
    RECT viewWindowRect{};

    // Steps put in by the printing windows (or tests); empty: success.
    std::function<bool(ViewPrintEngine&, bool quick)> readyStep;
    std::function<bool(ViewPrintEngine&, bool quick)> printStep;
    std::function<void(ViewPrintEngine&, QWidget* owner, QXImageDoc* document)> dialogStep;
    int dialogRuns = 0;
    int printRuns = 0;

private:
    QWidget* view = nullptr;
};
