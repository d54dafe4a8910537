/*
 * Turns mouse, keyboard, wheel and drag input on the planner into selection changes, item edits,
 * resizes and moves. A press records the cell, the item and the part of it that was hit; later
 * moves, the release and the edit timer act on that recorded state. Keys move a focus cell whose
 * start cell anchors the selection, or create an item from a typed character and hand that
 * character to the in-place editor. Editing runs from StartEdit to EndEdit, which commits or
 * discards the text and drops the editor. Drag events pass through DragOver for the preview and
 * DragDrop for the change. Owner handlers run in the middle of many of these steps and may free
 * items or the planner itself, hence the repeated lookups and guarded pointers.
 */
#include "controls/planner/base_planner.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace {

// Durations held as fractions of a day are inexact, so half an hour times 1440 may come out just
// under 30. A plain cast would cut that to 29, while rounding gives 30.
int nearest(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// Dates count in whole days with the time as the fraction: 10.0 is midnight and gives false,
// 10.375 is nine in the morning and gives true.
bool hasTimeOfDay(TDateTime value)
{
    return value != std::floor(value);
}

// One day is 1.0, so a minute is 1/1440 of it.
constexpr TDateTime OneMinute = 1.0 / 1440.0;

// Tells whether the item is still in the source. Callers ask again after each call that may have
// freed the item and before they touch it. A null source holds nothing.
bool holds(const TSPCustomSource *source, const TSPPlanItem *item)
{
    return source && source->IndexOf(item) >= 0;
}

// Besides plan items, rows of the agenda pane and of the to-do pane may be dropped on a cell: the
// owner's drop handler moves the pane's focused item there. They carry a format of their own, so that nothing
// else that takes plan items mistakes them for the calendar's selection.
bool plannerTakesDrag(const QMimeData *data)
{
    return data && (data->hasFormat(QString::fromLatin1(PlannerItemsMimeType)) ||
                    data->hasFormat(QStringLiteral("application/x-qrvl-agenda-rows")) ||
                    data->hasFormat(QStringLiteral("application/x-qrvl-todo-pane-rows")));
}

} // namespace

// ---- editor

TSPInplaceEdit::TSPInplaceEdit(TSPBasePlanner *Planner)
    : QPlainTextEdit(Planner->viewport()), FPlanner(Planner)
{
    // The editor is a child of the viewport, so its geometry is in viewport coordinates and it
    // dies with the planner at the latest.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(false);
    setFocusPolicy(Qt::ClickFocus);
    setViewportMargins(2, 0, 2, 0);
    document()->setDocumentMargin(0);
}

void TSPInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    // EndEdit clears FPlanner when it lets go of the editor, which then lives on until its
    // deferred deletion.
    if (!FPlanner) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Only the key is compared, not the modifiers, so Shift+Return ends the edit too and does not
    // break the line. EndEdit deletes the editor later rather than at once, which lets this
    // handler return normally.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FPlanner->EndEdit(true);
        return;
    case Qt::Key_Escape:
        FPlanner->EndEdit(false);
        return;
    default:
        QPlainTextEdit::keyPressEvent(event);
    }
}

// Losing the focus commits the text. When EndEdit itself causes the loss, FEnding stops the second
// call.
void TSPInplaceEdit::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (FPlanner)
        FPlanner->EndEdit(true);
}

// ---- selection

void TSPBasePlanner::SetSelection(const TSPCellRect &Value)
{
    const TSPCellRect previous = FSelection;
    FSelection = NormalizeSelection(Value, FSelectionFlow);
    if (!FWindowExists || FSelection == previous)
        return;
    // A top row of -1 lies above the scrolled rows, so there is nothing to scroll to.
    if (FSelection.Top >= 0) {
        if (FSelection.Top < FTopRow)
            SetTopRow(FSelection.Top);
        else if (FTopRow < FSelection.Top + 1 - PageRows())
            SetTopRow(FSelection.Top + 1 - PageRows());
    }
    InvalidateCells();
}

void TSPBasePlanner::SetSelectionFlow(TSPSelectionFlow Value)
{
    if (FSelectionFlow == Value)
        return;
    FSelectionFlow = Value;
    InvalidateCells();
}

bool TSPBasePlanner::IsCellSelected(int ACol, int ARow) const
{
    return CellInSelection(FSelection, FSelectionFlow, FRowCount, FColumns.Count(), ACol, ARow);
}

void TSPBasePlanner::AddToSelected(TSPPlanItem *Item)
{
    FSelectedItems.append(Item);
    InvalidateCells();
}

// ---- mouse

