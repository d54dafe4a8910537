#pragma once

// The agenda pane's row heights and title rectangles, worked out without a display. Text is
// measured through TAgendaTextMeasurer, which the pane implements with its font and a test with
// plain numbers. Titles wrap, so every resize measures again; TAgendaHeightCache keeps the heights
// per title width so that a rebuild or a resize back to a width already seen lays out nothing.
// QtCore only.

#include "app/core/colors.h"
#include "modules/calendar/core/agenda_rules.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace Agenda {

class TAgendaTextMeasurer
{
public:
    virtual ~TAgendaTextMeasurer() = default;
    // The height of a title (tag text with links) laid out in Width, word-wrapped or on one line.
    virtual int TextHeight(const QString &Text, int Width, bool WordWrap) const = 0;
    // The width of a title laid out on one line.
    virtual int LineWidth(const QString &Text) const = 0;
    // The width of the tags painted as chips.
    virtual int ChipsWidth(const QStringList &Tags) const = 0;
};

struct TAgendaMetrics
{
    bool SideBar = false;
    int DefaultRowHeight = 20;
    int TextHeight = 14;        // of "0" in the list font
    int CaptionTextHeight = 30; // of "0" in the Today view's caption font
    int TopMargin = 3;          // of the text inside a row
    int ListLeftMargin = 3, ListTopMargin = 3, ListBottomMargin = 3, ListRightMargin = 0;
    int ImageWidth = 16;      // of the item icons
    bool FillsParent = false; // the pane is as high as its host: the last box closes above the margin
    int TasksDisplCat = 1;    // Tasks/DisplCat
    int ToDosDisplCat = 1;    // ToDos/DisplCat
    bool operator==(const TAgendaMetrics &) const = default;
};

// What an item row's title cell holds.
struct TAgendaTitleFacts
{
    QString TitleHTML;
    QStringList Tags;
    bool ToDo = false;
    bool AccessImage = false; // an access picture is drawn
    qint32 idCategory = 0;
    bool Repeating = false; // an event of a series
    int Priority = 0;
};

// The room the pictures at the title's right take. With Tasks/DisplCat 0 every event keeps the
// category box's room, with a category or without.
int AgendaTitleIconRoom(const TAgendaTitleFacts &Item, const TAgendaMetrics &M);
// Where the title is laid out within the title column's cell.
QRect AgendaTitleRect(const QRect &Column1, const TAgendaTitleFacts &Item, const TAgendaMetrics &M);
int AgendaTitleWidth(int Column1Width, const TAgendaTitleFacts &Item, const TAgendaMetrics &M);

// A side-bar day without items takes no room.
int AgendaDayRowHeight(const TAgendaMetrics &M, int DayOffset, bool DayHasItems);
int AgendaSpacerRowHeight(const TAgendaMetrics &M, bool DayHasItems, bool LastTopLevel);
// The title's lines (one in the side bar), then a line of its own for the tags when the title
// wraps or the tags do not fit beside it.
int AgendaItemRowHeight(const TAgendaTitleFacts &Item, int TitleWidth, const TAgendaMetrics &M,
                        const TAgendaTextMeasurer &Measurer);

// Item row heights by title width. Holds the few widths last asked for; other metrics empty it.
class TAgendaHeightCache
{
public:
    int ItemRowHeight(const TAgendaTitleFacts &Item, int TitleWidth, const TAgendaMetrics &M,
                      const TAgendaTextMeasurer &Measurer);
    void Clear();
    int WidthCount() const { return m_widths.size(); }

private:
    static constexpr int MaxWidths = 4;
    TAgendaMetrics m_metrics;
    QList<int> m_widths; // the last asked for last
    QHash<int, QHash<QString, int>> m_heights;
};

// The heights of all rows, as the list's measuring pass asks for them; Titles is indexed by the
// rows' ItemIndex.
QList<int> AgendaRowHeights(const TAgendaRows &Rows, const QList<TAgendaTitleFacts> &Titles, int Column1Width,
                            const TAgendaMetrics &M, const TAgendaTextMeasurer &Measurer,
                            TAgendaHeightCache &Cache);

// ---- painting

