// The to-do window's preview pane on a real database: it follows the focused to-do after its
// delay (once for a quick run over rows), stores typed notes when they are left, docks below or
// right of the tree as the setting says and folds when dragged too low; its tabs in pictures.

#include "tests/modules/todos/todos_window_fixture.h"

#include "tests/common/screenshot.h"

#include "app/widgets/window_look.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/todos/core/kanban_rules.h"
#include "modules/todos/core/todo_preview_rules.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "modules/todos/kanban_frame.h"
#include "modules/calendar/editor/custom_field_grid.h"
#include "modules/contacts/dialogs/date_field_frame.h"
#include "tests/ui/common/modal_helper.h"
#include "items/core/task_fields.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_toolbar_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Checks the preview pane on two levels: the splitter's arithmetic as a table of plain numbers,
// then the real window driven by focus, keys and clicks. In the window tests, field definitions,
// lists and to-dos are stored before open(). Focusing a row starts a delay after which the pane
// fills, and edits made in the pane are read back from the database to prove they were stored. The
// helpers hold fatal assertions, which leave just the helper itself, so callers wrap them in
// ASSERT_NO_FATAL_FAILURE to stop as well. Docking and sizes come from shared settings that the
// fixture fixes before each test.
struct SplitCase
{
    // True when the pane stands right of the tree, so that the sizes are widths; false when it
    // stands below and they are heights.
    bool Right;
    // The room the tree and the pane share; 0 stands for a window that has no layout yet.
    int Total;
    // The size asked for the pane, before any limit is applied.
    int Wanted;
    // The size the pane gets, then whether it is folded.
    ToDos::TPreviewSplit Expected;
};

// Two limits meet here: the tree's minimum caps the pane from above, and below the tree a pane
// smaller than 60 folds to a line of 1. With 600 in all and 500 wanted below, the pane gets 449,
// which leaves the tree 151.
TEST(ToDoPreviewRules, TheSplitterKeepsTheTreesRoomAndFoldsALowPane)
{
    // The cases sit on both sides of each limit: 60 stays and 59 folds; at the right 399 stays and
    // 400 is cut to 399, leaving the tree 201.
    const SplitCase cases[] = {
        {false, 600, 200, {200, false}},
        {false, 600, 60, {60, false}},
        {false, 600, 59, {1, true}},
        {false, 600, 1, {1, true}},
        // The tree keeps more than 150 above the pane, 200 beside it.
        {false, 600, 450, {449, false}},
        {false, 600, 500, {449, false}},
        {true, 600, 399, {399, false}},
        {true, 600, 400, {399, false}},
        // At the right the pane never folds, however narrow.
        {true, 600, 30, {30, false}},
        // A window too small for the tree's room leaves the pane folded below, a line at the right.
        {false, 100, 80, {1, true}},
        {true, 100, 80, {1, false}},
        // Not laid out yet: what was asked stands.
        {false, 0, 250, {250, false}},
    };
    // The fold limit of 60 is passed for both sides, though it takes effect only below. The
    // numbers printed with a failure identify the case, as the loop has no other label.
    for (const SplitCase &c : cases)
        EXPECT_EQ(ToDos::PreviewSplitterMove(c.Right, c.Total, c.Wanted, ToDos::PreviewTreeMin(c.Right), 60),
                  c.Expected)
            << "right " << c.Right << " total " << c.Total << " wanted " << c.Wanted;
}

