// The editor's custom-field page on a real database: values kept until OK, fields added, deleted
// and reordered through the page's commands and stored with the to-do, the questions before a
// field with values goes, the read-only state, and the page's picture in the light and dark look.

#include "tests/modules/todos/editor/todo_dialog_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/modules/calendar/editor/custom_field_typing.h"
#include "tests/common/test_support.h"

#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "app/widgets/window_look.h"
#include "items/core/task_fields.h"
#include "modules/calendar/editor/custom_field_grid.h"
#include "modules/calendar/editor/custom_field_page.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <optional>

namespace {

using todoeditortest::ToDoDialogTest;

// Values holds the choices of the kinds that offer a list, such as combo box, yes/no and check
// list. For the other kinds it stays empty, and define() then leaves the field's values as
// AddField made them.
struct TFieldDef
{
    QString Name;
    TFieldType Type;
    QStringList Values;
};

// Every test works through the same round: define() stores field definitions, a to-do is stored
// and opened with openOnFields(), the page is driven, and storedNames() or storedValue() read the
// database again with lists of their own. The expectations after OK or Cancel therefore never rest
// on what the dialog still holds in memory.
class ToDoDialogFieldsTest : public ToDoDialogTest
{
protected:
    void SetUp() override
    {
        ToDoDialogTest::SetUp();
        // A fatal assertion in a helper only leaves that helper, so this macro is needed to end
        // SetUp as well. GoogleTest then skips the test body but still runs TearDown.
        ASSERT_NO_FATAL_FAILURE(activateFieldTexts());
        // The fixture's user may change field definitions, as the owner of a local file does.
        ContactFieldsReadOnly = false;
    }
    void TearDown() override
    {
        // The write right, the look and the active language are global to the process, so they are
        // put back for whatever test runs next. The screenshot test is the one that may leave the
        // dark look behind.
        ToDoDialogTest::TearDown();
        ContactFieldsReadOnly = true;
        ApplyProgramLook(false);
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
    }

    // The shipped texts, in which the prompts and questions the tests read must all be found.
    void activateFieldTexts()
    {
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
        // A missing text would weaken the tests quietly: an empty question would equal an empty
        // LangText(615). The id streamed after the assertion names the missing text.
        for (const int id : {614, 615, 1987, 1988, 1989, 1990})
            ASSERT_FALSE(LangText(id).isEmpty()) << id;
    }

    // Stores the definitions in this order; their ids.
    QList<qint32> define(const QList<TFieldDef> &Defs)
    {
        TTaskFieldList list(db.get(), itToDo);
        QList<qint32> ids;
        for (const TFieldDef &def : Defs) {
            // AddField answers with a position in the list, which Get turns into the field. The
            // position is no lasting key, as rows can move, so the tests keep the field's id
            // instead.
            TBaseField *field = list.Get(list.AddField(def.Name, 0));
            field->SetFieldType(def.Type);
            if (!def.Values.isEmpty())
                field->SetValues(def.Values);
            // The id is read before Store, and the tests use it later against the stored data, so
            // a field must have its final id as soon as it is added.
            ids << field->idField();
        }
        list.Store(false);
        return ids;
    }

    // The definitions' names as the database gives them, in their order.
    QStringList storedNames()
    {
        TTaskFieldList list(db.get(), itToDo);
        QStringList names;
        // The loop stops at EnabledCount, which relies on the enabled fields taking the first
        // positions of the list. Disabled definitions do not show up in the names.
        for (int i = 0; i < list.EnabledCount(); ++i)
            names << list.Get(i)->Name();
        return names;
    }

    // Reads the value in its HTML form from a newly loaded to-do. A to-do that cannot be found
    // gives "<gone>", so a lost item is not mistaken for an empty value, which is what the Cancel
    // case expects.
    QString storedValue(qint64 id, qint32 idField)
    {
        // The to-do belongs to the list in holder, so holder has to live until the value has been
        // read.
        std::unique_ptr<TToDoList> holder;
        TToDo *todo = stored(holder, id);
        return todo ? todo->GetFieldByIDHTML(idField) : QStringLiteral("<gone>");
    }