TSPPlanItem *TSPBasePlanner::itemAt(int X, int Y)
{
    if (OnMoreRectClicked && MoreRect(X, Y))
        return nullptr;
    return FindItemAtPos(X, Y);
}

TSPDisplayItem *TSPBasePlanner::DisplayItemAt(const QPoint &P)
{
    TSPPlanItem *item = itemAt(P.x(), P.y());
    if (!item)
        return nullptr;
    int col, row;
    GetCellAtPos(P.x(), P.y(), col, row);
    return FindDisplayItem(item, col, row);
}

// Works from the position of the last press or hover. FMousePos is not updated while the left
// button is held, so during a drag this still refers to the starting point.
TSPDisplayItem *TSPBasePlanner::DisplayItemUnderMouse()
{
    if (!FItemUnderMouse)
        return nullptr;
    int col, row;
    GetCellAtPos(FMousePos.x(), FMousePos.y(), col, row);
    return FindDisplayItem(FItemUnderMouse, col, row);
}

void TSPBasePlanner::mousePressEvent(QMouseEvent *event)
{
    FDoubleClickRelease = false;
    mouseDown(event, false);
}

// The second press goes through the ordinary press logic, but the pending edit is dropped and the
// flag makes the coming release skip click(), which would otherwise start the edit timer again.
void TSPBasePlanner::mouseDoubleClickEvent(QMouseEvent *event)
{
    mouseDown(event, true);
    FItemToEdit = nullptr;
    FDoubleClickRelease = true;
    if (OnDblClick)
        OnDblClick(this);
}

// Records what later moves and the release depend on: the cell, the item, the part hit and the
// anchor of the selection. Ctrl toggles the item, Shift selects a time range, and a press on an
// edge begins a resize whatever the modifiers.
void TSPBasePlanner::mouseDown(QMouseEvent *event, bool doubleClick)
{
    const int X = event->position().toPoint().x(), Y = event->position().toPoint().y();
    FMouseDownPos = QPoint(X, Y);
    FCornerButtonPressed = false;
    if (!doubleClick)
        setFocus(Qt::MouseFocusReason);
    int ACol, ARow;
    GetCellAtPos(X, Y, ACol, ARow);
    FItemToEditCol = ACol;
    FItemToEditRow = ARow;
    FItemUnderMouse = itemAt(X, Y);
    FMousePos = FMouseDownPos;
    // An edit of another item is committed before the press changes the selection; a press on the
    // edited item does not end it here.
    if (FEditItem != FItemUnderMouse)
        EndEdit(true);
    FItemToEdit = nullptr;

    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
    if (TSPPlanItem *item = FItemUnderMouse) {
        // A press on the corner button leaves the selection alone and skips OnMouseDown. The flag
        // then makes mouse moves do nothing until the release.
        if (OnCornerButtonClick && item->CornerButtonRect.contains(FMouseDownPos)) {
            FCornerButtonPressed = true;
            return;
        }
        const TSPItemHit hit = GetItemHit(item, FMouseDownPos);
        // In a right-to-left layout the left edge of an item is its end, so left and right swap
        // their meaning; top and bottom do not.
        const bool rtl = RightToLeft();
        TSPItemResize resize = irNone;
        switch (hit) {
        case ihLeft:
            resize = rtl ? irEnd : irStart;
            break;
        case ihTop:
            resize = irStart;
            break;
        case ihRight:
            resize = rtl ? irStart : irEnd;
            break;
        case ihBottom:
            resize = irEnd;
            break;
        default:
            break;
        }
        if (ctrl && resize == irNone) {
            if (!FSelectedItems.removeOne(item))
                FSelectedItems.append(item);
            FLastClicked = item;
        } else if (shift && resize == irNone) {
            // The remembered item may have left the source since it was clicked, so it is looked
            // up before its times are read. If it is gone, the range starts afresh at the item
            // clicked now.
            if (FLastClicked && FSource && FSource->IndexOf(FLastClicked) >= 0) {
                const TDateTime from = std::min(FLastClicked->StartTime(), item->StartTime());
                const TDateTime to = std::max(FLastClicked->EndTime(), item->EndTime());
                FSelectedItems.clear();
                for (int i = 0; i < FSource->Count(); ++i) {
                    TSPPlanItem *candidate = FSource->Items(i);
                    // Only items lying wholly inside the span are taken. With clicks on items at
                    // 9:00-10:00 and 11:00-12:00, one at 9:30-11:30 is selected and one at
                    // 8:30-9:30 is not. FLastClicked stays put, so a further Shift-click measures
                    // from the same item.
                    if (candidate->StartTime() >= from && candidate->EndTime() <= to)
                        FSelectedItems.append(candidate);
                }
            } else {
                FSelectedItems = {item};
                FLastClicked = item;
            }
        } else {
            // A right press on an already selected item keeps the whole selection, so that it can
            // be acted on as a group. Any other button reduces the selection to the item pressed.
            if (event->button() != Qt::RightButton)
                FSelectedItems.clear();
            if (!shift && !ctrl && !FSelectedItems.contains(item))
                FSelectedItems.clear();
            if (!FSelectedItems.contains(item))
                FSelectedItems.append(item);
            EndEdit(true);
            FItemResize = resize;
            FItemHit = hit;
            FLastClicked = item;
        }
        FStartSelectCol = FFocusCol = ACol;
        FStartSelectRow = FFocusRow = ARow;
        SetSelection({ACol, ARow, ACol, ARow});
        InvalidateCells();
    } else {
        if (!FSelectedItems.isEmpty())
            InvalidateCells();
        FSelectedItems.clear();
        if (IsValidCell(ACol, ARow)) {
            FFocusCol = ACol;
            FFocusRow = ARow;
            // With Shift the anchor cell stays and the selection stretches to the new cell;
            // otherwise this cell becomes the anchor for later drags and Shift-clicks.
            if (shift) {
                SetSelection({FStartSelectCol, FStartSelectRow, ACol, ARow});
            } else {
                FStartSelectCol = ACol;
                FStartSelectRow = ARow;
                SetSelection({ACol, ARow, ACol, ARow});
            }
        } else {
            InvalidateCells();
        }
    }
    if (OnMouseDown)
        OnMouseDown(this, event);
}

