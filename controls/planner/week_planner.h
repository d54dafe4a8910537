#pragma once

// The week agenda: the seven days of one week as day cells in two halves of the control, each
// with a caption and its items as one-line bars (a bar per day of a multi-day item, with arrows
// where it goes on). Days run down the left half and then the right half, or pairwise across
// the halves in the left-to-right layout; the last two days share one band. Every day is always
// shown, whatever VisibleDays says, so the day mapping is the identity.

#include "controls/planner/bar_planner.h"

class TSPWeekPlanner : public TSPBarPlanner
{
    Q_OBJECT
public:
    explicit TSPWeekPlanner(QWidget *AOwner = nullptr);

    // A value with a time of day always counts as a change.
    void SetDate(TDateTime Value);
    bool LToROrientation() const { return FLToROrientation; }
    void SetLToROrientation(bool Value);
    // The left-to-right layout exists only in the new look.
    bool IsLToROrientation() const { return FLToROrientation && NewLook(); }
    // The x where the right half begins.
    int Middle() const;
    bool IsLeftHalf(int Day) const;
    // The caption of a day in a cell of the given width.
    QString DayCaption(TDateTime Day, int CellWidth) const;

    void UpdateRows() override;
    void UpdateScrollBar() override;
    void GetDisplayItemRect(TSPDisplayItem *D, int ACol, int ARow, QRect &Rect, bool &ExtendsBefore,
                            bool &ExtendsAfter) override;
    void GetCellDates(int ACol, int ARow, TDateTime &StartTime, TDateTime &EndTime) override;
    void GetCellAtPos(int X, int Y, int &ACol, int &ARow, QRect &CellRect) const override;
    using TSPBasePlanner::GetCellAtPos;
    int RealToVisibleCount(int Count) const override { return Count; }
    int RealToVisible(int Index) const override { return Index; }
    int VisibleToReal(int Index) const override { return Index; }
    using TSPBasePlanner::RealToVisible;
    using TSPBasePlanner::VisibleToReal;
    TDateTime SelectionStart() const override { return FStartDate + Selection().Top; }
    TDateTime SelectionEnd() const override { return FStartDate + Selection().Bottom + 1; }

protected:
    bool BarHittable(int ACol, int ARow, const QRect &Cell, const QRect &R) const override;
    TSPItemHit BarEdgeHit(const TSPPlanItem *Item, const QRect &R, const QPoint &P, bool ExtendsBefore,
                          bool ExtendsAfter) const override;
    int ListOfCell(int ACol, int ARow) const override;
    int CellBottom(int ACol, int ARow) const override;
    void UpdateDays() override;
    TDateTime RangeEnd() const override { return FStartDate + 7; }
    void AddItemToLists(TSPPlanItem *Item, TDateTime Offset) override;
    void PaintContent(QPainter &Canvas, const QRect &Rect) override;

private:
    QRect dayCell(int Day) const;
    bool lastOfColumn(int Day) const;
    bool topOfHalf(int Day) const;

    bool FLToROrientation = false;
    bool FCreated = false;
};
