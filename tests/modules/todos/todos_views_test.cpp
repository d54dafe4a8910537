// The to-do window's frame on a real database: the customized-view bar's reasons and links,
// saving a view and applying it (also after going back to no saved view), the column layout
// given to other lists, the preview's place, the quick-add row switch and the top tool bar's
// customizing; the bar in pictures, light and dark.

#include "tests/modules/todos/todos_window_fixture.h"

#include "app/core/language.h"
#include "modules/todos/core/todo_shown_rules.h"

#include "tests/common/screenshot.h"

#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "app/widgets/window_look.h"
#include "items/core/templates.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "modules/todos/core/todo_view_rules.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

namespace {

// Adds to the window fixture the ways to act on and read the saved-view list, the columns and the
// reason bar. The private flag and the date mode live outside the window, so they outlast it and
// TearDown has to put them back.
class ToDosViewsTest : public ToDosWindowTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the date mode read below is the one the test body starts
        // with.
        ToDosWindowTest::SetUp();
        m_dateMode = *ToDoViewOptions().ToDosDateMode;
    }
    void TearDown() override
    {
        // A test may stop at a fatal failure with the flag still true. TearDown runs even then, so
        // the next test doesn't start with its private to-dos hidden.
        PrivateHiddenInModule[2] = false;
        ToDosWindowTest::TearDown();
        // Saved views change the program's date mode; the next test starts from the usual one.
        *ToDoViewOptions().ToDosDateMode = m_dateMode;
    }
    // Written by SetUp before each test body, so the 0 here is never what TearDown puts back.
    int m_dateMode = 0;

    // Picks an entry of the saved-view list as the user does.
    void chooseSavedView(int Index)
    {
        // A fatal assertion leaves only this helper, not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE. An index past the end stops here.
        ASSERT_LT(Index, form->ViewTemplatesCB->count());
        const int before = rebuilds;
        // Qt emits activated only when the user picks an entry, not on setCurrentIndex, so the
        // signal is sent by hand after the index is in place.
        form->ViewTemplatesCB->setCurrentIndex(Index);
        emit form->ViewTemplatesCB->activated(Index);
        // There is no waiting here: the list must have been rebuilt by the time the signal's
        // handlers return.
        ASSERT_GT(rebuilds, before);
    }
    // Returns every entry of the box, not just saved views. With one view stored there are three:
    // the "no saved view" entry at 0, the view at 1 and a closing entry at 2. With none stored
    // only entry 0 is there.
    QStringList savedViewNames() const
    {
        QStringList names;
        for (int i = 0; i < form->ViewTemplatesCB->count(); ++i)
            names << form->ViewTemplatesCB->itemText(i);
        return names;
    }
    bool quickAddRowShown() const
    {
        // Only the first node under the root is looked at, so the row counts as shown only at the
        // top of the tree, whether idle or being edited. An empty tree gives false.
        const TTreeNode *root = form->ToDosModel->root();
        return root->childCount() > 0 &&
               (root->child(0)->kind == ToDos::rkAddNewIdle || root->child(0)->kind == ToDos::rkAddNewActive);
    }
    bool columnShown(qint32 Field) const
    {
        // A negative column means the field has none in the tree. That counts as not shown, and
        // isColumnHidden is never asked about it.
        const int column = form->ColumnOfField(Field);
        return column >= 0 && !form->ToDosVT->isColumnHidden(column);
    }
    // Hides or shows a column through the header's menu, as the user does.
    void setColumnShown(qint32 Field, bool Shown)
    {
        // The menu click flips the column, so it is sent only when the present state differs.
        // Asking for the state already there changes nothing.
        if (columnShown(Field) != Shown)
            form->FieldsPMClick(form->ColumnOfField(Field));
        ASSERT_EQ(columnShown(Field), Shown);
    }
    // The stored column layout of a container, read by a view of its own.
    bool storedColumnShown(qint64 Container, qint32 Field)
    {
        // A separate view on the same database sees what was stored, not what the open window
        // still holds in memory. A field the view doesn't have counts as not shown.
        TToDoView view(db.get(), TToDoView::ModuleView);
        view.Load(Container);
        const TField *f = view.Fields().FindField(Field);
        return f && f->Visible();
    }
    QList<std::pair<QString, QStringList>> storedTemplates(TTemplateType Type)
    {
        // The list is loaded anew on each call, so a later call sees what the window stored or
        // deleted in between. Names and lines are copied out because the list ends with this
        // function.
        TTemplateList list(db.get());
        list.Load(Type);
        QList<std::pair<QString, QStringList>> out;
        for (int i = 0; i < list.Count(); ++i)
            out.append({list.Get(i)->Name(), list.Get(i)->Text()});
        return out;
    }
    // Reads the link targets out of the label's HTML in the order they appear, so a comparison
    // checks the order of the reasons too. A text without links gives an empty list.
    QStringList labelLinks() const
    {
        QStringList links;
        const QString html = form->CustomizedLbl->text();
        for (qsizetype at = html.indexOf(QStringLiteral("href=\"")); at >= 0;
             at = html.indexOf(QStringLiteral("href=\""), at + 1)) {
            // The 6 is the length of href=" with its quote. In href="completed", start falls on
            // the c and the next quote ends the target, which gives completed.
            const qsizetype start = at + 6;
            links << html.mid(start, html.indexOf(u'"', start) - start);
        }
        return links;
    }
};

