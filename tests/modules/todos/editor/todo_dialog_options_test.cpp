// The property controls between the fill and the store: the completion box, the read-only switch,
// the more-options fold and its setting, the visibility entries, quick print and the tag button.

#include "tests/modules/todos/editor/todo_dialog_fixture.h"

#include "modules/todos/core/todo_editor_rules.h"

#include "app/core/language.h"
#include "items/core/item_services.h"
#include "ui/common/template_panel_frame.h"
#include "ui/common/tree_form.h"
#include "ui/common/inplace_editors.h"
#include "app/widgets/image_list.h"
#include "items/core/categories.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

using todoeditortest::ToDoDialogTest;

// Several tests here write to ItemUserRights, a record that outlives the single test, so the
// fixture puts it back to its defaults afterwards. A test that sets rights needs no cleanup of its
// own.
class ToDoDialogOptions : public ToDoDialogTest
{
protected:
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an ASSERT has ended the test body early, so a reset
        // here cannot be skipped the way a last line in the test could.
        ItemUserRights() = {};
        ToDoDialogTest::TearDown();
    }
};

// Follows a text through two moments: while it is typed, when CompletionValue already reads it,
// and on leaving the box, when a plain number gets its percent sign. Text that is not a number
// with at most one percent sign gives -1 and stays as typed, so the user can mend it.
TEST_F(ToDoDialogOptions, CompletionBoxReadsNumbersAndCompletesThemOnLeaving)
{
    const qint64 id = storeToDo(QStringLiteral("Progress"));
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    // A row holds the typed text, the value read before leaving, and the text after leaving. "50"
    // reads as 50 and becomes "50%"; "25%" is complete already; "50%%" reads as -1 and is left
    // alone.
    const struct
    {
        const char *Typed;
        int Value;
        const char *Left;
    } cases[] = {{"abc", -1, "abc"}, {"50", 50, "50%"}, {"50%%", -1, "50%%"}, {"25%", 25, "25%"}};
    for (const auto &c : cases) {
        dialog->CompletionCB->setEditText(QString::fromLatin1(c.Typed));
        EXPECT_TRUE(dialog->Modified()) << c.Typed;
        EXPECT_EQ(dialog->CompletionValue(), c.Value) << c.Typed;
        // The exit handler is called directly, so the table does not depend on focus. The focus
        // route is tried once after the loop.
        dialog->CompletionCBExit();
        EXPECT_EQ(dialog->CompletionCB->currentText(), QString::fromLatin1(c.Left)) << c.Typed;
    }
    // Leaving the box with the focus does the same.
    press(dialog->CompletionCB, Qt::Key_End);
    dialog->CompletionCB->setEditText(QStringLiteral("40"));
    // This time the test does not call CompletionCBExit. The key press in the title has to take
    // the focus from the box and so set off the completion.
    press(dialog->TitleEd->RichViewEdit, Qt::Key_End);
    EXPECT_EQ(dialog->CompletionCB->currentText(), QStringLiteral("40%"));
}

// One click must lock the property controls and the title, and a second click must release them.
// The lock works on the open editor; nothing is stored in between.
TEST_F(ToDoDialogOptions, ReadOnlySwitchLocksAndUnlocks)
{
    const qint64 id = storeToDo(QStringLiteral("Lockable"));
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    // The controls must be enabled beforehand, otherwise finding them disabled after the click
    // would prove nothing about the switch.
    ASSERT_TRUE(dialog->PriorityCB->isEnabled());
    ASSERT_TRUE(dialog->DeleteBtn->isEnabled());
    dialog->ReadOnlyCB->click();
    EXPECT_FALSE(dialog->PriorityCB->isEnabled());
    EXPECT_FALSE(dialog->CategoryCB->isEnabled());
    EXPECT_FALSE(dialog->ListCB->isEnabled());
    EXPECT_FALSE(dialog->ParentBtn->isEnabled());
    EXPECT_FALSE(dialog->StatusCB->isEnabled());
    EXPECT_FALSE(dialog->DeleteBtn->isEnabled());
    EXPECT_FALSE(dialog->SelectTagsAC->isEnabled());
    EXPECT_FALSE(dialog->LocationCB->isEnabled());
    EXPECT_FALSE(dialog->CompletionCB->isEnabled());
    // The title is locked by its read-only flag, not by being disabled, so this asks a different
    // property from the checks above.
    EXPECT_TRUE(dialog->TitleEd->RichViewEdit->isReadOnly());
    EXPECT_TRUE(dialog->ReadOnlyCB->isEnabled()) << "the box can be unticked";
    EXPECT_TRUE(dialog->MoreOptBtn->isEnabled());
    // Ticking the box is a change to the to-do in itself, although no other field was touched.
    EXPECT_TRUE(dialog->Modified());
    dialog->ReadOnlyCB->click();
    EXPECT_TRUE(dialog->PriorityCB->isEnabled());
    EXPECT_TRUE(dialog->DeleteBtn->isEnabled());
    EXPECT_FALSE(dialog->TitleEd->RichViewEdit->isReadOnly());
}

