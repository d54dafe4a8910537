/*
 * Routes mouse input on the day, month, year and week planners to selection, hints, links, weather
 * menus and drag and drop. wireViewMouse hangs the handlers on the planners, and most hints leave
 * through viewHint. A drag within the planners keeps its state in form fields between calls: the
 * start resets them, dragging over swaps items in TasksSource and renumbers ForcedOrder, the drop
 * copies that order into the tasks, and the end stores them. Drags that come from the agenda or
 * to-do pane skip this path and are handed back to the pane with the time of the target cell.
 */
#include "modules/calendar/tasks_form.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/utils/web_download.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/tag_text_draw.h"
#include "controls/planner/base_planner.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/display_items.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"
#include "controls/planner/plan_source.h"
#include "db/db_connection.h"
#include "items/core/item_url.h"
#include "items/modules/base_task.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/item_texts.h"
#include "app/utils/weather_data.h"
#include "modules/calendar/core/view_edit_rules.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/weather_hint.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/popup_hints.h"
#include "ui/common/tagedit/tag_edit_frame.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>

#include <cmath>

namespace {

constexpr int viewMouseTxtMoreItems = 542;
// Hints of items are cut to this many characters.
constexpr int viewMouseHintLength = 1000;

// The three pictures are date, time, and date with time, in the order the hint builders expect
// them. Each lambda reads the program's format when it is called, so the hint follows the format
// in force at that moment.
CalendarView::TViewEditHintFormats viewMouseFormats()
{
    return {[](TDateTime T) { return FormatDateTimePicture(ProgramShortDateFormat(), T); },
            [](TDateTime T) { return FormatDateTimePicture(ProgramShortTimeFormat(), T); },
            [](TDateTime T) {
                return FormatDateTimePicture(ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat(), T);
            }};
}

// Durations are counted in days, so 1.0 is one whole day; the tolerance absorbs rounding in the
// floating-point subtraction of dates. An all-day item over two days has 2.0 and is refused, and
// so is a null item, which lets callers pass the result of a failed lookup directly.
bool viewMouseOneDayAllDay(const TSPPlanItem *I)
{
    return I && I->AllDayEvent() && std::fabs(I->Duration() - 1.0) < 1e-9;
}

// A right click on a weather icon opens the weather menu as the button goes down; the item menu
// that the same click asks for afterwards stays shut.
class TWeatherIconMenuFilter : public QObject
{
public:
    // The planner is also the QObject parent, so the filter is destroyed with it and m_planner
    // needs no null check.
    TWeatherIconMenuFilter(TSPBasePlanner *Planner) : QObject(Planner), m_planner(Planner) {}

protected:
    bool eventFilter(QObject *, QEvent *E) override
    {
        // With no weather menu to offer, the event passes on and the item menu may open even over
        // an icon.
        if (E->type() != QEvent::ContextMenu || !CalendarServices().WeatherPMPopup)
            return false;
        const auto *menu = static_cast<QContextMenuEvent *>(E);
        // Returning true swallows the event. The reason is tested because a menu asked for with
        // the keyboard also carries a position, which might lie over an icon without any click
        // there.
        return menu->reason() == QContextMenuEvent::Mouse && m_planner->DateOfWeatherIcon(menu->pos()) != 0;
    }

private:
    TSPBasePlanner *m_planner;
};

// The weather places menu, refilled by the main window each time it opens.
void weatherMenuPopup(QWidget *Window, QPoint Global)
{
    const auto &fill = CalendarServices().WeatherPMPopup;
    if (!fill)
        return;
    // The menu is kept as a named child of the window and found again on the next click, so
    // repeated clicks don't pile up menus. Only direct children are searched, so a menu of the
    // same name deeper in the window isn't picked up.
    auto *menu = Window->findChild<QMenu *>(QStringLiteral("WeatherPM"), Qt::FindDirectChildrenOnly);
    if (!menu) {
        menu = new QMenu(Window);
        menu->setObjectName(QStringLiteral("WeatherPM"));
    }
    fill(menu);
    // popup returns at once, unlike exec, so the mouse handler finishes while the menu is still
    // open.
    menu->popup(Global);
}

// The agenda pane whose rows are dragged: the pane lives in a library above this one, so it is
// known by its class name only.
QObject *viewMouseAgendaPane(QObject *Source)
{
    // The walk begins with Source itself and climbs its parents, so a drag begun in a list or
    // viewport inside the pane is recognised too.
    for (QObject *o = Source; o; o = o->parent())
        if (o->inherits("TTasksSubForm"))
            return o;
    return nullptr;
}

// The pane moves its focused item to the cell's time (the day's midnight where the cell has no
// time of day), told the view's time scale in the day and week views.
void viewMouseDropOnAgendaPane(TSPBasePlanner *Sender, QObject *Pane, int X, int Y, int ViewMode,
                               int TimeScale)
{
    int col = -1, row = -1;
    Sender->GetCellAtPos(X, Y, col, row);
    // A drop outside the cells ends here and the pane is not told.
    if (!Sender->IsValidCell(col, row))
        return;
    TDateTime cellStart = 0, cellEnd = 0;
    Sender->GetCellDates(col, row, cellStart, cellEnd);
    const bool timed = ViewMode == TTasksForm::vmDay || ViewMode == TTasksForm::vmWeek;
    // In the day and week views a negative row is the all-day area; in the other views every cell
    // counts as all-day.
    const bool allDay = !timed || row < 0;
    // The whole part of a TDateTime is the day and the fraction the time: 45000.375 is 9:00, and
    // floor makes it 45000.0, that day's midnight.
    const TDateTime time = allDay ? std::floor(cellStart) : cellStart;
    // The call is bound by name at run time, so the compiler checks neither the method nor its
    // arguments. The pane's DropToTime must stay invokable with exactly bool, TDateTime and int,
    // or the drop does nothing. A scale of -1 stands for a view without a time scale.
    QMetaObject::invokeMethod(Pane, "DropToTime", Q_ARG(bool, allDay), Q_ARG(TDateTime, time),
                              Q_ARG(int, timed ? TimeScale : -1));
}

// The side bar's to-do pane whose row is dragged, null for any other source.
QObject *viewMouseToDoPane(QObject *Source)
{
    for (QObject *o = Source; o; o = o->parent())
        if (o->inherits("TToDosSubForm"))
            return o;
    return nullptr;
}

// The pane gives its focused to-do the cell's time, or the cell's day where the cell has no time
// of day, told the view's time scale in the day and week views.
void viewMouseDropOnToDoPane(TSPBasePlanner *Sender, QObject *Pane, int X, int Y, int ViewMode, int TimeScale)
{
    int col = -1, row = -1;
    Sender->GetCellAtPos(X, Y, col, row);
    if (!Sender->IsValidCell(col, row))
        return;
    TDateTime cellStart = 0, cellEnd = 0;
    Sender->GetCellDates(col, row, cellStart, cellEnd);
    // Here the row is part of the test, so a drop on the all-day area of the day view sends
    // midnight and a scale of -1. The agenda variant sends the real scale there, next to its
    // separate all-day flag.
    const bool timed = (ViewMode == TTasksForm::vmDay || ViewMode == TTasksForm::vmWeek) && row >= 0;
    const TDateTime time = timed ? cellStart : std::floor(cellStart);
    // Also bound by name: renaming MoveFocusedToDate or changing its argument types still compiles
    // but breaks the drop.
    QMetaObject::invokeMethod(Pane, "MoveFocusedToDate", Q_ARG(TDateTime, time),
                              Q_ARG(int, timed ? TimeScale : -1));
}

} // namespace

