// What the agenda pane does with the mouse and the keys: selecting and opening items, a new event
// on a day, ticking items off, renaming a title in place, links in titles, hints, the weather
// menu, a day's caption opening the calendar, and items dragged to another day or onto a calendar
// view.

#include "modules/calendar/agenda/tasks_sub_form.h"

#include "app/core/exception.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/calendar_mail.h"
#include "app/widgets/cursors.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "db/db_connection.h"
#include "items/core/item_snapshots.h"
#include "items/core/item_url.h"
#include "items/modules/base_task.h"
#include "items/modules/event_list.h"
#include "items/modules/item_texts.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/calendar/event_commands.h"
#include "modules/calendar/agenda/agenda_delegate.h"
#include "modules/calendar/agenda/agenda_tree_view.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/tasks_form.h"
#include "modules/calendar/weather_hint.h"
#include "ui/common/main_window_services.h"
#include "ui/common/popup_hints.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_text_inplace_edit.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <cmath>
#include <exception>
#include <memory>
#include <vector>

// Time in milliseconds of the last tick, set in TasksVTChecked and, when the decision asks for it,
// in TasksVTDblClick. Being static, it is one value for every pane. It starts at 0, so the first
// double click measures a very long gap and does not look like the tail of a tick.
qint64 TTasksSubForm::LastCheckTick = 0;

