// The store sequence: the controls back into the to-do and read back on another connection; the
// visibility's stored mask; Save and New; delete, delete for good and restore; the close question.

#include "tests/modules/todos/editor/todo_dialog_fixture.h"

#include "modules/todos/core/todo_editor_rules.h"

#include "app/core/language.h"
#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/modules/item_containers.h"
#include "ui/common/last_edited_item_link.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

using qrvltest::onNextModal;
using todoeditortest::ToDoDialogTest;

// Tests here drive the dialog's controls and buttons, wait until the editor is gone, and then
// judge the outcome by what the database holds rather than by what the dialog showed.
class ToDoDialogStore : public ToDoDialogTest
{
protected:
    void TearDown() override
    {
        // ItemUserRights() hands out shared state that a test below changes; resetting it keeps
        // the changed access from reaching later tests.
        ItemUserRights() = {};
        ToDoDialogTest::TearDown();
    }

    // Adds a list to account 1 and returns its id, which is read only after Store(). The id is
    // narrowed to qint32, the width the tests compare with idList().
    qint32 storeList(const QString &Name)
    {
        TToDoListInfoList lists(db.get());
        lists.LoadAccount(1);
        TTreeInfo *list = lists.AddNew();
        list->SetName(Name);
        list->SetidAccount(1);
        list->Store(false);
        return qint32(list->idTree());
    }

    static int entryOf(QComboBox *Combo, qint64 Data) { return Combo->findData(QVariant::fromValue(Data)); }
};

// One edit per kind of control, then a single OK. Handlers such as CategoryCBChange() are called
// by hand after the index is set, because QComboBox emits activated only for a user's own pick.
TEST_F(ToDoDialogStore, ControlsAreStoredAndReadBackElsewhere)
{
    TCategoryList categories(db.get());
    categories.Load();
    TCategory *category = categories.AddNew();
    category->SetName(QStringLiteral("Errands"));
    category->Store(false);
    const qint32 otherList = storeList(QStringLiteral("Shopping"));
    const qint64 id = storeToDo(QStringLiteral("Buy paint"));

    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    dialog->TitleEd->LoadTagText(QStringLiteral("Buy white paint"));
    dialog->TextMem->LoadTagText(QStringLiteral("Two litres"));
    dialog->PriorityCB->setCurrentIndex(0); // priority 3
    dialog->CategoryCB->setCurrentIndex(dialog->CategoryCB->findData(category->idCategory()));
    dialog->CategoryCBChange();
    // Typed as text with the percent sign, which the dialog has to strip: "75%" is read back as
    // the number 75.
    dialog->CompletionCB->setEditText(QStringLiteral("75%"));
    // The id is widened to qint64 for the lookup in the entries' data. A miss gives -1, and
    // setting that index would merely clear the selection, so the test stops there.
    const int listEntry = dialog->ListCB->findData(QVariant::fromValue(qint64(otherList)));
    ASSERT_GE(listEntry, 0);
    dialog->ListCB->setCurrentIndex(listEntry);
    dialog->ListCBSelect();
    dialog->StatusCB->setCurrentIndex(dialog->StatusCB->findData(ToDoEditor::StatusPrivate));
    dialog->StatusCBChange();
    dialog->ReadOnlyCB->setChecked(true);
    dialog->ReadOnlyCBClick();
    // Emptied first, so that a link left by an earlier store cannot satisfy the checks after OK.
    LastEditedItemLink().clear();
    dialog->OKBtn->click();
    ASSERT_TRUE(gone(dialog));

    // The holder is declared before the pointer and stays alive for as long as the to-do is read.
    std::unique_ptr<TToDoList> holder;
    TToDo *todo = stored(holder, id);
    ASSERT_TRUE(todo);
    EXPECT_FALSE(LastEditedItemLink().isEmpty());
    EXPECT_EQ(LastEditedItemLink(), todo->Link());
    EXPECT_EQ(todo->Title(), QStringLiteral("Buy white paint"));
    EXPECT_TRUE(todo->TextHTML().contains(QStringLiteral("Two litres")));
    EXPECT_EQ(todo->Priority(), 3);
    EXPECT_EQ(todo->Category().idCategory(), category->idCategory());
    EXPECT_EQ(todo->Completion(), 75);
    EXPECT_EQ(todo->idList(), otherList);
    EXPECT_EQ(todo->Status(), isPrivate);
    EXPECT_TRUE(todo->StatusReadOnly());
}

