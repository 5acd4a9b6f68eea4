#include "view/panels/PatientInfoView.h"

#include "model/PatientInfo.h"

#include <QListWidget>

#include <algorithm>

void PatientInfoView::setPatient(PatientInfo* patient)
{
    QListWidget* list = getListWnd();
    list->clear();
    if (!patient)
        return;
    const auto add = [list](const std::string& value) {
        if (!value.empty())
            list->addItem(QString::fromStdString(value));
    };
    add(patient->getValue(PatientInfo::kPatientId, 0));
    // The name as the patient's records hold it: its ideographic form, else
    // the whole name, else its alphabetic form.
    for (const int column : {PatientInfo::kName, PatientInfo::kUnicodeName, PatientInfo::kAlphabet})
        if (std::string name = patient->getValue(column, 0); !name.empty()) {
            std::replace(name.begin(), name.end(), '^', ' ');
            add(name);
            break;
        }
    add(patient->getValue(PatientInfo::kSex, 0));
    add(patient->getValue(PatientInfo::kBirthDate, 0));
}
