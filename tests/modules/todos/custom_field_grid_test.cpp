// The custom-field grid on a real database: each main field type edited as a user edits it, stored
// at once in the to-do window's mode and kept until OK in the editor's; read-only to-dos; the
// picture in the light and the dark look.

#include "modules/calendar/editor/custom_field_grid.h"

#include "modules/contacts/dialogs/check_list_dialog.h"

#include "tests/modules/todos/todos_window_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/language.h"
#include "app/widgets/window_look.h"
#include "items/core/task_fields.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QWheelEvent>

namespace {

// Gives each test a to-do in the list Home and one custom field of each tested type. Tests call
// showGrid first, then act on the grid by key and mouse, and compare what it shows with
// storedValue. Fields are addressed by the enumerators below, never by a fixed row, because the
// rows need not follow the order in which the fields were defined.
class CustomFieldGridTest : public ToDosWindowTest
{
protected:
    void SetUp() override
    {
        ToDosWindowTest::SetUp();
        TTaskFieldList definitions(db.get(), itToDo);
        definitions.LoadAll();
        const auto define = [&](const QString &Name, TFieldType Type, const QStringList &Values = {}) {
            TBaseField *field = definitions.AddNew();
            field->SetName(Name);
            field->SetFieldType(Type);
            // Only the list, yes/no and check list types come with values; the others keep what
            // AddNew gave them.
            if (!Values.isEmpty())
                field->SetValues(Values);
            return field;
        };
        // The order must match the enumerators text to phone at the end of the class, because ids
        // is filled in this order. A braced list is evaluated from left to right, so the fields
        // are also added in this order.
        const std::vector<TBaseField *> made = {
            define(QStringLiteral("Notes"), ftText),
            define(QStringLiteral("Due at the office"), ftDate),
            define(QStringLiteral("Colour"), ftComboBox, {QStringLiteral("red"), QStringLiteral("green")}),
            define(QStringLiteral("Paid"), ftYesNo, {QStringLiteral("Paid"), QStringLiteral("Open")}),
            define(QStringLiteral("Packed"), ftCheckBox),
            define(QStringLiteral("Rooms"), ftCheckList,
                   {QStringLiteral("kitchen"), QStringLiteral("hall"), QStringLiteral("attic")}),
            define(QStringLiteral("Phone"), ftPhone),
        };
        // The ids are read only after the definitions have been stored.
        definitions.Store(false);
        for (TBaseField *field : made)
            ids.push_back(field->idField());
        // The callback below needs ids to be filled already. Red is the only value the to-do
        // starts with; every other field is unset.
        home = makeList(QStringLiteral("Home"));
        id = storeToDo(home, QStringLiteral("move house"), -1, 0,
                       [this](TToDo &T) { T.SetFieldByID(ids[colour], QStringLiteral("red")); });
    }
    void TearDown() override
    {
        // The grid goes before the list, because it was filled with a to-do and field definitions
        // that come from that list.
        grid.reset();
        loaded.reset();
        // The look belongs to the whole program, so the dark picture test would otherwise colour
        // the tests that run after it.
        ApplyProgramLook(false);
        ToDosWindowTest::TearDown();
    }

