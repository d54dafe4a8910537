#pragma once

// Where a "send by mail" request goes: into the program's own composer when the open database has
// a default mail account, else to the desktop's mail client (xdg-email). The mail layers install
// the composer and account look-ups; until then every request goes to the desktop.
//
// Recipients texts are address lists as written in a mail header ("Ann <ann@example.org>, bob@x").
// UI thread only.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TDB;

// One attachment to hand over: a file named with its folder is sent from there (and skipped when it
// is missing); a bare file name stands for data kept in the database, given in Data.
struct TMailAttachmentFile
{
    QString FileName;
    QByteArray Data;
    // The "cid:" address an HTML body shows the picture by; empty for a plain attachment.
    QString ContentID;
};
using TMailAttachmentFiles = QList<TMailAttachmentFile>;

struct TMailHandoffServices
{
    // The id of the database's default mail account, 0 when it has none (or no database).
    std::function<qint64(TDB *DB)> ReadDefaultMailAccountId;
    // Opens the composer with copies of the item's attachments.
    std::function<void(qint64 AccountID, const QString &Subject, const QString &Body, qint64 ItemID,
                       const QString &Recipients)>
        NewMessageWithItemAttachments;
    // Opens the composer, or sends the message without showing it when SendAtOnce. BodyIsHTML: the
    // body is an HTML document, else plain text.
    std::function<void(qint64 AccountID, const QString &Subject, const QString &Body,
                       const TMailAttachmentFiles *Attachments, const QString &Recipients, bool SendAtOnce,
                       bool BodyIsHTML)>
        ShowNewMessageEditor;
    // The attachments of a stored item, with their data.
    std::function<TMailAttachmentFiles(TDB *DB, qint64 ItemID)> LoadItemAttachments;
};
void SetMailHandoffServices(TMailHandoffServices Services);

// A new message with those values: in the composer for the default account (with copies of the
// attachments of item ItemID, 0 for none), else through the desktop's mail client.
void ComposeMail(TDB *DB, const QString &Subject, const QString &Body, qint64 ItemID,
                 const QString &Recipients);
// The same with an attachment list (or none). Attachments kept in the database reach the desktop's
// client as copies in a private temporary folder, removed when the program ends: the client reads
// them after this call has returned. An HTML body reaches the desktop's client as its plain text.
void SendMailThroughMAPI(TDB *DB, const QString &Subject, const QString &Body,
                         const TMailAttachmentFiles *Attachments, const QString &Recipients, bool SendAtOnce,
                         bool BodyIsHTML = false);

// The composer for that account (0: the default one); nothing until the composer is installed.
void ShowNewMessageEditor(qint64 AccountID, const QString &Subject, const QString &Body,
                          const TMailAttachmentFiles *Attachments, const QString &Recipients, bool SendAtOnce,
                          bool BodyIsHTML = false);

// What goes to the desktop's mail client.
struct TDesktopMailMessage
{
    QString Subject;
    QString Body;
    QStringList Recipients; // bare addresses
    QStringList Files;      // full paths
};
// The argument list of xdg-email for the message. Addresses that would read as an option are left
// out: the tool knows no end-of-options marker.
QStringList DesktopMailArguments(const TDesktopMailMessage &Message);
// Hands the message to the desktop's client; false when the client could not be started. Tests and
// other desktops replace it with SetDesktopMailHandler (null restores xdg-email).
bool CallDesktopMailClient(const TDesktopMailMessage &Message);
void SetDesktopMailHandler(std::function<bool(const TDesktopMailMessage &)> Handler);

// The bare addresses of a recipients text: "," or ";" separate entries outside quotes, comments and
// angle brackets; an entry's address is what stands in angle brackets, else the entry without
// comments and quotes. Entries without an "@" are dropped.
QStringList ParseRecipientAddresses(const QString &Recipients);
