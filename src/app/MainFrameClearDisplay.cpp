// Clearing the display before a study is shown, as far as showing needs it
// until the full and partial clear with their questions come: every stack
// of the document is emptied and the view keeps its panes. Unsaved
// annotations and shutters are not asked about yet (nothing is edited).

#include "app/MainFrame.h"

#include "model/document/BGImageThreadLocker.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "view/imageview/QXImageView.h"

bool MainFrame::clearDisplayedStudy(bool /*keepPatient*/, bool /*partial*/)
{
    if (!document_)
        return false;
    BGImageThreadLocker locker(document_);
    for (ImageModel* model : document_->models)
        if (model)
            model->clear();
    document_->clearActiveModel();
    m_zaDevizoStarted = false;
    if (m_view && m_view->isInitialUpdateDone())
        m_view->recalcLayout(false);
    return true;
}

bool MainFrame::confirmSaveAnnotations(bool /*all*/, QXImageWnd* /*pane*/, int /*mode*/)
{
    return true;
}

bool MainFrame::confirmSaveShutters(bool /*all*/, QXImageWnd* /*pane*/, int /*mode*/)
{
    return true;
}
