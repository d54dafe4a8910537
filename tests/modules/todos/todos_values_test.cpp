// The to-do window's value and view commands on a real database: priority and category through
// their menus leave read-only to-dos alone, show in schedule leaves undated ones alone, undo puts
// the old values back; completion, read-only and status; expanding, hiding completed to-dos, the
// category filter, resetting the columns, the list counts and events made from to-dos.

// The fixture reads the window's timers.
#include <QTimer>

#include "tests/modules/todos/todos_window_fixture.h"

#include "tests/modules/calendar/editor/editor_test_windows.h"
#include "tests/modules/calendar/editor/event_editor_windows.h"
#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "app/utils/undo_stack.h"
#include "app/widgets/calendar_mail.h"
#include "app/widgets/menu_builders.h"
#include "items/core/categories.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/participants.h"
#include "items/views/view.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/kanban_frame.h"
#include "modules/todos/todos_services.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

namespace {

class ToDosValuesTest : public ToDosWindowTest
{
protected:
    void TearDown() override
    {
        // The editors go first, while the database and the window of the base class still exist.
        // The services are emptied because a derived fixture puts a function there that captures
        // the fixture and would otherwise outlive it.
        editortest::FreeEventEditors();
        MainWindowServices() = {};
        ToDosWindowTest::TearDown();
    }

    // The menu as its popup builds it.
    static QList<QAction *> entries(QMenu *Menu)
    {
        // Emitting the signal runs whatever fills or ticks the menu, so the returned entries match
        // the selection and the view of this moment. Callers therefore fetch entries after
        // selecting rows, not before.
        emit Menu->aboutToShow();
        return Menu->actions();
    }
    static QAction *entryTagged(QMenu *Menu, qint64 Tag)
    {
        // Separators and entries that open a submenu are passed over, so a tag they happen to
        // share cannot be taken for the wanted value. The first match wins, and null means that
        // the menu has no such value, which callers assert against before triggering.
        for (QAction *entry : entries(Menu))
            if (!entry->isSeparator() && !entry->menu() && MenuItemTag(entry) == Tag)
                return entry;
        return nullptr;
    }
    int stored(const char *Column, qint64 ID)
    {
        // A column name cannot be bound as a parameter, so it is pasted into the statement and has
        // to be a literal from the test. The ID is bound as P0.
        return db->ReadFieldAsInteger(
            QStringLiteral("select %1 from ToDos where idToDo=:P0").arg(QLatin1String(Column)), ID);
    }
    double lastChanged(qint64 ID)
    {
        return db->ReadFieldAsDateTime(QStringLiteral("select LastChanged from ToDos where idToDo=:P0"), ID);
    }
    // Two categories of the new database, by id.
    QList<qint32> categoryIDs()
    {
        // The list is loaded from the database and not taken from the window. The result holds two
        // IDs at most and may hold fewer, so callers check its size or the first value before
        // using it.
        TCategoryList categories(db.get());
        categories.Load();
        QList<qint32> ids;
        for (int i = 0; i < categories.Count() && ids.size() < 2; ++i)
            ids << categories.Get(i)->idCategory();
        return ids;
    }
    void undo()
    {
        // The undo changes the stored to-dos, and UpdateData then brings the window up to date.
        // The rows may not be back in the tree when this returns, so a test that selects again
        // first waits for rowOf to find them.
        ToDoUndoStack->Undo();
        form->UpdateData();
    }
};

TEST_F(ToDosValuesTest, PriorityAndCategoryLeaveReadOnlyToDosAloneAndUndoPutsTheOldValuesBack)
{
    // On an empty list value(0) gives 0, which the next check rejects. A category of 0 would make
    // the category case meaningless, because 0 is also what an untouched to-do stores.
    const qint32 category = categoryIDs().value(0);
    ASSERT_GT(category, 0);
    // Entry is a function and not a ready action, because the menu has to be built after the rows
    // of that pass are selected. Priorities run from 3 down to -3 over the seven entries, so
    // position 0 stores 3 and position 6 stores -3.
    const struct
    {
        const char *Name;
        const char *Column;
        std::function<QAction *(TToDosForm &)> Entry;
        int Value;
    } cases[] = {
        {"highest priority", "Priority", [](TToDosForm &F) { return entries(F.PriorityMI).value(0); }, 3},
        {"lowest priority", "Priority", [](TToDosForm &F) { return entries(F.PriorityMI).value(6); }, -3},
        {"category", "Category", [category](TToDosForm &F) { return entryTagged(F.CategoryMI, category); },
         category},
    };
    const qint64 list = makeList(QStringLiteral("Home"));
    const qint64 writable = storeToDo(list, QStringLiteral("Paint the fence"));
    const qint64 second = storeToDo(list, QStringLiteral("Oil the hinges"));
    const qint64 locked = storeToDo(list, QStringLiteral("Signed contract"), -1, 0,
                                    [](TToDo &T) { T.SetStatusReadOnly(true); });
    open(list);
    for (const auto &c : cases) {
        // The stored value alone cannot tell a row that was skipped from one that was written
        // again with its old 0. An unchanged time stamp shows that the read-only to-do was not
        // saved at all.
        const double lockedChanged = lastChanged(locked);
        ASSERT_NO_FATAL_FAILURE(selectRows({writable, second, locked}));
        QAction *entry = c.Entry(*form);
        ASSERT_NE(entry, nullptr) << c.Name;
        EXPECT_TRUE(entry->isEnabled()) << c.Name;
        entry->trigger();
        EXPECT_EQ(stored(c.Column, writable), c.Value) << c.Name;
        EXPECT_EQ(stored(c.Column, second), c.Value) << c.Name;
        EXPECT_EQ(stored(c.Column, locked), 0) << c.Name;
        EXPECT_EQ(lastChanged(locked), lockedChanged) << c.Name;

        undo();
        // Both columns are 0 in a new to-do, so going back to 0 is the proof of the undo and also
        // the starting point that the next case relies on.
        EXPECT_EQ(stored(c.Column, writable), 0) << c.Name;
        EXPECT_EQ(stored(c.Column, second), 0) << c.Name;
        ASSERT_TRUE(qrvltest::waitUntil([&] { return rowOf(writable) && rowOf(second); })) << c.Name;
    }

    // Only the read-only to-do selected: the entries offer nothing.
    ASSERT_NO_FATAL_FAILURE(selectRows({locked}));
    for (QAction *entry : entries(form->PriorityMI))
        EXPECT_FALSE(entry->isEnabled());
}

TEST_F(ToDosValuesTest, ShowInScheduleChangesOnlyDatedToDosAndUndoTakesItBack)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    const TDateTime day = ToDoToday() + 3;
    const qint64 started =
        storeToDo(list, QStringLiteral("Started"), -1, 0, [day](TToDo &T) { T.SetStartTime(day); });
    const qint64 due = storeToDo(list, QStringLiteral("Due"), -1, 0, [day](TToDo &T) { T.SetDueDate(day); });
    const qint64 undated = storeToDo(list, QStringLiteral("Undated"));
    // New dated to-dos show in the schedule; these start out of it.
    db->StartTransaction(1);
    db->ExecWriteSQL(1, QStringLiteral("update ToDos set ShowInSch=0"), true);
    db->CommitTransaction(1);
    open(list);
    ASSERT_EQ(stored("ShowInSch", started), 0);
    ASSERT_EQ(stored("ShowInSch", due), 0);