// The four planners share one set of handlers, which tell them apart by Sender. Call it once,
// after the planners are created: a second call would replace the callbacks but install a further
// event filter on each viewport.
void TTasksForm::wireViewMouse()
{
    for (TSPBasePlanner *p :
         {static_cast<TSPBasePlanner *>(DayViewDP), static_cast<TSPBasePlanner *>(MonthViewMP),
          static_cast<TSPBasePlanner *>(YearViewYP), static_cast<TSPBasePlanner *>(FWeekAgenda)}) {
        p->OnClick = [this](TSPBasePlanner *Sender) { TasksViewClick(Sender); };
        p->OnMouseDown = [this](TSPBasePlanner *Sender, QMouseEvent *E) {
            const QPoint pos = E->position().toPoint();
            // DateOfWeatherIcon gives 0 where there is no icon, so right clicks elsewhere do
            // nothing here.
            if (E->button() == Qt::RightButton && Sender->DateOfWeatherIcon(pos) != 0)
                weatherMenuPopup(this, Sender->viewport()->mapToGlobal(pos));
        };
        // The filter sits on the viewport because a scroll area receives its mouse and context
        // menu events there, and the positions it tests are viewport coordinates.
        p->viewport()->installEventFilter(new TWeatherIconMenuFilter(p));
        p->OnMouseMove = [this](TSPBasePlanner *Sender, QMouseEvent *E) {
            TasksViewMouseMove(Sender, E->position().toPoint(), E->buttons());
        };
        p->OnMouseUp = [this](TSPBasePlanner *Sender, QMouseEvent *E) {
            TasksViewMouseUp(Sender, E->position().toPoint(), E->buttons());
        };
        p->OnStartDrag = [this](TSPBasePlanner *Sender) { DayViewDPStartDrag(Sender); };
        p->OnEndDrag = [this](TSPBasePlanner *Sender) { DayViewDPEndDrag(Sender); };
        p->OnDragOver = [this](TSPBasePlanner *Sender, QObject *Source, int X, int Y, bool &Accept) {
            DayViewDPDragOver(Sender, Source, X, Y, Accept);
        };
        p->OnDragDrop = [this](TSPBasePlanner *Sender, QObject *Source, int X, int Y) {
            TasksViewDragDrop(Sender, Source, X, Y);
        };
    }
    // Only the day planner has this handler, which is why the location hint in TasksViewMouseMove
    // is limited to DayViewDP as well. An item without an event or a location is ignored.
    DayViewDP->OnCornerButtonClick = [this](TSPBasePlanner *, TSPPlanItem *Item) {
        if (TBaseTask *event = PlanItemEvent(Item); event && !event->LocationForMap().isEmpty())
            OpenLinkTarget(MapSearchURL(event->LocationForMap()));
    };
}

