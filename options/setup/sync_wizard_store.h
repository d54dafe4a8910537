#pragma once

// What the sync wizard stores when it finishes: the sync profile of the chosen modules and, for the
// Google, iCloud and Microsoft kinds with mail chosen, a mail account with its identity and
// outgoing server. The wizard fills a TSyncWizardChoice from its pages; tests fill one directly.
// The refresh token and passwords go only into the profile and the mail model, which encipher them.

#include "items/core/sync_profiles.h"

#include <QString>

class TDB;

struct TSyncWizardChoice
{
    TSyncType Kind = stUnknown;
    QString Name;
    bool Tasks = false, ToDos = false, Notes = false, Contacts = false, Mail = false;
    // Day counts of the date range; stored only when the kind shows it.
    int DateRangeFrom = 30, DateRangeTo = 9125;
    TSyncDirection Direction = sd2Way;
    bool LocalAccounts = false;
    // Page 0's login and password and page 3's schedule.
    QString Login, Password;
    bool OnStart = true, OnExit = true;
    int RunEvery = 10;
    bool SyncNow = true;
    qint32 CalendarID = 0;
    // The paired phone.
    quint16 Port = 0;
    QString DeviceID;
    bool SyncAttachments = false;
    // The signed-in provider account.
    QString Email;
    QString RefreshToken;
    // The mail-only retry over IMAP of a Microsoft mailbox without the Graph interface.
    bool IMAPRetry = false;
};

// The profile's item kinds: events, to-dos (always for the Microsoft to-do kind), notes,
// contacts. Mail is not among them: it goes into a mail account.
TItemTypes CheckedItemTypes(const TSyncWizardChoice &Choice);

// Stores the profile (when any item kind is chosen) in its own transaction; its id, 0 for none.
qint32 StoreSyncWizardProfile(TDB &DB, const TSyncWizardChoice &Choice);

// The mail account of a signed-in or iCloud kind; its id, 0 for kinds that keep no account.
qint32 StoreSyncWizardMailAccount(TDB &DB, const TSyncWizardChoice &Choice);

// The hosts of the providers' mail servers.
struct TProviderMailHosts
{
    QString IMAP, SMTP;
    quint16 SMTPPort;
    qint8 SMTPSSL;
};
TProviderMailHosts ProviderMailHosts(TSyncType Kind, const QString &Email);
// True for an address at one of Microsoft's consumer mail domains.
bool IsMicrosoftConsumerAddress(const QString &Email);

struct TSyncWizardResult
{
    qint32 ProfileID = 0;
    qint32 AccountID = 0;
};
// The account (when mail is chosen) and then the profile, as the wizard stores them on Finish.
TSyncWizardResult CreateAccountAndProfile(TDB &DB, const TSyncWizardChoice &Choice);
