// The contact editor's all-fields grid and its field commands on a real database: the field
// buttons, removing, moving and redefining fields, and storing the definitions inside the
// caller's write transaction (committed, or rolled back after a failure).

#include "contacts_card_fixture.h"

#include "items/modules/contact_field_ids.h"
#include "modules/contacts/contact_edit_dialog.h"
#include "modules/contacts/dialogs/custom_field_dialog.h"
#include "modules/contacts/dialogs/custom_fields_dialog.h"
#include "modules/contacts/dialogs/date_field_frame.h"
#include "modules/contacts/dialogs/field_frame.h"
#include "modules/contacts/field_grid.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/modules/contacts/editor_row_typing.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCheckBox>
#include <QPointer>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Ids for fields that the tests define themselves. The removal test counts up from CefSpareField
// before each case, so its three cases use 10007, 10008 and 10009.
enum : qint32 {
    CefSpareField = 10006,
    CefWeddingField = 10007,
};

// Here the fixture owns the editor and shows it itself, without ShowContactEditor. Field commands
// change the definitions in the editor's memory; the database changes with StoreFieldDefinitions,
// run in a transaction of the test, or with the editor's own OK. A test that closes the window
// through OK has to settle first who frees it.
class ContactEditFieldsTest : public ContactsCardTest
{
protected:
    void TearDown() override
    {
        // The editor goes first, since it holds a plain pointer to the database that the base
        // fixture owns.
        editor.reset();
        // A timer stops when its dialog is found, so one that still runs here belongs to a dialog
        // the test announced and did not get.
        for (const std::unique_ptr<QTimer> &waiting : m_waiting)
            EXPECT_FALSE(waiting->isActive()) << "an awaited dialog never opened";
        m_waiting.clear();
        ContactsCardTest::TearDown();
    }
    void openEditor(qint64 ID)
    {
        editor = std::make_unique<TContEditDialog>();
        // The database and the contact's id are set before the window is shown, because the first
        // show loads the contact. The signal is connected before it too, or it could be missed.
        editor->FDB = db.get();
        editor->FidContact = ID;
        editor->resize(900, 640);
        bool shown = false;
        QObject::connect(editor.get(), &TContEditDialog::shown, [&shown] { shown = true; });
        editor->show();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return shown; })) << "the editor's first show";
        editor->ShowPage(editor->AllFieldsTS);
        // Field questions are answered by the fixture: the number of the text is noted in
        // questions and the reply is taken from answer at that moment, so a test can change it
        // after opening.
        editor->AskFieldQuestion = [this](int Text) {
            questions << Text;
            return answer;
        };
    }
    TFieldGrid *grid() const { return editor->PersonalSG; }
    // Negative when the grid has no row for the field, which is how the tests recognise a removed
    // one.
    int rowOf(qint32 ID) const { return grid()->RowOfField(ID); }
    void select(qint32 ID)
    {
        const int row = rowOf(ID);
        ASSERT_GE(row, 0) << "a row of field " << ID;
        grid()->setCurrentCell(row, 1);
    }
    // The field ids of the grid's rows in order, an address row by its lines.
    QList<qint32> gridOrder() const
    {
        QList<qint32> ids;
        // Stops one row early, because the last row shows the membership and has no field. An
        // address takes a single grid row but stands for several fields, so each of its lines adds
        // its own id.
        for (int row = 0; row + 1 < grid()->rowCount(); ++row) {
            if (const TAddressGrid *address = grid()->AddressGrid(row)) {
                for (int line = 0; line < address->LineCount(); ++line)
                    ids << address->LineField(line)->idField();
            } else if (const TContactField *field = grid()->RowField(row)) {
                ids << field->idField();
            }
        }
        return ids;
    }
    QStringList gridLabels() const
    {
        QStringList labels;
        for (int row = 0; row < grid()->rowCount(); ++row)
            labels << grid()->Label(row);
        return labels;
    }
    // 1 while the database holds the field's definition, 0 once it is deleted. What the editor has
    // in memory does not count.
    int definitionRows(qint32 ID)
    {
        return db->ReadFieldAsInteger(QStringLiteral("select count(*) from ContactFields where idField=:P0"),
                                      ID);
    }
    // StoreFieldDefinitions neither begins nor ends a transaction, so this plays the caller's
    // part. On a failure it rolls back and throws on, and the test sees both the exception and a
    // database without half a store.
    void storeInTransaction()
    {
        db->StartTransaction(1);
        try {
            editor->StoreFieldDefinitions();
        } catch (...) {
            db->RollbackTransaction(1);
            throw;
        }
        db->CommitTransaction(1);
    }
    void addDateField(qint32 ID, const QString &Name, qint32 TaskCategory)
    {
        // The definition is written through a list of its own before an editor opens, so the
        // editor loads it like any stored field. A task category of -1 keeps the date out of the
        // calendar.
        TContactFieldList fields(db.get(), false);
        const int index = fields.AddField(Name, ID);
        ASSERT_GE(index, 0);
        fields.Get(index)->SetFieldType(ftDate);
        fields.Get(index)->SetTaskCategory(TaskCategory);
        fields.Store(false);
    }
    // Act answers the next modal dialog of TDialogClass (and must close it); TearDown checks that
    // it came.
    template <class TDialogClass> void onNextDialog(std::function<void(TDialogClass *)> Act)
    {
        // Timers are held by pointer, so the raw pointer taken below stays good when the vector
        // grows. That happens while a dialog is being answered, when its function announces the
        // next one.
        m_waiting.push_back(std::make_unique<QTimer>());
        QTimer *timer = m_waiting.back().get();
        QObject::connect(timer, &QTimer::timeout, [timer, Act = std::move(Act)] {
            // The front modal dialog is tested for its class, so a timer waiting for one kind of
            // dialog leaves another kind alone. Two waits for different classes can therefore run
            // at once.
            if (auto *dialog = qobject_cast<TDialogClass *>(QApplication::activeModalWidget());
                dialog && dialog->isVisible()) {
                // Stopped before Act, because Act may open a further modal dialog whose event loop
                // would let this timer fire again and answer the same dialog twice.
                timer->stop();
                Act(dialog);
            }
        });
        timer->start(5);
    }
    static void typeName(TContFieldDialog *Dialog, const QString &Name)
    {
        // A new field's name is typed or picked, an existing one's only typed.
        QLineEdit *edit = Dialog->NameCB->isVisibleTo(Dialog) ? Dialog->NameCB->lineEdit() : Dialog->NameEd;
        // Selected first, so that the typed name replaces the old one and is not added to it.
        edit->selectAll();
        QTest::keyClicks(edit, Name);
    }

    std::unique_ptr<TContEditDialog> editor;
    // The text numbers of the questions asked so far, in order; they go on collecting over several
    // cases unless a test empties them.
    QList<int> questions;
    bool answer = true;
    // One timer for each announced dialog, kept until TearDown so that unanswered ones can be
    // found.
    std::vector<std::unique_ptr<QTimer>> m_waiting;
};

