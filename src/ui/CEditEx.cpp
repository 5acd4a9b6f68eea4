#include "ui/CEditEx.h"

#include "ui/CheckTextValidator.h"
#include "ui/CheckedField.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

CEditEx::CEditEx(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new CheckTextValidator(*this, this));
    connect(this, &QLineEdit::textChanged, this, [this] { updateModified(); });
}

bool CEditEx::setCheckedText(const std::string& text, bool asSaved)
{
    const std::string shown = toLetterCase(text);
    if (!check(shown))
        return false;
    if (asSaved) {
        saved_ = shown;
        modified_ = false;
    }
    QLineEdit::setText(QString::fromStdString(shown));
    if (asSaved)
        modified_ = false;
    else
        updateModified();
    colors_.apply(this, modified_, false);
    return true;
}

bool CEditEx::setText(const std::string& text, bool asSaved)
{
    return setCheckedText(text, asSaved);
}

bool CEditEx::setString(const char* text, bool asSaved)
{
    return setCheckedText(MFCUtil::removeLineBreaks(text ? text : ""), asSaved);
}

bool CEditEx::setInt(int value, bool asSaved)
{
    const std::string text = formatInt(value);
    return !text.empty() && setCheckedText(text, asSaved);
}

bool CEditEx::setDouble(double value, bool asSaved)
{
    std::string text = formatRealGeneral(value);
    text.erase(0, text.find_first_not_of(" \t"));
    return !text.empty() && setCheckedText(text, asSaved);
}

int CEditEx::getInt(int defaultValue) const
{
    int v = 0;
    return parseInt(text().toStdString(), &v) ? v : defaultValue;
}

double CEditEx::getDouble(double defaultValue) const
{
    double v = 0;
    return parseReal(text().toStdString(), &v) ? v : defaultValue;
}

bool CEditEx::isIntInRange(int min, int max) const
{
    int v = 0;
    return parseInt(text().toStdString(), &v) && min <= v && v <= max;
}

bool CEditEx::isRealInRange(double min, double max) const
{
    double v = 0;
    return parseReal(text().toStdString(), &v) && min <= v && v <= max;
}

std::string CEditEx::getText(bool trim) const
{
    const std::string t = text().toStdString();
    return trim ? MFCUtil::trimTrailingSpace(t) : t;
}

bool CEditEx::hasText(bool trim) const
{
    return !getText(trim).empty();
}

void CEditEx::setColors(bool on, const QColor& text, const QColor& background, const QColor& modifiedText,
                        const QColor& modifiedBackground)
{
    colors_.on = on;
    colors_.text = text;
    colors_.background = background;
    colors_.modifiedText = modifiedText;
    colors_.modifiedBackground = modifiedBackground;
    colors_.apply(this, modified_, false);
    update();
}

void CEditEx::setEnterCommand(int commandId, QObject* target)
{
    enterCommand_ = commandId;
    commandTarget_ = target;
}

void CEditEx::applyStyle()
{
    // The validator puts every text of the field in the rules' letter case,
    // whenever the format was set.
}

void CEditEx::updateModified()
{
    const bool modified = text().toStdString() != saved_;
    if (modified == modified_)
        return;
    modified_ = modified;
    colors_.apply(this, modified_, false);
    repaint();
}

void CEditEx::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (enterCommand_ != 0)
            MFCUtil::postCommand(enterCommand_, commandTarget_, this);
        else if (!enterMovesFocus_)
            return QLineEdit::keyPressEvent(event);
        if (enterMovesFocus_)
            focusNextPrevChild(true);
        event->accept();
        return;
    case Qt::Key_Escape:
        if (enterMovesFocus_) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void CEditEx::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (selectAllOnFocus_)
        selectAll();
    if (redrawOnFocus_)
        repaint();
}

void CEditEx::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (redrawOnFocus_)
        repaint();
}

void CEditEx::mousePressEvent(QMouseEvent* event)
{
    const bool hadFocus = hasFocus();
    QLineEdit::mousePressEvent(event);
    if (!hadFocus && selectAllOnFocus_)
        selectAll();
}
