/*
 * Handles drag and drop over the calendars tree and the menu that puts the selected events into a
 * calendar. An event filter on the tree's viewport sorts each drag by its source, finds the row
 * under the mouse, asks the shared drop rules for a verdict, and either marks the target or
 * carries out the drop. A dropped row changes the account or the order of the list, while dropped
 * events change their calendar or are copied into it. Move and drop events go through the same
 * checks, so what was shown as allowed is what gets done. The menu path skips the filter and hands
 * the selection to the event command instead.
 */
#include "modules/calendar/tasks_form.h"

#include "modules/calendar/editor/calendar_container_source.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_sources.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "controls/planner/base_planner.h"
#include "items/core/accounts.h"
#include "items/core/undo_database.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "modules/calendar/core/calendar_drop_rules.h"
#include "modules/calendar/event_commands.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>

// Rows of the calendars list dragged inside it, events of the views dropped on a calendar, and
// the calendar submenu of the event menus.

namespace {

constexpr int calDropTxtSaving = 1001;

using CalendarView::CalendarDropPositionAt;
using CalendarView::CalendarEventDropAccepted;
using CalendarView::CalendarRowDropAccepted;
using CalendarView::cdpAbove;
using CalendarView::cdpBelow;
using CalendarView::cdpNowhere;
using CalendarView::cdpOn;
using CalendarView::cdrAccount;
using CalendarView::cdrAdd;
using CalendarView::cdrCalendar;
using CalendarView::TCalendarDropPosition;
using CalendarView::TCalendarDropRow;

// Turns a tree row into the plain value that the drop rules judge; no row gives a default one. The
// calendar test must come before the account test, because a calendar's row also answers for the
// account it belongs to.
TCalendarDropRow calDropRowOf(const TTasksForm &Form, const TTreeNode *Node)
{
    if (!Node)
        return {};
    if (Form.CalendarsRowIsAdd(Node))
        return {cdrAdd, 0, ctTasks, false};
    if (TCalendar *calendar = Form.NodeCalendar(Node))
        // On a shared database a calendar the user may not write takes no events either.
        return {cdrCalendar, calendar->idAccount(), calendar->CalendarType(),
                calendar->IsReadOnly() || calendar->NetworkReadOnly()};
    if (Form.NodeAccount(Node))
        return {cdrAccount, Form.NodeAccountID(Node), ctTasks, false};
    return {};
}

TAttachMode calDropAttachMode(TCalendarDropPosition Position)
{
    switch (Position) {
    case cdpAbove:
        return TAttachMode::InsertBefore;
    case cdpBelow:
        return TAttachMode::InsertAfter;
    default:
        return TAttachMode::AddChildLast;
    }
}

// A row found again after the list was filled anew: by its calendar's or its account's id.
struct TCalDropRowKey
{
    // Tells which kind of id the key holds. Without it a calendar and an account with the same
    // number could not be told apart.
    bool Account = false;
    qint64 ID = 0;
};

// Walks all rows and returns the first match, or null when the list no longer has one.
TTreeNode *calDropFindRow(const TTasksForm &Form, const TCalDropRowKey &Key)
{
    for (TTreeNode *node : Form.CalendarsModel->allNodes()) {
        if (Key.Account) {
            // Calendar rows are passed over here, since they report their account's id too and one
            // of them could be returned in place of the account's own row.
            if (!Form.NodeCalendar(node) && Form.NodeAccount(node) && Form.NodeAccountID(node) == Key.ID)
                return node;
        } else if (TCalendar *calendar = Form.NodeCalendar(node); calendar && calendar->idItem() == Key.ID) {
            return node;
        }
    }
    return nullptr;
}

// Decides the drags over the list before the tree does: its own rows by the list's rules, events
// from the window's planners only onto a calendar. Other drags are left to the tree.
class TCalendarDropFilter : public QObject
{
public:
    // Filter and line are both children of the viewport: they are destroyed with it, and the line
    // can be placed directly in the coordinates that visualRect returns.
    TCalendarDropFilter(TTasksForm *Form, QWidget *Viewport) : QObject(Viewport), m_form(Form)
    {
        m_line = new QWidget(Viewport);
        m_line->setObjectName(QStringLiteral("CalendarsDropLine"));
        // The line lies close to the mouse, so it must not become the widget that receives mouse
        // events there.
        m_line->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Drawn in the text colour, which stands out in the light and the dark look alike.
        m_line->setBackgroundRole(QPalette::Text);
        m_line->setAutoFillBackground(true);
        m_line->hide();
    }

protected:
    // Returning true keeps the event from the tree, returning false lets the tree handle it as
    // usual. A leaving drag only clears the marks and is still passed on.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            // One cast serves both events, because QDragEnterEvent derives from QDragMoveEvent.
            return dragMove(static_cast<QDragMoveEvent *>(Event), Event->type() == QEvent::DragEnter);
        case QEvent::Drop:
            return drop(static_cast<QDropEvent *>(Event));
        case QEvent::DragLeave:
            showIndicator({}, cdpNowhere);
            break;
        default:
            break;
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    enum TDragKind { dkOther, dkRows, dkEvents };

