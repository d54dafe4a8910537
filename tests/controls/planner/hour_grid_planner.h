#pragma once

// A small planner for the tests: one column per day, one row per half hour (or hour), the
// sub-header band holding all-day items. It fills one display list per day from the source on
// every notice, as the real planners do, and draws items as boxes with their titles.

#include "controls/planner/base_planner.h"

#include <memory>
#include <vector>

class HourGridPlanner : public TSPBasePlanner
{
public:
    HourGridPlanner(TDateTime firstDay, int days, int cellMinutes, QWidget *parent = nullptr);

    TDateTime FirstDay() const { return m_firstDay; }
    TDateTime CellDuration() const { return m_cellMinutes / 1440.0; }
    TSPDisplayItems &List(int day) { return *m_lists.at(day); }
    // Centre of a cell (row -1: the sub-header band), at a fraction of its height.
    QPoint CellPoint(int col, int row, double fraction = 0.5) const;
    // The rectangle the item is drawn in (first column that shows it), empty when none.
    QRect ItemRect(TSPPlanItem *item);

    // How many drags the planner would have started (the system's drag loop is not run here).
    int DragsStarted = 0;
    // Times the display lists were rebuilt.
    int Fills = 0;

    void SourceChanged() override;
    void GetCellDates(int ACol, int ARow, TDateTime &StartTime, TDateTime &EndTime) override;
    void GetDisplayItemRect(TSPDisplayItem *DisplayItem, int ACol, int ARow, QRect &Rect, bool &ExtendsBefore,
                            bool &ExtendsAfter) override;
    TSPDisplayItem *FindDisplayItem(TSPPlanItem *Item, int ACol, int ARow) override;
    TSPPlanItem *FindItemAtPos(int X, int Y) override;
    TSPItemHit GetItemHit(TSPPlanItem *Item, const QPoint &Point) override;
    QRect GetEditorRect(TSPPlanItem *Item, int ACol, int ARow) override;
    // With as many resources as columns, column i belongs to resource i.
    TSPPlannerResource *GetResourceAt(int ACol, int ARow) override;

protected:
    void PaintContent(QPainter &Canvas, const QRect &Rect) override;
    void PaintSubHeader(QPainter &Canvas, const QRect &Rect) override;
    void PaintBar(QPainter &Canvas, const QRect &Rect) override;
    void LayoutChanged() override;
    void ExecDrag() override { ++DragsStarted; }

private:
    void fillItemLists();
    QRect allDayRect(TSPPlanItem *item);

    TDateTime m_firstDay;
    int m_cellMinutes;
    std::vector<std::unique_ptr<TSPDisplayItems>> m_lists;
};