// Gives the preview tests a known layout and the helpers to focus a row, wait for the pane and
// read notes and tags back.
class ToDosPreviewTest : public ToDosWindowTest
{
protected:
    void SetUp() override
    {
        ToDosWindowTest::SetUp();
        // The pane starts below the tree. Height and width differ, 180 and 380, so a test can tell
        // which of the two stored sizes was applied.
        Settings::ToDos.SplitVert = false;
        Settings::MainForm.ToDosHeight = 180;
        Settings::MainForm.ToDosWidth = 380;
    }
    void TearDown() override
    {
        // The hook sits in a service object shared by the program; left in place, it would serve
        // later tests as well.
        CalendarServices().CreateLinksFrame = nullptr;
        ApplyProgramLook(false);
        ToDosWindowTest::TearDown();
    }
    // Focuses the row of the to-do without waiting for the pane.
    void focusRow(qint64 ID)
    {
        // A to-do without a row in the current tree gives null, and the test stops here instead of
        // passing on an invalid index.
        TTreeNode *node = rowOf(ID);
        ASSERT_NE(node, nullptr);
        // ClearAndSelect makes the row the current one and the only one selected, as a plain click
        // would.
        form->ToDosVT->selectionModel()->setCurrentIndex(form->ToDosModel->indexOf(node),
                                                         QItemSelectionModel::ClearAndSelect);
    }
    // Focuses the row and waits for the pane to show its to-do.
    void showInPane(qint64 ID)
    {
        ASSERT_NO_FATAL_FAILURE(focusRow(ID));
        // The condition is met already if the pane shows this to-do, so a repeated call for the
        // same id does not prove that the pane was filled again.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->PreviewToDoID() == ID; }));
    }
    // Returns the text without its formatting; checks of bold and the like go through storedNotes,
    // which returns the HTML.
    QString paneNotes() const { return form->NotesMem->RichViewEdit->toPlainText(); }
    // Returns the labels of the tags now on screen, sorted so that the order of the buttons does
    // not matter. A hidden strip gives an empty list, even if buttons still exist in it.
    QStringList tagButtonTexts() const
    {
        QStringList texts;
        if (!form->TagsPnl->isVisible())
            return texts;
        // The name has to start with "TagBtn", which leaves out the add button "AddTagBtn" and
        // delete buttons such as "TagDelBtn0" in the same strip.
        for (auto *b : form->TagsPnl->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
            if (b->objectName().startsWith(QStringLiteral("TagBtn")))
                texts << b->text();
        texts.sort();
        return texts;
    }
    QString storedNotes(qint64 List, qint64 ID)
    {
        TToDo *toDo = storedToDo(List, ID);
        // A missing to-do gives a text that no test stores, so the comparison fails with a
        // readable message instead of a null pointer being used.
        return toDo ? toDo->TextHTML() : QStringLiteral("<gone>");
    }
};

// Two rows are focused in quick succession while the first to-do is on show. The pane must keep
// the first until the delay ends and then go straight to the third.
TEST_F(ToDosPreviewTest, ThePaneFollowsTheFocusOnceAfterItsDelay)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 first = storeToDo(home, QStringLiteral("buy paint"), -1, 0,
                                   [](TToDo &T) { T.SetTextHTML(QStringLiteral("white, two litres")); });
    const qint64 second = storeToDo(home, QStringLiteral("call the plumber"), -1, 0,
                                    [](TToDo &T) { T.SetTextHTML(QStringLiteral("ask about the boiler")); });
    const qint64 third = storeToDo(home, QStringLiteral("pack for the trip"), -1, 0, [](TToDo &T) {
        T.SetTextHTML(QStringLiteral("passport and tickets"));
        // The tags are stored as one text with a comma and a blank; the buttons further down show
        // them split, without the blank.
        T.SetTags(QStringLiteral("travel, urgent"));
    });
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(showInPane(first));
    EXPECT_EQ(paneNotes(), QStringLiteral("white, two litres"));
    EXPECT_TRUE(form->NotesMem->isEnabled());
    EXPECT_TRUE(tagButtonTexts().isEmpty()) << "a to-do without tags has only the add button";
    EXPECT_FALSE(form->UserFieldsTabBtn->isVisibleTo(form->ToDoTabBtnsPnl)) << "no custom fields, no tab";