    // DropSource, when set, takes the place of the event's own source. A drag from another
    // application has a null source and ends as dkOther. A planner counts only if it lies inside
    // this form, since dropEvents works on this form's selection and not on the dragged data.
    TDragKind kindOf(const QDropEvent *Event) const
    {
        const QObject *source = m_form->DropSource ? m_form->DropSource() : Event->source();
        if (source && source == m_form->CalendarsVT)
            return dkRows;
        const auto *planner = qobject_cast<const TSPBasePlanner *>(source);
        if (planner && m_form->isAncestorOf(planner) && Event->mimeData() &&
            Event->mimeData()->hasFormat(QString::fromLatin1(PlannerItemsMimeType)))
            return dkEvents;
        return dkOther;
    }

    bool copying() const
    {
        // The keyboard is asked for its present state, because the modifiers remembered from the
        // last input event can be out of date while a drag runs.
        const Qt::KeyboardModifiers modifiers =
            m_form->DropModifiers ? m_form->DropModifiers() : QGuiApplication::queryKeyboardModifiers();
        return modifiers.testFlag(Qt::ControlModifier);
    }

    // The row under Pos and where on it the drag rests.
    TTreeNode *targetAt(QPoint Pos, TCalendarDropPosition &Position) const
    {
        const QModelIndex index = m_form->CalendarsVT->indexAt(Pos);
        TTreeNode *node = m_form->CalendarsModel->nodeOf(index);
        const QRect rect = m_form->CalendarsVT->visualRect(index);
        Position = node ? CalendarDropPositionAt(Pos.y(), rect.top(), rect.height()) : cdpNowhere;
        return Position == cdpNowhere ? nullptr : node;
    }

    // The dragged row is taken to be the focused one; the mime data is not read. The add row
    // cannot be dragged.
    TTreeNode *draggedRow() const
    {
        TTreeNode *row = m_form->CalendarsFocusedRow();
        return row && !m_form->CalendarsRowIsAdd(row) ? row : nullptr;
    }

    bool accepted(TDragKind Kind, TTreeNode *Target, TCalendarDropPosition Position) const
    {
        const TCalendarDropRow target = calDropRowOf(*m_form, Target);
        if (Kind == dkEvents)
            return CalendarEventDropAccepted(target, Position);
        TTreeNode *dragged = draggedRow();
        return dragged &&
               CalendarRowDropAccepted(calDropRowOf(*m_form, dragged), target, Position, dragged == Target);
    }