TEST_F(ToDoDialogOptions, MoreOptionsFoldForEveryEditor)
{
    // Set before openEditor, because the editor has to come up folded from the setting alone.
    Settings::ToDos.MoreExpanded = false;
    QPointer<TToDoDialog> dialog = openEditor(0);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->MoreFieldsPan->isVisible());
    EXPECT_FALSE(dialog->TemplatePanelFrame1->isVisible());
    dialog->MoreOptBtn->click();
    EXPECT_TRUE(Settings::ToDos.MoreExpanded);
    EXPECT_TRUE(dialog->MoreFieldsPan->isVisible());
    EXPECT_TRUE(dialog->TemplatePanelFrame1->isVisible());
    // The caption carries an & as shortcut marker, which does not belong in a name read out by a
    // screen reader, so it is removed before comparing.
    EXPECT_EQ(dialog->MoreOptBtn->accessibleName(), LangTextPart(1967, 1).remove(u'&'));
    // The next editor opens unfolded.
    const qint64 id = storeToDo(QStringLiteral("Second"));
    QPointer<TToDoDialog> next = openEditor(id);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->MoreFieldsPan->isVisible());
    next->MoreOptBtn->click();
    EXPECT_FALSE(Settings::ToDos.MoreExpanded);
    EXPECT_FALSE(next->MoreFieldsPan->isVisible());
}

// Goes from a single user, where the visibility box has two entries, to shared rights, where the
// custom entry appears. Choosing it must put NewItemAccess into the to-do straight away, without
// waiting for OK.
TEST_F(ToDoDialogOptions, CustomVisibilityGivesTheRememberedMaskAtOnce)
{
    // The custom entry shows only with a remembered mask and more than one user.
    {
        QPointer<TToDoDialog> dialog = openEditor(storeToDo(QStringLiteral("Single user")));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->StatusCB->findData(ToDoEditor::StatusCustom), -1);
        EXPECT_EQ(dialog->StatusCB->count(), 2);
        // The first editor is freed before the rights change, so the second one fills its
        // visibility box anew under the new rights.
        todoeditortest::FreeToDoEditors();
    }
    // 0x6 is the bits 0x2 and 0x4 together. It differs from UserMask, which is 0x2 alone, so the
    // ReadAccess check below cannot be met by the user's own bit.
    ItemUserRights().NewItemAccess = 0x6;
    ItemUserRights().NetworkMode = true;
    ItemUserRights().UserMask = 0x2;
    ItemUserRights().WriteMask = 0x2;
    const qint64 id = storeToDo(QStringLiteral("Shared"));
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    const int custom = dialog->StatusCB->findData(ToDoEditor::StatusCustom);
    // An ASSERT, because findData gives -1 for a missing entry and setCurrentIndex(-1) would
    // merely clear the selection.
    ASSERT_GE(custom, 0);
    dialog->StatusCB->setCurrentIndex(custom);
    // Setting the index from code does not send Qt's activated signal, which stands for a choice
    // by the user, so the handler is called by hand.
    dialog->StatusCBChange();
    EXPECT_EQ(dialog->ToDo()->ReadAccess(), 0x6u);
    EXPECT_TRUE(dialog->Modified());
}

// The two services are offered in turn: first quick print without a tag chooser, then a tag
// chooser without quick print. The matching control must be usable just when its service is set.
TEST_F(ToDoDialogOptions, QuickPrintAndTagButtonFollowTheirServices)
{
    QList<std::pair<int, QString>> printed;
    ToDoEditorServices().QuickPrint = [&](int Kind, const QString &IDs) { printed.append({Kind, IDs}); };
    const qint64 id = storeToDo(QStringLiteral("Print me"));
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->QuickPrintTBI->isEnabled());
    EXPECT_FALSE(dialog->SelectTagsAC->isEnabled()) << "no tag chooser in the program";
    dialog->QuickPrintTBI->trigger();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.first().first, int(itToDo));
    EXPECT_EQ(printed.first().second, QString::number(id));
    // The editor is freed before the services are swapped, so the next openEditor builds its
    // controls from the new set.
    todoeditortest::FreeToDoEditors();

    ToDoEditorServices().QuickPrint = {};
    int chosen = 0;
    // The chooser writes the tags into the item itself and returns true to report a choice. The
    // editor then has to mark itself as modified.
    CalendarServices().ChooseItemTags = [&](QWidget *, const QPoint &, TQRVLItem *Item) {
        ++chosen;
        Item->SetTags(QStringLiteral("chosen"));
        return true;
    };
    dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    // Either hidden or disabled will do here; the check fails only if the button is both visible
    // and enabled.
    EXPECT_FALSE(dialog->QuickPrintTBI->isVisible() && dialog->QuickPrintTBI->isEnabled());
    ASSERT_TRUE(dialog->SelectTagsAC->isEnabled());
    dialog->SelectTagsAC->trigger();
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(dialog->Modified());
    dialog->OKBtn->click();
    ASSERT_TRUE(gone(dialog));
    // The holder keeps the freshly loaded list alive while the to-do taken from it is read.
    std::unique_ptr<TToDoList> holder;
    EXPECT_EQ(stored(holder, id)->Tags(), QStringLiteral("chosen"));
}

