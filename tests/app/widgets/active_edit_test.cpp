/*
 * These tests drive the edit commands that take no control as argument and find their target
 * through the keyboard focus. The fixture shows one active form, puts a text on the clipboard, and
 * lets each test add controls and move the focus among them. The queries are then read together as
 * one States value and compared with what that kind of control should allow, and the commands are
 * judged by the text, the selection and the clipboard they leave. The focus has to be settled
 * before a query or command runs, since it decides which control answers.
 */
#include "app/widgets/active_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

struct States
{
    bool undo, redo, copy, paste, selectAll, del;
    bool operator==(const States &) const = default;
};

// The values are matched to the fields by position, so a change in the order of States has to be
// made here and in the expected rows as well.
States states()
{
    return {ActiveEditCanUndo(),  ActiveEditCanRedo(),      ActiveEditCanCopy(),
            ActiveEditCanPaste(), ActiveEditCanSelectAll(), ActiveEditCanDelete()};
}

// Lets googletest print both sides of a failed comparison by name; it has to stay in the namespace
// of States to be found.
std::ostream &operator<<(std::ostream &os, const States &s)
{
    return os << "undo " << s.undo << " redo " << s.redo << " copy " << s.copy << " paste " << s.paste
              << " selectAll " << s.selectAll << " delete " << s.del;
}

// The form owns whatever add() puts into its layout, so tests create controls with new and never
// delete them.
class ActiveEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        layout = new QVBoxLayout(&form);
        form.resize(300, 300);
        form.show();
        form.activateWindow();
        // A widget gets the keyboard focus only while its window is active, so without this wait
        // focus() could fail at random.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // With text on the clipboard, a false answer to "can paste" comes from the control and not
        // from an empty clipboard.
        QGuiApplication::clipboard()->setText("clip");
    }
    template <class W> W *add(W *w)
    {
        layout->addWidget(w);
        w->show();
        return w;
    }
    // Checks that the focus really arrived, so that a later wrong answer is not mistaken for a
    // fault of the commands.
    void focus(QWidget *w)
    {
        w->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
    QWidget form;
    QVBoxLayout *layout = nullptr;
};

} // namespace

TEST_F(ActiveEdit, LineEditStatesFollowSelectionAndReadOnly)
{
    auto *edit = add(new QLineEdit);
    focus(edit);
    struct Case
    {
        const char *name;
        QString text;
        int selStart, selLength;
        bool readOnly;
        // In the order undo, redo, copy, paste, select all, delete. Select all is offered while
        // something is left to select: 5 of the 11 characters of "hello world" leave it on, 5 of
        // the 5 of "hello" turn it off. Read-only takes away paste and delete but leaves copy.
        States expected;
    } cases[] = {
        {"empty", "", 0, 0, false, {false, false, false, true, false, false}},
        {"partly selected", "hello world", 0, 5, false, {false, false, true, true, true, true}},
        {"all selected", "hello", 0, 5, false, {false, false, true, true, false, true}},
        {"read-only with selection", "hello", 1, 2, true, {false, false, true, false, true, false}},
    };
    for (const Case &c : cases) {
        edit->setReadOnly(c.readOnly);
        // The text goes in before the selection because setText drops the selection; it also
        // clears the undo history, which is why undo stays false in every row.
        edit->setText(c.text);
        edit->setSelection(c.selStart, c.selLength);
        EXPECT_EQ(states(), c.expected) << c.name;
    }
    QGuiApplication::clipboard()->clear();
    // The last row left the edit read-only; it is made writable again so that the empty clipboard
    // alone explains the refusal.
    edit->setReadOnly(false);
    EXPECT_FALSE(ActiveEditCanPaste());
}