    bool dragMove(QDragMoveEvent *Event, bool Enter)
    {
        const TDragKind kind = kindOf(Event);
        if (kind == dkOther)
            return false;
        TCalendarDropPosition position;
        TTreeNode *target = targetAt(Event->position().toPoint(), position);
        const bool ok = accepted(kind, target, position);
        // The action set here only tells the user whether a copy or a move would follow; drop
        // reads the key again for itself.
        Event->setDropAction(copying() ? Qt::CopyAction : Qt::MoveAction);
        // The enter is taken whatever lies under the mouse, so that the moves keep coming.
        Event->setAccepted(ok || Enter);
        // Only dragged rows get a mark. For events and for refused targets the invalid index
        // clears whatever was shown before.
        showIndicator(ok && kind == dkRows ? m_form->CalendarsModel->indexOf(target) : QModelIndex(),
                      position);
        return true;
    }

    bool drop(QDropEvent *Event)
    {
        const TDragKind kind = kindOf(Event);
        if (kind == dkOther)
            return false;
        showIndicator({}, cdpNowhere);
        TCalendarDropPosition position;
        TTreeNode *target = targetAt(Event->position().toPoint(), position);
        // A refused drop is still reported as handled, otherwise the tree would go on to apply its
        // own drop.
        if (!accepted(kind, target, position)) {
            Event->ignore();
            return true;
        }
        // Ctrl is kept in a variable because the event's action is set to copy below in either
        // case and no longer tells the two apart.
        const bool copy = copying();
        // Copy: the dragging view must not take the rows away as a move would.
        Event->setDropAction(Qt::CopyAction);
        Event->accept();
        if (kind == dkEvents)
            dropEvents(target, copy);
        else
            dropRow(draggedRow(), target, position, copy);
        return true;
    }

    // Applies the drop to the form's selection, a comma-separated list of ids. Ids that lead to no
    // task, and read-only events, are skipped even when copying. With "12,15,18" selected and 15
    // read-only, a Ctrl drop adds copies of 12 and 18 only. If nothing was changed, there is
    // neither a store nor a rebuild.
    void dropEvents(TTreeNode *Target, bool Copy)
    {
        TCalendar *calendar = m_form->NodeCalendar(Target);
        if (!calendar)
            return;
        const qint32 idCalendar = calendar->idCalendar();
        TTaskList &list = m_form->Tasks();
        bool changed = false;
        for (const QString &id : m_form->GetSelection(false).split(u',', Qt::SkipEmptyParts)) {
            auto *event = dynamic_cast<TTask *>(list.FindItem(id.toLongLong()));
            if (!event || event->ReadOnly())
                continue;
            if (Copy) {
                TTask *copy = list.AddNew();
                copy->Assign(*event, false);
                // Set after Assign, so that the target calendar stands whatever Assign has copied.
                copy->SetidCalendar(idCalendar);
            } else {
                event->SetidCalendar(idCalendar);
            }
            changed = true;
        }
        if (!changed)
            return;
        {
            OpenStatus(LangText(calDropTxtSaving), 1, false);
            // The guard closes the status at the end of this block, before the view is rebuilt,
            // and also if Store throws.
            const auto closing = qScopeGuard([] { CloseStatus(); });
            list.Store(false, [](int Done, int Last) { SetStatusProgress(Done, Last); });
        }
        m_form->RebuildView(true, false, QString(), false);
    }