namespace {

// Bit of Options/SpellCheckModules for live spelling in the pane's title editor.
constexpr int agendaInputSpellBit = 8;
// The calendar module's number for the main window's module switch.
constexpr int agendaInputModuleCalendar = 1;
// The list of a to-do pane, whose rows may be dropped on a day here.
const QLatin1String agendaInputToDoList("ToDosVT");

qint64 agendaInputTick()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// A TDateTime counts days with the time of day as the fraction, so rounding down gives today's
// midnight: 45000.75 becomes 45000.
TDateTime agendaInputToday()
{
    return std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
}

// The range is checked before the kind is read, so callers may pass -1 from a point outside the
// rows and simply get false.
bool agendaInputIsRow(const Agenda::TAgendaRows &Rows, int Row, Agenda::TAgendaRowKind Kind)
{
    return Row >= 0 && Row < Rows.Rows.size() && Rows.Rows[Row].Kind == Kind;
}

// A failure while an editor hands over its value is reported once the list has finished ending
// the edit: thrown through the list it would leave the list unable to edit again.
void agendaInputRaiseLater(QObject *Context, std::exception_ptr Error)
{
    // The queued call runs from the event loop, after the list's own code has returned. The lambda
    // holds the exception pointer, which keeps the exception alive after the catch block that took
    // it has ended.
    QMetaObject::invokeMethod(
        Context, [Error] { std::rethrow_exception(Error); }, Qt::QueuedConnection);
}

// The check box beside the first line of a row's title, as the delegate places it.
bool agendaInputOnCheckBox(const QTreeView *Tree, QPoint Pos, int FirstLineHeight)
{
    const QModelIndex index = Tree->indexAt(Pos);
    // Rows without the checkable flag, and points below the last row, have no box to hit.
    if (!index.isValid() || !(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    QStyleOptionViewItem opt;
    opt.initFrom(Tree);
    opt.rect = Tree->visualRect(index);
    // The style places the box within this rectangle, so a wrapped title must not count with its
    // full height: in a 60 pixel row with a 20 pixel first line, only the top 20 are used.
    opt.rect.setHeight(std::min(opt.rect.height(), FirstLineHeight));
    // Without this feature the style reserves no room for a check box and would give no usable
    // rectangle for it.
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    opt.checkState = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
    return Tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, Tree).contains(Pos);
}

void agendaInputHint(const TAgendaTreeView *List, QPoint Global, const QString &Text,
                     bool Immediately = false)
{
    // An installed hook receives empty texts as well, and has to take them as the request to hide
    // the hint.
    if (List->HintHook)
        List->HintHook(Global, Text, Immediately);
    else if (Text.isEmpty())
        HidePopupHint();
    else
        ShowPopupHint(Global, Text, Immediately);
}

QString agendaInputFirstUpper(QString Text)
{
    if (!Text.isEmpty())
        Text[0] = Text[0].toUpper();
    return Text;
}

bool agendaInputIsToDo(const TBaseTask *Item)
{
    // A null item also gives false, because dynamic_cast passes null through.
    return dynamic_cast<const TToDo *>(Item) != nullptr;
}

void agendaInputMail(TBaseTask &Item, const QString &Recipients)
{
    const QString id = QString::number(Item.idItem());
    // An item with a parent is mailed as part of a series; the flag goes to whichever of the two
    // mail routes is used.
    const bool series = Item.idParent() != 0;
    if (MeetingNoticeHooks().MailCalendarItems)
        MeetingNoticeHooks().MailCalendarItems(id, Recipients, false, nullptr, series, false);
    else
        MailCalendarItems(id, Recipients, true, nullptr, series);
}

} // namespace

// ---- moving the focused item onto a calendar view

void TTasksSubForm::DropToTime(bool AllDay, TDateTime Time, int TimeScaleIndex)
{
    // The calendar view decides the time; the item keeps its own length and kind.
    Q_UNUSED(AllDay);
    Q_UNUSED(TimeScaleIndex);
    TBaseTask *item = FocusedItem();
    if (!item)
        return;
    // Both differences are taken before the start is changed. An item from 10:00 to 11:30 dropped
    // at 14:00 has a duration of 1.5 hours and a delta of 4 hours, and so ends at 15:30.
    const TDateTime duration = item->EndTime() - item->StartTime();
    const TDateTime delta = Time - item->StartTime();
    // Reminders are shifted by the same delta as the item, while the old start is still set. A
    // drop on the item's present start time leaves them alone.
    if (delta != 0 && (item->HasReminders() || item->IsStored()))
        item->Reminders().ChangeTime(delta);
    item->SetStartTime(Time);
    item->SetEndTime(Time + duration);
    // The database alert of the change reloads the pane.
    item->Store(false);
}

// ---- selection and keys

void TTasksSubForm::TasksVTChange()
{
    const QStringList ids = SelectedIDs(false);
    const auto &current = MainWindowServices().CurrentModuleWindow;
    TSyncForm *active = current ? current() : nullptr;
    // The pane counts as active only when hosted in Today and when the current module window is
    // the pane itself or one of its ancestors. With no window service set, active is null and this
    // is false.
    const bool todayActive =
        FHost == TAgendaHost::Today && active && (active == this || active->isAncestorOf(this));
    if (!Agenda::AgendaPassSelection(Loading(), int(ids.size()), todayActive))
        return;
    // The to-do pane receives the ids as one comma-separated text, such as "12,15". When the
    // service is not set, the selection stays within this pane.
    if (const auto &select = AgendaToDoPaneServices().SelectToDos)
        select(ids.join(u','));
}

// Returns true when the key has been dealt with here and false when it is left to others. Cursor
// keys, Return and Shift+Delete are tried first; what remains may be a character that starts a
// rename.
bool TTasksSubForm::TasksVTKeyDown(QKeyEvent *Event)
{
    const int key = Event->key();
    const int focused = FocusedRow();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // While a title is being edited, Return is left alone, so that it does not start the edit
        // command on the item as well.
        if (focused < 0 || TasksVT->IsEditing())
            return false;
        EditMIClick();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // The step is -1 for up and 1 for down. A move can be consumed without a target: then the
        // key is used up and the focus stays where it is.
        const Agenda::TAgendaKeyMove move = Agenda::AgendaKeyMove(FRows, focused, key == Qt::Key_Up ? -1 : 1);
        if (!move.Consumed)
            return false;
        if (move.Target >= 0) {
            // The focus jumps over the day and spacer rows; Shift keeps what was selected.
            const QModelIndex target = IndexOfRow(move.Target, std::max(0, TasksVT->currentIndex().column()));
            const QItemSelectionModel::SelectionFlags how =
                (Event->modifiers() & Qt::ShiftModifier)
                    ? QItemSelectionModel::Select | QItemSelectionModel::Rows
                    : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
            // The focus first: the to-do pane hears of the selection with it.
            QItemSelectionModel *selection = TasksVT->selectionModel();
            // NoUpdate moves the focus without touching the selection, so the next call alone
            // decides whether the target is added, with Shift, or replaces what was selected.
            selection->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
            selection->select(target, how);
            TasksVT->scrollTo(target);
        }
        return true;
    }
    case Qt::Key_Delete:
        // Delete without Shift is not taken here. Shift+Delete is used up even when DeleteUpdate
        // does not allow the deletion.
        if (!(Event->modifiers() & Qt::ShiftModifier))
            return false;
        if (DeleteUpdate())
            DeleteExecute();
        return true;
    default:
        break;
    }
    // Shift is missing from this test on purpose of effect: a capital letter must still be able to
    // start a rename, while shortcuts must not.
    if (Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = Event->text();
    if (text.isEmpty() || !Agenda::AgendaTypingStartsRename(text.at(0), focused >= 0) || TasksVT->IsEditing())
        return false;
    // The title is the only column a user edits.
    if (!TasksVT->EditNode(IndexOfRow(focused, 1)))
        return false;
    // Typing on a row starts renaming it with the character typed.
    if (QWidget *editor = QApplication::focusWidget(); editor && editor != TasksVT) {
        // EditNode has moved the focus to the new editor, so the same key is sent there again and
        // its character is not lost. If the focus is still on the list nothing is sent, since the
        // key would come back to this handler. The event may live on the stack because sendEvent
        // returns only after delivery.
        QKeyEvent typed(QEvent::KeyPress, key, Event->modifiers(), text);
        QCoreApplication::sendEvent(editor, &typed);
    }
    return true;
}

