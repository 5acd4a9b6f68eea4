#include "app/widgets/MessageBoxCustom.h"

#include "platform/WindowRegistry.h"
#include "ui/DialogUnits.h"
#include "util/AppContext.h"
#include "util/Logger.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>

namespace {

constexpr const char* kApplicationTitle = "QX Vindra";

// The template's controls in their order: id, position and size in
// dialog units.
struct TemplateButton {
    int id;
    const char* text;
    int x, y, width, height;
};
constexpr TemplateButton kButtons[] = {
    {MessageBoxCustom::IDOK, "OK", 8, 57, 44, 17},
    {MessageBoxCustom::IDYES, "\u306f\u3044(&Y)", 8, 39, 44, 17},
    {MessageBoxCustom::IDABORT, "\u4e2d\u6b62(&A)", 53, 76, 44, 17},
    {MessageBoxCustom::IDRETRY, "\u518d\u8a66\u884c(&R)", 8, 76, 44, 17},
    {MessageBoxCustom::IDIGNORE, "\u7121\u8996(&I)", 98, 76, 44, 17},
    {MessageBoxCustom::IDNO, "\u3044\u3044\u3048(&N)", 53, 39, 44, 17},
    {MessageBoxCustom::IDCANCEL, "\uff77\uff6c\uff9d\uff7e\uff99", 53, 57, 44, 17},
};

MessageBoxCustom::Answerer& answerer()
{
    static MessageBoxCustom::Answerer a;
    return a;
}

QFont defaultDialogFont()
{
    // The Japanese template's face; its glyphs come from the CJK face.
    static std::once_flag once;
    std::call_once(once, [] { QFont::insertSubstitution("MS UI Gothic", "Noto Sans CJK JP"); });
    QFont font("MS UI Gothic");
    font.setPointSize(10);
    return font;
}

QWidget* registryMainWindow()
{
    return qobject_cast<QWidget*>(WindowRegistry::find(WindowRegistry::mainWindow()));
}

std::string titleIfEmpty(const MessageBoxCustom::Text& caption)
{
    std::string text = caption.isNull() ? std::string() : caption.resolve();
    if (text.empty())
        text = MessageBoxCustom::Text(MessageBoxCustom::kTitleString).resolve();
    return text;
}

void endFullScreenFirst()
{
    if (MessageBoxCustom::services().endFullScreen)
        MessageBoxCustom::services().endFullScreen();
}

// Whether a test answers the boxes in place of the user.
bool answeredByTests()
{
    if (answerer())
        return true;
#ifdef QX_TEST_HOOKS
    const char* path = std::getenv("QX_TEST_MESSAGEBOX_ANSWERS");
    return path && *path;
#else
    return false;
#endif
}

#ifdef QX_TEST_HOOKS
// The scripted answers of a process test, read once.
bool scriptedAnswer(const std::string& text, int& answer)
{
    static std::once_flag once;
    static std::deque<int> answers;
    static bool scripted = false;
    std::call_once(once, [] {
        const char* path = std::getenv("QX_TEST_MESSAGEBOX_ANSWERS");
        if (!path || !*path)
            return;
        scripted = true;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line) && answers.size() < 1000;)
            if (!line.empty())
                answers.push_back(std::atoi(line.c_str()));
    });
    if (!scripted)
        return false;
    answer = MessageBoxCustom::IDCANCEL;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    if (Logger* logger = util::appLogger())
        logger->write(Logger::kMessage, "scripted message box answer " + std::to_string(answer) + " to: " + text);
    return true;
}
#endif

} // namespace

MessageBoxCustom::Services& MessageBoxCustom::services()
{
    static Services s;
    return s;
}

void MessageBoxCustom::setAnswerer(Answerer a)
{
    answerer() = std::move(a);
}

std::string MessageBoxCustom::Text::resolve() const
{
    if (isNull_)
        return {};
    if (resource_ < 0)
        return text_;
    std::string loaded;
    if (services().loadString) {
        loaded = services().loadString(resource_);
    } else if (IAppContext* context = util::appContext()) {
        loaded = context->getCommandText(resource_);
        loaded = loaded.substr(0, loaded.find('\n'));
    }
    if (loaded.empty() && resource_ == kTitleString)
        loaded = kApplicationTitle;
    return loaded;
}

