#pragma once

// A fresh database with one stored account "A" (its default folders and two folders of its own,
// "Archive" below the Inbox and "Kept" at the top), the English texts, and the rule hooks recording
// every server change a run queues.

#include "mail/model/mail_account.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_rules.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mailrules/mail_rule_run.h"
#include "tests/mail/model/mail_account_fixture.h"
#include "tests/mail/model/message_fixture.h"

#include <QStringList>

namespace mailrulestest {

class MailRulesWindowTest : public mailmodeltest::MailAccountTest
{
protected:
    void SetUp() override
    {
        MailAccountTest::SetUp();
        TMailAccount &account = storedAccount(QStringLiteral("A"));
        idAccount = account.idAccount();
        inbox = account.GetSpecialFolders(mftInbox);
        deleted = account.GetSpecialFolders(mftDeletedItems);
        execWrite(QStringLiteral("insert into MailFolderView (idFolder,idParent,idAccount,Name,SyncType) "
                                 "values(9100,0,%1,'Kept',0)")
                      .arg(idAccount),
                  {});
        execWrite(QStringLiteral("insert into MailFolderView (idFolder,idParent,idAccount,Name,SyncType) "
                                 "values(9101,%1,%2,'Archive',0)")
                      .arg(inbox)
                      .arg(idAccount),
                  {});
        MailRuleHooks() = {};
        MailRuleHooks().QueueIMAPSeenAndMove = [this](qint32 a, qint32 from, qint32 to, qint64 id) {
            queued << QStringLiteral("seen+move %1 %2 %3 %4").arg(a).arg(from).arg(to).arg(id);
        };
        MailRuleHooks().QueueIMAPChangeFlags = [this](qint32 a, qint32 f, qint64 id, const QString &flag,
                                                      bool add) {
            queued << QStringLiteral("flags %1 %2 %3 %4 %5").arg(a).arg(f).arg(id).arg(flag).arg(add);
        };
        MailRuleHooks().QueueIMAPMoveMessages = [this](qint32 a, qint32 from, qint32 to, qint64 id) {
            queued << QStringLiteral("move %1 %2 %3 %4").arg(a).arg(from).arg(to).arg(id);
        };
    }
    void TearDown() override
    {
        MailRuleHooks() = {};
        MailAccountTest::TearDown();
    }

    // A stored rule: one condition and one action.
    TMailRule &storedRule(TMailRuleList &list, const QString &name, int field, int check, const QString &text,
                          int action, qint32 folder = 0, const QString &actionText = QString())
    {
        const int stored = list.DB()->ReadFieldAsInteger(QStringLiteral("select count(*) from MailRuleView"));
        TMailRule *rule = list.AddNew();
        rule->SetName(name);
        rule->SetIndex(stored); // after every stored rule, whichever list holds it
        TMailRuleCondition *c = rule->AddNewCondition();
        c->Field = field;
        c->Check = check;
        c->Text = text;
        TMailRuleAction *a = rule->AddNewAction();
        a->Action = action;
        a->idFolder = folder;
        a->Text = actionText;
        rule->Store(false);
        rule->StoreCondActions(false);
        return *rule;
    }

    // Unread messages stored in the Inbox, one per subject; their ids.
    std::vector<qint64> storedMessages(const QStringList &subjects)
    {
        TMessageList list(fresh.get());
        std::vector<qint64> ids;
        for (const QString &subject : subjects) {
            TMessage *m = list.AddNew();
            m->SetidFolder(inbox);
            m->SetidAccount(idAccount);
            m->SetSourceText(mailmodeltest::crlf(
                "From: y@example.org\nTo: me@example.org\nSubject: " + subject.toUtf8() + "\nMessage-ID: <m" +
                QByteArray::number(qint64(ids.size())) + "@example.org>\n\nbody\n"));
            m->SetUnread(true);
            m->Store(false, true, false);
            ids.push_back(m->idItem());
        }
        return ids;
    }
    // The queue entry of a deleted message moved to Deleted.
    QString seenAndMove(qint64 id) const
    {
        return QStringLiteral("seen+move %1 %2 %3 %4").arg(idAccount).arg(inbox).arg(deleted).arg(id);
    }
    // The subjects in a folder, and whether each is unread ("*").
    QStringList folderContent(qint32 idFolder)
    {
        TMessageList list(fresh.get());
        list.LoadFromFolder(idFolder, false);
        QStringList result;
        for (int i = 0; i < list.Count(); ++i)
            result << list.Get(i)->Subject() + (list.Get(i)->Unread() ? QStringLiteral("*") : QString());
        result.sort();
        return result;
    }

    qint32 idAccount = 0, inbox = 0, deleted = 0;
    static constexpr qint32 kept = 9100, archive = 9101;
    QStringList queued;
};

} // namespace mailrulestest
