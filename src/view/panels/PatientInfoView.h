#pragma once

// The main frame's pane of the patient information of the current patient.

#include "view/panels/PaneListView.h"

class PatientInfo;

class PatientInfoView : public PaneListView {
    Q_OBJECT
public:
    using PaneListView::PaneListView;

    // One line each: those of the patient's ID, name, sex and birth date
    // that it has (null: the pane is emptied).
    void setPatient(PatientInfo* patient);
};
