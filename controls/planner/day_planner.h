#pragma once

// TSPDayPlanner, the day and multi-day view: one column per shown day, one row per time slot of
// the time scale, the all-day band (row -1) above the rows and the time bar at the side. The
// calendar module drives it in two modes (one day, several days) and fills its source.
//
// Items shorter than a day sit in the timed columns (an item that crosses midnight shows in every
// column it touches); all-day items and items lasting a day or more sit in the band. Today and
// the current time come from Now, which tests replace to place the markers exactly.

#include "controls/planner/base_planner.h"

#include <functional>
#include <memory>
#include <vector>

enum TSPTimeScale { ts5Minutes, ts10Minutes, ts15Minutes, ts20Minutes, ts30Minutes, ts1Hour };
enum TSPDayViewMode { vmDays, vmOneDay, vmWorkWeek, vmLongWorkWeek, vmWeek };

// Rows per hour and minutes per row of a time scale.
int RowsPerHour(TSPTimeScale Scale);
int MinutesPerRow(TSPTimeScale Scale);
// A date caption picture written as the captions are designed ("dddd dd mmmm", "mmm" = month)
// in the program's picture notation, where "mm" would read as minutes.
QString DayPlannerPicture(const QString &Picture);
// The caption picture for a column of CharsPerColumn average characters.
QString DayCaptionFormat(int CharsPerColumn, bool NewLook, int ColumnCount);
// The hour number of the time bar in the short time picture TimeFormat (12-hour when it holds an
// AM/PM marker, two digits when it holds "hh").
QString FormatHourCaption(int Hour, const QString &TimeFormat);
// The tag text of an item wrapped grey (and struck through) for a completed item.
QString CompletedItemText(const QString &Text, const TSPPlanItem *Item, bool DontStrikeCompleted,
                          bool DontStrikeCompletedNonEvents);

class TSPDayPlanner : public TSPBasePlanner
{
    Q_OBJECT
public:
    explicit TSPDayPlanner(QWidget *AOwner = nullptr, std::function<TDateTime()> Clock = {});
    ~TSPDayPlanner() override;

    // ---- properties
    TDateTime Date() const { return FDate; }
    void SetDate(TDateTime Value);
    int DayCount() const { return FDayCount; }
    void SetDayCount(int Value);
    TSPDayViewMode ViewMode() const { return FViewMode; }
    void SetViewMode(TSPDayViewMode Value);
    TSPTimeScale TimeScale() const { return FTimeScale; }
    void SetTimeScale(TSPTimeScale Value);
    TDateTime ActiveDayStart() const { return FActiveDayStart; }
    void SetActiveDayStart(TDateTime Value);
    TDateTime ActiveDayEnd() const { return FActiveDayEnd; }
    void SetActiveDayEnd(TDateTime Value);
    bool ShowActiveTimeOnly() const { return FShowActiveTimeOnly; }
    void SetShowActiveTimeOnly(bool Value);
    TImageList *IndicatorImageList = nullptr;
    int IndicatorImageIndex = 0;
    int IndicatorImageOffset = 0;
    // Lanes per column at least (a lone item then takes 1/MinCols of the column).
    int MinCols = 1;

    TSPDisplayItems *DayItemLists(int Index) const { return FDayItemLists.at(Index).get(); }
    int DayItemListCount() const { return static_cast<int>(FDayItemLists.size()); }
    TSPDisplayItems *ItemLists(int Index) const { return FItemLists.at(Index).get(); }
    int ItemListCount() const { return static_cast<int>(FItemLists.size()); }

    // ---- the time grid
    int RowsPerHour() const { return ::RowsPerHour(FTimeScale); }
    int MinutesPerRow() const { return ::MinutesPerRow(FTimeScale); }
    int FirstCell() const;
    int FirstHour() const;
    int LastHour() const;
    // The top edge of grid row Row relative to the top of the first visible row.
    int RowY(int Row) const;
    int RowHeightMeasured() const { return FRowHeight; }
    int MinEndCell() const { return FMinEndCell; }
    int MaxStartCell() const { return FMaxStartCell; }
    void BringTimeToView(TDateTime Time);
    TDateTime Today() const;

    int RealToVisibleCount(int Count) const override;
    int RealToVisible(int Index) const override;
    int VisibleToReal(int Index) const override;
    TDateTime SelectionStart() const override;
    TDateTime SelectionEnd() const override;

    // ---- placement and hit tests
    void FillItemLists();
    void GetLaneBounds(TSPDisplayItem *DisplayItem, int ACol, int &Left, int &Right) const;
    void GetDisplayItemRect(TSPDisplayItem *DisplayItem, int ACol, int ARow, QRect &Rect, bool &ExtendsBefore,
                            bool &ExtendsAfter) override;
    TSPDisplayItem *FindDisplayItem(TSPPlanItem *Item, int ACol, int ARow) override;
    TSPPlanItem *FindItemAtPos(int X, int Y) override;
    TSPItemHit GetItemHit(TSPPlanItem *Item, const QPoint &Point) override;
    QRect GetEditorRect(TSPPlanItem *Item, int ACol, int ARow) override;
    void GetCellDates(int ACol, int ARow, TDateTime &StartTime, TDateTime &EndTime) override;
    TSPPlannerResource *GetResourceAt(int, int) override { return nullptr; }
    void SourceChanged() override;
    void UpdateView() override;

    void SetNewLook(bool Value) override;
    void SetVisibleDays(int Value) override;
    QString FormatHourCaption(int Hour) const;
    // The off-screen image of the content (null before the first paint).
    const QImage &ContentBitmap() const { return FContentBitmap; }
    // What the painters decided at the last paint (read by tests and the host).
    QString LastCaptionFormat;
    bool LastLargeHourNumbers = false;

protected:
    void PaintHeader(QPainter &Canvas, const QRect &Rect) override;
    void PaintSubHeader(QPainter &Canvas, const QRect &Rect) override;
    void PaintHeaderCorner(QPainter &Canvas, const QRect &Rect) override;
    void PaintBar(QPainter &Canvas, const QRect &Rect) override;
    void PaintContent(QPainter &Canvas, const QRect &Rect) override;
    void PaintBandItems(QPainter &Canvas, int ListIndex, int FirstCol, int ColCount);
    void WeekStartChanged() override;
    // Clicks on the header, the bar corner or below the last row are no clicks of the planner.
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void UpdateDays();
    void UpdateBarAndHeader();
    void ScrollToActiveStart();
    void AddItemToLists(TSPPlanItem *Item, TDateTime Offset);
    // Whether the current time lies in the shown days and rows; its y in the content when so.
    bool CurrentTimeY(int Top, int &Y) const;
    void PaintContentItem(QPainter &Canvas, TSPDisplayItem *DI, int ACol, const QRect &Content, int WE);
    int TodayColumn() const;
    bool ClickRow(const QPoint &Pos) const;

    std::function<TDateTime()> FClock;
    TDateTime FDate = 0;
    int FDayCount = 1;
    TSPDayViewMode FViewMode = vmDays;
    TSPTimeScale FTimeScale = ts1Hour;
    TDateTime FActiveDayStart = 0;
    TDateTime FActiveDayEnd = 0;
    std::vector<std::unique_ptr<TSPDisplayItems>> FDayItemLists;
    std::vector<std::unique_ptr<TSPDisplayItems>> FItemLists;
    QImage FContentBitmap;
    int FMinEndCell = 0;
    int FMaxStartCell = 0;
    bool FShowActiveTimeOnly = false;
    int FRowHeight = 0;
    bool FUpdating = false;
};