    // The first ID given to selectRows becomes the focused row. Here that is a dated to-do, so the
    // command is enabled, and the undated one in the middle shows that it is skipped without
    // ending the run for the one behind it.
    ASSERT_NO_FATAL_FAILURE(selectRows({started, undated, due}));
    ASSERT_TRUE(form->ShowInSch->isEnabled());
    form->ShowInSch->trigger();
    EXPECT_EQ(stored("ShowInSch", started), 1);
    EXPECT_EQ(stored("ShowInSch", due), 1);
    EXPECT_EQ(stored("ShowInSch", undated), 0);

    undo();
    EXPECT_EQ(stored("ShowInSch", started), 0);
    EXPECT_EQ(stored("ShowInSch", due), 0);

    // An undated to-do focused: nothing to show in the schedule.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowOf(undated) != nullptr; }));
    // The same kind of selection with the undated to-do first. The dated one is still selected,
    // yet the command is off: its state follows the focused row, not the selection as a whole.
    ASSERT_NO_FATAL_FAILURE(selectRows({undated, started}));
    EXPECT_FALSE(form->ShowInSch->isEnabled());
}

TEST_F(ToDosValuesTest, ReadOnlyAndStatusGoToTheSelectionWithUndo)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    const qint64 first = storeToDo(list, QStringLiteral("First"));
    const qint64 second = storeToDo(list, QStringLiteral("Second"));
    open(list);

    ASSERT_NO_FATAL_FAILURE(selectRows({first, second}));
    // The second entry of the menu is the private status. value() gives null when the menu is
    // shorter, so the assertion below stops the test where at() would abort the program.
    QAction *priv = entries(form->StatusMI).value(1);
    ASSERT_NE(priv, nullptr);
    priv->trigger();
    EXPECT_EQ(storedToDo(list, first)->Status(), isPrivate);
    EXPECT_EQ(storedToDo(list, second)->Status(), isPrivate);
    undo();
    EXPECT_EQ(storedToDo(list, first)->Status(), isPublic);

    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowOf(first) && rowOf(second); }));
    ASSERT_NO_FATAL_FAILURE(selectRows({first, second}));
    ASSERT_TRUE(form->ReadOnly->isVisible() && form->ReadOnly->isEnabled());
    EXPECT_FALSE(form->ReadOnly->isChecked());
    form->ReadOnly->trigger();
    EXPECT_TRUE(storedToDo(list, first)->StatusReadOnly());
    EXPECT_TRUE(storedToDo(list, second)->StatusReadOnly());
    // Both to-dos are read-only at this point. Undo has to write to them all the same, unlike the
    // priority and category commands, which leave read-only rows alone.
    undo();
    EXPECT_FALSE(storedToDo(list, first)->StatusReadOnly());
    EXPECT_FALSE(storedToDo(list, second)->StatusReadOnly());
}