// Three reasons are set and then undone one at a time through the menu entries. The view must stay
// customized until the last one is gone, and only then may the bar disappear by itself.
TEST_F(ToDosViewsTest, TheBarNamesEachReasonAndItsLinkUndoesIt)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint32 garden = storeCategory(QStringLiteral("Garden"), 0x00FF00);
    storeToDo(home, QStringLiteral("sow the beans"));
    storeToDo(home, QStringLiteral("paid the bill"), 100);
    ASSERT_NO_FATAL_FAILURE(open(home));
    // A plain view: no bar, no saved view.
    EXPECT_FALSE(form->CustomizedPnl->isVisible());
    EXPECT_FALSE(form->ViewIsCustomized());
    EXPECT_EQ(form->View().TemplateID(), 0);

    // The first two settings go straight to the view and the filter goes through the window last.
    // The test makes no refresh call of its own before it reads the bar.
    form->View().SetShowCategories({QString::number(garden)});
    form->View().SetHideCompleted(true);
    form->SetColumnFilters(QStringList{QStringLiteral("306=~INCLUDE~"), QStringLiteral("306=sow the beans")});
    EXPECT_TRUE(form->ViewIsCustomized());
    EXPECT_TRUE(form->CustomizedPnl->isVisible());
    // The order of the links is fixed and doesn't follow the order of setting: the filter was set
    // last but comes first.
    EXPECT_EQ(labelLinks(), (QStringList{"filtered", "categories", "completed"}));
    EXPECT_TRUE(form->CustomizedLbl->text().startsWith(LangText(2004) + QStringLiteral(":")));
    // Customized without a saved view.
    EXPECT_LE(form->View().TemplateID(), 0);
    EXPECT_EQ(form->ViewTemplatesCB->currentIndex(), 0);
    // Being customized adds nothing to the box: as long as no view is stored it has just its first
    // entry.
    EXPECT_EQ(savedViewNames(), QStringList{LangText(1308)});

    // A link's menu offers only the entry that undoes that reason.
    form->CustomizedLblLinkClick(QStringLiteral("completed"));
    // The entries that don't belong to the clicked link stay in the menu but are invisible, so the
    // visible ones have to be picked out.
    QStringList shown;
    for (QAction *entry : form->CustomizedPM->actions())
        if (entry->isVisible())
            shown << entry->objectName();
    form->CustomizedPM->close();
    EXPECT_EQ(shown, QStringList{"CustomizedShowComplMI"});

    form->CustomizedPM->findChild<QAction *>(QStringLiteral("CustomizedShowComplMI"))->trigger();
    EXPECT_FALSE(form->View().HideCompleted());
    EXPECT_EQ(labelLinks(), (QStringList{"filtered", "categories"}));
    // This entry and the one for the filter are triggered without clicking their links first, so
    // each has to work on its own.
    form->CustomizedPM->findChild<QAction *>(QStringLiteral("CustomizedClearMI"))->trigger();
    EXPECT_TRUE(form->View().ShowCategories().isEmpty());
    int sideBarReloads = 0;
    // Set only now, so the count covers nothing but the clearing of the filter.
    form->ReloadSideBarHook = [&] { ++sideBarReloads; };
    form->CustomizedPM->findChild<QAction *>(QStringLiteral("CustomizedClearFilterMI"))->trigger();
    EXPECT_EQ(sideBarReloads, 1);
    // Filtering stays on with nothing filtered, which narrows nothing.
    ASSERT_TRUE(form->ColumnFilters().has_value());
    EXPECT_TRUE(form->ColumnFilters()->isEmpty());
    EXPECT_FALSE(form->ViewIsCustomized());
    EXPECT_FALSE(form->CustomizedPnl->isVisible());
    EXPECT_EQ(form->View().TemplateID(), 0);
    // Both to-dos are back, the completed one too, so no narrowing is left over from the three
    // reasons.
    EXPECT_EQ(shownTitles().size(), 2);

    // Pinned, the bar stays with nothing customized; hidden, it stays away even when customized.
    form->CustomizedPinBtn->click();
    EXPECT_TRUE(form->CustomizedPnl->isVisible());
    EXPECT_EQ(labelLinks(), QStringList());
    form->CustHideBtn->click();
    // Hiding completed to-dos was undone above, so this click turns it on again and gives the bar
    // a reason to show, which it must not follow.
    form->HideComplMIClick();
    EXPECT_TRUE(form->ViewIsCustomized());
    EXPECT_FALSE(form->CustomizedPnl->isVisible());
}