    // The editor of a stored to-do on its custom-field page.
    TToDoDialog *openOnFields(qint64 id)
    {
        // Gives nullptr if the editor did not open, so callers assert on the result before
        // touching the dialog.
        TToDoDialog *dialog = openEditor(id);
        if (!dialog)
            return nullptr;
        dialog->CustomBtn->click();
        // Lets Qt handle the pending show and layout events, as the tests ask right away whether
        // the grid and its buttons are visible.
        QApplication::processEvents();
        return dialog;
    }

    static void typeInTextRow(TToDoDialog *Dialog, int Row, const QString &Text)
    {
        fieldgridtest::TypeInTextRow(Dialog->UserFieldsSG, Row, Text);
    }
};

TEST_F(ToDoDialogFieldsTest, ValueTypedReachesTheDatabaseOnOkOnly)
{
    // The field is defined once for both passes, while each pass stores its own to-do. The value
    // saved by the OK pass can therefore not turn up in the Cancel pass.
    const QList<qint32> ids = define({{QStringLiteral("Room"), ftText, {}}});
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const qint64 id = storeToDo(QStringLiteral("Book the hall"));
        // QPointer turns null when the dialog is deleted, so the wait below can test for a closed
        // editor without touching freed memory.
        QPointer<TToDoDialog> dialog = openOnFields(id);
        ASSERT_TRUE(dialog);
        ASSERT_EQ(dialog->PageControl1->currentWidget(), dialog->UserFieldsTS);
        ASSERT_TRUE(dialog->UserFieldsSG->isVisible());
        ASSERT_NO_FATAL_FAILURE(typeInTextRow(dialog, 0, QStringLiteral("Room 4")));
        if (ok) {
            // Still in the text editor: OK takes what it holds.
            dialog->OKBtn->click();
        } else {
            int asked = 0;
            // The answer is set up before the click, since a modal question runs its own event
            // loop and nothing after the click would get a turn to answer it.
            qrvltest::onNextModal<QMessageBox>(
                [](QMessageBox *Box) { Box->button(QMessageBox::No)->click(); }, &asked);
            dialog->CancelBtn->click();
            // The second condition ends the wait at once if the dialog closes without asking. The
            // expectation on asked then reports the missing question instead of a timeout.
            ASSERT_TRUE(qrvltest::waitUntil([&] { return asked == 1 || dialog.isNull(); }));
            EXPECT_EQ(asked, 1) << "a typed value is a change the close asks about";
        }
        ASSERT_TRUE(gone(dialog));
        // The text field is stored with markup, so it is reduced to plain text and trimmed before
        // comparing. After Cancel the value must be empty; QString treats null and empty as equal.
        EXPECT_EQ(TagTextToPlainText(storedValue(id, ids[0])).trimmed(),
                  ok ? QStringLiteral("Room 4") : QString());
    }
}

