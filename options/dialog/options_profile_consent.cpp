/*
 * Asks the provider for a new consent when a sync profile has gained item types, and stores the
 * resulting tokens in the profile. ConsentToNewItemTypes decides whether a consent is needed,
 * picks the Google or Microsoft path and puts the old types back on failure. Each path turns the
 * item types into permissions, gets a code through consentCode, exchanges it under a status window
 * and calls keepTokens only at the end. One TOAuthSession ties the address and the exchange
 * together.
 */
#include "options/dialog/options_profile_consent.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/widgets/control_routines.h"
#include "items/core/sync_profiles.h"
#include "mail/model/mail_services.h"
#include "mail/oauth/oauth_providers.h"
#include "mail/oauth/signin/auth_wait_dialog.h"
#include "options/dialog/options_sync_profile_parts.h"

#include <QScopeGuard>

#include <exception>

namespace {

enum : int {
    txtConsentCaption = 1400,
    txtPleaseWait = 6664,
    txtScopesMissing = 4320,
    txtSignInFailed = 4270,
    txtErrorCaption = 80,
};

// The provider's page and the wait window; empty when no code came, the wait window could not
// listen for the redirect included (the user can try again).
QString consentCode(QString (*signIn)(const QString &), const QString &url)
{
    // A standard exception counts as no code, so the callers need only test for an empty string
    // and then end without a message.
    try {
        return signIn(url);
    } catch (const std::exception &) {
        return QString();
    }
}

// Both callers come here as their last step, so a consent that failed or was refused leaves the
// stored tokens as they were.
void keepTokens(TThreadParam &profile, const QString &access, const QString &refresh)
{
    SetSecretSyncParam(profile.Params(), QStringLiteral("AccessToken"), access);
    SetSecretSyncParam(profile.Params(), QStringLiteral("RefreshToken"), refresh);
}

bool googleConsent(TThreadParam &profile, const TProfileMessage &message)
{
    const TItemTypes t = profile.StoredItemTypes();
    // Notes and password entries share the drive permission. The same four flags go into the
    // address and into GoogleScopesGranted, so that the answer is compared with what was really
    // asked.
    const bool calendar = t.contains(itTask), tasks = t.contains(itToDo),
               drive = t.contains(itNote) || t.contains(itPassEntry), contacts = t.contains(itContact);
    // Passed to the address first and to the exchange afterwards; both must get the same object.
    TOAuthSession session;
    const QString code = consentCode(
        GoogleSignInInBrowser, GoogleAuthorizationURL(calendar, tasks, drive, contacts, false, session));
    if (code.isEmpty())
        return false;
    QString access, refresh, granted;
    {
        OpenStatusWithText(LangText(txtConsentCaption), LangText(txtPleaseWait), false);
        // Runs on each way out of the block, early return and exception included, and so before
        // the message box below opens.
        const auto closing = qScopeGuard([] { CloseStatus(); });
        // An answer without an access token grants nothing the sync could use.
        if (!GoogleExchangeCode(code, session, access, refresh, &granted) || access.isEmpty())
            return false;
    }
    // One missing scope refuses the whole consent, and the tokens just received are dropped.
    if (!GoogleScopesGranted(granted, calendar, tasks, drive, contacts, false)) {
        message(LangText(txtScopesMissing), LangText(txtErrorCaption), MB_OK | MB_ICONERROR);
        return false;
    }
    keepTokens(profile, access, refresh);
    return true;
}

bool microsoftConsent(TThreadParam &profile, const TProfileMessage &message)
{
    const TItemTypes t = profile.StoredItemTypes();
    const bool calendars = t.contains(itTask), contacts = t.contains(itContact);
    TOAuthSession session;
    const QString code = consentCode(MicrosoftCodeFromRedirect,
                                     MicrosoftAuthorizationURL(calendars, t.contains(itToDo),
                                                               t.contains(itNote), contacts, false, session));
    if (code.isEmpty())
        return false;
    QString access, refresh, email, error;
    {
        OpenStatusWithText(LangText(txtConsentCaption), LangText(txtPleaseWait), false);
        const auto closing = qScopeGuard([] { CloseStatus(); });
        // Failure arrives here as an exception, where the Google exchange returns false. It is
        // only noted inside the block, so the status window is closed before the message is shown.
        try {
            MicrosoftExchangeCode(code, session, access, refresh, email, nullptr,
                                  MicrosoftOAuthScope(calendars, false, false, contacts, false));
        } catch (const Exception &failure) {
            error = failure.message();
        } catch (const std::exception &failure) {
            error = QString::fromUtf8(failure.what());
        }
    }
    // A failed sign-in is told in a message of our own; the profile keeps its old types.
    if (!error.isEmpty()) {
        message(LangText(txtSignInFailed) + QStringLiteral("\n\n") + error, LangText(txtErrorCaption),
                MB_OK | MB_ICONERROR);
        return false;
    }
    keepTokens(profile, access, refresh);
    return true;
}

} // namespace

// The profile must already hold its new types when this is called, as they are read through
// StoredItemTypes; oldTypes is what it held before.
bool ConsentToNewItemTypes(TThreadParam &profile, TItemTypes oldTypes, const TProfileMessage &message)
{
    if (!ProfileConsentNeeded(profile.SyncType(), oldTypes, profile.StoredItemTypes()))
        return true;
    // A sync type other than stGoogle that gets this far takes the Microsoft path.
    const bool granted =
        profile.SyncType() == stGoogle ? googleConsent(profile, message) : microsoftConsent(profile, message);
    if (!granted)
        profile.SetItemTypes(oldTypes);
    return granted;
}
