/*
 * Sorts the rows of a grouped message list into sections, by date or by the distinct texts of one
 * field, and words their headers. TDateSections works out its start days once, in the constructor,
 * and SectionOf then takes the first start that a date's day reaches. TFieldSections has to be
 * built over the list before IndexOf or Caption can answer, since both read what Build leaves
 * behind. Build and IndexOf both take a message's text from SectionTextOf, which keeps the stored
 * and the looked-up keys alike.
 */
#include "modules/mail/core/message_sections.h"

#include "modules/mail/core/message_fields.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "mail/model/mail_lookups.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace MailView {

namespace {

// The first three texts have several parts, picked by index with LangTextPart; the others are read
// whole with LangText. FollowUpNone is no text but the FollowUp value of a message without one.
constexpr int DateCaptionsText = 6242;
constexpr int SizeClassesText = 6183;
constexpr int AttachmentSectionsText = 2302;
constexpr int NotFlaggedText = 6071;
constexpr int NoFollowUpText = 4718;
constexpr int UnreadText = 6080;
constexpr int ReadText = 6256;
constexpr int BlankSectionText = 899;
constexpr int FollowUpNone = -2;

// Shown after the class's name in every language, so the classes read alike everywhere.
const char *const SizeClassRanges[] = {"(< 10 KB)",  "(10 - 25 KB)", "(25 KB - 1 MB)",
                                       "(1 - 5 MB)", "(5 - 10 MB)",  "(> 10 MB)"};
// Has to equal the number of ranges above. The order digit is counted down from it, so more than
// nine classes would no longer fit in one digit.
constexpr int SizeClassCount = 6;

// Floor, not a plain cast, so that values below zero also go down to the lower number: -0.25 gives
// -1, where a cast gives 0.
qint64 dayOf(TDateTime Value)
{
    return qint64(std::floor(Value));
}

} // namespace

// With a week starting on Monday and today a Wednesday, section 2 starts on that Monday, sections
// 3 to 6 get the largest number, and sections 7, 8 and 9 start 7, 14 and 21 days before the
// Monday.
TDateSections::TDateSections(TDateTime Today)
{
    m_today = Today != 0 ? dayOf(Today) : dayOf(qrvl::DateToDateTime(QDate::currentDate()));
    const qint64 weekStart = dayOf(WeekStartDate(TDateTime(m_today)));
    m_starts[0] = m_today;
    m_starts[1] = m_today - 1;
    for (int n = 2; n <= 6; ++n) {
        const qint64 day = m_today - n;
        // A day of an earlier week belongs to that week's section, never to a weekday.
        m_starts[size_t(n)] =
            dayOf(WeekStartDate(TDateTime(day))) == weekStart ? day : std::numeric_limits<qint64>::max();
    }
    for (int w = 1; w <= 3; ++w)
        m_starts[size_t(6 + w)] = weekStart - 7 * w;
    // Months are counted from the first of the month, a day that every month has, so addMonths has
    // no day to shorten. In the first three weeks of a month section 10 gets no rows, as the week
    // sections before it already reach back past the first.
    const QDate date = qrvl::DateOf(TDateTime(m_today));
    const QDate monthStart(date.year(), date.month(), 1);
    for (int m = 0; m <= 3; ++m)
        m_starts[size_t(10 + m)] = dayOf(qrvl::DateToDateTime(monthStart.addMonths(-m)));
    m_starts[14] = std::numeric_limits<qint64>::min();
}

// The starts can overlap, so the order of the test decides: a day that is both yesterday and in
// last week stops at section 1. The last section is what remains and its start is not compared.
int TDateSections::SectionOf(TDateTime Date) const
{
    const qint64 day = dayOf(Date);
    for (int s = 0; s < DateSectionCount - 1; ++s)
        if (day >= m_starts[size_t(s)])
            return s;
    return DateSectionCount - 1;
}

int TDateSections::SectionOf(TMessage &Message) const
{
    return SectionOf(MessageDate(Message));
}

QString TDateSections::Caption(int Section) const
{
    QString text;
    // The weekday is counted back from today and not read from m_starts, which may hold the
    // largest number for sections 2 to 6. Parts 2 to 6 of the text serve sections 7 to 11, and a
    // negative section gets part 0.
    if (Section <= 1)
        text = LangTextPart(DateCaptionsText, std::max(Section, 0));
    else if (Section <= 6)
        text = QLocale().dayName(qrvl::DateOf(TDateTime(m_today - Section)).dayOfWeek(), QLocale::LongFormat);
    else if (Section <= 11)
        text = LangTextPart(DateCaptionsText, Section - 5);
    else if (Section <= 13)
        text = QLocale().monthName(qrvl::DateOf(TDateTime(m_starts[size_t(Section)])).month(),
                                   QLocale::LongFormat);
    else
        text = LangTextPart(DateCaptionsText, 7);
    return text.toUpper();
}

