#pragma once

// What the trash window decides without a display: which section an entry falls into (by the day
// of its sort date, counted from an injectable today, or by its value text), whether a section
// starts collapsed, which entries the kind and Modified filters and the search let through, the
// ranges of the Modified menu, and how a click on a kind item changes the kind filter.
//
// Sections are rows of the list tagged with a kind byte: 100 + k for date section k (0..14) and
// 222 for a value section.

#include "app/core/datetime.h"
#include "items/core/item_types.h"
#include "modules/notes/core/note_tree_rules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace TrashRules {

inline constexpr quint8 DateSectionKind = 100;
inline constexpr quint8 ValueSectionKind = 222;
inline constexpr int DateSectionCount = 15;
// The section of entries older than every bound, and of every entry when the list is not
// grouped by a date.
inline constexpr int OlderSection = 14;

bool IsSectionKind(quint8 Kind);

// The column kind of a sort field (its id modulo 100, sign dropped): 1 type, 2 created,
// 3 modified, 4 deleted, 5 subject, 6 path, 7 attachments.
int SortFieldKind(int SortField);
bool IsDateKind(int Kind);
// Sections are used while grouping is on, except when sorted by Subject.
bool IsGrouped(bool InGroups, int SortField);

// The date sections are those of the notes' recent lists: the first day of each section 0..13 as
// a day number (a weekday section of a day outside the current week starts where no day
// reaches). WeekStart is the first day of the week holding Today.
using TSectionBounds = Notes::TNoteSectionStarts;
TSectionBounds DateSectionBounds(TDateTime Today, TDateTime WeekStart);
// The first section whose bound the date's day reaches, else OlderSection.
int DateSectionOf(const TSectionBounds &Bounds, TDateTime Date);
// The caption of date section k for that today (weekday and month names of the locale), upper-cased.
QString DateSectionCaption(int Section, TDateTime Today);
// The caption of a value section: the value upper-cased and trimmed; the empty value shows the
// "none" text.
QString ValueSectionCaption(const QString &ValueText);
// Bit k of the remembered set collapses date section k.
bool DateSectionCollapsed(int CollapsedBits, int Section);
int WithDateSectionCollapsed(int CollapsedBits, int Section, bool Collapsed);
// The remembered key of a value section: the sort kind, "=" and the caption (without count).
QString ValueSectionKey(int Kind, const QString &Caption);
// The part of the module names text (calendar, to-dos, notes, contacts, mail, passwords) naming
// an entry's kind.
int KindNamePart(TItemType Type);
// The value an entry is grouped by for a value sort kind: its kind name (1), whether it has
// attachments (7), else its path.
QString GroupValueText(int Kind, TItemType Type, const QString &Path, bool HasAttachments);
// A collapsed section shows its entry count after its caption.
QString SectionCaptionWithCount(const QString &Caption, bool Collapsed, int EntryCount);

// The kind filter number of an entry: contact groups count as contacts, note pages as notes,
// password groups as password entries.
int KindFilterNumber(TItemType Type);
// An empty filter shows every kind.
bool PassesKindFilter(const QList<int> &Filter, TItemType Type);
// The kind filter after the user ticks or unticks the kind item Number. Ticked lists the numbers
// of every kind item that shows ticked now (before the click); Count is the number of kind items.
// The last kind left stays; ticking the last missing one empties the filter (all kinds).
QList<int> KindFilterAfterClick(QList<int> Filter, int Number, bool Tick, const QList<int> &Ticked,
                                int Count);

// Both bounds 0: no filter; else From <= LastChanged < To.
bool PassesModifiedFilter(TDateTime From, TDateTime To, TDateTime LastChanged);
struct TDayRange
{
    TDateTime From = 0;
    TDateTime To = 0;
    bool operator==(const TDayRange &) const = default;
};
// The range of a Modified menu item: 1 today, 2 the last 7 days, 3 the last 30 days, 4 this year,
// 5 last year (0, the custom range, comes from the date-range box).
TDayRange ModifiedMenuRange(int Item, TDateTime Today);
// The menu item whose range equals the bounds exactly; 0 when a filter is set that none gives;
// -1 without a filter.
int ModifiedMenuItemOf(TDateTime From, TDateTime To, TDateTime Today);

// The column searched for a search-column setting: 0 all columns, -1 created, -2 modified,
// -3 deleted, -4 subject, -5 path.
int SearchFieldOf(int FindField);
// The columns tried, in order, for all columns: created, modified, deleted, subject, path.
inline constexpr std::array<int, 5> SearchedFields{402, 403, 404, 405, 406};
// Whether the entry matches the search text; ColumnText gives the entry's text of a column id.
bool MatchesSearch(const QString &Query, int FindField, const std::function<QString(int Field)> &ColumnText);

} // namespace TrashRules