TEST_F(ToDosValuesTest, CompletionFromTheMenuCompletesTheSubToDos)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    // Parent and child start from different values, 10 and 40, and only the parent gets selected.
    // Finding 100 in both therefore means that the command carried the value down to the child.
    const qint64 parent = storeToDo(list, QStringLiteral("Move house"), 10);
    const qint64 child = storeToDo(list, QStringLiteral("Pack books"), 40, parent);
    open(list);
    ASSERT_NO_FATAL_FAILURE(selectRows({parent}));
    QAction *done = entryTagged(form->CompletionMI, 100);
    ASSERT_NE(done, nullptr);
    done->trigger();
    EXPECT_EQ(stored("Completion", parent), 100);
    EXPECT_EQ(stored("Completion", child), 100);
}

TEST_F(ToDosValuesTest, ExpandCollapseAllFoldsEveryRowAndStoresIt)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    const qint64 parent = storeToDo(list, QStringLiteral("Move house"));
    const qint64 child = storeToDo(list, QStringLiteral("Pack"), -1, parent);
    // The third level gives the middle to-do something to fold, so its stored Expanded flag can be
    // tested as well as that of the top one.
    storeToDo(list, QStringLiteral("Pack books"), -1, child);
    open(list);
    ASSERT_NE(rowOf(child), nullptr);
    ASSERT_TRUE(form->ToDosVT->isExpanded(form->ToDosModel->indexOf(rowOf(parent))));
    // The enabled state is brought up to date by hand here, so the check below does not depend on
    // when the window would do it by itself.
    form->UpdateValueCommands();
    ASSERT_TRUE(form->ExpandCollapseAll->isEnabled());

    // One command works both ways: with the rows expanded it folds them, and triggered again it
    // opens them. While folded, only the top row is checked in the tree, and the middle one
    // through its stored flag.
    form->ExpandCollapseAll->trigger();
    EXPECT_FALSE(form->ToDosVT->isExpanded(form->ToDosModel->indexOf(rowOf(parent))));
    EXPECT_FALSE(storedToDo(list, parent)->Expanded());
    EXPECT_FALSE(storedToDo(list, child)->Expanded());

    form->ExpandCollapseAll->trigger();
    EXPECT_TRUE(form->ToDosVT->isExpanded(form->ToDosModel->indexOf(rowOf(parent))));
    EXPECT_TRUE(form->ToDosVT->isExpanded(form->ToDosModel->indexOf(rowOf(child))));
    EXPECT_TRUE(storedToDo(list, parent)->Expanded());
    EXPECT_TRUE(storedToDo(list, child)->Expanded());
}

TEST_F(ToDosValuesTest, HidingCompletedToDosTakesTheirRowsAwayAndLeavesTheCustomizedView)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    const qint64 done = storeToDo(list, QStringLiteral("Done"), 100);
    // The trailing underscore keeps the name apart from the fixture's open(). A local variable
    // called open would hide that method, and the call on the next line would not compile.
    const qint64 open_ = storeToDo(list, QStringLiteral("Open"));
    open(list);
    ASSERT_FALSE(form->View().HideCompleted());
    ASSERT_NE(rowOf(done), nullptr);
    // Any value other than 0 serves. The command has to bring it back to 0, and without this start
    // the check further down would pass even if the command left the template alone.
    form->View().SetTemplateID(7);

    form->HideCompl->trigger();
    EXPECT_TRUE(form->View().HideCompleted());
    EXPECT_TRUE(form->HideCompl->isChecked());
    EXPECT_EQ(form->View().TemplateID(), 0);
    EXPECT_EQ(rowOf(done), nullptr);
    EXPECT_NE(rowOf(open_), nullptr);

    form->HideCompl->trigger();
    EXPECT_FALSE(form->View().HideCompleted());
    EXPECT_NE(rowOf(done), nullptr);
}

