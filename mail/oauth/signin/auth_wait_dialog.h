#pragma once

// TAuthWaitDlg: the small modal window shown while the user signs in in the system browser. The
// code comes back by one of three roads: the loopback listener (the redirect URI is an http address
// on this machine), the hand-over of a later start that the browser ran with the custom-scheme
// redirect (the whole redirect URL), or, for an "oob" redirect, a code the user pastes into the
// window. The first answer wins; a hand-over always replaces it. User-interface thread only.
//
// Every road checks the authorize URL's state: the listener itself, the hand-over here. A redirect
// with another state is not taken, so a forged redirect cannot close the window.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class TOAuthRedirectListener;

class TAuthWaitDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TAuthWaitDlg(const QString &AuthorizeURL, QWidget *parent = nullptr);
    ~TAuthWaitDlg() override;

    // Starts the loopback listener on the authorize URL's redirect URI; throws Exception with the
    // listener's error when the port cannot be had.
    void StartListener();
    // A redirect URL handed over by a later start. True (and the window closes with Accepted) when
    // it brings the authorize URL's state.
    bool TakeHandOver(const QString &URL);
    // What arrived: the bare code from the listener or the pasted field, the whole URL of a
    // hand-over; empty until then (and after a redirect with an error in place of a code).
    QString Result() const { return FResult; }

    QLabel *MainLbl;
    QPushButton *CancelBtn;
    QLineEdit *CodeEdit; // shown only for an "oob" redirect
    QPushButton *OKBtn;  // likewise

private:
    void RedirectReceived(const QString &Target);

    TOAuthRedirectListener *Server = nullptr;
    QString FAuthorizeURL;
    QString FState;
    QString FResult;
    bool FAnswered = false;
};

// Shows TAuthWaitDlg for the authorize URL and returns what arrived, empty when the user
// cancelled. The listener runs when ForceLoopback is set or the redirect URI is a loopback http
// address; hand-overs are taken in every case. Throws when the listener cannot start.
QString WaitForAuthRedirect(const QString &AuthorizeURL, bool ForceLoopback);

// The Google road through the system browser: the custom scheme is registered for this program
// while the window waits (a loopback redirect URI uses the listener instead). Returns the code,
// empty when none arrived.
QString GoogleSignInInBrowser(const QString &URL);
// The Microsoft road through the system browser and the loopback listener. Returns the code,
// empty when none arrived.
QString MicrosoftCodeFromRedirect(const QString &URL);
// The Yahoo "oob" road: the user pastes the code the provider shows. Empty when cancelled.
QString YahooCodeFromBrowser(const QString &URL);