// Runs the picker three times: a choice by keyboard, a click too soon after closing, and a later
// opening left with Escape. The chosen parent must survive the last two and reach the database
// through OK.
TEST_F(ToDoDialogOptions, ParentPickerChoosesAndAClosingClickDoesNotReopenIt)
{
    Settings::ToDos.MoreExpanded = true;
    const qint64 trips = storeToDo(QStringLiteral("Trips"));
    const qint64 id = storeToDo(QStringLiteral("Lisbon"));
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    // The dialog takes its time from this variable, so the half-second rule is tested without real
    // waiting. The picker closes at 10000; the click at 10200 is 200 ms later and ignored, the one
    // at 10600 is 600 ms later and opens it.
    qint64 now = 10000;
    dialog->SetPickerClock([&now] { return now; });
    EXPECT_EQ(dialog->ParentBtn->text(), LangText(896)) << "a stored to-do without parent";

    QTest::mouseClick(dialog->ParentBtn, Qt::LeftButton);
    TTreeForm *picker = dialog->ParentPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return picker->isVisible(); }, 5000));
    QTreeWidgetItem *row = nullptr;
    // The row is looked up by the ID of the to-do, so the test does not depend on the sorting or
    // nesting of the tree.
    for (QTreeWidgetItemIterator it(picker->TreeVT); *it; ++it)
        if (picker->RowID(*it) == trips)
            row = *it;
    ASSERT_NE(row, nullptr);
    picker->TreeVT->setFocus();
    picker->TreeVT->setCurrentItem(row);
    QTest::keyClick(picker->TreeVT, Qt::Key_Return);
    // The picker may go away only after events have been handled, so its end is waited for before
    // the result is read.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return dialog->ParentPicker() == nullptr; }, 5000));
    EXPECT_EQ(dialog->FidParent, trips);
    EXPECT_EQ(dialog->ParentBtn->text(), QStringLiteral("Trips"));
    EXPECT_TRUE(dialog->Modified());

    // The click that closed the picker (within half a second) does not open it again.
    now += 200;
    QTest::mouseClick(dialog->ParentBtn, Qt::LeftButton);
    EXPECT_EQ(dialog->ParentPicker(), nullptr);
    now += 400;
    QTest::mouseClick(dialog->ParentBtn, Qt::LeftButton);
    ASSERT_NE(dialog->ParentPicker(), nullptr);
    QTest::keyClick(dialog->ParentPicker(), Qt::Key_Escape);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return dialog->ParentPicker() == nullptr; }, 5000));
    EXPECT_EQ(dialog->FidParent, trips) << "left with Esc: the choice stays";

    dialog->OKBtn->click();
    ASSERT_TRUE(gone(dialog));
    std::unique_ptr<TToDoList> holder;
    EXPECT_EQ(stored(holder, id)->idParent(), trips);
}

TEST_F(ToDoDialogOptions, EditCategoriesEntryFollowsTheRight)
{
    QPointer<TToDoDialog> dialog = openEditor(0);
    ASSERT_TRUE(dialog);
    const int last = dialog->CategoryCB->count() - 1;
    EXPECT_EQ(dialog->CategoryCB->itemText(0), LangText(877).remove(u'&'));
    // Compares two truth values, so the test holds with or without the right: the editing entry
    // must be last exactly when CanEditCategories() is true.
    EXPECT_EQ(dialog->CategoryCB->itemText(last) == LangText(2003), CanEditCategories());
}

