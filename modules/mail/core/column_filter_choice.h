#pragma once

// What the message list's column filter drop-down offers and what its choice leaves behind: the
// values one message gives a column, the status column's yes/no pairs worth offering and the
// status result turned back into codes. QtCore only; UI thread.

#include "modules/mail/core/message_filters.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace MailView {

// Collects the status pairs worth offering: a pair is offered once some message differs in its
// property from the first message added. The draft pair is left out for messages in the
// account's Drafts folder, where every message is one.
class TStatusOffer
{
public:
    void Add(const TStatusFacts &Facts, bool InDrafts);
    // Both codes of each offered pair, ascending.
    QList<qint32> Codes() const;

private:
    std::optional<TStatusFacts> m_reference;
    std::array<bool, spCount> m_offered{};
};

// The values one message offers for a column given its text there: each of its tags for the
// tags column (the empty value when it has none), else the text itself.
QStringList OfferedColumnValues(qint32 Field, const QString &FieldText);

// The status drop-down's result with each value text replaced by the code it was offered with;
// entries starting with "~" (the flags) stay, texts never offered are dropped.
QStringList StatusResultCodes(const QStringList &Result, const QList<QPair<QString, qint32>> &Offered);

} // namespace MailView
