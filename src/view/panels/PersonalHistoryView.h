#pragma once

// The main frame's pane of the personal history: the patient's studies by date.

#include "view/panels/PaneListView.h"

class PatientInfo;
class StudyInfo;

class PersonalHistoryView : public PaneListView {
    Q_OBJECT
public:
    using PaneListView::PaneListView;

    // A line a study of the patient, in the patient's order: the study date,
    // modalities and description; the current study selected (null: none).
    void setStudies(PatientInfo* patient, const StudyInfo* current);
};
