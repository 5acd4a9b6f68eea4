#pragma once

// The input rules of a checked field as a validator: every edit (a typed
// character, Backspace, Delete, a paste) leaves a candidate text that the
// rules either accept whole or refuse, and a refused edit leaves the field
// as it was. Letters are put in the rules' case first.

#include <QValidator>

class CheckText;

class CheckTextValidator : public QValidator {
    Q_OBJECT
public:
    // The rules are not owned; they outlive the validator.
    CheckTextValidator(const CheckText& rules, QObject* parent);

    State validate(QString& input, int& pos) const override;

private:
    const CheckText& rules_;
};