// Each kind is changed in the way its cell offers: a choice in the combo box, a click on the check
// box, the space key on the yes/no cell and plain cell text for the phone number.
TEST_F(ToDoDialogFieldsTest, EachKindOfValueGoesIntoTheToDoOnOk)
{
    const QList<qint32> ids = define({
        {QStringLiteral("Colour"), ftComboBox, {QStringLiteral("red"), QStringLiteral("green")}},
        {QStringLiteral("Packed"), ftCheckBox, {}},
        {QStringLiteral("Paid"), ftYesNo, {QStringLiteral("Paid"), QStringLiteral("Open")}},
        {QStringLiteral("Phone"), ftPhone, {}},
    });
    const qint64 id = storeToDo(QStringLiteral("Move"));
    QPointer<TToDoDialog> dialog = openOnFields(id);
    ASSERT_TRUE(dialog);
    TCustomFieldGrid *grid = dialog->UserFieldsSG;
    auto *combo = qobject_cast<QComboBox *>(grid->ValueEditor(grid->RowOfField(ids[0])));
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user. It is
    // emitted by hand so that the grid hears of the choice.
    emit combo->activated(1);
    auto *box = qobject_cast<QCheckBox *>(grid->ValueEditor(grid->RowOfField(ids[1])));
    ASSERT_NE(box, nullptr);
    box->click();
    grid->setFocus();
    grid->setCurrentCell(grid->RowOfField(ids[2]), 1);
    // The yes/no value starts out empty, and one press of Space is expected to pick the first of
    // its two texts, "Paid".
    QTest::keyClick(grid, Qt::Key_Space);
    grid->item(grid->RowOfField(ids[3]), 1)->setText(QStringLiteral("+49 30 1234"));
    EXPECT_TRUE(dialog->Modified());
    dialog->OKBtn->click();
    ASSERT_TRUE(gone(dialog));

    std::unique_ptr<TToDoList> holder;
    TToDo *todo = stored(holder, id);
    ASSERT_NE(todo, nullptr);
    EXPECT_EQ(todo->GetFieldByID(ids[0]), QStringLiteral("green"));
    // A ticked box is stored as a word in the active language, not as a number, so the expectation
    // reads the same text part instead of spelling it out.
    EXPECT_EQ(todo->GetFieldByID(ids[1]), LangTextPart(27, 0));
    EXPECT_EQ(todo->GetFieldByID(ids[2]), QStringLiteral("Paid"));
    EXPECT_EQ(todo->GetFieldByID(ids[3]), QStringLiteral("+49 30 1234"));
}

TEST_F(ToDoDialogFieldsTest, FieldAddedInTheEditorIsStoredWithTheToDo)
{
    const qint64 id = storeToDo(QStringLiteral("Buy a bike"));
    QPointer<TToDoDialog> dialog = openOnFields(id);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->UserFieldsSG->isVisible()) << "no field: no grid";
    ASSERT_TRUE(dialog->FieldPage()->AddField->isEnabled());
    int defined = 0;
    // Stands in for the definition dialog and shows what the page expects of it: add the field to
    // the list passed in, set Index to its position and return true. The call is direct, so the
    // count can be checked right after the trigger.
    dialog->FieldPage()->DefineFieldDialog = [&](QWidget *, TBaseFieldList &Fields, int &Index) {
        ++defined;
        Index = Fields.AddField(QStringLiteral("Budget"), 0);
        Fields.Get(Index)->SetFieldType(ftPhone);
        return true;
    };
    dialog->FieldPage()->AddField->trigger();
    ASSERT_EQ(defined, 1);
    TCustomFieldGrid *grid = dialog->UserFieldsSG;
    ASSERT_TRUE(grid->isVisible()) << "the first field shows the grid";
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_TRUE(dialog->FieldsChanged());
    EXPECT_TRUE(storedNames().isEmpty()) << "nothing reaches the database before OK";
    grid->item(0, 1)->setText(QStringLiteral("1200"));
    dialog->OKBtn->click();
    ASSERT_TRUE(gone(dialog));

    TTaskFieldList fresh(db.get(), itToDo);
    // The test never learns the id of the new field, so it looks it up by name in a newly loaded
    // list. A negative position means the field was not stored.
    const int at = fresh.IndexOfFieldByName(QStringLiteral("Budget"));
    ASSERT_GE(at, 0);
    EXPECT_GT(fresh.Get(at)->Enabled(), 0);
    EXPECT_EQ(fresh.Get(at)->FieldType(), ftPhone);
    EXPECT_EQ(storedValue(id, fresh.Get(at)->idField()), QStringLiteral("1200"));
}

