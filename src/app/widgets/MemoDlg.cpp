#include "app/widgets/MemoDlg.h"

#include "settings/IniFile.h"
#include "ui/CEditFlex.h"
#include "ui/SizingDlgUtil.h"
#include "ui/WindowUtil.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "view/base/IMainFrame.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <mutex>

namespace {

constexpr const char* kSection = "MemoDlg";
constexpr const char* kRectKey = "RECT:Memo";

IniFile* previousValues()
{
    IAppContext* context = util::appContext();
    return context ? context->getIniFile(2) : nullptr;
}

// The face of message 946; its glyphs come from the installed faces.
QFont memoFont(int pointSize)
{
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution("MS UI Gothic", "Noto Sans CJK JP");
        QFont::insertSubstitution("Calibri", "DejaVu Sans");
    });
    QFont font(QString::fromStdString(util::getMessage(msg::Calibri_946)));
    font.setPointSize(pointSize);
    return font;
}

} // namespace

MemoDlg::MemoDlg(QWidget* frame, IMainFrame* places) : QDialog(frame), m_places(places)
{
    setObjectName(QStringLiteral("MemoDlg"));
    setModal(false);
    setWindowTitle(QStringLiteral("クリップメモ"));
    setSizeGripEnabled(true);
    resize(300, 200);

    // The template's controls in their order.
    m_edit = new CEditFlex(false, 0);
    m_edit->setParent(this);
    m_edit->setObjectName(QStringLiteral("c%1").arg(kEditId));
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_edit->setGeometry(7, 7, 286, 150);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("c1"));
    ok->setGeometry(170, 166, 58, 24);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("c2"));
    cancel->setGeometry(234, 166, 58, 24);
    connect(ok, &QPushButton::clicked, this, &MemoDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &MemoDlg::reject);
    auto* group = new QButtonGroup(this);
    const int ids[3] = {kLargeId, kMediumId, kSmallId};
    const char* texts[3] = {"大", "中", "小"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(texts[i]), this);
        button->setObjectName(QStringLiteral("c%1").arg(ids[i]));
        button->setGeometry(48 + 36 * i, 168, 34, 20);
        group->addButton(button, i);
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int) { onFontSize(); });
    auto* label = new QLabel(QStringLiteral("サイズ"), this);
    label->setObjectName(QStringLiteral("c%1").arg(kSizeLabelId));
    label->setGeometry(7, 170, 40, 16);
}

MemoDlg::~MemoDlg()
{
    if (m_created)
        OnDestroy();
}

std::string& MemoDlg::memoText()
{
    static std::string text;
    return text;
}

QRadioButton* MemoDlg::radio(int index) const
{
    const int ids[3] = {kLargeId, kMediumId, kSmallId};
    return findChild<QRadioButton*>(QStringLiteral("c%1").arg(ids[index]));
}

bool MemoDlg::create()
{
    OnInitDialog();
    m_created = true;
    return true;
}

void MemoDlg::OnInitDialog()
{
    m_edit->setPlainText(QString::fromStdString(memoText()));
    m_edit->setFocus(Qt::OtherFocusReason);
    if (!m_sizing) {
        m_sizing = std::make_unique<SizingDlgUtil>(this);
        m_sizing->addControlById(kEditId, SizingDlgUtil::kStretchWidth | SizingDlgUtil::kStretchHeight, 0);
        for (int id : {kSizeLabelId, kLargeId, kMediumId, kSmallId})
            m_sizing->addControlById(id, SizingDlgUtil::kMoveBottom, 0);
        for (int id : {1, 2})
            m_sizing->addControlById(id, SizingDlgUtil::kMoveRight | SizingDlgUtil::kMoveBottom, 0);
    }
    const IniFile* ini = previousValues();
    m_fontSize = ini ? ini->getInt(kSection, "FontSize", 2, 0, 0) : 2;
    if (m_fontSize < 0 || m_fontSize > 2)
        m_fontSize = 2;
    radio(m_fontSize)->setChecked(true);
    if (m_places)
        m_places->restoreWindowRect(this, kRectKey);
    m_sizing->onSize(true);
    onFontSize();
}

void MemoDlg::onFontSize()
{
    for (int i = 0; i < 3; ++i)
        if (radio(i)->isChecked())
            m_fontSize = i;
    m_edit->setFont(memoFont(kPointSizes[m_fontSize]));
}

void MemoDlg::OnOK()
{
    memoText() = m_edit->toPlainText().toStdString();
    MFCUtil::copyTextToClipboard(memoText());
    end(Accepted);
}

void MemoDlg::OnCancel()
{
    memoText().clear();
    end(Rejected);
}

void MemoDlg::end(int result)
{
    // The places are kept whenever the window goes, not only at the end.
    OnDestroy();
    QDialog::done(result);
}

void MemoDlg::OnDestroy()
{
    if (m_places && isVisible())
        m_places->saveWindowRect(this, kRectKey);
    if (IniFile* ini = previousValues())
        ini->setInt(kSection, "FontSize", m_fontSize);
}

void MemoDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_sizing)
        m_sizing->onSize(true);
}