// The class follows the size rounded to whole KB, with at least 1, so zero bytes fall in class 0.
// For example, 9727 bytes round to 9 KB and class 0, while 9728 bytes are 9.5 KB, round to the
// even 10 and get class 1.
int SizeClassOf(qint64 Size)
{
    const qint64 kb = std::max<qint64>(1, std::llrint(double(Size) / 1024.0));
    if (kb <= 9)
        return 0;
    if (kb <= 24)
        return 1;
    if (kb < 1024)
        return 2;
    if (kb <= 5119)
        return 3;
    if (kb <= 10239)
        return 4;
    return 5;
}

// Cases that end in break, such as a flagged message, go on to the field's cell text at the end.
QString SectionTextOf(TMessageView &View, TMessage &Message, qint32 FieldId, bool WithOrderPrefix)
{
    switch (FieldId) {
    case mfFlagged:
        if (!Message.Flagged())
            return LangText(NotFlaggedText);
        break;
    case mfFollowUp:
        if (Message.FollowUp() == FollowUpNone)
            return LangText(NoFollowUpText);
        break;
    case mfAttachments:
        // The load's own column, not a query per message.
        return LangTextPart(AttachmentSectionsText, Message.StoredHasAttachments() ? 1 : 0);
    case mfStatus:
        return LangText(Message.Unread() ? UnreadText : ReadText);
    case mfSize: {
        // With the prefix, class 5 gets "1" and class 0 gets "6".
        const int sizeClass = SizeClassOf(Message.Size());
        QString text =
            LangTextPart(SizeClassesText, sizeClass) + u' ' + QLatin1String(SizeClassRanges[sizeClass]);
        // Sorting by the digit lists the classes from the largest down.
        if (WithOrderPrefix)
            text.prepend(QChar(char16_t(u'0' + (SizeClassCount - sizeClass))));
        return text;
    }
    default:
        break;
    }
    return View.GetFieldText(static_cast<TQRVLItem *>(&Message), FieldId, false);
}

// Starts from empty lists, so one object can serve fill after fill. The index is filled last
// because it stores positions, which the sort and the move of the unread section change.
void TFieldSections::Build(TMessageView &View, const std::vector<TMessage *> &Messages, qint32 FieldId)
{
    m_field = FieldId;
    m_texts.clear();
    m_index.clear();
    // Rows that did not keep their address texts read their header lines for the whole list at
    // once, not row by row.
    if (FieldId == mfFrom || FieldId == mfTo)
        View.Messages().LoadAddresses();
    QSet<QString> seen;
    for (TMessage *message : Messages) {
        const QString text = SectionTextOf(View, *message, FieldId, FieldId == mfSize).toUpper().trimmed();
        if (!seen.contains(text)) {
            seen.insert(text);
            m_texts.append(text);
        }
    }
    // The digit has done its work once the list is sorted. It has to go before indexing, because
    // IndexOf asks for the text without it.
    if (FieldId == mfSize) {
        std::sort(m_texts.begin(), m_texts.end());
        for (QString &text : m_texts)
            text.remove(0, 1);
    } else {
        std::sort(m_texts.begin(), m_texts.end(),
                  [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    }
    if (FieldId == mfStatus) {
        // The result is -1 when no message is unread and 0 when that section already leads;
        // neither needs a move.
        const int unread = int(m_texts.indexOf(LangText(UnreadText).toUpper().trimmed()));
        if (unread > 0)
            m_texts.move(unread, 0);
    }
    for (int i = 0; i < m_texts.size(); ++i)
        m_index.insert(m_texts.at(i), i);
}

// Uses the field of the last Build. A message whose text has changed since then may give -1.
int TFieldSections::IndexOf(TMessageView &View, TMessage &Message) const
{
    return m_index.value(SectionTextOf(View, Message, m_field, false).trimmed().toUpper(), -1);
}

QString TFieldSections::Caption(int Index) const
{
    return Index >= 0 && Index < m_texts.size() ? FieldSectionCaption(m_texts.at(Index)) : QString();
}

QString FieldSectionCaption(const QString &Text)
{
    return (Text.trimmed().isEmpty() ? LangText(BlankSectionText) : Text).toUpper();
}

QString GroupHeaderCaption(int NodeKind, int Index, const TDateSections &Dates, const TFieldSections &Fields)
{
    if (NodeKind == FieldSectionNodeKind)
        return Fields.Caption(Index);
    // Kind 107, for example, is date section 7; Index plays no part here.
    return Dates.Caption(NodeKind - DateSectionNodeKind);
}

QString CollapsedCaption(const QString &Caption, int RowCount)
{
    return Caption + QStringLiteral(" (") + QString::number(RowCount) + u')';
}

// The field number in front keeps equal captions of different fields apart.
QString CollapsedFieldSectionKey(qint32 FieldId, const QString &Caption)
{
    return QString::number(FieldId) + u'=' + Caption;
}

} // namespace MailView