    // The grid shown on the to-do as its list loads it.
    void showGrid(TCustomFieldGrid::TMode Mode)
    {
        loaded = reload(home);
        // Looked up again on each call, because the pointer belongs to the list that was just
        // loaded and not to an earlier one.
        toDo = dynamic_cast<TToDo *>(loaded->FindItem(id));
        // A fatal check leaves only this helper. Callers therefore wrap it in
        // ASSERT_NO_FATAL_FAILURE, without which the test would run on with a null to-do.
        ASSERT_NE(toDo, nullptr);
        // A second call makes a new grid, so callbacks and signal connections set on the earlier
        // one have to be set again.
        grid = std::make_unique<TCustomFieldGrid>(Mode);
        grid->resize(520, 260);
        grid->Fill(db.get(), toDo, loaded->Fields());
        grid->show();
        // Keyboard focus needs an active window, and activation may arrive later than the call,
        // hence the wait below.
        grid->activateWindow();
        QApplication::setActiveWindow(grid.get());
        grid->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return grid->hasFocus(); }));
        ASSERT_EQ(grid->rowCount(), int(ids.size()));
    }
    // Asks the grid each time, so the answer stays right after rows were moved or removed. Do not
    // keep it across such a step.
    int rowOf(int Field) const { return grid->RowOfField(ids[size_t(Field)]); }
    QString storedValue(int Field)
    {
        TToDo *stored = storedToDo(home, id);
        return stored ? stored->GetFieldByID(ids[size_t(Field)]) : QStringLiteral("<gone>");
    }
    template <class T> T *editorOf(int Field) const
    {
        // Null both for a row without a control and for a control of another type, so one null
        // check in the test covers both.
        return dynamic_cast<T *>(grid->ValueEditor(grid->RowOfField(ids[size_t(Field)])));
    }
    // Column 1 holds the values, column 0 the names. For "555" the grid gets the first 5 and the
    // opened editor gets the other two.
    void typeIntoCell(int Field, const QString &Text)
    {
        grid->setFocus();
        grid->setCurrentCell(rowOf(Field), 1);
        // The first key opens the cell's editor, which takes the rest.
        QTest::keyClicks(grid.get(), Text.left(1));
        ASSERT_TRUE(grid->IsEditing()) << "typing opens the cell's editor";
        // Keys sent by QTest go to the widget they are given, so the rest of the text has to go to
        // the editor that now has the focus.
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor, grid.get());
        QTest::keyClicks(editor, Text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor may close only after the key event has returned. Reading the stored value
        // before that could still give the old one.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !grid->IsEditing(); }));
    }
    TTagEditFrame *openTextEditor()
    {
        grid->setFocus();
        grid->setCurrentCell(rowOf(text), 1);
        // Making the row current is enough to bring up its editor; no key or click is needed.
        auto *frame = editorOf<TTagEditFrame>(text);
        // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
        // value. Callers check the returned pointer themselves.
        if (frame)
            EXPECT_TRUE(
                qrvltest::waitUntil([&] { return frame->isVisible() && frame->RichViewEdit->hasFocus(); }));
        return frame;
    }

    // Indexes into ids, in the order in which SetUp defines the fields. A new field has to be
    // added in both places.
    enum { text, date, colour, paid, packed, rooms, phone };
    std::vector<qint32> ids;
    qint64 home = 0;
    qint64 id = 0;
    std::unique_ptr<TToDoList> loaded;
    TToDo *toDo = nullptr;
    // Declared after loaded, so it is also destroyed before it if the members are left to their
    // destructors.
    std::unique_ptr<TCustomFieldGrid> grid;
};

TEST_F(CustomFieldGridTest, ShowsEachTypesValueAndControl)
{
    ASSERT_NO_FATAL_FAILURE(showGrid(TCustomFieldGrid::TMode::Window));
    EXPECT_EQ(grid->item(rowOf(paid), 0)->text(), QStringLiteral("Paid"));
    EXPECT_EQ(grid->item(rowOf(paid), 1)->text(), QStringLiteral("Open"))
        << "an unset yes/no shows its second text";
    // Unlike the yes/no field, an unset check box field shows no text at all; its state is seen in
    // the floating box.
    EXPECT_EQ(grid->item(rowOf(packed), 1)->text(), QString());
    auto *combo = editorOf<QComboBox>(colour);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("red"));
    EXPECT_TRUE(combo->isVisible() && combo->isEnabled());
    auto *box = editorOf<QCheckBox>(packed);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    auto *button = editorOf<QPushButton>(rooms);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), QStringLiteral("CheckListBtn"));
    EXPECT_EQ(button->text(), QStringLiteral("..."));
    // Yes/no and phone rows have no floating control: Space switches the one, and the other is
    // typed in the cell's own editor.
    EXPECT_EQ(grid->ValueEditor(rowOf(paid)), nullptr);
    EXPECT_EQ(grid->ValueEditor(rowOf(phone)), nullptr);
    // Each control floats inside its own value cell.
    for (const int field : {int(colour), int(packed), int(rooms)}) {
        SCOPED_TRACE(field);
        // visualRect answers in the viewport's coordinates and geometry in those of the control's
        // parent, so these checks also need the two to agree.
        const QRect cell = grid->visualRect(grid->model()->index(rowOf(field), 1));
        const QRect placed = grid->ValueEditor(rowOf(field))->geometry();
        EXPECT_TRUE(cell.contains(placed.center())) << "inside its cell";
        EXPECT_GE(placed.left(), cell.left());
        EXPECT_LE(placed.right(), cell.right());
    }
    // The check list's button sits at a fixed place on wide grids and inside its cell on narrow ones.
    for (const int width : {1400, 520, 240}) {
        SCOPED_TRACE(width);
        grid->resize(width, 260);
        // The button's geometry is read right after the resize, so the grid has to place its
        // controls again as part of resizing.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return grid->width() == width; }));
        const QRect cell = grid->visualRect(grid->model()->index(rowOf(rooms), 1));
        const QRect placed = button->geometry();
        EXPECT_TRUE(button->isVisible());
        EXPECT_LE(placed.left(), 600);
        EXPECT_GE(placed.left(), cell.left());
        EXPECT_LE(placed.right(), cell.right());
        // The fixed place counts only if the button fits there. A button 24 wide needs a cell
        // whose right edge is beyond 626; at width 240 the cell ends long before that and the
        // button has to stay inside it.
        if (cell.right() - placed.width() - 2 > 600) {
            EXPECT_EQ(placed.left(), 600);
        }
    }
}