// The hiding is a program-wide flag that can be switched on freely but is lifted only through the
// password hook. The count of questions shows which steps had to ask.
TEST_F(ToDosViewsTest, PrivateToDosShowOnlyWithThePassword)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    storeToDo(home, QStringLiteral("open"));
    storeToDo(home, QStringLiteral("secret"), -1, 0, [](TToDo &T) { T.SetStatus(isPrivate); });
    {
        // The view is stored before the window opens, so the saved-view box has it from the start,
        // at index 1.
        TTemplateList list(db.get());
        TTemplate *saved = list.FindTemplate(QStringLiteral("Discreet"), true);
        saved->SetTemplateType(ttToDosView);
        saved->SetText({QStringLiteral("HidePrivate=1")});
        saved->Store(false);
    }
    // Set before the window opens, so the very first load already has to leave the private to-do
    // out.
    PrivateHiddenInModule[2] = true;
    ASSERT_NO_FATAL_FAILURE(open(home));
    EXPECT_EQ(shownTitles(), QStringList{"open"});
    EXPECT_EQ(labelLinks(), QStringList{"private"});
    int asked = 0;
    bool password = false;
    // Takes the place of the password question. It clears the flag itself, and only when the
    // answer is right; the returned value tells the window whether that worked.
    form->ShowPrivateItemsHook = [&] {
        ++asked;
        if (password)
            PrivateHiddenInModule[2] = false;
        return password;
    };
    // The first try is refused: the question is asked once, but the flag and the list must stay as
    // they were.
    form->CustomizedShowMIClick();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(PrivateHiddenInModule[2]);
    EXPECT_EQ(shownTitles(), QStringList{"open"});
    password = true;
    form->CustomizedShowMIClick();
    EXPECT_FALSE(PrivateHiddenInModule[2]);
    EXPECT_EQ(shownTitles().size(), 2);
    EXPECT_EQ(labelLinks(), QStringList());

    // A saved view that hides them hides them without asking; no saved view asks again.
    ASSERT_NO_FATAL_FAILURE(chooseSavedView(1));
    EXPECT_TRUE(PrivateHiddenInModule[2]);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(shownTitles(), QStringList{"open"});
    // Going back to no saved view means lifting the hiding, so the question comes a third time.
    // The password is still the right one, so both to-dos return.
    ASSERT_NO_FATAL_FAILURE(chooseSavedView(0));
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(PrivateHiddenInModule[2]);
    EXPECT_EQ(shownTitles().size(), 2);
}

TEST_F(ToDosViewsTest, HiddenCompletedToDosAreNoReasonUnderTheCompletedFilter)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    storeToDo(home, QStringLiteral("paid the bill"), 100);
    ASSERT_NO_FATAL_FAILURE(open(home));
    form->HideComplMIClick();
    EXPECT_EQ(labelLinks(), QStringList{"completed"});
    // The test doesn't turn the hiding of completed to-dos off, yet the completed one must show
    // under this filter. Nothing is held back then, so there is no reason to name.
    form->ActivateQuickFilter(ToDos::tqfCompleted);
    // The quick filter's result may come later than the call, so the list is waited for before the
    // bar is judged.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shownTitles() == QStringList{"paid the bill"}; }));
    EXPECT_FALSE(form->ViewIsCustomized());
    EXPECT_FALSE(form->CustomizedPnl->isVisible());
}

