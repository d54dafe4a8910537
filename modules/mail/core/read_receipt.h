#pragma once

// Read receipts: which account and identity answer a message that asks for one, and the receipt
// itself, a multipart/report of kind disposition-notification: the words for the reader, the
// machine-readable notification and the header lines of the message that was read. The clock and
// the zone's abbreviation are given, so the texts are the same in every run.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

class TMailAccount;
class TMailAccountList;
class TMailIdentity;
class TMessage;

namespace MailReceipt {

// The longest line of the receipt's text part.
inline constexpr int ReceiptLineLength = 78;

struct TReceiptSender
{
    TMailAccount *Account = nullptr;
    TMailIdentity *Identity = nullptr;
};

// The account of the folder shown (CurrentAccountId) answers; without a real one (0, the global
// folders, All Inboxes) the first account with an identity for the read message's To header
// (ToHeader), else the default account (DefaultAccountId), else the first real account. The
// identity is the one matched, else the account's default identity (a new one, not stored, for an
// account without any). No account: none. The account list may get such identities in memory, so
// give a list of the caller's own.
TReceiptSender ChooseReceiptSender(TMailAccountList &Accounts, qint32 CurrentAccountId,
                                   const QString &ToHeader, qint32 DefaultAccountId);

struct TReceiptClock
{
    TDateTime Now = 0;
    // The local zone's abbreviation at Now ("CET").
    QString Zone;
};
// The wall clock and the zone's abbreviation now.
TReceiptClock CurrentReceiptClock();

// A date and time as the receipt writes it (the program's date and time formats).
QString ReceiptDateTimeText(TDateTime Value);

// Every line of Text cut at its last blank within Length characters, a word longer than a line
// cut hard; line breaks of any kind become CR LF.
QString WrapReceiptLines(const QString &Text, int Length = ReceiptLineLength);

// The six values of the receipt's text, in the order the text takes them.
QStringList ReceiptTextValues(const QString &Subject, TDateTime Sent, const QString &FromText,
                              const TReceiptClock &Clock);
// The text part: text 6661 with the values put in one after the other, wrapped.
QString ReceiptText(const QStringList &Values);

// The addresses the read message asks the receipt to go to (decoded); empty when none parses.
QString ReceiptRecipients(TMessage &Read);

// Fills the new message Receipt (its parsed form) as the receipt of Read sent from Identity.
void BuildReadReceipt(TMessage &Receipt, TMessage &Read, const TMailIdentity &Identity,
                      const TReceiptClock &Clock);

} // namespace MailReceipt