TEST_F(ToDosValuesTest, HidingOneCategoryWhileAllShowKeepsTheOthersShown)
{
    const QList<qint32> categories = categoryIDs();
    ASSERT_EQ(categories.size(), 2);
    const qint64 list = makeList(QStringLiteral("Home"));
    const qint64 hidden = storeToDo(list, QStringLiteral("Hidden"), -1, 0,
                                    [&](TToDo &T) { T.Category().SetidCategory(categories[0]); });
    const qint64 other = storeToDo(list, QStringLiteral("Other"), -1, 0,
                                   [&](TToDo &T) { T.Category().SetidCategory(categories[1]); });
    const qint64 plain = storeToDo(list, QStringLiteral("Plain"));
    open(list);
    ASSERT_TRUE(form->View().ShowCategories().isEmpty());
    QAction *entry = entryTagged(form->ShowCatMI, categories[0]);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isChecked());

    // An empty filter means that all categories show, so there is no entry to remove from it.
    // Hiding one has to write out the others instead: with categories A and B, hiding A leaves B
    // and 0 in the list.
    entry->trigger();
    const QStringList shown = form->View().ShowCategories();
    EXPECT_FALSE(shown.contains(QString::number(categories[0])));
    EXPECT_TRUE(shown.contains(QString::number(categories[1])));
    // The 0 stands for to-dos without a category. If it were left out of the written list, hiding
    // one category would take the uncategorised row away too.
    EXPECT_TRUE(shown.contains(QStringLiteral("0")));
    EXPECT_EQ(rowOf(hidden), nullptr);
    EXPECT_NE(rowOf(other), nullptr);
    EXPECT_NE(rowOf(plain), nullptr);

    // Shown again: the filter now names every category.
    entry = entryTagged(form->ShowCatMI, categories[0]);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isChecked());
    entry->trigger();
    EXPECT_TRUE(form->View().ShowCategories().contains(QString::number(categories[0])));
    EXPECT_NE(rowOf(hidden), nullptr);
}

TEST_F(ToDosValuesTest, ResettingTheColumnsGivesTheDefaultSetAndLeavesTheCustomizedView)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    storeToDo(list, QStringLiteral("Anything"));
    open(list);
    // A second view object, loaded with the default layout as its parent, gives the expected
    // columns without touching the view of the window.
    TToDoView defaults(db.get(), TToDoView::ModuleView);
    defaults.SetidParent(DefaultLayout);
    defaults.Fields().Load();
    ASSERT_GT(defaults.Fields().Count(), 0);
    // The IDs are collected in the order of the fields, so two equal lists mean the same visible
    // columns in the same order.
    auto visibleFields = [](const TFieldList &Fields) {
        QList<qint32> ids;
        for (int i = 0; i < Fields.Count(); ++i)
            if (Fields.Get(i)->Visible())
                ids << Fields.Get(i)->idField();
        return ids;
    };

    // A column of the defaults hidden through the header's menu, one hidden by default shown.
    QList<QAction *> columns;
    // The column entries stand before the first separator and in the order of the view's fields.
    // The same index can therefore be used for the menu entry, the field and the header section.
    for (QAction *entry : entries(form->FieldsPM)) {
        if (entry->isSeparator())
            break;
        columns << entry;
    }
    ASSERT_GE(columns.size(), 3);
    auto shownAt = [&](int Index) { return form->View().Fields().Get(Index)->Visible(); };
    int hide = -1, show = -1;
    // Takes the first visible column other than field 306 to hide, and the first hidden one to
    // show. If 306 is visible at 0, another field is visible at 1 and the one at 2 is hidden, hide
    // becomes 1 and show becomes 2. With no hidden column, show stays -1 and that half of the test
    // is left out.
    for (int i = 0; i < columns.size(); ++i) {
        if (hide < 0 && shownAt(i) && form->View().Fields().Get(i)->idField() != 306)
            hide = i;
        if (show < 0 && !shownAt(i))
            show = i;
    }
    ASSERT_GE(hide, 0);
    columns.at(hide)->trigger();
    EXPECT_TRUE(form->ToDosVT->header()->isSectionHidden(hide));
    if (show >= 0) {
        entries(form->FieldsPM).at(show)->trigger();
        EXPECT_FALSE(form->ToDosVT->header()->isSectionHidden(show));
    }
    // Makes sure the columns really differ by now. If they still matched the defaults, the
    // comparison after the reset would hold without any reset.
    ASSERT_NE(visibleFields(form->View().Fields()), visibleFields(defaults.Fields()));
    form->View().SetTemplateID(5);

    // Called only for its effect: the menu is prepared as it would be for a popup before its reset
    // entry is triggered, and the returned list is not needed.
    entries(form->FieldsPM);
    form->FieldsResetMI->trigger();
    EXPECT_EQ(visibleFields(form->View().Fields()), visibleFields(defaults.Fields()));
    EXPECT_EQ(form->View().TemplateID(), 0);
    EXPECT_FALSE(form->ToDosVT->header()->isSectionHidden(hide));

    // Stored as the list's own columns.
    TToDoView again(db.get(), TToDoView::ModuleView);
    // The columns are loaded again under the parent ID of the window's view, which shows that the
    // reset was saved and not merely applied in memory.
    again.Load(form->View().idParent());
    EXPECT_EQ(visibleFields(again.Fields()), visibleFields(defaults.Fields()));
}