// Three column layouts are in play: at first priority and due are shown, the saved view hides
// priority, and later the user hides due. Leaving the saved view must bring back the third layout,
// not the first.
TEST_F(ToDosViewsTest, ASavedViewComesBackAfterNoSavedViewAndGoingBackRestoresTheColumns)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint32 garden = storeCategory(QStringLiteral("Garden"), 0x00FF00);
    // Only alpha passes every narrowing used below: beta and "alpha done" have no category, and
    // "alpha done" is completed as well.
    storeToDo(home, QStringLiteral("alpha"), -1, 0,
              [garden](TToDo &T) { T.Category().SetidCategory(garden); });
    storeToDo(home, QStringLiteral("beta"));
    storeToDo(home, QStringLiteral("alpha done"), 100);
    QStringList events;
    ASSERT_NO_FATAL_FAILURE(open(home));
    // Set after the window has opened, so nothing reported while opening gets into the list.
    form->UsageEventHook = [&](const QString &Event) { events << Event; };
    ASSERT_TRUE(columnShown(ToDos::tfPriority));
    ASSERT_TRUE(columnShown(ToDos::tfDue));

    // The view to save: priority hidden, completed hidden, one category, one filtered column,
    // grouped by due date.
    ASSERT_NO_FATAL_FAILURE(setColumnShown(ToDos::tfPriority, false));
    form->HideComplMIClick();
    form->View().SetShowCategories({QString::number(garden)});
    form->View().SetDateMode(ToDos::dmByDue);
    form->SetColumnFilters(QStringList{QStringLiteral("306=~INCLUDE~"), QStringLiteral("306=alpha")});
    EXPECT_EQ(shownTitles(), QStringList{"alpha"});
    // The name comes back with a space at either end, and the stored view must carry it without
    // them.
    form->AskViewNameHook = [](QString &Name) {
        Name = QStringLiteral(" Garden work ");
        return true;
    };
    QTest::mouseClick(form->CustSaveBtn, Qt::LeftButton);
    const auto saved = storedTemplates(ttToDosView);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].first, QStringLiteral("Garden work"));
    // The stored lines are read back with the program's own parser, so saving and reading are
    // checked against each other.
    const ToDos::TToDoSavedView view = ToDos::ParseToDoSavedView(saved[0].second);
    EXPECT_TRUE(view.HideCompleted);
    EXPECT_FALSE(view.HidePrivate);
    EXPECT_EQ(view.ShowCategories, QString::number(garden));
    EXPECT_EQ(view.DateMode, ToDos::dmByDue);
    EXPECT_EQ(view.FilterLines, (QStringList{"306=~INCLUDE~", "306=alpha"}));
    // Only these two parts of the layout text are looked for, which leaves the other columns open.
    // On a failure the whole text is printed.
    EXPECT_TRUE(view.Fields.contains(QStringLiteral("302=-"))) << qPrintable(view.Fields);
    EXPECT_TRUE(view.Fields.contains(QStringLiteral("306="))) << qPrintable(view.Fields);
    // Kept to tell later that picking the entry applies this same view and not a new one.
    const int savedID = form->View().TemplateID();
    EXPECT_GE(savedID, 1);
    EXPECT_EQ(savedViewNames(), (QStringList{LangText(1308), "Garden work", LangText(1309)}));
    EXPECT_EQ(form->ViewTemplatesCB->currentIndex(), 1);

    // No saved view: nothing narrowed, the columns as before any saved view was applied.
    ASSERT_NO_FATAL_FAILURE(chooseSavedView(0));
    EXPECT_FALSE(form->View().HideCompleted());
    EXPECT_TRUE(form->View().ShowCategories().isEmpty());
    EXPECT_FALSE(form->ColumnFilters().has_value());
    // The filter has to be gone from the database as well as from the window.
    EXPECT_TRUE(storedTemplates(ttToDosFilter).isEmpty());
    EXPECT_EQ(form->View().TemplateID(), 0);
    EXPECT_TRUE(columnShown(ToDos::tfPriority));
    EXPECT_EQ(shownTitles().size(), 3);
    EXPECT_FALSE(form->CustomizedPnl->isVisible());

    // The user's own columns before applying the saved view: due hidden. The date mode moves on.
    ASSERT_NO_FATAL_FAILURE(setColumnShown(ToDos::tfDue, false));
    form->View().SetDateMode(ToDos::dmNone);

    ASSERT_NO_FATAL_FAILURE(chooseSavedView(1));
    EXPECT_EQ(form->View().TemplateID(), savedID);
    EXPECT_TRUE(form->View().HideCompleted());
    EXPECT_EQ(form->View().ShowCategories(), QStringList{QString::number(garden)});
    EXPECT_EQ(form->View().DateMode(), ToDos::dmByDue);
    EXPECT_FALSE(columnShown(ToDos::tfPriority));
    // Due was shown when the view was saved, so applying it shows the column again although the
    // user has just hidden it.
    EXPECT_TRUE(columnShown(ToDos::tfDue));
    ASSERT_TRUE(form->ColumnFilters().has_value());
    EXPECT_EQ(*form->ColumnFilters(), (QStringList{"306=~INCLUDE~", "306=alpha"}));
    // Applying a view also stores its filter: one entry named 0 with the same two lines.
    const auto filters = storedTemplates(ttToDosFilter);
    ASSERT_EQ(filters.size(), 1);
    EXPECT_EQ(filters[0].first, QStringLiteral("0"));
    EXPECT_EQ(filters[0].second, (QStringList{"306=~INCLUDE~", "306=alpha"}));
    EXPECT_EQ(shownTitles(), QStringList{"alpha"});
    // One event in all: neither saving the view nor going back to no saved view reports anything,
    // only applying it does.
    EXPECT_EQ(events, QStringList{"CustomizedViewLoad"});
    EXPECT_TRUE(form->CustomizedPnl->isVisible());
    EXPECT_EQ(form->ViewTemplatesCB->currentIndex(), 1);

    // Back to no saved view: the columns the user had before it, due hidden, priority shown.
    ASSERT_NO_FATAL_FAILURE(chooseSavedView(0));
    EXPECT_TRUE(columnShown(ToDos::tfPriority));
    EXPECT_FALSE(columnShown(ToDos::tfDue));
    EXPECT_EQ(form->View().TemplateID(), 0);
    EXPECT_EQ(shownTitles().size(), 3);
}