// ---- mouse

namespace {

// The link of an item's title under Pos, laid out again as the pane paints it: word-wrapped, from
// the row's text margin down; empty when none.
QString agendaInputTitleLink(const QFont &Font, const QString &TitleHTML, const QRect &TitleRect,
                             int TopMargin, bool SideBar, QPoint Pos)
{
    if (TitleRect.isEmpty())
        return {};
    // The layout needs a painter with a font, not a visible surface, so a one-pixel image is
    // enough and is thrown away afterwards.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&scratch);
    canvas.setFont(Font);
    // Laid out as painted: the side bar keeps each title on one line.
    return FindTagTextLink(canvas, TitleHTML, TitleRect.adjusted(0, TopMargin, 0, 0),
                           SideBar ? DT_SINGLELINE : DT_WORDBREAK, Pos.x(), Pos.y(), 2);
}

} // namespace

QString TTasksSubForm::TitleLinkAt(QPoint Pos) const
{
    const QModelIndex index = TasksVT->indexAt(Pos);
    const int row = RowOfIndex(index);
    TBaseTask *item = ItemOfRow(row);
    // Links are looked for in the title column only, and only on rows that have an item; elsewhere
    // the empty text means no link.
    if (!item || index.column() != 1)
        return {};
    return agendaInputTitleLink(TasksVT->font(), item->TitleHTML(), TitleRect(row), FMetrics.TopMargin,
                                IsSideBar(), Pos);
}

