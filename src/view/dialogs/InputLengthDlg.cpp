#include "view/dialogs/InputLengthDlg.h"

#include "ui/CEditEx.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <cmath>

InputLengthDlg::InputLengthDlg(QWidget* parent, double length, bool pixelUnit, int templateId, const char* label,
                               int editId, int rangeMessage)
    : PopupDialog(parent), value(length), pixels(pixelUnit), rangeMessage_(rangeMessage)
{
    setObjectName(QStringLiteral("c%1").arg(templateId));
    setWindowTitle(QStringLiteral("入力"));
    auto* layout = new QGridLayout(this);
    edit_ = new CEditEx(this);
    edit_->setObjectName(QStringLiteral("c%1").arg(editId));
    edit_->setFormat("R", 0);
    unit_ = new QComboBox(this);
    unit_->setObjectName(QStringLiteral("c4729"));
    unit_->addItems({QStringLiteral("mm"), QStringLiteral("pixel")});
    layout->addWidget(new QLabel(QString::fromUtf8(label), this), 0, 0);
    layout->addWidget(edit_, 0, 1);
    layout->addWidget(unit_, 0, 2);
    addOkCancel(layout, 1, 3);
}

InputLengthDlg::~InputLengthDlg() = default;

void InputLengthDlg::OnInitDialog()
{
    edit_->setDouble(value, true);
    unit_->setCurrentIndex(pixels ? 1 : 0);
    placeAtPopupPosition();
}

void InputLengthDlg::OnOK()
{
    const double length = edit_->getDouble(0);
    if (!std::isfinite(length) || !isAccepted(length)) {
        if (IAppContext* context = util::appContext())
            context->showText(util::getMessage(static_cast<std::uint32_t>(rangeMessage_)),
                              IAppContext::kStyleOk | IAppContext::kIconExclamation);
        return;
    }
    value = length;
    pixels = unit_->currentIndex() == 1;
    QDialog::accept();
}

InputDistanceDlg::InputDistanceDlg(QWidget* parent, double distance, bool pixelUnit)
    : InputLengthDlg(parent, distance, pixelUnit, 544, "移動距離", 2652,
                     msg::SpecifySliceSpacingWithinTheRange_2294)
{
}

InputSlabDlg::InputSlabDlg(QWidget* parent, double thickness, bool pixelUnit)
    : InputLengthDlg(parent, thickness, pixelUnit, 653, "厚さ（スラブ）", 4386,
                     msg::SpecifySliceSpacingWithinTheRange_2295)
{
}
