#pragma once

// TWebViewForm: the modal window of the interactive sign-in. The sign-in itself happens in the
// user's web browser; the window opens the authorize URL there, shows a waiting line and a Cancel
// button, and listens on the loopback redirect address. It ends with 1 when the redirect brings a
// code with the expected state, with 2 when the service answers "access_denied" or the user
// cancels. User-interface thread only.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QUrl;
class TLog;
class TOAuthRedirectListener;

class TWebViewForm : public QDialog
{
    Q_OBJECT
public:
    TWebViewForm(const QString &URL, QWidget *parent = nullptr);
    ~TWebViewForm() override;

    QString FStartURL;
    QString FCode;
    TLog *FLog = nullptr;

    // Takes the code from a redirect's request target: the value after "?code=" or "&code=" (the
    // name in any case) up to the next "&". False when there is none, or while a code is already
    // taken or a check runs.
    bool CheckForCode(const QString &Text);

    // Opens the authorize URL in the user's browser; tests put a scripted browser here.
    static std::function<bool(const QUrl &URL)> OpenBrowser;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void RedirectReceived(const QString &Target);
    void AddLog(const QString &Text);

    QLabel *FWaitLabel;
    QPushButton *FCancelButton;
    TOAuthRedirectListener *FListener;
    bool FChecking = false;
    bool FShown = false;
};

// Shows the window for URL and returns the code; throws Exception("Authorization failed") when
// the sign-in does not complete.
QString QueryAuthorizationCode(const QString &URL);

// Lets the Graph client of the engine sign in through this window (program start-up).
void RegisterGraphSignIn();