    // The spy is set up after the first to-do has been shown, so it counts just the fills caused
    // by the two focus changes below.
    QSignalSpy fills(form.get(), &TToDosForm::previewShown);
    ASSERT_NO_FATAL_FAILURE(focusRow(second));
    ASSERT_NO_FATAL_FAILURE(focusRow(third));
    // The pane waits for the focus to settle.
    EXPECT_EQ(form->PreviewToDoID(), first);
    EXPECT_TRUE(form->ShowToDoTimer->isActive());
    // The timer fires from the event loop, which the wait keeps running; until then the pane could
    // not have changed.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->PreviewToDoID() == third; }));
    EXPECT_FALSE(form->ShowToDoTimer->isActive());
    EXPECT_EQ(fills.count(), 1) << "the row passed over is never shown";
    EXPECT_EQ(paneNotes(), QStringLiteral("passport and tickets"));
    EXPECT_EQ(tagButtonTexts(), (QStringList{QStringLiteral("travel"), QStringLiteral("urgent")}));
    EXPECT_NE(form->TagsPnl->findChild<QToolButton *>(QStringLiteral("AddTagBtn")), nullptr);
    // The delete buttons are numbered from 0, so this one belongs to the first tag.
    EXPECT_NE(form->TagsPnl->findChild<QToolButton *>(QStringLiteral("TagDelBtn0")), nullptr);
}

// The tag strip depends on two things. Without tags a read-only to-do has nothing to show or add,
// so the strip goes; with tags it stays, but without the buttons for adding and deleting.
TEST_F(ToDosPreviewTest, AReadOnlyToDoShowsReadOnlyAndWithoutTagsNoStrip)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 locked = storeToDo(home, QStringLiteral("signed contract"), -1, 0, [](TToDo &T) {
        T.SetTextHTML(QStringLiteral("do not change"));
        T.SetStatusReadOnly(true);
    });
    const qint64 lockedTagged = storeToDo(home, QStringLiteral("old receipt"), -1, 0, [](TToDo &T) {
        T.SetTags(QStringLiteral("archive"));
        T.SetStatusReadOnly(true);
    });
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(showInPane(locked));
    EXPECT_TRUE(form->NotesMem->RichViewEdit->isReadOnly());
    EXPECT_FALSE(form->TagsPnl->isVisible()) << "no tags and read-only: no strip at all";

    // Moving on from the to-do without a strip also checks that the strip comes back when it is
    // needed.
    ASSERT_NO_FATAL_FAILURE(showInPane(lockedTagged));
    EXPECT_EQ(tagButtonTexts(), QStringList{QStringLiteral("archive")});
    EXPECT_EQ(form->TagsPnl->findChild<QToolButton *>(QStringLiteral("AddTagBtn")), nullptr);
    EXPECT_EQ(form->TagsPnl->findChild<QToolButton *>(QStringLiteral("TagDelBtn0")), nullptr);
}

// Notes are stored when they are left, in two ways: the focus goes to the tree, or another row is
// chosen while the editor still has the focus. In the second case the pane is about to show a
// different to-do, and the text must still go to the one it was typed for.
TEST_F(ToDosPreviewTest, TypedNotesAreStoredOnTheToDoTheyWereTypedFor)
{
    // Leaving the notes for the tree, or moving to another row straight from them.
    struct Case
    {
        bool ByRow;
        qint64 List = 0;
        qint64 Typed = 0;
        qint64 Other = 0;
    };
    // Only the way of leaving is given here; the ids start at 0 and are filled in by the first
    // loop, which therefore takes the cases by reference.
    Case cases[] = {{false}, {true}};
    for (Case &c : cases) {
        c.List = makeList(c.ByRow ? QStringLiteral("By row") : QStringLiteral("By focus"));
        c.Typed = storeToDo(c.List, QStringLiteral("draft the letter"), -1, 0,
                            [](TToDo &T) { T.SetTextHTML(QStringLiteral("Dear")); });
        c.Other = storeToDo(c.List, QStringLiteral("post the letter"));
    }
    // Both lists exist before the window opens, so the second case can switch to its list in the
    // same window.
    ASSERT_NO_FATAL_FAILURE(open(cases[0].List));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ByRow ? "another row focused" : "the tree focused");
        const bool byRow = c.ByRow;
        const qint64 list = c.List, typed = c.Typed, other = c.Other;
        ASSERT_NO_FATAL_FAILURE(chooseList(list));
        ASSERT_NO_FATAL_FAILURE(showInPane(typed));

        form->NotesMem->RichViewEdit->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->NotesMem->RichViewEdit->hasFocus(); }));
        // The cursor is moved behind the stored "Dear" so that typing " Sir" yields "Dear Sir".
        form->NotesMem->RichViewEdit->moveCursor(QTextCursor::End);
        QTest::keyClicks(form->NotesMem->RichViewEdit, QStringLiteral(" Sir"));
        // This reads the database while the editor still has the focus, and so shows that it is
        // the leaving that stores and not each key.
        EXPECT_EQ(storedNotes(list, typed), QStringLiteral("Dear")) << "nothing is stored while typing";

        if (byRow) {
            ASSERT_NO_FATAL_FAILURE(showInPane(other));
            // The other to-do has no notes, so text left over from the first one would be seen
            // here.
            EXPECT_TRUE(paneNotes().isEmpty());
        } else {
            form->ToDosVT->setFocus();
            ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ToDosVT->hasFocus(); }));
        }
        EXPECT_EQ(storedNotes(list, typed), QStringLiteral("Dear Sir"));
        // Guards against the typed text being stored on the row that was moved to.
        EXPECT_NE(storedNotes(list, other), QStringLiteral("Dear Sir"));
    }
}

