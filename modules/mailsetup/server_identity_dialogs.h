#pragma once

// The two small editors of the account editor: one outgoing (SMTP) server and one sender identity
// with its signature. Both edit an object the caller owns and stores; they store nothing (the
// signature's pictures become parts of the caller's list, which the caller stores too).

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;
class TAttachmentList;
class THTMLEditFrame;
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
    // Images: the signature's pictures (the identity's inline parts; null: none kept).
    TIdentityDialog(TMailIdentity &Identity, QWidget *parent = nullptr, TAttachmentList *Images = nullptr);
    ~TIdentityDialog() override;

    QLineEdit *UserNameEd;
    QLineEdit *OrganizationEd;
    QLineEdit *EmailEd;
    QLineEdit *ReplyEd;
    QComboBox *ServerCB;
    THTMLEditFrame *HTMLEditFrame1;
    QCheckBox *SignatureCB;
    QCheckBox *AlwaysRequestCB;

    void FormShow();
    // Writes the identity; Done runs once it is written (the signature is read from the editor,
    // which answers later).
    void OKBtnClick(std::function<void()> Done = {});
    void HTMLEdChange();

private:
    TMailIdentity &FIdentity;
    TAttachmentList *FImages = nullptr;
    std::unique_ptr<TMailSMTPServerList> FServers;
    bool FStoring = false;
};

bool ShowSMTPServerEditor(TMailSMTPServer &Server, QWidget *Parent = nullptr);
bool ShowIdentityEditor(TMailIdentity &Identity, QWidget *Parent = nullptr,
                        TAttachmentList *Images = nullptr);

// The signature editor's HTML for Done, empty when nothing but blanks is in it and the signature
// is off. Not called when the editor is gone first.
void SignatureHTMLOf(THTMLEditFrame *Editor, bool SignatureOn, std::function<void(const QString &Html)> Done);
// Shared form helpers of the set-up windows.
QComboBox *SecurityCombo(QWidget *Parent, const char *Name);
QLineEdit *NamedEdit(QWidget *Parent, const char *Name, bool Password = false);
