// The agenda pane's measuring and painting: row heights per title width, the day boxes of the
// Today view with their captions and weather, the side bar's captions, the item cells and the
// frame of the day under a drag. What goes where and in which colour comes from agenda_layout.h;
// this file only hands it the pane's facts and paints.

#include "modules/calendar/agenda/tasks_sub_form.h"

#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/utils/weather_data.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/image_list.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "items/core/categories.h"
#include "items/modules/base_task.h"
#include "items/modules/event.h"
#include "items/modules/item_icons.h"
#include "items/modules/item_texts.h"
#include "modules/calendar/agenda/agenda_delegate.h"
#include "modules/calendar/agenda/agenda_tree_view.h"
#include "modules/calendar/core/weather_captions.h"
#include "modules/calendar/tasks_table_delegate.h"
#include "modules/calendar/weather_icons.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <cmath>
#include <map>
#include <memory>

using namespace Agenda;

namespace {

// Index into the per-module arrays ShowAlternateLines and ShowGridLines, so it has to stay within
// those arrays.
constexpr int calendarModule = 1; // the calendar's digit of the per-module settings
constexpr int picToDo = 22;       // the to-do picture of the table's pictures
// Pictures 0 to 42 are loaded into the list. A title picture whose number falls outside that range
// is not drawn.
constexpr int tablePictureCount = 43;
constexpr int itemImageSize = 16;
constexpr int categoryBoxSize = 13;
constexpr int arrowImageSize = 28;
// Both caption heights are unscaled pixels. UpdateFont passes them through ScaleToDPI before it
// looks for a font that fits.
constexpr int captionCellHeight = 22; // the Today view's day names
constexpr int dateCellHeight = 18;    // and their dates
constexpr int emptyTextInset = 4;

// The whole part of the result is the date and the fraction is the time of day, which is why
// std::floor is enough to compare days in this file.
TDateTime nowTime()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

QColor qc(TColor Color)
{
    return ToQColor(Color);
}

// The font at the largest pixel size whose line (ascent and descent) is at most Height high.
QFont fontOfCellHeight(QFont Font, int Height)
{
    // Starts at Height and steps down, so the first size that fits is also the largest. For a
    // height of 22 it tries 22, 21, 20 and so on down to 2.
    for (int size = Height; size > 1; --size) {
        Font.setPixelSize(size);
        if (QFontMetrics(Font).height() <= Height)
            return Font;
    }
    // Reached when no size from Height down to 2 fits, or when Height is 1 or less. Qt wants a
    // pixel size above zero, so 1 is the floor.
    Font.setPixelSize(1);
    return Font;
}

// The table's pictures as an image list, in the look they are drawn for.
const TImageList &tableImages(bool Dark)
{
    // One list for each look, built at its first use and kept until the program ends. The returned
    // reference therefore stays valid for callers.
    static std::unique_ptr<TImageList> lists[2];
    std::unique_ptr<TImageList> &list = lists[Dark ? 1 : 0];
    if (!list) {
        list = std::make_unique<TImageList>(itemImageSize, itemImageSize);
        for (int i = 0; i < tablePictureCount; ++i) {
            QImage image(itemImageSize, itemImageSize, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels. Without this fill, the see-through parts of a
            // picture would show them.
            image.fill(Qt::transparent);
            const QPixmap picture = TableIconPixmap(i, Dark);
            if (!picture.isNull()) {
                QPainter painter(&image);
                painter.drawPixmap(QRect(0, 0, itemImageSize, itemImageSize), picture);
            }
            // An image is added even when the picture is null. Skipping it would shift all later
            // pictures down by one, and the picture numbers would no longer match the list
            // positions.
            list->Add(image);
        }
    }
    return *list;
}

// The next-appointment arrow: a triangle at the left of its image. The arrow's place puts the
// image's middle half a default row below the first line's middle, so the triangle sits that much
// above the image's middle.
const TImageList &nextAppointmentImages(int DefaultRowHeight)
{
    // Keyed by row height because the triangle's place inside the image depends on it. A change of
    // font size adds another entry and the earlier ones are kept.
    static std::map<int, std::unique_ptr<TImageList>> made;
    std::unique_ptr<TImageList> &list = made[DefaultRowHeight];
    if (!list) {
        list = std::make_unique<TImageList>(arrowImageSize, arrowImageSize);
        QImage image(arrowImageSize, arrowImageSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is handed to the list.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(qc(AgendaColor(acTodayFrame, false)));
            // For a row height of 16 this gives 14 - 8 = 6, so the triangle spans 1 to 11. For 20
            // it would give 4 and cut off the upper corner, so the value is held at 5, half the
            // triangle's height.
            const double middle = std::max(5.0, arrowImageSize / 2.0 - DefaultRowHeight / 2.0);
            painter.drawPolygon(
                QPolygonF({QPointF(0.5, middle - 5), QPointF(6.5, middle), QPointF(0.5, middle + 5)}));
        }
        list->Add(image);
    }
    return *list;
}

// Tags come as one text parted by commas. A part of blanks only is not skipped by split and goes
// after trimming, so "work, ,home" gives two tags.
QStringList tagList(const QString &Tags)
{
    QStringList tags;
    for (const QString &tag : Tags.split(u',', Qt::SkipEmptyParts))
        if (const QString t = tag.trimmed(); !t.isEmpty())
            tags << t;
    return tags;
}

bool isToDo(const TBaseTask *Task)
{
    return Task->ItemType() == itToDo;
}

// Gathers what the layout needs to know about a title. Measuring, TitleRect and painting all call
// it, so they agree on the pictures beside the title and on the room left for it.
TAgendaTitleFacts titleFacts(TBaseTask *Task)
{
    TAgendaTitleFacts f;
    f.TitleHTML = Task->TitleHTML();
    f.Tags = tagList(Task->Tags());
    f.ToDo = isToDo(Task);
    // An index of -1 means that the item has no access picture, so no room is set aside for one.
    f.AccessImage = AccessIconIndex(Task, true) != -1;
    f.idCategory = Task->Category().idCategory();
    // The cast relies on every item that is not a to-do being a TTask. The to-do test has to come
    // first, because it keeps the cast from being reached for the other kind.
    f.Repeating = !f.ToDo && static_cast<TTask *>(Task)->Repeating() > 0;
    f.Priority = Task->Priority();
    return f;
}

// The heights of all rows; titles are worked out only for the items that have rows. Pictures at
// a title's right narrow it, so every picture room keeps a cache of its own: the few widths a
// cache holds are then the list's last widths, whatever pictures the items carry.
QList<int> measureHeights(const TAgendaRows &Rows, const QList<TBaseTask *> &Items, int Column1Width,
                          const TAgendaMetrics &M, const TAgendaTextMeasurer &Measurer,
                          TAgendaHeightCache &Plain, QHash<int, TAgendaHeightCache> &ByRoom)
{
    // Has one entry per item, whether it has a row or not, so that ItemIndex can be used directly.
    // Entries of items without a row stay at their default.
    QList<TAgendaTitleFacts> titles(Items.size());
    // -1 marks an item whose title has not been worked out yet. An item with several rows, for
    // instance on several days, is then worked out once.
    QList<int> roomOf(Items.size(), -1);
    QList<int> rooms;
    for (const TAgendaRow &row : Rows.Rows) {
        if (row.Kind != arkItem || row.ItemIndex < 0 || row.ItemIndex >= Items.size() ||
            !Items[row.ItemIndex] || roomOf[row.ItemIndex] >= 0)
            continue;
        titles[row.ItemIndex] = titleFacts(Items[row.ItemIndex]);
        roomOf[row.ItemIndex] = AgendaTitleIconRoom(titles[row.ItemIndex], M);
        if (!rooms.contains(roomOf[row.ItemIndex]))
            rooms << roomOf[row.ItemIndex];
    }
    // Room 0 uses the plain cache, and any other room gets an entry in the hash on first use. Each
    // reference is used up by one call before another room can be inserted, which matters because
    // inserting may move the hash's entries.
    const auto cacheOf = [&](int Room) -> TAgendaHeightCache & { return Room == 0 ? Plain : ByRoom[Room]; };
    // The usual case needs a single pass. Without any item row the room list is empty, and
    // value(0) then yields 0, the plain cache.
    if (rooms.size() <= 1)
        return AgendaRowHeights(Rows, titles, Column1Width, M, Measurer, cacheOf(rooms.value(0)));
    QList<int> heights;
    for (const int room : rooms) {
        // The other rooms' rows take the default height here, unmeasured.
        TAgendaRows part = Rows;
        // Works on a copy, so the caller's rows keep their item indexes. Rows whose item is
        // missing have room -1 and are blanked in every pass.
        for (TAgendaRow &row : part.Rows)
            if (row.Kind == arkItem && roomOf.value(row.ItemIndex, -1) != room)
                row.ItemIndex = -1;
        const QList<int> partHeights =
            AgendaRowHeights(part, titles, Column1Width, M, Measurer, cacheOf(room));
        // The first pass supplies the heights of the day and spacer rows too. With a day, item A
        // in room 0, item B in room 20 and a spacer, the first pass settles everything but B, and
        // the second replaces only B's default height.
        if (heights.isEmpty())
            heights = partHeights;
        for (int i = 0; i < Rows.Rows.size(); ++i)
            if (part.Rows[i].Kind == arkItem && part.Rows[i].ItemIndex >= 0)
                heights[i] = partHeights[i];
    }
    return heights;
}

// Worked out from the viewport and not read from the title column, which is stretched to fill the
// rest anyway. It is held at 0 for a pane narrower than its time column.
int titleColumnWidth(const TAgendaTreeView *Tree)
{
    return std::max(0, Tree->viewport()->width() - Tree->columnWidth(0));
}

// The list's own colour: the Today view's boxes stand on a lighter grey, the side bar is plain.
TColor listColour(bool SideBar)
{
    return SideBar ? clWindow : clAgenda3DLight;
}

// Changes two roles in a copy of the list's palette, so the other colours, such as the highlight,
// stay as they were.
void applyListColours(TAgendaTreeView *Tree, bool SideBar)
{
    QPalette palette = Tree->palette();
    const QColor colour = qc(listColour(SideBar));
    palette.setColor(QPalette::Base, colour);
    // The margins above and below the rows are the list's own background.
    palette.setColor(QPalette::Window, colour);
    Tree->setPalette(palette);
}

// Turns the kind of fill chosen by the layout into a colour. For acfNone the result is an invalid
// QColor, so callers must test for that kind first.
QColor fillColour(TAgendaCellFill Fill, TColor ItemColor, const TAgendaTreeView *Tree, bool Dark)
{
    switch (Fill) {
    case acfHighlight:
        // Taken from the active group whatever state the window is in. The grey for a selection in
        // an unfocused list is a fill of its own, chosen before this is called.
        return Tree->palette().color(QPalette::Active, QPalette::Highlight);
    case acfInactiveSelection:
        return qc(clAgenda3DLight);
    case acfItemColor:
        return qc(ItemColor);
    case acfHotRow:
        return qc(AgendaColor(acHotRow, Dark));
    case acfAlternate:
        return qc(TColor(Settings::Options.AlternateLinesColor));
    case acfNone:
        break;
    }
    return {};
}

// Folds clDefault into clNone, so the rest of the code has a single value to test for an item
// without a colour of its own.
TColor itemColourOf(const TBaseTask *Task)
{
    const TColor colour = TColor(Task->Color());
    return colour == clDefault ? clNone : colour;
}

// Option.rect may be just one cell. Its top and height are kept and the sides are widened to the
// viewport.
QRect wholeRow(const QStyleOptionViewItem &Option, const TAgendaTreeView *Tree)
{
    return QRect(0, Option.rect.top(), Tree->viewport()->width(), Option.rect.height());
}

// Used for the cell's background and again for its text, so the text's contrast is judged against
// the same fill that was painted. Row must be a valid row with an item; both callers make sure of
// that through ItemOfRow.
TAgendaCellInput cellInputOf(const TTasksSubForm &Form, const QStyleOptionViewItem &Option,
                             const QModelIndex &Index, int Row, const TBaseTask *Task)
{
    const QModelIndex hot = Form.TasksVT->hotIndex();
    TAgendaCellInput in;
    in.SideBar = Form.IsSideBar();
    in.DayOffset = Form.Rows().Rows[Row].DayOffset;
    in.TitleColumn = Index.column() == 1;
    in.Selected = Option.state & QStyle::State_Selected;
    in.ListFocused = Form.TasksVT->hasFocus();
    in.ItemColor = itemColourOf(Task);
    // Compared with the row's first column, so both cells of a row light up together when the hot
    // index lies in that column.
    in.Hot = Form.HotTrack && hot.isValid() && hot == Index.siblingAtColumn(0);
    in.AlternateLines = Settings::Options.ShowAlternateLines[calendarModule];
    // row() counts among siblings, so the alternate colouring starts afresh under each parent.
    in.OddRow = Index.row() % 2 == 1;
    return in;
}

} // namespace

void TTasksSubForm::CreatePaintState()
{
    // Rows differ in height and are painted whole by the pane: no branches, no header.
    TasksVT->setUniformRowHeights(false);
    TasksVT->setIndentation(0);
    TasksVT->setRootIsDecorated(false);
    TasksVT->setFrameShape(QFrame::NoFrame);
    TasksVT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wrapped titles can make a row tall. Scrolling by whole rows would jump over such a row in
    // one step.
    TasksVT->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    TasksVT->header()->hide();
    // The title column takes whatever the time column leaves, and titleColumnWidth counts on that.
    TasksVT->header()->setStretchLastSection(true);
    TasksVT->NoFocusRect = true;
    // The list's top and bottom margins: the rows' painting keeps the side margins itself.
    TasksVT->setContentsMargins(0, FMetrics.ListTopMargin, 0, FMetrics.ListBottomMargin);
    TasksVT->setAutoFillBackground(true);
    applyListColours(TasksVT, FHost == TAgendaHost::SideBar);
    TasksVT->viewport()->installEventFilter(TasksDelegate);
    // The list is the connection's context object, so the connection ends when the list is
    // destroyed and the lambda is not called after that.
    connect(&WeatherNotifier(), &TWeatherNotifier::WeatherChanged, TasksVT,
            [this] { TasksVT->viewport()->update(); });
}

// Sets the list's font and works out everything that hangs on it: the caption fonts, the row
// height and the metrics. SetTimeColumnWidth reads both the font and FMetrics, so it has to run
// after this to get a width that fits the new font.
void TTasksSubForm::UpdateFont()
{
    const bool sideBar = IsSideBar();
    const bool smallFont = sideBar && Settings::MainForm.SubFormSmallFont;
    // A font size of 0 or less in the settings means that none is set, and the pane's own font
    // size is used.
    const int uiSize = Settings::MainForm.FontSize > 0 ? Settings::MainForm.FontSize : font().pointSize();
    const int size = AgendaFontSize(sideBar, Settings::MainForm.SubFormSmallFont, uiSize);
    const QFont listFont = FontOfSize(font(), size);
    TasksVT->setFont(listFont);

    const int textHeight = QFontMetrics(listFont).height();
    int rowHeight = ListRowHeight;
    if (smallFont) {
        // The program's small rows: the row metrics of the smaller font.
        const QScreen *screen = QGuiApplication::primaryScreen();
        // Without a primary screen, 96 dots per inch are assumed, the usual density at no scaling.
        const int dpi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
        rowHeight = RowMetricsFor(textHeight, size, dpi).ListRowHeight;
    }

    TasksDelegate->CaptionFont = fontOfCellHeight(EmphasisedFont(listFont), ScaleToDPI(captionCellHeight));
    QFont dateFont = listFont;
    // A family such as Segoe UI Semibold carries its weight in its name. setBold(false) alone
    // would leave the dates heavy, so the plain family is named.
    if (dateFont.family().contains(QLatin1String("Segoe UI")))
        dateFont.setFamily(QStringLiteral("Segoe UI"));
    dateFont.setBold(false);
    TasksDelegate->DateFont = fontOfCellHeight(dateFont, ScaleToDPI(dateCellHeight));

    // Starts from the present metrics, so the fields not set here, such as the list's margins,
    // keep their values.
    TAgendaMetrics m = FMetrics;
    m.SideBar = sideBar;
    m.DefaultRowHeight = rowHeight;
    m.TextHeight = textHeight;
    // Has to follow the choice of CaptionFont above, because the height is taken from that font.
    m.CaptionTextHeight = QFontMetrics(TasksDelegate->CaptionFont).height();
    m.TopMargin = AgendaTopMargin(rowHeight, textHeight);
    m.ImageWidth = itemImageSize;
    m.TasksDisplCat = Settings::Tasks.DisplCat;
    m.ToDosDisplCat = Settings::ToDos.DisplCat;
    FMetrics = m;
    applyListColours(TasksVT, sideBar);
    // No list has -1 rows, so the next call of RowHeight is bound to measure all rows with the new
    // font.
    TasksDelegate->HeightsRowCount = -1;
}

void TTasksSubForm::SetTimeColumnWidth()
{
    const QStringList samples =
        AgendaTimeColumnSamples(IsSideBar(), ProgramShortTimeFormat(), ProgramShortTimeFormat());
    const QFontMetrics metrics(TasksVT->font());
    // value() yields an empty text for a missing sample, which then counts as a width of 0.
    const int width = AgendaTimeColumnWidth(IsSideBar(), metrics.horizontalAdvance(samples.value(0)),
                                            metrics.horizontalAdvance(samples.value(1)), FMetrics);
    // With the width unchanged the titles keep their room, so the measuring of all rows is spared.
    if (width == TasksVT->columnWidth(0))
        return;
    TasksVT->setColumnWidth(0, width);
    // The titles get the rest of the row: they wrap anew (another language's all-day text).
    MeasureRows();
}

// Gives the title's place in the viewport, from the same facts that painting uses. The result is
// empty for day and spacer rows, which have no item, and for rows the list currently gives no
// place.
QRect TTasksSubForm::TitleRect(int Row) const
{
    TBaseTask *task = ItemOfRow(Row);
    if (!task || !TasksVT)
        return {};
    const QRect cell = TasksVT->visualRect(IndexOfRow(Row, 1));
    if (!cell.isValid())
        return {};
    return AgendaTitleRect(cell, titleFacts(task), FMetrics);
}

// Measures lazily and all rows at once. The first call after a change fills the heights kept in
// the delegate, and later calls only look them up.
int TTasksSubForm::RowHeight(int Row) const
{
    if (!TasksVT || !TasksDelegate)
        return FMetrics.DefaultRowHeight;
    TAgendaDelegate &d = *TasksDelegate;
    // Measured again only for other rows or another width: the cache keeps widths seen before.
    const int width = titleColumnWidth(TasksVT);
    // The heights are held to be current while the address of the row data, the row count and the
    // width are the same. A changed title or font alters none of the three, so MeasureRows and
    // UpdateFont set the count to -1 to force a new measuring.
    if (d.HeightsRows != FRows.Rows.constData() || d.HeightsRowCount != FRows.Rows.size() ||
        d.HeightsWidth != width) {
        d.Heights = measureHeights(FRows, FRowItems, width, FMetrics, d.Measurer(TasksVT->font()), FHeights,
                                   d.RoomHeights);
        d.HeightsRows = FRows.Rows.constData();
        d.HeightsRowCount = FRows.Rows.size();
        d.HeightsWidth = width;
    }
    // Also covers an empty list, for which MeasureRows still asks for row 0.
    return Row >= 0 && Row < d.Heights.size() ? d.Heights[Row] : FMetrics.DefaultRowHeight;
}

// Measures all rows anew and has the tree laid out again only if a height really changed;
// otherwise a repaint will do.
void TTasksSubForm::MeasureRows()
{
    if (!TasksVT || !TasksDelegate)
        return;
    TAgendaDelegate &d = *TasksDelegate;
    // Read again here because these settings can change without UpdateFont being called, and they
    // are part of the metrics the titles are measured with.
    FMetrics.TasksDisplCat = Settings::Tasks.DisplCat;
    FMetrics.ToDosDisplCat = Settings::ToDos.DisplCat;
    // The last box closes above the bottom margin when the pane fills its host.
    FMetrics.FillsParent = parentWidget() && height() == parentWidget()->contentsRect().height();
    // The cache is keyed by the item's address. An item may have been edited, or another one may
    // have taken the address of a deleted one, so no entry may outlive a new measuring.
    d.RecurrenceIcons.clear();
    const QList<int> before = d.Heights;
    // Must be worked out before the count is set to -1 below, which would make it false every
    // time. It says whether the old heights were measured for the present rows and width, for only
    // then does comparing them mean anything.
    const bool sameRows = d.HeightsRows == FRows.Rows.constData() && d.HeightsRowCount == FRows.Rows.size() &&
                          d.HeightsWidth == titleColumnWidth(TasksVT);
    d.HeightsRowCount = -1;
    // Called for its side effect: with the count at -1 it measures every row, and the result for
    // row 0 is not needed.
    RowHeight(0);
    if (sameRows && before == d.Heights) {
        TasksVT->viewport()->update();
        return;
    }
    RecalcNodeHeights(TasksVT);
}

// Paints the day and spacer rows whole. Item rows leave at once, since their cells are painted by
// TasksVTBeforeCellPaint and TasksVTDrawNode.
void TTasksSubForm::TasksVTBeforeItemPaint(QPainter &Painter, const QStyleOptionViewItem &Option,
                                           const QModelIndex &Index)
{
    const int row = RowOfIndex(Index);
    if (row < 0 || row >= FRows.Rows.size() || FRows.Rows[row].Kind == arkItem)
        return;
    const TAgendaRow &r = FRows.Rows[row];
    const QRect rowRect = wholeRow(Option, TasksVT);
    if (rowRect.height() <= 0)
        return;
    const bool dark = TasksVT->darkTheme();
    const bool sideBar = IsSideBar();
    // Tells the layout that no further box follows, so that it can treat the end of the list
    // differently.
    const bool lastTopLevel = Index.row() == TasksModel->rowCount() - 1;
    const TAgendaDayRowPaint p =
        AgendaDayRowPaint(rowRect, r.DayOffset, r.Kind == arkSpacer, lastTopLevel, FMetrics, dark);

    // Each row paints only inside itself: the boxes reach one pixel past the row where the
    // neighbouring rows carry their sides on.
    Painter.save();
    Painter.setClipRect(rowRect);
    Painter.fillRect(rowRect, qc(p.RowFill));
    if (!p.Box.isEmpty()) {
        Painter.fillRect(p.Box, qc(p.BoxFill));
        Painter.setPen(qc(p.BoxFrame));
        Painter.setBrush(Qt::NoBrush);
        // With a pen one pixel wide, drawRect reaches one pixel beyond the rectangle's width and
        // height. A box 10 wide would cover 11 pixels, and the adjustment brings the line back
        // inside.
        Painter.drawRect(p.Box.adjusted(0, 0, -1, -1));
    }
    if (r.Kind == arkDay && !p.Caption.isEmpty()) {
        // The clock is read once for the row, so the caption and the weather cannot fall on
        // different sides of midnight.
        const TDateTime now = nowTime();
        const TDateTime today = std::floor(now);
        const TDateTime day = DateOfRow(row);
        // TextDontClip lets a text run past its own rectangle, but the clip set above still stops
        // it at the row's edge.
        const int textFlags = Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
        QString caption;
        if (sideBar) {
            QFont bold = TasksVT->font();
            bold.setBold(true);
            Painter.setFont(bold);
            caption = AgendaSideBarCaption(day, today, ProgramShortDateFormat());
        } else {
            Painter.setFont(TasksDelegate->CaptionFont);
            caption = AgendaDayName(day, today);
            // An empty name has no first letter to change, and writing to position 0 would be out
            // of range.
            if (!caption.isEmpty())
                caption[0] = caption[0].toUpper();
        }
        Painter.setPen(qc(AgendaColor(acCaption, dark)));
        Painter.drawText(p.Caption, Qt::AlignLeft | textFlags, caption);

        if (!sideBar) {
            Painter.setFont(TasksDelegate->DateFont);
            // Measures both the date and the temperature, as both are drawn in the date font.
            const QFontMetrics metrics(TasksDelegate->DateFont);
            const QString date = FormatDateTimePicture(ProgramShortDateFormat(), day);
            Painter.drawText(p.Date, Qt::AlignRight | textFlags, date);

            // Held for the whole row: a forecast arriving meanwhile frees this one only afterwards.
            const std::shared_ptr<const TWeatherData> weather = CurrentWeather();
            const CalendarView::TWeatherCaption w =
                CalendarView::WeatherCaption(weather.get(), day, now, Settings::Tasks.WeatherTempUnits,
                                             [](const QString &Code) { return WeatherIconIndex(Code); });
            // Without a picture for the day the temperature is left out as well.
            if (w.IconIndex >= 0) {
                const TImageList &icons = WeatherIcons16IL();
                const TAgendaWeatherPlace place = AgendaWeatherPlace(
                    p.Date, metrics.horizontalAdvance(date), QSize(icons.Width(), icons.Height()),
                    w.Temperature.isEmpty() ? 0 : metrics.horizontalAdvance(w.Temperature));
                DrawImageAdaptive(Painter, icons, w.IconIndex, place.Icon.x(), place.Icon.y(), false);
                // Kept relative to the row's top left corner, so the place holds after scrolling.
                // In a row that starts at 120, a picture at 124 is stored with a top of 4.
                FWeatherHits.SetIcon(r.DayOffset, place.Icon.translated(-rowRect.topLeft()));
                if (!w.Temperature.isEmpty()) {
                    Painter.drawText(place.Temperature, Qt::AlignRight | textFlags, w.Temperature);
                    FWeatherHits.SetTemperature(place.TemperatureHit.translated(-rowRect.topLeft()));
                }
            }
        }
    }
    Painter.restore();
}

// Lays the item cell's background in layers, each over the one before: the list's colour, the
// box's background, its edge and then the fill. Text and pictures come later, in TasksVTDrawNode.
void TTasksSubForm::TasksVTBeforeCellPaint(QPainter &Painter, const QStyleOptionViewItem &Option,
                                           const QModelIndex &Index)
{
    const int row = RowOfIndex(Index);
    TBaseTask *task = ItemOfRow(row);
    if (!task)
        return;
    const bool dark = TasksVT->darkTheme();
    const TAgendaCellInput in = cellInputOf(*this, Option, Index, row, task);
    const TAgendaCellPaint p = AgendaCellPaint(Option.rect, in, FMetrics, dark);

    Painter.save();
    Painter.setClipRect(Option.rect);
    // Covers the whole cell first, since the box's background may take up only part of it.
    Painter.fillRect(Option.rect, qc(listColour(in.SideBar)));
    Painter.fillRect(p.BackgroundRect, qc(p.Background));
    if (!p.Edge.isEmpty())
        Painter.fillRect(p.Edge, qc(p.EdgeColor));
    if (p.Fill != acfNone)
        Painter.fillRect(p.FillRect, fillColour(p.Fill, in.ItemColor, TasksVT, dark));
    Painter.restore();
}

// Draws an item cell's contents. The time column ends early, after the arrow and the time text,
// and everything from the check box on belongs to the title column.
void TTasksSubForm::TasksVTDrawNode(QPainter &Painter, const QStyleOptionViewItem &Option,
                                    const QModelIndex &Index)
{
    const int row = RowOfIndex(Index);
    TBaseTask *task = ItemOfRow(row);
    if (!task)
        return;
    const bool dark = TasksVT->darkTheme();
    const bool sideBar = IsSideBar();
    const bool titleColumn = Index.column() == 1;
    const bool selected = Option.state & QStyle::State_Selected;
    const bool focused = TasksVT->hasFocus();
    const TDateTime now = nowTime();
    const TDateTime day = DateOfRow(row);
    const bool toDo = isToDo(task);
    const TColor itemColour = itemColourOf(task);
    const TTreeNode *node = NodeOfRow(row);
    const QRect cell = Option.rect;

    // The colour the text stands on, for the tag text's contrast rules.
    const TAgendaCellInput cellIn = cellInputOf(*this, Option, Index, row, task);
    const TAgendaCellPaint fill = AgendaCellPaint(cell, cellIn, FMetrics, dark);
    // In the time column an item's colour is not the ground of the text, so the contrast is judged
    // against the cell's plain background there.
    const bool stripeOnly = fill.Fill == acfItemColor && !titleColumn;
    const TColor background = fill.Fill != acfNone && !stripeOnly
                                  ? FromQColor(fillColour(fill.Fill, itemColour, TasksVT, dark))
                                  : ColorToRGB(fill.Background);

    TAgendaTextInput t;
    t.SideBar = sideBar;
    // The side bar goes by the item's completion, the Today view by the row's check mark. A row
    // without a node counts as not completed.
    t.Completed = sideBar ? task->Completion() == 100 : node && node->checked;
    t.ToDo = toDo;
    t.Ended = now >= task->CalendarEndTime();
    t.Highlighted = selected && focused;
    t.TitleColumn = titleColumn;
    // An item without a colour is judged like one in the window's colour.
    t.Luma = ColorLuma(itemColour == clNone ? clWindow : itemColour);
    t.DarkTheme = dark;
    t.TasksDontStrike = Settings::Tasks.DontStrike;
    t.ToDosDontStrike = Settings::ToDos.DontStrike;
    t.OverdueColor = TColor(Settings::ToDos.OverdueColor);
    const TAgendaTextStyle style = AgendaTextStyle(t);

    Painter.save();
    Painter.setClipRect(cell);
    QFont font = TasksVT->font();
    font.setStrikeOut(style.StruckOut);
    Painter.setFont(font);
    Painter.setPen(qc(style.Color));
    Painter.setBrush(Qt::NoBrush);
    // The side bar keeps to one line and the Today view wraps. DT_NOPREFIX leaves an ampersand in
    // a title as it is, where it would otherwise underline the next letter.
    const int textFormat = DT_NOPREFIX | (sideBar ? DT_SINGLELINE : DT_WORDBREAK);

    if (!titleColumn) {
        if (!sideBar) {
            // Rows are painted from the top: the first timed open item painted after a rebuild
            // keeps the arrow until the next rebuild.
            if (FArrowNode < 0 &&
                AgendaArrowEligible(task->AllDay(), task->EndTime(), task->Completion(), now))
                FArrowNode = row;
            // Asks for the remembered row and not whether the item still qualifies. A repaint of
            // just a lower part of the list therefore cannot move the arrow there.
            if (FArrowNode == row) {
                const TImageList &arrow = nextAppointmentImages(FMetrics.DefaultRowHeight);
                const QPoint at = AgendaArrowPosition(cell, arrow.Height(), FMetrics);
                arrow.Draw(Painter, at.x(), at.y(), 0);
            }
        }
        const QString text = AgendaTimeText({task->AllDay(), toDo, task->StartTime(), task->EndTime()}, day,
                                            sideBar, Settings::Tasks.ShowTimesType, ProgramShortTimeFormat());
        PaintTagText(Painter, text, AgendaTimeTextRect(cell, FMetrics), textFormat, QString(), false, 0,
                     background);
        Painter.restore();
        return;
    }

    // The check box beside the title's first line, where a click toggles it.
    if (Index.flags() & Qt::ItemIsUserCheckable) {
        QStyleOptionViewItem box = Option;
        // The style works out a place for the check box only when this feature is set.
        box.features |= QStyleOptionViewItem::HasCheckIndicator;
        // Cutting the height makes the style centre the box in the first line. In a cell 54 high
        // with default rows of 18, it sits within the top 18 pixels and not halfway down.
        box.rect.setHeight(std::min(cell.height(), FMetrics.DefaultRowHeight));
        box.rect = TasksVT->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, TasksVT);
        // Clears whatever check state came along with Option, so that exactly one of on and off is
        // set afterwards.
        box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
        box.state |= node && node->checked ? QStyle::State_On : QStyle::State_Off;
        // The list's own colour is the grey around the boxes; a check box is filled like a field.
        box.palette.setColor(QPalette::Base, qc(clWindow));
        TasksVT->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, &Painter, TasksVT);
    }

    const TAgendaTitleFacts facts = titleFacts(task);
    const TAgendaIcons icons = AgendaTitleIcons(cell, facts, QSize(itemImageSize, itemImageSize), FMetrics);
    // Chosen by the colour behind the pictures and not by the theme: a dark fill in a light theme
    // gets the pictures meant for dark ground.
    const TImageList &pictures = tableImages(ColorLuma(background) < 0.5f);
    for (const TAgendaIconPlace &place : icons.Places) {
        // Stays -1 when there is nothing to take from the list, as with the category box, which is
        // drawn on the spot.
        int picture = -1;
        switch (place.Icon) {
        case aiToDo:
            picture = picToDo;
            break;
        case aiAccess:
            picture = AccessIconIndex(task, true);
            break;
        case aiRecurrence: {
            // The picture is looked up once per item and then reused by later paintings, until
            // MeasureRows empties the cache.
            auto found = TasksDelegate->RecurrenceIcons.constFind(task);
            if (found == TasksDelegate->RecurrenceIcons.constEnd())
                found = TasksDelegate->RecurrenceIcons.insert(task, RecurrenceIconIndex(task));
            picture = *found;
            break;
        }
        case aiPriority:
            picture = PriorityIconIndex(task->Priority());
            break;
        case aiCategoryBox: {
            const TColor colour =
                icons.CalendarColourBox ? TColor(task->CalendarColor()) : TColor(task->Category().Color());
            // Without a real colour the box is left out, but its place stays empty, as the layout
            // has already been worked out.
            if (colour != clNone && colour != clDefault)
                DrawCategoryBox(Painter, place.Rect.x(), place.Rect.y(), ScaleToDPI(categoryBoxSize), colour);
            break;
        }
        }
        if (picture >= 0 && picture < pictures.Count())
            DrawImageAdaptive(Painter, pictures, picture, place.Rect.x(), place.Rect.y(), false);
    }

    // The title keeps the room it was measured in, so it wraps where the row's height expects.
    QRect text = AgendaTitleRect(cell, facts, FMetrics);
    const QString title = facts.TitleHTML;
    if (!facts.Tags.isEmpty()) {
        const int lastLine = MeasureTagText(Painter, title, text, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
        const TAgendaChipsPlace chips = AgendaChipsPlace(cell, icons.Right, lastLine, FMetrics);
        // An empty rectangle means that the chips have no room in this cell, so they are not
        // drawn.
        if (!chips.Rect.isEmpty()) {
            // Struck-through chips would read as removed tags.
            QFont chipFont = font;
            chipFont.setStrikeOut(false);
            Painter.setFont(chipFont);
            PaintTagChips(Painter, chips.Rect, task->Tags(), chips.FlushRight, QString(), false, dark);
            // The title is painted after the chips, so its own font, with any strike-out, and its
            // pen are put back first.
            Painter.setFont(font);
            Painter.setPen(qc(style.Color));
        }
    }
    // Every title starts at the same distance below the cell's top, however tall the row is, which
    // keeps its first line level with the check box.
    text.setTop(cell.top() + FMetrics.TopMargin);
    PaintTagText(Painter, title, text, textFormat, QString(), false, 0, background);
    Painter.restore();
}

