#include "model/widgets/EditStudyInfoExDlg.h"

#include "model/StudyInfo.h"
#include "ui/CEditFlex.h"
#include "ui/DialogUnits.h"
#include "util/TextSearch.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

namespace {

// A number field: one line that takes real numbers only.
CEditFlex* numberEdit(QWidget* parent, int id)
{
    auto* edit = new CEditFlex(false, 0);
    edit->setParent(parent);
    edit->setObjectName(QStringLiteral("c%1").arg(id));
    edit->setFormat("R", 0);
    edit->setDialogLine();
    return edit;
}

QString textOf(const CEditFlex* edit)
{
    return edit->toPlainText();
}

std::string formatG(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

double numberOf(const CEditFlex* edit)
{
    return util::leadingDouble(textOf(edit).toStdString());
}

void showValue(CEditFlex* edit, const StudyInfo& study, int index, double scale = 1)
{
    double value = 0;
    edit->setPlainText(study.getBodyValue(index, value) ? QString::fromStdString(formatG(value / scale)) : QString());
}

void writeNumber(StudyInfo& study, int column, const CEditFlex* edit)
{
    const double value = numberOf(edit);
    study.setValueString(column, value == 0 ? std::string() : formatG(value));
}

void writeTime(StudyInfo& study, int column, const QTimeEdit* picker, const QCheckBox* on)
{
    const QTime t = picker->time();
    if (!on->isChecked() || !t.isValid()) {
        study.setValueString(column, {});
        return;
    }
    study.setValueString(column, formatG(t.hour() * 10000 + t.minute() * 100 + t.second()));
}

QLabel* label(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

} // namespace

EditStudyInfoExDlg::EditStudyInfoExDlg(QWidget* parent, StudyInfo* study) : QDialog(parent), study_(study)
{
    setObjectName(QStringLiteral("c%1").arg(kDialogId));
    setWindowTitle(QString::fromUtf8("検査情報の編集"));
    setFont(QFont(QStringLiteral("MS UI Gothic"), 10));
    auto* layout = new QVBoxLayout(this);
    auto* body = new QGridLayout;
    layout->addLayout(body);

    height_ = numberEdit(this, kHeightId);
    weight_ = numberEdit(this, kWeightId);
    bmi_ = new QLineEdit(this);
    bmi_->setObjectName(QStringLiteral("c%1").arg(kBmiId));
    bmi_->setReadOnly(true);
    body->addWidget(label("身長", this), 0, 0);
    body->addWidget(height_, 0, 1);
    body->addWidget(label("cm", this), 0, 2);
    body->addWidget(label("体重", this), 1, 0);
    body->addWidget(weight_, 1, 1);
    body->addWidget(label("kg", this), 1, 2);
    body->addWidget(label("BMI", this), 2, 0);
    body->addWidget(bmi_, 2, 1);
    auto* legend = new QGridLayout;
    const char* const legendTexts[][2] = {{"18.5未満", ".. やせ"}, {"18.5～25", ".. 正常"}, {"25以上", ".. 肥満"}};
    for (int i = 0; i < 3; ++i) {
        legend->addWidget(label(legendTexts[i][0], this), i, 0);
        legend->addWidget(label(legendTexts[i][1], this), i, 1);
    }
    body->addLayout(legend, 3, 1);
    comment_ = new QPlainTextEdit(this);
    comment_->setObjectName(QStringLiteral("c%1").arg(kCommentId));
    body->addWidget(label("検査コメント", this), 4, 0);
    body->addWidget(comment_, 4, 1, 1, 2);

    auto* pet = new QGroupBox(QStringLiteral(" PET/SUV "), this);
    auto* petLayout = new QGridLayout(pet);
    decay_ = new QComboBox(pet);
    decay_->setObjectName(QStringLiteral("c%1").arg(kDecayId));
    decay_->addItems({QStringLiteral("START"), QStringLiteral("ADMIN"), QStringLiteral("NONE")});
    petLayout->addWidget(label("減衰補正", pet), 0, 0);
    petLayout->addWidget(decay_, 0, 1);
    petLayout->addWidget(label("* 通常はSTARTを指定", pet), 0, 2);
    const auto timeRow = [&](int row, const char* text, int id, QTimeEdit*& picker, QCheckBox*& on) {
        on = new QCheckBox(pet);
        on->setObjectName(QStringLiteral("c%1_on").arg(id));
        picker = new QTimeEdit(pet);
        picker->setObjectName(QStringLiteral("c%1").arg(id));
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        connect(on, &QCheckBox::toggled, picker, &QWidget::setEnabled);
        auto* box = new QHBoxLayout;
        box->addWidget(on);
        box->addWidget(picker);
        petLayout->addWidget(label(text, pet), row, 0);
        petLayout->addLayout(box, row, 1);
    };
    timeRow(1, "薬品投与時刻", kStartTimeId, startTime_, startOn_);
    timeRow(2, "収集時刻", kAcquisitionTimeId, acquisitionTime_, acquisitionOn_);
    halfLife_ = numberEdit(pet, kHalfLifeId);
    dose_ = numberEdit(pet, kDoseId);
    petLayout->addWidget(label("半減期", pet), 3, 0);
    petLayout->addWidget(halfLife_, 3, 1);
    petLayout->addWidget(label("秒", pet), 3, 2);
    petLayout->addWidget(label("投与量", pet), 4, 0);
    petLayout->addWidget(dose_, 4, 1);
    petLayout->addWidget(label("Mbq", pet), 4, 2);
    layout->addWidget(pet);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("c%1").arg(kOkId));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QString::fromUtf8("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("c%1").arg(kCancelId));
    connect(ok, &QPushButton::clicked, this, &EditStudyInfoExDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(height_, &QPlainTextEdit::textChanged, this, &EditStudyInfoExDlg::onWeightHeightChange);
    connect(weight_, &QPlainTextEdit::textChanged, this, &EditStudyInfoExDlg::onWeightHeightChange);
    const DialogUnits units(font());
    resize(QSize(units.x(kWidthDlu), units.y(kHeightDlu)).expandedTo(sizeHint()));
    OnInitDialog();
}

void EditStudyInfoExDlg::showEvent(QShowEvent* event)
{
    // The application's popup position, else centred on the parent.
    if (!placed_) {
        placed_ = true;
        if (IMainFrame* frame = ViewContext::mainFrame())
            frame->placePopup(this);
        else if (QWidget* owner = parentWidget())
            move(owner->mapToGlobal(owner->rect().center()) - rect().center());
    }
    QDialog::showEvent(event);
}

void EditStudyInfoExDlg::done(int result)
{
    if (IMainFrame* frame = ViewContext::mainFrame())
        frame->savePopupCenter(this);
    QDialog::done(result);
}

EditStudyInfoExDlg::~EditStudyInfoExDlg() = default;

void EditStudyInfoExDlg::OnInitDialog()
{
    if (!study_)
        return;
    showValue(height_, *study_, StudyInfo::kHeight);
    showValue(weight_, *study_, StudyInfo::kWeight);
    comment_->setPlainText(QString::fromStdString(study_->getValue(58, 0)));
    const std::string& decay = study_->getValue(59, 0);
    decay_->setCurrentIndex(decay == "START" ? 0 : decay == "ADMIN" ? 1 : 2);
    double value = 0;
    const bool acquisition = study_->getBodyValue(StudyInfo::kAcquisition, value);
    setTimeControl(acquisitionTime_, acquisitionOn_, acquisition, value);
    const bool start = study_->getBodyValue(StudyInfo::kStartTime, value);
    setTimeControl(startTime_, startOn_, start, value);
    showValue(dose_, *study_, StudyInfo::kTotalDose, 1000000);
    showValue(halfLife_, *study_, StudyInfo::kHalfLife);
    onWeightHeightChange();
}

void EditStudyInfoExDlg::setTimeControl(QTimeEdit* picker, QCheckBox* on, bool valid, double value)
{
    const long hhmmss = std::lround(value);
    const QTime t(static_cast<int>(hhmmss / 10000), static_cast<int>(hhmmss / 100 % 100),
                  static_cast<int>(hhmmss % 100));
    if (valid && value != 0 && hhmmss > 0 && t.isValid()) {
        picker->setTime(t);
        on->setChecked(true);
        picker->setEnabled(true);
        return;
    }
    picker->setTime(QTime::currentTime());
    on->setChecked(false);
    picker->setEnabled(false);
}

void EditStudyInfoExDlg::onWeightHeightChange()
{
    const double metres = numberOf(height_) / 100;
    const double weight = numberOf(weight_);
    if (weight != 0 && metres != 0) {
        char text[40];
        std::snprintf(text, sizeof text, "%.2f", weight / (metres * metres));
        bmi_->setText(QString::fromLatin1(text));
    } else {
        bmi_->clear();
    }
}

void EditStudyInfoExDlg::OnOK()
{
    if (study_) {
        writeNumber(*study_, 56, height_);
        writeNumber(*study_, 57, weight_);
        writeNumber(*study_, 62, dose_);
        writeNumber(*study_, 63, halfLife_);
        study_->setValueString(58, comment_->toPlainText().toStdString());
        const int decay = decay_->currentIndex();
        study_->setValueString(59, decay == 0 ? "START" : decay == 1 ? "ADMIN" : "");
        writeTime(*study_, 61, acquisitionTime_, acquisitionOn_);
        writeTime(*study_, 60, startTime_, startOn_);
        study_->completeColumns();
    }
    accept();
}
