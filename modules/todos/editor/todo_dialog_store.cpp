#include "modules/todos/editor/todo_dialog.h"

#include "modules/todos/core/todo_editor_rules.h"
#include "modules/calendar/editor/custom_field_grid.h"

#include "app/widgets/base_forms.h"
#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "ui/common/ac_edit.h"
#include "ui/common/main_window_services.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/last_edited_item_link.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

// OK (also Enter, Save and New, the close question and silent creation), delete, restore, cancel.

void TToDoDialog::OKBtnClick(QObject *Sender)
{
    const int wanted = FModalResult == mrNone ? mrOK : FModalResult;
    FModalResult = mrNone;
    // Enter while a drop-down list is open picks from the list.
    if (LocationCB && LocationCB->view() && LocationCB->view()->isVisible())
        return;
    if (ParticEd && ParticEd->DropDown() && ParticEd->DropDown()->isVisible())
        return;
    if (!FToDo || !FToDos || !FDB)
        return;
    // What the field editors hold is taken before anything is read from them.
    UserFieldsSG->CommitEditors();

    // Recurrence checks and the moved-series question; may make FToDo a new to-do of the list.
    if (!checkRepeatBeforeStore())
        return;
    storeFieldDefinitions();
    // Invitations and answers: a cancelled question, or a to-do deleted by a full decline, stops.
    if (!invitationStep())
        return;
    storeFieldValues();

    FToDo->SetTitleHTML(TitleEd->SaveTagText());
    FToDo->SetTextHTML(TextMem->SaveTagText());
    // The dates first: the model refuses show-in-schedule and floating without them.
    storeDates();
    if (PriorityCB->currentIndex() >= 0)
        FToDo->SetPriority(3 - PriorityCB->currentIndex());

    // Parent and list first: the model gives a to-do its list's access when either changes, which
    // the visibility and read-only choices below then override.
    FToDo->SetidParent(FidParent);
    if (ListCB->currentIndex() >= 0 && ListCB->currentData().isValid() &&
        ListCB->currentData().toLongLong() > 0)
        FToDo->SetidList(qint32(ListCB->currentData().toLongLong()));

    // Public and private set the status only; the custom mask was given when it was chosen.
    const int statusEntry = StatusCB->currentIndex() >= 0 ? StatusCB->currentData().toInt() : -1;
    const ToDoEditor::TStatusStore status = ToDoEditor::StatusStoreOf(statusEntry);
    if (status.SetsStatus)
        FToDo->SetStatus(TItemStatus(status.Status));
    FToDo->SetStatusReadOnly(ReadOnlyCB->isChecked());
    if (LocationCB)
        FToDo->SetLocation(LocationCB->currentText());

    const int categoryEntry = CategoryCB->currentIndex();
    if (categoryEntry > 0 && FCategories) {
        if (const TCategory *category = FCategories->FindCategory(CategoryCB->currentData().toInt()))
            FToDo->Category().Assign(category, false);
    } else if (categoryEntry == 0) {
        FToDo->Category().SetidCategory(0);
    }
    storeReminders();

    FToDo->SetCompletion(CompletionValue());
    storeRepeat();

    FToDos->Store(false);
    // The References tab that opened this editor for a new to-do links what was stored.
    LastEditedItemLink() = FToDo->Link();
    sendingStep();
    storeLocationHistory();

    FModalResult = wanted == mrNone ? mrOK : wanted;
    if (Sender == OKBtn)
        FModalResult = mrOK;
    FModified = false;
    FRemindersChanged = false;
    // Modal or not, the window goes: the modal entry waits for it to be freed.
    close();
}

void TToDoDialog::SaveAndNewBtnClick()
{
    FSaveAndNew = true;
    FModalResult = mrOK;
    OKBtnClick(this);
    // A refused store keeps the window: no second editor may open when it goes later.
    if (FModalResult != mrOK)
        FSaveAndNew = false;
}

void TToDoDialog::DeleteBtnClick(Qt::KeyboardModifiers Shift)
{
    if (!FToDo || !FToDos || !FDB || !DeleteBtn->isEnabled())
        return;
    if (FDeleted) {
        RestoreToDos(FDB.get(), QString::number(FToDo->idItem()), 0);
        // The trash's own window lists what is left; it is the module on show when the editor was
        // opened from it.
        if (MainWindowServices().CurrentModuleWindow)
            if (TSyncForm *module = MainWindowServices().CurrentModuleWindow())
                module->UpdateData();
    } else {
        if (!AskCancelMeeting(FToDo, false, false))
            return;
        FToDo->SetStatusReadOnly(ReadOnlyCB->isChecked());
        FToDos->DeleteItem(FToDo, !(Shift & Qt::ShiftModifier), false);
        FToDo = nullptr;
    }
    // Gone or back: nothing is left to save, so the close asks nothing.
    FModalResult = mrOK;
    FModified = false;
    close();
}

void TToDoDialog::CancelBtnClick()
{
    // The close question still comes first when something was changed.
    if (close())
        FModalResult = mrNo;
}