TEST_F(ContactEditFieldsTest, MoveButtonsStopAtTheFirstAndTheMembershipRowAndFixedFieldsStay)
{
    ASSERT_NO_FATAL_FAILURE(openEditor(addFullContact()));
    // With 12 rows the membership is row 11 and the last field row 10. Up is then enabled for rows
    // 1 to 10 and Down for rows 0 to 9, which is the test row < rows - 2.
    const int rows = grid()->rowCount();
    ASSERT_GT(rows, 6);
    EXPECT_EQ(grid()->Label(rows - 1), LangText(220)) << "the membership row is last";
    for (int row = 0; row + 1 < rows; ++row) {
        // Setting the current cell is what brings the buttons up to date, so each row is made
        // current before its buttons are read.
        grid()->setCurrentCell(row, 1);
        const qint32 id = grid()->RowField(row)->idField();
        EXPECT_EQ(editor->MoveUpBtn->isEnabled(), row > 0) << "row " << row;
        EXPECT_EQ(editor->MoveDownBtn->isEnabled(), row < rows - 2) << "row " << row;
        EXPECT_EQ(editor->DelFieldBtn->isEnabled(),
                  id != ContactField::FirstName && id != ContactField::LastName &&
                      id != ContactField::Company && id != ContactField::GroupName)
            << "field " << id;
    }
    const QList<qint32> before = gridOrder();
    // Three moves that lead nowhere: up from the first row, down from the last field and up from
    // the membership row. The handler is called directly, past the disabled buttons, so it has to
    // refuse by itself. The order must stay, and the editor must not count its fields as changed,
    // or OK would write definitions for nothing.
    grid()->setCurrentCell(0, 1);
    editor->MoveUpBtnClick(true);
    grid()->setCurrentCell(rows - 2, 1);
    editor->MoveUpBtnClick(false);
    grid()->setCurrentCell(rows - 1, 1);
    editor->MoveUpBtnClick(true);
    EXPECT_EQ(gridOrder(), before);
    EXPECT_EQ(grid()->Label(grid()->rowCount() - 1), LangText(220));
    EXPECT_FALSE(editor->FieldsChanged());

    ASSERT_NO_FATAL_FAILURE(select(cardtest::FirstName));
    // Again past the disabled button: the handler itself keeps the first name and does not even
    // ask.
    editor->DelFieldBtnClick();
    EXPECT_GE(rowOf(cardtest::FirstName), 0) << "the first name cannot be removed";
    EXPECT_TRUE(questions.isEmpty());

    // Down from the first row and back: the rows and their values travel together.
    grid()->setCurrentCell(0, 1);
    const QString first = grid()->Cell(0);
    const QString second = grid()->Cell(1);
    editor->MoveUpBtnClick(false);
    // The current row follows the moved field, so pressing the button again carries the same field
    // further.
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->Cell(0), second);
    EXPECT_EQ(grid()->Cell(1), first);
    EXPECT_TRUE(editor->FieldsChanged());
}

