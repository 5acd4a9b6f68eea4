#pragma once

// The main frame's pane of the personal history: the patient's studies by date.

#include "view/panels/PaneListView.h"

class PersonalHistoryView : public PaneListView {
    Q_OBJECT
public:
    using PaneListView::PaneListView;
};