// One long run on one to-do, in which later steps use what earlier ones left behind. No step
// presses an OK: storedValue must show each change as soon as the edit itself has ended.
TEST_F(CustomFieldGridTest, WindowStoresEachChangeAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(showGrid(TCustomFieldGrid::TMode::Window));
    QList<qint32> changed;
    // Collects ids only. The check at the end asks whether a field was reported, not how often,
    // since most fields change several times here.
    QObject::connect(grid.get(), &TCustomFieldGrid::valueChanged, [&](qint32 Field) { changed << Field; });
    // Taken from the program's texts, so the test holds in whatever language is loaded. It must
    // not be empty, or a ticked box could not be told from an unticked one.
    const QString yes = LangTextPart(27, 0);
    ASSERT_FALSE(yes.isEmpty());

    // Space on an unset yes/no stores its first text; again its second.
    grid->setCurrentCell(rowOf(paid), 1);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_EQ(grid->item(rowOf(paid), 1)->text(), QStringLiteral("Paid"));
    EXPECT_EQ(storedValue(paid), QStringLiteral("Paid"));
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_EQ(storedValue(paid), QStringLiteral("Open"));

    // The check box stores the first word of the yes/no text, unticked nothing.
    auto *box = editorOf<QCheckBox>(packed);
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(storedValue(packed), yes);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(storedValue(packed), QString());
    // Space on its row toggles it too.
    grid->setFocus();
    grid->setCurrentCell(rowOf(packed), 1);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    // The two clicks above left the box unticked, so this one Space has to tick it.
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(storedValue(packed), yes);

    // The list takes another entry by keyboard; Delete stores an empty value.
    auto *combo = editorOf<QComboBox>(colour);
    ASSERT_NE(combo, nullptr);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(storedValue(colour), QStringLiteral("green"));
    QTest::keyClick(combo, Qt::Key_Delete);
    // Delete leaves no entry chosen, which is what an empty value looks like in the list.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(storedValue(colour), QString());

    // A date typed in its cell is stored in the program's form; text that is no date is refused,
    // the stored date kept and the user told; blank text clears it.
    const QString day = ContactDateToText(46100);
    // The typed text comes from the program's own date formatter, so it is accepted and must come
    // back unchanged in the cell and in the database.
    ASSERT_NO_FATAL_FAILURE(typeIntoCell(date, day));
    EXPECT_EQ(grid->item(rowOf(date), 1)->text(), day);
    EXPECT_EQ(storedValue(date), day);
    QStringList refused;
    // Set before the bad text is typed, so that the message is collected here for the comparison
    // below.
    grid->RefuseValue = [&](const QString &Text) { refused << Text; };
    ASSERT_NO_FATAL_FAILURE(typeIntoCell(date, QStringLiteral("soonish")));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !refused.isEmpty(); }));
    EXPECT_EQ(refused, QStringList{LangText(1992).replace(QLatin1String("%s"), QLatin1String("soonish"))});
    EXPECT_EQ(grid->item(rowOf(date), 1)->text(), day);
    EXPECT_EQ(storedValue(date), day);
    grid->setCurrentCell(rowOf(date), 1);
    // F2 opens the editor without typing a character. typeIntoCell could not clear the cell,
    // because an empty text gives it no first key to send.
    QTest::keyClick(grid.get(), Qt::Key_F2);
    ASSERT_TRUE(grid->IsEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !grid->IsEditing(); }));
    EXPECT_EQ(storedValue(date), QString());
    // Still the one message about "soonish": an emptied date is a valid change and is not refused.
    EXPECT_EQ(refused.size(), 1);

    ASSERT_NO_FATAL_FAILURE(typeIntoCell(phone, QStringLiteral("+49 30 1234")));
    EXPECT_EQ(storedValue(phone), QStringLiteral("+49 30 1234"));

    // The check list's button asks for the chosen values with what the cell holds.
    QStringList asked;
    // Stands in for the dialog: it gets the field's name, all its values and the current choice,
    // writes the new choice into Chosen and returns true for OK.
    grid->ChooseCheckListValues = [&](const QString &Caption, const QStringList &Values, QString &Chosen) {
        asked << Caption << Values.join(u'/') << Chosen;
        Chosen = QStringLiteral("kitchen,attic");
        return true;
    };
    auto *button = editorOf<QPushButton>(rooms);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Rooms"), QStringLiteral("kitchen/hall/attic"), QString()}));
    // The value is stored with a blank after each comma, while the callback is given it without
    // blanks: "kitchen, attic" here, "kitchen,attic" when it is asked again below.
    EXPECT_EQ(storedValue(rooms), QStringLiteral("kitchen, attic"));
    // Cancelled, nothing changes.
    grid->ChooseCheckListValues = [&](const QString &, const QStringList &, QString &Chosen) {
        asked << Chosen;
        // Chosen is changed although the answer is false, so the grid has to go by the answer and
        // drop the text.
        Chosen = QStringLiteral("hall");
        return false;
    };
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(asked.last(), QStringLiteral("kitchen,attic"));
    EXPECT_EQ(storedValue(rooms), QStringLiteral("kitchen, attic"));

    // Text typed into the text editor is stored when Enter leaves the row.
    TTagEditFrame *frame = openTextEditor();
    ASSERT_NE(frame, nullptr);
    // Enter adds no line to the text. It moves to the next row, and leaving the row is what stores
    // the value.
    QTest::keyClicks(frame->RichViewEdit, QStringLiteral("ask the landlord"));
    QTest::keyClick(frame->RichViewEdit, Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return grid->currentRow() == rowOf(text) + 1; }));
    EXPECT_EQ(storedValue(text), QStringLiteral("ask the landlord"));
    EXPECT_EQ(grid->item(rowOf(text), 1)->text(), QStringLiteral("ask the landlord"));

    EXPECT_TRUE(changed.contains(ids[paid]) && changed.contains(ids[packed]) &&
                changed.contains(ids[colour]) && changed.contains(ids[date]) &&
                changed.contains(ids[rooms]) && changed.contains(ids[text]));
}

