// The password entry editor on a real database: a new entry's password and OK state, a new entry
// in a group, renaming and deleting fields for every entry, one window per entry, deleting and
// restoring, and the closing question.

#include "tests/modules/passwords/pass_edit_fixture.h"

#include "app/core/language.h"
#include "modules/contacts/dialogs/membership_dialog.h"
#include "modules/passwords/pass_field_dialog.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Opens the entry editor on a real database, works its rows and buttons, and checks what is stored
// once the window has gone. Answers to questions and dialogs are queued before the step that
// raises them; allAnswered() then confirms they were used, and asked holds the texts of the
// questions. Loops over several cases clear both where a leftover could reach the next pass. The
// first test covers when a new entry can be stored: one filled value is enough, and a generated
// password counts as one.
TEST_F(PassEditTest, ANewEntrysPasswordAndTheOKButton)
{
    const struct
    {
        bool autoGenerate;
        bool passwordFilled;
    } cases[] = {{true, true}, {false, false}};
    for (const auto &c : cases) {
        // The setting has to be in place before the editor opens, because a new entry already has
        // its password at that point.
        Settings::Passwords.AutoGenerate = c.autoGenerate;
        QPointer<TPassEditDialog> editor = openEditor(0);
        ASSERT_TRUE(editor);
        const int password = editor->Rows().PasswordRow;
        ASSERT_GE(password, 0);
        EXPECT_EQ(!editor->RowValue(password).isEmpty(), c.passwordFilled) << c.autoGenerate;
        EXPECT_EQ(editor->OKBtn->isEnabled(), c.passwordFilled) << "an empty entry cannot be stored";
        // Any value, the user name here, makes it storable.
        TTagEditFrame *user = editor->RowEditor(editor->Rows().UserNameRow);
        ASSERT_NE(user, nullptr);
        user->RichViewEdit->setFocus();
        QTest::keyClicks(user->RichViewEdit, QStringLiteral("ann"));
        EXPECT_TRUE(editor->OKBtn->isEnabled());
        // Emptying the user name takes OK back to what the password alone allows. With a generated
        // password it stays enabled throughout; without one it goes from off to on with "ann" and
        // off again here.
        QTest::keyClick(user->RichViewEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(user->RichViewEdit, Qt::Key_Delete);
        EXPECT_EQ(editor->OKBtn->isEnabled(), c.passwordFilled);
        editor->CancelBtn->click();
        EXPECT_TRUE(cardtest::EditorGone(editor));
    }
}

// A new entry opened from a group shows that group and takes over its read access. The membership
// may be in the database before the entry is accepted, so the second case checks that Cancel
// removes it again.
TEST_F(PassEditTest, ANewEntryInAGroupTakesItsAccessAndBecomesAMember)
{
    const qint64 group = addGroup(QStringLiteral("Banking"));
    {
        // The group is made private before its access is read and before the editor opens, so both
        // sides of the later comparison come from the private group.
        TPassGroupList list(db.get(), false);
        list.Load(QString::number(group));
        list.Get(0)->SetStatus(isPrivate);
        list.Get(0)->Store(false);
    }
    // The column is read as a signed number and converted to unsigned, because ReadAccess() is
    // compared as a 64-bit unsigned value; a set top bit would otherwise appear as a negative
    // number.
    const quint64 groupAccess = quint64(db->ReadFieldAsInt64(
        QStringLiteral("select ReadAccess from PassGroupEditView where idPassGroup=:P0"), group));
    const struct
    {
        const char *name;
        bool ok;
        bool openMembership;
        int rows;
    } cases[] = {
        {"OK without the membership dialog", true, false, 1},
        {"Cancel after the membership dialog wrote the row", false, true, 0},
    };
    for (const auto &c : cases) {
        QPointer<TPassEditDialog> editor = openEditor(0, group);
        ASSERT_TRUE(editor) << c.name;
        // The new entry has an id while it is still being edited. It is noted here because the
        // editor is gone when the rows are counted.
        const qint64 id = editor->EntryID;
        EXPECT_EQ(editor->RowValue(editor->Rows().GroupsRow), QStringLiteral("Banking")) << c.name;
        EXPECT_EQ(editor->Entry()->ReadAccess(), groupAccess) << c.name;
        EXPECT_FALSE(editor->ReadOnlyCB->isChecked()) << c.name;
        if (c.openMembership) {
            onNextDialog<TMembershDialog>([](TMembershDialog *Dialog) { Dialog->CancelBtn->click(); });
            editor->MembershBtnClick();
            EXPECT_TRUE(allAnswered()) << c.name;
            EXPECT_EQ(membershipRows(id), 1) << "the dialog shows the entry in its group";
        }
        editor->RowEditor(editor->Rows().TitleRow)->LoadTagText(QStringLiteral("Online bank"));
        // The text was loaded without key presses, so the editor is told by hand that this cell
        // was edited.
        editor->FieldsSetEditText(editor->Rows().TitleRow, 1);
        (c.ok ? editor->OKBtn : editor->CancelBtn)->click();
        EXPECT_TRUE(cardtest::EditorGone(editor)) << c.name;
        // In the Cancel case the count goes from 1, seen while the editor was open, to 0: no
        // membership may stay behind for an entry that was never stored.
        EXPECT_EQ(membershipRows(id), c.rows) << c.name;
        EXPECT_EQ(entriesIn(false, id), c.ok ? 1 : 0) << c.name;
        if (c.ok) {
            TPassEntryList list(db.get(), false);
            list.Load(QString::number(id));
            list.Get(0)->UpdateGroupNames();
            EXPECT_EQ(list.Get(0)->GroupNames(), QStringLiteral("Banking"));
            EXPECT_EQ(list.Get(0)->ReadAccess(), groupAccess);
        }
    }
}

TEST_F(PassEditTest, ARenamedFieldIsRenamedForEveryEntry)
{
    const qint32 account = addDefinition(QStringLiteral("Account"));
    const qint64 first = addEntry({{801, QStringLiteral("Bank")}});
    const qint64 second = addEntry({{801, QStringLiteral("Insurance")}});
    setValue(first, account, QStringLiteral("DE 12"));
    setValue(second, account, QStringLiteral("P-998"));
    QPointer<TPassEditDialog> editor = openEditor(first);
    ASSERT_TRUE(editor);
    // rowOf gives the grid row that shows a field id, negative if there is none. Column 0 of the
    // row holds the field's name and column 1 its value.
    const int row = rowOf(editor, account);
    ASSERT_GE(row, 0);
    editor->PersonalSG->item(row, 0)->setText(QStringLiteral("Contract"));
    EXPECT_TRUE(editor->FieldsModified);
    editor->OKBtn->click();
    ASSERT_TRUE(cardtest::EditorGone(editor));
    TPassEntryFieldList defs(db.get());
    defs.LoadAll();
    // The lookup goes by the old id, so it also proves that the rename did not create a second
    // definition.
    const int at = defs.IndexOfField(account, true);
    ASSERT_GE(at, 0);
    EXPECT_EQ(defs.Get(at)->Name(), QStringLiteral("Contract"));
    EXPECT_EQ(storedValue(first, account), QStringLiteral("DE 12"));
    EXPECT_EQ(storedValue(second, account), QStringLiteral("P-998")) << "the other entry keeps its value";
}

TEST_F(PassEditTest, TheFieldDialogRenamesAndMasksTheRowsOwnDefinition)
{
    const qint32 account = addDefinition(QStringLiteral("Account"));
    const qint64 entry = addEntry({{801, QStringLiteral("Bank")}});
    setValue(entry, account, QStringLiteral("DE 12"));
    QPointer<TPassEditDialog> editor = openEditor(entry);
    ASSERT_TRUE(editor);
    const int row = rowOf(editor, account);
    ASSERT_GE(row, 0);
    editor->PersonalSG->setCurrentCell(row, 1);
    // This must be queued before the action is triggered, since the field dialog opens inside that
    // call and is worked from this function.
    onNextDialog<TPassFieldDialog>([](TPassFieldDialog *Dialog) {
        Dialog->NameEd->selectAll();
        QTest::keyClicks(Dialog->NameEd, QStringLiteral("IBAN"));
        Dialog->TypeCB->setCurrentIndex(1);
        QTest::mouseClick(Dialog->OKBtn, Qt::LeftButton);
    });
    editor->EditFieldAC->trigger();
    EXPECT_TRUE(allAnswered());
    EXPECT_EQ(editor->PersonalSG->item(row, 0)->text(), QStringLiteral("IBAN"));
    // The value "DE 12" has five characters but ten bullets are shown, so the mask does not give
    // away the length.
    EXPECT_EQ(editor->CellDisplayText(row), QString(10, QChar(0x2022))) << "masked at once";
    editor->OKBtn->click();
    ASSERT_TRUE(cardtest::EditorGone(editor));
    TPassEntryFieldList defs(db.get());
    defs.LoadAll();
    const int at = defs.IndexOfField(account, true);
    ASSERT_GE(at, 0) << "the same definition, not a new one";
    EXPECT_EQ(defs.Get(at)->Name(), QStringLiteral("IBAN"));
    EXPECT_TRUE(defs.Get(at)->Masked());
    EXPECT_EQ(storedValue(entry, account), QStringLiteral("DE 12"));
}

// Notes of 70000 characters bring up a question on OK. No must leave the window open and the row
// unchanged; Yes stores the notes and closes.
TEST_F(PassEditTest, NotesLongerThanTheColumnAreStoredOnlyWhenTheUserAgrees)
{
    const QString longNotes(70000, u'n');
    const struct
    {
        const char *name;
        QMessageBox::StandardButton answer;
        bool stored;
    } cases[] = {{"No keeps the window", QMessageBox::No, false}, {"Yes stores", QMessageBox::Yes, true}};
    for (const auto &c : cases) {
        const qint64 entry = addEntry({{801, QStringLiteral("Notes")}});
        QPointer<TPassEditDialog> editor = openEditor(entry);
        ASSERT_TRUE(editor) << c.name;
        editor->NotesMem->LoadTagText(longNotes);
        // The list of questions grows from pass to pass, so it is emptied for the comparison with
        // exactly one text below.
        asked.clear();
        answerNextBox(c.answer);
        editor->OKBtn->click();
        EXPECT_TRUE(allAnswered()) << c.name;
        EXPECT_EQ(asked, QStringList(LangText(628))) << c.name;
        if (!c.stored) {
            // Pending events run first, so a window that was about to close would be gone by the
            // time its visibility is checked.
            QApplication::processEvents();
            EXPECT_TRUE(editor && editor->isVisible()) << c.name;
            EXPECT_EQ(storedValue(entry, 899), QString()) << c.name;
            editor->CancelBtn->click();
        }
        ASSERT_TRUE(cardtest::EditorGone(editor)) << c.name;
        // The limit is below the 70000 characters loaded, so notes shortened on the way to the
        // column pass as well, while an empty value does not.
        EXPECT_EQ(storedValue(entry, 899).size() > 60000, c.stored) << c.name;
        m_waiting.clear();
    }
}

// The entry being edited has no value in the field; only another entry may have one. The question
// must therefore depend on all entries and not just on the open one.
TEST_F(PassEditTest, DeletingAFieldAsksWhenAnEntryHoldsAValue)
{
    const struct
    {
        const char *name;
        bool otherHoldsValue;
        QMessageBox::StandardButton answer;
        bool asked;
        bool deleted;
    } cases[] = {
        {"values held, No", true, QMessageBox::No, true, false},
        {"values held, Yes", true, QMessageBox::Yes, true, true},
        {"no values: nothing asked", false, QMessageBox::Yes, false, true},
    };
    for (const auto &c : cases) {
        const qint32 field = addDefinition(QStringLiteral("Extra"));
        const qint64 entry = addEntry({{801, QStringLiteral("Shop")}});
        if (c.otherHoldsValue)
            setValue(addEntry({{801, QStringLiteral("Other")}}), field, QStringLiteral("kept"));
        QPointer<TPassEditDialog> editor = openEditor(entry);
        ASSERT_TRUE(editor) << c.name;
        const int row = rowOf(editor, field);
        ASSERT_GE(row, 0) << c.name;
        editor->PersonalSG->setCurrentCell(row, 1);
        ASSERT_TRUE(editor->DelFieldBtn->isEnabled()) << c.name;
        asked.clear();
        // An answer is queued only where a question is expected. One queued for the last case
        // would never be used, and allAnswered() would fail.
        if (c.asked)
            answerNextBox(c.answer);
        editor->DelFieldBtn->click();
        EXPECT_TRUE(allAnswered()) << c.name;
        EXPECT_EQ(asked, c.asked ? QStringList(LangText(615)) : QStringList()) << c.name;
        // The row leaves the grid at once, while the definition is checked only after OK has
        // stored the change.
        EXPECT_EQ(rowOf(editor, field) < 0, c.deleted) << c.name;
        editor->OKBtn->click();
        ASSERT_TRUE(cardtest::EditorGone(editor)) << c.name;
        TPassEntryFieldList defs(db.get());
        defs.LoadAll();
        EXPECT_EQ(defs.IndexOfField(field, true) < 0, c.deleted) << c.name;
        m_waiting.clear();
    }
}

TEST_F(PassEditTest, TitleAndPasswordRowsStayAndRowsFollowTheirFields)
{
    const qint64 entry = addEntry({{801, QStringLiteral("Mail")}, {802, QStringLiteral("ann")}});
    QPointer<TPassEditDialog> editor = openEditor(entry);
    ASSERT_TRUE(editor);
    // This is a copy, so it keeps the starting positions while the editor's own rows change.
    const Passwords::TPassEditRows start = editor->Rows();
    for (int row : {start.TitleRow, start.PasswordRow}) {
        editor->PersonalSG->setCurrentCell(row, 1);
        EXPECT_FALSE(editor->DelFieldBtn->isEnabled()) << row;
    }
    // The user name moved down is still the user name, and copying it from its name cell goes
    // through the secret clipboard.
    editor->PersonalSG->setCurrentCell(start.UserNameRow, 1);
    editor->MoveDownBtn->click();
    // The two rows swap places. If the user name was in row 1 and the password in row 2, they are
    // now in 2 and 1, and the editor's idea of which row is which must follow the fields.
    EXPECT_EQ(editor->Rows().UserNameRow, start.UserNameRow + 1);
    EXPECT_EQ(editor->Rows().PasswordRow, start.UserNameRow);
    EXPECT_EQ(rowOf(editor, 802), editor->Rows().UserNameRow);
    EXPECT_TRUE(editor->FieldOrderChanged);
    editor->FieldsDblClick(editor->Rows().UserNameRow, 0);
    EXPECT_EQ(copied, QStringList(QStringLiteral("ann")));
    editor->OKBtn->click();
    ASSERT_TRUE(cardtest::EditorGone(editor));
    editor = openEditor(entry);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Rows().UserNameRow, start.UserNameRow + 1) << "the order is stored";
    EXPECT_EQ(editor->RowValue(editor->Rows().UserNameRow), QStringLiteral("ann"));
}