// Removing a user's field: the question depends on whether any contact holds a value; a Yes
// removes the row, and the store inside the caller's transaction deletes the definition.
TEST_F(ContactEditFieldsTest, RemovingAUsedFieldAsksAndTheStoreDeletesItsDefinition)
{
    struct Case
    {
        const char *what;
        bool otherHasValue;
        bool answer;
        QList<int> questions;
        bool removed;
    };
    // The number is the text the question is asked with, and an empty list means that no question
    // came. A field without values in any contact goes at once; with a value elsewhere the answer
    // decides.
    const Case cases[] = {
        {"used elsewhere, confirmed", true, true, {615}, true},
        {"used elsewhere, declined", true, false, {615}, false},
        {"used by no contact", false, true, {}, true},
    };
    qint32 spare = CefSpareField;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case its own field: the contacts of the cases before keep their values.
        ++spare;
        addField(spare, QStringLiteral("Spare"), ftText, QString());
        const qint64 other = addContact({{cardtest::FirstName, QStringLiteral("Other")}});
        // The value belongs to another contact than the one being edited, so the question cannot
        // come from the open grid and needs a look at the stored contacts.
        if (c.otherHasValue)
            storeFieldHTML(other, spare, QStringLiteral("kept elsewhere"));
        ASSERT_NO_FATAL_FAILURE(openEditor(addContact({{cardtest::FirstName, QStringLiteral("Me")}})));
        questions = {}; // fresh: Qt compares an emptied list with an empty one by memcmp on null
        answer = c.answer;
        ASSERT_NO_FATAL_FAILURE(select(spare));
        const int rows = grid()->rowCount();
        editor->DelFieldBtnClick();
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(rowOf(spare) < 0, c.removed);
        EXPECT_EQ(grid()->rowCount(), c.removed ? rows - 1 : rows);
        EXPECT_EQ(editor->FieldsChanged(), c.removed);
        // The store also runs after a declined removal, where it must leave the definition alone:
        // the count below is then 1, against 0 after a removal.
        ASSERT_NO_THROW(storeInTransaction());
        EXPECT_EQ(definitionRows(spare), c.removed ? 0 : 1);
        EXPECT_FALSE(db->InTransaction(1));
        // The window is closed before the next case defines its field, so the next editor loads
        // the list afresh.
        editor.reset();
    }
}

