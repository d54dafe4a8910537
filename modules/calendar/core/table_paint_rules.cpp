/*
 * Answers the table painter's questions about text style, cell fill, marks, texts and geometry
 * from plain facts, without painting anything itself. The geometry functions share one set of
 * pixel constants: TableRowHeight adds space to the first and the add-new row, and the rectangle
 * functions take the same amounts off again. Changing one side alone would leave cells that no
 * longer fit their row.
 */
#include "modules/calendar/core/table_paint_rules.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "modules/calendar/core/table_search_rules.h"

#include <QStringList>

namespace CalendarView {

namespace {

constexpr int paintEmptySearchText = 8840; // Nothing matches "%s".
// Design pixels; the screen scale is Qt's.
constexpr int paintAddNewGap = 4 + 1;
constexpr int paintFirstRowDrop = 2;
constexpr int paintOuterMargin = 3;
constexpr int paintMarkLeft = 4;
constexpr int paintPictureColumnWidth = 20;
constexpr int paintTextPadding = 6;

} // namespace

TTableTextStyle TableTextStyle(const TTableTextInput &In, bool TasksDontStrike, bool ToDosDontStrike)
{
    TTableTextStyle style;
    // Completion outranks the item's colour, so a finished row is grey or highlight text whatever
    // its Luma. The add-new row is exempt and keeps normal text even when its event is completed.
    if (In.Completed && !In.AddNew) {
        style.StruckOut = !(In.ToDo ? ToDosDontStrike : TasksDontStrike);
        style.Color = In.Highlighted ? ttcHighlightText : ttcGrey;
        return style;
    }
    // The first match wins, with highlighting ahead of any item colour. A Luma of 0.3 gives white;
    // 0.5 or 0.7 gives window text, or black when DarkTheme and Grid are both set.
    if (In.Highlighted)
        style.Color = ttcHighlightText;
    else if (!In.ColorShown)
        style.Color = ttcWindowText;
    // A light item colour under the dark look would leave the light text unreadable.
    else if (In.DarkTheme && In.Luma >= 0.5f && In.Grid)
        style.Color = ttcBlack;
    else if (In.Luma < 0.5f)
        style.Color = ttcWhite;
    else
        style.Color = ttcWindowText;
    return style;
}

TTableCellFill TableCellFill(bool AddNew, TColor ItemColor, bool CellHighlighted, bool TitleCell,
                             bool GridFocused)
{
    if (AddNew)
        return tcfWindow;
    if (ItemColor == clNone)
        return tcfKeep;
    // A highlighted cell normally keeps the fill it has. The title cell is the exception: while
    // the grid lacks focus it takes the item's colour even when highlighted.
    if (!CellHighlighted || (TitleCell && !GridFocused))
        return tcfItemColor;
    return tcfKeep;
}

TTableCellMark TableCellMark(int Field, const TTableCellFacts &F)
{
    switch (Field) {
    case 218:
        return tcmTagChips;
    case 201:
    case 202:
    case 210:
    case 217:
        return tcmIcon;
    case 209:
        return F.HasAttachments ? tcmIcon : tcmNone;
    case 216:
        return F.HasReminder ? tcmIcon : tcmNone;
    case 203: {
        if (F.idCategory == 0)
            return tcmNone;
        // The add-new row shows its category whatever the display settings say; other rows follow
        // the setting for their own kind.
        const bool byCategory = F.AddNew || (F.ToDo ? F.ToDosDisplCat != 0 : F.TasksDisplCat != 0);
        return byCategory ? tcmCategoryBox : tcmNone;
    }
    case 219:
        // Complements the category box: for a row that is not a to-do, TasksDisplCat of 0 puts the
        // box here, and any other value allows it in field 203.
        return !F.ToDo && F.TasksDisplCat == 0 ? tcmCalendarBox : tcmNone;
    default:
        return tcmNone;
    }
}

// Narrower than TableFieldHasFixedWidth, which also includes 200, 203 and 216.
bool TableFieldIsPictureOnly(int Field)
{
    switch (Field) {
    case 201:
    case 202:
    case 209:
    case 210:
    case 217:
        return true;
    default:
        return false;
    }
}

QString TableCellSearchWords(const QString &FindText, int FindField, int CellField)
{
    const int searched = TableSearchField(FindField);
    // A searched field of 0 stands for all fields, so every cell gets the words. Otherwise only
    // the matching cell does, and the rest get an empty string.
    return searched == 0 || searched == CellField ? FindText : QString();
}

QString TableReminderText(const QList<TDateTime> &ReminderTimes, TDateTime Start)
{
    QStringList leads;
    leads.reserve(ReminderTimes.size());
    for (TDateTime time : ReminderTimes)
        leads << IntervalToText(time, Start, false);
    return leads.join(QStringLiteral(", "));
}

QString TableNotesLine(const QString &TextHTML)
{
    // Works on a copy because QString::replace edits in place. Only the "\r\n" pair becomes a
    // space; a lone "\n" stays.
    QString line = TextHTML;
    return line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

QString TableEmptySearchText(const QString &FindText, int ShownCount)
{
    // Trimming serves the test alone; the message quotes the search text with its spaces.
    if (ShownCount != 0 || FindText.trimmed().isEmpty())
        return {};
    return LangText(paintEmptySearchText).replace(QLatin1String("%s"), FindText);
}

QRect TableEmptySearchRect(const QSize &Client, int AddNewHeight)
{
    // A QRect made from two points includes both corners, hence the extra -1. A 300 by 200 client
    // with an add-new height of 30 gives left 10, top 50, right 289, bottom 199: ten pixels free
    // on each side.
    return QRect(QPoint(10, 20 + AddNewHeight), QPoint(Client.width() - 10 - 1, Client.height() - 1));
}

int TableRowHeight(int DefaultNodeHeight, bool FirstRow, bool AddNew)
{
    // The extras add up: with a default height of 20, an add-new row that is also the first is 20
    // + 2 + 5 = 27 high.
    return DefaultNodeHeight + (FirstRow ? paintFirstRowDrop : 0) + (AddNew ? paintAddNewGap : 0);
}

int TableAddNewGap()
{
    return paintAddNewGap;
}

// Each setter moves one edge and leaves the others, so the corrections combine freely. A first
// add-new cell 27 high comes out 20 high again.
QRect TableCellBackgroundRect(QRect Cell, const TTableCellPlace &Place)
{
    if (Place.FirstRow)
        Cell.setTop(Cell.top() + paintFirstRowDrop);
    if (Place.FirstColumn)
        Cell.setLeft(Cell.left() + paintOuterMargin);
    if (Place.LastColumn)
        Cell.setRight(Cell.right() - paintOuterMargin);
    if (Place.AddNew)
        Cell.setBottom(Cell.bottom() - paintAddNewGap);
    return Cell;
}

QRect TableCellContentRect(QRect Cell, const TTableCellPlace &Place)
{
    if (Place.FirstRow)
        Cell.setTop(Cell.top() + paintFirstRowDrop);
    // The title column lines up with the check box instead.
    if (Place.FirstColumn && !Place.MainColumn)
        Cell.setLeft(Cell.left() + paintOuterMargin);
    if (Place.LastColumn)
        Cell.setRight(Cell.right() - paintOuterMargin);
    if (Place.AddNew)
        Cell.setBottom(Cell.bottom() - paintAddNewGap);
    return Cell;
}

QPoint TableMarkPosition(const QRect &Content, int DefaultNodeHeight, int Size)
{
    // Centred on the default node height, not on the rectangle's own: a 16-pixel mark in a
    // 20-pixel node sits 2 pixels below the top.
    return QPoint(Content.left() + paintMarkLeft, Content.top() + (DefaultNodeHeight - Size) / 2);
}

QRect TableAddNewCellFrame(QRect Cell, bool FirstRow, bool LastColumn, int DefaultNodeHeight)
{
    const int top = Cell.top() + (FirstRow ? paintFirstRowDrop : 0);
    const int right = Cell.right() - (LastColumn ? paintOuterMargin : 0);
    // The bottom corner is inclusive, so the -1 makes the frame exactly DefaultNodeHeight high and
    // leaves the gap below it free.
    return QRect(QPoint(Cell.left(), top), QPoint(right, top + DefaultNodeHeight - 1));
}

QRect TableAddNewLine(const QRect &Row)
{
    // For a row 27 high starting at 0 the line lies at y = 24, the middle of the five gap pixels
    // 22 to 26.
    return QRect(Row.left() + paintOuterMargin, Row.top() + Row.height() - (2 + 1),
                 Row.width() - 2 * paintOuterMargin, 1);
}

int TableAutoWidth(int Field, int TextWidth, bool NoWidth)
{
    // Comes first so that NoWidth also collapses the picture columns, which would otherwise get
    // their fixed width.
    if (NoWidth)
        return 0;
    if (TableFieldHasFixedWidth(Field))
        return paintPictureColumnWidth;
    return TextWidth + paintTextPadding;
}

bool TableFieldHasFixedWidth(int Field)
{
    return (Field >= 200 && Field <= 203) || Field == 209 || Field == 210 || Field == 216 || Field == 217;
}

} // namespace CalendarView
