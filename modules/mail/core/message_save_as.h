#pragma once

// What the list's Save as commands decide without a display: which messages can be saved as a
// template, the Message-ID such a copy gets, and which file type the choice offers first.

#include <QByteArray>
#include <QString>

// A message of an IMAP account (incoming protocol 1) whose body was never fetched holds only its
// headers: saving it would make an empty template.
bool SavableAsTemplate(int InProtocol, bool FullLoaded);
// "<" + the new item's id + "@" + the domain of the sender's address + ">"; a sender without a
// domain gives "localhost", so the id stays well-formed.
QString TemplateMessageId(qint64 idItem, const QString &FromAddress);
// Source with its Message-ID header (with any folded lines) replaced by MessageId, or one added
// at the top of the header when it has none. The body is left as it is.
QByteArray ReplaceMessageIdHeader(const QByteArray &Source, const QString &MessageId);
// The choice between PDF (0) and EML (1) for several messages starts on the type saved last.
int SaveAsTypeChoice(const QString &LastExtension);