TEST_F(CustomFieldGridTest, WindowStoresAnOpenTextEditorBeforeARefill)
{
    {
        // Written before showGrid, which loads the list anew and so shows this formatted value.
        TToDo *stored = storedToDo(home, id);
        ASSERT_NE(stored, nullptr);
        stored->SetFieldByIDHTML(ids[text], QStringLiteral("<b>bring</b> <i>keys</i>"));
        stored->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(showGrid(TCustomFieldGrid::TMode::Window));
    // The grid's own function is kept and called from the counting one, so values still reach the
    // database. This has to follow showGrid, which makes the grid.
    const std::function<void(TBaseTask &)> store = grid->StoreItem;
    int stores = 0;
    grid->StoreItem = [&](TBaseTask &T) {
        ++stores;
        store(T);
    };
    // Passing through a formatted value without typing stores nothing.
    ASSERT_NE(openTextEditor(), nullptr);
    // The editor is left in two ways without typing: by going to another row and, after coming
    // back, by filling the grid again. A formatted value must count as unchanged both times.
    grid->setCurrentCell(rowOf(phone), 1);
    ASSERT_NE(openTextEditor(), nullptr);
    grid->Fill(db.get(), toDo, loaded->Fields());
    EXPECT_EQ(stores, 0);

    TTagEditFrame *frame = openTextEditor();
    ASSERT_NE(frame, nullptr);
    // The stored text expected below is only "half typed", without the old "bring keys": what is
    // typed on entering the row replaces the value.
    QTest::keyClicks(frame->RichViewEdit, QStringLiteral("half typed"));
    // The preview fills the grid again for the next focused to-do while the editor has the keys.
    grid->Fill(db.get(), toDo, loaded->Fields());
    // Exactly one store, and it has to happen before the rows are read again, or the refilled cell
    // would show the old text.
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(storedValue(text), QStringLiteral("half typed"));
    EXPECT_EQ(grid->item(rowOf(text), 1)->text(), QStringLiteral("half typed"));
}

TEST_F(CustomFieldGridTest, EditorKeepsValuesUntilOK)
{
    ASSERT_NO_FATAL_FAILURE(showGrid(TCustomFieldGrid::TMode::Editor));
    // Fails the test if the grid tries to store, but lets it run on, so the later checks still
    // report.
    grid->StoreItem = [](TBaseTask &) { ADD_FAILURE() << "the editor's grid stores no to-do"; };
    EXPECT_FALSE(grid->Modified());

    grid->setCurrentCell(rowOf(paid), 1);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    QTest::mouseClick(editorOf<QCheckBox>(packed), Qt::LeftButton);
    auto *combo = editorOf<QComboBox>(colour);
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Delete);
    ASSERT_NO_FATAL_FAILURE(typeIntoCell(phone, QStringLiteral("555")));
    TTagEditFrame *frame = openTextEditor();
    ASSERT_NE(frame, nullptr);
    // The text editor is left open on purpose. Its text must count for Modified and must be picked
    // up by StoreFieldRows without the row being left first.
    QTest::keyClicks(frame->RichViewEdit, QStringLiteral("keys"));

    EXPECT_TRUE(grid->Modified());
    // The field was never set in the database; an unset yes/no reads as its second value, hence
    // "Open" and not an empty text.
    EXPECT_EQ(storedValue(paid), QStringLiteral("Open")) << "nothing reaches the database before OK";
    EXPECT_EQ(storedValue(packed), QString());
    EXPECT_EQ(storedValue(colour), QStringLiteral("red"));
    EXPECT_EQ(storedValue(phone), QString());
    EXPECT_EQ(toDo->GetFieldByID(ids[colour]), QStringLiteral("red")) << "nor the editor's to-do";

    // OK: the rows go into the to-do, which the editor stores.
    grid->StoreFieldRows();
    toDo->Store(false);
    EXPECT_EQ(storedValue(paid), QStringLiteral("Paid"));
    EXPECT_EQ(storedValue(packed), LangTextPart(27, 0));
    EXPECT_EQ(storedValue(colour), QString());
    EXPECT_EQ(storedValue(phone), QStringLiteral("555"));
    EXPECT_EQ(storedValue(text), QStringLiteral("keys"));
}