TEST_F(ContactEditFieldsTest, RemovingWithoutStoringLeavesTheDefinitions)
{
    addField(CefSpareField, QStringLiteral("Spare"), ftText, QString());
    ASSERT_NO_FATAL_FAILURE(openEditor(addFullContact()));
    // A new list reads the definitions from the database, so comparing its enabled ids before and
    // after shows what was stored and not what the editor remembers.
    const QString before = TContactFieldList(db.get(), false).GetEnabledID();
    for (const qint32 id :
         std::initializer_list<qint32>{CefSpareField, cardtest::Phone, cardtest::ComboField}) {
        ASSERT_NO_FATAL_FAILURE(select(id));
        editor->DelFieldBtnClick();
        EXPECT_LT(rowOf(id), 0);
        // With true the search covers the enabled fields, so a negative index means that the
        // editor has switched the field off in memory.
        EXPECT_LT(editor->Contacts()->Fields().IndexOfField(id, true), 0) << "switched off in the editor";
    }
    // The editor goes without a store, and the removals of its memory go with it.
    editor.reset();
    EXPECT_EQ(TContactFieldList(db.get(), false).GetEnabledID(), before);
    EXPECT_EQ(definitionRows(CefSpareField), 1);
}

TEST_F(ContactEditFieldsTest, AfterMovingTheStoredDisplayOrderFollowsTheGrid)
{
    ASSERT_NO_FATAL_FAILURE(openEditor(addFullContact()));
    ASSERT_NO_FATAL_FAILURE(select(cardtest::Phone));
    // Two moves down carry the phone two places, since it stays the current row, and the combo
    // field then goes up one. Moves in both directions have to come out right in the stored order.
    editor->MoveUpBtnClick(false);
    editor->MoveUpBtnClick(false);
    ASSERT_NO_FATAL_FAILURE(select(cardtest::ComboField));
    editor->MoveUpBtnClick(true);
    // The expected order is taken from the grid before the store, as the editor is gone when the
    // definitions are read back.
    const QList<qint32> order = gridOrder();
    ASSERT_NO_THROW(storeInTransaction());
    editor.reset();

    TContactFieldList stored(db.get(), false);
    QList<qint32> positions;
    for (qint32 id : order)
        positions << stored.IndexOfField(id, true);
    // Checked before the sorting test, because a field missing from the enabled ones has a
    // negative position and would blur what that test says.
    for (int i = 0; i < positions.size(); ++i)
        ASSERT_GE(positions[i], 0) << "field " << order[i] << " stays switched on";
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()))
        << "the stored order is the grid's: " << stored.GetEnabledID().toStdString();
    // Stricter than being sorted: the index has to equal the place counted from 0, without gaps.
    // The lines of an address count one by one, as gridOrder lists them.
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(stored.FindField(order[i])->Index(), i) << "field " << order[i];
}

