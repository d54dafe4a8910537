// The first fill: a new to-do (default list made when none, parent's category, position codes), a
// stored one into the controls, one from the trash.

#include "tests/modules/todos/editor/todo_dialog_fixture.h"

#include "modules/todos/core/todo_editor_rules.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/core/categories.h"
#include "items/core/item_history.h"
#include "ui/common/ac_edit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTimer>

namespace {

using todoeditortest::ToDoDialogTest;

// Opens the editor on new, stored, trashed and historical to-dos and reads its controls straight
// after the fill. The data goes in through the model classes, mostly in lists that live in a block
// of their own, so the editor works from the database and not from the objects that wrote it.
// Where storing matters, the test clicks OK, waits for the window to free itself and reads the
// to-do back on a fresh list.
class ToDoDialogLoad : public ToDoDialogTest
{
protected:
    // A stored category, by id.
    qint32 storeCategory(const QString &Name)
    {
        TCategoryList categories(db.get());
        categories.Load();
        TCategory *category = categories.AddNew();
        category->SetName(Name);
        category->SetColor(0x3366CC);
        category->Store(false);
        return category->idCategory();
    }
};

TEST_F(ToDoDialogLoad, NewToDoStartsEmptyInTheDefaultList)
{
    QPointer<TToDoDialog> dialog = openEditor(0);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->ToDo());
    // The to-do already has an id although it is not stored; the registry check at the end looks
    // the window up by it.
    EXPECT_FALSE(dialog->ToDo()->IsStored());
    EXPECT_EQ(dialog->ToDo()->idList(), defaultList);
    EXPECT_EQ(dialog->windowTitle(), LangText(2221));
    EXPECT_TRUE(dialog->NewItemCB->isEnabled()) << "a new to-do may become an event";
    EXPECT_FALSE(dialog->QuickPrintTBI->isEnabled()) << "nothing stored to print";
    EXPECT_FALSE(dialog->DeleteBtn->isEnabled()) << "nothing stored to delete";
    // The language text carries a shortcut mark that the button does not show, so the mark is
    // taken out before comparing.
    EXPECT_EQ(dialog->ParentBtn->text(), LangText(895).remove(u'&'));
    EXPECT_EQ(dialog->CompletionCB->currentText(), LangText(899));
    // The entries run against the priority: the index is 3 - priority, so 0 gives 3, and the
    // priority 2 of the next test gives 1.
    EXPECT_EQ(dialog->PriorityCB->currentIndex(), 3) << "priority 0 is the normal entry";
    EXPECT_EQ(dialog->ListCB->currentData().toLongLong(), defaultList);
    // If the fill counted as a change, Escape on an untouched editor would ask a question.
    EXPECT_FALSE(dialog->Modified()) << "the fill is no change";
    EXPECT_TRUE(windows.contains(dialog->ToDo()->idItem())) << "registered under its id";
}