// Shows a hint near a viewport position, and an empty text takes the current one away. When
// PopupHintHook is set it receives both cases, the empty text included, in place of the popup
// functions.
void TTasksForm::viewHint(TSPBasePlanner *Sender, QPoint Pos, const QString &Text, bool Immediately)
{
    // The shift of 8 right and 16 down keeps the hint from lying under the pointer.
    const QPoint global = Sender->viewport()->mapToGlobal(Pos + QPoint(8, 16));
    if (PopupHintHook)
        PopupHintHook(global, Text, Immediately);
    else if (Text.isEmpty())
        HidePopupHint();
    else
        ShowPopupHint(global, Text, Immediately);
}

// Returns the link under the pointer, or an empty string if the item is null, has no drawn text or
// was drawn elsewhere. DrawText and DrawRect come from the last painting, so the answer matches
// what is on screen.
QString TTasksForm::linkAt(TSPBasePlanner *Sender, TSPPlanItem *Item, QPoint Pos) const
{
    if (!Item || Item->DrawText.isEmpty() || !Item->DrawRect.contains(Pos))
        return {};
    // Laid out again as the planner drew it: its font, word-wrapped, the text's own line spacing.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    // The one-pixel image merely gives the painter a device to lay text out on; it is never shown.
    QPainter canvas(&scratch);
    canvas.setFont(Sender->font());
    // These flags have to agree with the ones the planner draws with. A different wrapping would
    // move words to other lines, and the pointer would hit the wrong link or none.
    return FindTagTextLink(canvas, Item->DrawText, Item->DrawRect, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX,
                           Pos.x(), Pos.y() - 2, 2);
}

