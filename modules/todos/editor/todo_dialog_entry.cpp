/*
 * Each function creates a TToDoDialog, fills its fields and then shows it, hands it to
 * OpenMadeFromItem or returns it to the host. The fields must be set before the first show,
 * because FormShow reads them there, once, to load the stored to-do or build a new one. The modal
 * variant also waits in its own event loop for the window to be destroyed.
 */
#include "modules/todos/editor/todo_dialog.h"

#include "modules/calendar/editor/editor_parts.h"

#include "ui/common/main_window_services.h"
#include "ui/common/item_windows.h"

#include <QEventLoop>
#include <QPointer>
#include <QPushButton>

// The entry functions every module opens the to-do editor through.

void ShowToDoEditor(qint64 idItem, TUndoStack *UndoStack, bool Deleted, TDateTime DefaultStart,
                    TDateTime DefaultDue)
{
    // One window per stored to-do: the open one comes to the front instead.
    if (RaiseItemWindow(idItem))
        return;
    auto *dialog = new TToDoDialog();
    dialog->FEditID = idItem;
    dialog->FUndoStack = UndoStack;
    dialog->FDeleted = Deleted;
    dialog->FNewPosition = -1;
    dialog->FLastStart = DefaultStart;
    dialog->FLastDue = DefaultDue;
    dialog->Show();
}

void ShowNewToDoEditor(qint64 idParent, qint32 idList, TUndoStack *UndoStack, qint32 Position)
{
    auto *dialog = new TToDoDialog();
    dialog->FidParent = idParent;
    dialog->FidList = idList;
    dialog->FUndoStack = UndoStack;
    dialog->FNewPosition = Position;
    dialog->Show();
}

bool ShowToDoEditorModal(qint64 idItem, bool Deleted, bool History, bool SendReply)
{
    // The window frees itself when it closes, OK included; the loop ends with it and the result is
    // kept here before it goes.
    int result = TToDoDialog::mrNone;
    auto *dialog = new TToDoDialog();
    dialog->FEditID = idItem;
    dialog->FDeleted = Deleted;
    dialog->FHistory = History;
    dialog->FSendReply = SendReply;
    dialog->FNewPosition = -1;
    dialog->FModalResultTarget = &result;
    dialog->SaveAndNewBtn->setEnabled(false);
    dialog->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    QPointer<TToDoDialog> guard(dialog);
    dialog->Show();
    // Show may already end the window. The guard is null then, and entering the loop would wait
    // for a destroyed signal that has gone by.
    if (guard)
        loop.exec();
    return result == TToDoDialog::mrOK;
}

void CreateToDoFromItem(const QString &TitleHTML, const QString &TextHTML, TAttachmentList *Attachments,
                        TQRVLItem *SourceItem, bool Silent)
{
    auto *dialog = new TToDoDialog();
    dialog->FInitTitleHTML = TitleHTML;
    dialog->FInitTextHTML = TextHTML;
    // The pointer alone is kept here; loadNewToDo copies the files at the first show, so the list
    // must live until then.
    dialog->FInitAttachments = Attachments;
    dialog->FSourceItem = SourceItem;
    EditorParts::OpenMadeFromItem(dialog, Silent);
}

QWidget *CreateEmbeddedToDoEditor(QWidget *Parent, const QString &TitleHTML, const QString &TextHTML,
                                  TDateTime Start, TDateTime End)
{
    auto *dialog = new TToDoDialog();
    // As a child control it gets no window geometry in FormShow, and NewItemCBChange turns to the
    // host window instead of making an event editor. setParent leaves it hidden, so the caller has
    // to show it.
    dialog->setParent(Parent, Qt::Widget);
    dialog->FInitTitleHTML = TitleHTML;
    dialog->FInitTextHTML = TextHTML;
    dialog->FLastStart = Start;
    dialog->FLastDue = End;
    dialog->FNewPosition = -1;
    dialog->SaveAndNewBtn->setEnabled(false);
    return dialog;
}
