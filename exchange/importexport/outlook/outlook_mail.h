#pragma once

// The mail of a data file into one of the program's mail accounts. Each mail item is rebuilt as an
// internet message with our MIME writer: its transport headers as received (or, for mail that was
// never received, headers made from its sender, recipients, subject and ids), its plain, HTML or
// RTF body and its attachments (those the HTML shows by content id kept beside it). Two
// "Received:" lines from the item's delivery and submit times go in front, and a "Date:" line
// from its last change when the message has none. UI thread.

#include "app/core/datetime.h"

#include <QByteArray>
#include <QString>

class IOutlookMessage;
class TDB;
class TFolderList;

// The item as an internet message. Raises EOutlookFileError when the file cannot be read, another
// Exception when the message cannot be written.
QByteArray OutlookMailToMime(const IOutlookMessage &Message);
// The source stored for the item: the two "Received:" lines (delivery, then submission; one the
// item has no time for is left out), a "Date:" line when the message has no date of its own,
// then the message.
QByteArray OutlookMailSource(const IOutlookMessage &Message);
// "Sat, 05 Dec 2026 14:03:09 +0100": the local time in English with the offset at that date.
QString OutlookInternetDate(TDateTime Local);

// Stores the mail of every listed folder as new messages of the account (the global folders'
// account when the account uses those) in the account folder of the same path, made when missing;
// the top folder's mail is left out. Runs inside the caller's write transaction 1 and stores
// folders and messages in it. Returns the number of messages stored; nothing happens when the
// account does not exist. An item that cannot be written as a message is skipped.
int ImportOutlookMail(const TFolderList &Folders, TDB &DB, qint32 idAccount);