TEST_F(ToDoDialogFieldsTest, FieldAddedThenCancelledIsAskedAboutAndDropped)
{
    const qint64 id = storeToDo(QStringLiteral("Undecided"));
    QPointer<TToDoDialog> dialog = openOnFields(id);
    ASSERT_TRUE(dialog);
    // Returning false means the definition was cancelled. The page must then leave the list
    // unchanged, which is checked before the second hook really adds a field.
    dialog->FieldPage()->DefineFieldDialog = [](QWidget *, TBaseFieldList &, int &) { return false; };
    dialog->FieldPage()->AddField->trigger();
    EXPECT_FALSE(dialog->FieldsChanged()) << "a cancelled definition is no change";
    dialog->FieldPage()->DefineFieldDialog = [](QWidget *, TBaseFieldList &Fields, int &Index) {
        Index = Fields.AddField(QStringLiteral("Maybe"), 0);
        return true;
    };
    dialog->FieldPage()->AddField->trigger();
    ASSERT_TRUE(dialog->FieldsChanged());
    int asked = 0;
    qrvltest::onNextModal<QMessageBox>([](QMessageBox *Box) { Box->button(QMessageBox::No)->click(); },
                                       &asked);
    dialog->CancelBtn->click();
    ASSERT_TRUE(gone(dialog));
    EXPECT_EQ(asked, 1) << "a field added here is a change the close asks about";
    EXPECT_TRUE(storedNames().isEmpty());
}

// What decides about the question is whether another stored to-do has a value in the field. The
// edited to-do itself never gets one in these cases.
TEST_F(ToDoDialogFieldsTest, DeletingAFieldWithValuesAsksFirst)
{
    struct TCase
    {
        const char *Name;
        bool OtherHasValue;
        // In a case with an answer, this is the button the test clicks in the box.
        QMessageBox::StandardButton Answer; // NoButton: no question expected
        bool Deleted;
    };
    const TCase cases[] = {
        {"unused on a local database: no question", false, QMessageBox::NoButton, true},
        {"used, answered Yes", true, QMessageBox::Yes, true},
        {"used, answered No", true, QMessageBox::No, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QList<qint32> ids =
            define({{QStringLiteral("Keep"), ftText, {}}, {QStringLiteral("Drop"), ftPhone, {}}});
        if (c.OtherHasValue) {
            TToDoList list(db.get(), false);
            TToDo *other = list.AddNew();
            other->SetTitle(QStringLiteral("Other"));
            other->SetidList(defaultList);
            other->SetFieldByID(ids[1], QStringLiteral("555 0100"));
            list.Store(false);
        }
        const qint64 id = storeToDo(QStringLiteral("Edited"));
        QPointer<TToDoDialog> dialog = openOnFields(id);
        ASSERT_TRUE(dialog);
        TCustomFieldGrid *grid = dialog->UserFieldsSG;
        // The delete button works on the current row, so the row of "Drop" is made current first.
        // It is found by id, not by an assumed position.
        grid->setCurrentCell(grid->RowOfField(ids[1]), 1);
        ASSERT_TRUE(dialog->FieldPage()->FieldsBtnPan->isVisible())
            << "the row buttons sit on the current row";
        QString question;
        int asked = 0;
        if (c.Answer != QMessageBox::NoButton)
            qrvltest::onNextModal<QMessageBox>(
                [&](QMessageBox *Box) {
                    question = Box->text();
                    Box->button(c.Answer)->click();
                },
                &asked);
        // Only where no question is expected: its cancelling would race the answer above.
        std::optional<qrvltest::ModalCounter> unexpected;
        // The counter starts only here, through emplace, and lasts to the end of the pass. In the
        // two cases with an answer it is never created.
        if (c.Answer == QMessageBox::NoButton)
            unexpected.emplace();
        dialog->FieldPage()->DelFieldBtn->click();
        EXPECT_EQ(asked, c.Answer != QMessageBox::NoButton ? 1 : 0);
        if (unexpected)
            EXPECT_EQ(unexpected->count(), 0);
        if (asked)
            EXPECT_EQ(question, LangText(615));
        // RowOfField is negative once the field has left the grid. After the answer No the row is
        // still there, so the comparison gives false, as Deleted says.
        EXPECT_EQ(grid->RowOfField(ids[1]) < 0, c.Deleted);
        EXPECT_EQ(storedNames().size(), 2) << "the database keeps it until OK";
        dialog->OKBtn->click();
        ASSERT_TRUE(gone(dialog));
        const QStringList expected = c.Deleted ? QStringList{QStringLiteral("Keep")}
                                               : QStringList{QStringLiteral("Keep"), QStringLiteral("Drop")};
        EXPECT_EQ(storedNames(), expected);
        // The next case starts from no fields.
        TTaskFieldList rest(db.get(), itToDo);
        // Both ids are passed, even one that OK has already removed. A field left over would make
        // the next pass count more than two stored names and fail there.
        for (const qint32 field : ids)
            rest.DeleteField(field, true, false);
    }
}

TEST_F(ToDoDialogFieldsTest, MovedAndRenamedRowsStoreTheirOrderAndNames)
{
    define({{QStringLiteral("A"), ftText, {}},
            {QStringLiteral("B"), ftPhone, {}},
            {QStringLiteral("C"), ftYesNo, {QStringLiteral("yes"), QStringLiteral("no")}}});
    const qint64 id = storeToDo(QStringLiteral("Sort me"));
    QPointer<TToDoDialog> dialog = openOnFields(id);
    ASSERT_TRUE(dialog);
    TCustomFieldGrid *grid = dialog->UserFieldsSG;
    grid->setCurrentCell(0, 1);
    EXPECT_FALSE(dialog->FieldPage()->MoveUpBtn->isEnabled()) << "the first row goes no higher";
    EXPECT_TRUE(dialog->FieldPage()->MoveDownBtn->isEnabled());
    dialog->FieldPage()->MoveDownBtn->click(); // B A C
    // The selection travels with the moved row: A went from row 0 to row 1, so row 1 is current
    // and can move up again.
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_TRUE(dialog->FieldPage()->MoveUpBtn->isEnabled());
    // With the order B A C, row 2 is C. Moving it up gives B C A, which leaves A in row 2 for the
    // renaming below.
    grid->setCurrentCell(2, 1);
    EXPECT_FALSE(dialog->FieldPage()->MoveDownBtn->isEnabled()) << "the last row goes no lower";
    dialog->FieldPage()->MoveUpBtn->click(); // B C A
    EXPECT_TRUE(dialog->FieldsMoved());
    // A name typed over in its cell goes with the order.
    grid->item(2, 0)->setText(QStringLiteral("Alpha"));
    EXPECT_TRUE(dialog->FieldsChanged());
    // Neither the moves nor the new name may reach the database before OK, so it still gives A, B,
    // C.
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    dialog->OKBtn->click();
    ASSERT_TRUE(gone(dialog));
    EXPECT_EQ(storedNames(),
              (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("Alpha")}));
}

