#pragma once

// A fresh database with the English texts and helpers that make accounts, folders and messages
// through the mail model, for the mail module window's tests.

#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include "db/engine/ib_sql.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <gtest/gtest.h>

#include <QFile>

namespace mailviewtest {

class MailViewDatabaseTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        m_path = fresh->DatabaseName();
        accounts = std::make_unique<TMailAccountList>(fresh.get());
    }
    void TearDown() override
    {
        accounts.reset();
        FreshDatabaseTest::TearDown();
        QFile::remove(m_path);
    }

    // A stored account with its default folders; Protocol 1 is IMAP.
    TMailAccount &storedAccount(const QString &name, int protocol = 0, const QString &server = QString())
    {
        TMailAccount *account = accounts->AddNew();
        account->SetName(name);
        account->SetInProtocol(qint8(protocol));
        account->SetInServer(server);
        account->CreateDefaultFolders();
        account->Store(false);
        account->StoreFolders(false);
        return *account;
    }
    // A stored ordinary folder below Parent (0: at the top of the account).
    TMailFolder &storedFolder(TMailAccount &account, const QString &name, qint64 parent = 0,
                              bool favorite = false)
    {
        TMailFolder *folder = account.Folders().AddNew();
        folder->SetName(name);
        folder->SetidParent(parent);
        folder->SetFavorite(favorite);
        folder->Store(false);
        return *folder;
    }
    // A stored message of the folder; FullyLoaded false leaves only its header lines local.
    qint64 storedMessage(TMailAccount &account, qint64 folder, const QString &subject, bool unread,
                         bool fullyLoaded = true)
    {
        TMessageList list(fresh.get());
        TMessage *message = list.AddNew();
        QByteArray source = "From: sender@example.org\r\nTo: me@example.org\r\nSubject: " + subject.toUtf8() +
                            "\r\nMessage-ID: <" +
                            QByteArray::number(qint64(list.Count()) + qint64(qHash(subject))) +
                            "@example.org>\r\n\r\n";
        if (fullyLoaded)
            source += "The body of the message " + subject.toUtf8() + ".\r\n";
        message->SetSourceText(source);
        message->SetidAccount(account.idAccount());
        message->SetidFolder(qint32(folder));
        message->SetUnread(unread);
        // Received mail, not a draft of ours.
        message->SetStatus(msNew);
        list.Store(false);
        return message->idItem();
    }
    int readInt(const QString &sql, qint64 param) { return fresh->ReadFieldAsInteger(sql, param); }

    EnglishTexts english;
    std::unique_ptr<TMailAccountList> accounts;

private:
    QString m_path;
};

} // namespace mailviewtest
