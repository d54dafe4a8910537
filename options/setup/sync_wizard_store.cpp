#include "options/setup/sync_wizard_store.h"

#include "db/db_connection.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "options/setup/sync_wizard_kinds.h"

#include <QStringList>

namespace {

constexpr qint8 swImplicitTLS = 2, swExplicitTLS = 1;
constexpr qint8 swIMAP = 1, swGraph = 2;

const char *const MicrosoftConsumerDomains[] = {
    "outlook.com", "hotmail.com", "live.com",   "msn.com",    "passport.com",   "hotmail.co.uk",
    "hotmail.fr",  "live.co.uk",  "outlook.de", "outlook.fr", "windowslive.com"};

} // namespace

TItemTypes CheckedItemTypes(const TSyncWizardChoice &Choice)
{
    TItemTypes types;
    if (Choice.Tasks)
        types.insert(itTask);
    if (Choice.ToDos || Choice.Kind == stMSToDo)
        types.insert(itToDo);
    if (Choice.Notes)
        types.insert(itNote);
    if (Choice.Contacts)
        types.insert(itContact);
    return types;
}

qint32 StoreSyncWizardProfile(TDB &DB, const TSyncWizardChoice &Choice)
{
    const TItemTypes types = CheckedItemTypes(Choice);
    if (types.bits() == 0)
        return 0;
    const TSyncWizardLayout layout = SyncWizardLayout(Choice.Kind);
    TThreadParamList list(&DB);
    TThreadParam *profile = list.AddNew();
    profile->SetSyncType(Choice.Kind == stExchange ? stOutlookCom : Choice.Kind);
    profile->SetName(Choice.Name);
    profile->SetItemTypes(types);
    TStringList_ &params = profile->Params();
    if (IsPhoneSyncType(Choice.Kind)) {
        profile->SetRun(ThreadRunBit(trOnStart));
    } else if (layout.LoginPan) {
        // The kinds that store only a profile keep what page 0 and page 3 asked, so the profile
        // runs without a second visit to the options.
        profile->SetLogin(Choice.Login);
        if (layout.PassPan)
            profile->SetPassword(Choice.Password);
        profile->SetRun(TThreadRuns((Choice.OnStart ? ThreadRunBit(trOnStart) : 0) |
                                    (Choice.OnExit ? ThreadRunBit(trOnExit) : 0)));
        profile->SetRunEvery(Choice.RunEvery);
    }
    if (layout.TasksParamPan) {
        params.SetValue(QStringLiteral("DateRangeFrom"), QString::number(Choice.DateRangeFrom));
        params.SetValue(QStringLiteral("DateRangeTo"), QString::number(Choice.DateRangeTo));
    }
    if (layout.DirectionPan)
        profile->SetDirection(Choice.Direction);
    if (IsPhoneSyncType(Choice.Kind)) {
        params.SetValue(QStringLiteral("Port"), QString::number(Choice.Port));
        params.SetValue(QStringLiteral("DeviceID"), Choice.DeviceID);
        if (Choice.Kind == stiPhone)
            params.SetValue(QStringLiteral("CreateCal"), QStringLiteral("1"));
        else
            params.SetValue(QStringLiteral("SyncAttachm"),
                            Choice.SyncAttachments ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (layout.LocalAccPan || Choice.Kind == stiPhone)
        params.SetValue(QStringLiteral("SyncCalendars"),
                        Choice.LocalAccounts ? QStringLiteral("0") : QStringLiteral("1"));
    if (layout.CalendarsCB && Choice.CalendarID != 0)
        params.SetValue(QStringLiteral("idCalendar"), QString::number(Choice.CalendarID));
    profile->Store(false);
    return profile->idThreadParam();
}

bool IsMicrosoftConsumerAddress(const QString &Email)
{
    const QString domain = Email.section(u'@', 1).trimmed().toLower();
    for (const char *known : MicrosoftConsumerDomains) {
        if (domain == QLatin1StringView(known))
            return true;
    }
    return false;
}

TProviderMailHosts ProviderMailHosts(TSyncType Kind, const QString &Email)
{
    switch (Kind) {
    case stGoogle:
        return {QStringLiteral("imap.gmail.com"), QStringLiteral("smtp.gmail.com"), 465, swImplicitTLS};
    case stiCloud:
        return {QStringLiteral("imap.mail.me.com"), QStringLiteral("smtp.mail.me.com"), 587, swExplicitTLS};
    default:
        if (IsMicrosoftConsumerAddress(Email))
            return {QStringLiteral("imap-mail.outlook.com"), QStringLiteral("smtp-mail.outlook.com"), 587,
                    swExplicitTLS};
        return {QStringLiteral("outlook.office365.com"), QStringLiteral("smtp.office365.com"), 587,
                swExplicitTLS};
    }
}

qint32 StoreSyncWizardMailAccount(TDB &DB, const TSyncWizardChoice &Choice)
{
    if (!Choice.Mail ||
        !(Choice.Kind == stGoogle || Choice.Kind == stiCloud || IsMicrosoftSyncType(Choice.Kind)))
        return 0;
    const bool iCloud = Choice.Kind == stiCloud;
    const QString address = iCloud ? Choice.Login.trimmed() : Choice.Email;
    const TProviderMailHosts hosts = ProviderMailHosts(Choice.Kind, address);
    TMailAccountList list(&DB);
    TMailAccount *account = list.AddNew();
    account->SetName(address);
    TMailIdentity *identity = account->DefIdentity();
    identity->SetidAccount(account->idAccount());
    identity->SetEmail(address);
    account->SetInProtocol(Choice.Kind == stExchange && !Choice.IMAPRetry ? swGraph : swIMAP);
    account->SetInServer(hosts.IMAP);
    account->SetInPort(993);
    account->SetInSSL(swImplicitTLS);
    const QString login = iCloud ? address : QString::fromLatin1(OAuthLoginName);
    const QString secret = iCloud ? Choice.Password : Choice.RefreshToken;
    account->SetInLogin(login);
    account->SetInPass(secret);
    TMailSMTPServer *server = account->OutServer();
    server->SetServer(hosts.SMTP);
    server->SetPort(hosts.SMTPPort);
    server->SetSSL(hosts.SMTPSSL);
    server->SetLogin(login);
    server->SetPass(secret);
    if (!iCloud)
        server->SetDisplayLogin(address);
    account->SetCheckStartup(Choice.OnStart);
    account->SetCheckEvery(Choice.RunEvery);
    TWriteTransaction transaction(DB, 1);
    account->Store(true);
    account->Identities().Store(true);
    account->SMTPServers().Store(true);
    transaction.Commit();
    return account->idAccount();
}

TSyncWizardResult CreateAccountAndProfile(TDB &DB, const TSyncWizardChoice &Choice)
{
    TSyncWizardResult result;
    result.AccountID = StoreSyncWizardMailAccount(DB, Choice);
    result.ProfileID = StoreSyncWizardProfile(DB, Choice);
    return result;
}
