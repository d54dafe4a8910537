#pragma once

// The month view: consecutive weeks, one per row, one column per visible weekday. Items are bars
// across the days they cover in each week row, stacked in lanes; a bar that does not fit into its
// row becomes a more marker in its cell. An optional side bar shows week numbers. The owner sets
// Date (the view starts on the week holding it, or with NavigateType scrolls by whole weeks).

#include "controls/planner/bar_planner.h"

class TSPMonthPlanner : public TSPBarPlanner
{
    Q_OBJECT
public:
    explicit TSPMonthPlanner(QWidget *AOwner = nullptr);

    void SetDate(TDateTime Value);
    int WeeksCount() const { return FWeeksCount; }
    void SetWeeksCount(int Value);
    bool ShowWeekNums() const { return FShowWeekNums; }
    void SetShowWeekNums(bool Value);
    // Stored for the owner; the view does not use them.
    int Month = 1;
    int Year = 2000;

    void GetDisplayItemRect(TSPDisplayItem *D, int ACol, int ARow, QRect &Rect, bool &ExtendsBefore,
                            bool &ExtendsAfter) override;
    void GetCellDates(int ACol, int ARow, TDateTime &StartTime, TDateTime &EndTime) override;
    int RealToVisibleCount(int Count) const override;
    int RealToVisible(int Index) const override;
    int VisibleToReal(int Index) const override;
    using TSPBasePlanner::RealToVisible;
    using TSPBasePlanner::VisibleToReal;
    TDateTime SelectionStart() const override;
    TDateTime SelectionEnd() const override;
    // Short day names are used while the header is too narrow for the long ones.
    bool ShortDayNamesInHeader(int HeaderWidth) const;
    // Whether the week number of row r is emphasised (the row holds today).
    bool WeekNumberBold(int Row) const;

protected:
    TSPItemHit BarEdgeHit(const TSPPlanItem *Item, const QRect &R, const QPoint &P, bool ExtendsBefore,
                          bool ExtendsAfter) const override;
    int ListOfCell(int ACol, int ARow) const override;
    int CellBottom(int ACol, int ARow) const override;
    void UpdateDays() override;
    TDateTime RangeEnd() const override { return FStartDate + 7.0 * FWeeksCount; }
    void AddItemToLists(TSPPlanItem *Item, TDateTime Offset) override;

    void PaintHeader(QPainter &Canvas, const QRect &Rect) override;
    void PaintHeaderCorner(QPainter &Canvas, const QRect &Rect) override;
    void PaintHeaderCorner2(QPainter &Canvas, const QRect &Rect) override;
    void PaintBar(QPainter &Canvas, const QRect &Rect) override;
    void PaintBar2(QPainter &Canvas, const QRect &Rect) override;
    void PaintContent(QPainter &Canvas, const QRect &Rect) override;
    void PaintWeekNumbers(QPainter &Canvas, const QRect &Rect);

private:
    int FWeeksCount = 6;
    bool FShowWeekNums = false;
    bool FCreated = false;
};