// The remembered mask is 0x6 when the to-do is stored and edited; after the switch to private the
// stored read mask must be 0, not 6.
TEST_F(ToDoDialogStore, PrivateToDoKeepsNoRememberedCustomMask)
{
    // A shared database's remembered custom access: storing private must not hand it out again.
    ItemUserRights().NewItemAccess = 0x6;
    const qint64 id = storeToDo(QStringLiteral("Salary talk"));
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    dialog->StatusCB->setCurrentIndex(dialog->StatusCB->findData(ToDoEditor::StatusPrivate));
    dialog->StatusCBChange();
    dialog->OKBtn->click();
    ASSERT_TRUE(gone(dialog));
    std::unique_ptr<TToDoList> holder;
    TToDo *todo = stored(holder, id);
    ASSERT_TRUE(todo);
    EXPECT_EQ(todo->ReadAccess(), 0u) << "private: nobody but the editor reads it";
    EXPECT_EQ(todo->Status(), isPrivate);
}

// The parent stays in the default list while the child moves to another one. The link is cleared
// as soon as the list is picked, seen in the button's caption and in FidParent, and OK then stores
// the child with parent 0.
TEST_F(ToDoDialogStore, ParentFromAnotherListIsDroppedWhenTheListChanges)
{
    const qint32 otherList = storeList(QStringLiteral("Elsewhere"));
    const qint64 parent = storeToDo(QStringLiteral("Parent"));
    const qint64 id = storeToDo(QStringLiteral("Child"), 0, 0, parent);
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->ParentBtn->text(), QStringLiteral("Parent"));
    dialog->ListCB->setCurrentIndex(dialog->ListCB->findData(QVariant::fromValue(qint64(otherList))));
    dialog->ListCBSelect();
    EXPECT_EQ(dialog->ParentBtn->text(), LangText(896));
    EXPECT_EQ(dialog->FidParent, 0);
    dialog->OKBtn->click();
    ASSERT_TRUE(gone(dialog));
    std::unique_ptr<TToDoList> holder;
    TToDo *todo = stored(holder, id);
    ASSERT_TRUE(todo);
    EXPECT_EQ(todo->idParent(), 0);
    EXPECT_EQ(todo->idList(), otherList);
}

TEST_F(ToDoDialogStore, SaveAndNewOpensAFreshEditor)
{
    QPointer<TToDoDialog> first = openEditor(0);
    ASSERT_TRUE(first);
    typeTitle(first, QStringLiteral("First"));
    first->SaveAndNewBtn->click();
    ASSERT_TRUE(gone(first));
    // The first editor being gone does not yet prove that the next one is open, so the test waits
    // up to five seconds for exactly one.
    ASSERT_TRUE(qrvltest::waitUntil([] { return todoeditortest::OpenToDoEditors().size() == 1; }, 5000));
    TToDoDialog *next = todoeditortest::OpenToDoEditors().first();
    EXPECT_FALSE(next->ToDo()->IsStored());
    EXPECT_TRUE(next->TitleEd->SaveTagText().isEmpty() || !next->TitleEd->SaveTagText().contains("First"));
    // The fresh editor holds an unstored to-do, so the database must contain one id only, that of
    // the first. The size is asserted because first() needs a non-empty list.
    const QList<qint64> ids = toDoIDs();
    ASSERT_EQ(ids.size(), 1);
    std::unique_ptr<TToDoList> holder;
    EXPECT_EQ(stored(holder, ids.first())->Title(), QStringLiteral("First"));
}