// This view says nothing about filters. Applying it must switch filtering off and delete the
// stored filters, not keep the ones in use.
TEST_F(ToDosViewsTest, ASavedViewWithoutFilterLinesDropsEveryListsFilter)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    storeToDo(home, QStringLiteral("alpha"));
    storeToDo(home, QStringLiteral("beta"));
    ASSERT_NO_FATAL_FAILURE(open(home));
    {
        TTemplateList list(db.get());
        TTemplate *plain = list.FindTemplate(QStringLiteral("Plain"), true);
        plain->SetTemplateType(ttToDosView);
        plain->SetText({QStringLiteral("HideCompleted=0"), QStringLiteral("Fields=")});
        plain->Store(false);
    }
    // Each click flips filtering. The three clicks here take it on, off and on again, and the
    // filter is then set once more so that there is something to drop.
    form->FilterSBClick();
    form->SetColumnFilters(QStringList{QStringLiteral("306=~INCLUDE~"), QStringLiteral("306=alpha")});
    form->FilterSBClick();
    form->FilterSBClick();
    ASSERT_TRUE(form->ColumnFilters().has_value());
    form->SetColumnFilters(QStringList{QStringLiteral("306=~INCLUDE~"), QStringLiteral("306=alpha")});
    // The view was stored after the window had opened, so the box is refreshed before an entry is
    // picked from it.
    form->UpdateCustomizedPnl();
    ASSERT_EQ(savedViewNames().size(), 3);
    ASSERT_NO_FATAL_FAILURE(chooseSavedView(1));
    // No value at all, unlike clearing the filter from the bar's menu, which leaves an empty
    // filter switched on.
    EXPECT_FALSE(form->ColumnFilters().has_value());
    EXPECT_TRUE(storedTemplates(ttToDosFilter).isEmpty());
    EXPECT_EQ(shownTitles().size(), 2);
}

