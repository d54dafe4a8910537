// The sign-in steps of the sync wizard's Next: Google on pages 0 and 1, the Microsoft kinds on
// page 0. The provider's page opens in the system browser; the wait window of mail/oauth/signin
// takes the code from the loopback listener or a later start's hand-over, and only with the
// authorize URL's state. Codes and tokens stay in the wizard's fields: the log gets the steps.

#include "options/setup/sync_wizard_dialog.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/message_dialog.h"
#include "mail/model/mail_services.h"
#include "mail/oauth/signin/auth_wait_dialog.h"
#include "options/setup/sync_wizard_kinds.h"
#include "options/setup/sync_wizard_log.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>

#include <exception>

namespace {

enum : int {
    sstError = 80,
    sstYes = 25,
    sstNo = 26,
    sstGoogleSignIn = 4275,
    sstWaits = 44277,
    sstPaste = 34277,
    sstExchangeFailed = 4270,
    sstScopesMissing = 4320,
    sstNoRestAPI = 6517,
    sstOfferIMAP = 6518,
    sstCaption = 4200,
    sstChecking = 6665,
};

// Shows the status window for the length of a scope and closes it on an exception too. The callers
// put it in an inner block so that it is gone before a message box opens.
struct TSignInStatus
{
    TSignInStatus() { OpenStatusWithText(LangText(sstCaption), LangText(sstChecking), false); }
    ~TSignInStatus() { CloseStatus(); }
};

} // namespace

// True lets the Next press go on, which is also the answer for kinds and pages that have no
// sign-in.
bool TSyncWizardDialog::signInSteps()
{
    const int page = ActivePage();
    if (FKind == stGoogle)
        return page == 0 ? googlePage0() : page == 1 ? googlePage1() : true;
    if (IsMicrosoftSyncType(FKind) && page == 0)
        return microsoftPage0(FIMAPMode);
    return true;
}

bool TSyncWizardDialog::googlePage0()
{
    // Tokens held for these very boxes skip the sign-in page (it is not enabled then).
    if (boxScopes() == FSignedInScopes)
        return true;
    // The session and the URL belong together: the URL is built with this session, and googlePage1
    // hands the same one to the code exchange. Replacing one without the other would break the
    // pair.
    FSession = TOAuthSession();
    FAuthorizeURL = GoogleAuthorizationURL(TasksCB->isChecked(), ToDosCB->isChecked(), NotesCB->isChecked(),
                                           ContCB->isChecked(), MailCB->isChecked(), FSession);
    GoogleCodeEd->hide();
    // A code left from an earlier URL would not fit the new session.
    GoogleCodeEd->clear();
    return true;
}

void TSyncWizardDialog::waitForGoogleCode()
{
    TagText1->setText(LangText(sstGoogleSignIn) + QStringLiteral("\n\n") +
                      LangText(GoogleCodeEd->isVisible() ? sstPaste : sstWaits));
    // Page 1 shows first; the wait window then sits over it until the redirect came.
    QPointer<TSyncWizardDialog> self(this);
    // The callback works on its own copy of the URL and a guarded pointer, because the wizard may
    // be closed while the sign-in waits. Having this as the timer's context only cancels a
    // callback that has not started yet.
    const QString url = FAuthorizeURL;
    QTimer::singleShot(0, this, [self, url] {
        QString code;
        try {
            // A failed wait must not throw into the event loop; it leaves the code empty, and the
            // wizard then stays on page 1.
            code = GoogleSignInInBrowser(url);
        } catch (const std::exception &error) {
            SyncWizardLog(-1,
                          QStringLiteral("Sign-in ended without a code: ") + QString::fromUtf8(error.what()));
        }
        // The guarded pointer is tested first, since the other tests read the wizard. A code that
        // arrives after the user has left page 1 is dropped.
        if (!self || self->ActivePage() != 1 || code.isEmpty())
            return;
        self->GoogleCodeEd->setText(code);
        self->UpdateBtn();
        // The code has to be in the edit by now, because this press leads to googlePage1, which
        // reads it from there.
        self->NextBtnClick();
    });
}