// System colours the pane paints with besides those of app/core/colors.h.
inline constexpr TColor clAgendaScrollBar = clSystemColor | 0;
inline constexpr TColor clAgenda3DLight = clSystemColor | 22;

enum TAgendaColor {
    acPastDay,     // background of the days before today (Today view)
    acTodayFrame,  // frame of today's box
    acOtherFrame,  // frame of the other days' boxes
    acHotRow,      // the row under the mouse, for an item without a colour
    acCaption,     // day captions, dates, temperature, the empty-list text
    acEnded,       // an ended item in the Today view, a completed one there
    acCompleted,   // a completed item otherwise
    acOverdueToDo, // an ended open to-do while ToDos/OverdueColor is the default
    acDropFrame,   // the frame of the day under a drag
};
TColor AgendaColor(TAgendaColor Use, bool DarkTheme);

struct TAgendaTextInput
{
    bool SideBar = false;
    bool Completed = false; // ticked (the side bar, without check boxes: completion 100)
    bool ToDo = false;
    bool Ended = false;       // now is at or after its end
    bool Highlighted = false; // selected while the list has the focus
    bool TitleColumn = false; // column 1
    float Luma = 1;           // of the item's colour, or of the window colour without one
    bool DarkTheme = false;
    bool TasksDontStrike = false, ToDosDontStrike = false;
    TColor OverdueColor = clDefault; // ToDos/OverdueColor: clDefault the table's, clNone grey
};
struct TAgendaTextStyle
{
    TColor Color = clWindowText;
    bool StruckOut = false;
    bool operator==(const TAgendaTextStyle &) const = default;
};
TAgendaTextStyle AgendaTextStyle(const TAgendaTextInput &In);

enum TAgendaCellFill {
    acfNone,
    acfHighlight,         // selected while the list has the focus
    acfInactiveSelection, // selected otherwise
    acfItemColor,         // the item's colour: the whole title cell, a stripe of the time cell
    acfHotRow,
    acfAlternate, // Options/AlternateLinesColor
};
struct TAgendaCellInput
{
    bool SideBar = false;
    int DayOffset = 0;
    bool TitleColumn = false;
    bool Selected = false;
    bool ListFocused = false;
    TColor ItemColor = clNone;
    bool Hot = false;
    bool AlternateLines = false; // the calendar's entry of Options/ShowAlternateLines
    bool OddRow = false;         // among its day's item rows
};
struct TAgendaCellPaint
{
    TColor Background = clWindow; // the past-day colour or the window colour
    QRect BackgroundRect;
    TColor EdgeColor = clNone; // Today view: the box's side in the day's frame colour
    QRect Edge;                // one pixel wide; empty in the side bar
    TAgendaCellFill Fill = acfNone;
    QRect FillRect;
    bool operator==(const TAgendaCellPaint &) const = default;
};
// The background of an item row's cell: the day's box side, then the selection, the item's
// colour, the hot row or the alternate line.
TAgendaCellPaint AgendaCellPaint(const QRect &Cell, const TAgendaCellInput &In, const TAgendaMetrics &M,
                                 bool DarkTheme);

// Where the frame around the day under a drag goes: from its day row's top to its spacer row's
// top, inside the list's margins in the Today view (today's box has no gap above it).
QRect AgendaDropFrame(const QRect &DayRow, int SpacerTop, bool DragDateIsToday, const TAgendaMetrics &M);

// The scroll direction while a drag is near an edge: 1 up, 2 down, 0 none.
int AgendaDragScroll(int Y, int ClientHeight, int DefaultRowHeight, bool Leaving);

// The time column's width from the widths of its two samples (AgendaTimeColumnSamples).
int AgendaTimeColumnWidth(bool SideBar, int AllDayWidth, int TimeWidth, const TAgendaMetrics &M);
// The all-day text and the widest time the column must hold.
QStringList AgendaTimeColumnSamples(bool SideBar, const QString &ShortTimeFormat,
                                    const QString &LongTimeFormat);

// ---- geometry of the painted parts (rectangles relative to the row unless said otherwise)

