#pragma once

// A file as sub-version 5 left it: the message rows without their Sender and Recipients columns,
// and the message view made over the table as it was then.

#include <QString>
#include <QStringList>

namespace upgradetest {

// Keep: the columns (by name) an earlier attempt of the step added already.
inline QString EarlierMessageRowsScript(const QStringList &Keep = {})
{
    const QString columns = QStringLiteral(
        "IDMESSAGE,IDPARENT,IDFOLDER,IDACCOUNT,IDUSER,IDMESSAGESTR,IDTHREAD,CREATED,LASTCHANGED,SUBJECT,"
        "HEADERS,BODY,BODYTEXT,SENT,RECEIVED,STATUS,UNREAD,MSGSIZE,CHARSET,FLAGGED,TAGS,PGPFLAGS,MDNSENT,"
        "CATEGORY");
    const QString condition =
        QStringLiteral(" from Messages where (select idUser from Users where Name=USER)=idUser");
    QStringList script{QStringLiteral("ALTER VIEW MESSAGEVIEW (%1) AS select %1%2").arg(columns, condition),
                       QStringLiteral("COMMIT")};
    for (const char *column : {"SENDER", "RECIPIENTS"})
        if (!Keep.contains(QLatin1String(column)))
            script << QStringLiteral("ALTER TABLE MESSAGES DROP ") + QLatin1String(column);
    script << QStringLiteral("COMMIT") << QStringLiteral("ALTER VIEW MESSAGEVIEW AS select *") + condition
           << QStringLiteral("update DBParams set DBSubVersion=5");
    return script.join(u';');
}

} // namespace upgradetest