// Runs over the painted cells of an item row and adds the grid line and the focus frame, which the
// cells' backgrounds would otherwise cover.
void TTasksSubForm::TasksVTAfterItemPaint(QPainter &Painter, const QStyleOptionViewItem &Option,
                                          const QModelIndex &Index)
{
    const int row = RowOfIndex(Index);
    if (!ItemOfRow(row))
        return;
    const QRect rowRect = wholeRow(Option, TasksVT);
    // Counts among the siblings under the same parent, so it holds for the last item of each day
    // and not just for the end of the list.
    const bool lastOfDay = Index.row() == TasksModel->rowCount(Index.parent()) - 1;
    const TAgendaRowDecor decor = AgendaRowDecor(
        rowRect, !IsSideBar() && Settings::Options.ShowGridLines[calendarModule], lastOfDay, FMetrics);
    Painter.save();
    Painter.setClipRect(rowRect);
    if (!decor.GridLine.isEmpty())
        Painter.fillRect(decor.GridLine, qc(TColor(Settings::Options.GridLinesColor)));
    const QModelIndex current = TasksVT->currentIndex();
    // Compares row and parent instead of the indexes themselves, because the current index may lie
    // in the other column of the same row.
    if (current.isValid() && current.row() == Index.row() && current.parent() == Index.parent()) {
        // The list hides its own focus rectangle; the pane's shows also while the list is not
        // focused.
        const bool highlighted = (Option.state & QStyle::State_Selected) && TasksVT->hasFocus();
        // On the highlight the frame takes the colour of highlighted text, so the dots stay
        // visible there. Elsewhere it takes the normal text colour.
        Painter.setPen(
            QPen(TasksVT->palette().color(highlighted ? QPalette::HighlightedText : QPalette::Text), 1,
                 Qt::DotLine));
        Painter.setBrush(Qt::NoBrush);
        Painter.drawRect(decor.Focus.adjusted(0, 0, -1, -1));
    }
    Painter.restore();
}

