#pragma once

// The main frame's pane of the thumbnail list of the current study's series.

#include "view/panels/PaneListView.h"

class ThumListView : public PaneListView {
    Q_OBJECT
public:
    using PaneListView::PaneListView;
};