// The bar acts on the editor it is bound to, and its buttons follow the state of that editor: a
// read-only to-do turns them off.
TEST_F(ToDosPreviewTest, TheNotesBarFormatsTheNotesAndIsOffForAReadOnlyToDo)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 letter = storeToDo(home, QStringLiteral("draft the letter"), -1, 0,
                                    [](TToDo &T) { T.SetTextHTML(QStringLiteral("Dear")); });
    const qint64 locked = storeToDo(home, QStringLiteral("signed contract"), -1, 0, [](TToDo &T) {
        T.SetTextHTML(QStringLiteral("do not change"));
        T.SetStatusReadOnly(true);
    });
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(showInPane(letter));
    form->NotesMem->RichViewEdit->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->NotesMem->RichViewEdit->hasFocus(); }));
    TTagToolBarFrame *bar = form->TagToolBarFrame1;
    ASSERT_EQ(bar->BoundEditor(), form->NotesMem);
    // Bold applies to the selection. Without one it would just set the format for text typed next,
    // and "Dear" would stay plain.
    form->NotesMem->RichViewEdit->selectAll();
    bar->BoldBtn->trigger();
    // As with typed text, moving the focus to the tree gets the formatted notes stored.
    form->ToDosVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ToDosVT->hasFocus(); }));
    EXPECT_EQ(storedNotes(home, letter), QStringLiteral("<b>Dear</b>"));

    ASSERT_NO_FATAL_FAILURE(showInPane(locked));
    ASSERT_TRUE(form->NotesMem->RichViewEdit->isReadOnly());
    EXPECT_FALSE(bar->BoldBtn->isEnabled());
    EXPECT_FALSE(bar->BulletsBtn->isEnabled());
}

// Checks first where the pane stands for each value of the setting, then what happens to it and to
// the stored height when the splitter is dragged.
TEST_F(ToDosPreviewTest, TheSettingDocksThePaneBelowOrRightAtItsStoredSize)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    storeToDo(home, QStringLiteral("sweep the yard"));
    ASSERT_NO_FATAL_FAILURE(open(home));
    // The tree and the pane need not share a parent, so both rectangles are turned into the
    // window's coordinates before they are compared.
    const auto placeOf = [this](QWidget *W) { return QRect(W->mapTo(form.get(), QPoint(0, 0)), W->size()); };

    // Opened below the tree at the stored height.
    EXPECT_EQ(form->Splitter1->orientation(), Qt::Vertical);
    EXPECT_EQ(form->PreviewPnl->height(), 180);
    EXPECT_GT(placeOf(form->PreviewPnl).top(), placeOf(form->ToDosVT).bottom());

    // The pane starts below, so going right first and then back below makes both passes a real
    // change.
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "below");
        Settings::ToDos.SplitVert = right;
        // The setting alone moves nothing in an open window; this call applies it.
        form->ApplyPreviewPosition();
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return (right ? form->PreviewPnl->width() : form->PreviewPnl->height()) == (right ? 380 : 180);
        }));
        const QRect pane = placeOf(form->PreviewPnl);
        const QRect tree = placeOf(form->ToDosVT);
        if (right) {
            EXPECT_GT(pane.left(), tree.right());
            // Together with the check above, this overlap rules out a pane that stands to the
            // right but under the tree.
            EXPECT_LT(pane.top(), tree.bottom()) << "side by side";
        } else {
            EXPECT_GT(pane.top(), tree.bottom());
            EXPECT_LT(pane.left(), tree.right()) << "one over the other";
        }
        EXPECT_TRUE(form->PageControl1->isVisible());
    }

    // Dragged too low, the pane folds to a line and its pages go; dragged open, they come back.
    const int total = form->Splitter1->sizes().value(0) + form->Splitter1->sizes().value(1);
    // One size lies under the fold limit of 60 and one well over it. The open case runs second and
    // so also proves that a folded pane can be opened again.
    for (const auto &[size, folded] : {std::pair{40, true}, std::pair{220, false}}) {
        form->Splitter1->setSizes({total - size, size});
        // setSizes() does not send the signal that a drag by the user sends, so the handler is
        // called directly.
        form->Splitter1Moved();
        EXPECT_EQ(form->PageControl1->isVisibleTo(form.get()), !folded) << size;
        EXPECT_EQ(form->Splitter1->sizes().value(1), folded ? 1 : size);
        // The fold is remembered too: 40 leaves a stored height of 1, and 220 is stored as it is.
        EXPECT_EQ(Settings::MainForm.ToDosHeight, folded ? 1 : size);
    }
}

