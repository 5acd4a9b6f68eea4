#include "view/dialogs/PressDlg.h"

#include "ui/CEditEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

PressDlg::PressDlg(QWidget* parent, int projectionMode, int count, int steps, bool keep)
    : PopupDialog(parent), mode(projectionMode), sliceCount(count), shiftSteps(steps), keepInterval(keep)
{
    setObjectName(QStringLiteral("c622"));
    setWindowTitle(QStringLiteral("Partial MIP等 (畳み込み)"));
    auto* layout = new QGridLayout(this);
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("c3964"));
    combo_->addItems({QStringLiteral("MIP"), QStringLiteral("MinIP"), QStringLiteral("Average")});
    countEdit_ = new CEditEx(this);
    countEdit_->setObjectName(QStringLiteral("c3946"));
    countEdit_->setFormat("D", 0);
    shiftEdit_ = new CEditEx(this);
    shiftEdit_->setObjectName(QStringLiteral("c3953"));
    shiftEdit_->setFormat("D+-", 0);
    keep_ = new QCheckBox(QStringLiteral("スライス間隔を維持してPartial MIP等の処理 (畳み込み)"), this);
    keep_->setObjectName(QStringLiteral("c3960"));
    layout->addWidget(combo_, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("x"), this), 0, 1);
    layout->addWidget(countEdit_, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("枚"), this), 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("ステレオ視用シフト"), this), 1, 0);
    layout->addWidget(shiftEdit_, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("(注)シフトは、方向(左+,右-)とシフトする回数で指定します。"), this), 2, 0,
                      1, 4);
    layout->addWidget(new QLabel(QStringLiteral("ex) +2 → 左方向に2回"), this), 3, 0, 1, 4);
    layout->addWidget(keep_, 4, 0, 1, 4);
    addOkCancel(layout, 5, 4);
}

PressDlg::~PressDlg() = default;

int PressDlg::comboIndexOf(int projectionMode)
{
    switch (projectionMode) {
    case 2:
        return 1;
    case 0:
        return 2;
    default:
        return 0;
    }
}

int PressDlg::modeOf(int comboIndex)
{
    switch (comboIndex) {
    case 1:
        return 2;
    case 2:
        return 0;
    default:
        return 1;
    }
}

void PressDlg::OnInitDialog()
{
    combo_->setCurrentIndex(comboIndexOf(mode));
    countEdit_->setInt(sliceCount, true);
    shiftEdit_->setInt(shiftSteps, true);
    keep_->setChecked(keepInterval);
    placeAtPopupPosition();
}

void PressDlg::OnOK()
{
    mode = modeOf(combo_->currentIndex());
    // A projection over no slice makes no image: one slice at least.
    sliceCount = std::max(1, countEdit_->getInt(0));
    shiftSteps = shiftEdit_->getInt(0);
    keepInterval = keep_->isChecked();
    QDialog::accept();
}

