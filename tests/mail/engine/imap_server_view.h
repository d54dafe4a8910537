#pragma once

// Another client's look at a mailbox of the private dovecot, for the tests that check what the
// engine left on the server: "subject flags" of each message, flags sorted as texts, \Recent
// left out, deleted ones included; "(no mailbox)" when the mailbox cannot be selected.

#include "mail/engine/imap4_commands.h"
#include "tests/common/peer_process.h"

#include <gtest/gtest.h>

#include <QStringList>

inline QString ImapSubjectOfHeader(const QByteArray &Header)
{
    for (const QByteArray &line : Header.split('\n'))
        if (line.toLower().startsWith("subject:"))
            return QString::fromLatin1(line.mid(8).trimmed());
    return QString();
}

inline QStringList ImapServerView(const TPeerProcess &Dovecot, const QString &Mailbox, int TimeoutMs)
{
    TIMAP4 client;
    client.Host = QStringLiteral("127.0.0.1");
    client.UseTLS = utUseExplicitTLS;
    client.Port = Dovecot.Port(QStringLiteral("imap"));
    client.Username = Dovecot.Text(QStringLiteral("user"));
    client.Password = Dovecot.Text(QStringLiteral("password"));
    client.SetReadTimeout(TimeoutMs);
    client.SetConnectTimeout(TimeoutMs);
    client.Connect(true);
    QStringList view;
    if (client.SelectMailBox(Mailbox)) {
        TMessageInfoList list;
        if (client.MailBox().TotalMsgs > 0) {
            EXPECT_TRUE(client.FetchMessageInfos(QStringLiteral("1:*"), list, true, true));
        }
        for (const auto &info : list) {
            QStringList flags = info->Flags.split(u' ', Qt::SkipEmptyParts);
            flags.removeAll(QStringLiteral("\\Recent"));
            flags.sort();
            view.append((ImapSubjectOfHeader(info->Header) + u' ' + flags.join(u' ')).trimmed());
        }
        FreeMessageInfos(list);
    } else {
        view.append(QStringLiteral("(no mailbox)"));
    }
    client.Disconnect(true);
    view.sort();
    return view;
}
