#pragma once

// The sections of a grouped message list: date sections (today, yesterday, the days of this
// week, three earlier weeks, four months, older) and field sections (one per distinct text of a
// field: sender, status, size class ...), with their captions. The list's fill computes them once
// and then asks for each message; nothing here paints. QtCore only; UI thread.

#include "app/core/datetime.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class TMessage;
class TMessageView;

namespace MailView {

// Date sections are numbered 0 to 14; their nodes are kind 100 + n, field section nodes 222.
inline constexpr int DateSectionCount = 15;
inline constexpr int DateSectionNodeKind = 100;
inline constexpr int FieldSectionNodeKind = 222;

// The first day of each date section, fixed for one fill. Today is injectable so a test can put
// itself on any weekday; the first day of the week follows DisplayFormats.FirstDay.
class TDateSections
{
public:
    // Today: any time of the day to count from; 0 takes the current local date.
    explicit TDateSections(TDateTime Today = 0);

    qint64 Today() const { return m_today; }
    // The whole-day number each section starts at; sections 2 to 6 outside the current week never
    // start (the largest number).
    const std::array<qint64, DateSectionCount> &Starts() const { return m_starts; }
    // The first section 0..13 whose start the date's day reaches, else 14. A date in the future
    // falls in section 0.
    int SectionOf(TDateTime Date) const;
    // SectionOf the message's date (received, else created, else sent).
    int SectionOf(TMessage &Message) const;
    // The section's caption in upper case: "TODAY", "YESTERDAY", the weekday of sections 2 to 6,
    // the earlier weeks and months, the month names of sections 12 and 13, "OLDER".
    QString Caption(int Section) const;

private:
    qint64 m_today = 0;
    std::array<qint64, DateSectionCount> m_starts{};
};

// The section text of a message for a field: "not flagged" (712), "no follow-up" (797), with or
// without attachments (702), unread or read (703), the size class (709; WithOrderPrefix puts an
// order digit in front, "1" for the largest class), else the field's cell text.
QString SectionTextOf(TMessageView &View, TMessage &Message, qint32 FieldId, bool WithOrderPrefix);
// The size class of a message of that many bytes, 0 (below 10 KB) to 5 (above 10 MB).
int SizeClassOf(qint64 Size);

// The field sections of one fill: each distinct upper-cased, trimmed section text once, sorted;
// sizes from the largest class down, status with the unread section first.
class TFieldSections
{
public:
    void Build(TMessageView &View, const std::vector<TMessage *> &Messages, qint32 FieldId);
    qint32 FieldId() const { return m_field; }
    const QStringList &Texts() const { return m_texts; }
    int Count() const { return int(m_texts.size()); }
    // The index of the message's section; -1 when its text was not among the built ones.
    int IndexOf(TMessageView &View, TMessage &Message) const;
    // The position of a section text (as in Texts) in the section order; -1 when unknown. Status
    // sections are sorted by it after the fill.
    int Rank(const QString &Text) const { return m_index.value(Text, -1); }
    QString Caption(int Index) const;

private:
    qint32 m_field = 0;
    QStringList m_texts;
    QHash<QString, int> m_index;
};

// A field section's caption: its text, or text 899 when the text is blank; upper case.
QString FieldSectionCaption(const QString &Text);
// Any section's caption: date section Section, or field section Index of Sections.
QString GroupHeaderCaption(int NodeKind, int Index, const TDateSections &Dates, const TFieldSections &Fields);
// A collapsed section shows how many rows it hides.
QString CollapsedCaption(const QString &Caption, int RowCount);
// The name a collapsed field section is remembered by ("MailCollapsedFieldSections").
QString CollapsedFieldSectionKey(qint32 FieldId, const QString &Caption);

} // namespace MailView