TEST_F(ToDosValuesTest, ShowNumberFlipsTheListCounts)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    open(list);
    // The setting is global. It is compared with its own old value, so the test works from either
    // start, and the second trigger puts it back for the tests that follow.
    const bool before = Settings::ToDos.ShowCount;
    form->ShowNumber->trigger();
    EXPECT_EQ(Settings::ToDos.ShowCount, !before);
    EXPECT_EQ(form->ShowNumber->isChecked(), !before);
    form->ShowNumber->trigger();
    EXPECT_EQ(Settings::ToDos.ShowCount, before);
}

TEST_F(ToDosValuesTest, TheColumnHeadersMenuAndThePrioritySubmenu)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    const qint64 id =
        storeToDo(list, QStringLiteral("Clean the windows"), -1, 0, [](TToDo &T) { T.SetPriority(1); });
    open(list);
    ASSERT_NO_FATAL_FAILURE(selectRows({id}));

    // A right click on the header opens the columns' menu there.
    QHeaderView *header = form->ToDosVT->header();
    // Ten pixels into the first section and halfway down the header, in the coordinates of its
    // viewport. The event goes to the viewport as well, since that is the widget a real click on a
    // header would hit.
    const QPoint at(header->sectionViewportPosition(0) + 10, header->height() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, header->viewport()->mapToGlobal(at));
    QApplication::sendEvent(header->viewport(), &click);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FieldsPM->isVisible(); }));
    QStringList shown;
    for (QAction *entry : form->FieldsPM->actions()) {
        if (entry->isSeparator())
            break;
        // The tag of a column entry is the position of its field in the view. It is checked
        // against the count first, because the next line uses it as an index.
        const int column = int(MenuItemTag(entry));
        ASSERT_LT(column, form->View().Fields().Count());
        EXPECT_EQ(entry->isChecked(), form->View().Fields().Get(column)->Visible())
            << entry->text().toStdString();
        shown << entry->text();
    }
    EXPECT_EQ(shown.size(), form->View().Fields().Count());
    // The entry is worded the other way round from the setting: it is ticked when the automatic
    // fitting of columns is off.
    EXPECT_EQ(form->FieldsPreventMI->isChecked(), !Settings::Options.AutoResizeColumns);
    qrvltest::saveScreenshot(form->FieldsPM, QStringLiteral("todos_values_columns_menu"));
    form->FieldsPM->close();

    // The focused to-do's priority is ticked; the entries read highest to lowest.
    form->PriorityMI->popup(form->ToDosVT->viewport()->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->PriorityMI->isVisible(); }));
    const QList<QAction *> priorities = form->PriorityMI->actions();
    ASSERT_EQ(priorities.size(), 7);
    // Position i stands for priority 3 - i, so the to-do's priority 1 ticks position 2, and 0
    // would tick the middle entry at position 3.
    for (int i = 0; i < priorities.size(); ++i) {
        EXPECT_EQ(priorities[i]->text(), LangTextPart(865, i));
        EXPECT_EQ(priorities[i]->isChecked(), i == 2) << i; // priority 1
        EXPECT_TRUE(priorities[i]->isEnabled()) << i;
    }
    qrvltest::saveScreenshot(form->PriorityMI, QStringLiteral("todos_values_priority_menu"));
    form->PriorityMI->close();
}

TEST_F(ToDosValuesTest, MailAndPrintTakeTheSelection)
{
    QStringList mailed;
    TCalendarMailServices mail;
    mail.HasMailAccount = [](bool) { return true; };
    mail.WriteICalendar = [](const TICalendarRequest &) { return QByteArray(); };
    // Nothing loaded: the hand-off stops before a message is made.
    mail.LoadItems = [&mailed](const QString &IDs, QList<TCalendarMailItem> &, QList<TCalendarMailItem> &) {
        mailed << IDs;
    };
    SetCalendarMailServices(mail);
    int printed = 0;
    const qint64 list = makeList(QStringLiteral("Home"));
    const qint64 first = storeToDo(list, QStringLiteral("First"));
    const qint64 second = storeToDo(list, QStringLiteral("Second"));
    open(list);

    // Without the program's print service the command is off.
    ASSERT_NO_FATAL_FAILURE(selectRows({second, first}));
    form->UpdateValueCommands();
    EXPECT_FALSE(form->Print->isEnabled());
    ToDosServices().PrintSelected = [&printed] { ++printed; };
    form->UpdateValueCommands();
    ASSERT_TRUE(form->Print->isEnabled() && form->SendMail->isEnabled());

    form->SendMail->trigger();
    form->Print->trigger();
    // The IDs arrive as one comma-separated string in a single call. The later to-do was selected
    // first and is expected first: with the IDs 1 and 2 the string is 2,1.
    EXPECT_EQ(mailed, QStringList{QStringLiteral("%1,%2").arg(second).arg(first)});
    EXPECT_EQ(printed, 1);

    // Nothing selected: both are off.
    form->ToDosVT->selectionModel()->clear();
    form->UpdateValueCommands();
    EXPECT_FALSE(form->SendMail->isEnabled());
    EXPECT_FALSE(form->Print->isEnabled());
    // Both services hold references to local variables of this test, printed and mailed, so they
    // are taken out before those variables go out of scope.
    ToDosServices().PrintSelected = nullptr;
    SetCalendarMailServices({});
}

