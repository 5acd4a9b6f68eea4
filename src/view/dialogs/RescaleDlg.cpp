#include "view/dialogs/RescaleDlg.h"

#include "settings/IniFile.h"
#include "ui/CEditEx.h"
#include "util/AppContext.h"

#include <QGridLayout>
#include <QLabel>

#include <cmath>
#include <limits>

namespace {

IniFile* previousValues()
{
    IAppContext* context = util::appContext();
    return context ? context->getIniFile(2) : nullptr;
}

} // namespace

RescaleDlg::RescaleDlg(QWidget* parent) : PopupDialog(parent)
{
    setObjectName(QStringLiteral("c630"));
    setWindowTitle(QString::fromUtf8("画素間隔を指定"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("指定した線の距離（実寸）を指定してください。"), this), 0, 0, 1, 2);
    edit_ = new CEditEx(this);
    edit_->setObjectName(QStringLiteral("c2652"));
    edit_->setFormat("R", 0);
    layout->addWidget(edit_, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("mm"), this), 1, 1);
    addOkCancel(layout, 2, 2);
}

RescaleDlg::~RescaleDlg() = default;

bool RescaleDlg::isAccepted(double length)
{
    return std::isfinite(length) && length > 0;
}

void RescaleDlg::OnInitDialog()
{
    const IniFile* ini = previousValues();
    const double distance = ini ? ini->getDouble(kSection, kKey, kDefaultDistance, 0, 0) : kDefaultDistance;
    edit_->setDouble(distance, false);
    placeAtPopupPosition();
}

void RescaleDlg::OnOK()
{
    // A text that reads as no number gives NaN, refused with 0 and below.
    const double length = edit_->getDouble(std::numeric_limits<double>::quiet_NaN());
    if (!isAccepted(length)) {
        edit_->setFocus();
        edit_->selectAll();
        return;
    }
    value = length;
    if (IniFile* ini = previousValues())
        ini->setDouble(kSection, kKey, value);
    QDialog::accept();
}