void TTasksSubForm::TasksVTClick(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    const QModelIndex index = TasksVT->indexAt(pos);
    const int row = RowOfIndex(index);
    const bool alt = Event->modifiers() & Qt::AltModifier;
    TBaseTask *item = ItemOfRow(row);
    // With Alt held the link is not even looked up, so an Alt click on a link is judged as a click
    // on the row.
    const QString link = alt ? QString() : TitleLinkAt(pos);
    bool dayLink = false;
    if (agendaInputIsRow(FRows, row, Agenda::arkDay)) {
        const Agenda::TAgendaDayLinks links = DayLinks(row);
        dayLink = links.Caption.contains(pos) || links.Date.contains(pos);
    }
    // AgendaClick only decides; the branches act. Opening a link is the one case that leaves the
    // switch and continues below, where item is used: a link that is not empty comes only from a
    // row with an item.
    switch (Agenda::AgendaClick(FRows, row, alt, !link.isEmpty(), dayLink)) {
    case Agenda::aclNone:
        return;
    case Agenda::aclGoToItem:
        // The clicked row becomes the current and only selected one before the command runs.
        TasksVT->selectionModel()->setCurrentIndex(IndexOfRow(row, std::max(0, index.column())),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
        GoToItemMIClick();
        return;
    case Agenda::aclOpenDay: {
        // The date is read from the row before the module switch, so it does not depend on what
        // the switch does to the pane. The calendar is brought up first and then set to the date.
        const TDateTime date = DateOfRow(row);
        if (const auto &select = MainWindowServices().SelectRecord)
            select(agendaInputModuleCalendar, 0, QString());
        if (const auto &setDate = CalendarServices().SetCalendarCurrentDate)
            setDate(date);
        return;
    }
    case Agenda::aclOpenLink:
        break;
    }
    // An open title editor is closed without taking over its text before the link is followed.
    if (TasksVT->IsEditing())
        TasksVT->CancelEditNode();
    // The list is rebuilt only when OpenTitleLink returns true.
    if (OpenTitleLink(this, Tasks(), item->idItem(), link))
        RebuildList(QString());
}

void TTasksSubForm::TasksVTDblClick(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    const int row = RowOfIndex(TasksVT->indexAt(pos));
    const qint64 now = agendaInputTick();
    // The decision gets the time since the last tick, so that the second click of a quick double
    // click on a check box can be told from a wish to open the item. The base date is the one the
    // rows were built with, or the pane's own while that is still 0.
    const Agenda::TAgendaDblClickResult result = Agenda::AgendaDblClick(
        FRows, row, agendaInputOnCheckBox(TasksVT, pos, DefaultRowHeight()), now - LastCheckTick,
        FRowsBaseDate != 0 ? FRowsBaseDate : BaseDate(), agendaInputToday());
    if (result.TakeTick)
        LastCheckTick = now;
    switch (result.Action) {
    case Agenda::adcIgnore:
    case Agenda::adcNothing:
        return;
    case Agenda::adcEdit:
        EditMIClick();
        return;
    case Agenda::adcAddOnDay:
        // The day has to be stored before the add command is called, as it is handed over through
        // this field and not as an argument.
        FTaskDate = result.Date;
        AddMIClick();
        return;
    }
}

void TTasksSubForm::TasksVTMouseDown(QMouseEvent *Event)
{
    if (Event->button() != Qt::RightButton || IsSideBar())
        return;
    const QPoint pos = Event->position().toPoint();
    const QModelIndex index = TasksVT->indexAt(pos);
    const int row = RowOfIndex(index);
    if (!agendaInputIsRow(FRows, row, Agenda::arkDay) || FRows.Rows[row].DayOffset < 0)
        return;
    // Weather hits are looked up relative to the top left corner of the day row, so the row's
    // scroll position is subtracted from the mouse position.
    const QRect rect = TasksVT->visualRect(index.siblingAtColumn(0));
    // This right click opens the weather places instead of the row menu.
    if (FWeatherHits.Hit(FRows.Rows[row].DayOffset, pos - rect.topLeft()))
        FPopupWeather = true;
}

void TTasksSubForm::TasksVTMouseMove(QMouseEvent *Event)
{
    QWidget *viewport = TasksVT->viewport();
    const QPoint pos = Event->position().toPoint();
    // The hint is placed 8 pixels right of and 16 below the mouse, so that the pointer does not
    // cover it.
    const QPoint global = viewport->mapToGlobal(pos + QPoint(8, 16));
    const QModelIndex index = TasksVT->indexAt(pos);
    const int row = RowOfIndex(index);
    // Below the last row an earlier hint and cursor have to be cleared, or they would stay from
    // the row the mouse came from.
    if (row < 0) {
        agendaInputHint(TasksVT, global, QString());
        viewport->unsetCursor();
        return;
    }
    switch (FRows.Rows[row].Kind) {
    case Agenda::arkSpacer:
        viewport->unsetCursor();
        return;
    case Agenda::arkDay: {
        const QRect rect = TasksVT->visualRect(index.siblingAtColumn(0));
        const int offset = FRows.Rows[row].DayOffset;
        // The callback sends the weather text through agendaInputHint, so an installed HintHook
        // gets it like any other hint.
        if (!IsSideBar() && FWeatherHits.Hit(offset, pos - rect.topLeft()))
            ShowWeatherHint(DateOfRow(row), viewport->mapToGlobal(pos),
                            [this](QPoint Global, const QString &Text, bool Immediately) {
                                agendaInputHint(TasksVT, Global, Text, Immediately);
                            });
        else
            agendaInputHint(TasksVT, global, QString());
        const Agenda::TAgendaDayLinks links = DayLinks(row);
        if (links.Caption.contains(pos) || links.Date.contains(pos))
            viewport->setCursor(ProgramCursor(crJump));
        else
            viewport->unsetCursor();
        return;
    }
    case Agenda::arkItem:
        break;
    }
    TBaseTask *item = ItemOfRow(row);
    if (!item)
        return;
    const QRect title = TitleRect(row);
    const QString link = TitleLinkAt(pos);
    // The order matters: a link wins over the rest of the title, and outside the title's left and
    // right edges the normal cursor returns. The cell's own cursor is left for plain title text.
    if (!link.isEmpty())
        viewport->setCursor(ProgramCursor(crJump));
    else if (pos.x() < title.left() || pos.x() > title.right())
        viewport->unsetCursor();
    else
        viewport->setCursor(GetCellCursor(TasksVT, index));
    // The option stops item hints only. The cursor has already been set, and weather hints on day
    // rows are shown before this point.
    if (Settings::Options.DisableTooltips)
        return;
    // The text may come back empty, and agendaInputHint then hides the hint of the previous row.
    const QString text = TitleHintText(FDB, link, *item);
    agendaInputHint(TasksVT, global, text);
}

Agenda::TAgendaDayLinks TTasksSubForm::DayLinks(int Row) const
{
    if (!agendaInputIsRow(FRows, Row, Agenda::arkDay))
        return {};
    const TDateTime today = agendaInputToday();
    const TDateTime date = DateOfRow(Row);
    // Measured in the fonts the captions are painted in.
    QSize captionSize, dateSize;
    // The side bar draws one bold caption and no separate date, so dateSize keeps its invalid
    // default there.
    if (IsSideBar()) {
        QFont bold = TasksVT->font();
        bold.setBold(true);
        const QFontMetrics caption(bold);
        const QString text = Agenda::AgendaSideBarCaption(date, today, ProgramShortDateFormat());
        captionSize = QSize(caption.horizontalAdvance(text), caption.height());
    } else {
        const QFontMetrics caption(TasksDelegate->CaptionFont);
        const QString text = agendaInputFirstUpper(Agenda::AgendaDayName(date, today));
        captionSize = QSize(caption.horizontalAdvance(text), caption.height());
        const QFontMetrics dates(TasksDelegate->DateFont);
        dateSize = QSize(dates.horizontalAdvance(FormatDateTimePicture(ProgramShortDateFormat(), date)),
                         dates.height());
    }
    // The top is in viewport coordinates and changes with scrolling, so the areas are worked out
    // anew at each call and can be compared directly with a mouse position.
    const int top = TasksVT->visualRect(IndexOfRow(Row)).top();
    return Agenda::AgendaDayLinks(top, TasksVT->viewport()->width(), captionSize, dateSize, FMetrics);
}

void TTasksSubForm::WeatherPMPopup()
{
    // The next right click shows the row menu again.
    FPopupWeather = false;
    if (const auto &fill = CalendarServices().WeatherPMPopup; fill && WeatherPM)
        fill(WeatherPM);
}

// ---- check boxes

bool TTasksSubForm::TasksVTChecking(TTreeNode &Node, bool Checked)
{
    Q_UNUSED(Checked);
    const TBaseTask *item = ItemOfRow(RowOfNode(&Node));
    // A node without an item may change its check state only while the list is being loaded.
    if (!item)
        return Loading();
    return Agenda::AgendaCheckAllowed(Loading(), item->ReadOnly());
}

void TTasksSubForm::TasksVTChecked(TTreeNode *Node)
{
    // Check states set while the list loads are not the user's ticks and must not be stored.
    if (Loading() || !Node)
        return;
    const int row = RowOfNode(Node);
    TBaseTask *item = ItemOfRow(row);
    if (!item)
        return;
    const bool checked = Node->checked;
    // The id and the kind are copied now, because the item is not touched again once the purge
    // below may have run.
    const qint64 id = item->idItem();
    const bool toDo = agendaInputIsToDo(item);
    item->SetCompletion(Agenda::AgendaCheckedCompletion(checked));
    item->Store(false);
    // The purge follows the store, so that it finds the completion just written. The decision
    // depends on the new check state, on the item being a to-do and on the set number of days.
    if (Agenda::AgendaPurgeAfterCheck(checked, toDo, Settings::ToDos.DeleteCompletedDaysAfter))
        PurgeCompletedToDos(FDB, false);
    TasksVT->selectionModel()->setCurrentIndex(IndexOfRow(row, std::max(0, TasksVT->currentIndex().column())),
                                               QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
    FSelectedID = id;
    // A double click that follows the tick does not open the item.
    LastCheckTick = agendaInputTick();
    // A completed item may now be hidden.
    QCoreApplication::postEvent(this, new QEvent(WM_REFRESHVIEW));
}

// ---- renaming in place

bool TTasksSubForm::TasksVTEditing(const QModelIndex &Cell)
{
    const int row = RowOfIndex(Cell);
    const TBaseTask *item = ItemOfRow(row);
    // The null test comes first, as day and spacer rows have no item to ask for ReadOnly.
    return item && Agenda::AgendaRenameAllowed(FRows, row, Cell.column(), item->ReadOnly());
}

IVTEditLink *TTasksSubForm::TasksVTCreateEditor(const QModelIndex &Node, int Column)
{
    const QModelIndex cell = Node.siblingAtColumn(Column);
    const int row = RowOfIndex(cell);
    TBaseTask *item = ItemOfRow(row);
    // The editing rules are asked again here, so a cell that may not be renamed gets no editor
    // even if one is requested directly.
    if (!item || !TasksVTEditing(cell))
        return nullptr;
    // The editor's callback may fire after the pane is gone; the guarded pointer is then null and
    // the new text is dropped.
    const QPointer<TTasksSubForm> self(this);
    auto *editor = new TVTTagTextEdit(
        item->TitleHTML(), TVTChangeEvent<const QString &>([self](TListTreeView *, const QString &Text) {
            if (self)
                self->TasksVTNewData(Text);
        }),
        (Settings::Options.SpellCheckModules & agendaInputSpellBit) != 0, false, true, false, false);
    // The tags line under a wrapped title stays visible.
    editor->SetDisplayRect(Agenda::AgendaEditorRect(TitleRect(row), TasksVT->visualRect(cell).height(),
                                                    !item->Tags().isEmpty(), FMetrics));
    return editor;
}

void TTasksSubForm::TasksVTNewData(const QString &TitleHTML)
{
    // The new title goes to the focused item, so the focus has to remain on the edited row until
    // the editor has handed over its value.
    TBaseTask *item = FocusedItem();
    if (!item)
        return;
    QBuffer snapshot;
    // The snapshot has to be taken before the title changes, as it is what the catch block
    // restores.
    SnapshotItem(item, &snapshot);
    const int answer = AskSendInviteUpdates(item, false);
    item->SetTitleHTML(TitleHTML);
    // The recipients are gathered before the store, but the mail goes out only after it has
    // succeeded, so a failed rename notifies nobody.
    const QString recipients = answer == NoticeYes ? InviteRecipientList(item, true) : QString();
    try {
        item->Store(false);
    } catch (...) {
        // Nothing was stored: the row shows the item as the database has it.
        RestoreItemSnapshot(item, &snapshot);
        item->SetModified(false);
        // current_exception has to be called inside the handler; the pointer then carries the
        // failure to the queued call.
        agendaInputRaiseLater(this, std::current_exception());
        return;
    }
    if (!recipients.isEmpty())
        agendaInputMail(*item, recipients);
    QCoreApplication::postEvent(this, new QEvent(WM_REFRESHVIEW));
}

// ---- drag and drop

bool TTasksSubForm::TasksVTDragAllowed(const QModelIndex &Index)
{
    return agendaInputIsRow(FRows, RowOfIndex(Index), Agenda::arkItem);
}

Agenda::TAgendaRows TTasksSubForm::RowsWithSelection() const
{
    // The selection is written into a copy of the rows. FRows itself keeps its old Selected
    // values, so dragging code has to use this copy.
    Agenda::TAgendaRows rows = FRows;
    const QItemSelectionModel *selection = TasksVT->selectionModel();
    for (int r = 0; r < rows.Rows.size(); ++r) {
        const QModelIndex index = IndexOfRow(r);
        rows.Rows[r].Selected = index.isValid() && selection->isSelected(index);
    }
    return rows;
}

void TTasksSubForm::TasksVTStartDrag()
{
    if (!TasksVTDragAllowed(TasksVT->currentIndex()))
        return;
    // The drag starts from the current row but carries the ids of the whole selection. With
    // nothing to carry, no drag is started.
    const QList<qint64> ids = Agenda::AgendaDropItemIDs(RowsWithSelection());
    if (ids.isEmpty())
        return;
    auto *drag = new QDrag(TasksVT);
    drag->setMimeData(TAgendaTreeView::DragData(ids));
    // This call returns only when the drag has ended, so a drop on this same list runs
    // TasksVTDragDrop inside it. Moving is the default action.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

QObject *TTasksSubForm::DragSource(const QDropEvent *Event) const
{
    // DropSource, when set, replaces the event's source. Without it the source is null for a drag
    // from another application, and callers have to allow for that.
    return TasksVT->DropSource ? TasksVT->DropSource() : Event->source();
}

int TTasksSubForm::DropTargetAt(QPoint Pos) const
{
    const QModelIndex index = TasksVT->indexAt(Pos);
    Agenda::TAgendaDropPoint p;
    p.Row = RowOfIndex(index);
    p.X = Pos.x();
    // Outside the rows there is no rectangle to measure from, so the offset is 0. Callers treat a
    // negative result as no target.
    p.YInRow = index.isValid() ? Pos.y() - TasksVT->visualRect(index).top() : 0;
    p.ClientWidth = TasksVT->viewport()->width();
    p.LeftMargin = FMetrics.ListLeftMargin;
    p.TopMargin = FMetrics.ListTopMargin;
    p.RightMargin = FMetrics.ListRightMargin;
    return Agenda::AgendaDropTarget(FRows, p);
}

void TTasksSubForm::TasksVTDragOver(QDragMoveEvent *Event, bool Leaving)
{
    // A missing event counts as leaving, which is why the position is read only in the other case.
    const bool leaving = Leaving || !Event;
    const QPoint pos = leaving ? QPoint() : Event->position().toPoint();
    ScrollTimerTag =
        leaving ? 0
                : Agenda::AgendaDragScroll(pos.y(), TasksVT->viewport()->height(), DefaultRowHeight(), false);
    if (ScrollTimerTag != 0) {
        // This runs on every move of the drag; the unique connection keeps the timer from calling
        // ScrollTimerTimer several times per timeout.
        connect(ScrollTimer, &QTimer::timeout, this, &TTasksSubForm::ScrollTimerTimer, Qt::UniqueConnection);
        ScrollTimer->start();
    } else {
        ScrollTimer->stop();
    }
    if (leaving) {
        FShowTargetFrame = false;
        mDropTargetNode = -1;
        FDragDate = 0;
        TasksVT->viewport()->update();
        return;
    }
    const QObject *source = DragSource(Event);
    const bool own = source == TasksVT;
    // Only this list's own rows and those of the to-do list are taken. Other sources are refused
    // before any target frame is shown.
    if (!own && (!source || source->objectName() != agendaInputToDoList)) {
        Event->ignore();
        return;
    }
    // Ctrl copies only within this pane; items from the to-do list are always moved.
    Event->setDropAction(own && (Event->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
    FShowTargetFrame = true;
    mDropTargetNode = DropTargetAt(pos);
    // A date of 0 stands for no valid target, and TasksVTDragDrop uses it in the same way.
    FDragDate = mDropTargetNode >= 0 ? DateOfRow(mDropTargetNode) : 0;
    // An entering drag is taken wherever it comes in, so that its moves arrive.
    if (mDropTargetNode >= 0 || Event->type() == QEvent::DragEnter)
        Event->accept();
    else
        Event->ignore();
    TasksVT->viewport()->update();
}

void TTasksSubForm::ScrollTimerTimer()
{
    // A timeout carries no mouse position, so the row is taken from the cursor. Tag 1 scrolls
    // towards the row above it and tag 2 towards the row below, one row per timeout.
    const QModelIndex under = NodeAtCursor(TasksVT);
    if (!under.isValid())
        return;
    QModelIndex next;
    if (ScrollTimerTag == 1)
        next = TasksVT->indexAbove(under);
    else if (ScrollTimerTag == 2)
        next = TasksVT->indexBelow(under);
    if (next.isValid())
        TasksVT->scrollTo(next, QAbstractItemView::EnsureVisible);
}

void TTasksSubForm::TasksVTDragDrop(QDropEvent *Event)
{
    // A drop is not followed by a leave event, so the scrolling started by TasksVTDragOver has to
    // be stopped here.
    ScrollTimer->stop();
    ScrollTimerTag = 0;
    const QObject *source = DragSource(Event);
    const int target = DropTargetAt(Event->position().toPoint());
    FDragDate = target >= 0 ? DateOfRow(target) : 0;
    const auto finish = [this] {
        mDropTargetNode = -1;
        FShowTargetFrame = false;
        TasksVT->viewport()->update();
    };
    if (FDragDate == 0 || !source) {
        finish();
        Event->ignore();
        return;
    }
    if (source->objectName() == agendaInputToDoList) {
        // The date is copied and the drag state cleared before the to-do pane is called, so its
        // move starts with no target frame left here.
        const TDateTime date = FDragDate;
        FDragDate = 0;
        finish();
        Event->acceptProposedAction();
        if (const auto &move = AgendaToDoPaneServices().MoveFocusedToDoToDate)
            move(qobject_cast<QWidget *>(const_cast<QObject *>(source)), date);
        return;
    }
    if (source != TasksVT) {
        finish();
        Event->ignore();
        return;
    }
    const bool copy = Event->modifiers() & Qt::ControlModifier;
    Event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    Event->accept();
    // DropRows reads FDragDate, which therefore must still hold the target day; it resets the
    // field itself when it is done.
    DropRows(copy);
    finish();
}

// Moves or copies the selected items to FDragDate as one unit: either the transaction is
// committed, or the database and the items in memory both go back.
void TTasksSubForm::DropRows(bool Copy)
{
    const QList<qint64> ids = Agenda::AgendaDropItemIDs(RowsWithSelection());
    // What a cancelled or failed drop puts back in memory, as the rollback does in the database.
    struct TTouched
    {
        TBaseTask *Item;
        std::unique_ptr<QBuffer> Snapshot;
    };
    std::vector<TTouched> touched;
    QList<TBaseTask *> copies;
    // Moved items are restored from their snapshots and lose their modified mark, while copies,
    // which did not exist before, are taken out of Tasks() again. A copy that is no longer in the
    // list is skipped.
    const auto undoInMemory = [&] {
        for (TTouched &t : touched) {
            RestoreItemSnapshot(t.Item, t.Snapshot.get());
            t.Item->SetModified(false);
        }
        for (TBaseTask *c : copies) {
            const int index = Tasks().IndexOfItem(c);
            if (index >= 0)
                Tasks().Delete(index);
        }
    };
    const auto done = [this] {
        UpdateData();
        FDragDate = 0;
    };
    bool cancelled = false;
    try {
        // The transaction lives only inside the try block. Leaving the block without Commit, by a
        // cancel or an exception, rolls it back, so undoInMemory runs after the database has been
        // reset.
        TWriteTransaction transaction(*FDB, 1);
        for (qint64 id : ids) {
            auto *dragged = dynamic_cast<TBaseTask *>(Tasks().FindItem(id));
            // An id that no longer leads to a task is skipped, and the rest of the drop goes on.
            if (!dragged)
                continue;
            TBaseTask *item = dragged;
            if (Copy) {
                item = Tasks().AddNew(agendaInputIsToDo(dragged) ? itToDo : itTask);
                // The copy is noted before it is filled, so that a failure in Assign still removes
                // it.
                copies << item;
                item->Assign(*dragged, false);
            } else {
                touched.push_back({item, std::make_unique<QBuffer>()});
                SnapshotItem(item, touched.back().Snapshot.get());
            }
            const Agenda::TAgendaPeriod dropped =
                Agenda::AgendaDropTimes(FDragDate, item->StartTime(), item->EndTime());
            // The result steers the rest: -1 cancels the whole drop, 0 leaves setting the period
            // and storing to the code below, and after other values nothing more is done for this
            // item.
            const int moved = MoveTaskTimes(*item, dropped.Start, dropped.End, FUndoStack, true);
            if (moved == -1) {
                // The whole drop goes: what moved before the question is rolled back with it.
                cancelled = true;
                break;
            }
            if (moved == 0) {
                // The item's times are read again here, after MoveTaskTimes, and go into the final
                // period together with the dropped ones.
                const Agenda::TAgendaPeriod period =
                    Agenda::AgendaMovedPeriod(dropped, item->StartTime(), item->EndTime());
                item->SetStartTime(period.Start);
                item->SetEndTime(period.End);
                item->Store(true);
            }
        }
        if (!cancelled)
            transaction.Commit();
    } catch (...) {
        undoInMemory();
        // The pane is refreshed after the items are restored and before the error goes on to the
        // caller, so it does not keep showing the abandoned times.
        done();
        throw;
    }
    if (cancelled)
        undoInMemory();
    done();
}
