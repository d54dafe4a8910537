#pragma once

// What the editors' participant tests set up: the user's mail account with the identity
// me@example.org, contacts with a name and an address, and the mail layer replaced by a recorder
// that answers the invitation question.

#include "app/widgets/calendar_mail.h"
#include "app/widgets/message_dialog.h"
#include "db/db_connection.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/participants.h"
#include "items/modules/base_task.h"
#include "items/modules/contacts.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"

#include <QCheckBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace meetingtest {

// The user's account "Work" (no servers of use) with the identity Me Myself <me@example.org>, stored
// in Accounts, which keeps it for more settings.
inline TMailAccount *AddOwnMailAccount(TMailAccountList &Accounts)
{
    TMailAccount *account = Accounts.AddNew();
    account->SetName(QStringLiteral("Work"));
    account->SetInProtocol(0);
    account->SetInServer(QStringLiteral("127.0.0.1"));
    account->CreateDefaultFolders();
    TMailIdentity *identity = account->DefIdentity();
    identity->SetUserName(QStringLiteral("Me Myself"));
    identity->SetEmail(QStringLiteral("me@example.org"));
    account->Store(false);
    account->StoreFolders(false);
    identity->Store(false);
    return account;
}

inline void MakeOwnMailAccount(TDB *DB)
{
    TMailAccountList accounts(DB);
    AddOwnMailAccount(accounts);
}

// A contact (or, Collected, a collected address) with first and last name and one address.
inline qint64 AddContact(TDB *DB, const QString &First, const QString &Last, const QString &EMail,
                         bool Collected = false)
{
    TContactList list(DB, false, Collected, false);
    TContact *person = list.AddNew();
    person->SetFieldByID(ContactField::FirstName, First);
    person->SetFieldByID(ContactField::LastName, Last);
    person->SetFieldByID(ContactField::EMail, EMail);
    list.Store(false);
    return person->idItem();
}

// One hand-over to the mail layer.
struct TMailed
{
    QString Recipients;
    QStringList Cancelled; // addresses of the participants told of their removal
    bool OccurrenceOnly = false;
    QString IDs;
};

// The mail layer and the invitation question as the tests answer them: what would be mailed and
// the answers written are kept; an organizer other than me@example.org is foreign. Items is the
// kind LoadItems hands the answers' writer (events or to-dos).
class TMeetingMailRecorder
{
public:
    enum TKind { mrEvents, mrToDos };
    void Install(std::function<TDB *()> Database, TKind Kind)
    {
        TMeetingNoticeHooks hooks;
        hooks.MailCalendarItems = [this](const QString &IDs, const QString &Recipients, bool,
                                         const TParticipantList *Participants, bool OccurrenceOnly, bool) {
            TMailed mailed{Recipients, {}, OccurrenceOnly, IDs};
            for (int i = 0; Participants && i < Participants->Count(); ++i)
                mailed.Cancelled << Participants->Items(i)->Email();
            Mails << mailed;
        };
        hooks.CanSendMail = [this] { return CanSend; };
        hooks.WorkOffline = [this] { return Offline; };
        hooks.IsForeignOrganizer = [](TBaseTask &Item) {
            return Item.OrganizerEMail().compare(QStringLiteral("me@example.org"), Qt::CaseInsensitive) != 0;
        };
        SetMeetingNoticeHooks(std::move(hooks));
        // Answers go out through the iCalendar writer: the recorder keeps what it was asked.
        TCalendarMailServices services;
        services.Database = std::move(Database);
        services.HasMailAccount = [this](bool) { return CanSend; };
        services.LoadItems = [Kind](const QString &IDs, QList<TCalendarMailItem> &Events,
                                    QList<TCalendarMailItem> &ToDos) {
            TCalendarMailItem item;
            item.ID = IDs.toLongLong();
            item.Title = QStringLiteral("Meeting");
            item.OrganizerEMail = QStringLiteral("boss@example.org");
            (Kind == mrEvents ? Events : ToDos) << item;
        };
        services.WriteICalendar = [this](const TICalendarRequest &Request) {
            if (Request.Reply)
                Replies << Request.Attendee + u'=' + QString::number(int(Request.Status));
            return QByteArray("BEGIN:VCALENDAR");
        };
        SetCalendarMailServices(std::move(services));
        MessageDialogShowingHook = [this](TMessageDialog *Dialog) {
            ++Questions;
            QTimer::singleShot(0, Dialog, [this, Dialog] {
                if (DontAskAgain && Dialog->DontShowCB)
                    Dialog->DontShowCB->setChecked(true);
                (AnswerYes ? Dialog->YesBtn : Dialog->NoBtn)->click();
            });
        };
    }
    static void Remove()
    {
        MessageDialogShowingHook = nullptr;
        SetMeetingNoticeHooks({});
        SetCalendarMailServices({});
    }

    QList<TMailed> Mails;
    QStringList Replies; // "address=status" of the answers written
    int Questions = 0;
    bool AnswerYes = true;
    bool DontAskAgain = false;
    bool CanSend = true;
    bool Offline = false;
};

} // namespace meetingtest
