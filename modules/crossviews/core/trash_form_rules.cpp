/*
 * Holds the rules for grouping, captioning, filtering and searching a list of items of mixed
 * kinds, as functions without state. Date sections are delegated to the Notes functions, so both
 * follow the same day bounds and collapse bits. Kind filters and kind names first pass through
 * KindFilterNumber, which folds group and tab types into their main kind. The modified-date
 * functions work in both directions, from menu item to range and back, and rely on the same range
 * table.
 */
#include "modules/crossviews/core/trash_form_rules.h"

#include "app/core/language.h"
#include "app/utils/search_query.h"

#include <QDate>

#include <cmath>

namespace TrashRules {

using qrvl::DateToDateTime;
using qrvl::EncodeDate;

namespace {

constexpr int trrTxtNone = 899;
constexpr int trrTxtKinds = 2409;
constexpr int trrTxtHasAttachments = 2302;
} // namespace

bool IsSectionKind(quint8 Kind)
{
    return Kind == ValueSectionKind || (Kind >= DateSectionKind && Kind < DateSectionKind + DateSectionCount);
}

int SortFieldKind(int SortField)
{
    // The sign and the hundreds are dropped, so -105, 205 and 5 all give kind 5.
    return std::abs(SortField) % 100;
}

bool IsDateKind(int Kind)
{
    return Kind == 2 || Kind == 3 || Kind == 4;
}

bool IsGrouped(bool InGroups, int SortField)
{
    return InGroups && SortFieldKind(SortField) != 5;
}

TSectionBounds DateSectionBounds(TDateTime Today, TDateTime WeekStart)
{
    return Notes::NoteSectionStartDays(Today, WeekStart);
}

int DateSectionOf(const TSectionBounds &Bounds, TDateTime Date)
{
    return Notes::NoteDateSectionIndex(Date, Bounds);
}

QString DateSectionCaption(int Section, TDateTime Today)
{
    return Notes::NoteSectionCaption(Section, Today, false, 0).toUpper();
}

// Blank text, including spaces alone, falls back to the upper-cased text 899, so a section always
// gets its caption from one of the two.
QString ValueSectionCaption(const QString &ValueText)
{
    const QString caption = ValueText.trimmed().toUpper();
    return caption.isEmpty() ? LangText(trrTxtNone).toUpper() : caption;
}

// The result is a position within text 2409, not an item type, so the numbers must follow the
// order of that text's parts. A contact group is folded into contacts and gives 3; kinds not named
// here share part 4.
int KindNamePart(TItemType Type)
{
    switch (KindFilterNumber(Type)) {
    case itTask:
        return 0;
    case itToDo:
        return 1;
    case itNote:
        return 2;
    case itContact:
        return 3;
    case itPassEntry:
        return 5;
    default:
        return 4;
    }
}

QString GroupValueText(int Kind, TItemType Type, const QString &Path, bool HasAttachments)
{
    if (Kind == 1)
        return LangTextPart(trrTxtKinds, KindNamePart(Type));
    if (Kind == 7)
        return LangTextPart(trrTxtHasAttachments, HasAttachments ? 1 : 0);
    return Path;
}

bool DateSectionCollapsed(int CollapsedBits, int Section)
{
    return Notes::NoteSectionCollapsed(CollapsedBits, Section);
}

int WithDateSectionCollapsed(int CollapsedBits, int Section, bool Collapsed)
{
    return Notes::SetNoteSectionCollapsed(CollapsedBits, Section, Collapsed);
}

// The kind is part of the key so that equal captions under different groupings stay apart: kind 1
// with caption NOTES gives 1=NOTES.
QString ValueSectionKey(int Kind, const QString &Caption)
{
    return QString::number(Kind) + u'=' + Caption;
}

QString SectionCaptionWithCount(const QString &Caption, bool Collapsed, int EntryCount)
{
    if (!Collapsed)
        return Caption;
    return Caption + QStringLiteral(" (") + QString::number(EntryCount) + u')';
}

int KindFilterNumber(TItemType Type)
{
    switch (Type) {
    case itContGroup:
        return itContact;
    case itNoteTab:
        return itNote;
    case itPassGroup:
        return itPassEntry;
    default:
        return int(Type);
    }
}

bool PassesKindFilter(const QList<int> &Filter, TItemType Type)
{
    return Filter.isEmpty() || Filter.contains(KindFilterNumber(Type));
}

// An empty filter lets every kind through, so ticking the last missing kind clears the list
// instead of storing all Count numbers.
QList<int> KindFilterAfterClick(QList<int> Filter, int Number, bool Tick, const QList<int> &Ticked, int Count)
{
    if (Tick) {
        if (!Filter.contains(Number))
            Filter.append(Number);
        if (Filter.size() >= Count)
            Filter.clear();
        return Filter;
    }
    // The last remaining kind cannot be unticked, since removing it would empty the filter and
    // thereby show everything.
    if (Filter.size() == 1)
        return Filter;
    if (!Filter.isEmpty()) {
        Filter.removeAll(Number);
        return Filter;
    }
    // Unticking from the unfiltered state has to spell out what remains: with 1, 2 and 3 ticked,
    // unticking 2 gives 1 and 3.
    for (int kind : Ticked)
        if (kind != Number && !Filter.contains(kind))
            Filter.append(kind);
    return Filter;
}

bool PassesModifiedFilter(TDateTime From, TDateTime To, TDateTime LastChanged)
{
    if (From == 0 || To == 0)
        return true;
    // To is excluded, so a range ending at tomorrow's midnight covers all of today and
    // neighbouring ranges do not overlap.
    return From <= LastChanged && LastChanged < To;
}

TDayRange ModifiedMenuRange(int Item, TDateTime Today)
{
    const QDate date = qrvl::DateOf(Today);
    const TDateTime today = std::floor(Today);
    const TDateTime tomorrow = today + 1;
    const TDateTime yearStart = EncodeDate(date.year(), 1, 1);
    switch (Item) {
    case 1:
        return {today, tomorrow};
    case 2:
        // Today comes on top of the 7 days before it, so the range spans 8 calendar days; the next
        // case spans 31 in the same way.
        return {today - 7, tomorrow};
    case 3:
        return {today - 30, tomorrow};
    case 4:
        return {yearStart, tomorrow};
    case 5:
        return {EncodeDate(date.year() - 1, 1, 1), yearStart};
    default:
        return {};
    }
}

int ModifiedMenuItemOf(TDateTime From, TDateTime To, TDateTime Today)
{
    // The lowest matching item wins where ranges coincide: on 1 January items 1 and 4 are equal
    // and 1 is returned. A range made on an earlier day ends before tomorrow and no longer matches
    // items 1 to 4. The result is 0 for any other range and -1 when a bound is unset.
    for (int item = 1; item <= 5; ++item)
        if (ModifiedMenuRange(item, Today) == TDayRange{From, To})
            return item;
    return From != 0 && To != 0 ? 0 : -1;
}

int SearchFieldOf(int FindField)
{
    // Maps -1 to 402 and so on up to -5 to 406; 0 stands for a search in all of SearchedFields.
    if (FindField >= -5 && FindField <= -1)
        return 401 - FindField;
    return 0;
}

bool MatchesSearch(const QString &Query, int FindField, const std::function<QString(int Field)> &ColumnText)
{
    const int field = SearchFieldOf(FindField);
    // The test runs per term, so in a search over all fields different terms may be found in
    // different columns. Column text is upper-cased here, so a term can match only if it arrives
    // in upper case.
    return qrvl::MatchSearchQuery(Query, [&](const QString &Term) {
        if (field != 0)
            return ColumnText(field).toUpper().contains(Term);
        for (int column : SearchedFields)
            if (ColumnText(column).toUpper().contains(Term))
                return true;
        return false;
    });
}

} // namespace TrashRules