// Opening the menus by keyboard gives the menu bar the focus; a command picked there still acts on
// the control the user was in.
TEST_F(ActiveEdit, CommandsFromTheMenuBarReachTheEditBefore)
{
    ActiveEditFocusWidget(); // the watch on the focus starts
    auto *bar = add(new QMenuBar);
    auto *edit = add(new QLineEdit("select me"));
    // The edit must hold the focus before the bar does, for it is the control to be remembered.
    focus(edit);
    bar->setFocus(Qt::MenuBarFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), bar);
    EXPECT_EQ(ActiveEditFocusWidget(), edit);
    EXPECT_TRUE(ActiveEditCanSelectAll());
    ASSERT_TRUE(ActiveEditSelectAll());
    EXPECT_EQ(edit->selectedText(), "select me");
    // Once another control holds the keyboard, the bar's memory is gone.
    auto *button = add(new QPushButton("other"));
    focus(button);
    EXPECT_EQ(ActiveEditFocusWidget(), button);
    EXPECT_FALSE(ActiveEditCanSelectAll());
}

TEST_F(ActiveEdit, LineEditCommandsActOnTheFocusedEdit)
{
    auto *edit = add(new QLineEdit);
    auto *other = add(new QLineEdit("untouched"));
    focus(edit);
    edit->setText("cut me please");
    // Seven characters take the blank after "me" along, so "please" remains and the clipboard
    // holds "cut me " with its blank.
    edit->setSelection(0, 7);
    EXPECT_TRUE(ActiveEditCut());
    EXPECT_EQ(edit->text(), "please");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "cut me ");
    EXPECT_TRUE(ActiveEditCanUndo());
    EXPECT_TRUE(ActiveEditUndo());
    EXPECT_EQ(edit->text(), "cut me please");
    EXPECT_TRUE(ActiveEditSelectAll());
    EXPECT_EQ(edit->selectedText(), "cut me please");
    // The whole text is still selected, so pasting replaces it instead of adding to it.
    EXPECT_TRUE(ActiveEditPaste());
    EXPECT_EQ(edit->text(), "cut me ");
    EXPECT_TRUE(ActiveEditSelectAll());
    EXPECT_TRUE(ActiveEditDelete());
    EXPECT_EQ(edit->text(), "");
    // The delete was a new edit after the undo, so there is nothing left to redo.
    EXPECT_FALSE(ActiveEditRedo());
    EXPECT_EQ(other->text(), "untouched");
}

TEST_F(ActiveEdit, CutOnReadOnlyEditCopiesButDeletesNothing)
{
    auto *edit = add(new QLineEdit("keep this"));
    focus(edit);
    edit->setReadOnly(true);
    edit->setSelection(0, 4);
    // The result is false because nothing was cut, although the selected text did reach the
    // clipboard.
    EXPECT_FALSE(ActiveEditCut());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "keep");
    EXPECT_EQ(edit->text(), "keep this");
}

TEST_F(ActiveEdit, PlainMemo)
{
    auto *memo = add(new QPlainTextEdit);
    focus(memo);
    EXPECT_EQ(states(), (States{false, false, false, true, false, false}));
    // insertPlainText is recorded in the undo history, whereas setPlainText would clear it.
    memo->insertPlainText("two\nlines");
    EXPECT_TRUE(ActiveEditCanUndo());
    EXPECT_TRUE(ActiveEditSelectAll());
    EXPECT_FALSE(ActiveEditCanSelectAll());
    EXPECT_TRUE(ActiveEditDelete());
    EXPECT_EQ(memo->toPlainText(), "");
    EXPECT_TRUE(ActiveEditUndo());
    EXPECT_EQ(memo->toPlainText(), "two\nlines");
}

