/*
 * Turns the search box's and date bar's inputs into plain results, keeping no state of its own.
 * Search settings are zero or negative numbers that count down through one entry table, and the
 * field lookup, menu position, prompt and matching all resolve them through the same index helper,
 * so they agree on what an unknown setting means. The picker functions take the loaded range and
 * return an altered copy with flags; nothing changes until the caller acts on them. In that range
 * From is the first day included and To the day after the last one.
 */
#include "modules/calendar/core/table_search_rules.h"

#include "app/core/language.h"
#include "modules/calendar/core/calendar_dates.h"

#include <algorithm>
#include <cmath>

namespace CalendarView {

namespace {

const int tableSearchTextLead = 209;
const int tableSearchTextUnits = 904;
const int tableSearchTextDirections = 995;

// Menu entries from "all fields" on: field id (0 all) and caption text.
struct TableSearchEntry
{
    int Field;
    int Text;
};
// The order is the menu order, and stored settings are positions in it: inserting or moving an
// entry changes what saved settings mean. The entry count has to match TableSearchFirstEntry to
// TableSearchLastEntry.
const TableSearchEntry tableSearchEntries[] = {
    {0, 208},    {204, 1918}, {205, 833}, {211, 1938}, {203, 1916},
    {207, 1903}, {206, 1902}, {299, 226}, {218, 225},
};
const int tableSearchEntryCount = int(std::size(tableSearchEntries));

// The entry index (0 for all fields) a setting names; 0 for a value without an entry.
int tableSearchEntryIndex(int FindField)
{
    // Setting -3 gives index 3, field 211; a positive setting turns negative here and falls back
    // to 0.
    const int index = -FindField;
    return index >= 0 && index < tableSearchEntryCount ? index : 0;
}

int tableSearchAmountNumber(const QString &Text)
{
    // Empty or non-numeric text, or a number too large for int, counts as 0, so stepping up from
    // it gives 1.
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

QList<int> TableSearchFields()
{
    QList<int> fields;
    for (int i = 1; i < tableSearchEntryCount; ++i)
        fields.append(tableSearchEntries[i].Field);
    return fields;
}

int TableSearchField(int FindField)
{
    return tableSearchEntries[tableSearchEntryIndex(FindField)].Field;
}

int TableSearchFindFieldOf(int MenuPosition)
{
    // Position 5 gives -3, which TableSearchMenuPosition turns back into 5.
    return TableSearchFirstEntry - MenuPosition;
}

int TableSearchMenuPosition(int FindField)
{
    return TableSearchFirstEntry + tableSearchEntryIndex(FindField);
}

bool EventMatchesSearchTerm(const QMap<int, QString> &FieldTexts, int FindField, const QString &Term)
{
    const int field = TableSearchField(FindField);
    const QString term = Term.toUpper();
    // An empty term is contained in every text, so it matches any event.
    const QList<int> fields = field == 0 ? TableSearchFields() : QList<int>{field};
    return std::any_of(fields.begin(), fields.end(),
                       [&](int f) { return FieldTexts.value(f).toUpper().contains(term); });
}

QString TableSearchPrompt(int FindField, const QString &FindShortcut)
{
    QString prompt = LangText(tableSearchTextLead) + QLatin1Char(' ') +
                     LangText(tableSearchEntries[tableSearchEntryIndex(FindField)].Text);
    if (!FindShortcut.isEmpty())
        prompt += QLatin1String("  <") + FindShortcut + QLatin1Char('>');
    return prompt;
}

QStringList TableDurationAmounts(int Units, int WeekViewDays)
{
    QList<int> amounts;
    if (Units == 1)
        amounts = {1, 2, 3, 4, 6, 9, 12};
    else if (Units == 2)
        amounts = {1, 2, 3, 5, 10};
    else {
        amounts = {7, 14, 30, 90, 180, 360};
        // The list must be ascending for lower_bound: 10 lands between 7 and 14, while 7 is
        // already there and adds nothing.
        if (WeekViewDays > 0 && !amounts.contains(WeekViewDays))
            amounts.insert(std::lower_bound(amounts.begin(), amounts.end(), WeekViewDays), WeekViewDays);
    }
    QStringList texts;
    for (int a : amounts)
        texts.append(QString::number(a));
    return texts;
}

QString TableDurationAmountStepped(const QString &Text, bool Up)
{
    const int value = tableSearchAmountNumber(Text);
    return QString::number(Up ? value + 1 : std::max(value - 1, 0));
}

TTableAmountChar TableDurationAmountChar(QChar C)
{
    // Tested first because 13 also lies in the range that passes below.
    if (C.unicode() == 13)
        return tacApplies;
    if (C.unicode() <= 20 || (C >= QLatin1Char('0') && C <= QLatin1Char('9')))
        return tacPasses;
    return tacRefused;
}

TTableDurationMenu TableDurationMenu(int Tag, const TRelativePeriod &Period)
{
    TTableDurationMenu menu;
    if (Tag == 1) {
        for (int i = 0; i < 2; ++i)
            menu.Captions.append(LangTextPart(tableSearchTextDirections, i));
        menu.Checked = Period.Direction == 0 ? 0 : 1;
    } else {
        for (int i = 0; i < 3; ++i)
            menu.Captions.append(LangTextPart(tableSearchTextUnits, i + 2));
        menu.Checked = std::clamp(Period.Units, 0, 2);
    }
    return menu;
}

int TableFilterTypeToggled(int FilterType, int Chosen)
{
    return FilterType == Chosen ? 0 : Chosen;
}

TTableRangeChange TableFromPickerChanged(const TLoadedRange &Range, bool Ticked, TDateTime Shown,
                                         bool DroppedDown)
{
    TTableRangeChange c;
    c.Range = Range;
    if (!Ticked) {
        // Already without a lower limit: the picker's shown date stays only a display.
        if (Range.From > 1.0) {
            // 1.0 stands for no lower limit, so a repeated call finds it set and asks for no
            // second load.
            c.Range.From = 1.0;
            c.Load = true;
        }
        return c;
    }
    const TDateTime day = std::clamp(WholeDay(Shown), 1.0, MaxCalendarDate());
    if (DroppedDown || day == Range.From)
        return c;
    c.Range.From = day;
    // Keeps at least one day: with 100 to 110 loaded, picking 120 gives 120 to 121.
    if (c.Range.To < day + 1)
        c.Range.To = day + 1;
    c.SetToLowest = true;
    c.StoreSettings = true;
    c.Load = true;
    return c;
}

TTableRangeChange TableToPickerChanged(const TLoadedRange &Range, bool Ticked, TDateTime Shown,
                                       bool DroppedDown)
{
    TTableRangeChange c;
    c.Range = Range;
    const TDateTime unlimited = MaxCalendarDate() + 1;
    if (!Ticked) {
        if (Range.To < unlimited) {
            c.Range.To = unlimited;
            c.Load = true;
        }
        return c;
    }
    const TDateTime day = std::clamp(WholeDay(Shown), 1.0, MaxCalendarDate());
    // To is exclusive, so a loaded To of 110 corresponds to a shown day of 109 and needs no
    // reload.
    if (DroppedDown || day + 1 == Range.To)
        return c;
    c.Range.To = day + 1;
    // With 100 to 110 loaded, picking 90 gives 90 to 91.
    if (c.Range.From > day)
        c.Range.From = day;
    c.StoreSettings = true;
    c.Load = true;
    return c;
}

} // namespace CalendarView