// Priority is hidden in Home only. Copying to Shop must leave Work alone, and copying to all lists
// must then reach Work and the layout stored under container 0.
TEST_F(ToDosViewsTest, ColumnsGoToOneOtherListOrToAllLists)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 work = makeList(QStringLiteral("Work"));
    const qint64 shop = makeList(QStringLiteral("Shop"));
    storeToDo(home, QStringLiteral("alpha"));
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(setColumnShown(ToDos::tfPriority, false));

    // Called by hand because the entries are read without opening the submenu. The names of the
    // lists are looked up only after it.
    form->ApplyColumnsToSMIPopup();
    QStringList entries;
    QAction *shopEntry = nullptr;
    for (QAction *entry : form->ApplyColumnsToSMI->actions()) {
        entries << entry->text();
        if (entry->text() == QLatin1String("Shop"))
            shopEntry = entry;
    }
    // The focused list has no entry of its own.
    EXPECT_FALSE(entries.contains(QStringLiteral("Home")));
    EXPECT_EQ(entries.first(), form->AllListsMI->text());
    // The pointer stays null when Shop has no entry, and the test has to stop before using it.
    ASSERT_NE(shopEntry, nullptr);
    shopEntry->trigger();
    EXPECT_FALSE(storedColumnShown(shop, ToDos::tfPriority));
    EXPECT_TRUE(storedColumnShown(work, ToDos::tfPriority));

    form->AllListsMI->trigger();
    EXPECT_FALSE(storedColumnShown(work, ToDos::tfPriority));
    EXPECT_FALSE(storedColumnShown(0, ToDos::tfPriority));
    // The other columns stay shown.
    EXPECT_TRUE(storedColumnShown(work, ToDos::tfTitle));
    ASSERT_NO_FATAL_FAILURE(chooseList(work));
    EXPECT_FALSE(columnShown(ToDos::tfPriority));
    EXPECT_TRUE(columnShown(ToDos::tfTitle));
}

TEST_F(ToDosViewsTest, ThePreviewMovesRightAndBackBelow)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    storeToDo(home, QStringLiteral("alpha"));
    Settings::MainForm.ToDosHeight = 200;
    ASSERT_NO_FATAL_FAILURE(open(home));
    QAction *below = form->SplitModeMI->actions().at(0);
    QAction *right = form->SplitModeMI->actions().at(1);
    // The check marks are brought up to date when the submenu pops up, so this is called before
    // each reading of them.
    form->SplitModeMIPopup();
    EXPECT_TRUE(below->isChecked());
    EXPECT_FALSE(right->isChecked());
    right->trigger();
    EXPECT_TRUE(Settings::ToDos.SplitVert);
    EXPECT_EQ(form->Splitter1->orientation(), Qt::Horizontal);
    form->SplitModeMIPopup();
    EXPECT_TRUE(right->isChecked());
    below->trigger();
    EXPECT_FALSE(Settings::ToDos.SplitVert);
    EXPECT_EQ(form->Splitter1->orientation(), Qt::Vertical);
}

// The stored setting, the switch's check mark and the row in the tree must agree after each flip,
// in both directions.
TEST_F(ToDosViewsTest, TheQuickAddSwitchShowsAndHidesTheRow)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    storeToDo(home, QStringLiteral("alpha"));
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_TRUE(Settings::ToDos.QuickAdd);
    ASSERT_TRUE(quickAddRowShown());
    EXPECT_TRUE(form->QuickAddBar->isChecked());
    form->QuickAddBar->trigger();
    EXPECT_FALSE(Settings::ToDos.QuickAdd);
    EXPECT_FALSE(form->QuickAddBar->isChecked());
    EXPECT_FALSE(quickAddRowShown());
    // The titles don't include the quick-add row, so the to-do must still be there once the row is
    // gone.
    EXPECT_EQ(shownTitles(), QStringList{"alpha"});
    form->QuickAddBar->trigger();
    EXPECT_TRUE(Settings::ToDos.QuickAdd);
    EXPECT_TRUE(quickAddRowShown());
}

