// The to-do editor's custom-field page (the shared TCustomFieldPage): the grid of the to-do's field
// values in editor mode, kept until OK, the commands that add, manage, delete and reorder fields,
// and the two store steps that write the definitions and the values.

#include "modules/todos/editor/todo_dialog.h"

#include "modules/calendar/editor/custom_field_grid.h"
#include "modules/calendar/editor/custom_field_page.h"

#include "items/core/task_fields.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <QCheckBox>
#include <QLayout>

void TToDoDialog::createFields()
{
    FFieldPage = new TCustomFieldPage(itToDo, UserFieldsTS);
    UserFieldsTS->layout()->addWidget(FFieldPage);
    UserFieldsSG = FFieldPage->Grid;
    connect(FFieldPage, &TCustomFieldPage::valueChanged, this, [this] { FModified = true; });
    connect(ReadOnlyCB, &QCheckBox::toggled, this, [this] { FieldBtnUpdate(); });
}

void TToDoDialog::fieldsLanguageChanged()
{
    FFieldPage->LanguageChanged();
}

void TToDoDialog::loadFields()
{
    FFieldPage->SetItemList(FToDos.get());
    FFieldPage->Fill(FToDo);
}

void TToDoDialog::setFieldsReadOnly(bool ReadOnly)
{
    FFieldPage->SetReadOnly(ReadOnly);
    FieldBtnUpdate();
}

void TToDoDialog::FieldBtnUpdate()
{
    FFieldPage->UpdateButtons(ReadOnlyCB->isChecked());
}

void TToDoDialog::UpdateFieldMoveButtons()
{
    FFieldPage->UpdateMoveButtons();
}

void TToDoDialog::FitFieldColumns()
{
    FFieldPage->FitColumns();
}

void TToDoDialog::AddFieldMIClick()
{
    FFieldPage->AddFieldClick();
}

void TToDoDialog::EditFieldsBtnClick()
{
    FFieldPage->EditFieldsClick();
}

bool TToDoDialog::FieldUnused(qint32 idField) const
{
    return FFieldPage->FieldUnused(idField);
}

void TToDoDialog::DelFieldBtnClick()
{
    FFieldPage->DeleteFieldClick();
}

void TToDoDialog::MoveUpBtnClick(bool Up)
{
    FFieldPage->MoveFieldClick(Up);
}

TTaskFieldList *TToDoDialog::Fields() const
{
    return FFieldPage->Fields();
}

bool TToDoDialog::FieldsChanged() const
{
    return FFieldPage->FieldsChanged();
}

bool TToDoDialog::FieldsMoved() const
{
    return FFieldPage->FieldsMoved();
}

void TToDoDialog::storeFieldDefinitions()
{
    FFieldPage->StoreDefinitions(*FToDo);
}

void TToDoDialog::storeFieldValues()
{
    if (FToDo)
        FFieldPage->StoreValues(*FToDo);
}