TEST_F(ActiveEdit, ComboBoxNeverUndoes)
{
    auto *combo = add(new QComboBox);
    combo->setEditable(true);
    focus(combo);
    combo->lineEdit()->insert("typed");
    // Makes sure the inner edit does have a history, so the refusals below come from the rule for
    // combo boxes and not from a lack of anything to undo.
    ASSERT_TRUE(combo->lineEdit()->isUndoAvailable());
    EXPECT_FALSE(ActiveEditCanUndo());
    EXPECT_FALSE(ActiveEditUndo());
    EXPECT_EQ(combo->currentText(), "typed");
    EXPECT_FALSE(ActiveEditCanCopy());
    EXPECT_TRUE(ActiveEditSelectAll());
    EXPECT_TRUE(ActiveEditCopy());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "typed");
    EXPECT_TRUE(ActiveEditDelete());
    EXPECT_EQ(combo->currentText(), "");

    auto *fixed = add(new QComboBox);
    fixed->addItems({"one", "two"});
    focus(fixed);
    // Without an edit field the box still reports paste and select all as available; the clipboard
    // holds "typed" from the copy above.
    EXPECT_EQ(states(), (States{false, false, false, true, true, false}));
}

TEST_F(ActiveEdit, GridActsOnlyThroughItsCellEditor)
{
    QStandardItemModel model(2, 2);
    model.setItem(0, 0, new QStandardItem("cell text"));
    auto *grid = add(new QTableView);
    grid->setModel(&model);
    grid->setCurrentIndex(model.index(0, 0));
    focus(grid);
    // A current cell is not enough: without an open editor the grid offers nothing, not even
    // paste.
    EXPECT_EQ(states(), (States{false, false, false, false, false, false}));
    EXPECT_FALSE(ActiveEditSelectAll());

    // A persistent editor stays open while the grid itself holds the focus.
    grid->openPersistentEditor(model.index(0, 0));
    QApplication::processEvents();
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(model.index(0, 0)));
    ASSERT_NE(editor, nullptr);
    focus(grid);
    // Four of nine characters are selected, so select all stays available and the delete leaves "
    // text" with its leading blank.
    editor->setSelection(0, 4);
    EXPECT_EQ(states(), (States{false, false, true, true, true, true}));
    EXPECT_TRUE(ActiveEditDelete());
    EXPECT_EQ(editor->text(), " text");
}

namespace {

// Counts the requests without undoing anything, so a test can tell whether the frame or the editor
// itself handled the command.
class Frame : public QWidget, public TUndoFrame
{
public:
    int undos = 0, redos = 0;
    void UndoExecute() override { ++undos; }
    void RedoExecute() override { ++redos; }
};

} // namespace

TEST_F(ActiveEdit, RichEditorUndoClimbsToTheDocumentAndItsFrame)
{
    auto *doc = add(new QTextEdit);
    // The inner editor sits in the viewport of the outer one, so the search upwards from the focus
    // meets the document.
    auto *cell = new QTextEdit(doc->viewport());
    cell->setGeometry(10, 10, 100, 40);
    cell->show();
    focus(cell);
    EXPECT_FALSE(ActiveEditCanUndo());
    doc->insertPlainText("history in the document");
    EXPECT_TRUE(ActiveEditCanUndo());
    EXPECT_FALSE(ActiveEditCanCopy());
    EXPECT_TRUE(ActiveEditUndo());
    EXPECT_EQ(doc->toPlainText(), "");
    EXPECT_TRUE(ActiveEditCanRedo());
    EXPECT_TRUE(ActiveEditRedo());
    EXPECT_EQ(doc->toPlainText(), "history in the document");

    auto *frame = add(new Frame);
    auto *framed = new QTextEdit(frame);
    framed->show();
    focus(framed);
    framed->insertPlainText("x");
    EXPECT_TRUE(ActiveEditUndo());
    EXPECT_EQ(frame->undos, 1);
    // The text is still there: the request went to the frame and the editor's own history was not
    // touched.
    EXPECT_EQ(framed->toPlainText(), "x");
    framed->setReadOnly(true);
    framed->selectAll();
    // Undo stays available on a read-only editor because the frame answers for it. Unlike in a
    // line edit, select all is offered even with everything selected.
    EXPECT_EQ(states(), (States{true, false, true, false, true, false}));
}

TEST_F(ActiveEdit, OtherControlsDoNothing)
{
    auto *button = add(new QPushButton("Button"));
    focus(button);
    EXPECT_EQ(states(), (States{false, false, false, false, false, false}));
    EXPECT_FALSE(ActiveEditPaste());
}