TEST_F(ToDosViewsTest, TheToolbarsLayoutIsStoredAndEmptiedWhenDefault)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    ASSERT_NO_FATAL_FAILURE(open(home));
    const QList<QAction *> items = form->TopTB->actions();
    ASSERT_GE(items.size(), 4);
    // Made as the default layout says, with every command it names.
    EXPECT_EQ(ToolbarLayoutText(form->TopTB).toStdString(), ToDos::ToDosToolbarDefaultLayout().toStdString());

    // The view mode and the date grouping stay; a button after them may go, a separator not.
    const auto removable = [&](QAction *Item) {
        // The popup handler finds the item from a position, so the centre of the item's area is
        // passed. It also remembers the item: the remove entry acts on the one asked about last.
        form->CustToolbarPMPopup(form->TopTB->actionGeometry(Item).center());
        return form->RemoveTBItemMI->isVisible();
    };
    EXPECT_FALSE(removable(items.at(0)));
    EXPECT_FALSE(removable(items.at(1)));
    QAction *button = nullptr;
    // The search starts after the two fixed items. Hidden items are passed over, since they have
    // no place on the bar to click.
    for (int i = 2; i < items.size() && !button; ++i)
        if (!items.at(i)->isSeparator() && items.at(i)->isVisible())
            button = items.at(i);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(removable(button));
    form->RemoveTBItemMI->trigger();
    // Removing only hides the button. It stays among the bar's actions, which is why the remade
    // window is searched for it below.
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(Settings::ToDos.MainToolbarOrder.isEmpty());
    EXPECT_EQ(Settings::ToDos.MainToolbarOrder, ToolbarLayoutText(form->TopTB));
    // The window made anew lays its bar out as stored.
    const QString removedName = button->objectName();
    // Tag and name are copied out because resetting the window destroys the button, and the
    // pointer must not be used after that.
    const qint64 removedTag = MenuItemTag(button);
    form.reset();
    ASSERT_NO_FATAL_FAILURE(open(home));
    int found = 0;
    for (QAction *item : form->TopTB->actions())
        if (MenuItemTag(item) == removedTag && item->objectName() == removedName) {
            ++found;
            EXPECT_FALSE(item->isVisible()) << qPrintable(removedName);
        }
    // The button must still be on the new bar, hidden and only once. A missing button would
    // otherwise pass, as the loop would check nothing.
    EXPECT_EQ(found, 1);
    EXPECT_EQ(ToolbarLayoutText(form->TopTB), Settings::ToDos.MainToolbarOrder);

    // The customizer: its choice of captions is kept; a layout equal to the default one is no
    // layout of the user's.
    form->CustomizeToolbarHook = [](QToolBar *, const QString &, bool &HideText) {
        HideText = true;
        return true;
    };
    // The button removed earlier is still hidden, so the layout differs from the default and must
    // stay stored.
    form->CustToolbarMIClick();
    EXPECT_TRUE(Settings::ToDos.MainToolbarHideText);
    EXPECT_EQ(Settings::ToDos.MainToolbarOrder, ToolbarLayoutText(form->TopTB));
    // The customizer's reset: the bar laid out as the default is no layout of the user's.
    QString seenDefault;
    form->CustomizeToolbarHook = [&](QToolBar *Toolbar, const QString &Default, bool &) {
        seenDefault = Default;
        ApplyToolbarLayout(Toolbar, Default, false);
        return true;
    };
    // The reset brings the removed button back, so the bar equals the default and the stored order
    // is emptied.
    form->CustToolbarMIClick();
    EXPECT_EQ(seenDefault, ToDos::ToDosToolbarDefaultLayout());
    ASSERT_EQ(ToolbarLayoutText(form->TopTB), seenDefault);
    EXPECT_TRUE(Settings::ToDos.MainToolbarOrder.isEmpty());
    // Cancelled: nothing changes.
    const QString before = Settings::ToDos.MainToolbarOrder;
    form->CustomizeToolbarHook = [](QToolBar *, const QString &, bool &HideText) {
        // The hook changes the caption choice and then returns false. The change must be dropped,
        // so the setting stays true from the first run of the customizer.
        HideText = false;
        return false;
    };
    form->CustToolbarMIClick();
    EXPECT_TRUE(Settings::ToDos.MainToolbarHideText);
    EXPECT_EQ(Settings::ToDos.MainToolbarOrder, before);
}