TEST_F(ToDoDialogOptions, PriorityEntriesShowTheirPictures)
{
    TImageList pictures(16, 16);
    for (int i = 0; i < 14; ++i) {
        QImage image(16, 16, QImage::Format_ARGB32);
        // The hues run from 0 to 260 in steps of 20, so no two pictures share a colour and a
        // mixed-up index shows as a wrong colour.
        image.fill(QColor::fromHsv(i * 20, 200, 200));
        pictures.Add(image);
    }
    PriorityImagesHook = [&pictures] { return &pictures; };
    QPointer<TToDoDialog> dialog = openEditor(0);
    // The hook hands out a pointer to a local list. It is cleared before the first ASSERT, which
    // could leave the test early with the pointer still set.
    PriorityImagesHook = nullptr;
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->PriorityCB->count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(dialog->PriorityCB->itemIcon(i).isNull(), i == 3)
            << "entry " << i << ": normal has no picture";
    // Highest and lowest show different pictures.
    const QImage highest = dialog->PriorityCB->itemIcon(0).pixmap(16, 16).toImage();
    const QImage lowest = dialog->PriorityCB->itemIcon(6).pixmap(16, 16).toImage();
    EXPECT_NE(highest.pixel(8, 8), lowest.pixel(8, 8));
}

// Without a contact picker the assign button is hidden. With one, triggering it puts the picked
// IDs into the to-do, until the to-do is read-only.
TEST_F(ToDoDialogOptions, AssignButtonOpensThePickerOnlyWhenThereIsOne)
{
    const qint64 id = storeToDo(QStringLiteral("Delegate"));
    {
        QPointer<TToDoDialog> dialog = openEditor(id);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(dialog->AssigneeFrame2);
        EXPECT_FALSE(dialog->AssigneeBtn->isVisible()) << "no contact picker in the program";
        todoeditortest::FreeToDoEditors();
    }
    int picked = 0;
    ToDoEditorServices().PickContacts = [&](QWidget *, TDB &, const QString &, QString &IDs) {
        ++picked;
        IDs = QStringLiteral("4711");
        return true;
    };
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->AssigneeBtn->isVisible());
    // Opening alone must not count as a change; only then does the later Modified check speak for
    // the assignees.
    EXPECT_FALSE(dialog->Modified());
    dialog->AssigneeBtn->trigger();
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(dialog->ToDo()->Assignees(), QStringList{QStringLiteral("4711")});
    EXPECT_TRUE(dialog->Modified()) << "the assignees count as a change";
    dialog->ReadOnlyCB->click();
    dialog->AssigneeBtn->trigger();
    EXPECT_EQ(picked, 1) << "a read-only to-do takes no assignees";
}

// Edits a stored to-do, saves the unsaved state as a template, throws the edits away and lets a
// new to-do take the template. The values must therefore come from the template, not from the
// stored to-do.
TEST_F(ToDoDialogOptions, EditedToDoBecomesATemplateThatANewToDoTakes)
{
    Settings::ToDos.MoreExpanded = true;
    const qint64 id = storeToDo(QStringLiteral("Monthly invoice"));
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    dialog->TextMem->LoadTagText(QStringLiteral("Send it to the accountant"));
    dialog->PriorityCB->setCurrentIndex(1); // priority 2
    dialog->CompletionCB->setEditText(QStringLiteral("50%"));
    ASSERT_TRUE(dialog->LocationCB);
    dialog->LocationCB->setEditText(QStringLiteral("Office"));
    ASSERT_TRUE(dialog->TemplatePanelFrame1->SaveBtn->isEnabled());
    int asked = 0;
    // Registered before the click, because the modal box runs its own event loop and click() does
    // not return until the box is closed.
    qrvltest::onNextModal<QInputDialog>(
        [](QInputDialog *box) {
            box->setTextValue(QStringLiteral("Invoice template"));
            box->accept();
        },
        &asked);
    dialog->TemplatePanelFrame1->SaveBtn->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dialog->TemplatePanelFrame1->TemplatesCB->currentText(), QStringLiteral("Invoice template"));
    // Answering No drops the edits to the to-do, while the template saved before stays available.
    qrvltest::onNextModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::No)->click(); });
    dialog->CancelBtnClick();
    ASSERT_TRUE(gone(dialog));

    QPointer<TToDoDialog> fresh = openEditor(0);
    ASSERT_TRUE(fresh);
    QComboBox *templates = fresh->TemplatePanelFrame1->TemplatesCB;
    const int entry = templates->findText(QStringLiteral("Invoice template"));
    // findText gives -1 when the template is missing, and the first entry is not accepted as a
    // template either.
    ASSERT_GT(entry, 0);
    templates->setCurrentIndex(entry);
    // setCurrentIndex does not send activated, so the signal of a user's choice is sent by hand to
    // apply the template.
    emit templates->activated(entry);
    EXPECT_TRUE(fresh->TitleEd->SaveTagText().contains(QStringLiteral("Monthly invoice")));
    EXPECT_TRUE(fresh->TextMem->SaveTagText().contains(QStringLiteral("accountant")));
    EXPECT_EQ(fresh->PriorityCB->currentIndex(), 1);
    EXPECT_EQ(fresh->CompletionValue(), 50);
    EXPECT_EQ(fresh->ToDo()->Location(), QStringLiteral("Office"));
    EXPECT_TRUE(fresh->Modified());
}

} // namespace
