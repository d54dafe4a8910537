// The password entry editor's field commands on its working copy of the definitions (add, edit,
// delete, move), the password generator and the mask button.

#include "modules/passwords/pass_edit_dialog.h"

#include "modules/passwords/pass_field_dialog.h"
#include "modules/passwords/password_generator_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/window_utils.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/modules/pass_entries.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>

namespace {

enum : int { pefTxtQuestion = 82, pefTxtDeleteShared = 614, pefTxtDeleteHeld = 615 };

} // namespace

void TPassEditDialog::AddFieldMIClick()
{
    if (!FEntry || !AddFieldAC->isEnabled())
        return;
    int index = -1;
    if (!ShowPassFieldDialog(this, *FFieldDefs, index) || index < 0)
        return;
    TPassEntryField *def = FFieldDefs->Get(index);
    // The new row stands just above the groups row.
    const int row = FRows.GroupsRow;
    {
        const QSignalBlocker quiet(PersonalSG);
        PersonalSG->insertRow(row);
        auto *name = new QTableWidgetItem(def->Name());
        name->setData(Qt::UserRole + 1, QVariant::fromValue(reinterpret_cast<quintptr>(def)));
        PersonalSG->setItem(row, 0, name);
        PersonalSG->setItem(row, 1, NewValueItem(FEntry->GetFieldByID(def->idField())));
    }
    FRows.GroupsRow += 1;
    FieldsModified = true;
    PersonalSG->setCurrentCell(row, 1);
    PersonalSG->editItem(PersonalSG->item(row, 1));
    FitGridHeight();
    UpdateColumnWidths();
    UpdateButtons();
}

void TPassEditDialog::EditFieldBtnClick()
{
    const int row = PersonalSG->currentRow();
    TPassEntryField *def = RowDefinition(row);
    if (!def || !EditFieldAC->isEnabled())
        return;
    // A name typed into the name column is the one the dialog starts from.
    def->SetName(PersonalSG->item(row, 0)->text());
    int index = FFieldDefs->IndexOfField(def->idField(), true);
    if (!ShowPassFieldDialog(this, *FFieldDefs, index) || index < 0)
        return;
    const QSignalBlocker quiet(PersonalSG);
    PersonalSG->item(row, 0)->setText(FFieldDefs->Get(index)->Name());
    FieldsModified = true;
    UpdateColumnWidths();
    PersonalSG->viewport()->update();
}

void TPassEditDialog::DelFieldBtnClick()
{
    const int row = PersonalSG->currentRow();
    if (!FEntry || row < 0 || row >= FRows.GroupsRow || !DelFieldBtn->isEnabled())
        return;
    TPassEntryField *def = RowDefinition(row);
    const qint32 id = def ? def->idField() : 0;
    if (def) {
        // Other users' entries may hold values: a server database always asks; a local one asks only
        // when some entry holds a value for the field.
        int question = 0;
        if (!GetDBServerName(FDB->DatabaseName()).isEmpty()) {
            question = pefTxtDeleteShared;
        } else {
            TPassEntryList all(FDB, false);
            all.LoadAll();
            for (int i = 0; i < all.Count() && question == 0; ++i)
                if (!all.Get(i)->GetFieldByID(id).isEmpty())
                    question = pefTxtDeleteHeld;
        }
        if (question != 0 && ShowWindowMessageBox(this, LangText(question), LangText(pefTxtQuestion),
                                                  MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    {
        const QSignalBlocker quiet(PersonalSG);
        PersonalSG->removeRow(row);
    }
    FRows = Passwords::PassEditRowsAfterDelete(FRows, row, id);
    PersonalSG->setCurrentCell(std::min(row, PersonalSG->rowCount() - 2), 1);
    if (def)
        FFieldDefs->DeleteField(id, false, false);
    FieldsModified = true;
    LimitGridHeight();
    UpdateColumnWidths();
    UpdateButtons();
}

void TPassEditDialog::exchangeRows(int Row, int Other)
{
    {
        const QSignalBlocker quiet(PersonalSG);
        for (int column = 0; column < 2; ++column) {
            // The tag editors go with their cells; their texts are kept in the cells.
            PersonalSG->removeCellWidget(Row, column);
            PersonalSG->removeCellWidget(Other, column);
            QTableWidgetItem *first = PersonalSG->takeItem(Row, column);
            QTableWidgetItem *second = PersonalSG->takeItem(Other, column);
            PersonalSG->setItem(Row, column, second);
            PersonalSG->setItem(Other, column, first);
        }
    }
    FRows = Passwords::PassEditRowsAfterMove(FRows, Row, Other);
    // The tag editors are made again over their new cells, from the texts kept in the cells.
    for (int r : {Row, Other}) {
        TPassEntryField *def = RowDefinition(r);
        if (def &&
            (def->idField() == Passwords::passEditTitleID || def->idField() == Passwords::passEditUserNameID))
            ShowRowEditor(r);
    }
}

void TPassEditDialog::MoveBtnClick(int Direction)
{
    const int row = PersonalSG->currentRow();
    const int other = row + Direction;
    if (row < 0 || other < 0 || other >= FRows.GroupsRow || row >= FRows.GroupsRow)
        return;
    exchangeRows(row, other);
    FieldOrderChanged = true;
    PersonalSG->setCurrentCell(other, PersonalSG->currentColumn() < 0 ? 1 : PersonalSG->currentColumn());
    UpdateButtons();
    PlaceRowControls();
}

void TPassEditDialog::MoveRow(int From, int To)
{
    if (From < 0 || To < 0 || From >= FRows.GroupsRow || To >= FRows.GroupsRow || From == To)
        return;
    // An open cell editor hands its text to its cell before the cells change places.
    PersonalSG->setCurrentIndex(QModelIndex());
    // The rows between move one place towards the dragged row's old place.
    const int step = To > From ? 1 : -1;
    for (int row = From; row != To; row += step)
        exchangeRows(row, row + step);
    FieldsRowMoved();
    PersonalSG->setCurrentCell(To, 1);
    UpdateButtons();
    PlaceRowControls();
}

void TPassEditDialog::FieldsRowMoved()
{
    FieldOrderChanged = true;
}

void TPassEditDialog::PassGenBtnClick()
{
    const QString password = GeneratePassword ? GeneratePassword() : ShowPasswordGenerator(this, false);
    if (!password.isEmpty() && FRows.PasswordRow != Passwords::passNoRow) {
        SetRowValue(FRows.PasswordRow, password);
        FieldsSetEditText(FRows.PasswordRow, 1);
    }
    UpdateButtons();
}

void TPassEditDialog::MaskBtnClick()
{
    Settings::Passwords.ShowPassword = !Settings::Passwords.ShowPassword;
    MaskBtn->setChecked(Settings::Passwords.ShowPassword);
    // An open cell editor of a masked value loses or gets its password character.
    TPassEntryField *def = RowDefinition(PersonalSG->currentRow());
    if (def && def->Masked() && PersonalSG->currentColumn() == 1)
        for (QLineEdit *edit :
             PersonalSG->viewport()->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
            if (edit->isVisible())
                edit->setEchoMode(Settings::Passwords.ShowPassword ? QLineEdit::Normal : QLineEdit::Password);
    PersonalSG->viewport()->update();
}