TEST_F(CustomFieldGridTest, CheckListValuesAreTickedInTheSharedDialog)
{
    ASSERT_NO_FATAL_FAILURE(showGrid(TCustomFieldGrid::TMode::Editor));
    QString caption;
    QStringList listed;
    int shown = 0;
    // Registered before the click, because a modal dialog holds up the click until it is closed;
    // the handler ticks the values and presses OK from inside.
    qrvltest::onNextModal<TCheckListDialog>(
        [&](TCheckListDialog *Dialog) {
            caption = Dialog->windowTitle();
            for (int i = 0; i < Dialog->ListCLB->count(); ++i)
                listed << Dialog->ListCLB->item(i)->text();
            // Items count from 0, so these two are hall and attic, which gives "hall, attic"
            // below.
            Dialog->ListCLB->item(1)->setCheckState(Qt::Checked);
            Dialog->ListCLB->item(2)->setCheckState(Qt::Checked);
            Dialog->OKBtn->click();
        },
        &shown);
    auto *button = editorOf<QPushButton>(rooms);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // Fatal, because without the dialog the caption and the listed values would merely be empty
    // and the later failures would mislead.
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(caption, QStringLiteral("Rooms"));
    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("kitchen"), QStringLiteral("hall"), QStringLiteral("attic")}));
    // Read from the grid's row, as in this mode the value does not reach the database before OK.
    EXPECT_EQ(grid->RowValue(rowOf(rooms)), QStringLiteral("hall, attic"));
    EXPECT_TRUE(grid->Modified());
}