// Goes from one to-do to another with the fields tab open. The page has to stay, the values have
// to change, and a ticked box has to be stored on the to-do now shown and on no other.
TEST_F(ToDosPreviewTest, TheFieldsTabShowsTheFocusedToDosValuesAndStoresAChangeAtOnce)
{
    TTaskFieldList definitions(db.get(), itToDo);
    definitions.LoadAll();
    TBaseField *colour = definitions.AddNew();
    colour->SetName(QStringLiteral("Colour"));
    colour->SetFieldType(ftComboBox);
    colour->SetValues({QStringLiteral("red"), QStringLiteral("green")});
    TBaseField *packed = definitions.AddNew();
    packed->SetName(QStringLiteral("Packed"));
    packed->SetFieldType(ftCheckBox);
    definitions.Store(false);
    // Values of a to-do are kept under the id of the field, so the ids are taken from the stored
    // definitions and used for the to-dos below.
    const qint32 idColour = colour->idField(), idPacked = packed->idField();
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 red = storeToDo(home, QStringLiteral("paint the door"), -1, 0,
                                 [&](TToDo &T) { T.SetFieldByID(idColour, QStringLiteral("red")); });
    const qint64 green = storeToDo(home, QStringLiteral("paint the gate"), -1, 0,
                                   [&](TToDo &T) { T.SetFieldByID(idColour, QStringLiteral("green")); });
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(showInPane(red));
    ASSERT_TRUE(form->UserFieldsTabBtn->isVisible());
    QTest::mouseClick(form->UserFieldsTabBtn, Qt::LeftButton);
    ASSERT_EQ(form->PageControl1->currentWidget(), form->UserFieldsTS);
    TCustomFieldGrid *grid = form->UserFieldsTS->findChild<TCustomFieldGrid *>();
    ASSERT_NE(grid, nullptr);
    // A field is looked up by its id and turned into a row, so the test does not depend on the
    // order of the rows.
    EXPECT_EQ(grid->RowValue(grid->RowOfField(idColour)), QStringLiteral("red"));

    ASSERT_NO_FATAL_FAILURE(showInPane(green));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->UserFieldsTS) << "the tab stays while it has fields";
    // The grid pointer was fetched for the first to-do and is used again here: the grid is filled
    // anew, not replaced.
    EXPECT_EQ(grid->Item()->idItem(), green);
    EXPECT_EQ(grid->RowValue(grid->RowOfField(idColour)), QStringLiteral("green"));
    // A box never ticked has an empty value. Checked before the click, this makes the value found
    // afterwards the work of the click.
    EXPECT_TRUE(storedToDo(home, green)->GetFieldByID(idPacked).isEmpty());
    auto *box = dynamic_cast<QCheckBox *>(grid->ValueEditor(grid->RowOfField(idPacked)));
    ASSERT_NE(box, nullptr);
    box->click();
    EXPECT_FALSE(storedToDo(home, green)->GetFieldByID(idPacked).isEmpty()) << "stored at once";
    EXPECT_TRUE(storedToDo(home, red)->GetFieldByID(idPacked).isEmpty());
}