TEST_F(ToDoDialogLoad, StoredToDoFillsTheControls)
{
    const qint32 category = storeCategory(QStringLiteral("Garden"));
    const qint64 parent = storeToDo(QStringLiteral("House"));
    qint64 id = 0;
    {
        // The list ends with this block, before the editor opens; only the id is carried out.
        TToDoList list(db.get(), false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(QStringLiteral("Plant roses"));
        todo->SetidList(defaultList);
        todo->SetidParent(parent);
        todo->SetPriority(2);
        todo->SetCompletion(50);
        todo->SetStatusReadOnly(true);
        todo->Category().SetidCategory(category);
        list.Store(false);
        id = todo->idItem();
    }
    // A print function that does nothing is in place before the editor opens, as the print button
    // is expected to be enabled below. TearDown clears the services again.
    ToDoEditorServices().QuickPrint = [](int, const QString &) {};
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Plant roses"));
    EXPECT_EQ(dialog->TitleEd->SaveTagText().contains(QStringLiteral("Plant roses")), true);
    EXPECT_EQ(dialog->PriorityCB->currentIndex(), 1) << "entry 3 - priority";
    EXPECT_EQ(dialog->CompletionCB->currentText(), QStringLiteral("50"));
    EXPECT_EQ(dialog->CompletionValue(), 50);
    EXPECT_TRUE(dialog->ReadOnlyCB->isChecked());
    EXPECT_EQ(dialog->CategoryCB->currentData().toInt(), category);
    EXPECT_EQ(dialog->CategoryCB->currentText(), QStringLiteral("Garden"));
    EXPECT_EQ(dialog->ParentBtn->text(), QStringLiteral("House"));
    EXPECT_FALSE(dialog->NewItemCB->isEnabled()) << "a stored to-do stays a to-do";
    EXPECT_TRUE(dialog->QuickPrintTBI->isEnabled());
    // The lock leaves its own switch enabled, otherwise a read-only to-do could never be changed
    // back. The title is locked by the text area's read-only flag, the priority box by being
    // disabled.
    EXPECT_TRUE(dialog->ReadOnlyCB->isEnabled()) << "a read-only to-do can be unlocked";
    EXPECT_TRUE(dialog->TitleEd->RichViewEdit->isReadOnly());
    EXPECT_FALSE(dialog->PriorityCB->isEnabled());
    EXPECT_FALSE(dialog->DeleteBtn->isEnabled()) << "a read-only to-do is not deleted";
    EXPECT_EQ(dialog->DeleteBtn->text(), LangText(13));
    EXPECT_FALSE(dialog->Modified());
}

TEST_F(ToDoDialogLoad, TrashedToDoOffersRestore)
{
    const qint64 id = storeToDo(QStringLiteral("Old plan"));
    {
        TToDoList list(db.get(), false);
        list.Load(QString::number(id));
        // Puts the to-do in the trash and does not remove it for good: the editor opened below as
        // trashed finds it under the same id.
        list.DeleteItem(list.Get(0), true, false);
    }
    // Called directly because openEditor opens stored to-dos only as live ones.
    ShowToDoEditor(id, nullptr, true);
    QList<TToDoDialog *> editors = todoeditortest::OpenToDoEditors();
    ASSERT_EQ(editors.size(), 1);
    TToDoDialog *dialog = editors.first();
    ASSERT_TRUE(dialog->ToDo());
    EXPECT_EQ(dialog->ToDo()->idItem(), id);
    // The same button serves both cases, and its caption tells them apart: text 13 on a live
    // to-do, text 180 on a trashed one.
    EXPECT_EQ(dialog->DeleteBtn->text(), LangText(180));
    EXPECT_TRUE(dialog->DeleteBtn->isEnabled());
    // Both panels are dereferenced next, so a missing one has to end the test here.
    ASSERT_TRUE(dialog->ReminderPan && dialog->ParticPan);
    EXPECT_FALSE(dialog->ReminderPan->isEnabled()) << "no reminders from the trash";
    EXPECT_FALSE(dialog->ParticPan->isEnabled()) << "no invitations from the trash";
    EXPECT_TRUE(dialog->PriorityCB->isEnabled()) << "a trashed to-do is not locked";
}

TEST_F(ToDoDialogLoad, NewChildTakesItsParentsCategory)
{
    const qint32 category = storeCategory(QStringLiteral("Work"));
    qint64 parent = 0;
    {
        TToDoList list(db.get(), false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(QStringLiteral("Project"));
        todo->SetidList(defaultList);
        todo->Category().SetidCategory(category);
        list.Store(false);
        parent = todo->idItem();
    }
    // The parent goes in as the first argument, which openEditor leaves at 0; -1 is the position
    // code openEditor passes as well.
    ShowNewToDoEditor(parent, 0, nullptr, -1);
    QList<TToDoDialog *> editors = todoeditortest::OpenToDoEditors();
    ASSERT_EQ(editors.size(), 1);
    TToDoDialog *dialog = editors.first();
    EXPECT_EQ(dialog->ToDo()->idParent(), parent);
    // The category is in the to-do and in the box before anything is stored, so it comes from the
    // fill and not from the storing.
    EXPECT_EQ(dialog->ToDo()->Category().idCategory(), category);
    EXPECT_EQ(dialog->CategoryCB->currentData().toInt(), category);
    EXPECT_EQ(dialog->ParentBtn->text(), QStringLiteral("Project"));
    typeTitle(dialog, QStringLiteral("Step one"));
    // The raw pointer dangles once the window has freed itself, so the guard is set up before OK
    // is clicked.
    QPointer<TToDoDialog> guard(dialog);
    dialog->OKBtn->click();
    ASSERT_TRUE(gone(guard));
    std::unique_ptr<TToDoList> holder;
    const QList<qint64> ids = toDoIDs();
    ASSERT_EQ(ids.size(), 2);
    // Of the two ids the one that is not the parent's is the child's, whichever is larger.
    TToDo *child = stored(holder, ids.first() == parent ? ids.last() : ids.first());
    ASSERT_TRUE(child);
    EXPECT_EQ(child->idParent(), parent);
    EXPECT_EQ(child->Category().idCategory(), category);
}

TEST_F(ToDoDialogLoad, DefaultListIsMadeWhenThereIsNone)
{
    // Loads a new list on each call, so the number comes from the database and not from a list
    // held since before the change.
    const auto listCount = [this] {
        TToDoListInfoList lists(db.get());
        lists.Load();
        return lists.Count();
    };
    {
        TToDoListInfoList lists(db.get());
        lists.Load();
        // Deletes the first entry until the list is empty, which relies on DeleteItem taking the
        // entry out of the loaded list. The default list made in SetUp goes too, so defaultList
        // names no existing list from here on.
        while (lists.Count() > 0)
            lists.DeleteItem(lists.Get(0), false, false);
    }
    ASSERT_EQ(listCount(), 0);
    QPointer<TToDoDialog> dialog = openEditor(0);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(listCount(), 1);
    EXPECT_NE(dialog->ToDo()->idList(), 0);
    EXPECT_NE(dialog->ToDo()->idList(), defaultList) << "a list of its own, not the deleted one";
}

TEST_F(ToDoDialogLoad, PositionCodesPlaceTheNewToDo)
{
    // In a board code the first argument 0, 1 or 2 gives the completion -1, 0 or 100, and the
    // second is a place counted from 0, stored one higher: (2, 4) becomes index 5 with completion
    // 100. The plain code 7 is taken as the index itself, and the completion is -1.
    const struct
    {
        int Code;
        int Index;
        int Completion;
    } cases[] = {{ToDoEditor::BoardPositionCode(0, 2), 3, -1},
                 {ToDoEditor::BoardPositionCode(1, 0), 1, 0},
                 {ToDoEditor::BoardPositionCode(2, 4), 5, 100},
                 {7, 7, -1}};
    for (const auto &c : cases) {
        ShowNewToDoEditor(0, 0, nullptr, c.Code);
        QList<TToDoDialog *> editors = todoeditortest::OpenToDoEditors();
        ASSERT_EQ(editors.size(), 1) << c.Code;
        QPointer<TToDoDialog> dialog = editors.first();
        typeTitle(dialog, QStringLiteral("Card %1").arg(c.Code));
        // Read while the window still exists. The to-do keeps this id when it is stored, so it can
        // be looked up afterwards.
        const qint64 id = dialog->ToDo()->idItem();
        dialog->OKBtn->click();
        // A window still open would be counted in the next round, which expects exactly one
        // editor.
        ASSERT_TRUE(gone(dialog)) << c.Code;
        std::unique_ptr<TToDoList> holder;
        TToDo *todo = stored(holder, id);
        ASSERT_TRUE(todo) << c.Code;
        EXPECT_EQ(todo->Index(), c.Index) << c.Code;
        EXPECT_EQ(todo->Completion(), c.Completion) << c.Code;
    }
}

TEST_F(ToDoDialogLoad, HistoryVersionShowsReadOnlyWithoutItsList)
{
    const qint64 id = storeToDo(QStringLiteral("Draft"));
    {
        // Storing a second time with another title leaves the earlier state, "Draft", behind as a
        // history version.
        TToDoList list(db.get(), false);
        list.Load(QString::number(id));
        list.Get(0)->SetTitle(QStringLiteral("Final"));
        list.Store(false);
    }
    THistoryList versions(db.get());
    versions.Load(id);
    ASSERT_GE(versions.Count(), 1);
    const qint32 version = versions.Get(0)->idHistory;

    // The flags start with the opposite of what is expected, so a probe that never ran cannot
    // pass. The list text is expected empty and starts empty, which is why Opened is asserted
    // first.
    struct TSeen
    {
        bool Opened = false;
        QString Title, ListText;
        bool NewItemEnabled = true, PriorityEnabled = true, TitleReadOnly = false;
    } seen;
    // The modal call below does not return until the window is closed, so the looking is done from
    // a timer that fires inside its event loop. The timer may fire before the window is visible,
    // hence the wait.
    QTimer::singleShot(0, [&seen] {
        qrvltest::waitUntil([] { return !todoeditortest::OpenToDoEditors().isEmpty(); }, 5000);
        const QList<TToDoDialog *> editors = todoeditortest::OpenToDoEditors();
        if (editors.isEmpty())
            return;
        TToDoDialog *dialog = editors.first();
        seen.Opened = true;
        seen.Title = dialog->ToDo() ? dialog->ToDo()->Title() : QString();
        seen.ListText = dialog->ListCB->currentText();
        seen.NewItemEnabled = dialog->NewItemCB->isEnabled();
        seen.PriorityEnabled = dialog->PriorityCB->isEnabled();
        seen.TitleReadOnly = dialog->TitleEd->RichViewEdit->isReadOnly();
        // Cancel ends the modal call, which then returns false. What the checks need has been
        // copied into seen by then.
        dialog->CancelBtn->click();
    });
    // The first argument is the id of the history version here, not that of the to-do.
    EXPECT_FALSE(ShowToDoEditorModal(version, false, true, false));
    ASSERT_TRUE(seen.Opened);
    EXPECT_EQ(seen.Title, QStringLiteral("Draft"));
    EXPECT_TRUE(seen.ListText.isEmpty()) << "a version names no list";
    EXPECT_FALSE(seen.NewItemEnabled);
    EXPECT_FALSE(seen.PriorityEnabled) << "a version is not edited";
    EXPECT_TRUE(seen.TitleReadOnly);
    std::unique_ptr<TToDoList> holder;
    // Looking at the old version has not put it back: the live to-do keeps its newer title.
    EXPECT_EQ(stored(holder, id)->Title(), QStringLiteral("Final"));
}

TEST_F(ToDoDialogLoad, EveryControlAPersonReachesHasAName)
{
    // Unfolds the extra part, since controls that are hidden would be passed over by the loop
    // below.
    Settings::ToDos.MoreExpanded = true;
    QPointer<TToDoDialog> dialog = openEditor(storeToDo(QStringLiteral("Named")));
    ASSERT_TRUE(dialog);
    QApplication::processEvents();
    // Controls labelled by a buddy label take its text; buttons their caption.
    QSet<const QWidget *> labelled;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->buddy() && !label->text().isEmpty())
            labelled << label->buddy();
    QStringList unnamed;
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        // Leaves out what Tab cannot reach, and widgets that hand their focus to another one,
        // which is looked at in its own right.
        if (!w->isVisibleTo(dialog) || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        // Inner parts of a named control (a combo's line edit, a tag editor's text area) are named
        // by it.
        bool inside = false;
        // Climbs to the dialog, without including it. Only a combo box or tag editor that itself
        // has a name excuses its inner parts, so an unnamed combo box does not hide its line edit.
        for (QWidget *p = w->parentWidget(); p && p != dialog; p = p->parentWidget())
            if (!p->accessibleName().isEmpty() &&
                (qobject_cast<QComboBox *>(p) || dynamic_cast<TTagEditFrame *>(p)))
                inside = true;
        if (inside)
            continue;
        const auto *button = qobject_cast<QAbstractButton *>(w);
        // A button without a caption, such as one with only an icon, passes by its tool tip.
        const bool named = !w->accessibleName().isEmpty() || labelled.contains(w) ||
                           (button && (!button->text().isEmpty() || !button->toolTip().isEmpty()));
        // Collected and not asserted one by one, so a single run lists all of them as object name
        // and class.
        if (!named)
            unnamed << QStringLiteral("%1 (%2)").arg(w->objectName(),
                                                     QString::fromLatin1(w->metaObject()->className()));
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u',').toStdString();
}

} // namespace
