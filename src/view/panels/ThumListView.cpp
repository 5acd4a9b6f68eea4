#include "view/panels/ThumListView.h"

#include "view/panels/SeriesThumbList.h"

#include <QLayout>
#include <QListWidget>

ThumListView::ThumListView(QWidget* parent) : PaneListView(parent), thumbs_(new SeriesThumbList(this))
{
    // The thumbnails take the place of the pane's list.
    getListWnd()->hide();
    layout()->addWidget(thumbs_);
}

ThumListView::~ThumListView() = default;

void ThumListView::setStudy(StudyInfo* study)
{
    thumbs_->setStudy(study);
}
