#include "modules/calendar/editor/task_dialog.h"

#include "modules/calendar/editor/editor_parts.h"

#include "modules/contacts/dialogs/radio_choice_dialog.h"

#include "app/core/language.h"
#include "items/modules/event.h"
#include "ui/common/main_window_services.h"
#include "ui/common/item_windows.h"

#include <QEventLoop>
#include <QPointer>
#include <QPushButton>

// The entry functions every module opens the event editor through.

namespace {

// A window for a stored event (or a new one for id 0), not shown yet.
TTaskDialog *taskEntryDialog(qint64 idItem, bool EditSeries, bool Deleted)
{
    auto *dialog = new TTaskDialog();
    dialog->FidItem = idItem;
    dialog->FEditSeries = EditSeries;
    dialog->FDeleted = Deleted;
    return dialog;
}

} // namespace

void ShowTaskEditor(qint64 idItem, TUndoStack *UndoStack, bool EditSeries, bool Deleted, qint32 idCalendar)
{
    // One window per stored event: the open one comes to the front instead.
    if (RaiseItemWindow(idItem))
        return;
    TTaskDialog *dialog = taskEntryDialog(idItem, EditSeries, Deleted);
    dialog->FidCalendar = idCalendar;
    dialog->FUndoStack = UndoStack;
    dialog->Show();
}

void ShowTaskEditorForItem(TTask &Task, TUndoStack *UndoStack, bool Deleted)
{
    bool wholeSeries = true;
    if (Task.Repeating() > 0 && !AskRecurrenceEditScope(wholeSeries))
        return;
    ShowTaskEditor(Task.idItem(), UndoStack, wholeSeries, Deleted, 0);
}

bool ShowTaskEditorForItemModal(TTask &Task, bool Deleted)
{
    bool wholeSeries = true;
    if (Task.Repeating() > 0 && !AskRecurrenceEditScope(wholeSeries))
        return false;
    return ShowTaskEditorModal(Task.idItem(), Deleted, wholeSeries, false, false);
}

bool ShowTaskEditorModal(qint64 idItem, bool Deleted, bool EditSeries, bool History, bool ReplySilently)
{
    // The window frees itself when it closes, OK included; the loop ends with it and the result
    // is kept here before it goes.
    int result = TTaskDialog::mrNone;
    TTaskDialog *dialog = taskEntryDialog(idItem, EditSeries, Deleted);
    dialog->FHistory = History;
    dialog->FReplySilently = ReplySilently;
    dialog->FModalResultTarget = &result;
    dialog->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    QPointer<TTaskDialog> guard(dialog);
    dialog->Show();
    if (guard)
        loop.exec();
    return result == TTaskDialog::mrOK;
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
    auto *dialog = new TTaskDialog();
    dialog->FEditSeries = true;
    dialog->FTitleHTML = TitleHTML;
    dialog->FTextHTML = TextHTML;
    dialog->FSourceAttachments = Attachments;
    dialog->FSourceItem = SourceItem;
    EditorParts::OpenMadeFromItem(dialog, Silent);
}

bool AskRecurrenceEditScope(bool &WholeSeries)
{
    int choice = 0;
    const QString options = LangText(952) + QLatin1Char('\n') + LangText(953);
    if (!AskRadioChoice(LangText(950), LangText(951), options, choice, false))
        return false;
    WholeSeries = choice % 100 == 1;
    return true;
}