// With the left button held, a move extends the cell selection, resizes an item or starts a drag,
// depending on what the press recorded. Without it, the hovered item and the cursor shape are
// updated.
void TSPBasePlanner::mouseMoveEvent(QMouseEvent *event)
{
    if (FCornerButtonPressed)
        return;
    const int X = event->position().toPoint().x(), Y = event->position().toPoint().y();
    int col, row;
    QRect cell;
    GetCellAtPos(X, Y, col, row, cell);
    if (event->buttons() & Qt::LeftButton) {
        if (FSelectedItems.isEmpty()) {
            if (IsValidCell(col, row)) {
                FFocusCol = col;
                FFocusRow = row;
                SetSelection({FStartSelectCol, FStartSelectRow, col, row});
            }
        } else if (CanModify()) {
            if (FItemResize != irNone && FItemUnderMouse) {
                mouseMoveResize(col, row, cell, Y);
            } else if (IsValidCell(col, row)) {
                EndEdit(false);
                TSPPlanItem *item = FItemUnderMouse;
                // The drag needs more than 5 pixels of travel on either axis, so a slightly shaky
                // click stays a click. The hit is tested at the press position, not where the
                // pointer is now.
                if (item && GetItemHit(item, FMouseDownPos) != ihNone && !item->ReadOnly &&
                    (std::abs(X - FMouseDownPos.x()) > 5 || std::abs(Y - FMouseDownPos.y()) > 5)) {
                    FDragItem = item;
                    // The handlers and the drag's own event loop may destroy the planner. Each
                    // later step checks the guarded pointer, and the function returns before
                    // touching a member of a destroyed object.
                    const QPointer<TSPBasePlanner> self(this);
                    if (OnStartDrag)
                        OnStartDrag(this);
                    if (self)
                        ExecDrag();
                    if (self && OnEndDrag)
                        OnEndDrag(this);
                    if (!self)
                        return;
                }
            }
        }
    } else {
        TSPPlanItem *item = itemAt(X, Y);
        FMousePos = QPoint(X, Y);
        if (item != FItemUnderMouse) {
            FItemUnderMouse = item;
            QToolTip::hideText();
            InvalidateCells();
        } else if (item && !item->CornerButtonRect.isEmpty()) {
            InvalidateCells();
        }
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (item && CanModify() && !item->ReadOnly) {
            switch (GetItemHit(item, QPoint(X, Y))) {
            case ihLeft:
            case ihRight:
                shape = Qt::SizeHorCursor;
                break;
            case ihTop:
            case ihBottom:
                shape = Qt::SizeVerCursor;
                break;
            case ihSelect:
                shape = Qt::SizeAllCursor;
                break;
            default:
                break;
            }
        }
        viewport()->setCursor(shape);
    }
    if (OnMouseMove)
        OnMouseMove(this, event);
}

