#include "ui/CEditFlex.h"

#include "platform/WindowMessageEvent.h"
#include "util/Messages.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr std::uint32_t kFaceMessage = 945;

std::string normaliseLineBreaks(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    t.replace(QChar(0x2029), QChar('\n'));  // the document's paragraph separator
    return t.toStdString();
}

} // namespace

CEditFlex::CEditFlex(bool existingText, std::intptr_t ownerValue) : existingText_(existingText), ownerValue_(ownerValue)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_InputMethodEnabled);
}

bool CEditFlex::create(QWidget* parent, std::uint32_t message, const QPoint* at, int pointSize, int /*ownerTag*/,
                       int margin, bool enterEnds, const char* text)
{
    if (!parent || !at)
        return false;
    setParent(parent);
    setGeometry(0, 0, 1, 1);
    parent_ = parent;
    QFont f(QString::fromStdString(util::getMessage(kFaceMessage)));
    f.setPointSizeF(std::max(1, pointSize) / 10.0);
    setFont(f);
    document()->setDocumentMargin(std::max(0, margin - lineWidth()));
    ending_ = false;
    enterEnds_ = enterEnds;
    point_ = *at;
    message_ = message;
    margin_ = margin;

    const QSize space = textSize(QStringLiteral(" "));
    maxWidth_ = parent->width() - point_.x();
    maxHeight_ = parent->height() - point_.y();
    const QSize box(space.width() + 2 * margin_, space.height() + 2 * margin_);
    if (existingText_) {
        setGeometry(QRect(point_, box));
        setPlainText(QString::fromStdString(text ? text : ""));
        currentText_ = lastGood_ = normaliseLineBreaks(toPlainText());
        grow();
        selectAll();
        ensureCursorVisible();
    } else {
        setGeometry(QRect(QPoint(point_.x() - margin_, point_.y() - space.height() / 2 - margin_), box));
    }
    connect(this, &QPlainTextEdit::textChanged, this, &CEditFlex::onTextChanged);
    show();
    setFocus(Qt::OtherFocusReason);
    notify(kCreated, reinterpret_cast<std::intptr_t>(this));
    return true;
}

QSize CEditFlex::textSize(const QString& text) const
{
    const QFontMetrics fm(font());
    int width = 0, height = 0;
    for (const QString& line : text.split(QChar('\n'))) {
        width = std::max(width, fm.horizontalAdvance(line.isEmpty() ? QStringLiteral(" ") : line));
        height += fm.height();
    }
    return QSize(width, height);
}

void CEditFlex::onTextChanged()
{
    if (ending_)
        return;
    const std::string text = normaliseLineBreaks(toPlainText());
    if (!check(text)) {
        // Refused by the rules: the text stays as it was.
        const QSignalBlocker block(this);
        setPlainText(QString::fromStdString(lastGood_));
        moveCursor(QTextCursor::End);
        return;
    }
    lastGood_ = text;
    grow();
}

void CEditFlex::grow()
{
    currentText_ = normaliseLineBreaks(toPlainText());
    const QSize size = textSize(QString::fromStdString(currentText_));
    // A line of room for the caret beyond the widest line.
    resize(size.width() + 2 * margin_ + cursorWidth(), size.height() + 2 * margin_);
    notify(kChanged, ownerValue_);
}

void CEditFlex::notify(int code, std::intptr_t lParam)
{
    if (message_ == 0 || !parent_)
        return;
    WindowMessageEvent e(message_, code, lParam);
    QCoreApplication::sendEvent(parent_, &e);
}

void CEditFlex::end(Notification how)
{
    if (ending_)
        return;
    notify(how, ownerValue_);
    ending_ = true;
    hide();
    if (parent_)
        parent_->update();
    deleteLater();
}

void CEditFlex::setDialogLine()
{
    if (dialogLine_ || parent_)
        return;
    dialogLine_ = true;
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setTabChangesFocus(true);
    const QMargins margins = contentsMargins();
    setFixedHeight(fontMetrics().height() + 2 * static_cast<int>(document()->documentMargin()) + margins.top() +
                   margins.bottom());
    lastGood_ = normaliseLineBreaks(toPlainText());
    connect(this, &QPlainTextEdit::textChanged, this, &CEditFlex::checkDialogLine);
}

void CEditFlex::checkDialogLine()
{
    const std::string text = normaliseLineBreaks(toPlainText());
    if (text.find('\n') != std::string::npos || !check(text)) {
        const QSignalBlocker block(this);
        setPlainText(QString::fromStdString(lastGood_));
        moveCursor(QTextCursor::End);
        return;
    }
    lastGood_ = text;
    currentText_ = text;
}

void CEditFlex::keyPressEvent(QKeyEvent* event)
{
    if (dialogLine_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // The dialog's default button takes it.
        event->ignore();
        return;
    }
    if (!parent_) {
        // A dialog's own field: Return breaks the line, Esc goes to the dialog.
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (!composing_ && event->key() == Qt::Key_Escape) {
        end(existingText_ ? kEndedExisting : kEndedNew);
        return;
    }
    if (!composing_ && enterEnds_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & Qt::ShiftModifier)) {
        end(existingText_ ? kEndedByEnter : kEndedNew);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CEditFlex::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (parent_ && event->reason() != Qt::PopupFocusReason)
        end(existingText_ ? kEndedExisting : kEndedNew);
}

void CEditFlex::inputMethodEvent(QInputMethodEvent* event)
{
    QPlainTextEdit::inputMethodEvent(event);
    composing_ = !event->preeditString().isEmpty();
    if (composing_) {
        // The box follows the text being composed.
        composing_ = false;
        grow();
        composing_ = true;
    }
}