TEST_F(ToDosValuesTest, OnTheBoardTheSelectedCardsTakeTheValue)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    const qint64 first = storeToDo(list, QStringLiteral("First"));
    const qint64 left = storeToDo(list, QStringLiteral("Not selected"));
    const qint64 locked =
        storeToDo(list, QStringLiteral("Locked"), -1, 0, [](TToDo &T) { T.SetStatusReadOnly(true); });
    const qint64 second = storeToDo(list, QStringLiteral("Second"), 50);
    open(list);
    QAction *board = nullptr;
    // The board command is recognised by its data, the number of the view mode. Asking for a
    // checkable action keeps out a plain command whose data happens to be the same number.
    for (QAction *action : form->actions())
        if (action->isCheckable() && action->data().toInt() == ToDos::tvmKanban)
            board = action;
    ASSERT_NE(board, nullptr);
    const int before = rebuilds;
    board->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before && form->BoardShown(); }));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !ToDosDirty; }));

    form->KanbanFrame1->SelectToDos(
        {QString::number(second), QString::number(first), QString::number(locked)});
    // The focus is set apart from the selection. The focused card is the one stored with
    // completion 50, which is why the 50 entry is the one expected to be ticked at the end.
    form->KanbanFrame1->FFocusedID = second;
    QAction *lowest = entries(form->PriorityMI).value(6);
    ASSERT_NE(lowest, nullptr);
    ASSERT_TRUE(lowest->isEnabled());
    lowest->trigger();
    EXPECT_EQ(stored("Priority", first), -3);
    EXPECT_EQ(stored("Priority", second), -3);
    EXPECT_EQ(stored("Priority", locked), 0);
    EXPECT_EQ(stored("Priority", left), 0);

    // The focused card's values tick the entries.
    QAction *half = entryTagged(form->CompletionMI, 50);
    ASSERT_NE(half, nullptr);
    EXPECT_TRUE(half->isChecked());
}

TEST_F(ToDosValuesTest, TheChoicesOfTheDialogsReachTheToDosAndTheView)
{
    const QList<qint32> categories = categoryIDs();
    ASSERT_EQ(categories.size(), 2);
    const qint64 list = makeList(QStringLiteral("Home"));
    const qint64 first = storeToDo(list, QStringLiteral("First"), -1, 0,
                                   [&](TToDo &T) { T.Category().SetidCategory(categories[0]); });
    const qint64 second = storeToDo(list, QStringLiteral("Second"));
    open(list);
    ASSERT_NO_FATAL_FAILURE(selectRows({first, second}));

    // The categories dialog starts on the focused to-do's category; its choice goes to the selection.
    qint32 offered = -1;
    // The reference works in both directions: it comes in with the category the dialog would start
    // on and goes out with the choice. Returning true stands for OK.
    form->CategoriesDialogHook = [&](qint32 &Category) {
        offered = Category;
        Category = categories[1];
        return true;
    };
    QAction *edit = entries(form->CategoryMI).constLast();
    ASSERT_EQ(edit->text(), LangText(3203));
    edit->trigger();
    EXPECT_EQ(offered, categories[0]);
    EXPECT_EQ(stored("Category", first), categories[1]);
    EXPECT_EQ(stored("Category", second), categories[1]);

    // The category chooser's list becomes the filter; Cancel keeps it.
    form->PickCategoriesHook = [&](QStringList &Chosen) {
        EXPECT_TRUE(Chosen.isEmpty());
        Chosen = QStringList{QString::number(categories[0])};
        return true;
    };
    entries(form->ShowCatMI).constLast()->trigger();
    EXPECT_EQ(form->View().ShowCategories(), QStringList{QString::number(categories[0])});
    // The list is emptied before the hook returns false. A window that took over the list in spite
    // of Cancel would end up with an empty filter, and the check below would notice.
    form->PickCategoriesHook = [](QStringList &Chosen) {
        Chosen.clear();
        return false;
    };
    entries(form->ShowCatMI).constLast()->trigger();
    EXPECT_EQ(form->View().ShowCategories(), QStringList{QString::number(categories[0])});

    // Fitting the columns to the window is switched off and on again.
    const bool fitting = Settings::Options.AutoResizeColumns;
    entries(form->FieldsPM);
    form->FieldsPreventMI->trigger();
    EXPECT_EQ(Settings::Options.AutoResizeColumns, !fitting);
    // Worked through for fitting = true: the trigger turns the setting off, and the entry, being
    // its opposite, becomes ticked. So the tick equals the old value of the setting.
    EXPECT_EQ(form->FieldsPreventMI->isChecked(), fitting);
    entries(form->FieldsPM);
    form->FieldsPreventMI->trigger();
    EXPECT_EQ(Settings::Options.AutoResizeColumns, fitting);
}