// Moves the dragged edge to the cell under the pointer, either snapped to a quarter hour or by the
// distance between the anchor cell and this one. The item changes at once but is saved only on
// release, which leaves Escape free to revert it.
void TSPBasePlanner::mouseMoveResize(int col, int row, const QRect &cell, int Y)
{
    TSPPlanItem *item = FItemUnderMouse;
    FItemToEditCol = col;
    FItemToEditRow = row;
    TDateTime CS, CE;
    GetCellDates(col, row, CS, CE);
    // Cells of half an hour or an hour snap the dragged edge to quarter hours under the pointer.
    TDateTime snap = -1;
    const int cellMinutes = nearest((CE - CS) * 1440.0);
    if (col >= 0 && row >= 0 && (cellMinutes == 30 || cellMinutes == 60) && row < RowCount()) {
        const TDateTime length = CE - CS;
        const int k = nearest(length / (15 * OneMinute));
        const double f = double(Y - cell.top() - 1) / GetRowHeights(row);
        // The integer division gives 1 for a 30-minute cell and 0 for a 60-minute one, which
        // together with the 45 minutes taken off below lets the end fall on the close of the
        // quarter under the pointer. For the start edge, 0.2 makes it jump to the next quarter a
        // little early.
        const double a = FItemResize == irEnd ? double(30 / cellMinutes) : 0.2;
        snap = length * std::trunc(k * (f + a)) / k;
    }
    if (item->ReadOnly)
        return;
    // With grouping on, an edge cannot be dragged into the cells of another resource; the item
    // keeps its last valid size there.
    if (FGroupBy != grNone)
        if (TSPPlannerResource *resource = GetResourceAt(col, row);
            resource && resource->Name() != item->Resource())
            return;
    if (FItemResize == irStart) {
        if (CS > 0 && CS < item->EndTime()) {
            TDateTime anchorStart, anchorEnd;
            GetCellDates(FStartSelectCol, FStartSelectRow, anchorStart, anchorEnd);
            // Without snapping the edge keeps its offset within the cell. With day cells, a start
            // of 10.375 dragged from day 10 to day 12 becomes 12.375.
            const TDateTime start = snap >= 0 ? CS + snap : item->StartTime() + (CS - anchorStart);
            if (start < item->EndTime()) {
                item->SetStartTime(start);
                // The anchor follows the edge, so the next move adds only the further distance.
                // With the old anchor, the same distance would be added again on each move.
                FStartSelectCol = col;
                FStartSelectRow = row;
                SetSelection({col, row, col, row});
            }
        }
    } else if (FItemResize == irEnd) {
        if (CE >= 0 && CE > item->StartTime()) {
            TDateTime anchorStart, anchorEnd;
            GetCellDates(FStartSelectCol, FStartSelectRow, anchorStart, anchorEnd);
            // In a cell from 9:00 to 10:00 with the pointer 0.3 of the way down, snap is 15
            // minutes and the end becomes 10:00 + 15 - 45 = 9:30. In a cell from 9:00 to 9:30 at
            // 0.25, snap is 30 minutes and the end becomes 9:15.
            const TDateTime end = snap >= 0 ? CE + snap - 45 * OneMinute : item->EndTime() + (CE - anchorEnd);
            if (end > item->StartTime()) {
                item->SetEndTime(end);
                FStartSelectCol = col;
                FStartSelectRow = row;
                SetSelection({col, row, col, row});
            }
        }
    }
}

void TSPBasePlanner::mouseReleaseEvent(QMouseEvent *event)
{
    const bool doubleClickRelease = std::exchange(FDoubleClickRelease, false);
    if (!doubleClickRelease && event->button() == Qt::LeftButton &&
        viewport()->rect().contains(event->position().toPoint()))
        click();
    FCornerButtonPressed = false;
    if (FItemResize != irNone && FItemUnderMouse) {
        // The mode is cleared before Save, so a handler that runs during the save no longer finds
        // a resize in progress.
        FItemResize = irNone;
        FItemUnderMouse->Save();
    }
    FItemResize = irNone;
    if (OnCornerButtonClick && FItemUnderMouse &&
        FItemUnderMouse->CornerButtonRect.contains(event->position().toPoint())) {
        OnCornerButtonClick(this, FItemUnderMouse);
        return;
    }
    if (OnMouseUp)
        OnMouseUp(this, event);
    const QPoint pos = event->position().toPoint();
    if (OnMoreRectClicked)
        if (TSPMoreRect *more = MoreRect(pos.x(), pos.y()))
            OnMoreRectClicked(more);
}

void TSPBasePlanner::CancelPendingEdit()
{
    FEditTimer->stop();
    FItemToEdit = nullptr;
    if (Editing())
        EndEdit(false);
}

