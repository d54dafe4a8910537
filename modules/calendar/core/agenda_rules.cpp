/*
 * Turns a pane's settings and loaded items into day offsets, a flat row list, and the answers to
 * input on those rows. AgendaRange picks the days and the load period, AgendaBuildRows lays items
 * out under them through AgendaItemOnDay, and the key, click and drop functions read the resulting
 * TAgendaRows by row index. Those indexes hold only for the row list they came from, so a rebuild
 * makes older ones meaningless. Dates are day numbers with the time of day as the fraction, which
 * is why days are found by rounding down and stepped by adding 1. The functions keep no state
 * between calls; the caller passes in the current time, the last tick and the last loaded range.
 */
#include "modules/calendar/core/agenda_rules.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "app/utils/visible_days.h"

#include <algorithm>
#include <cmath>

namespace Agenda {

namespace {

constexpr int txtToday = 803, txtAllDayShort = 887, txtAllDay = 2203, txtYesterday = 2204, txtNoItems = 3257;
constexpr int txtSavedItems = 1972, txtCreated = 1973;
// AgendaDeleteTextID returns these as numbers, not as text. The default of
// TAgendaMenuState::DeleteText repeats the 802, so the two must change together.
constexpr int txtDelete = 802, txtCancelMeeting = 949, txtRemoveFromCalendar = 6195;

// A double click this soon after a tick or the last double click is the tail of that one.
constexpr qint64 DblClickPauseMSecs = 1000;
// How far into a spacer row a drop still counts for the day above it.
constexpr int SpacerDropDepth = 14;

TDateTime agendaDayOf(TDateTime value)
{
    return std::floor(value);
}

TDateTime agendaTimeOfDay(TDateTime value)
{
    return value - std::floor(value);
}

// The range test comes first, so callers may pass -1 or a row past the end and simply get false.
bool isAgendaItemRow(const TAgendaRows &Rows, int Row)
{
    return Row >= 0 && Row < Rows.Rows.size() && Rows.Rows[Row].Kind == arkItem;
}

} // namespace

int AgendaVisibleDays(bool ShowOnlyWorkDays, int WorkDays)
{
    // Only the seven weekday bits count. A setting of 31 stays 31, while 128 masks to 0 and falls
    // back to 127.
    const int days = WorkDays & 127;
    return ShowOnlyWorkDays && days != 0 ? days : 127;
}

bool AgendaIsDateVisible(int VisibleDays, TDateTime Date)
{
    return IsDateVisible(VisibleDays, Date);
}

int AgendaVisibleToReal(int VisibleDays, TDateTime Date, int N)
{
    return VisibleToReal(VisibleDays, Date, N);
}

// Only the Today view's branch applies the weekday mask and the preview counts. BaseDate loses its
// time of day in both branches, so base date plus offset is always a midnight.
TAgendaRange AgendaRange(const TAgendaRangeInput &In)
{
    TAgendaRange R;
    if (In.SideBarDate != 0) {
        R.SideBar = true;
        R.BaseDate = agendaDayOf(In.SideBarDate);
        for (int j = 0; j < 7; ++j)
            R.DayOffsets.append(j);
        R.LoadFrom = R.BaseDate;
        R.LoadTo = R.BaseDate + 7;
        return R;
    }
    const TDateTime today = agendaDayOf(In.Today);
    const int mask = AgendaVisibleDays(In.ShowOnlyWorkDays, In.WorkDays);
    const int ahead = std::max(0, In.TasksPreview);
    const int prior = std::max(0, In.TasksPreviewPrior);
    R.BaseDate = today;
    // With no prior days N is 0, which gives today or, when today is hidden, the next visible day.
    // Offset 0 is then missing from the list although BaseDate is still today.
    const int first = VisibleToReal(mask, today, -prior);
    // N counts from 0, hence the minus 1. On a Friday with work days Monday to Friday and a
    // preview of 3, the shown offsets are 0, 3 and 4. A preview of 0 gives the last visible day
    // before today, so only prior days remain.
    const int last = VisibleToReal(mask, today, ahead - 1);
    for (int j = first; j <= last; ++j)
        if (IsDateVisible(mask, today + j))
            R.DayOffsets.append(j);
    R.LoadFrom = today + first;
    // The exclusive end is the first visible day after the last one shown: offset 5, the
    // Wednesday, in the Friday example. Hidden days in between fall inside the load period too and
    // are dropped only because they get no row group.
    R.LoadTo = today + VisibleToReal(mask, today, ahead);
    return R;
}

// Blank parts and parts that are not numbers are skipped, so "3, 7,,x" gives 3 and 7.
// AgendaItemOnDay takes an empty set as no restriction.
QSet<qint64> AgendaCategoryFilter(const QString &CommaText)
{
    QSet<qint64> ids;
    for (const QString &part : CommaText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids.insert(id);
    }
    return ids;
}

bool AgendaItemOverlapsDay(TDateTime Start, TDateTime End, TDateTime Day)
{
    // With days as numbers, an item from 10 to 11 is on day 10 but not on day 11, since its end is
    // not after 11 and it has a length. A zero-length item at 11 is on day 11 only: the equality
    // lets it in there, and the start test keeps it out of day 10.
    return (End > Day || (End == Day && End == Start)) && Start < Day + 1;
}

bool AgendaItemOnDay(const TAgendaItemFacts &Item, TDateTime Day, const TAgendaFilter &Filter)
{
    if (Filter.HidePrivate && Item.Private)
        return false;
    if (Filter.HideCompleted && Item.Completion == 100)
        return false;
    if (!AgendaItemOverlapsDay(Item.CalendarStartTime, Item.CalendarEndTime, Day))
        return false;
    if (!Filter.ShowCategories.isEmpty() && !Filter.ShowCategories.contains(Item.idCategory))
        return false;
    if (!Item.CalendarShown)
        return false;
    // In the side bar an item that ends exactly now is already left out.
    return !Filter.SideBar || Item.CalendarEndTime > Filter.Now;
}

bool TAgendaRows::HasItemRows() const
{
    return std::any_of(Rows.begin(), Rows.end(), [](const TAgendaRow &r) { return r.Kind == arkItem; });
}

// Every day gets its day and spacer row even without items. AgendaKeepScrollOffset counts on these
// two rows per day, and AgendaDayRowOf on the day row coming before the rest of its group.
TAgendaRows AgendaBuildRows(const TAgendaRange &Range, const QList<TAgendaItemFacts> &Items,
                            const TAgendaFilter &Filter, qint64 SelectedID)
{
    TAgendaRows R;
    for (const int j : Range.DayOffsets) {
        const TDateTime day = Range.BaseDate + j;
        R.Rows.append({arkDay, j, -1, 0, false});
        for (int i = 0; i < Items.size(); ++i) {
            const TAgendaItemFacts &item = Items[i];
            if (!AgendaItemOnDay(item, day, Filter))
                continue;
            // An id of 0 stands for no selection, so items that have no id yet are not selected by
            // it.
            const bool selected = SelectedID != 0 && item.id == SelectedID;
            R.Rows.append({arkItem, j, i, item.id, selected});
            // Later matches overwrite earlier ones, which leaves the focus on the item's last day.
            if (selected)
                R.FocusedRow = R.Rows.size() - 1;
        }
        R.Rows.append({arkSpacer, j, -1, 0, false});
    }
    // Offset 0 is the base date, so in the side bar the anchor is its first day, whatever today
    // is. AnchorRow stays -1 when the base date is not among the shown days.
    for (int i = R.Rows.size() - 1; i >= 0; --i)
        if (R.Rows[i].Kind == arkDay && R.Rows[i].DayOffset == 0) {
            R.AnchorRow = i;
            break;
        }
    return R;
}

qint64 AgendaSelectedIDAfterRebuild(const QString &SelectionText, qint64 Current)
{
    if (SelectionText.isEmpty())
        return Current;
    bool ok = false;
    const qint64 id = SelectionText.trimmed().toLongLong(&ok);
    // A list such as "12,15" does not parse as one number and gives 0, which AgendaBuildRows
    // treats as no selection.
    return ok ? id : 0;
}

bool AgendaKeepScrollOffset(int RowCount, int VisibleDaysCount)
{
    // Each shown day adds two fixed rows, so three days without items make 6 rows and a seventh
    // must be an item.
    return RowCount > 2 * VisibleDaysCount;
}

int AgendaDayRowOf(const TAgendaRows &Rows, int Row)
{
    if (Row < 0 || Row >= Rows.Rows.size())
        return -1;
    for (int i = Row; i >= 0; --i)
        if (Rows.Rows[i].Kind == arkDay)
            return i;
    return -1;
}

TDateTime AgendaDateOfRow(const TAgendaRows &Rows, int Row, TDateTime BaseDate, TDateTime Today)
{
    if (Row < 0 || Row >= Rows.Rows.size())
        return agendaDayOf(Today);
    return BaseDate + Rows.Rows[Row].DayOffset;
}

TAgendaKeyMove AgendaKeyMove(const TAgendaRows &Rows, int Focused, int Step)
{
    const int next = Focused + Step;
    // The list keeps the key when the neighbour is an item row or lies outside the rows.
    if (!isAgendaItemRow(Rows, Focused) || next < 0 || next >= Rows.Rows.size() ||
        isAgendaItemRow(Rows, next))
        return {};
    TAgendaKeyMove M;
    M.Consumed = true;
    // With the rows day, item, spacer, day, item, Down from row 1 meets the spacer at 2 and stops
    // at row 4. If no item follows, Consumed stays true with Target -1, so the list does not move
    // the focus onto a spacer or day row.
    for (int i = next; i >= 0 && i < Rows.Rows.size(); i += Step)
        if (isAgendaItemRow(Rows, i)) {
            M.Target = i;
            break;
        }
    return M;
}

TAgendaDblClickResult AgendaDblClick(const TAgendaRows &Rows, int Row, bool OnCheckBox,
                                     qint64 MSecsSinceLastCheck, TDateTime BaseDate, TDateTime Today)
{
    TAgendaDblClickResult R;
    // TakeTick stays false here, so an ignored click does not prolong the pause: after a tick at 0
    // ms, a click at 600 is dropped and one at 1200 is handled.
    if (MSecsSinceLastCheck <= DblClickPauseMSecs)
        return R;
    R.TakeTick = true;
    if (OnCheckBox) {
        R.Action = adcNothing;
    } else if (isAgendaItemRow(Rows, Row)) {
        R.Action = adcEdit;
    } else {
        R.Action = adcAddOnDay;
        R.Date = AgendaDateOfRow(Rows, Row, BaseDate, Today);
    }
    return R;
}

int AgendaDropTarget(const TAgendaRows &Rows, const TAgendaDropPoint &P)
{
    if (P.Row < 0 || P.Row >= Rows.Rows.size())
        return -1;
    // Both ends are inclusive: a client width of 200 with margins 3 and 0 takes X from 3 to 199.
    if (P.X < P.LeftMargin || P.X > P.ClientWidth - P.RightMargin - 1)
        return -1;
    switch (Rows.Rows[P.Row].Kind) {
    case arkItem:
        return AgendaDayRowOf(Rows, P.Row);
    case arkSpacer:
        // Depths 0 to 14 still belong to the day above; from 15 on the drop is refused.
        return P.YInRow > SpacerDropDepth ? -1 : AgendaDayRowOf(Rows, P.Row);
    case arkDay:
        return P.YInRow < P.TopMargin ? -1 : P.Row;
    }
    return -1;
}

QList<qint64> AgendaDropItemIDs(const TAgendaRows &Rows)
{
    QList<qint64> ids;
    for (const TAgendaRow &r : Rows.Rows)
        if (r.Kind == arkItem && r.Selected && !ids.contains(r.id))
            ids.append(r.id);
    return ids;
}

// Each end is put on the drag day by itself, so the days between start and end are lost here.
// AgendaMovedPeriod brings the length back for an item that has a start.
TAgendaPeriod AgendaDropTimes(TDateTime DragDate, TDateTime Start, TDateTime End)
{
    const TDateTime day = agendaDayOf(DragDate);
    return {day + agendaTimeOfDay(Start), day + agendaTimeOfDay(End)};
}

TAgendaPeriod AgendaMovedPeriod(TAgendaPeriod Dropped, TDateTime Start, TDateTime End)
{
    const TDateTime length = End - Start;
    TAgendaPeriod P{Start, End};
    if (Start != 0)
        P.Start = Dropped.Start;
    if (End != 0)
        P.End = Start != 0 ? P.Start + length : Dropped.End;
    return P;
}

bool AgendaCheckAllowed(bool Loading, bool ReadOnly)
{
    return Loading || !ReadOnly;
}

bool AgendaRenameAllowed(const TAgendaRows &Rows, int Row, int Column, bool ReadOnly)
{
    return isAgendaItemRow(Rows, Row) && Column == 1 && !ReadOnly;
}

bool AgendaTypingStartsRename(QChar Typed, bool HasFocusedRow)
{
    // Codes up to 32 are the control characters and the space, so Enter, Escape and Space do not
    // open the editor.
    return HasFocusedRow && Typed.unicode() > 32;
}

bool AgendaPassSelection(bool Loading, int SelectedCount, bool TodayViewActive)
{
    return !Loading && SelectedCount > 0 && TodayViewActive;
}

TAgendaClick AgendaClick(const TAgendaRows &Rows, int Row, bool Alt, bool OverTitleLink, bool OverDayLink)
{
    const bool item = isAgendaItemRow(Rows, Row);
    // Alt is decided before the links, so Alt+click on a title link goes to the item and does not
    // open the link.
    if (Alt)
        return item ? aclGoToItem : aclNone;
    if (item)
        return OverTitleLink ? aclOpenLink : aclNone;
    if (Row >= 0 && Row < Rows.Rows.size() && Rows.Rows[Row].Kind == arkDay && OverDayLink)
        return aclOpenDay;
    return aclNone;
}

bool AgendaRangeMoved(TDateTime LastFrom, TDateTime LastTo, const TAgendaRange &Range)
{
    // A LastFrom of 0 means nothing was merged yet and counts as not moved. Exact comparison works
    // because AgendaRange yields whole days.
    return LastFrom != 0 && (Range.LoadFrom != LastFrom || Range.LoadTo != LastTo);
}

// The cancelled meeting is tested first and wins over active invitees. With several items selected
// both facts are ignored.
int AgendaDeleteTextID(int SelectedCount, bool OrganizerCancelled, bool HasActiveInvitees)
{
    if (SelectedCount == 1 && OrganizerCancelled)
        return txtRemoveFromCalendar;
    if (SelectedCount == 1 && HasActiveInvitees)
        return txtCancelMeeting;
    return txtDelete;
}

int AgendaPriorityOfEntry(int Position)
{
    return 3 - Position;
}

TDateTime AgendaNewItemDate(TDateTime TaskDate, TDateTime Today)
{
    return agendaDayOf(TaskDate != 0 ? TaskDate : Today);
}

int AgendaCheckedCompletion(bool Checked)
{
    // Unticking stores -1, no completion at all; neither 0 nor the earlier percentage comes back.
    return Checked ? 100 : -1;
}

bool AgendaPurgeAfterCheck(bool Checked, bool ToDo, int DeleteCompletedDaysAfter)
{
    return Checked && ToDo && DeleteCompletedDaysAfter == 0;
}

TAgendaMenuState AgendaMenuState(const TAgendaSelectionFacts &F)
{
    TAgendaMenuState S;
    // The meeting facts describe the focused item, so they count only while an item has the focus.
    S.DeleteText = AgendaDeleteTextID(F.SelectedCount, F.HasFocused && F.OrganizerCancelled,
                                      F.HasFocused && F.HasActiveInvitees);
    S.AddToDoVisible = F.ToDosEnabled;
    S.EditEnabled = F.SelectedCount >= 1 && F.SelectedCount <= 15;
    S.ItemSubmenusVisible = F.HasFocused && !F.FocusedReadOnly && F.SelectedCount >= 1;
    S.PropertiesVisible = F.SelectedCount == 1 && F.HasFocused;
    S.GoToItemEnabled = F.SelectedCount == 1;
    S.ConvertVisible = F.ToDosEnabled || F.NotesEnabled;
    S.ConvertEnabled = S.ConvertVisible && F.SelectedCount >= 1;
    return S;
}

TAgendaActionState AgendaActionState(const TAgendaSelectionFacts &F)
{
    TAgendaActionState S;
    const bool selected = F.SelectedCount >= 1;
    S.Copy = F.ListFocused && F.HasFocused && selected;
    // Outside multi-user mode EditableCount is not looked at.
    S.Delete = F.ListFocused && selected && (!F.MultiUser || F.EditableCount == F.SelectedCount);
    S.Paste = F.ListFocused && F.ClipboardHasItems;
    S.SelectAll = F.ListFocused;
    S.SendMail = F.ListFocused && selected;
    S.ShowInScheduleVisible = F.SelectedCount == 1 && F.HasFocused && F.FocusedToDo;
    // An item read-only by its own flag keeps the entry, so that the flag can be cleared; one
    // read-only for another reason alone does not get it. The enabled and checked states build on
    // this value and must follow it.
    S.ReadOnlyVisible = F.HasFocused && (!F.FocusedReadOnly || F.FocusedStatusReadOnly) && selected;
    S.ReadOnlyEnabled = S.ReadOnlyVisible && !F.FocusedNetworkReadOnly;
    S.ReadOnlyChecked = S.ReadOnlyVisible && F.FocusedStatusReadOnly;
    S.AccessToggleEnabled = F.ListFocused && F.HasFocused && !F.FocusedReadOnly && selected;
    S.AccessToggleChecked = S.AccessToggleEnabled && F.FocusedPrivate;
    S.SaveToDoVisible = F.ToDosEnabled;
    S.SaveToDoEnabled = S.SaveToDoVisible && selected;
    return S;
}

bool AgendaSaveSilently(int SelectedCount)
{
    return SelectedCount > 1;
}

QString AgendaSavedMessage(int Count)
{
    if (Count <= 1)
        return {};
    constexpr int eventKind = 3;
    return LangText(txtSavedItems) + QLatin1Char('\n') + LangText(txtCreated) + QLatin1Char(' ') +
           ItemCountText(Count, eventKind);
}

int AgendaCompletionEntry(int Completion)
{
    // Adding 25 keeps the dividend from going negative for -1: 24 / 25 gives entry 0, while 0
    // gives 1, 24 gives 1, 25 gives 2 and 100 gives 5. The clamp holds values outside the range at
    // the end entries.
    return std::clamp((Completion + 25) / 25, 0, 5);
}

int AgendaFontSize(bool SideBar, bool SmallSideBarFont, int UIFontSize)
{
    return SideBar && SmallSideBarFont ? UIFontSize - 2 : UIFontSize;
}

int AgendaTopMargin(int DefaultRowHeight, int TextHeight)
{
    // A row height of 20 and a text height of 14 give 3; an odd difference leaves the spare pixel
    // below the text.
    return (DefaultRowHeight - TextHeight) / 2;
}

QString AgendaDayName(TDateTime Date, TDateTime Today)
{
    const TDateTime day = agendaDayOf(Date);
    const TDateTime today = agendaDayOf(Today);
    if (day == today - 1)
        return LangText(txtYesterday);
    if (day == today)
        return LangText(txtToday);
    return FormatDateTimePicture(QStringLiteral("dddd"), day);
}

QString AgendaSideBarCaption(TDateTime Day, TDateTime Today, const QString &DateFormat)
{
    const TDateTime day = agendaDayOf(Day);
    const TDateTime today = agendaDayOf(Today);
    // Day names run from yesterday to today + 6. At today + 7 the weekday's name would repeat
    // today's, so the date is shown from there on.
    QString text = day < today - 1 || day >= today + 7 ? FormatDateTimePicture(DateFormat, day)
                                                       : AgendaDayName(day, today);
    // A date format may yield an empty text, which has no first character to change.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString AgendaTimeText(const TAgendaTimeFacts &Item, TDateTime Day, bool SideBar, int ShowTimesType,
                       const QString &TimeFormat)
{
    if (Item.AllDay)
        return SideBar ? LangText(txtAllDayShort).remove(QLatin1Char('&')) : LangText(txtAllDay);
    const TDateTime day = agendaDayOf(Day);
    QString text;
    // An item that began before this day shows the day's midnight as its start.
    if (ShowTimesType != 2)
        text = FormatDateTimePicture(TimeFormat, day >= Item.StartTime ? day : Item.StartTime);
    // With ShowTimesType 2 the text is still empty here, so the side bar and a to-do without an
    // end show nothing.
    if (SideBar || ShowTimesType == 1 || (Item.ToDo && Item.EndTime == 0))
        return text;
    // An end exactly at the next midnight also shows as 23:59, since the item is not listed on the
    // following day.
    const TDateTime end = Item.EndTime >= day + 1 ? day + qrvl::EncodeTime(23, 59) : Item.EndTime;
    return text + QChar(0x2013) + FormatDateTimePicture(TimeFormat, end);
}

bool AgendaArrowEligible(bool AllDay, TDateTime EndTime, int Completion, TDateTime Now)
{
    // An item ending exactly now still qualifies, unlike in the side bar's filter. A to-do without
    // an end has EndTime 0 and so never qualifies at a present-day Now.
    return !AllDay && EndTime >= Now && Completion != 100;
}

QString AgendaEmptyText(int Days)
{
    return LangText(txtNoItems).replace(QLatin1String("%d"), QString::number(Days));
}

} // namespace Agenda