// A store rolled back at its end wrote the new order into the definitions it holds: OK again must
// still write it, not take the definitions for stored.
TEST_F(ContactEditFieldsTest, AfterAFailedStoreASecondOKWritesTheOrder)
{
    ASSERT_NO_FATAL_FAILURE(openEditor(addFullContact()));
    ASSERT_NO_FATAL_FAILURE(select(cardtest::Phone));
    editor->MoveUpBtnClick(false);
    const QList<qint32> order = gridOrder();
    // The place in the grid is also the index the definition must end up with, by the same rule
    // the test before this one checks.
    const qint32 phoneAt = qint32(order.indexOf(cardtest::Phone));
    // A successful OK closes the window, and a closing window would free itself while the
    // fixture's pointer still owns it. With the attribute off, the fixture alone frees it.
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    editor->BeforeStoreCommit = [] { throw Exception(QStringLiteral("the disk is full")); };
    EXPECT_THROW(editor->OKBtnClick(), Exception);
    // Read by a new list from the database: the rolled back store must not have left the new place
    // there, although the editor's own definitions may already carry it.
    EXPECT_NE(TContactFieldList(db.get(), false).FindField(cardtest::Phone)->Index(), phoneAt);
    editor->BeforeStoreCommit = {};
    // No move is made in between, so the editor has to know by itself that the order is still to
    // be written.
    ASSERT_TRUE(editor->OKBtnClick());
    EXPECT_EQ(TContactFieldList(db.get(), false).FindField(cardtest::Phone)->Index(), phoneAt);
}

// The current field renamed in its dialog: the row takes the new name, and every value typed into
// the grid before stays in its row.
TEST_F(ContactEditFieldsTest, EditingTheCurrentFieldRenamesItsRowAndKeepsTypedValues)
{
    ASSERT_NO_FATAL_FAILURE(openEditor(addFullContact()));
    // Typed as the user does: into the current row.
    grid()->setCurrentCell(rowOf(cardtest::Phone), 1);
    grid()->SetEditText(grid(), rowOf(cardtest::Phone), QStringLiteral("+1 555 0100"));
    auto *vip = qobject_cast<QCheckBox *>(grid()->RowControl(rowOf(cardtest::CheckBoxField)));
    ASSERT_NE(vip, nullptr);
    ASSERT_TRUE(vip->isChecked());
    // The box starts checked, so the click leaves it unchecked; a grid filled again from the
    // stored contact would show it checked and be caught below.
    vip->click();
    EXPECT_TRUE(editor->Modified());
    const QString birthday = grid()->Cell(rowOf(cardtest::Birthday));
    // On this page the command works on the current field, so the combo field is made current
    // before it is used. Its caption differs from the one on the personal page, where the whole
    // list is edited.
    ASSERT_NO_FATAL_FAILURE(select(cardtest::ComboField));
    EXPECT_EQ(editor->EditFields->text(), LangText(651));
    // Announced before the command, which does not return until its modal dialog is closed.
    onNextDialog<TContFieldDialog>([](TContFieldDialog *Dialog) {
        typeName(Dialog, QStringLiteral("Favourite colour"));
        Dialog->OKBtn->click();
    });
    editor->EditFieldsBtnClick();
    EXPECT_TRUE(editor->FieldsChanged());
    EXPECT_EQ(grid()->Label(rowOf(cardtest::ComboField)), QStringLiteral("Favourite colour"));
    EXPECT_EQ(grid()->Cell(rowOf(cardtest::Phone)), QStringLiteral("+1 555 0100"));
    // Looked up again, because the rows may have been rebuilt after the dialog and the earlier
    // pointer may belong to a control that no longer exists.
    vip = qobject_cast<QCheckBox *>(grid()->RowControl(rowOf(cardtest::CheckBoxField)));
    ASSERT_NE(vip, nullptr);
    EXPECT_FALSE(vip->isChecked());
    EXPECT_EQ(grid()->Cell(rowOf(cardtest::Birthday)), birthday);
    auto *combo = qobject_cast<QComboBox *>(grid()->RowControl(rowOf(cardtest::ComboField)));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Green"));
    EXPECT_EQ(grid()->Label(grid()->rowCount() - 1), LangText(220));
}