TEST_F(ToDoDialogFieldsTest, ManagedFieldsRenameDropAndKeepTheTypedValues)
{
    const QList<qint32> ids = define({{QStringLiteral("A"), ftPhone, {}},
                                      {QStringLiteral("B"), ftPhone, {}},
                                      {QStringLiteral("C"), ftText, {}}});
    const qint64 id = storeToDo(QStringLiteral("Manage"));
    QPointer<TToDoDialog> dialog = openOnFields(id);
    ASSERT_TRUE(dialog);
    TCustomFieldGrid *grid = dialog->UserFieldsSG;
    // The value is typed while A is in row 0, before the move. It is expected in row 1 later,
    // which shows that values follow the field and not the row.
    grid->item(grid->RowOfField(ids[0]), 1)->setText(QStringLiteral("555 0101"));
    grid->setCurrentCell(0, 1);
    dialog->FieldPage()->MoveDownBtn->click(); // B A C
    QStringList seen;
    // Plays the user in the management dialog: it notes the order it is given, renames B, deletes
    // C and accepts. From B A C this leaves Bee and A.
    dialog->FieldPage()->ManageFieldsDialog = [&](QWidget *, TBaseFieldList &Fields) {
        for (int i = 0; i < Fields.EnabledCount(); ++i)
            seen << Fields.Get(i)->Name();
        Fields.Get(Fields.IndexOfField(ids[1], true))->SetName(QStringLiteral("Bee"));
        Fields.DeleteField(ids[2], false, false);
        // Numbers the remaining fields without gaps after the deletion, Bee as 0 and A as 1, so
        // their order is fixed when they are stored.
        for (int i = 0; i < Fields.EnabledCount(); ++i)
            Fields.Get(i)->SetIndex(i);
        return true;
    };
    dialog->FieldPage()->EditFields->trigger();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}))
        << "the dialog lists the rows' order";
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Bee"));
    EXPECT_EQ(grid->RowValue(1), QStringLiteral("555 0101")) << "the value typed before stays";
    dialog->OKBtn->click();
    ASSERT_TRUE(gone(dialog));
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Bee"), QStringLiteral("A")}));
    EXPECT_EQ(storedValue(id, ids[0]), QStringLiteral("555 0101"));
}

