#pragma once

// What the month and week planners share: day cells holding one-line item bars. Each planner keeps
// one display list per cell group (a week row, a day), fills them from the source (showing dragged
// items where they would land), and paints every bar with PaintItemBar: body, border, icons, the
// composed text with its time prefix, continuation arrows with start and end labels, category
// squares and the owner's rest space. The wheel does not scroll these planners: it asks the owner
// (OnScrollUp / OnScrollDown), which moves Date.

#include "controls/planner/base_planner.h"

#include <functional>
#include <memory>
#include <vector>

// System colours the day cells use beside those every control knows.
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;

// A date written with a day/month/year pattern in the planners' notation: "d", "ddd", "dddd", "m",
// "mmm", "mmmm" (month letters in either case), "yyyy" or "YYYY", other characters kept. Names
// from the locale.
QString PlannerDateText(TDateTime Date, const QString &Pattern);
// The label date pattern of the bars: "MMM d", or "d MMM" when the locale's short date begins
// with the day.
QString BarLabelDatePattern();

// The offset of the week's first day from Monday (Monday 0 … Sunday 6).
int WeekStartOffset(TSPWeekStart WeekStart);
// The latest day on or before Date (time dropped) that is the week's first day.
TDateTime WeekStartOn(TDateTime Date, TSPWeekStart WeekStart);
// The ISO 8601 week number shown for a week row starting on RowStart (that of the first Tuesday
// on or after the row's first day).
int RowWeekNumber(TDateTime RowStart, TSPWeekStart WeekStart);

// True when the item is timed and runs past midnight of its (shifted) start day.
bool ItemSpansDays(const TSPPlanItem *Item, TDateTime Offset);

// The bar's text: title (with the location) or notes (after the location), preceded by the coloured
// time prefix for a timed one-day item when the bar has room for more than nine characters.
// Centred tells whether the text is centred when it fits.
// The item's words on a bar: the title with the location after it, or without a title the notes
// with the location in front.
QString ItemBarTitle(const TSPPlanItem *Item);
struct TSPBarText
{
    QString Text;
    bool Centred = false;
};
TSPBarText ComposeItemText(const TSPPlanItem *Item, TDateTime Offset, int StartCell, int EndCell,
                           TSPShowTimesMode ShowTimesMode, int BarWidth, int CharWidth);
// A completed item (Completion 100) greyed, and struck through unless the matching setting says
// not to; to-do entries (icon 22) count as non-events. Other items unchanged.
QString CompletedItemText(const TSPPlanItem *Item, const QString &Text, bool DontStrikeCompleted,
                          bool DontStrikeCompletedNonEvents);

class TSPBarPlanner : public TSPBasePlanner
{
    Q_OBJECT
public:
    explicit TSPBarPlanner(QWidget *AOwner = nullptr);
    ~TSPBarPlanner() override;

    TDateTime Date() const { return FDate; }
    TDateTime StartDate() const { return FStartDate; }
    // The display list of a cell group (week row or day); lists beyond the groups shown stay empty.
    TSPDisplayItems *ItemLists(int Index) const { return FItemLists.at(Index).get(); }
    int ItemListsCount() const { return static_cast<int>(FItemLists.size()); }

    // Differences of the two planners' bars.
    struct TSPBarStyle
    {
        bool Month = true;
        int WeekCount = 0; // month: number of week rows
    };
    // The arrows and start/end labels of a bar (empty texts where nothing is drawn). WideBar: the
    // month bar is wider than one column.
    struct TSPBarLabels
    {
        QString ArrowBefore, StartLabel, ArrowAfter, EndLabel;
    };
    TSPBarLabels ItemBarLabels(const TSPDisplayItem *D, bool ExtendsBefore, bool ExtendsAfter, int Row,
                               const TSPBarStyle &Style, bool WideBar) const;