TEST_F(CustomFieldGridTest, EnterInTheLastTextRowKeepsTheFocusThere)
{
    // Make the text field the last row: a to-do list whose only field is the text field.
    TTaskFieldList definitions(db.get(), itToDo);
    definitions.LoadAll();
    // Starts at 1 to keep ids[0], the text field. The fields are deleted before showGrid, so the
    // list it loads knows only the one that is left.
    for (size_t i = 1; i < ids.size(); ++i)
        definitions.DeleteField(ids[i], true, false);
    // showGrid expects as many rows as there are ids. From here on text is the only enumerator
    // that may be used in this test.
    ids.resize(1);
    ASSERT_NO_FATAL_FAILURE(showGrid(TCustomFieldGrid::TMode::Editor));
    TTagEditFrame *frame = openTextEditor();
    ASSERT_NE(frame, nullptr);
    QTest::keyClicks(frame->RichViewEdit, QStringLiteral("one line"));
    // Enter and Down would both go to the next row. There is none, so the editor has to keep the
    // focus and the row has to stay current.
    QTest::keyClick(frame->RichViewEdit, Qt::Key_Return);
    QTest::keyClick(frame->RichViewEdit, Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_TRUE(frame->RichViewEdit->hasFocus());
    EXPECT_EQ(frame->SaveTagText(), QStringLiteral("one line")) << "Enter adds no line";
}

TEST_F(CustomFieldGridTest, TextEditorKeysAndTheWheelLeaveRowByRow)
{
    ASSERT_NO_FATAL_FAILURE(showGrid(TCustomFieldGrid::TMode::Editor));
    const int row = rowOf(text);
    // The cases expect a row above and one below. The text field is defined first but must not be
    // the first row here, so its place is checked and not assumed.
    ASSERT_GT(row, 0);
    ASSERT_LT(row, grid->rowCount() - 1);
    const auto wheel = [&](TTagEditFrame *Frame, int Delta) {
        const QPoint at = Frame->RichViewEdit->rect().center();
        // The event carries no pixel distance, only an angle; 120 is one notch of a usual wheel,
        // and a negative value turns it down. It is sent to the text editor, not the grid, to show
        // that the editor passes it on.
        QWheelEvent event(at, Frame->RichViewEdit->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Frame->RichViewEdit, &event);
    };
    const struct
    {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        // Zero marks a keyboard case; otherwise this is the angle to turn and Key is not used.
        int Wheel;
        int Row;
    } cases[] = {
        {Qt::Key_Up, {}, 0, row - 1},  {Qt::Key_Down, {}, 0, row + 1},
        {Qt::Key_Tab, {}, 0, row + 1}, {Qt::Key_Tab, Qt::ShiftModifier, 0, row - 1},
        {Qt::Key_PageUp, {}, 0, 0},    {Qt::Key_PageDown, {}, 0, grid->rowCount() - 1},
        {0, {}, -120, row + 1},        {0, {}, 120, row - 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Key);
        SCOPED_TRACE(c.Wheel);
        // Each case leaves the text row, so it has to be entered again before the next one.
        TTagEditFrame *frame = openTextEditor();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(grid->currentRow(), row);
        if (c.Wheel != 0)
            wheel(frame, c.Wheel);
        else
            QTest::keyClick(frame->RichViewEdit, Qt::Key(c.Key), c.Modifiers);
        EXPECT_EQ(grid->currentRow(), c.Row);
        EXPECT_TRUE(grid->hasFocus()) << "a row without a text editor gives the keys to the grid";
    }
}

TEST_F(CustomFieldGridTest, EditorMovesRowsWithTheirControls)
{
    ASSERT_NO_FATAL_FAILURE(showGrid(TCustomFieldGrid::TMode::Editor));
    const QList<qint32> before = grid->FieldOrder();
    ASSERT_EQ(before.size(), grid->rowCount());
    EXPECT_FALSE(grid->MoveFieldRow(0, -1)) << "the first row goes no higher";
    EXPECT_FALSE(grid->MoveFieldRow(grid->rowCount() - 1, 1)) << "the last row no lower";
    // The two refused moves must leave no trace, as this flag tells whether the order has been
    // changed.
    EXPECT_FALSE(grid->FieldsMoved());
    EXPECT_EQ(grid->FieldOrder(), before);

    // The list's row moves down by one; its list, name and value go with it.
    const int from = rowOf(colour);
    // Moves down, or up if the list is already in the last row. With seven rows, row 2 goes to 3
    // by a step of 1, and row 6 goes to 5 by a step of -1.
    const int to = from < grid->rowCount() - 1 ? from + 1 : from - 1;
    const qint32 neighbour = before.at(to);
    grid->setCurrentCell(from, 1);
    ASSERT_TRUE(grid->MoveFieldRow(from, to - from));
    EXPECT_TRUE(grid->FieldsMoved());
    EXPECT_EQ(rowOf(colour), to);
    // The current row follows the moved field and does not stay at the old position.
    EXPECT_EQ(grid->currentRow(), to);
    EXPECT_EQ(grid->RowOfField(neighbour), from);
    QList<qint32> expected = before;
    expected.swapItemsAt(from, to);
    EXPECT_EQ(grid->FieldOrder(), expected);
    EXPECT_EQ(grid->item(to, 0)->text(), QStringLiteral("Colour"));
    auto *combo = editorOf<QComboBox>(colour);
    ASSERT_NE(combo, nullptr);
    const QRect cell = grid->visualRect(grid->model()->index(to, 1));
    EXPECT_TRUE(cell.contains(combo->geometry().center())) << "the list floats over its new row";
    // Its value still goes to its own field.
    QTest::keyClick(combo, Qt::Key_Delete);
    // Values are matched by field and not by position: emptying the moved list must clear the
    // colour and not the field that now has its old row.
    grid->StoreFieldRows();
    EXPECT_EQ(toDo->GetFieldByID(ids[colour]), QString());
}

TEST_F(CustomFieldGridTest, EditorRemovesRowsUntilTheGridHides)
{
    // The editor's own copy of the definitions.
    TTaskFieldList own(db.get(), itToDo);
    own.LoadAll();
    ASSERT_NO_FATAL_FAILURE(showGrid(TCustomFieldGrid::TMode::Editor));
    // Filled again with this list, because removing a row also takes the definition out of the
    // list the grid was filled with, and the checks below look at own.
    grid->Fill(db.get(), toDo, own);
    ASSERT_EQ(grid->rowCount(), int(ids.size()));
    EXPECT_FALSE(grid->FieldsChanged());

    // The last row removed: the one above becomes current; the list lost the definition.
    const int last = grid->rowCount() - 1;
    // The id is kept before the removal, as the row cannot be asked for it afterwards.
    const qint32 lastField = grid->FieldOrder().last();
    grid->setCurrentCell(last, 1);
    ASSERT_TRUE(grid->RemoveFieldRow(last));
    EXPECT_TRUE(grid->FieldsChanged());
    EXPECT_EQ(grid->rowCount(), last);
    // With seven rows, last is 6; after the removal six rows are left and row 5 is current.
    EXPECT_EQ(grid->currentRow(), last - 1);
    EXPECT_EQ(grid->RowOfField(lastField), -1);
    EXPECT_EQ(own.IndexOfField(lastField, true), -1);
    // Loaded from the database after the removal, so it shows what is stored and not what own
    // holds.
    TTaskFieldList fresh(db.get(), itToDo);
    fresh.LoadAll();
    EXPECT_GE(fresh.IndexOfField(lastField, true), 0) << "the database keeps it until the editor's OK";

    // A middle row: the rows below move up with their controls.
    const int middle = rowOf(colour) > 0 ? rowOf(colour) - 1 : rowOf(colour) + 1;
    // The removed row is the one just above the list, if there is one, so the list itself has to
    // move up and its control with it.
    const QList<qint32> before = grid->FieldOrder();
    ASSERT_TRUE(grid->RemoveFieldRow(middle));
    QList<qint32> expected = before;
    expected.removeAt(middle);
    EXPECT_EQ(grid->FieldOrder(), expected);
    auto *combo = editorOf<QComboBox>(colour);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(
        grid->visualRect(grid->model()->index(rowOf(colour), 1)).contains(combo->geometry().center()));

    // Row 0 is a different field each time round. The fatal check also ends the loop if a removal
    // is refused, which would otherwise go on for ever.
    while (grid->rowCount() > 0)
        ASSERT_TRUE(grid->RemoveFieldRow(0));
    EXPECT_FALSE(grid->isVisible()) << "an emptied grid hides";
    EXPECT_EQ(own.EnabledCount(), 0);
}

TEST_F(CustomFieldGridTest, ReadOnlyToDoChangesNothing)
{
    // Read-only as the host says (the editor's read-only box), or in the window by the to-do's
    // own state.
    for (const bool ownState : {false, true}) {
        // The order matters: the second round stores the read-only mark in the to-do, and the
        // first one needs it still writable.
        SCOPED_TRACE(ownState);
        if (ownState) {
            // Set in the database before showGrid, so that the grid meets a to-do that is already
            // read-only when it is filled.
            TToDo *stored = storedToDo(home, id);
            ASSERT_NE(stored, nullptr);
            stored->SetStatusReadOnly(true);
            stored->Store(false);
        }
        ASSERT_NO_FATAL_FAILURE(showGrid(TCustomFieldGrid::TMode::Window));
        // Has to come after showGrid, because each round works on a new grid.
        if (!ownState)
            grid->SetReadOnly(true);
        else
            ASSERT_TRUE(toDo->ReadOnly());
        for (const int field : {int(colour), int(packed), int(rooms)}) {
            SCOPED_TRACE(field);
            ASSERT_NE(grid->ValueEditor(rowOf(field)), nullptr);
            EXPECT_FALSE(grid->ValueEditor(rowOf(field))->isEnabled());
        }
        grid->setCurrentCell(rowOf(paid), 1);
        QTest::keyClick(grid.get(), Qt::Key_Space);
        EXPECT_EQ(grid->item(rowOf(paid), 1)->text(), QStringLiteral("Open"));
        grid->setCurrentCell(rowOf(phone), 1);
        // Typing would normally open the cell's editor. Here the key must be ignored, in the value
        // column as well as in the name column below.
        QTest::keyClicks(grid.get(), QStringLiteral("9"));
        EXPECT_FALSE(grid->IsEditing());
        grid->setCurrentCell(rowOf(phone), 0);
        QTest::keyClicks(grid.get(), QStringLiteral("N"));
        EXPECT_FALSE(grid->IsEditing()) << "nor is a name typed over";
        TTagEditFrame *frame = openTextEditor();
        // The text row still gets its editor, so a long text can be read, but the editor accepts
        // no typing.
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->RichViewEdit->isReadOnly());
        EXPECT_EQ(storedValue(paid), QStringLiteral("Open"));
        EXPECT_EQ(storedValue(phone), QString());
    }
}