void TTasksForm::TasksViewClick(TSPBasePlanner *Sender)
{
    // The to-do pane is told first, since the next test leaves the method whenever items are
    // selected.
    if (Sender && Sender->SelectedCount() > 0)
        TellToDoPaneSelection();
    if (!Sender || Sender->SelectedCount() > 0)
        return;
    const TSPCellRect cells = Sender->Selection();
    // One cell moves the calendar to its date; a larger range goes on to AddMIClick instead.
    if (cells.Left == cells.Right && cells.Top == cells.Bottom) {
        const TDateTime start = Sender->SelectionStart();
        if (start <= 0)
            return;
        // Vertical navigation keeps the planner where it is while the date follows the click.
        Sender->NavigateType = sntVert;
        SetCalendarCurrentDate(start);
        // The type must be put back at once, or later date changes from elsewhere would also count
        // as vertical steps.
        Sender->NavigateType = sntNone;
    } else {
        AddMIClick();
    }
}

// Opens a link when the button is released over it. Buttons holds what is still pressed after the
// release, so the test for none leaves out a release made while another button is down.
void TTasksForm::TasksViewMouseUp(TSPBasePlanner *Sender, QPoint Pos, Qt::MouseButtons Buttons)
{
    TSPPlanItem *item = Sender ? Sender->ItemUnderMouse() : nullptr;
    if (!item || Buttons != Qt::NoButton)
        return;
    const QString link = linkAt(Sender, item, Pos);
    if (link.isEmpty())
        return;
    // A click on an item can also leave an edit waiting; without this call it could start while
    // the link opens.
    Sender->CancelPendingEdit();
    // Opening a link may show messages and process events, during which the form may be closed or
    // the view rebuilt. The form is therefore watched through a QPointer, and the item's id is
    // copied now because the item pointer isn't used after the call.
    const QPointer<TTasksForm> self(this);
    const QString resource = item->Resource();
    try {
        OpenLinkTarget(link, QString(), true);
    } catch (const Exception &e) {
        // The opener asks to drop a link whose file is gone; any other failure was shown already.
        if (!self || e.message() != QLatin1String("remove"))
            return;
        // The event is looked up afresh by its id, as it may have been deleted in the meantime.
        auto *event = dynamic_cast<TBaseTask *>(Tasks().FindItem(resource.toLongLong()));
        if (!event)
            return;
        QString title = event->SubjectHTML(), text = event->TextHTML();
        // Both strips run before the results are tested. Joining the calls with || would leave the
        // link in the text whenever the title had it too.
        const bool inTitle = StripLinkFromTagText(link, title);
        const bool inText = StripLinkFromTagText(link, text);
        if (!inTitle && !inText)
            return;
        event->SetTitleHTML(title);
        event->SetTextHTML(text);
        event->Store(false);
        RebuildView(true, false, QString(), false);
    } catch (...) {
    }
}

