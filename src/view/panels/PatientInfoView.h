#pragma once

// The main frame's pane of the patient information of the current patient.

#include "view/panels/PaneListView.h"

class PatientInfoView : public PaneListView {
    Q_OBJECT
public:
    using PaneListView::PaneListView;
};
