#pragma once

// An image view on the offscreen platform over a document whose stacks
// hold constant synthetic images, with the viewer settings of the test.

#include "../pane/PaneFixtures.h"

#include "settings/config/QXImageConf.h"
#include "view/imageview/QXImageView.h"
#include "view/printengine/ViewPrintEngine.h"

#include "util/Logger.h"

#include <QApplication>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace view_test {

// Keeps the view's hooks and the print-dialog flag of a test to itself.
struct ViewSettingsScope {
    ViewSettingsScope() : hooks(QXImageView::hooks()) {}
    ~ViewSettingsScope()
    {
        QXImageView::hooks() = hooks;
        QXImageView::printDialogOpen() = false;
    }
    QXImageView::Hooks hooks;
    pane_test::PaneSettingsScope pane;
};

// Fills a stack with one constant image (a 1 x 1 division) and makes it ready.
inline void fill(ImageModel* model, int value)
{
    model->setImages({pane_test::constantRecord(value)}, true);
    model->setPanelDivide(1, 1, 0);
    model->setReady(true);
}

// The process's log for the time of a test, written to a folder of its own.
struct LogCapture {
    LogCapture() : log(Logger::kDebug, dir.path().toStdString().c_str(), "view", 0) { Logger::setProcessLogger(&log); }
    ~LogCapture() { Logger::clearProcessLogger(&log); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string text() const
    {
        std::ifstream in(log.dayFilePath(Logger::today()));
        std::stringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static int count(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }
    QTemporaryDir dir;
    Logger log;
};

struct ViewScene {
    explicit ViewScene(int columns = 2, int rows = 2, int width = 801, int height = 601, bool sidePanels = false)
    {
        conf.panelColumns = columns;
        conf.panelRows = rows;
        view.setDocument(&doc);
        view.setConf(&conf);
        view.setPrintEngine(&engine);
        view.resize(width, height);
        // No side panels unless a test asks for them.
        view.setMediaViewerPanels(sidePanels);
        view.onInitialUpdate();
        view.show();
        view.recalcLayout(true);
        // The panes of the first layout (when showing laid out) go now.
        QCoreApplication::processEvents();
    }
    QXImageWnd* pane(int i) const { return view.getWnd(i); }
    ImageModel* model(int i) const { return view.getWnd(i)->getImageModel(); }
    void relayout(bool rebuild = false) { view.recalcLayout(rebuild); }

    ViewSettingsScope scope;
    QXImageDoc doc;
    QXImageConf conf;
    ViewPrintEngine engine;
    QXImageView view;
};

inline QRect rectOf(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

} // namespace view_test