std::vector<int> MessageBoxCustom::buttonRow(std::uint32_t flags)
{
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int MessageBoxCustom::defaultButtonOf(std::uint32_t flags)
{
    const std::vector<int> row = buttonRow(flags);
    std::size_t position = 0;
    if (flags & MB_DEFBUTTON2)
        position = 1;
    else if (flags & MB_DEFBUTTON3)
        position = 2;
    if (position >= row.size())
        position = 0;
    return row[position];
}

QWidget* MessageBoxCustom::resolveOwner(QWidget* owner)
{
    if (owner)
        return owner;
    if (services().mainWindow)
        return services().mainWindow();
    return registryMainWindow();
}

QWidget* MessageBoxCustom::ownerOrLog(QWidget* owner, const std::string& text)
{
    QWidget* parent = resolveOwner(owner);
    Logger* logger = util::appLogger();
    if (!parent) {
        // Nobody to show it to: the text is kept in the log and the
        // question reads as cancelled.
        if (logger)
            logger->write(Logger::kWarning, "message box without a window, answered cancel: " + text);
        return nullptr;
    }
    if (logger)
        logger->write(Logger::kDebug, text, "");
    return parent;
}

bool MessageBoxCustom::answeredByTest(Record& record, int& answer)
{
    if (answerer()) {
        answer = answerer()(record);
        return true;
    }
#ifdef QX_TEST_HOOKS
    return scriptedAnswer(record.text, answer);
#else
    return false;
#endif
}

int MessageBoxCustom::show(QWidget* owner, const Text& text, std::uint32_t flags, const Text& caption)
{
    const std::string shown = text.resolve();
    QWidget* parent = ownerOrLog(owner, shown);
    if (!parent)
        return IDCANCEL;
    Record record{shown, titleIfEmpty(caption), flags, buttonRow(flags), defaultButtonOf(flags), false};
    int answer = 0;
    if (answeredByTests()) {
        // As the dialog's initialisation would: full screen ends first.
        endFullScreenFirst();
        if (answeredByTest(record, answer))
            return answer;
    }
    MessageBoxCustom box(parent, shown, flags, caption.isNull() ? std::string() : caption.resolve());
    box.OnInitDialog();
    return box.exec();
}

int MessageBoxCustom::showOnMainWnd(const Text& text, std::uint32_t flags, const Text& caption)
{
    return show(nullptr, text, flags, caption);
}

int MessageBoxCustom::showPlain(QWidget* owner, const Text& text, std::uint32_t flags, const Text& caption)
{
    const std::string shown = text.resolve();
    QWidget* parent = ownerOrLog(owner, shown);
    if (!parent)
        return IDCANCEL;
    endFullScreenFirst();
    if ((flags & 0xF0) == 0)
        flags |= MB_ICONQUESTION;
    Record record{shown, titleIfEmpty(caption), flags, buttonRow(flags), defaultButtonOf(flags), true};
    int answer = 0;
    if (answeredByTest(record, answer))
        return answer;
    QMessageBox::Icon icon = QMessageBox::Question;
    switch (flags & 0xF0) {
    case MB_ICONHAND:
        icon = QMessageBox::Critical;
        break;
    case MB_ICONEXCLAMATION:
        icon = QMessageBox::Warning;
        break;
    case MB_ICONASTERISK:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    QMessageBox box(icon, QString::fromStdString(record.caption), QString::fromStdString(shown),
                    QMessageBox::NoButton, parent);
    const auto standard = [](int id) {
        switch (id) {
        case IDOK:
            return QMessageBox::Ok;
        case IDCANCEL:
            return QMessageBox::Cancel;
        case IDABORT:
            return QMessageBox::Abort;
        case IDRETRY:
            return QMessageBox::Retry;
        case IDIGNORE:
            return QMessageBox::Ignore;
        case IDYES:
            return QMessageBox::Yes;
        default:
            return QMessageBox::No;
        }
    };
    for (int id : record.buttons) {
        QPushButton* b = box.addButton(standard(id));
        b->setObjectName(QStringLiteral("c%1").arg(id));
        if (id == record.defaultButton)
            box.setDefaultButton(b);
    }
    box.exec();
    for (int id : record.buttons)
        if (box.clickedButton() == box.button(standard(id)))
            return id;
    return IDCANCEL;
}

MessageBoxCustom::MessageBoxCustom(QWidget* owner, std::string text, std::uint32_t flags, std::string caption)
    : QDialog(owner), m_text(std::move(text)), m_flags(flags), m_caption(std::move(caption))
{
    setObjectName(QStringLiteral("d%1").arg(kTemplateId));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(services().dialogFont ? services().dialogFont() : defaultDialogFont());
    setWindowTitle(QStringLiteral("xxx"));
    const DialogUnits units(font());
    m_buttons.assign(7, nullptr);
    for (const TemplateButton& t : kButtons) {
        auto* b = new QPushButton(QString::fromUtf8(t.text), this);
        b->setObjectName(QStringLiteral("c%1").arg(t.id));
        b->setGeometry(units.rect(t.x, t.y, t.width, t.height));
        b->setAutoDefault(true);
        b->hide();
        b->setEnabled(false);
        const int id = t.id;
        connect(b, &QPushButton::clicked, this, [this, id] { done(id); });
        m_buttons[static_cast<std::size_t>(id - 1)] = b;
    }
    m_iconCtrl = new QLabel(this);
    m_iconCtrl->setObjectName(QStringLiteral("c%1").arg(kIconControl));
    m_iconCtrl->setGeometry(units.rect(8, 8, 20, 20));
    m_iconCtrl->hide();
    m_textCtrl = new QLabel(QStringLiteral("xxx\nxxx"), this);
    m_textCtrl->setObjectName(QStringLiteral("c%1").arg(kTextControl));
    m_textCtrl->setGeometry(units.rect(42, 9, 30, 18));
    m_textCtrl->setTextFormat(Qt::PlainText);
    m_textCtrl->setWordWrap(false);
    m_textCtrl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_textCtrl->setMargin(0);
    m_textCtrl->setIndent(0);
    resize(units.x(153), units.y(103));
}

MessageBoxCustom::~MessageBoxCustom() = default;

QPushButton* MessageBoxCustom::button(int id) const
{
    return id >= 1 && id <= 7 ? m_buttons[static_cast<std::size_t>(id - 1)] : nullptr;
}

void MessageBoxCustom::reject()
{
    done(IDCANCEL);
}

void MessageBoxCustom::OnInitDialog()
{
    // 1
    endFullScreenFirst();
    // 2
    if (m_caption.empty())
        m_caption = Text(kTitleString).resolve();
    setWindowTitle(QString::fromStdString(m_caption));
    // 3: as wide as the longest line, as high as the lines.
    const QFontMetrics metrics(font());
    const QString text = QString::fromStdString(m_text);
    const QRect measured = text.isEmpty() ? QRect() : metrics.boundingRect(QRect(0, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    QRect textRect(M, M, measured.width(), measured.height());
    // 4
    QStyle::StandardPixmap which = QStyle::SP_MessageBoxQuestion;
    switch (m_flags & 0xF0) {
    case MB_ICONHAND:
        which = QStyle::SP_MessageBoxCritical;
        break;
    case MB_ICONEXCLAMATION:
        which = QStyle::SP_MessageBoxWarning;
        break;
    case MB_ICONASTERISK:
        which = QStyle::SP_MessageBoxInformation;
        break;
    default:
        break;
    }
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    const QIcon icon = style()->standardIcon(which, nullptr, this);
    bool iconShown = false;
    if (!icon.isNull() && iconSize > 0) {
        m_iconCtrl->setPixmap(icon.pixmap(iconSize, iconSize));
        m_iconCtrl->setGeometry(M, M, iconSize, iconSize);
        m_iconCtrl->setProperty("standardIcon", static_cast<int>(which));
        m_iconCtrl->show();
        iconShown = true;
        textRect.moveLeft(textRect.left() + iconSize + 2 * M);
    }
    // 5
    int contentW = std::max(0, textRect.right() + 1 + M);
    int contentH = textRect.bottom() + 1;
    if (iconShown)
        contentH = std::max(contentH, m_iconCtrl->geometry().bottom() + 1);
    contentH = std::max(0, contentH + M);
    // 6
    m_textCtrl->setText(text);
    m_textCtrl->setGeometry(textRect.left(), (contentH - textRect.height()) / 2, textRect.width(), textRect.height());
    // 7, 8
    std::vector<QPushButton*> row;
    for (int id : buttonRow(m_flags))
        if (QPushButton* b = button(id))
            row.push_back(b);
    int rowW = 2 * M;
    int rowH = 0;
    for (QPushButton* b : row) {
        rowW += b->width() + M;
        rowH = std::max(rowH, b->height());
    }
    m_rowWidth = rowW;
    // 9
    int x = M;
    if (contentW > rowW)
        x = (contentW - rowW) / 2 + M;
    else
        contentW = rowW;
    // 10
    for (QPushButton* b : row) {
        b->move(x, contentH + M);
        b->show();
        b->setEnabled(true);
        x += b->width() + M;
    }
    // 11
    const int clientH = contentH + M + rowH + M;
    setFixedSize(contentW, clientH);
    // 12: centred on where the program's dialogs open.
    QPoint centre;
    if (services().popupPosition) {
        centre = services().popupPosition(this);
    } else if (QWidget* owner = parentWidget()) {
        centre = owner->frameGeometry().center();
    }
    const int extraW = frameGeometry().width() - width();
    const int extraH = frameGeometry().height() - height();
    const int w = contentW + std::max(0, extraW);
    const int h = clientH + std::max(0, extraH);
    move(centre.x() - w / 2, centre.y() - h / 2);
    // 13
    const int chosen = defaultButtonOf(m_flags);
    if (QPushButton* b = button(chosen)) {
        b->setDefault(true);
        b->setFocus(Qt::OtherFocusReason);
    }
}
