#include "view/dialogs/FixedTextDlg.h"

#include "settings/config/QXImageConf.h"
#include "ui/CEditEx.h"
#include "ui/ColorSelBtn.h"
#include "view/base/ViewContext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QColor toColor(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

COLORREF toColorRef(const QColor& c)
{
    return makeColorRef(unsigned(c.red()), unsigned(c.green()), unsigned(c.blue()));
}

QString idName(int id)
{
    return QStringLiteral("c%1").arg(id);
}

} // namespace

FixedTextDlg::FixedTextDlg(QWidget* parent, QXImageConf* conf)
    : PopupDialog(parent), conf_(conf ? conf : ViewContext::conf())
{
    setObjectName(idName(607));
    setWindowTitle(QStringLiteral("定型文の登録・編集"));
    auto* layout = new QGridLayout(this);
    // Two columns of ten rows, each column with its background heading.
    constexpr int kPerColumn = kRows / 2;
    for (int column = 0; column < 2; ++column) {
        auto* heading = new QLabel(QStringLiteral("背景"), this);
        layout->addWidget(heading, 0, column * 4 + 3);
    }
    for (int row = 0; row < kRows; ++row) {
        const int column = row / kPerColumn;
        const int line = row % kPerColumn + 1;
        auto* number = new QLabel(QString::number(row + 1), this);
        auto* edit = new CEditEx(this);
        edit->setObjectName(idName(kFirstEditId + row));
        edit->setFormat("T", kMaxLength);
        auto* color = new ColorSelBtn(this);
        color->setObjectName(idName(kFirstColorId + row));
        color->setFixedSize(24, 20);
        color->initOwnerDraw();
        auto* fill = new QCheckBox(this);
        fill->setObjectName(idName(kFirstFillId + row));
        connect(color, &QAbstractButton::clicked, this, [color] { color->pickColor(); });
        layout->addWidget(number, line, column * 4);
        layout->addWidget(edit, line, column * 4 + 1);
        layout->addWidget(color, line, column * 4 + 2);
        layout->addWidget(fill, line, column * 4 + 3);
        edits_[std::size_t(row)] = edit;
        colors_[std::size_t(row)] = color;
        fills_[std::size_t(row)] = fill;
    }
    auto* clear = new QPushButton(QStringLiteral("すべてクリア"), this);
    clear->setObjectName(idName(kClearAllId));
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, &FixedTextDlg::onClearAll);
    layout->addWidget(clear, kPerColumn + 1, 0, 1, 2);
    addOkCancel(layout, kPerColumn + 2, 8);
}

FixedTextDlg::~FixedTextDlg() = default;

void FixedTextDlg::OnInitDialog()
{
    for (int row = 0; row < kRows; ++row) {
        const std::size_t i = std::size_t(row);
        const QXImageConf::FixedText entry = conf_ ? conf_->fixedTexts[i] : QXImageConf::FixedText{};
        edits_[i]->setText(entry.text, true);
        colors_[i]->setColor(toColor(entry.color), true);
        fills_[i]->setChecked(entry.fill);
    }
    placeAtPopupPosition();
}

void FixedTextDlg::onClearAll()
{
    for (std::size_t i = 0; i < std::size_t(kRows); ++i) {
        edits_[i]->setText(std::string(), false);
        colors_[i]->setColor(QColor(255, 255, 255), true);
        fills_[i]->setChecked(false);
    }
}

void FixedTextDlg::OnOK()
{
    if (conf_)
        for (std::size_t i = 0; i < std::size_t(kRows); ++i) {
            QXImageConf::FixedText& entry = conf_->fixedTexts[i];
            // As typed: leading and trailing blanks are kept.
            entry.text = edits_[i]->getText(false);
            entry.color = toColorRef(colors_[i]->color());
            entry.fill = fills_[i]->isChecked();
        }
    QDialog::accept();
}
