#include "ui/CheckTextValidator.h"

#include "ui/base/CheckText.h"

CheckTextValidator::CheckTextValidator(const CheckText& rules, QObject* parent) : QValidator(parent), rules_(rules) {}

QValidator::State CheckTextValidator::validate(QString& input, int& /*pos*/) const
{
    const std::string text = rules_.toLetterCase(input.toStdString());
    if (!rules_.check(text))
        return Invalid;
    input = QString::fromStdString(text);
    return Acceptable;
}
