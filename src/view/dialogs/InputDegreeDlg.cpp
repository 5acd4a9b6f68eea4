#include "view/dialogs/InputDegreeDlg.h"

#include "ui/CEditEx.h"

#include <QGridLayout>
#include <QLabel>

namespace {

CEditEx* makeAngleEdit(QDialog* dialog, int id)
{
    auto* edit = new CEditEx(dialog);
    edit->setObjectName(QStringLiteral("c%1").arg(id));
    edit->setFormat("D-", 0);
    return edit;
}

} // namespace

int DialogAngles::normalised(long long angle)
{
    angle %= 360;
    if (angle < 0)
        angle += 360;
    return static_cast<int>(angle);
}

// Two angles ------------------------------------------------------------------------

InputDegreeDlg::InputDegreeDlg(QWidget* parent, int firstAngle, int secondAngle)
    : PopupDialog(parent), first(firstAngle), second(secondAngle)
{
    setObjectName(QStringLiteral("c538"));
    setWindowTitle(QStringLiteral("回転角度"));
    auto* layout = new QGridLayout(this);
    firstEdit_ = makeAngleEdit(this, 3156);
    secondEdit_ = makeAngleEdit(this, 4845);
    layout->addWidget(new QLabel(QStringLiteral("縦方向の回転角度"), this), 0, 0);
    layout->addWidget(firstEdit_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("横方向の回転角度"), this), 1, 0);
    layout->addWidget(secondEdit_, 1, 1);
    addOkCancel(layout, 2, 3);
}

InputDegreeDlg::~InputDegreeDlg() = default;

int InputDegreeDlg::displayAngle(int angle)
{
    const long long a = angle;
    if (a > 180)
        return static_cast<int>(((a - 181) % 360) - 179);
    if (a < -179)
        return static_cast<int>(180 - ((-a - 180) % 360));
    return angle;
}

void InputDegreeDlg::OnInitDialog()
{
    firstEdit_->setInt(displayAngle(first), true);
    secondEdit_->setInt(displayAngle(second), true);
    placeAtPopupPosition();
}

void InputDegreeDlg::OnOK()
{
    first = DialogAngles::normalised(firstEdit_->getInt(0));
    second = DialogAngles::normalised(secondEdit_->getInt(0));
    QDialog::accept();
}

// One image angle -------------------------------------------------------------------

InputImageDegreeDlg::InputImageDegreeDlg(QWidget* parent, int imageAngle) : PopupDialog(parent), angle(imageAngle)
{
    setObjectName(QStringLiteral("c930"));
    setWindowTitle(QStringLiteral("回転角の入力"));
    auto* layout = new QGridLayout(this);
    edit_ = makeAngleEdit(this, 5798);
    layout->addWidget(new QLabel(QStringLiteral("回転角の入力"), this), 0, 0);
    layout->addWidget(edit_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("度"), this), 0, 2);
    addOkCancel(layout, 1, 3);
}

InputImageDegreeDlg::~InputImageDegreeDlg() = default;

int InputImageDegreeDlg::displayAngle(int value)
{
    const int a = DialogAngles::normalised(value);
    return a <= 180 ? a : a - 360;
}

void InputImageDegreeDlg::OnInitDialog()
{
    edit_->setInt(displayAngle(angle), true);
    placeAtPopupPosition();
}

void InputImageDegreeDlg::OnOK()
{
    angle = DialogAngles::normalised(edit_->getInt(0));
    QDialog::accept();
}