void TTasksSubForm::TasksVTAfterPaint(QPainter &Painter)
{
    const bool dark = TasksVT->darkTheme();
    // The empty text needs rows to be there but none with an item. A list without any rows shows
    // nothing.
    if (IsSideBar() && !FRows.Rows.isEmpty() && !FRows.HasItemRows()) {
        Painter.save();
        Painter.setFont(TasksVT->font());
        Painter.setPen(qc(AgendaColor(acCaption, dark)));
        const QRect client = TasksVT->viewport()->rect().adjusted(emptyTextInset, emptyTextInset,
                                                                  -emptyTextInset, -emptyTextInset);
        Painter.drawText(client, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, AgendaEmptyText(7));
        Painter.restore();
    }

    // The frame is drawn only round a day row whose date is the one being dragged to. Flooring
    // both sides drops the time of day, so a drag to 14:30 still matches its day.
    if (mDropTargetNode < 0 || mDropTargetNode >= FRows.Rows.size() || !FShowTargetFrame ||
        FRows.Rows[mDropTargetNode].Kind != arkDay ||
        std::floor(DateOfRow(mDropTargetNode)) != std::floor(FDragDate))
        return;
    // Rows without height (a side-bar day without items) still have their place.
    const QRect dayCell = TasksVT->visualRect(IndexOfRow(mDropTargetNode));
    // Tests isNull and not isEmpty: a rectangle with a width but no height is empty yet not null,
    // and such a day must still get its frame.
    if (dayCell.isNull())
        return;
    const QRect dayRow(0, dayCell.top(), TasksVT->viewport()->width(), dayCell.height());
    // The frame reaches down to the day's spacer row, around all of the day's items.
    int spacerTop = dayRow.top() + dayRow.height();
    // Takes the first spacer below the day. For a day row at 100 that is 22 high, the end stays at
    // 122 if no spacer is found, and becomes 180 if the spacer starts there.
    for (int r = mDropTargetNode + 1; r < FRows.Rows.size(); ++r)
        if (FRows.Rows[r].Kind == arkSpacer) {
            const QRect spacer = TasksVT->visualRect(IndexOfRow(r));
            if (!spacer.isNull())
                spacerTop = spacer.top();
            // Stops even when this spacer has no place in the list, since a later one would
            // stretch the frame over the following day.
            break;
        }
    const bool today = std::floor(FDragDate) == std::floor(nowTime());
    const QRect frame = AgendaDropFrame(dayRow, spacerTop, today, FMetrics);
    Painter.save();
    Painter.setPen(qc(AgendaColor(acDropFrame, dark)));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(frame.adjusted(0, 0, -1, -1));
    Painter.restore();
}