// A click on the content of the only selected item does not open the editor at once but waits for
// the double-click interval, so that a second press can still cancel it.
void TSPBasePlanner::click()
{
    if (OnClick)
        OnClick(this);
    FItemToEdit = nullptr;
    if (!NoEdits && CanModify() && FSelectedItems.size() == 1 && FSelectedItems.first() == FItemUnderMouse &&
        !FItemUnderMouse->ReadOnly && FItemHit == ihContent) {
        FItemToEdit = FItemUnderMouse;
        FEditTimer->start(QApplication::doubleClickInterval());
    }
}

void TSPBasePlanner::editTimer()
{
    FEditTimer->stop();
    if (FItemToEdit && hasFocus()) {
        // The pointer must still be on the item; hovering elsewhere in the meantime has changed
        // FItemUnderMouse and the edit is dropped.
        if (!FDragging && FItemToEdit == FItemUnderMouse)
            StartEdit(FItemToEdit);
        FItemToEdit = nullptr;
    }
}

// ---- editing

bool TSPBasePlanner::Editing() const
{
    return FEditor && FEditor->isVisible() && FEditItem;
}

// Opens the editor over the item, ending any edit of another item first. Items that may not be
// changed, or whose editor rectangle is empty, are left alone and no editor is shown.
void TSPBasePlanner::StartEdit(TSPPlanItem *Item)
{
    if (Item != FEditItem)
        EndEdit(true);
    FItemToEdit = nullptr;
    if (!Item || !CanModify() || Item->ReadOnly)
        return;
    const QRect R = GetEditorRect(Item, FItemToEditCol, FItemToEditRow);
    if (R.width() <= 0 || R.height() <= 0)
        return;
    FEditItem = Item;
    if (!FEditor)
        FEditor = new TSPInplaceEdit(this);
    FEditor->setGeometry(R);
    // An item with notes but no title has its notes edited. EndEdit repeats this test to decide
    // where the text goes, so the two must agree.
    const bool notes = Item->Title().isEmpty() && !Item->Notes().isEmpty();
    FEditor->setPlainText(notes ? Item->Notes() : Item->Title());
    FEditor->show();
    FEditor->setFocus(Qt::OtherFocusReason);
    FEditor->selectAll();
}

// Commits or discards the edit and then releases the editor. It can be called when nothing is
// being edited, in which case it just clears the pending state.
void TSPBasePlanner::EndEdit(bool Save)
{
    // Moving the focus, hiding the editor and the item's change handlers can all lead back here,
    // so nested calls return at once.
    if (FEnding)
        return;
    FEnding = true;
    if (FEditor && FEditor->isVisible() && FEditItem) {
        // The item is taken out of FEditItem before any handler runs, so Editing() already answers
        // false while the change is being reported.
        TSPPlanItem *item = std::exchange(FEditItem, nullptr);
        const bool typed = std::exchange(FEditItemTyped, false);
        if (Save) {
            const QString text = FEditor->toPlainText();
            if (item->Title().isEmpty() && !item->Notes().isEmpty())
                item->SetNotes(text);
            else
                item->SetTitle(text);
            // The owner may refuse the change by freeing the item in its change handler.
            if (holds(FSource, item))
                item->Save();
        } else if (typed && FSource && FSource->IndexOf(item) >= 0) {
            delete item; // leaves the source, which tells every planner
        }
        if (FEditor->hasFocus())
            setFocus(Qt::OtherFocusReason);
    }
    FEditItemTyped = false;
    FEditItem = nullptr;
    if (FEditor) {
        TSPInplaceEdit *editor = FEditor;
        FEditor = nullptr;
        // Until its deferred deletion the editor may still lose the focus, when the planner may
        // already be half destroyed: it no longer reports to it.
        editor->FPlanner = nullptr;
        editor->hide();
        editor->deleteLater();
    }
    FItemToEdit = nullptr;
    FEnding = false;
}

// ---- keys

void TSPBasePlanner::keyPressEvent(QKeyEvent *event)
{
    // The second number is the direction code that MoveFocus switches on; the two must be kept in
    // step.
    static const struct
    {
        int key;
        int direction;
    } moves[] = {
        {Qt::Key_PageUp, 4}, {Qt::Key_PageDown, 5}, {Qt::Key_End, 7},   {Qt::Key_Home, 6},
        {Qt::Key_Left, 0},   {Qt::Key_Up, 2},       {Qt::Key_Right, 1}, {Qt::Key_Down, 3},
    };
    if (event->key() == Qt::Key_Escape) {
        EndEdit(false);
        // The resize has changed the item but not saved it. Clearing the mode after the revert
        // keeps the coming mouse release from saving.
        if (FItemResize != irNone && FItemUnderMouse) {
            FItemUnderMouse->Revert();
            FItemResize = irNone;
        }
        if (OnKeyDown)
            OnKeyDown(this, event);
        return;
    }
    for (const auto &move : moves)
        if (move.key == event->key()) {
            FSelectedItems.clear();
            MoveFocus(move.direction, event->modifiers() & Qt::ShiftModifier);
            if (OnKeyDown)
                OnKeyDown(this, event);
            return;
        }
    if (OnKeyDown)
        OnKeyDown(this, event);
    keyPress(event);
}