TEST_F(ToDoDialogFieldsTest, ReadOnlyToDoDisablesTheFieldControls)
{
    define({{QStringLiteral("Colour"), ftComboBox, {QStringLiteral("red"), QStringLiteral("blue")}},
            {QStringLiteral("Phone"), ftPhone, {}}});
    // The id is declared outside the block because the to-do belongs to the list, and both are
    // gone at the closing brace. The editor then loads the item from the database.
    qint64 id = 0;
    {
        TToDoList list(db.get(), false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(QStringLiteral("Locked"));
        todo->SetidList(defaultList);
        todo->SetStatusReadOnly(true);
        list.Store(false);
        id = todo->idItem();
    }
    QPointer<TToDoDialog> dialog = openOnFields(id);
    ASSERT_TRUE(dialog);
    TCustomFieldGrid *grid = dialog->UserFieldsSG;
    ASSERT_TRUE(dialog->ReadOnlyCB->isChecked());
    // Compares all controls with one expected state, so locked and unlocked are checked alike. It
    // needs a current cell, since the button panel shows only on the current row, and it counts on
    // row 0 being the combo box and row 1 the phone field.
    const auto expectLocked = [&](bool Locked) {
        EXPECT_EQ(dialog->FieldPage()->AddField->isEnabled(), !Locked);
        EXPECT_EQ(dialog->FieldPage()->EditFields->isEnabled(), !Locked);
        EXPECT_EQ(dialog->FieldPage()->FieldsBtnPan->isVisible(), !Locked);
        EXPECT_EQ(grid->ValueEditor(0)->isEnabled(), !Locked) << "the list's control";
        EXPECT_EQ(bool(grid->item(1, 1)->flags() & Qt::ItemIsEditable), !Locked) << "the phone cell";
    };
    grid->setCurrentCell(0, 1);
    QApplication::processEvents();
    expectLocked(true);
    // Clears the read-only mark in the open editor. The controls must follow at once, without
    // saving or opening the to-do again.
    dialog->ReadOnlyCB->click();
    grid->setCurrentCell(1, 1);
    QApplication::processEvents();
    expectLocked(false);

    // Without the right to change definitions the commands stay off on a writable to-do.
    ContactFieldsReadOnly = true;
    // Changing the global variable signals nothing to the dialog, so the update is called by hand
    // to make the commands read it again.
    dialog->FieldBtnUpdate();
    EXPECT_FALSE(dialog->FieldPage()->AddField->isEnabled());
    EXPECT_FALSE(dialog->FieldPage()->EditFields->isEnabled());
}

TEST_F(ToDoDialogFieldsTest, OnlyRowDeletedHidesTheGridAndAddingShowsIt)
{
    define({{QStringLiteral("Only"), ftDate, {}}});
    const qint64 id = storeToDo(QStringLiteral("One field"));
    QPointer<TToDoDialog> dialog = openOnFields(id);
    ASSERT_TRUE(dialog);
    TCustomFieldGrid *grid = dialog->UserFieldsSG;
    ASSERT_TRUE(grid->isVisible());
    // An empty value prompts for one while it is not the cell being typed in.
    grid->setCurrentCell(0, 0);
    EXPECT_EQ(grid->PlaceholderText(0, 1), LangText(1988));
    EXPECT_EQ(grid->PlaceholderText(0, 0), QString()) << "the name is there";
    // Must exist before the click, or a question raised by the deletion would go uncounted.
    qrvltest::ModalCounter questions;
    dialog->FieldPage()->DelFieldBtn->click();
    EXPECT_EQ(questions.count(), 0) << "an unused field of a local file goes without a question";
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(grid->rowCount(), 0);

    dialog->FieldPage()->DefineFieldDialog = [](QWidget *, TBaseFieldList &Fields, int &Index) {
        Index = Fields.AddField(QStringLiteral("Again"), 0);
        return true;
    };
    dialog->FieldPage()->AddField->trigger();
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->rowCount(), 1);
    dialog->OKBtn->click();
    ASSERT_TRUE(gone(dialog));
    // One OK stores both steps: "Only" is gone from the database and "Again" is its single field.
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("Again")});
}

