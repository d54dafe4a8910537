/*
 * Decides how table cells are edited, how the add-new row moves between idle, active and stored,
 * and what a double click does, all without touching a window or a database. An edit passes from
 * the field's editor kind to TableEditApply, which returns a changed copy of the item and leaves
 * the original alone. Date arithmetic goes through whole milliseconds, so boundaries and midnight
 * compare exactly. The caller carries all state, including the duration taken at the start of an
 * edit and the last double-click tick.
 */
#include "modules/calendar/core/table_edit_rules.h"

#include "modules/calendar/core/view_edit_rules.h"

#include <algorithm>
#include <cmath>

namespace CalendarView {

namespace {

const qint64 tableEditDayMs = 86400000;
const qint64 tableEditTenMinutesMs = 600000;
const qint64 tableEditHourMs = 3600000;

// Date-times as whole milliseconds: sums and boundaries without the drift of day fractions.
qint64 tableEditToMs(TDateTime T)
{
    // Rounds to the nearest millisecond: 1.5 days becomes 129600000. Truncating instead could drop
    // a time just under a boundary into the previous millisecond.
    return std::llround(T * double(tableEditDayMs));
}

TDateTime tableEditFromMs(qint64 Ms)
{
    return double(Ms) / double(tableEditDayMs);
}

bool tableEditIsMidnight(TDateTime T)
{
    // A fraction within half a millisecond of midnight counts as midnight. Zero passes as well, so
    // callers that use 0 for "no date" must test for it themselves.
    return tableEditToMs(T) % tableEditDayMs == 0;
}

bool tableEditIsInt(const QVariant &V)
{
    // Checks the stored type rather than whether conversion would work, so a numeric string, a
    // double or a bool is refused.
    const int type = V.typeId();
    return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt;
}

} // namespace

bool TableRowIsAddNew(int RowKind)
{
    return RowKind == TableRowAddNewIdle || RowKind == TableRowAddNewActive;
}

TTableEditor TableEditEditor(int Field)
{
    switch (Field) {
    case 202:
        return tedPriority;
    case 203:
        return tedCategory;
    case 204:
    case 205:
        return tedDateTime;
    case 206:
        return tedTagText;
    case 207:
        return tedCompletion;
    case 211:
    case 218:
        return tedText;
    default:
        return tedNone;
    }
}

bool TableEditAllowed(int Field, int RowKind, bool ItemReadOnly)
{
    if (TableEditEditor(Field) == tedNone && Field != 210)
        return false;
    // Asked before the read-only flag, which therefore has no effect on the add-new row.
    if (TableRowIsAddNew(RowKind))
        return true;
    return RowKind == TableRowItem && !ItemReadOnly;
}

bool TableEditAsksInvite(int Field)
{
    return Field == 204 || Field == 205 || Field == 206 || Field == 211;
}

TDateTime TableEditNextTenMinutes(TDateTime Now)
{
    const qint64 ms = tableEditToMs(Now);
    // Floor division, so the rule holds on either side of the date scale's zero.
    qint64 tens = ms / tableEditTenMinutesMs;
    // Integer division truncates toward zero, which is too high for negative values: -900000 gives
    // -1, corrected to -2 here, then rounded up to -1, or -600000 ms. A positive 900000 goes from
    // 1 to 2, and an exact multiple stays put.
    if (tens * tableEditTenMinutesMs > ms)
        --tens;
    if (tens * tableEditTenMinutesMs < ms)
        ++tens;
    return tableEditFromMs(tens * tableEditTenMinutesMs);
}

TDateTime TableEditEndShown(TDateTime End)
{
    // An end of 45010.0 shows as 45009 and 45010.5 shows unchanged. TableEditEndStored adds the
    // day back, so opening and confirming an all-day end does not shift it. Zero is midnight too
    // and is kept as "no date".
    return End != 0 && tableEditIsMidnight(End) ? End - 1 : End;
}

TDateTime TableEditEndLowest(TDateTime Start)
{
    return std::floor(Start);
}

TDateTime TableEditEndStored(TDateTime Value)
{
    return Value != 0 && tableEditIsMidnight(Value) ? Value + 1 : Value;
}

TTableEditPeriod TableEditStartMoved(TDateTime NewStart, TDateTime Duration)
{
    const qint64 start = tableEditToMs(NewStart);
    // A start of 45000.5 with a duration of 0.25 ends at 45000.75; both ends are rounded to whole
    // milliseconds.
    return {tableEditFromMs(start), tableEditFromMs(start + tableEditToMs(Duration))};
}

TTableEditResult TableEditApply(const TTableEditItem &Item, int Field, const QVariant &Value,
                                TDateTime EditDuration)
{
    TTableEditResult r;
    r.Item = Item;
    // The variant must hold exactly the type the field expects. Each mismatch below returns early
    // with Changed still false and the item an untouched copy.
    const bool isText = Value.typeId() == QMetaType::QString;
    const bool isDate = Value.typeId() == QMetaType::Double;
    switch (Field) {
    case 202:
        if (!tableEditIsInt(Value))
            return r;
        r.Item.Priority = Value.toInt();
        break;
    case 203:
        if (!tableEditIsInt(Value))
            return r;
        r.Item.CategoryID = std::max(Value.toInt(), 0);
        break;
    case 204: {
        if (!isDate)
            return r;
        const TTableEditPeriod p = TableEditStartMoved(Value.toDouble(), EditDuration);
        r.Item.Start = p.Start;
        r.Item.End = p.End;
        break;
    }
    case 205:
        if (!isDate)
            return r;
        r.Item.End = TableEditEndStored(Value.toDouble());
        break;
    case 206:
        if (!isText)
            return r;
        r.Item.TitleHTML = Value.toString();
        break;
    case 207:
        if (!tableEditIsInt(Value))
            return r;
        // An input of 150 becomes 100 and ticks the row's box; 99 leaves it clear, and anything
        // below -1 becomes -1, "none".
        r.Item.Completion = std::clamp(Value.toInt(), -1, 100);
        r.CheckStateSet = true;
        r.Checked = r.Item.Completion == 100;
        break;
    case 211:
        if (!isText)
            return r;
        r.Item.Location = Value.toString();
        break;
    case 218:
        if (!isText)
            return r;
        r.Item.Tags = Value.toString();
        break;
    default:
        return r;
    }
    // Set for every accepted value, even one equal to what the item already held.
    r.Changed = true;
    return r;
}

TTableAddNew TableAddNewActivated(const TTableAddNew &Row, TDateTime Now, bool Templated)
{
    // Returning early keeps dates already entered and the Modified flag when an active row is
    // activated again.
    if (Row.RowKind == TableRowAddNewActive)
        return Row;
    TTableAddNew r = Row;
    r.RowKind = TableRowAddNewActive;
    // One missing date replaces both, so a lone start or end is not kept. At 10:07 the row
    // proposes 10:10 to 11:10.
    if (r.Start == 0 || r.End == 0) {
        r.Start = TableEditNextTenMinutes(Now);
        r.End = tableEditFromMs(tableEditToMs(r.Start) + tableEditHourMs);
    }
    r.Modified = Templated;
    return r;
}

bool TableAddNewCommitsAfterEdit(bool EndedByEnter, bool MouseOverRow)
{
    return EndedByEnter || !MouseOverRow;
}

TTableAddNewCommit TableAddNewCommitAction(bool Cancel, bool Modified)
{
    // Tested before Cancel, so Esc on an untouched row takes it back to idle rather than dropping
    // an event.
    if (!Modified)
        return tacToIdle;
    return Cancel ? tacDrop : tacStore;
}

int TableAddNewCompletion(bool Checked, int Completion)
{
    if (Checked)
        return 100;
    return Completion == 100 ? 0 : Completion;
}

TTableDblClickResult TableDblClickAction(int RowKind, quint32 Now, quint32 Last, bool OnCheckBox,
                                         bool HasItemUnderMouse)
{
    // Add-new and section rows are answered before the timing test, so they react to quick
    // repeated double clicks and leave the last tick alone.
    if (TableRowIsAddNew(RowKind))
        return {tdcAddNewTimer, false};
    if (RowKind >= TableRowSectionFirst && RowKind <= TableRowSectionLast)
        return {tdcToggleSection, false};
    if (OnCheckBox || ViewEditDblClickIgnored(Now, Last))
        return {tdcIgnored, false};
    return {HasItemUnderMouse ? tdcEdit : tdcAdd, true};
}

} // namespace CalendarView