// A date field in the pane: a calendar button beside its value picks the date; typed text that
// is no date is refused with a warning and the stored date kept; emptied, the date is cleared.
TEST_F(ToDosPreviewTest, ADateFieldIsPickedOrTypedAndTextThatIsNoDateIsRefused)
{
    TTaskFieldList definitions(db.get(), itToDo);
    definitions.LoadAll();
    TBaseField *due = definitions.AddNew();
    due->SetName(QStringLiteral("Due at the office"));
    due->SetFieldType(ftDate);
    definitions.Store(false);
    const qint32 idDue = due->idField();
    const qint64 home = makeList(QStringLiteral("Home"));
    // Dates are kept as text. Expected values go through the same conversion, so the test does not
    // depend on how a date is written.
    const QString first = ContactDateToText(qrvl::EncodeDate(2031, 5, 20));
    const qint64 id = storeToDo(home, QStringLiteral("hand in the forms"), -1, 0,
                                [&](TToDo &T) { T.SetFieldByID(idDue, first); });
    // Reads the to-do again at each call, so a comparison sees what is stored at that moment.
    const auto stored = [&] { return storedToDo(home, id)->GetFieldByID(idDue); };
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(showInPane(id));
    QTest::mouseClick(form->UserFieldsTabBtn, Qt::LeftButton);
    auto *grid = form->UserFieldsTS->findChild<TCustomFieldGrid *>();
    ASSERT_NE(grid, nullptr);
    const int row = grid->RowOfField(idDue);
    ASSERT_GE(row, 0);
    // Column 1 of the grid holds the value.
    EXPECT_EQ(grid->item(row, 1)->text(), first);
    // The calendar's pop-up took the window's activation along when it closed.
    const auto focusGrid = [&] {
        QApplication::setActiveWindow(form.get());
        grid->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return grid->hasFocus(); }));
    };

    // The picker floats at the value cell's right end and opens on the stored date.
    auto *frame = qobject_cast<TDateFieldFrame *>(grid->ValueEditor(row));
    ASSERT_NE(frame, nullptr) << "a date picker beside the value";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return frame->isVisible(); }));
    EXPECT_TRUE(frame->isEnabled());
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    EXPECT_TRUE(cell.contains(frame->geometry())) << "inside its cell";
    EXPECT_GT(frame->geometry().left(), cell.center().x()) << "at the cell's right end";
    QTest::mouseClick(frame->CalendarDTP, Qt::LeftButton);
    QCalendarWidget *calendar = frame->CalendarDTP->Calendar();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return calendar->isVisible(); }));
    // The stored 20 May has to be selected, because the next steps move on from it by keyboard.
    EXPECT_EQ(calendar->selectedDate(), QDate(2031, 5, 20));
    qrvltest::saveScreenshotWithPopup(form.get(), calendar->window(),
                                      QStringLiteral("todos_preview_date_picker"));
    // A day chosen by keyboard in the calendar, taken with Enter.
    auto *days = calendar->findChild<QAbstractItemView *>();
    ASSERT_NE(days, nullptr);
    days->setFocus();
    // One step right goes from 20 to 21 May, and Enter then takes the day and closes the calendar.
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !calendar->isVisible(); }));
    const QString picked = ContactDateToText(qrvl::EncodeDate(2031, 5, 21));
    EXPECT_EQ(grid->item(row, 1)->text(), picked);
    EXPECT_EQ(stored(), picked) << "stored at once";

    // Typed text that is no date: refused, with a warning, and nothing stored.
    QString warning;
    int warned = 0;
    // The answer to the message box is arranged before the text is typed, since a modal box holds
    // up the code that opened it until something closes it. The counter records how often that
    // happened.
    qrvltest::onNextModal<QMessageBox>(
        [&](QMessageBox *Box) {
            warning = Box->text();
            Box->button(QMessageBox::Ok)->click();
        },
        &warned);
    ASSERT_NO_FATAL_FAILURE(focusGrid());
    grid->setCurrentCell(row, 1);
    // The first key opens the cell's editor and is itself the first letter, so "s" and "oonish"
    // make the "soonish" the warning has to quote.
    QTest::keyClick(grid, Qt::Key_S);
    ASSERT_TRUE(grid->IsEditing());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("oonish"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return warned == 1; })) << "the user is told";
    EXPECT_TRUE(warning.contains(QStringLiteral("\"soonish\""))) << qPrintable(warning);
    EXPECT_EQ(grid->item(row, 1)->text(), picked);
    EXPECT_EQ(stored(), picked);
    // A refused text must not move the picker either; it stays on the day chosen in the calendar.
    EXPECT_EQ(frame->PickedDate(), qrvl::EncodeDate(2031, 5, 21));

    // A date typed in is taken, and the picker follows it; emptied, the date goes.
    const QString typed = ContactDateToText(qrvl::EncodeDate(2031, 7, 1));
    // The order matters: the typed date is stored first, so that the empty text has a value to
    // clear.
    for (const QString &text : {typed, QString()}) {
        ASSERT_NO_FATAL_FAILURE(focusGrid());
        grid->setCurrentCell(row, 1);
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_TRUE(grid->IsEditing());
        // The whole old text is selected so that the new one replaces it. Typing an empty text
        // would press no key at all, which is why clearing uses Delete.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        else
            QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !grid->IsEditing(); }));
        EXPECT_EQ(stored(), text);
    }
    EXPECT_EQ(frame->PickedDate(), qrvl::EncodeDate(2031, 7, 1)) << "the picker opens on the last date";
    // The count still stands at 1, so neither the valid date nor the emptied cell brought up a
    // warning.
    EXPECT_EQ(warned, 1);
}

