#include "modules/calendar/editor/task_dialog.h"

// The entry functions every module opens the event editor through.

void ShowTaskEditor(qint64 idItem, TUndoStack *UndoStack, bool EditSeries, bool Deleted, qint32 idCalendar)
{
    auto *dialog = new TTaskDialog();
    dialog->FidItem = idItem;
    dialog->FUndoStack = UndoStack;
    dialog->FEditSeries = EditSeries;
    dialog->FDeleted = Deleted;
    dialog->FidCalendar = idCalendar;
    dialog->Show();
}

void ShowTaskEditorForItem(TTask &Task, TUndoStack *UndoStack, bool Deleted)
{
    Q_UNUSED(Task);
    Q_UNUSED(UndoStack);
    Q_UNUSED(Deleted);
}

bool ShowTaskEditorForItemModal(TTask &Task, bool Deleted)
{
    Q_UNUSED(Task);
    Q_UNUSED(Deleted);
    return false;
}

bool ShowTaskEditorModal(qint64 idItem, bool Deleted, bool EditSeries, bool History, bool ReplySilently)
{
    Q_UNUSED(idItem);
    Q_UNUSED(Deleted);
    Q_UNUSED(EditSeries);
    Q_UNUSED(History);
    Q_UNUSED(ReplySilently);
    return false;
}

void ShowNewTaskEditor(TDateTime Start, TDateTime End, bool AllDay, qint32 idCalendar, TUndoStack *UndoStack)
{
    auto *dialog = new TTaskDialog();
    dialog->FStartTime = Start;
    dialog->FEndTime = End;
    dialog->FAllDay = AllDay;
    dialog->FidCalendar = idCalendar;
    dialog->FUndoStack = UndoStack;
    dialog->FEditSeries = true;
    dialog->Show();
}

void CreateTaskFromItem(const QString &TitleHTML, const QString &TextHTML, TAttachmentList *Attachments,
                        TQRVLItem *SourceItem, bool Silent)
{
    Q_UNUSED(TitleHTML);
    Q_UNUSED(TextHTML);
    Q_UNUSED(Attachments);
    Q_UNUSED(SourceItem);
    Q_UNUSED(Silent);
}

bool AskRecurrenceEditScope(bool &WholeSeries)
{
    Q_UNUSED(WholeSeries);
    return false;
}