TEST_F(ToDosViewsTest, TheBoardHasNoSavedViewsAndNoQuickAddSwitch)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    storeToDo(home, QStringLiteral("alpha"));
    ASSERT_NO_FATAL_FAILURE(open(home));
    // Pinning keeps the bar in view with nothing customized. Without it, the box would be
    // invisible along with its bar and the checks on the board would prove nothing.
    form->CustomizedPinBtnClick();
    ASSERT_TRUE(form->CustomizedPnl->isVisible());
    EXPECT_TRUE(form->ViewTemplatesCB->isVisible());
    EXPECT_TRUE(form->QuickAddBar->isVisible());
    const auto switchTo = [&](int Mode) {
        // An action without data also gives 0 from toInt, so isValid keeps it from passing for a
        // mode of 0. The quick-add switch is checkable too and is left out by name.
        for (QAction *action : form->actions())
            if (action != form->QuickAddBar && action->isCheckable() && action->data().toInt() == Mode &&
                action->data().isValid()) {
                const int before = rebuilds;
                action->trigger();
                return qrvltest::waitUntil([&] { return rebuilds > before; });
            }
        // No action carries the mode, so the caller's assertion fails instead of waiting for a
        // rebuild.
        return false;
    };
    ASSERT_TRUE(switchTo(ToDos::tvmKanban));
    ASSERT_TRUE(form->BoardShown());
    EXPECT_TRUE(form->CustomizedPnl->isVisible());
    EXPECT_FALSE(form->ViewTemplatesCB->isVisible());
    EXPECT_FALSE(form->QuickAddBar->isVisible());
    ASSERT_TRUE(switchTo(ToDos::tvmTree));
    ASSERT_FALSE(form->BoardShown());
    EXPECT_TRUE(form->ViewTemplatesCB->isVisible());
    EXPECT_TRUE(form->QuickAddBar->isVisible());
}

// The parameter is true for the dark look. WithParamInterface is used because the fixture already
// derives from the test class, which TestWithParam would bring in a second time.
class ToDosViewsScreenshotTest : public ToDosViewsTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ToDosViewsScreenshotTest, TheBarWithItsReasons)
{
    const bool dark = GetParam();
    // The look, the theme setting and the window size are all set before the window is made.
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    windowSize = QSize(1000, 420);
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint32 garden = storeCategory(QStringLiteral("Garden"), 0x00AA00);
    storeToDo(home, QStringLiteral("sow the beans"), -1, 0,
              [garden](TToDo &T) { T.Category().SetidCategory(garden); });
    storeToDo(home, QStringLiteral("water the seedlings"), -1, 0,
              [garden](TToDo &T) { T.Category().SetidCategory(garden); });
    storeToDo(home, QStringLiteral("order compost"), 100, 0,
              [garden](TToDo &T) { T.Category().SetidCategory(garden); });
    {
        TTemplateList list(db.get());
        TTemplate *saved = list.FindTemplate(QStringLiteral("Garden work"), true);
        saved->SetTemplateType(ttToDosView);
        saved->SetText({QStringLiteral("HideCompleted=1")});
        saved->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open(home));
    form->UpdateColors();
    form->View().SetShowCategories({QString::number(garden)});
    form->HideComplMIClick();
    form->SetColumnFilters(QStringList{QStringLiteral("306=~INCLUDE~"), QStringLiteral("306=sow the beans")});
    ASSERT_TRUE(form->CustomizedPnl->isVisible());
    EXPECT_EQ(labelLinks(), (QStringList{"filtered", "categories", "completed"}));
    EXPECT_EQ(savedViewNames(), (QStringList{LangText(1308), "Garden work", LangText(1309)}));
    // The bar sits over the tree, as wide as it.
    EXPECT_EQ(form->CustomizedPnl->parentWidget(), form->ToDosPan);
    // QRect's bottom is top plus height minus 1. A bar at 0 with height 30 ends at 29, so a tree
    // starting at 30 passes; one starting at 29 still passes and one at 28 fails.
    EXPECT_LT(form->CustomizedPnl->geometry().bottom(), form->ToDosVT->geometry().top() + 1);
    EXPECT_EQ(form->FilterPan->palette().color(QPalette::Window),
              dark ? QColor(0x14, 0x14, 0x14) : QColor(0xF3, 0xF2, 0xF1));
    // The dark run adds a suffix to the name, so the two looks don't overwrite each other's
    // picture.
    qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_customized_bar") +
                                             (dark ? QStringLiteral("_dark") : QString()));

    // The preview at the right of the tree, its splitter drawn in the window's colours.
    Settings::MainForm.ToDosWidth = 320;
    // The second entry moves the preview to the right. The width setting is written just before,
    // so it is in place when the switch is made.
    form->SplitModeMI->actions().at(1)->trigger();
    ASSERT_EQ(form->Splitter1->orientation(), Qt::Horizontal);
    EXPECT_GT(form->PreviewPnl->width(), 100);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_preview_right") +
                                             (dark ? QStringLiteral("_dark") : QString()));
}

INSTANTIATE_TEST_SUITE_P(Looks, ToDosViewsScreenshotTest, ::testing::Values(false, true));

} // namespace