// A day row or a spacer row. The Today view draws each day as a framed box: the day row opens it
// (with a gap above, except above today's), the item cells' sides continue it and the spacer row
// closes it. The side bar draws only the caption.
struct TAgendaDayRowPaint
{
    TColor RowFill = clWindow; // the whole row first
    QRect Box;                 // empty in the side bar
    TColor BoxFill = clWindow;
    TColor BoxFrame = clNone;
    QRect Caption; // day rows: the day's name, left-aligned on one line
    QRect Date;    // Today view's day rows: the date, right-aligned
};
TAgendaDayRowPaint AgendaDayRowPaint(const QRect &Row, int DayOffset, bool Spacer, bool LastTopLevel,
                                     const TAgendaMetrics &M, bool DarkTheme);

// The weather of a Today view day right of its date, and where a click or a hint finds the
// temperature. Date is the day row's date rectangle.
struct TAgendaWeatherPlace
{
    QRect Icon;
    QRect Temperature; // right-aligned text
    QRect TemperatureHit;
    bool operator==(const TAgendaWeatherPlace &) const = default;
};
TAgendaWeatherPlace AgendaWeatherPlace(const QRect &Date, int DateTextWidth, const QSize &IconSize,
                                       int TemperatureTextWidth);

// Where each shown day's weather icon and today's temperature were painted, for the weather menu
// and hint. Emptied by every rebuild; a day whose icon was not painted finds nothing.
class TAgendaWeatherHits
{
public:
    void Reset(int LastOffset);
    void SetIcon(int DayOffset, const QRect &Icon);
    void SetTemperature(const QRect &Hit);
    bool Hit(int DayOffset, const QPoint &InRow) const;

private:
    QList<QRect> m_icons; // by day offset from today on
    QRect m_temperature;
};

// The caption and the date of a day row as links, in list coordinates (the date only in the Today
// view). CaptionSize and DateSize: of the texts in their fonts.
struct TAgendaDayLinks
{
    QRect Caption;
    QRect Date;
    bool operator==(const TAgendaDayLinks &) const = default;
};
TAgendaDayLinks AgendaDayLinks(int RowTop, int ClientWidth, const QSize &CaptionSize, const QSize &DateSize,
                               const TAgendaMetrics &M);

// The pictures at the right of an item's title, from the right edge leftwards.
enum TAgendaIcon { aiToDo, aiAccess, aiCategoryBox, aiRecurrence, aiPriority };
struct TAgendaIconPlace
{
    TAgendaIcon Icon;
    QRect Rect;
    bool operator==(const TAgendaIconPlace &) const = default;
};
struct TAgendaIcons
{
    QList<TAgendaIconPlace> Places;
    bool CalendarColourBox = false; // the box shows the calendar's colour, not the category's
    int Right = 0;                  // the title area's right edge left of the pictures
};
// Cell: the title cell; ImageSize: of the item pictures.
TAgendaIcons AgendaTitleIcons(const QRect &Cell, const TAgendaTitleFacts &Item, const QSize &ImageSize,
                              const TAgendaMetrics &M);

// Where the tag chips go: under a wrapped title from the left, else after the title's last line
// flush right (what does not fit is cut at the left).
struct TAgendaChipsPlace
{
    QRect Rect;
    bool FlushRight = false;
    bool operator==(const TAgendaChipsPlace &) const = default;
};
TAgendaChipsPlace AgendaChipsPlace(const QRect &Cell, int IconsRight, int LastLineWidth,
                                   const TAgendaMetrics &M);

// The time cell's text rectangle.
QRect AgendaTimeTextRect(const QRect &Cell, const TAgendaMetrics &M);
// The next-appointment arrow's top left in the time cell.
QPoint AgendaArrowPosition(const QRect &Cell, int ImageHeight, const TAgendaMetrics &M);
// The in-place title editor over the title, keeping a tags line visible.
QRect AgendaEditorRect(const QRect &TitleRect, int RowHeight, bool HasTags, const TAgendaMetrics &M);

// After an item row: the grid line under it (Today view, not under a day's last row) and the focus
// rectangle.
struct TAgendaRowDecor
{
    QRect GridLine; // empty without one
    QRect Focus;
    bool operator==(const TAgendaRowDecor &) const = default;
};
TAgendaRowDecor AgendaRowDecor(const QRect &Row, bool GridLines, bool LastOfDay, const TAgendaMetrics &M);

} // namespace Agenda