TEST_F(PassEditTest, OneWindowPerEntry)
{
    const qint64 entry = addEntry({{801, QStringLiteral("Forum")}});
    TPassEditDialog *editor = openEditor(entry);
    ASSERT_NE(editor, nullptr);
    ShowPassEntryEditor(entry, 0, nullptr, false, nullptr);
    // Gives a second window the chance to appear before the windows are counted.
    QApplication::processEvents();
    EXPECT_EQ(cardtest::ShownEditors<TPassEditDialog>().size(), 1);
    EXPECT_EQ(windows.windows.value(entry), editor);
}

TEST_F(PassEditTest, DeleteToTheTrashOrForGoodAndRestore)
{
    const struct
    {
        const char *name;
        bool shift;
        int inTrash;
    } cases[] = {{"plain click: to the trash", false, 1}, {"with Shift: for good", true, 0}};
    for (const auto &c : cases) {
        const qint64 entry = addEntry({{801, QStringLiteral("Old account")}});
        QPointer<TPassEditDialog> editor = openEditor(entry);
        ASSERT_TRUE(editor) << c.name;
        ASSERT_TRUE(editor->DeleteBtn->isEnabled()) << c.name;
        EXPECT_EQ(editor->DeleteBtn->text(), LangText(13));
        // The Shift key can be passed only with a simulated mouse click; the button's click()
        // carries no modifiers.
        QTest::mouseClick(editor->DeleteBtn, Qt::LeftButton, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_TRUE(cardtest::EditorGone(editor)) << c.name;
        EXPECT_EQ(entriesIn(false, entry), 0) << c.name;
        EXPECT_EQ(entriesIn(true, entry), c.inTrash) << c.name;
        if (c.inTrash == 0)
            continue;
        // From the trash view the same button brings it back.
        editor = openEditor(entry, 0, true);
        ASSERT_TRUE(editor);
        // Opened with true as the last argument, the editor shows the entry as one in the trash,
        // and the button's text changes from 13 to 180 along with its action.
        EXPECT_EQ(editor->DeleteBtn->text(), LangText(180));
        editor->DeleteBtn->click();
        ASSERT_TRUE(cardtest::EditorGone(editor));
        EXPECT_EQ(entriesIn(false, entry), 1);
        EXPECT_EQ(storedValue(entry, 801), QStringLiteral("Old account"));
    }
}

// All three cases use the same entry, and their order matters: the first two expect "old" to be
// still stored, so the case that stores "new" has to come last.
TEST_F(PassEditTest, ClosingAfterChangesAsks)
{
    const qint64 entry = addEntry({{801, QStringLiteral("Shop")}, {803, QStringLiteral("old")}});
    const struct
    {
        const char *name;
        QMessageBox::StandardButton answer;
        bool open;
        const char *stored;
    } cases[] = {
        {"Cancel keeps the window", QMessageBox::Cancel, true, "old"},
        {"No closes without storing", QMessageBox::No, false, "old"},
        {"Yes stores", QMessageBox::Yes, false, "new"},
    };
    for (const auto &c : cases) {
        QPointer<TPassEditDialog> editor = openEditor(entry);
        ASSERT_TRUE(editor) << c.name;
        editor->SetRowValue(editor->Rows().PasswordRow, QStringLiteral("new"));
        editor->FieldsSetEditText(editor->Rows().PasswordRow, 1);
        asked.clear();
        answerNextBox(c.answer);
        // close() takes the way of the window's own close button, which asks about changes.
        editor->close();
        EXPECT_TRUE(allAnswered()) << c.name;
        EXPECT_EQ(asked, QStringList(LangText(19435))) << c.name;
        if (c.open) {
            QApplication::processEvents();
            EXPECT_TRUE(editor && editor->isVisible()) << c.name;
            // The Cancel button closes the changed window without a question, so no answer is
            // queued for it.
            editor->CancelBtn->click();
        }
        ASSERT_TRUE(cardtest::EditorGone(editor)) << c.name;
        EXPECT_EQ(storedValue(entry, 803), QLatin1String(c.stored)) << c.name;
        m_waiting.clear();
    }
}

} // namespace