TEST_F(CustomFieldGridTest, RenamingInTheNameColumn)
{
    // Loads the definitions anew on each call, so it tells the name in the database and not the
    // one the grid holds.
    const auto storedName = [&](int Field) {
        TTaskFieldList fresh(db.get(), itToDo);
        fresh.LoadAll();
        const TBaseField *found = fresh.FindField(ids[size_t(Field)]);
        return found ? found->Name() : QStringLiteral("<gone>");
    };
    // The counterpart of typeIntoCell for column 0. The first key replaces the old name, so the
    // new name needs no clearing first. Its fatal checks leave only the lambda, hence the wrapper
    // around each call.
    const auto typeName = [&](int Field, const QString &Name) {
        grid->setFocus();
        grid->setCurrentCell(rowOf(Field), 0);
        QTest::keyClicks(grid.get(), Name.left(1));
        ASSERT_TRUE(grid->IsEditing());
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid.get());
        QTest::keyClicks(editor, Name.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !grid->IsEditing(); }));
    };
    QList<qint32> renamed;

    // The window renames the definition, so every to-do shows the new name.
    ASSERT_NO_FATAL_FAILURE(showGrid(TCustomFieldGrid::TMode::Window));
    QObject::connect(grid.get(), &TCustomFieldGrid::fieldRenamed, [&](qint32 Field) { renamed << Field; });
    ASSERT_NO_FATAL_FAILURE(typeName(phone, QStringLiteral("Landlord's phone")));
    EXPECT_EQ(storedName(phone), QStringLiteral("Landlord's phone"));
    EXPECT_EQ(renamed, QList<qint32>{ids[phone]});
    // An emptied name keeps the old one.
    ASSERT_NO_FATAL_FAILURE(typeName(date, QStringLiteral(" ")));
    // A single blank counts as an empty name. Both the cell and the definition have to be back at
    // the old text.
    EXPECT_EQ(grid->item(rowOf(date), 0)->text(), QStringLiteral("Due at the office"));
    EXPECT_EQ(storedName(date), QStringLiteral("Due at the office"));

    // The editor renames its own definitions and leaves storing them to its OK.
    ASSERT_NO_FATAL_FAILURE(showGrid(TCustomFieldGrid::TMode::Editor));
    renamed.clear();
    // Connected again, since showGrid made a new grid and the first connection ended with the old
    // one.
    QObject::connect(grid.get(), &TCustomFieldGrid::fieldRenamed, [&](qint32 Field) { renamed << Field; });
    ASSERT_NO_FATAL_FAILURE(typeName(colour, QStringLiteral("Wall colour")));
    EXPECT_EQ(renamed, QList<qint32>{ids[colour]});
    // The new name is in the definition the grid works on, while the database still has the old
    // one.
    EXPECT_EQ(grid->RowField(rowOf(colour))->Name(), QStringLiteral("Wall colour"));
    EXPECT_EQ(storedName(colour), QStringLiteral("Colour"));
}