// Picks one hint for the pointer, and the first match wins: weather icon, box of hidden items,
// tags icon, location button, item text, then the range being selected. Each match returns, so the
// order of the tests is the order of precedence; reaching the end clears the hint.
void TTasksForm::TasksViewMouseMove(TSPBasePlanner *Sender, QPoint Pos, Qt::MouseButtons Buttons)
{
    if (!Sender)
        return;
    if (const TDateTime day = Sender->DateOfWeatherIcon(Pos); day != 0 && CurrentWeather()) {
        ShowWeatherHint(day, QPoint(), [&](QPoint, const QString &Text, bool Immediately) {
            viewHint(Sender, Pos, Text, Immediately);
        });
        return;
    }
    const bool tooltips = !Settings::Options.DisableTooltips;
    if (tooltips)
        if (TSPMoreRect *more = Sender->MoreRect(Pos.x(), Pos.y())) {
            QList<CalendarView::TViewEditHintItem> hidden;
            // Boxes without a plan item are skipped. An item that has an event shows the event's
            // title, otherwise its own.
            for (TSPDisplayItem *shown : more->MoreItems) {
                TSPPlanItem *I = shown ? shown->Item() : nullptr;
                if (!I)
                    continue;
                const TBaseTask *event = PlanItemEvent(I);
                hidden.append(
                    {I->StartTime(), I->EndTime(), I->AllDayEvent(), event ? event->Title() : I->Title()});
            }
            viewHint(Sender, Pos,
                     CalendarView::ViewEditMoreItemsHint(hidden, viewMouseFormats(),
                                                         LangText(viewMouseTxtMoreItems)),
                     false);
            return;
        }
    TSPPlanItem *item = Sender->ItemUnderMouse();
    // With the left button held the pointer is dragging or selecting, so item hints are left out.
    if (item && !(Buttons & Qt::LeftButton)) {
        TBaseTask *event = PlanItemEvent(item);
        const TSPDisplayItem *box = Sender->DisplayItemUnderMouse();
        // The box must belong to the item found above, since its icon rectangle is compared with
        // the same position. A width of 0 means that no tags icon was drawn.
        if (event && box && box->Item() == item && box->TagsIconRect.width() > 0 &&
            box->TagsIconRect.contains(Pos)) {
            viewHint(Sender, Pos, event->Tags().left(viewMouseHintLength), false);
            return;
        }
        if (Sender == DayViewDP && event && item->CornerButtonRect.width() > 0 &&
            item->CornerButtonRect.contains(Pos)) {
            viewHint(Sender, Pos, event->LocationForMap().left(viewMouseHintLength), false);
            return;
        }
        // The link is looked up before the tooltip test, so the hand cursor appears over links
        // even with tooltips turned off.
        const QString link = linkAt(Sender, item, Pos);
        if (!link.isEmpty())
            Sender->viewport()->setCursor(Qt::PointingHandCursor);
        if (!tooltips)
            return;
        // Each rebuild leaves it empty (see the plan items' load); kept until the item is rebuilt.
        if (item->Hint.isEmpty() && event)
            item->Hint = event->FullText();
        QString hint = item->Hint;
        // A link to an item of the open database shows that item's text instead of the hovered
        // one's. Only file names are compared, without folder or case, so Work.db in the link
        // matches an open work.db. Item texts from other databases are not fetched.
        if (!link.isEmpty() && IsItemURL(link) && FDB &&
            ItemURLDatabaseName(link).compare(QFileInfo(FDB->DatabaseName()).fileName(),
                                              Qt::CaseInsensitive) == 0)
            hint = ItemFullTextByURL(*FDB, link);
        viewHint(Sender, Pos, hint.left(viewMouseHintLength), false);
        return;
    }
    // No item under the pointer and the left button down means a range of cells is being drawn;
    // its hint appears at once so that it keeps up with the pointer.
    if (tooltips && !item && (Buttons & Qt::LeftButton)) {
        // Times are left out where cells stand for days: outside the day and week views, and in
        // the day planner's all-day area, whose row is -1.
        const bool datesOnly = (FTasksViewMode != vmDay && FTasksViewMode != vmWeek) ||
                               (Sender == DayViewDP && DayViewDP->Selection().Top == -1);
        const TDateTime start = Sender->SelectionStart(), end = Sender->SelectionEnd();
        if (start > 0 && end > start) {
            viewHint(Sender, Pos,
                     CalendarView::ViewEditSelectionHint(start, end, datesOnly, viewMouseFormats()), true);
            return;
        }
    }
    viewHint(Sender, Pos, QString(), false);
}

// Clears what the previous drag left behind, as a drag may end without a drop. Duration and
// all-day state are noted only for a single selected item; otherwise they stay 0 and false.
void TTasksForm::DayViewDPStartDrag(TSPBasePlanner *Sender)
{
    FCopyDrag = false;
    FCopyStandStill = nullptr;
    FClearSelectionOnEndDrag = false;
    FAllDayOrderChanged = false;
    FDragDuration = 0;
    FDragAllDay = false;
    TSPPlanItem *item = Sender ? Sender->ItemUnderMouse() : nullptr;
    if (Sender && Sender->SelectedCount() == 1 && item) {
        FDragDuration = item->Duration();
        FDragAllDay = item->AllDayEvent();
    }
    viewHint(Sender, QPoint(), QString(), false);
}