class ToDosSaveAsEventTest : public ToDosValuesTest
{
protected:
    void SetUp() override
    {
        ToDosValuesTest::SetUp();
        MainWindowServices() = {};
        // The function asks for the database at the moment of the call and keeps no pointer of its
        // own. It is set after the services were emptied, and the TearDown of the base class
        // removes it again.
        MainWindowServices().Database = [this] { return static_cast<TDB *>(db.get()); };
        editortest::InstallItemWindowRegistry(windows);
        ModuleEnabled[1] = true;
    }
    // The stored events' titles as plain text.
    QStringList eventTitles()
    {
        // The list is loaded anew from the database on each call and the titles are sorted, so
        // tests can compare them without knowing the order in which events are stored.
        TTaskList all(db.get(), false);
        all.Load(ScheduleEvents);
        QStringList titles;
        for (int i = 0; i < all.Count(); ++i)
            titles << all.Get(i)->Title();
        titles.sort();
        return titles;
    }
    // The registry works on this map. A QPointer turns null when its widget is destroyed, so an
    // entry for a closed editor does not dangle.
    QMap<qint64, QPointer<QWidget>> windows;
};

TEST_F(ToDosSaveAsEventTest, ThreeToDosBecomeThreeEventsSilentlyAndTheCountIsReported)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    // A subject that looks like markup stays text in the event's title.
    const QString tricky = QStringLiteral("Say \"hi\" <b>loud</b>");
    const qint64 a = storeToDo(list, tricky);
    const qint64 b = storeToDo(list, QStringLiteral("Call the plumber"));
    const qint64 c = storeToDo(list, QStringLiteral("Water the plants"));
    open(list);
    ASSERT_NO_FATAL_FAILURE(selectRows({b, a, c}));
    form->UpdateValueCommands();
    ASSERT_TRUE(form->SaveAsAppointment->isEnabled());
    // Messages gathered while the window was opening are dropped, so the single one expected below
    // must come from this command.
    asked.clear();

    form->SaveAsAppointment->trigger();
    QStringList expected{tricky, QStringLiteral("Call the plumber"), QStringLiteral("Water the plants")};
    expected.sort();
    EXPECT_EQ(eventTitles(), expected);
    EXPECT_TRUE(editortest::OpenEventEditors().isEmpty());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().startsWith(LangText(1972) + u'\n' + LangText(1973) + u' '))
        << asked.first().toStdString();
    EXPECT_TRUE(asked.first().contains(u'3')) << asked.first().toStdString();

    // Each event's title links to its to-do.
    const QString link = form->ToDos().FindItem(a)->Link();
    TTaskList all(db.get(), false);
    all.Load(ScheduleEvents);
    // Without this flag the loop could pass over all events and the link checks would never run,
    // yet the test would succeed.
    bool found = false;
    for (int i = 0; i < all.Count(); ++i) {
        if (all.Get(i)->Title() != tricky)
            continue;
        found = true;
        TTagsList title;
        title.SetDefaults(clBlack, {});
        title.SetTagText(all.Get(i)->TitleHTML());
        EXPECT_EQ(title.Text(), tricky);
        ASSERT_EQ(title.Count(), 1);
        // A title may be split into several pieces of text, for instance around the quotes and
        // angle brackets. All of them have to carry the link, or part of the title would not lead
        // to the to-do.
        for (const TTag &tag : title[0])
            EXPECT_EQ(tag.URL, link) << all.Get(i)->TitleHTML().toStdString();
    }
    EXPECT_TRUE(found);
}

TEST_F(ToDosSaveAsEventTest, OneToDoOpensTheEventEditor)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    const qint64 a = storeToDo(list, QStringLiteral("Call the plumber"));
    open(list);
    ASSERT_NO_FATAL_FAILURE(selectRows({a}));
    form->UpdateValueCommands();
    asked.clear();

    form->SaveAsAppointment->trigger();
    // A single to-do goes to the editor instead of being stored silently as three are. The event
    // list stays empty and no message appears while the editor is open.
    ASSERT_TRUE(qrvltest::waitUntil([] { return !editortest::OpenEventEditors().isEmpty(); }));
    EXPECT_EQ(editortest::OpenEventEditors().size(), 1);
    EXPECT_TRUE(eventTitles().isEmpty()) << "nothing stored before OK";
    EXPECT_TRUE(asked.isEmpty());
}

