#pragma once

// What the receive tests and the end-to-end suite share: a small plain message, doveadm against
// the private dovecot, a stored rule that moves by subject word, and a spam filter trained on
// a dozen messages of each kind.

#include "db/db_connection.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_rules.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/spam_filter.h"
#include "tests/common/peer_process.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// Account's incoming side as the private dovecot's IMAP user, IDLE off: it would bring news at
// moments of its own, and every check of these tests is asked for.
inline void UseDovecotIMAP(TMailAccount &Account, TPeerProcess &Dovecot)
{
    Account.SetInProtocol(1);
    Account.SetInPort(Dovecot.Port(QStringLiteral("imap")));
    Account.SetInLogin(Dovecot.Text(QStringLiteral("user")));
    Account.SetInPass(Dovecot.Text(QStringLiteral("password")));
    Account.SetUseIdle(false);
}

inline QByteArray MailSource(const QString &Id, const QString &From, const QString &Subject,
                             const QByteArray &Body)
{
    return (
        QStringLiteral("From: %1\r\nTo: test@example.org\r\nSubject: %2\r\nMessage-ID: <%3@example.org>\r\n"
                       "Date: Tue, 5 Mar 2024 10:00:00 +0000\r\n\r\n")
            .arg(From, Subject, Id)
            .toUtf8() +
        Body + "\r\n");
}

// doveadm with the peer's configuration file; true when it ended with 0.
inline bool Doveadm(const QString &Config, QStringList Args, const QByteArray &Input = QByteArray(),
                    int TimeoutMs = 30000)
{
    Args.prepend(Config);
    Args.prepend(QStringLiteral("-c"));
    QProcess process;
    process.start(QStringLiteral("doveadm"), Args);
    if (!process.waitForStarted(TimeoutMs))
        return false;
    process.write(Input);
    process.closeWriteChannel();
    return process.waitForFinished(TimeoutMs) && process.exitCode() == 0;
}

// A stored rule (after the spam filter) that takes Action (raMove, raDelete ...) with Folder on
// messages whose subject holds Word.
inline void StoreSubjectRule(TDB &DB, const QString &Word, int Action, qint32 Folder)
{
    TMailRuleList rules(&DB);
    TMailRule *rule = rules.AddNew();
    rule->SetName(Word);
    TMailRuleCondition *condition = rule->AddNewCondition();
    condition->Field = rfSubject;
    condition->Check = rcContains;
    condition->Text = Word;
    TMailRuleAction *action = rule->AddNewAction();
    action->Action = Action;
    action->idFolder = Folder;
    rules.Store(false);
    rules.StoreCondActions(false);
}

// A stored rule (after the spam filter) that moves messages whose subject holds Word.
inline void StoreMoveRule(TDB &DB, const QString &Word, qint32 Folder)
{
    StoreSubjectRule(DB, Word, raMove, Folder);
}

// Twelve spam ("viagra casino lottery") and twelve good ("meeting agenda project") messages.
inline void TrainSpamFilter(TDB &DB, TMailAccount &Account)
{
    TMessageList list(&DB);
    for (int i = 0; i < 12; ++i)
        for (const bool spam : {true, false}) {
            TMessage *m = list.AddNew();
            m->SetidAccount(Account.idAccount());
            m->SetidFolder(Account.GetSpecialFolders(mftInbox));
            m->SetSourceText(MailSource(QStringLiteral("t%1%2").arg(i).arg(spam),
                                        QStringLiteral("x@example.org"), QStringLiteral("note"),
                                        spam ? "viagra casino lottery" : "meeting agenda project"));
            SpamFilterInstance()->AddMessage(*m, &Account, spam);
        }
}

// The engine's login prompt answered by Answer, as a user would, for the life of the object; the
// prompt the program had before comes back after.
class TLoginPromptAnswer
{
public:
    explicit TLoginPromptAnswer(decltype(MailServices::AskLogin) Answer) : m_saved(MailServices::AskLogin)
    {
        MailServices::AskLogin = std::move(Answer);
    }
    ~TLoginPromptAnswer() { MailServices::AskLogin = m_saved; }
    TLoginPromptAnswer(const TLoginPromptAnswer &) = delete;
    TLoginPromptAnswer &operator=(const TLoginPromptAnswer &) = delete;

private:
    decltype(MailServices::AskLogin) m_saved;
};