// The whole list edited: a field deleted in the dialog and one added there; the grid drops the
// one, shows the other before the membership row, and the typed values stay.
TEST_F(ContactEditFieldsTest, EditingTheFieldListAddsAndRemovesRows)
{
    addField(CefSpareField, QStringLiteral("Spare"), ftText, QString());
    ASSERT_NO_FATAL_FAILURE(openEditor(addFullContact()));
    // With the personal page in front, the same command opens the whole list of fields; the
    // caption checked next tells which of the two it will do.
    editor->ShowPage(editor->PersonalTS);
    EXPECT_EQ(editor->EditFields->text(), LangText(624));
    // Typed as the user does: into the current row.
    grid()->setCurrentCell(rowOf(cardtest::Phone), 1);
    grid()->SetEditText(grid(), rowOf(cardtest::Phone), QStringLiteral("+1 555 0199"));
    onNextDialog<TContFieldsDialog>([this](TContFieldsDialog *Dialog) {
        for (QTreeWidgetItem *item :
             Dialog->FieldsVT->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive))
            if (TContFieldsDialog::FieldID(item) == CefSpareField)
                Dialog->FieldsVT->setCurrentItem(item);
        Dialog->DeleteBtn->click();
        // Announced from inside the first dialog, just before the click that opens the second.
        // That click returns when the field dialog is closed, so OK of the list follows with the
        // new field already in it.
        onNextDialog<TContFieldDialog>([](TContFieldDialog *Field) {
            typeName(Field, QStringLiteral("Pager"));
            Field->OKBtn->click();
        });
        Dialog->AddBtn->click();
        Dialog->OKBtn->click();
    });
    editor->EditFieldsBtnClick();
    EXPECT_LT(rowOf(CefSpareField), 0) << gridLabels().join(',').toStdString();
    const QStringList labels = gridLabels();
    // The place right before the last: with 12 labels the new field has index 10 and the
    // membership stays at 11.
    EXPECT_EQ(labels.indexOf(QStringLiteral("Pager")), labels.size() - 2) << labels.join(',').toStdString();
    EXPECT_EQ(labels.last(), LangText(220));
    EXPECT_EQ(grid()->Cell(rowOf(cardtest::Phone)), QStringLiteral("+1 555 0199"));
    EXPECT_EQ(grid()->Cell(rowOf(cardtest::FirstName)), QStringLiteral("Ada"));
}

TEST_F(ContactEditFieldsTest, ADateSwitchedToTheCalendarWritesEveryContactsEntry)
{
    // The field begins outside the calendar, so its dates have no entries until the box in the
    // field dialog is ticked. Two contacts get a date and a third has none.
    addDateField(CefWeddingField, QStringLiteral("Wedding"), -1);
    const QString date = ContactDateToText(DateOf(1835, 7, 8));
    const qint64 ada = addContact({{cardtest::FirstName, QStringLiteral("Ada")}, {CefWeddingField, date}});
    addContact({{cardtest::FirstName, QStringLiteral("Mary")},
                {CefWeddingField, ContactDateToText(DateOf(1797, 3, 29))}});
    addContact({{cardtest::FirstName, QStringLiteral("Nobody")}});
    ASSERT_NO_FATAL_FAILURE(openEditor(ada));
    ASSERT_NO_FATAL_FAILURE(select(CefWeddingField));
    onNextDialog<TContFieldDialog>([](TContFieldDialog *Dialog) {
        Dialog->ShowAsTaskCB->setChecked(true);
        Dialog->OKBtn->click();
    });
    editor->EditFieldsBtnClick();
    // Emptied after the dialog, so what it gathers from here on comes from the store.
    birthdayTitles.clear();
    ASSERT_NO_THROW(storeInTransaction());
    // Sorted because the order in which the contacts are handled is not part of what is tested.
    birthdayTitles.sort();
    // Mary is not open in the editor, so her title shows that the store goes through the other
    // contacts too. Nobody has no wedding date and gets no entry.
    EXPECT_EQ(birthdayTitles, (QStringList{QStringLiteral("Ada. Wedding"), QStringLiteral("Mary. Wedding")}));
    TContactFieldList stored(db.get(), false);
    EXPECT_NE(stored.FindField(CefWeddingField)->TaskCategory(), -1);
}

