#pragma once

#include <QValidator>

// Refuses an input whose UTF-8 form would be longer than a limit in bytes (a line edit's maxLength
// counts characters, which is not what a byte-counting peer sees).
class TUtf8LengthValidator : public QValidator
{
public:
    TUtf8LengthValidator(int MaxBytes, QObject *Parent) : QValidator(Parent), m_maxBytes(MaxBytes) {}

    State validate(QString &Input, int &) const override
    {
        return Input.toUtf8().size() <= m_maxBytes ? Acceptable : Invalid;
    }

private:
    int m_maxBytes;
};
