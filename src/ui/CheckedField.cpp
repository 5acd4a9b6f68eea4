#include "ui/CheckedField.h"

#include "ui/CommandEvent.h"

#include <QCoreApplication>
#include <QPalette>
#include <QWidget>

namespace MFCUtil {

void postCommand(int commandId, QObject* target, QWidget* from)
{
    QObject* receiver = target ? target : from ? static_cast<QObject*>(from->window()) : nullptr;
    if (receiver)
        QCoreApplication::postEvent(receiver, new CommandEvent(commandId));
}

void setFieldColors(QWidget* field, const QColor& text, const QColor& background)
{
    if (!text.isValid() || !background.isValid()) {
        field->setPalette(QPalette());
        return;
    }
    QPalette p = field->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, background);
        p.setColor(group, QPalette::Text, text);
    }
    field->setPalette(p);
}

void FieldColors::apply(QWidget* field, bool modified, bool focused) const
{
    if (!on)
        setFieldColors(field, QColor(), QColor());
    else if (focusOn && focused)
        setFieldColors(field, text, focusBackground);
    else if (modified)
        setFieldColors(field, modifiedText, modifiedBackground);
    else
        setFieldColors(field, text, background);
}

std::string trimTrailingSpace(std::string_view text)
{
    const std::size_t end = text.find_last_not_of(" \t\r\n\f\v");
    return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

std::string removeLineBreaks(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

} // namespace MFCUtil