// A store that fails half way: the caller rolls back, and the definitions are as before.
TEST_F(ContactEditFieldsTest, AFailingStoreLeavesTheDefinitionsAfterTheRollback)
{
    addField(CefSpareField, QStringLiteral("Spare"), ftText, QString());
    ASSERT_NO_FATAL_FAILURE(openEditor(addFullContact()));
    ASSERT_NO_FATAL_FAILURE(select(CefSpareField));
    // A removal, a move and the rename below wait together, so the store has several kinds of
    // writes to undo.
    editor->DelFieldBtnClick();
    ASSERT_LT(rowOf(CefSpareField), 0);
    ASSERT_NO_FATAL_FAILURE(select(cardtest::Phone));
    editor->MoveUpBtnClick(false);
    // The database refuses the write of one definition, after the others were written.
    db->ExecWriteSQL(1, QStringLiteral("create exception CefStoreRefused 'refused'"), false);
    // The trigger refuses an update of the combo field's row and lets the other definitions
    // through. It names the exception, which therefore has to be created first.
    db->ExecWriteSQL(1,
                     QStringLiteral("create trigger CefRefuseCombo for ContactFields before update as begin "
                                    "if (new.idField = %1) then exception CefStoreRefused; end")
                         .arg(cardtest::ComboField),
                     false);
    // Renamed directly in the editor's list so that this definition counts as changed and is
    // written; the trigger can refuse nothing that is not updated.
    editor->Contacts()->Fields().FindField(cardtest::ComboField)->SetName(QStringLiteral("Renamed"));
    const QString before = TContactFieldList(db.get(), false).GetEnabledID();
    EXPECT_THROW(storeInTransaction(), Exception);
    EXPECT_FALSE(db->InTransaction(1));
    // The removed field has its definition again, or still, and below the enabled ids and the old
    // name Colour are as before: the rollback took back all that the store had done.
    EXPECT_EQ(definitionRows(CefSpareField), 1);
    TContactFieldList stored(db.get(), false);
    EXPECT_EQ(stored.GetEnabledID(), before);
    EXPECT_EQ(stored.FindField(cardtest::ComboField)->Name(), QStringLiteral("Colour"));
}

TEST_F(ContactEditFieldsTest, TheStoreRefusesToRunOutsideATransaction)
{
    addField(CefSpareField, QStringLiteral("Spare"), ftText, QString());
    ASSERT_NO_FATAL_FAILURE(openEditor(addFullContact()));
    ASSERT_NO_FATAL_FAILURE(select(CefSpareField));
    editor->DelFieldBtnClick();
    // Called without the helper, so no transaction is open. The store has to throw before it
    // deletes the definition, which the count then finds in place.
    EXPECT_THROW(editor->StoreFieldDefinitions(), Exception);
    EXPECT_EQ(definitionRows(CefSpareField), 1);
}

TEST_F(ContactEditFieldsTest, ScreenshotOfTheAllFieldsPage)
{
    ASSERT_NO_FATAL_FAILURE(openEditor(addFullContact()));
    // The field buttons stand beside the current row, so a field is made current before the
    // picture.
    ASSERT_NO_FATAL_FAILURE(select(cardtest::Phone));
    QApplication::processEvents();
    EXPECT_TRUE(editor->FieldsBtnPan->isVisible()) << "the field buttons beside the current row";
    const QString path = qrvltest::saveScreenshot(editor.get(), QStringLiteral("contact_editor_all_fields"));
    EXPECT_FALSE(path.isEmpty());
}

} // namespace