// Creates an item over the selected cells and starts editing it with the character typed. The
// insertion may be refused during the update or by AcceptItem; in the latter case the item is
// deleted here.
void TSPBasePlanner::keyPress(QKeyEvent *event)
{
    const QString text = event->text();
    QString resource;
    TDateTime start, end;
    // Only a printable character starts a new item: Delete and Backspace carry control
    // characters too (0x7f, 0x08), and must not make an item titled with one.
    if (text.isEmpty() || !text.at(0).isPrint() || !FSelectedItems.isEmpty() ||
        !AllowNewItem(resource, start, end)) {
        // Not ours: the window's shortcuts and parents may still want the key.
        event->ignore();
        if (OnKeyPress)
            OnKeyPress(this, event);
        return;
    }
    FSource->BeginUpdate();
    TSPPlanItem *item = FSource->AddItem(resource, QString(), QString(), QString(), start, end,
                                         FSelection.Top == -1, false, clNone, bsBusy, -1, QString());
    FSelectedItems.append(item);
    DoInsertItem(item);
    FSource->EndUpdate();
    if (FSource->IndexOf(item) < 0)
        return; // the owner refused it while it was inserted
    if (!AcceptItem(item, 0)) {
        delete item;
        return;
    }
    FEditItemTyped = true;
    FItemToEditCol = FSelection.Left;
    FItemToEditRow = FSelection.Top;
    StartEdit(item);
    if (FEditItem != item)
        return;
    // StartEdit ends any earlier edit first, which clears the flag.
    FEditItemTyped = true;
    // The key that created the item is sent on to the new editor, otherwise the first letter of
    // the title would be lost.
    QKeyEvent typed(QEvent::KeyPress, event->key(), event->modifiers(), text);
    QCoreApplication::sendEvent(FEditor, &typed);
}

// Yields the resource and time span a new item would get from the selection, or false if the
// planner cannot be modified or the span is empty or invalid.
bool TSPBasePlanner::AllowNewItem(QString &ResourceName, TDateTime &StartTime, TDateTime &EndTime)
{
    ResourceName.clear();
    StartTime = EndTime = 0;
    if (!CanModify())
        return false;
    TDateTime S1, E1, S2, E2;
    GetCellDates(FSelection.Left, FSelection.Top, S1, E1);
    GetCellDates(FSelection.Right, FSelection.Bottom, S2, E2);
    TSPPlannerResource *R1 = GetResourceAt(FSelection.Left, FSelection.Top);
    // A selection reaching into another resource's cells uses only its first cell. From 9:00-9:30
    // to 11:00-11:30 within one resource the span is 9:00-11:30; across two it is 9:00-9:30.
    const TDateTime E = R1 != GetResourceAt(FSelection.Right, FSelection.Bottom) ? E1 : E2;
    if (!(S1 >= 0 && E >= 0 && S1 < E))
        return false;
    ResourceName = R1 ? R1->Name() : QString();
    StartTime = S1;
    EndTime = E;
    return true;
}

