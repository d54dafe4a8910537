#include "modules/mailsetup/mail_sign_in.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "mail/discovery/mail_discovery.h"
#include "mail/oauth/oauth_providers.h"
#include "mail/oauth/signin/auth_wait_dialog.h"
#include "modules/mailsetup/mail_wizard_log.h"

#include <exception>

namespace {

constexpr int txtCaption = 6500, txtChecking = 6665;
constexpr int txtNoMailAccess = 4320, txtOtherAccount = 4290;

// The provider's page in the browser; empty when no code came.
QString codeFromProvider(int Kind, const QString &Address, TOAuthSession &Session)
{
    switch (Kind) {
    case mpkYahoo:
        return YahooCodeFromBrowser(YahooMailAuthorizationURL(Address, Session));
    case mpkYandex:
        return CodeFromRedirectText(WaitForAuthRedirect(YandexMailAuthorizationURL(Address, Session), true));
    case mpkOutlookCom:
    case mpkOffice365:
        return MicrosoftCodeFromRedirect(MicrosoftMailAuthorizationURL(Address, Session));
    default:
        return GoogleSignInInBrowser(GoogleMailAuthorizationURL(Address, Session));
    }
}

// The tokens and the account's address for the code; Refusal when Google did not grant mail access.
void exchangeCode(int Kind, const QString &Code, const TOAuthSession &Session, TMailSignIn &Result)
{
    QString access;
    switch (Kind) {
    case mpkYahoo:
        YahooMailTokens(Code, Session, access, Result.RefreshToken, Result.Email, WizardLog());
        break;
    case mpkYandex:
        YandexMailTokens(Code, Session, access, Result.RefreshToken, Result.Email, WizardLog());
        break;
    case mpkOutlookCom:
    case mpkOffice365:
        MicrosoftMailTokens(Code, Session, access, Result.RefreshToken, Result.Email, WizardLog());
        break;
    default: {
        QString scope;
        if (!GoogleExchangeCode(Code, Session, access, Result.RefreshToken, &scope))
            return;
        if (!GoogleScopesGranted(scope, false, false, false, false, true)) {
            Result.Refusal = LangText(txtNoMailAccess);
            return;
        }
        Result.Email = GoogleFetchAccountEmail(access, Result.RefreshToken);
    }
    }
}

struct TStatusGuard
{
    TStatusGuard() { OpenStatusWithText(LangText(txtCaption), LangText(txtChecking), false); }
    ~TStatusGuard() { CloseStatus(); }
};

} // namespace

TMailSignIn SignInMailAccount(int Kind, const QString &Address)
{
    TMailSignIn result;
    TOAuthSession session;
    QString code;
    try {
        code = codeFromProvider(Kind, Address, session);
    } catch (const std::exception &error) {
        WizardLogAdd(QStringLiteral("Sign-in ended without a code: ") + QString::fromUtf8(error.what()));
        return result;
    }
    if (code.isEmpty())
        return result;
    result.Outcome = TMailSignIn::Failed;
    {
        TStatusGuard status;
        WizardLogAdd(QStringLiteral("Getting tokens"));
        try {
            exchangeCode(Kind, code, session, result);
        } catch (const std::exception &error) {
            result.Error = QString::fromUtf8(error.what());
        }
    }
    if (result.Error == QLatin1String(NoRestAPISupportError)) {
        WizardLogAdd(QStringLiteral("The account has no mailbox for the Graph protocol"));
        result.Outcome = TMailSignIn::NoRestAPISupport;
    } else if (!result.Error.isEmpty()) {
        WizardLogAdd(QStringLiteral("Getting tokens failed: ") + result.Error);
    } else if (result.Refusal.isEmpty() && !result.Email.isEmpty() &&
               result.Email.toLower() != Address.trimmed().toLower()) {
        // The text names the signed-in address first, then the typed one.
        result.Refusal = LangText(txtOtherAccount);
        for (const QString &value : {result.Email, Address.trimmed()})
            if (const qsizetype at = result.Refusal.indexOf(QStringLiteral("%s")); at >= 0)
                result.Refusal.replace(at, 2, value);
        WizardLogAdd(QStringLiteral("Signed in as another account: ") + result.Email);
    } else if (result.Refusal.isEmpty() && !result.Email.isEmpty() && !result.RefreshToken.isEmpty()) {
        WizardLogAdd(QStringLiteral("Successful getting tokens"));
        result.Outcome = TMailSignIn::SignedIn;
    } else if (result.Refusal.isEmpty()) {
        WizardLogAdd(QStringLiteral("Getting tokens gave no address or no refresh token"));
    }
    if (result.Outcome != TMailSignIn::SignedIn)
        result.RefreshToken.clear();
    return result;
}