bool TSyncWizardDialog::googlePage1()
{
    QString scope;
    bool exchanged = false, scopesMissing = false;
    {
        TSignInStatus status;
        SyncWizardLog(-1, QStringLiteral("Getting tokens"));
        exchanged = GoogleExchangeCode(GoogleCodeEd->text(), FSession, FAccessToken, FRefreshToken, &scope);
        // The consent page lets the user untick scopes; here mail and the address must stay.
        scopesMissing =
            exchanged && !GoogleScopesGranted(scope, false, false, false, false, MailCB->isChecked());
        // The account's address is fetched only once the scopes are known to suffice. An error or
        // an empty address turns the result into a failed exchange, even though tokens came back.
        if (exchanged && !scopesMissing) {
            try {
                FGoogleEmail = GoogleFetchAccountEmail(FAccessToken, FRefreshToken);
            } catch (const std::exception &) {
                FGoogleEmail.clear();
            }
            exchanged = !FGoogleEmail.isEmpty();
        }
    }
    if (scopesMissing) {
        SyncWizardLog(-1, QStringLiteral("The sign-in granted fewer scopes than asked"));
        FAccessToken.clear();
        FRefreshToken.clear();
        ShowWindowMessageBox(this, LangText(sstScopesMissing), LangText(sstError), MB_OK | MB_ICONERROR);
        GoogleCodeEd->clear();
        // Returns to the page with the boxes; the false below then ends the Next press, so it does
        // not advance from there.
        PrevBtnClick();
        return false;
    }
    if (!exchanged) {
        SyncWizardLog(-1, QStringLiteral("Getting tokens failed"));
        ShowWindowMessageBox(this, LangText(sstExchangeFailed), LangText(sstError), MB_OK | MB_ICONERROR);
        return false;
    }
    SyncWizardLog(-1, QStringLiteral("Successful getting tokens"));
    // Recorded after the scopes and the address have passed. googlePage0 compares this text with
    // the current boxes, so checking another box afterwards leads to a new sign-in.
    FSignedInScopes = boxScopes();
    return true;
}

bool TSyncWizardDialog::microsoftPage0(bool IMAPMode)
{
    // The stMSToDo kind asks for to-dos whatever its box says, both in the URL and in the token
    // request.
    const bool tasks = ToDosCB->isChecked() || FKind == stMSToDo;
    // The Microsoft kinds have no code page and use this edit just to hold the code. When it is
    // filled, the browser step is skipped and the code is exchanged with the session already held.
    if (GoogleCodeEd->text().isEmpty()) {
        FSession = TOAuthSession();
        const QString url =
            IMAPMode ? MicrosoftMailAuthorizationURL(QString(), FSession)
                     : MicrosoftAuthorizationURL(TasksCB->isChecked(), tasks, NotesCB->isChecked(),
                                                 ContCB->isChecked(), MailCB->isChecked(), FSession);
        QString code;
        try {
            code = MicrosoftCodeFromRedirect(url);
        } catch (const std::exception &error) {
            SyncWizardLog(-1,
                          QStringLiteral("Sign-in ended without a code: ") + QString::fromUtf8(error.what()));
        }
        // A cancelled or failed sign-in ends the press without a message box; an exception has
        // already been logged.
        if (code.isEmpty())
            return false;
        GoogleCodeEd->setText(code);
    }
    const QString code = GoogleCodeEd->text();
    // A code serves once: a failed exchange needs a new sign-in.
    GoogleCodeEd->clear();
    // Stays empty on success, which is what the test after the exchange relies on.
    QString error;
    {
        TSignInStatus status;
        SyncWizardLog(-1, QStringLiteral("Getting tokens"));
        try {
            // The exchange must use the same mode as the authorize URL above: the mail-only pair
            // for IMAP, otherwise the pair built from the boxes.
            if (IMAPMode)
                MicrosoftMailTokens(code, FSession, FAccessToken, FRefreshToken, FMicrosoftEmail, nullptr);
            else
                // The token asks for file storage only where the files sync (the Exchange kind).
                MicrosoftExchangeCode(code, FSession, FAccessToken, FRefreshToken, FMicrosoftEmail, nullptr,
                                      MicrosoftOAuthScope(TasksCB->isChecked(), tasks,
                                                          NotesCB->isChecked() && FKind == stExchange,
                                                          ContCB->isChecked(), MailCB->isChecked()));
        } catch (const Exception &failure) {
            error = failure.message();
        } catch (const std::exception &failure) {
            error = QString::fromUtf8(failure.what());
        }
    }
    if (error.isEmpty()) {
        SyncWizardLog(-1, QStringLiteral("Successful getting tokens"));
        return true;
    }
    // A failed exchange may have filled one of these already, so both are emptied.
    FAccessToken.clear();
    FRefreshToken.clear();
    // This text is the marker for an account without Graph mail and is compared exactly; rewording
    // it where it is thrown would turn off the IMAP offer below.
    if (error != QLatin1StringView("norestapisupport")) {
        SyncWizardLog(-1, QStringLiteral("Getting tokens failed"));
        return false;
    }
    SyncWizardLog(-1, QStringLiteral("The account has no mailbox for the Graph protocol"));
    // IMAP carries nothing but mail, so there is no offer to make when mail is not wanted.
    if (!MailCB->isChecked()) {
        ShowMessageDialog(LangText(sstNoRestAPI));
        return false;
    }
    if (ShowMessageDialogButtons(LangText(sstNoRestAPI) + QStringLiteral("\n\n") + LangText(sstOfferIMAP),
                                 sstYes, sstNo)) {
        // The mail-only sign-in grants nothing for these modules, so they are unchecked before the
        // retry.
        for (QCheckBox *box : {TasksCB, ToDosCB, NotesCB, ContCB})
            box->setChecked(false);
        MailCB->setChecked(true);
        FIMAPRetry = true;
        // Starts a second, nested Next press with the flag already raised. It does its own
        // sign-in, and this outer press still returns false so that the wizard does not advance
        // twice.
        NextBtnClick();
    }
    return false;
}
