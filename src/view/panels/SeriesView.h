#pragma once

// The main frame's pane of the series list of the current study.

#include "view/panels/PaneListView.h"

class SeriesView : public PaneListView {
    Q_OBJECT
public:
    using PaneListView::PaneListView;
};