// Reorders all-day items live while dragging. Accept is left as the planner set it, and sources
// other than planners return early.
void TTasksForm::DayViewDPDragOver(TSPBasePlanner *Sender, QObject *Source, int X, int Y, bool &)
{
    auto *from = qobject_cast<TSPBasePlanner *>(Source);
    if (!Sender || !from)
        return;
    TSPPlanItem *dragged = from->ItemUnderMouse();
    if (from->SelectedCount() == 1 && viewMouseOneDayAllDay(dragged)) {
        // All-day items of one day change places under the pointer; their order is then their own.
        TSPPlanItem *other = Sender->FindItemAtPos(X, Y);
        const int a = TasksSource->IndexOf(dragged), b = TasksSource->IndexOf(other);
        // Both must be in TasksSource; a negative index means one isn't, and Exchange would then
        // be given a bad position.
        if (other != dragged && viewMouseOneDayAllDay(other) && a >= 0 && b >= 0) {
            TasksSource->Exchange(a, b);
            // After the swap the dragged item's day is numbered from 1 in list order. With A, B, C
            // and A dragged over C, the list becomes C, B, A with orders 1, 2, 3. Items of other
            // days keep their numbers.
            int order = 0;
            for (int i = 0; i < TasksSource->Count(); ++i) {
                TSPPlanItem *I = TasksSource->Items(i);
                if (viewMouseOneDayAllDay(I) && I->StartTime() == dragged->StartTime())
                    I->ForcedOrder = ++order;
            }
            // Sorting has to be off for the hand-made order to count: with it on,
            // AllDaySortMIClick sets ForcedOrder to 0.
            Settings::Tasks.AllDaySort = false;
            Sender->SourceChanged();
        }
    }
    // Without the hook the keys are asked from the system directly, because the state Qt remembers
    // from its last event can be stale during a drag.
    const Qt::KeyboardModifiers keys =
        CommandModifiers ? CommandModifiers() : QGuiApplication::queryKeyboardModifiers();
    SetCopyDrag(keys & Qt::ControlModifier);
}

void TTasksForm::TasksViewDragDrop(TSPBasePlanner *Sender, QObject *Source, int X, int Y)
{
    if (QObject *pane = viewMouseAgendaPane(Source); pane && Sender) {
        viewMouseDropOnAgendaPane(Sender, pane, X, Y, ViewMode(), int(DayViewDP->TimeScale()));
        return;
    }
    if (QObject *pane = viewMouseToDoPane(Source); pane && Sender) {
        viewMouseDropOnToDoPane(Sender, pane, X, Y, ViewMode(), int(DayViewDP->TimeScale()));
        return;
    }
    auto *from = qobject_cast<TSPBasePlanner *>(Source);
    // Only a single one-day all-day item has an order to save; drops of other items change nothing
    // here.
    if (!Sender || !from || from->SelectedCount() != 1 || !viewMouseOneDayAllDay(from->ItemUnderMouse()))
        return;
    int col = -1, row = -1;
    Sender->GetCellAtPos(X, Y, col, row);
    if (!Sender->IsValidCell(col, row))
        return;
    TDateTime cellStart = 0, cellEnd = 0;
    Sender->GetCellDates(col, row, cellStart, cellEnd);
    const TDateTime day = std::floor(cellStart);
    for (int i = 0; i < TasksSource->Count(); ++i) {
        TSPPlanItem *I = TasksSource->Items(i);
        // The cell's day decides which items are saved, compared by whole days so that a time in
        // either value doesn't matter.
        if (!viewMouseOneDayAllDay(I) || std::floor(I->StartTime()) != day)
            continue;
        if (auto *event = dynamic_cast<TTask *>(PlanItemEvent(I))) {
            // DayViewDPDragOver changed only the plan items; this carries the order into the
            // tasks. Events that aren't a TTask have no index set and are passed over. Storing
            // waits for DayViewDPEndDrag, so the list is written once.
            event->SetIndex(I->ForcedOrder);
            FAllDayOrderChanged = true;
        }
    }
}

void TTasksForm::DayViewDPEndDrag(TSPBasePlanner *)
{
    // exchange reads the flag and clears it in one step, so a later drag can't store again for
    // this one.
    if (std::exchange(FAllDayOrderChanged, false))
        Tasks().Store(false);
    if (std::exchange(FClearSelectionOnEndDrag, false) && FActivePlanner)
        FActivePlanner->ClearSelected();
}