// The board has a tree of its own for each column, so the preview has to follow the focus there as
// it does in the main tree.
TEST_F(ToDosPreviewTest, OnTheBoardThePaneFollowsTheFocusedCard)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    storeToDo(home, QStringLiteral("sort the mail"), -1, 0,
              [](TToDo &T) { T.SetTextHTML(QStringLiteral("letters first")); });
    const qint64 done = storeToDo(home, QStringLiteral("file the bills"), 100, 0,
                                  [](TToDo &T) { T.SetTextHTML(QStringLiteral("the blue folder")); });
    ASSERT_NO_FATAL_FAILURE(open(home));
    // The board is switched on through the window's own action, found by the view mode kept in its
    // data.
    QAction *board = nullptr;
    for (QAction *action : form->actions())
        if (action->isCheckable() && action->data().toInt() == ToDos::tvmKanban)
            board = action;
    ASSERT_NE(board, nullptr);
    board->trigger();
    // Waits until the board is up and the to-dos are no longer marked as changed, so the cards are
    // not looked up before a pending reload is through.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->BoardShown() && !ToDosDirty; }));
    // The preview must show something else first, or the later wait for this to-do would prove
    // nothing.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->PreviewToDoID() != done; }));

    // The columns are indexed by the enum. The to-do was stored with a completion of 100, so its
    // card is looked for among the completed ones.
    TListTreeView *column = form->KanbanFrame1->Columns()[size_t(ToDos::TBoardColumn::Completed)];
    TTreeModel *model = TreeModelOf(column);
    TTreeNode *card = nullptr;
    // Nodes that carry no to-do give null and are passed over.
    for (TTreeNode *node : model->allNodes())
        if (TToDo *toDo = TKanbanFrame::CardToDo(node); toDo && toDo->idItem() == done)
            card = node;
    ASSERT_NE(card, nullptr);
    column->setFocus();
    column->selectionModel()->setCurrentIndex(model->indexOf(card), QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->PreviewToDoID() == done; }));
    EXPECT_EQ(paneNotes(), QStringLiteral("the blue folder"));
}

// Runs the preview tests' fixture with a parameter: true for the dark look, false for the light
// one.
class ToDosPreviewScreenshotTest : public ToDosPreviewTest, public ::testing::WithParamInterface<bool>
{
};

