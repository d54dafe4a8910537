#pragma once

// The provider sign-in of an OAuth2 mail account, shared by the account wizard and the account
// editor's "sign in again": the provider's page in the browser, the code, the tokens, and the
// checks that the signed-in account is the one the user typed and that mail access was granted.
// The tokens never go to a log or a message; the caller stores the refresh token through the
// account object.

#include <QString>

class QWidget;

struct TMailSignIn
{
    enum TOutcome {
        // No code: the user cancelled, the browser road failed or the provider refused.
        NoCode,
        // The code came, but the tokens or the address did not; Error or Refusal says why.
        Failed,
        // The Microsoft account has no mailbox that the Graph protocol can reach.
        NoRestAPISupport,
        SignedIn,
    };
    TOutcome Outcome = NoCode;
    QString Email;
    QString RefreshToken;
    // The failure of a token request (the provider's or the network's message).
    QString Error;
    // The set-up's own refusal: another account signed in (text 4290), mail access not granted
    // (text 4320).
    QString Refusal;
};

// Kind is a provider kind of the discovery: Yahoo, Yandex, Microsoft consumer and hosted mail,
// anything else Google. Address is the login hint and the address the account must have.
// Opens the progress status while the tokens are fetched and closes it on every way out.
TMailSignIn SignInMailAccount(int Kind, const QString &Address);

// The exact error text with which a Microsoft account without Graph mail access is refused.
inline constexpr char NoRestAPISupportError[] = "norestapisupport";
