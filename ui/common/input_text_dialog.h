#pragma once

// The small modal box for entering one value: a caption, a word-wrapped prompt and one edit line.
// AskText takes any text, AskEmail an e-mail address (optionally "Name <address>"), AskFindText
// the search text of the find commands.
//
// User-interface thread only.

#include "app/widgets/base_forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TInputTextDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TInputTextDialog(QWidget *owner = nullptr);

    QLabel *SubTitleLab;
    QLineEdit *TextEd;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    // OK needs text other than blanks; OK needs an e-mail address.
    bool FNonBlank = false;
    bool FEmailOnly = false;

    // Puts the prompt above the edit; a long prompt wraps and pushes the edit down.
    void SetPrompt(const QString &Prompt);
    // Widens the form for addresses.
    void SetFormWidth(int Width);

public slots:
    void TextEdChange();

private:
    void placeButtons();
};

// The OK rule of the box for a text.
bool InputTextOKEnabled(bool NonBlank, bool EmailOnly, const QString &Text);

// True on OK; Text is then exactly as typed (not trimmed). On Cancel Text is unchanged. The box is
// modal to the outermost window of Control.
bool AskText(QWidget *Control, const QString &Caption, const QString &Prompt, QString &Text, bool NonBlank);
bool AskEmail(QWidget *Control, const QString &Caption, const QString &Prompt, QString &Text);
bool AskFindText(QWidget *Control, QString &Text);
