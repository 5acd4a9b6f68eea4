#include "app/widgets/MakeSliceLocationDlg.h"

#include "app/widgets/MessageBoxCustom.h"
#include "model/ImageInfo.h"
#include "ui/CEditEx.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "view/base/IMainFrame.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

MakeSliceLocationDlg::MakeSliceLocationDlg(QWidget* parent, ImageInfo* image, IMainFrame* places)
    : QDialog(parent), m_edit(new CEditEx(this)), places_(places)
{
    setObjectName(QStringLiteral("MakeSliceLocationDlg"));
    setWindowTitle(QStringLiteral("スライス位置の作成"));
    setModal(true);
    setFixedSize(231, 145);
    if (image && image->hasSliceThickness())
        m_thickness = image->getSliceThickness(false, false);
    m_edit->setFormat("R", 0);

    // The template's controls, top to bottom.
    auto* line1 = new QLabel(QStringLiteral("選択画像を基準として、"), this);
    line1->setGeometry(11, 8, 210, 16);
    auto* line2 = new QLabel(QStringLiteral("イメージNo順にスライス位置を割り当てます。"), this);
    line2->setGeometry(11, 26, 215, 16);
    auto* label = new QLabel(QStringLiteral("スライス厚さ"), this);
    label->setGeometry(11, 58, 70, 16);
    m_edit->setObjectName(QStringLiteral("c%1").arg(kEditId));
    m_edit->setGeometry(84, 55, 90, 22);
    auto* unit = new QLabel(QStringLiteral("mm"), this);
    unit->setGeometry(180, 58, 30, 16);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(8, 90, 215, 2);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("c1"));
    ok->setDefault(true);
    ok->setGeometry(58, 108, 78, 24);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("c2"));
    cancel->setGeometry(142, 108, 78, 24);
    connect(ok, &QPushButton::clicked, this, &MakeSliceLocationDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &MakeSliceLocationDlg::reject);
    OnInitDialog();
}

void MakeSliceLocationDlg::OnInitDialog()
{
    m_edit->setDouble(m_thickness, false);
}

void MakeSliceLocationDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!initialised_) {
        initialised_ = true;
        if (places_)
            places_->placePopup(this);
    }
}

void MakeSliceLocationDlg::OnOK()
{
    m_thickness = m_edit->getDouble(0);
    if (m_thickness > 0) {
        QDialog::accept();
        return;
    }
    // A plain box, as the other platform's application box was.
    MessageBoxCustom::showPlain(this, util::getMessage(msg::SpecifyTheSliceThickness_2450), 0, nullptr);
}
