#pragma once

// The small dialogs of the key manager: the addresses of a stored key and the properties text.

#include "app/widgets/base_forms.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TPGPKey;
class TPGPKeyring;
class TPGPPublicKey;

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

// Picks one of the user's secret keys to certify Key with.
class TPGPSignDialog : public TParentModalForm
{
    Q_OBJECT
public:
    TPGPSignDialog(QWidget *owner, const TPGPPublicKey &Key, const TPGPKeyring &Keyring);

    QLabel *KeyLab;
    QLabel *FingLab;
    QComboBox *KeysCB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // The key id (stored form) of the chosen secret key, 0 for none.
    qint64 SelectedKey() const;
};

// True with the chosen signing key's id when confirmed.
bool SelectPGPSigningKey(QWidget *Owner, const TPGPPublicKey &Key, const TPGPKeyring &Keyring,
                         qint64 &Signer);
