#pragma once

// The small dialogs of the key manager: the addresses of a stored key and the properties text.

#include "app/widgets/base_forms.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TPGPKey;

class TPGPEmailsDialog : public TParentModalForm
{
    Q_OBJECT
public:
    TPGPEmailsDialog(QWidget *owner, const QStringList &Emails);

    QListWidget *EmailsLB;
    QPushButton *AddBtn;
    QPushButton *DeleteBtn;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    QStringList Emails() const;

public slots:
    void AddBtnClick();
    void DeleteBtnClick();
    void EmailsLBClick();
};

// Edits the stored key's addresses; on OK stores the entry. True when confirmed.
bool EditPGPKeyEmails(QWidget *Owner, TPGPKey &Key);

class TPGPKeyPropForm : public TParentModalForm
{
    Q_OBJECT
public:
    TPGPKeyPropForm(QWidget *owner, const QString &Text);
    QPlainTextEdit *Memo;
    QPushButton *CloseBtn;
};

void ShowPGPKeyProperties(QWidget *Owner, const QString &Text);