    // The bar of Item under P: its left or right edge (3 pixels, where it does not go on),
    // its body, or nothing; the planners tell which bars may be hit and what the edges mean.
    TSPItemHit GetItemHit(TSPPlanItem *Item, const QPoint &P) override;
    TSPPlannerResource *GetResourceAt(int ACol, int ARow) override;
    QRect GetEditorRect(TSPPlanItem *Item, int ACol, int ARow) override;
    TSPDisplayItem *FindDisplayItem(TSPPlanItem *Item, int ACol, int ARow) override;
    TSPPlanItem *FindItemAtPos(int X, int Y) override;
    void SourceChanged() override;
    void UpdateView() override;

protected:
    // The columns for the const questions (the base hands them out for changing only).
    const TSPPlannerColumns &ShownColumns() const { return const_cast<TSPBarPlanner *>(this)->Columns(); }
    // Which display list serves the cell, -1 when none.
    virtual int ListOfCell(int ACol, int ARow) const = 0;
    // The rows the cell's bars must end above (its bottom edge).
    virtual int CellBottom(int ACol, int ARow) const = 0;
    virtual void UpdateDays() = 0;
    // The shown range, StartDate up to this (exclusive).
    virtual TDateTime RangeEnd() const = 0;
    virtual void AddItemToLists(TSPPlanItem *Item, TDateTime Offset) = 0;
    // Makes sure Count lists exist, list i starting at StartDate + i * Step days.
    void PrepareLists(int Count, int Step);
    virtual void FillItemLists();
    // Whether the bar R of D in the cell was drawn as a bar (one drawn as a more marker is not
    // there to be found): the default, when it ends above the cell's bottom.
    virtual bool BarShown(const TSPDisplayItem *D, int ACol, int ARow, const QRect &R) const;

    // Draws one bar into R, which the planner computed; Row is the week row or day index.
    void PaintItemBar(QPainter &Canvas, TSPDisplayItem *D, QRect R, bool ExtendsBefore, bool ExtendsAfter,
                      int Row, const TSPBarStyle &Style);
    // The bars of one cell group: those ending above Bottom painted, others given a more marker
    // in the cell found by MoreCell.
    void PaintListBars(QPainter &Canvas, int List, int Bottom, const TSPBarStyle &Style,
                       const std::function<void(TSPDisplayItem *, QRect &, bool &, bool &)> &BarRect,
                       const std::function<QRect(const QRect &Bar, TDateTime &Date)> &MoreCell);

    // Whether the bar R of the cell under the point may be hit (the default: it lies inside the
    // cell; one drawn as a more marker does not).
    virtual bool BarHittable(int ACol, int ARow, const QRect &Cell, const QRect &R) const;
    // What the point P on bar R means: the default takes the 3 pixels at the left and right ends
    // for resizing where the bar does not go on (before and after swapped under right-to-left).
    virtual TSPItemHit BarEdgeHit(const TSPPlanItem *Item, const QRect &R, const QPoint &P,
                                  bool ExtendsBefore, bool ExtendsAfter) const;

    // Day cells. The colour of a day's caption or number: working or non-working day, by look
    // and theme.
    QColor DayCaptionColor(bool WorkDay) const;
    // Today's mark in a day caption: in the new look a strip in the accent colour, in the classic
    // look a yellow band with an orange line along its bottom.
    void PaintTodayBand(QPainter &Canvas, const QRect &Band) const;
    // Offers the caption to the owner (weather icons), recording the icon it drew for Date.
    void OfferDayCaption(QPainter &Canvas, TDateTime Date, QRect &Caption);
    // The new look's grid lines of the header corners: above the first bar along the top and
    // down the right edge, above the second bar along the top and down the left edge.
    void PaintCornerLines(QPainter &Canvas, const QRect &Rect, bool Second) const;
    // The caption text right-aligned in R, and the owner's alternative date left-aligned.
    void DrawDayCaption(QPainter &Canvas, const QRect &R, TDateTime Date, const QString &Caption);

    void DoInsertItem(TSPPlanItem *Item) override;
    void WeekStartChanged() override;
    void wheelEvent(QWheelEvent *event) override;

    TDateTime FDate = 0;
    TDateTime FStartDate = 0;
    std::vector<std::unique_ptr<TSPDisplayItems>> FItemLists;
};