namespace {

// As a new user would: a new contact opened, its names, a phone and a birthday with a reminder
// typed on the personal page, a text field of its own added through the other fields' add button,
// and OK; the contact, its reminder and the new field's definition read back.
TEST_F(ContactEditFieldsTest, MainRoadOfANewContactWithAFieldOfItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(openEditor(0));
    editor->ShowPage(editor->PersonalTS);
    // Wraps the shared typing helper for this editor, so that each row below can be filled and
    // checked in one line.
    const auto typeInto = [this](qint32 Field, const QString &Text) {
        cardtest::TypeIntoEditorRow(editor.get(), Field, Text);
    };
    ASSERT_NO_FATAL_FAILURE(typeInto(cardtest::FirstName, QStringLiteral("Nora")));
    ASSERT_NO_FATAL_FAILURE(typeInto(cardtest::LastName, QStringLiteral("Quist")));
    ASSERT_NO_FATAL_FAILURE(typeInto(cardtest::Phone, QStringLiteral("+46 8 123 456")));
    const QString birthday = ContactDateToText(DateOf(1990, 5, 17));
    ASSERT_NO_FATAL_FAILURE(typeInto(cardtest::Birthday, birthday));
    TFFField *birthdayRow = editor->FindFieldRow(cardtest::Birthday);
    auto *frame = birthdayRow->Control->findChild<TDateFieldFrame *>();
    ASSERT_NE(frame, nullptr);
    // Clicked after the date is typed, as a user would, and then checked, so a box that did not
    // take the click is found here and not as a missing reminder at the end.
    frame->ReminderCB->click();
    ASSERT_TRUE(frame->ReminderCB->isChecked());

    // The add button shows the section's hidden rows first; once none is left it asks for a field.
    bool defined = false;
    onNextDialog<TContFieldDialog>([&defined](TContFieldDialog *Dialog) {
        typeName(Dialog, QStringLiteral("Shoe size"));
        // Set before OK is clicked, so the loop below sees it as soon as the click that opened the
        // dialog returns.
        defined = true;
        Dialog->OKBtn->click();
    });
    // How many hidden rows the section has is not fixed, so the button is pressed until the dialog
    // has come. The limit of 40 makes a dialog that fails to open a failed test and not an endless
    // loop.
    for (int i = 0; i < 40 && !defined; ++i)
        editor->FSections[4]->AddFieldBTN->click();
    ASSERT_TRUE(defined) << "the field dialog opened";
    // The editor gives the new field its id, so the test finds the field by its name and takes the
    // id from there.
    TContactField *shoe = nullptr;
    const TContactFieldList &fields = editor->Contact()->Fields();
    for (int i = 0; i < fields.Count(); ++i)
        if (fields.Get(i)->Name() == QStringLiteral("Shoe size"))
            shoe = fields.Get(i);
    ASSERT_NE(shoe, nullptr);
    const qint32 shoeID = shoe->idField();
    ASSERT_NO_FATAL_FAILURE(typeInto(shoeID, QStringLiteral("39")));

    // Taken while the window exists; the contact is read back by it after the editor is gone.
    const qint64 id = editor->Contact()->idItem();
    // The window frees itself once it closes.
    QPointer<TContEditDialog> closing(editor.release());
    // The fixture has given up its pointer just before, since the window frees itself here. The
    // deletion may come after the call returns, so the test waits for the QPointer to become null
    // before it reads the database.
    ASSERT_TRUE(closing->OKBtnClick());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return closing.isNull(); }));

    TContact *back = stored(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFieldByID(cardtest::FirstName), QStringLiteral("Nora"));
    EXPECT_EQ(back->GetFieldByID(cardtest::LastName), QStringLiteral("Quist"));
    EXPECT_EQ(back->GetFieldByID(cardtest::Phone), QStringLiteral("+46 8 123 456"));
    EXPECT_EQ(back->GetFieldByID(cardtest::Birthday), birthday);
    EXPECT_EQ(back->GetFieldByID(shoeID), QStringLiteral("39"));
    // Here the definition was stored by OK in the editor's own transaction, without the helper the
    // other tests use.
    EXPECT_EQ(definitionRows(shoeID), 1) << "the new field's definition is stored";
    // A yearly reminder is written as the rows of its coming anniversaries.
    EXPECT_GT(
        db->ReadFieldAsInteger(
            QStringLiteral("select count(*) from ReminderEditView where idTask=:P0 and idField=15"), id),
        0)
        << "the birthday's reminder";
}

} // namespace
