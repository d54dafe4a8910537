// The editor's keys: Enter and Ctrl+Enter store, Enter in the notes is a new line, Escape closes,
// the completion label's Alt shortcut, and the window's own Tab steps.

#include "tests/modules/todos/editor/todo_dialog_fixture.h"

#include "app/core/language.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

using qrvltest::ModalCounter;
using todoeditortest::ToDoDialogTest;

// Sends key events to single controls of an open to-do editor and then checks both the window and
// what the database holds. openChanged stores a to-do titled "Keys", opens it and types "Keys
// typed" without storing, so storedTitle afterwards tells a close that stored from one that
// discarded. The editor frees itself on closing, so the tests hold it by guarded pointer and wait
// for that pointer to become null. Message boxes are counted where no question may come and
// answered where one is expected.
class ToDoDialogKeys : public ToDoDialogTest
{
protected:
    // An active editor of a stored to-do with a new title typed.
    QPointer<TToDoDialog> openChanged(qint64 &id)
    {
        id = storeToDo(QStringLiteral("Keys"));
        QPointer<TToDoDialog> dialog = openEditor(id);
        // A fatal assertion cannot be used in a function that returns a value, so the null pointer
        // goes back for the caller's ASSERT_TRUE.
        if (!dialog)
            return dialog;
        dialog->activateWindow();
        // Window activation comes through the event loop, so it is waited for before the title is
        // changed and a key is sent.
        qrvltest::waitUntil([&] { return QApplication::activeWindow() == dialog; }, 5000);
        typeTitle(dialog, QStringLiteral("Keys typed"));
        return dialog;
    }

    QString storedTitle(qint64 id)
    {
        // The holder owns the list the to-do belongs to and must live until the title has been
        // read.
        std::unique_ptr<TToDoList> holder;
        TToDo *todo = stored(holder, id);
        // A to-do that is not there gives a null string, which equals neither title, so the
        // caller's comparison fails instead of crashing.
        return todo ? todo->Title() : QString();
    }
};

TEST_F(ToDoDialogKeys, EnterStoresExceptAsANewLineInTheNotes)
{
    const struct
    {
        const char *Name;
        bool Notes;
        Qt::KeyboardModifiers Mods;
        bool Stores;
    } cases[] = {{"Enter in the title", false, Qt::NoModifier, true},
                 {"Enter in the notes", true, Qt::NoModifier, false},
                 {"Ctrl+Enter in the notes", true, Qt::ControlModifier, true}};
    for (const auto &c : cases) {
        qint64 id = 0;
        QPointer<TToDoDialog> dialog = openChanged(id);
        ASSERT_TRUE(dialog) << c.Name;
        QWidget *target = c.Notes ? static_cast<QWidget *>(dialog->TextMem->RichViewEdit)
                                  : static_cast<QWidget *>(dialog->TitleEd->RichViewEdit);
        // Created after the editor is open and before the key, so that it covers the key press and
        // the storing that follows.
        ModalCounter boxes;
        press(target, Qt::Key_Return, c.Mods);
        if (c.Stores) {
            EXPECT_TRUE(gone(dialog)) << c.Name;
            EXPECT_EQ(storedTitle(id), QStringLiteral("Keys typed")) << c.Name;
        } else {
            // Lets a close that is only queued take place, so a window that is about to go is not
            // mistaken for one that stays.
            QApplication::processEvents();
            ASSERT_TRUE(dialog) << c.Name;
            EXPECT_TRUE(dialog->isVisible()) << c.Name;
            EXPECT_EQ(storedTitle(id), QStringLiteral("Keys")) << c.Name;
            EXPECT_TRUE(dialog->TextMem->Modified()) << "the notes took the line: " << c.Name;
        }
        EXPECT_EQ(boxes.count(), 0) << c.Name;
        // The notes case leaves its window open with a change in it. It is freed here without a
        // question, so the next round starts with no editor on screen.
        todoeditortest::FreeToDoEditors();
    }
}