// Covers the Delete button's three outcomes in turn: into the trash, deleted for good with Shift,
// and back out of the trash. The to-do trashed in the first step is the one restored in the last.
TEST_F(ToDoDialogStore, DeleteToTheTrashForGoodAndRestore)
{
    const qint64 trashed = storeToDo(QStringLiteral("To trash"));
    QPointer<TToDoDialog> dialog = openEditor(trashed);
    ASSERT_TRUE(dialog);
    // The handler takes the modifiers as an argument, so it is called directly and no key state
    // has to be faked.
    dialog->DeleteBtnClick(Qt::NoModifier);
    ASSERT_TRUE(gone(dialog));
    EXPECT_FALSE(toDoIDs().contains(trashed));
    EXPECT_TRUE(toDoIDs(true).contains(trashed));

    const qint64 purged = storeToDo(QStringLiteral("For good"));
    dialog = openEditor(purged);
    ASSERT_TRUE(dialog);
    dialog->DeleteBtnClick(Qt::ShiftModifier);
    ASSERT_TRUE(gone(dialog));
    EXPECT_FALSE(toDoIDs().contains(purged));
    EXPECT_FALSE(toDoIDs(true).contains(purged)) << "Shift deletes for good";

    // Opened from the trash, the same button restores: a plain click brings the to-do back instead
    // of deleting it.
    ShowToDoEditor(trashed, nullptr, true);
    ASSERT_EQ(todoeditortest::OpenToDoEditors().size(), 1);
    dialog = todoeditortest::OpenToDoEditors().first();
    dialog->DeleteBtn->click();
    ASSERT_TRUE(gone(dialog));
    EXPECT_TRUE(toDoIDs().contains(trashed)) << "back from the trash";
    EXPECT_FALSE(toDoIDs(true).contains(trashed));
}

// Every answer gets its own to-do, retitled in the editor but not saved. A case states whether the
// answer closes the editor and whether the new title is stored; for a case with Stored false the
// old "Call back" must still be read.
TEST_F(ToDoDialogStore, CloseQuestionFollowsTheAnswer)
{
    for (const editortest::TCloseCase &c : editortest::CloseCases) {
        const qint64 id = storeToDo(QStringLiteral("Call back"));
        QPointer<TToDoDialog> dialog = openEditor(id);
        ASSERT_TRUE(dialog);
        dialog->TitleEd->LoadTagText(QStringLiteral("Call back today"));
        dialog->PriorityCB->setCurrentIndex(0);
        dialog->ToDoChange();
        const editortest::TCloseQuestion asked = editortest::CloseAnswering(dialog, c.Answer);
        EXPECT_EQ(asked.Shown, 1) << c.Answer;
        EXPECT_EQ(asked.Text, LangText(19431));
        EXPECT_EQ(asked.Caption, LangText(82));
        // An answer that keeps the editor must leave it both alive and visible; the QPointer turns
        // null if the dialog was deleted, so it is tested before isVisible().
        if (c.Closes)
            EXPECT_TRUE(gone(dialog)) << c.Answer;
        else
            EXPECT_TRUE(dialog && dialog->isVisible()) << c.Answer;
        std::unique_ptr<TToDoList> holder;
        EXPECT_EQ(stored(holder, id)->Title(),
                  c.Stored ? QStringLiteral("Call back today") : QStringLiteral("Call back"))
            << c.Answer;
        // An answer that does not close leaves its editor open; it is freed here so that the next
        // round starts without it.
        todoeditortest::FreeToDoEditors();
    }
}

TEST_F(ToDoDialogStore, UnchangedEditorClosesWithoutAQuestion)
{
    const qint64 id = storeToDo(QStringLiteral("Quiet"));
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    // Counts from here on, so it has to exist before the click that might raise a box.
    qrvltest::ModalCounter boxes;
    dialog->CancelBtn->click();
    EXPECT_TRUE(gone(dialog));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_FALSE(windows.contains(id)) << "unregistered when it goes";
}

} // namespace