TEST_F(CustomFieldGridTest, DoubleClicksOpenLinksThroughTheProgramAndCopyValues)
{
    toDo = nullptr;
    TToDo *stored = storedToDo(home, id);
    ASSERT_NE(stored, nullptr);
    stored->SetFieldByID(ids[phone], QStringLiteral("www.example.org"));
    stored->SetFieldByIDHTML(ids[text], QStringLiteral("<b>bring</b> keys"));
    stored->Store(false);
    ASSERT_NO_FATAL_FAILURE(showGrid(TCustomFieldGrid::TMode::Window));
    QStringList opened;
    // Collects the links, so that the test can compare exactly what would be opened.
    grid->OpenLink = [&](const QString &Link) { opened << Link; };
    const auto doubleClick = [&](int Field, int Column) {
        // Item views receive mouse events on their viewport, and visualRect uses its coordinates,
        // so the click goes there and not to the grid itself.
        const QRect cell = grid->visualRect(grid->model()->index(rowOf(Field), Column));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center() + QPoint(0, 0));
    };
    doubleClick(phone, 1);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://www.example.org")});
    EXPECT_FALSE(grid->IsEditing()) << "the link opens instead of the cell editor";
    doubleClick(paid, 1);
    EXPECT_EQ(opened.size(), 1) << "a value that is no link opens nothing";

    // Over a link the hand and the link's hint; elsewhere neither.
    QStringList hints;
    // Called with an empty text as well, when the mouse is over a cell without a link, so moveOver
    // can wait for a call in both cases.
    grid->ShowHint = [&](QPoint, const QString &Text) { hints << Text; };
    const auto moveOver = [&](int Field, int Column) {
        const QRect cell = grid->visualRect(grid->model()->index(rowOf(Field), Column));
        QTest::mouseMove(grid->viewport(), cell.center());
        EXPECT_TRUE(qrvltest::waitUntil([&] { return !hints.isEmpty(); }));
    };
    moveOver(phone, 1);
    EXPECT_EQ(hints.value(0), QStringLiteral("https://www.example.org\n\n") + LangText(416));
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::PointingHandCursor);
    // Without this the next wait would end at once on the hint of the phone row.
    hints.clear();
    moveOver(paid, 1);
    EXPECT_EQ(hints.value(0), QString());
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::ArrowCursor);

    // The window copies a row's value as plain text by a double click on its name.
    QApplication::clipboard()->clear();
    doubleClick(text, 0);
    // The tags around "bring" are gone: the copy is the text as it reads, not as it is stored.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("bring keys"));
    EXPECT_FALSE(grid->IsEditing());
}

// The parameter chooses the look: false for light, true for dark. Everything else comes from the
// fixture above.
class CustomFieldGridScreenshotTest : public CustomFieldGridTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(CustomFieldGridScreenshotTest, TheGridWithItsControls)
{
    const bool dark = GetParam();
    // Applied before the grid is made, so that it and its controls are created in the chosen look.
    // TearDown switches back to light.
    ApplyProgramLook(dark);
    ASSERT_NO_FATAL_FAILURE(showGrid(TCustomFieldGrid::TMode::Window));
    // These steps put a changed yes/no, a ticked box, a link and an open text editor into the
    // picture, beside the list that already shows red.
    grid->setCurrentCell(rowOf(paid), 1);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    QTest::mouseClick(editorOf<QCheckBox>(packed), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(typeIntoCell(phone, QStringLiteral("www.example.org")));
    TTagEditFrame *frame = openTextEditor();
    ASSERT_NE(frame, nullptr);
    QTest::keyClicks(frame->RichViewEdit, QStringLiteral("ask the landlord"));
    // The suffix keeps the dark picture from overwriting the light one.
    qrvltest::saveScreenshot(grid.get(), QStringLiteral("custom_field_grid") +
                                             (dark ? QStringLiteral("_dark") : QString()));
}

INSTANTIATE_TEST_SUITE_P(Looks, CustomFieldGridScreenshotTest, ::testing::Values(false, true));

} // namespace