// Gives one to-do something to show on its pages, then opens each tab in turn, checks that button
// and page agree, and saves a picture.
TEST_P(ToDosPreviewScreenshotTest, EachTab)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    // The files view shows the attachments on a tab of their own.
    AttachmentFilesViewModules[2] = true;
    // A stand-in for the references list the program makes.
    CalendarServices().CreateLinksFrame = [](QWidget *Parent, TDB &, TQRVLItem *Item) -> QWidget * {
        // The label is made a child of the given parent, which therefore deletes it.
        auto *list = new QLabel(QStringLiteral("linked: %1").arg(Item->idItem()), Parent);
        return list;
    };
    windowSize = QSize(1000, 560);
    TTaskFieldList definitions(db.get(), itToDo);
    definitions.LoadAll();
    TBaseField *bed = definitions.AddNew();
    bed->SetName(QStringLiteral("Bed"));
    bed->SetFieldType(ftComboBox);
    bed->SetValues({QStringLiteral("north"), QStringLiteral("south")});
    TBaseField *seeds = definitions.AddNew();
    seeds->SetName(QStringLiteral("Seeds bought"));
    seeds->SetFieldType(ftCheckBox);
    TBaseField *sowBy = definitions.AddNew();
    sowBy->SetName(QStringLiteral("Sow by"));
    sowBy->SetFieldType(ftDate);
    definitions.Store(false);
    // The ids are copied out as plain numbers, which the lambda below captures by value.
    const qint32 idBed = bed->idField();
    const qint32 idSowBy = sowBy->idField();
    const qint64 home = makeList(QStringLiteral("Home"));
    storeToDo(home, QStringLiteral("renew the insurance"));
    const qint64 shown =
        storeToDo(home, QStringLiteral("plan the garden"), -1, 0, [idBed, idSowBy](TToDo &T) {
            T.SetTextHTML(QStringLiteral("Tomatoes along the fence, herbs by the door."));
            T.SetTags(QStringLiteral("garden, spring, weekend"));
            T.SetFieldByID(idBed, QStringLiteral("south"));
            T.SetFieldByID(idSowBy, ContactDateToText(qrvl::EncodeDate(2031, 4, 15)));
        });
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(showInPane(shown));
    // The tabs have to be available before they are clicked; otherwise the loop would report a
    // wrong page instead of the real cause.
    ASSERT_TRUE(form->AttachmTabBtn->isVisible());
    ASSERT_TRUE(form->ReferencesTabBtn->isEnabled());
    ASSERT_TRUE(form->UserFieldsTabBtn->isVisible());

    // Ties a button to the page it must open and to the name used in messages and for the picture.
    struct Tab
    {
        QToolButton *Button;
        QWidget *Page;
        const char *Name;
    };
    // Notes come last, so that click has to lead back from the references page and cannot pass
    // just because the notes were open already.
    for (const Tab &t : {Tab{form->UserFieldsTabBtn, form->UserFieldsTS, "fields"},
                         Tab{form->AttachmTabBtn, form->AttachmTS, "attachments"},
                         Tab{form->ReferencesTabBtn, form->ReferencesTS, "references"},
                         Tab{form->MainTabBtn, form->NotesTS, "notes"}}) {
        QTest::mouseClick(t.Button, Qt::LeftButton);
        EXPECT_EQ(form->PageControl1->currentWidget(), t.Page) << t.Name;
        EXPECT_TRUE(t.Button->isChecked()) << t.Name;
        // The buttons act as a group: after each click the other three must be released.
        for (QToolButton *other :
             {form->MainTabBtn, form->UserFieldsTabBtn, form->AttachmTabBtn, form->ReferencesTabBtn})
            if (other != t.Button) {
                EXPECT_FALSE(other->isChecked()) << t.Name;
            }
        qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_preview_") + QLatin1String(t.Name) +
                                                 (dark ? QStringLiteral("_dark") : QString()));
    }
    AttachmentFilesViewModules[2] = false;
}

// Runs the test twice, first light and then dark; the second run adds "_dark" to the picture
// names, so neither overwrites the other.
INSTANTIATE_TEST_SUITE_P(Looks, ToDosPreviewScreenshotTest, ::testing::Values(false, true));

} // namespace
