#include "view/panels/PaneListView.h"

#include <QListWidget>
#include <QVBoxLayout>

PaneListView::PaneListView(QWidget* parent) : QWidget(parent), list_(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
}

PaneListView::~PaneListView() = default;