// Moves the focus cell one step, one page or to an end, skipping invalid cells where a search
// direction is set. If no valid cell is found, focus and selection stay as they were. With Extend
// the anchor stays and the selection grows.
void TSPBasePlanner::MoveFocus(int Direction, bool Extend)
{
    const bool rtl = RightToLeft();
    const int P = TotalRowsHeight() > ContentRect.height() ? PageRows() : FRowCount;
    int col = FFocusCol, row = FFocusRow;
    int search = 0; // +1 forward, -1 backward, 0 none
    switch (Direction) {
    case 0:
        col += rtl ? 1 : -1;
        search = rtl ? 1 : 0;
        break;
    case 1:
        col += rtl ? -1 : 1;
        search = rtl ? 0 : 1;
        break;
    case 2:
        row -= 1;
        search = -1;
        break;
    case 3:
        row += 1;
        search = 1;
        break;
    case 4:
        if (row >= 0)
            row = std::max(0, row + 1 - P);
        break;
    case 5:
        row = std::min(row + P - 1, FRowCount - 1);
        break;
    case 6:
        col = 0, row = 0, search = 1;
        break;
    case 7:
        col = FColumns.Count() - 1, row = FRowCount - 1, search = -1;
        break;
    }
    // In horizontal flow, up and down do not wrap into a neighbouring column.
    if ((Direction == 2 || Direction == 3) && FSelectionFlow == sfHorizontal)
        search = 0;
    if (!IsValidCell(col, row) && search != 0) {
        // Row -1 can be reached only if there are sub-header rows.
        const int lowest = FSubHeaderRows > 0 ? -1 : 0;
        const int cols = FColumns.Count();
        while (!IsValidCell(col, row)) {
            // Vertical flow walks down a column and on to the next. With 48 rows and no
            // sub-header, Down from row 47 of column 2 ends at row 0 of column 3.
            if (FSelectionFlow == sfVertical) {
                row += search;
                if (row >= FRowCount) {
                    row = lowest;
                    ++col;
                } else if (row < lowest) {
                    row = FRowCount - 1;
                    --col;
                }
            } else {
                col += search;
                if (col >= cols) {
                    col = 0;
                    ++row;
                } else if (col < 0) {
                    col = cols - 1;
                    --row;
                }
            }
            // Leaving the grid at either end stops the search, which otherwise would never finish
            // without a valid cell.
            if (col < 0 || col >= cols || row < lowest || row >= FRowCount)
                break;
        }
    }
    if (IsValidCell(col, row) && (col != FFocusCol || row != FFocusRow)) {
        FFocusCol = col;
        FFocusRow = row;
        if (!Extend) {
            FStartSelectCol = col;
            FStartSelectRow = row;
        }
        SetSelection({FStartSelectCol, FStartSelectRow, FFocusCol, FFocusRow});
    }
    if (FFocusRow >= 0) {
        if (FFocusRow < FTopRow)
            SetTopRow(FFocusRow);
        else if (FFocusRow > FTopRow + PageRows() - 1)
            SetTopRow(FFocusRow - PageRows() + 1);
    }
}

// ---- wheel and focus

void TSPBasePlanner::wheelEvent(QWheelEvent *event)
{
    event->accept();
    // The editor is placed once, by StartEdit, so rows scrolling beneath it would leave it over
    // the wrong item.
    if (Editing())
        return;
    int lines = QApplication::wheelScrollLines();
    // A system setting of zero lines would make the wheel dead, so at least one row is scrolled.
    if (lines <= 0)
        lines = 1;
    const int delta = event->angleDelta().y();
    if (delta < 0)
        SetTopRow(FTopRow + lines);
    else if (delta > 0 && FTopRow > 0)
        SetTopRow(FTopRow - lines);
}

void TSPBasePlanner::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TSPBasePlanner::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---- drag and drop

void TSPBasePlanner::ExecDrag()
{
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(PlannerItemsMimeType), QByteArray());
    drag->setMimeData(data);
    FDragging = true;
    const QPointer<TSPBasePlanner> self(this);
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    if (self)
        FDragging = false;
}

TDateTime TSPBasePlanner::dropShift(int ACol, int ARow, TSPPlanItem *Grabbed) const
{
    if (!Grabbed)
        return 0;
    TDateTime CS, CE;
    const_cast<TSPBasePlanner *>(this)->GetCellDates(ACol, ARow, CS, CE);
    // Both ends are checked because a timed cell may begin at midnight: 12.0 to 12.02 is timed,
    // 12.0 to 13.0 is a whole day.
    if (hasTimeOfDay(CS) || hasTimeOfDay(CE))
        return CS - Grabbed->StartTime();
    // On a day cell the item keeps its time of day. Grabbed at 10.375 and dropped on day 12 it
    // shifts by 2 to 12.375; on a timed cell starting at 12.5 it would shift by 2.125.
    return CS - std::floor(Grabbed->StartTime());
}