TEST_F(ToDoDialogKeys, EscapeClosesAndAsksOnlyAfterAChange)
{
    const qint64 quiet = storeToDo(QStringLiteral("Quiet"));
    QPointer<TToDoDialog> dialog = openEditor(quiet);
    ASSERT_TRUE(dialog);
    {
        // The counter lives only in this block, because the second half expects a box and answers
        // it itself.
        ModalCounter boxes;
        press(dialog->TitleEd->RichViewEdit, Qt::Key_Escape);
        EXPECT_TRUE(gone(dialog));
        EXPECT_EQ(boxes.count(), 0);
    }
    qint64 id = 0;
    dialog = openChanged(id);
    ASSERT_TRUE(dialog);
    int shown = 0;
    // The answer is arranged before the key that brings up the box. No means the typed title is
    // dropped, hence "Keys" in the database below.
    qrvltest::onNextModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::No)->click(); },
                                       &shown);
    press(dialog->TitleEd->RichViewEdit, Qt::Key_Escape);
    EXPECT_TRUE(gone(dialog));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(storedTitle(id), QStringLiteral("Keys"));
}

TEST_F(ToDoDialogKeys, CompletionShortcutTogglesDone)
{
    const qint64 id = storeToDo(QStringLiteral("Plan"));
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    // The letter is read from the label, so the test does not depend on the language:
    // "Com&pletion" would give P. Without a mark, or with the mark as the last character, the
    // result is a null character and the assertion below stops the test. Upper case is needed
    // because Qt's key codes for letters are those of the capitals.
    const QChar accel = [&] {
        const QString text = dialog->Label6->text();
        const int at = text.indexOf(u'&');
        return at >= 0 && at + 1 < text.size() ? text[at + 1].toUpper() : QChar();
    }();
    ASSERT_FALSE(accel.isNull());
    const auto key = Qt::Key(accel.unicode());
    press(dialog->TitleEd->RichViewEdit, key, Qt::AltModifier);
    EXPECT_EQ(dialog->CompletionCB->currentText(), QStringLiteral("100%"));
    // The search is case-sensitive: with the shortcut P, a typed "p" would be found while the
    // capital in "Plan" does not count. The title must therefore not contain the shortcut letter
    // in lower case.
    EXPECT_FALSE(dialog->TitleEd->SaveTagText().contains(accel.toLower())) << "the key typed nothing";
    press(dialog->TitleEd->RichViewEdit, key, Qt::AltModifier);
    EXPECT_EQ(dialog->CompletionCB->currentText(), QStringLiteral("0"));
    EXPECT_EQ(dialog->CompletionValue(), 0);
}

TEST_F(ToDoDialogKeys, TabMovesBetweenTitleNotesAndTheReadOnlyBox)
{
    Settings::ToDos.MoreExpanded = true;
    const qint64 id = storeToDo(QStringLiteral("Tabs"));
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    press(dialog->TitleEd->RichViewEdit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->TextMem->RichViewEdit);
    // Qt reports Shift+Tab as the key Backtab with the Shift modifier, so that is what is sent.
    press(dialog->TextMem->RichViewEdit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog->TitleEd->RichViewEdit);
    press(dialog->TitleEd->RichViewEdit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog->ReadOnlyCB);
    press(dialog->ReadOnlyCB, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->TitleEd->RichViewEdit);
    // Going back from the OK button leads to the notes, not to the read-only box that comes before
    // the title.
    press(dialog->OKBtn, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog->TextMem->RichViewEdit);
}

TEST_F(ToDoDialogKeys, EscapeClosesTheOpenLocationListFirst)
{
    const qint64 id = storeToDo(QStringLiteral("Where"));
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->LocationCB);
    // Qt opens no list for a combo box without entries, so the box is given two.
    dialog->LocationCB->addItems({QStringLiteral("Office"), QStringLiteral("Home")});
    press(dialog->LocationCB, Qt::Key_End);
    dialog->LocationCB->showPopup();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return dialog->LocationCB->view()->isVisible(); }, 5000));
    // The key goes to the widget that has the focus while the list is open, as a real key would,
    // and to the list's view if none has it.
    QWidget *popup = QApplication::focusWidget() ? QApplication::focusWidget() : dialog->LocationCB->view();
    QTest::keyClick(popup, Qt::Key_Escape);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !dialog->LocationCB->view()->isVisible(); }, 5000));
    // Had the same Escape also closed the window, the guarded pointer or the visibility below
    // would show it once the pending events have run.
    QApplication::processEvents();
    ASSERT_TRUE(dialog) << "the window stays";
    EXPECT_TRUE(dialog->isVisible());
}

} // namespace