// The parameter is true for the dark look and false for the light one.
class ToDoDialogFieldsScreenshot : public ToDoDialogFieldsTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ToDoDialogFieldsScreenshot, FieldPage)
{
    const bool dark = GetParam();
    // The look is set before the editor is created, so the dialog is built and painted with it
    // from the start.
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    Settings::MainForm.ToDoEd = QRect(0, 0, 820, 460);
    // The ids come back in this order and are used by position below: 0 is Notes, 2 Colour, 4
    // Packed, 5 Rooms and 6 Contact. Deadline, Paid and Phone get no value, so the picture also
    // shows empty rows.
    const QList<qint32> ids = define({
        {QStringLiteral("Notes"), ftText, {}},
        {QStringLiteral("Deadline"), ftDate, {}},
        {QStringLiteral("Colour"), ftComboBox, {QStringLiteral("red"), QStringLiteral("green")}},
        {QStringLiteral("Paid"), ftYesNo, {QStringLiteral("Paid"), QStringLiteral("Open")}},
        {QStringLiteral("Packed"), ftCheckBox, {}},
        {QStringLiteral("Rooms"), ftCheckList, {QStringLiteral("kitchen"), QStringLiteral("hall")}},
        {QStringLiteral("Contact"), ftInternet, {}},
        {QStringLiteral("Phone"), ftPhone, {}},
    });
    qint64 id = 0;
    {
        TToDoList list(db.get(), false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(QStringLiteral("Move house"));
        todo->SetidList(defaultList);
        // The HTML setter is used here so that the bold word is stored as formatting and not as
        // literal tags.
        todo->SetFieldByIDHTML(ids[0], QStringLiteral("Call the <b>movers</b>"));
        todo->SetFieldByID(ids[2], QStringLiteral("green"));
        todo->SetFieldByID(ids[4], LangTextPart(27, 0));
        // A check list keeps its ticked entries as one text joined by a comma and a space; here
        // both choices are ticked.
        todo->SetFieldByID(ids[5], QStringLiteral("kitchen, hall"));
        todo->SetFieldByID(ids[6], QStringLiteral("https://example.com/move"));
        list.Store(false);
        id = todo->idItem();
    }
    QPointer<TToDoDialog> dialog = openOnFields(id);
    ASSERT_TRUE(dialog);
    TCustomFieldGrid *grid = dialog->UserFieldsSG;
    grid->setCurrentCell(2, 1);
    QApplication::processEvents();
    EXPECT_TRUE(dialog->FieldPage()->FieldsBtnPan->isVisible());
    // visualRect answers in the coordinates of the grid's viewport, while geometry is relative to
    // the panel's parent. The comparison holds only as long as the panel is a child of that
    // viewport.
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    EXPECT_TRUE(cell.contains(dialog->FieldPage()->FieldsBtnPan->geometry()))
        << "the row buttons sit inside the value cell";
    EXPECT_FALSE(dialog->CustomBtn->isHidden());
    EXPECT_FALSE(dialog->CustomBtn->text().isEmpty());
    qrvltest::saveScreenshot(dialog, QStringLiteral("todo_editor_fields%1").arg(dark ? "_dark" : ""));
}

// Bool() gives false and true, so the test runs twice, and the lambda names the runs Light and
// Dark instead of by number.
INSTANTIATE_TEST_SUITE_P(Looks, ToDoDialogFieldsScreenshot, ::testing::Bool(),
                         [](const auto &Info) { return Info.param ? "Dark" : "Light"; });

} // namespace
