/*
 * Compares each message's status facts with those of the first one added, splits a tags text into
 * its single values, and maps chosen status texts back to their codes.
 */
#include "modules/mail/core/column_filter_choice.h"

#include "items/core/item_types.h"
#include "modules/mail/core/message_fields.h"

namespace MailView {

void TStatusOffer::Add(const TStatusFacts &Facts, bool InDrafts)
{
    if (!m_reference) {
        m_reference = Facts;
        return;
    }
    // Comparing with the first message is enough: if two messages differ in a property, at least
    // one of them differs from the first.
    for (int i = 0; i < spCount; ++i)
        if (Facts[size_t(i)] != (*m_reference)[size_t(i)] && !(i == spDraft && InDrafts))
            m_offered[size_t(i)] = true;
}

QList<qint32> TStatusOffer::Codes() const
{
    QList<qint32> codes;
    // Property i owns the codes 2i and 2i+1, so an offered property 3 yields 6 and 7.
    for (int i = 0; i < spCount; ++i)
        if (m_offered[size_t(i)])
            codes << 2 * i << 2 * i + 1;
    return codes;
}

QStringList OfferedColumnValues(qint32 Field, const QString &FieldText)
{
    if (Field != mfTags)
        return {FieldText};
    QStringList tags = SplitCommaText(FieldText);
    tags.removeAll(QString());
    return tags.isEmpty() ? QStringList{QString()} : tags;
}

QStringList StatusResultCodes(const QStringList &Result, const QList<QPair<QString, qint32>> &Offered)
{
    QStringList out;
    for (const QString &entry : Result) {
        if (entry.startsWith(u'~')) {
            out << entry;
            continue;
        }
        for (const auto &[text, code] : Offered)
            if (text == entry) {
                out << QString::number(code);
                break;
            }
    }
    return out;
}

} // namespace MailView
