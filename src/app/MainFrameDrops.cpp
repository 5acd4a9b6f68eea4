// What a drop on a pane asks of the main frame: the panes of two stacks
// trade places or one moves to another's place, and a stack dropped for
// stereo becomes the partner of the pane's stack.

#include "app/MainFrame.h"

#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "view/imageview/QXImageView.h"

#include <algorithm>

bool MainFrame::moveStackWnd(ImageModel* source, ImageModel* target, bool swap)
{
    // The view names the stacks the other way round: the second one moves
    // to the place of the first.
    return m_view && m_view->moveStackWnd(target, source, swap);
}

bool MainFrame::moveListStack(ImageModel*, ImageModel*, bool)
{
    // The series-list panels show no stacks yet: nothing to move there.
    return false;
}

bool MainFrame::pairStereo(ImageModel* target, ImageModel* source)
{
    if (!target || !source || target == source || !target->hasFocusImage() || !source->hasFocusImage() ||
        target->isStereo() || source->isStereo())
        return false;
    if (document_) {
        document_->setMultiSelect(false);
        document_->selectModel(target, -1, true, false);
    }
    source->matchScaleTo(target->getFocusImage());
    source->captureSyncReference();
    target->captureSyncReference();
    // Each image takes a copy of the source's image at its place as its
    // partner; images beyond the source's end stay single.
    const std::vector<ImageInfo*>& images = target->getImageList();
    const std::vector<ImageInfo*>& partners = source->getImageList();
    const std::size_t count = std::min(images.size(), partners.size());
    for (std::size_t i = 0; i < count; ++i)
        if (images[i] && partners[i])
            images[i]->setPairedImage(partners[i]->clone(false), true);
    target->setPairedImages(true);
    source->clear();
    return true;
}

bool MainFrame::dropFromList(QWidget*, int, int)
{
    // The search, history and thumbnail lists that such drops come from are
    // not part of this viewer yet: the drop opens nothing.
    return false;
}
