#pragma once

// The two small editors of the account editor: one outgoing (SMTP) server and one sender identity
// with its signature. Both edit an object the caller owns and stores; they store nothing.

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTextEdit;
class QWidget;
class TMailIdentity;
class TMailSMTPServerList;
class TMailSMTPServer;

class TSMTPServerDialog : public QDialog
{
    Q_OBJECT
public:
    TSMTPServerDialog(TMailSMTPServer &Server, QWidget *parent = nullptr);

    QLineEdit *ServEd;
    QLineEdit *PortEd;
    QComboBox *SSLCB;
    QCheckBox *AuthCB;
    QWidget *Panel1;
    QLineEdit *LoginEd;
    QLineEdit *PassEd;

    void FormShow();
    void OKBtnClick();
    void SSLCBChange();
    void AuthCBClick();

private:
    TMailSMTPServer &FServer;
};

class TIdentityDialog : public QDialog
{
    Q_OBJECT
public:
    TIdentityDialog(TMailIdentity &Identity, QWidget *parent = nullptr);
    ~TIdentityDialog() override;

    QLineEdit *UserNameEd;
    QLineEdit *OrganizationEd;
    QLineEdit *EmailEd;
    QLineEdit *ReplyEd;
    QComboBox *ServerCB;
    QTextEdit *HTMLEditFrame1;
    QCheckBox *SignatureCB;
    QCheckBox *AlwaysRequestCB;

    void FormShow();
    void OKBtnClick();
    void HTMLEdChange();

private:
    TMailIdentity &FIdentity;
    std::unique_ptr<TMailSMTPServerList> FServers;
};

bool ShowSMTPServerEditor(TMailSMTPServer &Server, QWidget *Parent = nullptr);
bool ShowIdentityEditor(TMailIdentity &Identity, QWidget *Parent = nullptr);

// The signature editor's HTML, empty when nothing but blanks is in it and the signature is off.
QString SignatureHTMLOf(QTextEdit *Editor, bool SignatureOn);
// Shared form helpers of the set-up windows.
QComboBox *SecurityCombo(QWidget *Parent, const char *Name);
QLineEdit *NamedEdit(QWidget *Parent, const char *Name, bool Password = false);
