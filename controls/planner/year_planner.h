#pragma once

// The year view: one row per month, up to 48 months from any month of any year, and in each row
// one cell per day. All rows share 37 day positions aligned by weekday (31 days plus the 6 a
// month's first day may lie after the week's start), so a column is always the same weekday;
// hidden weekdays drop their columns. Items are bars across the days they cover in each month,
// stacked in lanes under the day numbers. The view never scrolls: the wheel asks the owner
// (OnScrollUp / OnScrollDown), which changes Year or StartMonth.

#include "controls/planner/bar_planner.h"

#include <QFontMetrics>

#include <array>

class TSPYearPlanner : public TSPBarPlanner
{
    Q_OBJECT
public:
    static constexpr int MaxMonths = 48;
    static constexpr int DayPositions = 37;

    explicit TSPYearPlanner(QWidget *AOwner = nullptr);

    int Year() const { return FYear; }
    // Years below 1 are refused.
    void SetYear(int Value);
    int StartMonth() const { return FStartMonth; }
    // Taken modulo 12 (13 is January); callers pass 1 or more.
    void SetStartMonth(int Value);
    int MonthsCount() const { return FMonthsCount; }
    // Clamped to 1 .. 48.
    void SetMonthsCount(int Value);

    // The first day of row r's month.
    TDateTime MonthStart(int Row) const;
    int MonthDays(int Row) const { return FMonthDays.at(Row); }
    // The day position of the month's first day, 0 .. 6.
    int MonthFirstDay(int Row) const { return FMonthFirstDay.at(Row); }
    // The ISO weekday (1 Monday … 7 Sunday) of a day position.
    int PositionWeekday(int Position) const;
    bool IsPositionVisible(int Position) const;
    // Whether the view crosses a year end (the month names then carry years).
    bool CrossesYearEnd() const { return FStartMonth + FMonthsCount > 13; }
    // The new look's side-bar label of row r: the short month name, with the year on a second
    // line for the first row and for January when the view crosses a year end.
    QString MonthLabel(int Row) const;
    // The colour of a day number: the non-working colour wins over the selection's.
    QColor DayNumberColor(bool WorkDay, bool Selected, bool Today) const;
    // Whether the alternative date fits beside the day number in a text rectangle of that width.
    static bool AlternativeDateFits(const QFontMetrics &Metrics, int Width, const QString &Number,
                                    const QString &Alternative);
    // The weekday letters of the header for a Sunday-first list of short day names.
    static QString HeaderOfWeekday(const QStringList &ShortDayNames, int Weekday);

    void UpdateRows() override;
    void UpdateView() override;
    void SetVisibleDays(int Value) override;
    void SetNewLook(bool Value) override;
    bool IsValidCell(int ACol, int ARow) const override;
    void GetDisplayItemRect(TSPDisplayItem *D, int ACol, int ARow, QRect &Rect, bool &ExtendsBefore,
                            bool &ExtendsAfter) override;
    void GetCellDates(int ACol, int ARow, TDateTime &StartTime, TDateTime &EndTime) override;
    QRect GetEditorRect(TSPPlanItem *Item, int ACol, int ARow) override;
    TSPDisplayItem *FindDisplayItem(TSPPlanItem *Item, int ACol, int ARow) override;
    int RealToVisibleCount(int Count) const override;
    int RealToVisible(int Index) const override;
    int VisibleToReal(int Index) const override;
    using TSPBasePlanner::RealToVisible;
    using TSPBasePlanner::VisibleToReal;
    TDateTime SelectionStart() const override;
    TDateTime SelectionEnd() const override;

protected:
    int ListOfCell(int ACol, int ARow) const override;
    int CellBottom(int ACol, int ARow) const override;
    void UpdateDays() override;
    TDateTime RangeEnd() const override;
    void AddItemToLists(TSPPlanItem *Item, TDateTime Offset) override;
    void FillItemLists() override;
    bool BarShown(const TSPDisplayItem *D, int ACol, int ARow, const QRect &R) const override;
    bool BarHittable(int ACol, int ARow, const QRect &Cell, const QRect &R) const override;
    void DoInsertItem(TSPPlanItem *Item) override;
    void WeekStartChanged() override;

    void PaintHeader(QPainter &Canvas, const QRect &Rect) override;
    void PaintHeaderCorner(QPainter &Canvas, const QRect &Rect) override;
    void PaintHeaderCorner2(QPainter &Canvas, const QRect &Rect) override;
    void PaintBar(QPainter &Canvas, const QRect &Rect) override;
    void PaintBar2(QPainter &Canvas, const QRect &Rect) override;
    void PaintContent(QPainter &Canvas, const QRect &Rect) override;
    void PaintMonthNames(QPainter &Canvas, const QRect &Rect);

private:
    // Recomputes the months of the rows, the column headers and the bar width.
    void UpdateMonths();
    // After a change of Year, StartMonth or MonthsCount.
    void MonthsChanged();
    // Whether a bar at R (as laid out, before the 2-pixel paint shift) is drawn in a row ending at
    // Bottom rather than as a more marker.
    static bool BarFits(const QRect &R, bool FirstLane, int Bottom);
    void PaintYearBar(QPainter &Canvas, TSPDisplayItem *D, QRect R, bool ExtendsBefore, bool ExtendsAfter);
    void DrawItemFrame(QPainter &Canvas, const QRect &R, bool Selected, bool ExtendsBefore,
                       bool ExtendsAfter);
    void DrawCellBorders(QPainter &Canvas, const QRect &Cell, bool Bottom, bool Right);
    // The day position of column c, -1 when none.
    int PositionOfColumn(int ACol) const;

    int FYear = 0;
    std::array<int, MaxMonths> FMonthDays{};
    std::array<int, MaxMonths> FMonthFirstDay{};
    int FStartMonth = 1;
    int FMonthsCount = 12;
    bool FCreated = false;
};

// The bar text of the year view: title (with the location) or notes, the times put in front by
// the mode for an item that is not all-day.
QString YearBarText(const TSPPlanItem *Item, TSPShowTimesMode Mode);