// Priority and completion ask once whether the participants of a meeting to-do hear of the change;
// with yes each meeting to-do's update goes out after the change is stored.
class ToDosInvitationStepTest : public ToDosValuesTest
{
protected:
    void SetUp() override
    {
        ToDosValuesTest::SetUp();
        // The hooks are global, so the earlier ones are kept here and put back in TearDown before
        // the fixture, which the new ones capture, goes away.
        saved = MeetingNoticeHooks();
        TMeetingNoticeHooks hooks;
        hooks.CanSendMail = [] { return true; };
        // The answer is read from the fixture at the moment of the question, so a test can switch
        // between yes and no without installing the hooks again.
        hooks.AskYesNoCheck = [this](const QString &, bool &) {
            ++questions;
            return yes;
        };
        hooks.MailCalendarItems = [this](const QString &IDs, const QString &Recipients, bool Cancel,
                                         const TParticipantList *, bool, bool) {
            EXPECT_FALSE(Cancel);
            // One to-do per call is expected, and the lookup below depends on it: a joined string
            // such as 5,6 does not convert to a number and would read the row with ID 0.
            mailed << IDs + QStringLiteral(" to ") + Recipients;
            // The mail goes out after the change: the stored row has the new value.
            storedWhenMailed << stored("Priority", IDs.toLongLong());
        };
        SetMeetingNoticeHooks(hooks);
    }
    void TearDown() override
    {
        SetMeetingNoticeHooks(saved);
        ToDosValuesTest::TearDown();
    }
    // Organised by the user, its participant already invited.
    qint64 storeMeeting(qint64 List, const QString &Title)
    {
        return storeToDo(List, Title, -1, 0, [](TToDo &T) {
            T.SetOrganizerName(QStringLiteral("Me"));
            T.SetOrganizerEMail(QStringLiteral("me@example.org"));
            TParticipant *p = T.Participants().AddNew();
            p->SetName(QStringLiteral("Ann Lee"));
            p->SetEmail(QStringLiteral("ann@example.org"));
            p->SetStatus(tpsAccepted);
            p->SetInviteAsked(true);
            p->SetInviteSent(true);
        });
    }

    TMeetingNoticeHooks saved;
    bool yes = true;
    int questions = 0;
    QStringList mailed;
    QList<int> storedWhenMailed;
};

TEST_F(ToDosInvitationStepTest, PriorityAndCompletionAskOnceAndMailTheMeetingsOnYes)
{
    const qint64 list = makeList(QStringLiteral("Work"));
    const qint64 plain = storeToDo(list, QStringLiteral("Plain"));
    const qint64 first = storeMeeting(list, QStringLiteral("Budget review"));
    const qint64 second = storeMeeting(list, QStringLiteral("Team lunch"));
    open(list);
    const struct
    {
        const char *Name;
        bool Yes;
        std::function<QAction *(TToDosForm &)> Entry;
    } cases[] = {
        {"priority, yes", true, [](TToDosForm &F) { return entries(F.PriorityMI).value(1); }},
        {"priority, no", false, [](TToDosForm &F) { return entries(F.PriorityMI).value(5); }},
        {"completion, yes", true, [](TToDosForm &F) { return entryTagged(F.CompletionMI, 50); }},
    };
    // The fixture's counters and lists collect across calls, so they are emptied for each case.
    // Otherwise the second case would count the question of the first.
    for (const auto &c : cases) {
        yes = c.Yes;
        questions = 0;
        mailed.clear();
        storedWhenMailed.clear();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return rowOf(plain) && rowOf(first) && rowOf(second); }));
        ASSERT_NO_FATAL_FAILURE(selectRows({plain, first, second}));
        QAction *entry = c.Entry(*form);
        ASSERT_NE(entry, nullptr) << c.Name;
        // Remembers the expected priority, or -1 for a completion entry. As -1 is also the
        // priority at position 4 of the menu, the cases keep to positions 1 and 5, which give 2
        // and -2.
        const int priority = entry->parent() == form->PriorityMI ? int(MenuItemTag(entry)) : -1;
        entry->trigger();

        EXPECT_EQ(questions, 1) << c.Name;
        if (c.Yes) {
            // Two mails are expected although three to-dos are selected: the plain one has no
            // participants. The meetings follow in the order of selection, each as its ID, the
            // word to and the recipient.
            const QString to = QStringLiteral(" to ") +
                               InviteRecipient(QStringLiteral("Ann Lee"), QStringLiteral("ann@example.org"));
            EXPECT_EQ(mailed, (QStringList{QString::number(first) + to, QString::number(second) + to}))
                << c.Name;
        } else {
            EXPECT_TRUE(mailed.isEmpty()) << c.Name;
        }
        if (priority != -1) {
            // Checked for the answer no as well: declining only holds back the mail, while the new
            // priority is stored either way.
            EXPECT_EQ(stored("Priority", first), priority) << c.Name;
            // In the first case both entries have to be 2. Mail sent before the change was stored
            // would have recorded the old 0. After a no the list is empty and the loop does
            // nothing.
            for (int value : storedWhenMailed)
                EXPECT_EQ(value, priority) << c.Name;
        } else {
            EXPECT_EQ(stored("Completion", first), 50) << c.Name;
            EXPECT_EQ(stored("Completion", plain), 50) << c.Name;
        }
    }
}

} // namespace
