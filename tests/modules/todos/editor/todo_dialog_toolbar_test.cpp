// The to-do editor's formatting bar: it follows the title and the notes editor and formats the one
// in use; the dialog's own tag and assignee commands stay on it.

#include "tests/modules/todos/editor/todo_dialog_fixture.h"

#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_toolbar_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {

using todoeditortest::ToDoDialogTest;

using ToDoDialogToolbar = ToDoDialogTest;

// Only a widget in the active window can get the keyboard focus, so the dialog is activated first,
// and the wait lets the focus change arrive. A failed ASSERT leaves just this function, which is
// why callers wrap it in ASSERT_NO_FATAL_FAILURE.
void toolbarFocusEditor(TToDoDialog *Dialog, TTagEditFrame *Editor)
{
    QApplication::setActiveWindow(Dialog);
    Editor->RichViewEdit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Editor->RichViewEdit->hasFocus(); }));
}

TEST_F(ToDoDialogToolbar, FollowsTheEditorInUseAndFormatsItsText)
{
    const qint64 id = storeToDo(QStringLiteral("Buy paint"));
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->TextMem->LoadTagText(QStringLiteral("Two litres"));
    TTagToolBarFrame *bar = dialog->TagToolBarFrame1;
    ASSERT_EQ(bar->objectName(), QStringLiteral("TagToolBarFrame1"));
    // The bar's own buttons and its More menu are searched together, so the check holds wherever
    // the dialog's commands sit.
    const QList<QAction *> own = bar->TBXToolbar1->actions() + bar->LastMoreMenu->actions();
    EXPECT_TRUE(own.contains(dialog->SelectTagsAC));
    EXPECT_TRUE(own.contains(dialog->AssigneeBtn));

    ASSERT_NO_FATAL_FAILURE(toolbarFocusEditor(dialog, dialog->TextMem));
    EXPECT_EQ(bar->BoundEditor(), dialog->TextMem);
    // The selection comes before the trigger, so the italic covers the whole text and is stored as
    // one <i> run.
    dialog->TextMem->RichViewEdit->selectAll();
    bar->ItalicBtn->trigger();
    // Moving to the title must rebind the bar while the notes keep their format; the title is read
    // back without markup.
    ASSERT_NO_FATAL_FAILURE(toolbarFocusEditor(dialog, dialog->TitleEd));
    EXPECT_EQ(bar->BoundEditor(), dialog->TitleEd);
    dialog->OKBtn->click();
    ASSERT_TRUE(gone(dialog));

    std::unique_ptr<TToDoList> holder;
    TToDo *todo = stored(holder, id);
    ASSERT_TRUE(todo);
    EXPECT_TRUE(todo->TextHTML().contains(QStringLiteral("<i>Two litres</i>")))
        << todo->TextHTML().toStdString();
    EXPECT_EQ(todo->Title(), QStringLiteral("Buy paint"));
}

// The lock acts at once, without a store: one click on the read-only box disables the formatting
// commands and a second brings them back. Bold is checked as enabled beforehand, so that its later
// state is due to the click.
TEST_F(ToDoDialogToolbar, ALockedToDoLeavesNothingToFormat)
{
    const qint64 id = storeToDo(QStringLiteral("Tax return"));
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    TTagToolBarFrame *bar = dialog->TagToolBarFrame1;
    ASSERT_NE(bar->BoundEditor(), nullptr);
    EXPECT_TRUE(bar->BoldBtn->isEnabled());
    dialog->ReadOnlyCB->click();
    for (QAction *item :
         {bar->BoldBtn, bar->ItalicBtn, bar->FontColorBtn, bar->BulletsBtn, bar->HyperlinkBtn})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    dialog->ReadOnlyCB->click();
    EXPECT_TRUE(bar->BoldBtn->isEnabled());
}

} // namespace