    // Only calendars can be copied; an account's row is moved within the list whether or not Ctrl
    // is held. A calendar takes the account of the target row, be that the account itself or
    // another calendar in it.
    void dropRow(TTreeNode *Dragged, TTreeNode *Target, TCalendarDropPosition Position, bool Copy)
    {
        if (!Dragged || !Target)
            return;
        if (TCalendar *calendar = m_form->NodeCalendar(Dragged)) {
            const qint32 idAccount = m_form->NodeAccountID(Target);
            if (Copy) {
                TCalendar *fresh = m_form->Calendars().AddNew();
                fresh->Assign(*calendar, false);
                // A copy has no feed or built-in role behind it: it is an ordinary calendar.
                if (fresh->CalendarType() != ctTasks)
                    fresh->SetCalendarType(ctTasks);
                fresh->SetidAccount(idAccount);
                fresh->Store(false);
                const TCalDropRowKey freshKey{false, fresh->idItem()};
                // Both keys must be taken before the reload, while Target still points to a row. A
                // drop beside calendar 7 gives {false, 7}, a drop on the row of account 3 gives
                // {true, 3}.
                const TCalDropRowKey targetKey{!m_form->NodeCalendar(Target),
                                               m_form->NodeCalendar(Target)
                                                   ? m_form->NodeCalendar(Target)->idItem()
                                                   : qint64(m_form->NodeAccountID(Target))};
                // The new calendar needs a row of its own: the list is filled anew, rows found again.
                m_form->LoadCalendarsTree();
                Dragged = calDropFindRow(*m_form, freshKey);
                Target = calDropFindRow(*m_form, targetKey);
                if (!Dragged || !Target)
                    return;
            } else {
                calendar->SetidAccount(idAccount);
            }
        }
        m_form->CalendarsModel->moveNode(Dragged, Target, calDropAttachMode(Position));
        // A collapsed target would hide the row just placed under it.
        if (Position == cdpOn)
            m_form->CalendarsVT->expand(m_form->CalendarsModel->indexOf(Target));
        m_form->StoreCalendarsOrder();
    }

    // A line above or below the target row; a row dropped on is shown as the tree's drop target.
    void showIndicator(const QModelIndex &Target, TCalendarDropPosition Position)
    {
        TListTreeView *tree = m_form->CalendarsVT;
        const bool on = Target.isValid() && Position == cdpOn;
        tree->setDropState(on ? Target : QModelIndex(), on ? TDropMode::OnNode : TDropMode::Nowhere, on);
        // An invalid target hides the line whatever the position says, so callers may pass any
        // position with it.
        if (!Target.isValid() || (Position != cdpAbove && Position != cdpBelow)) {
            m_line->hide();
            return;
        }
        const QRect rect = tree->visualRect(Target);
        const int y = Position == cdpAbove ? rect.top() : rect.bottom();
        // The line is two pixels high and starts at the row's own indent. For a row with top 40
        // and height 20, above covers pixels 39 and 40; bottom() is 59, so below covers 58 and 59.
        m_line->setGeometry(rect.left(), y - 1, tree->viewport()->width() - rect.left(), 2);
        m_line->show();
        m_line->raise();
    }

    TTasksForm *m_form;
    QWidget *m_line;
};

} // namespace

// Call once, after the tree exists: each call installs a further filter with its own line. The
// filter sits on the viewport because that is where an item view receives its drag events.
void TTasksForm::wireCalendarDrops()
{
    if (!CalendarsVT)
        return;
    CalendarsVT->setDragEnabled(true);
    CalendarsVT->setAcceptDrops(true);
    CalendarsVT->viewport()->setAcceptDrops(true);
    CalendarsVT->viewport()->installEventFilter(new TCalendarDropFilter(this, CalendarsVT->viewport()));
}

void TTasksForm::CalendarMIPopup(QMenu *Menu)
{
    if (!Menu || !FDB)
        return;
    // Stays at -1 when the current item is not a task, so no event's calendar is passed as the
    // current one.
    qint64 current = -1;
    if (auto *event = dynamic_cast<TTask *>(CurrentItem()))
        current = event->idCalendar();
    TCalendarList calendars(FDB);
    calendars.LoadAll();
    TCalendarContainerSource source(*FDB, calendars);
    // The click handler captures only the form, since the calendar list and its source are locals
    // that end with this call.
    BuildCalendarMenu(
        Menu, [this](QAction *Entry) { CalendarMIClick(Entry); }, source, current,
        !GetSelection(true).isEmpty());
}

// The entry's tag carries the id of the chosen calendar. The selection is read at the click, not
// when the menu was filled.
void TTasksForm::CalendarMIClick(QAction *Entry)
{
    if (!Entry)
        return;
    SetEventsCalendar(GetSelection(true), Tasks(), qint32(MenuItemTag(Entry)),
                      static_cast<TItemUndoStack *>(CalendarUndoStack));
}
