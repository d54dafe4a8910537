/*
 * Holds the to-do board's decisions as functions of plain values. BoardColumnOf derives a card's
 * column from the to-do's fields, and BoardStateIn goes the other way, changing those fields so
 * that the card belongs in the column it was moved to; the two must stay in step. The rest
 * computes layout, captions, date text and title colours. Date values count in days, with the time
 * of day as the fraction, and the current time is passed in where a rule depends on it.
 */
#include "modules/todos/core/kanban_rules.h"

#include "app/utils/date_texts.h"
#include "items/core/item_types.h"

#include <cmath>

namespace ToDos {

namespace {

bool hasTimeOfDay(TDateTime Value)
{
    return qrvl::TimeOf(Value).msecsSinceStartOfDay() != 0;
}

qint64 dayOf(TDateTime Value)
{
    // The whole part of the value is the day, so two times on one date compare equal: 10.25 and
    // 10.75 both give 10.
    return qint64(std::floor(Value));
}

const QString dateDash = QStringLiteral(" \u2013 ");

} // namespace

TBoardColumn BoardColumnOf(const TBoardFacts &Facts, TDateTime Now)
{
    // Tested before the dates, so a finished to-do stays in Completed however long ago it started
    // or fell due.
    if (Facts.Completion == 100)
        return TBoardColumn::Completed;
    if (Facts.StartTime != 0 && Now > Facts.StartTime)
        return TBoardColumn::InProgress;
    if (Facts.EndTime != 0 && Now > Facts.EndTime)
        return TBoardColumn::InProgress;
    // Zero counts as tracked: a to-do at 0 with no dates is in progress, and only -1 gets past
    // this test.
    if (Facts.Completion >= 0)
        return TBoardColumn::InProgress;
    return TBoardColumn::ToDo;
}

TBoardFacts BoardStateIn(const TBoardFacts &Facts, TBoardColumn Column, TDateTime Now)
{
    TBoardFacts result = Facts;
    switch (Column) {
    case TBoardColumn::ToDo:
        result.Completion = -1;
        result.Completed = 0;
        // A past start or end left in place would make BoardColumnOf return InProgress again, and
        // the card would jump back. Future dates do no such harm and are kept.
        if (result.StartTime != 0 && result.StartTime < Now)
            result.StartTime = 0;
        if (result.EndTime != 0 && result.EndTime < Now)
            result.EndTime = 0;
        break;
    case TBoardColumn::InProgress:
        // An open value such as 40 survives the move; only untracked and finished to-dos restart
        // at 0.
        if (result.Completion == -1 || result.Completion == 100)
            result.Completion = 0;
        result.Completed = 0;
        break;
    case TBoardColumn::Completed:
        // Dropping an already completed card here keeps its original completion time.
        if (result.Completion != 100) {
            result.Completion = 100;
            result.Completed = Now;
        }
        break;
    }
    return result;
}

bool BoardNeighbour(TBoardColumn From, int Step, TBoardColumn &To)
{
    const int to = int(From) + Step;
    // On refusal To is left untouched, so callers must check the result before using it.
    if (to < int(TBoardColumn::ToDo) || to > int(TBoardColumn::Completed) || Step == 0)
        return false;
    To = TBoardColumn(to);
    return true;
}

QString BoardCaption(const QString &Text, int Count)
{
    QString caption = Text.toUpper();
    if (Count > 0)
        caption += u' ' + QString::number(Count);
    return caption;
}

QString JoinBoardIDTexts(const QStringList &Parts)
{
    QStringList entries = Parts.join(QLatin1Char(',')).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Walks backwards so that removing an entry does not shift those still to be visited.
    for (qsizetype i = entries.size() - 1; i >= 1; --i)
        if (entries[i] == entries[0])
            entries.removeAt(i);
    return entries.join(QLatin1Char(','));
}

std::vector<int> BoardColumnWidths(int Width, const std::vector<TBoardMargins> &Margins)
{
    std::vector<int> widths;
    const int count = int(Margins.size());
    if (count == 0)
        return widths;
    int rest = Width - count + 1;
    for (int i = 0; i < count - 1; ++i) {
        const TBoardMargins &m = Margins[size_t(i)];
        // Integer division drops the remainder, which ends up in the last control. Without
        // margins, a Width of 302 over three controls gives 100, 100 and 302 - 3 + 1 - 200 = 100;
        // a Width of 300 gives 100, 100 and 98.
        const int width = Width / count - m.Left - m.Right;
        widths.push_back(width);
        rest -= width + m.Left + m.Right;
    }
    const TBoardMargins &last = Margins.back();
    widths.push_back(rest - last.Left - last.Right);
    return widths;
}

std::vector<std::vector<int>> BoardRunningIndexes(const std::vector<int> &ColumnCardCounts)
{
    std::vector<std::vector<int>> indexes;
    // Runs on across columns: counts 2, 0, 1 give {0, 1}, {} and {2}. An empty column still gets
    // its own list, so positions match the input.
    int next = 0;
    for (const int count : ColumnCardCounts) {
        std::vector<int> column;
        for (int i = 0; i < count; ++i)
            column.push_back(next++);
        indexes.push_back(std::move(column));
    }
    return indexes;
}

int BoardCardHeight(int TitleHeight, bool BottomLine, int LineHeight, int Dpi)
{
    int height = 19 + TitleHeight;
    if (BottomLine)
        height += LineHeight;
    const int least = int(std::lround(50.0 * Dpi / 96.0));
    return std::max(height, least);
}

TBoardRect BoardCardRect(const TBoardRect &Row, int ClientWidth, bool Relative)
{
    TBoardRect r = Row;
    r.Right = ClientWidth;
    if (Relative) {
        // Bottom must be reduced before Top is cleared, or the row's height would be lost. A row
        // from 40 to 100 becomes 0 to 60, and the insets below then make it 5 to 51.
        r.Bottom -= r.Top;
        r.Top = 0;
    }
    r.Top += 4;
    r.Right -= 12;
    r.Bottom -= 10;
    r.Top += 1;
    r.Bottom += 1;
    return r;
}

TBoardRect BoardCardShape(const TBoardRect &Cell)
{
    TBoardRect r = Cell;
    r.Left += 5;
    r.Right -= 5;
    r.Bottom -= 5;
    r.Top += 1;
    r.Bottom += 1;
    return r;
}

QString BoardDateText(TDateTime Start, TDateTime End, const TBoardDateFormat &Format)
{
    // One timed end is enough to make the whole text timed, so a midnight on the other side is
    // written with its time too.
    const bool timed = hasTimeOfDay(Start) || hasTimeOfDay(End);
    QString text;
    if (Start != 0)
        text = timed ? Format.Date(Start) + u' ' + Format.Time(Start) : Format.Date(Start);
    if (Start != End) {
        // A whole-day end is stored as the following midnight: start 10 and end 11 is a single day
        // and shows no range, while end 12 shows day 11 as the last.
        const bool oneDay = !timed && End == Start + 1;
        if (!oneDay) {
            text += dateDash;
            if (End != 0) {
                // For start 10.25 and end 10.5 the date appears once, followed by 6:00, the dash
                // and 12:00, each in the given time format.
                if (Start != 0 && hasTimeOfDay(End) && dayOf(End) == dayOf(Start))
                    text += Format.Time(End);
                else if (timed)
                    text += Format.Date(End) + u' ' + Format.Time(End);
                else
                    text += Format.Date(End - 1);
            }
        }
    }
    // With only one of the two dates set, the dash has nothing on one side and is taken out again.
    if (text.startsWith(dateDash) || text.endsWith(dateDash))
        text.remove(text.indexOf(dateDash), dateDash.size());
    return text;
}

TBoardDateFormat ProgramBoardDateFormat()
{
    TBoardDateFormat format;
    format.Date = [](TDateTime Value) { return FormatDateTimePicture(ProgramShortDateFormat(), Value); };
    format.Time = [](TDateTime Value) { return FormatDateTimePicture(ProgramShortTimeFormat(), Value); };
    return format;
}

double BoardCardDuration(TDateTime Start, TDateTime End, TDateTime Completed)
{
    if (Start == 0)
        return 0;
    // A completion at or before the start would give no positive span, so the planned end is used
    // instead.
    if (Completed != 0 && Completed > Start)
        return Completed - Start;
    if (End != 0)
        return End - Start;
    return 0;
}

QString BoardCompletionSuffix(int Completion)
{
    if (Completion <= 0 || Completion >= 100)
        return QString();
    // Only %1 is a placeholder for arg; the percent sign after it stays as text, so 40 shows as
    // 40%.
    return QStringLiteral("  <font color=\"#888888\">%1%</font>").arg(Completion);
}

TToDoTextLook BoardTitleLook(const TBoardTitleInput &In, bool DontStrike)
{
    // The order of these tests is the priority: checked beats selected, selected beats overdue,
    // and overdue beats the category fill.
    if (In.Checked)
        return {ttcFixed, 0x808080, !DontStrike};
    if (In.Selected)
        return {ttcHighlightText, clNone, false};
    if (In.Overdue && In.OverdueColor != clNone)
        return {ttcFixed,
                In.OverdueColor != clDefault ? In.OverdueColor : (In.DarkTheme ? TColor(0x8E8EFF) : clRed),
                false};
    if (In.CategoryFill) {
        // Dark fills get white text in either theme. A light fill needs forced black only in the
        // dark theme; otherwise the default look is returned.
        if (In.CategoryLuma < 0.5f)
            return {ttcFixed, clWhite, false};
        if (In.DarkTheme)
            return {ttcFixed, clBlack, false};
    }
    return {};
}

bool BoardCategoryBox(int DisplCat)
{
    return DisplCat == 1 || DisplCat == 3;
}

bool BoardCategoryFill(int DisplCat)
{
    return DisplCat == 0;
}

bool BoardCardHasBottomLine(const TBoardBottomFacts &Facts)
{
    // A category counts here only when it is drawn as a box; a fill colours the card and needs no
    // line.
    return Facts.HasStart || Facts.HasEnd || (Facts.HasCategory && BoardCategoryBox(Facts.DisplCat)) ||
           Facts.ReadOnlyCategory || Facts.HasAccessPicture || Facts.Repeats || Facts.HasTags ||
           Facts.ReminderHasTime || Facts.HasAttachments;
}

bool BoardMarksSearch(int FindField, qint32 MenuEntryField, bool BoardShown)
{
    if (FindField == tfTitle)
        return true;
    // A negative FindField defers to the chosen menu entry, whereas 0 matches without consulting
    // it.
    return BoardShown && (FindField == 0 || (FindField < 0 && MenuEntryField == tfTitle));
}

TDateTime BoardNow()
{
    return NowDateTime();
}

} // namespace ToDos