// Works out the preview offset and resource for the current position and decides whether a drop is
// accepted. Entering and leaving both reset the preview.
void TSPBasePlanner::DragOver(QObject *Source, int X, int Y, TSPDragState State, bool &Accept)
{
    FEditTimer->stop();
    FItemToEdit = nullptr;
    const TDateTime oldOffset = FDragOffset;
    const QString oldResource = FDragResource;
    FDragOffset = 0;
    FDragResource.clear();
    TSPBasePlanner *from = qobject_cast<TSPBasePlanner *>(Source);
    FDragSource = from;
    if (State == dsDragMove && from) {
        Accept = false;
        int col, row;
        GetCellAtPos(X, Y, col, row);
        if (from->SelectedCount() > 0 && IsValidCell(col, row)) {
            Accept = true;
            // With grouping on, a drop gives one resource to all dragged items, so a selection
            // spanning several resources is refused.
            if (FGroupBy != grNone && FResources.Count() > 0) {
                const QString first = from->GetSelectedItems(0)->Resource();
                for (TSPPlanItem *item : from->SelectedItems())
                    if (item->Resource() != first)
                        Accept = false;
            }
            if (Accept) {
                TSPPlannerResource *resource = GetResourceAt(col, row);
                FDragResource = resource ? resource->Name() : QString();
                // The shift keeps the grabbed item's place under the pointer. A drag from
                // another planner takes the item grabbed there: this planner grabbed nothing.
                FDragOffset = dropShift(col, row, from->FDragItem);
            }
        }
        FDragAccept = Accept;
        if (OnDragOver) {
            bool answer = true;
            OnDragOver(this, Source, X, Y, answer);
            // The handler can refuse a drop but cannot allow one that the planner has ruled out.
            Accept = answer && Accept;
        }
    }
    if (!Accept)
        FDragOffset = 0;
    // Moves that change neither the offset nor the resource cause no refresh.
    if (FDragOffset != oldOffset || FDragResource != oldResource)
        SourceChanged();
}

// The owner's handler runs first and for any source; the rest applies only to items dragged from a
// planner. They are copied when the sources differ, or when CopyOnDrop is set and the target
// resource is another one; otherwise they are moved.
void TSPBasePlanner::DragDrop(QObject *Source, int X, int Y)
{
    FDragSource = nullptr;
    FDragOffset = 0;
    FDragResource.clear();
    if (OnDragDrop)
        OnDragDrop(this, Source, X, Y);
    TSPBasePlanner *from = qobject_cast<TSPBasePlanner *>(Source);
    if (!from || !FSource || !CanModify())
        return;
    int col, row;
    GetCellAtPos(X, Y, col, row);
    TSPPlannerResource *resource = GetResourceAt(col, row);
    const QString target = resource ? resource->Name() : QString();
    // The shift is computed once, before the loop, because the grabbed item is usually among those
    // moved and its start changes on the way.
    const TDateTime shift = dropShift(col, row, from->FDragItem);
    bool copy = from->Source() != FSource;
    if (!copy && CopyOnDrop)
        copy = FGroupBy != grNone && from->SelectedCount() > 0 &&
               target != from->GetSelectedItems(0)->Resource();
    const QList<TSPPlanItem *> dragged = from->SelectedItems();
    const bool wholeDays = shift == std::floor(shift);
    FSource->BeginUpdate();
    // Each step notifies the owner, whose change handler may free the item (or another dragged
    // one): every item is looked up again before it is touched.
    for (TSPPlanItem *original : dragged) {
        if (!holds(from->Source(), original))
            continue;
        TSPPlanItem *item = original;
        // An all-day event stays one only if moved by whole days: a shift of 2.0 keeps it, 2.375
        // turns it into a timed item. Dropping above the first row makes any item all-day.
        const bool allDay = row < 0 || (original->AllDayEvent() && wholeDays);
        if (copy) {
            item = FSource->Add();
            item->Assign(original);
        }
        if (holds(FSource, item))
            item->SetAllDayEvent(allDay);
        if (holds(FSource, item))
            item->MoveBy(shift);
        if (holds(FSource, item) && FGroupBy != grNone && FResources.Count() > 0)
            item->SetResource(target);
        if (holds(FSource, item))
            item->Save();
    }
    FSource->EndUpdate();
}

void TSPBasePlanner::dragEnterEvent(QDragEnterEvent *event)
{
    if (!plannerTakesDrag(event->mimeData()))
        return;
    bool accept = true;
    DragOver(event->source(), event->position().toPoint().x(), event->position().toPoint().y(), dsDragEnter,
             accept);
    event->setAccepted(accept);
}

void TSPBasePlanner::dragMoveEvent(QDragMoveEvent *event)
{
    if (!plannerTakesDrag(event->mimeData()))
        return;
    bool accept = true;
    DragOver(event->source(), event->position().toPoint().x(), event->position().toPoint().y(), dsDragMove,
             accept);
    event->setAccepted(accept);
}

void TSPBasePlanner::dragLeaveEvent(QDragLeaveEvent *)
{
    bool accept = false;
    DragOver(nullptr, -1, -1, dsDragLeave, accept);
}

void TSPBasePlanner::dropEvent(QDropEvent *event)
{
    if (!plannerTakesDrag(event->mimeData()))
        return;
    auto *from = qobject_cast<TSPBasePlanner *>(event->source());
    // Decided before DragDrop, whose handlers may change the state being compared.
    const bool copy = from && from->Source() != FSource;
    DragDrop(event->source(), event->position().toPoint().x(), event->position().toPoint().y());
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}
