#include "view/panels/PersonalHistoryView.h"

#include "model/PatientInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"

#include <QListWidget>

namespace {

constexpr int kStudyDateColumn = 117;
constexpr int kStudyDescriptionColumn = 77;
constexpr int kStudyModalityColumn = 120;

} // namespace

void PersonalHistoryView::setStudies(PatientInfo* patient, const StudyInfo* current)
{
    QListWidget* list = getListWnd();
    list->clear();
    if (!patient)
        return;
    StudyInfoList& studies = patient->getStudies();
    for (std::size_t i = 0; i < studies.size(); ++i) {
        const StudyInfo* study = studies.at(i);
        if (!study)
            continue;
        // The study date as the lists show it, else as stored.
        std::string line = study->getValue(kStudyDateColumn, 0);
        if (line.empty())
            line = study->getStudyDate();
        for (const int column : {kStudyModalityColumn, kStudyDescriptionColumn}) {
            const std::string& value = study->getValue(column, 0);
            if (!value.empty())
                line += (line.empty() ? "" : "  ") + value;
        }
        list->addItem(QString::fromStdString(line));
        if (study == current)
            list->setCurrentRow(list->count() - 1);
    }
}
