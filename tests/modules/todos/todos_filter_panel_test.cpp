// The quick-filter panel above the lists pane on a real database: its rows count what the window
// would show of each kind (private to-dos left out while hidden), a click on a filter shows that
// kind across every list until a list is chosen again, the heading folds the panel, its menu hides
// filters and the panel itself, and the panel in the light and the dark look.

#include "tests/modules/todos/todos_window_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/test_support.h"

#include "app/core/language.h"
#include "app/widgets/window_look.h"
#include "items/core/tags.h"
#include "modules/todos/core/todo_shown_rules.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QToolButton>

namespace {

class ToDosFilterPanelTest : public ToDosWindowTest
{
protected:
    void SetUp() override
    {
        ToDosWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(activatePanelTexts());
    }
    void TearDown() override
    {
        ApplyProgramLook(false);
        PrivateHiddenInModule[2] = false;
        ToDosWindowTest::TearDown();
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
    }

    // The shipped texts, in which the captions the tests read must all be found.
    void activatePanelTexts()
    {
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
        for (const int id : {856, 3258})
            ASSERT_FALSE(LangText(id).isEmpty()) << id;
        ASSERT_FALSE(LangTextPart(855, 3).isEmpty());
    }

    // The filter rows below the heading: kind and count, top to bottom.
    QList<std::pair<int, int>> filterRows() const
    {
        QList<std::pair<int, int>> rows;
        const TTreeNode *root = form->FilterModel->root();
        if (root->childCount() != 1 || root->child(0)->kind != TToDosForm::FilterHeadingKind)
            return {{-2, -2}};
        for (const auto &child : root->child(0)->children)
            rows.append({child->kind, form->QuickFilterRowCount(child->kind)});
        return rows;
    }
    QModelIndex filterIndex(int Kind) const
    {
        for (const auto &child : form->FilterModel->root()->child(0)->children)
            if (child->kind == Kind)
                return form->FilterModel->indexOf(child.get());
        return {};
    }
    // Clicks the filter's row and waits for the tree that follows.
    void clickFilter(int Kind)
    {
        const QModelIndex index = filterIndex(Kind);
        ASSERT_TRUE(index.isValid());
        const int before = rebuilds;
        QTest::mouseClick(form->FilterVT->viewport(), Qt::LeftButton, {},
                          form->FilterVT->visualRect(index).center());
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return rebuilds > before && !form->ShowToDosTimer->isActive(); }));
    }
    QStringList sortedTitles() const
    {
        QStringList titles = shownTitles();
        titles.sort();
        return titles;
    }

    // Two lists: Home with an important, a flagged, a private important and a completed to-do,
    // Work with an important and a completed one.
    void storeTwoLists()
    {
        home = makeList(QStringLiteral("Home"));
        work = makeList(QStringLiteral("Work"));
        storeToDo(home, QStringLiteral("pay rent"), -1, 0, [](TToDo &T) { T.SetPriority(2); });
        storeToDo(home, QStringLiteral("answer Ann"), 30, 0, [](TToDo &T) { T.SetFollowUpID(77); });
        storeToDo(home, QStringLiteral("see doctor"), -1, 0, [](TToDo &T) {
            T.SetPriority(3);
            T.SetStatus(isPrivate);
        });
        storeToDo(home, QStringLiteral("water plants"), 100);
        storeToDo(work, QStringLiteral("ship release"), -1, 0, [](TToDo &T) { T.SetPriority(3); });
        storeToDo(work, QStringLiteral("file taxes"), 100, 0, [](TToDo &T) { T.SetPriority(2); });
        storeToDo(work, QStringLiteral("tidy desk"));
    }

    qint64 home = 0;
    qint64 work = 0;
};

using Rows = QList<std::pair<int, int>>;

TEST_F(ToDosFilterPanelTest, CountsFollowTheLoadedToDosAndHiddenPrivateOnes)
{
    storeTwoLists();
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_TRUE(form->FilterPan->isVisible());
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return filterRows() == Rows{{0, 7}, {1, 3}, {2, 1}, {3, 2}};
    })) << "all, important (open, priority above 1), flagged, completed";
    EXPECT_EQ(form->FilterModel->data(filterIndex(1), Qt::DisplayRole).toString(),
              QStringLiteral("Important"));

    // Private to-dos hidden: the private important one leaves the all and important counts.
    PrivateHiddenInModule[2] = true;
    form->RebuildTree(false, QString());
    EXPECT_EQ(filterRows(), (Rows{{0, 6}, {1, 2}, {2, 1}, {3, 2}}));

    // Only the filters take the focus, never the heading.
    const QModelIndex heading = form->FilterModel->indexOf(form->FilterModel->root()->child(0));
    EXPECT_FALSE(form->FilterModel->flags(heading) & Qt::ItemIsSelectable);
    EXPECT_TRUE(form->FilterModel->flags(filterIndex(0)) & Qt::ItemIsSelectable);
}

TEST_F(ToDosFilterPanelTest, AFilterShowsItsKindAcrossListsUntilAListIsChosen)
{
    storeTwoLists();
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return filterRows().size() == 4; }));
    ASSERT_EQ(sortedTitles(), (QStringList{"answer Ann", "pay rent", "see doctor", "water plants"}));

    ASSERT_NO_FATAL_FAILURE(clickFilter(ToDos::tqfImportant));
    EXPECT_EQ(Settings::ToDos.FilterType, ToDos::tqfImportant);
    EXPECT_EQ(form->View().ViewMode(), ToDos::tvmAllLists) << "every list in one tree";
    EXPECT_TRUE(form->ListsVT->selectionModel()->selectedRows().isEmpty()) << "no list stays chosen";
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return sortedTitles() == QStringList{"pay rent", "see doctor", "ship release"};
    })) << qPrintable(sortedTitles().join(u','));
    // The rebuilt panel keeps the chosen filter focused.
    EXPECT_EQ(form->FilterVT->currentIndex(), filterIndex(ToDos::tqfImportant));
    EXPECT_TRUE(form->FilterImportant->isChecked());
    EXPECT_FALSE(form->FilterAll->isChecked());

    ASSERT_NO_FATAL_FAILURE(clickFilter(ToDos::tqfCompleted));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return sortedTitles() == QStringList{"file taxes", "water plants"};
    })) << qPrintable(sortedTitles().join(u','));

    ASSERT_NO_FATAL_FAILURE(clickFilter(ToDos::tqfFlagged));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return sortedTitles() == QStringList{"answer Ann"}; }))
        << qPrintable(sortedTitles().join(u','));

    // The all filter through the main window's command.
    const int before = rebuilds;
    form->FilterAll->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before && !form->ShowToDosTimer->isActive(); }));
    EXPECT_EQ(shownTitles().size(), 7) << qPrintable(sortedTitles().join(u','));

    // Choosing a list ends the filter: only its to-dos again, no filter row focused.
    ASSERT_NO_FATAL_FAILURE(chooseList(work));
    EXPECT_EQ(Settings::ToDos.FilterType, ToDos::tqfNone);
    EXPECT_EQ(sortedTitles(), (QStringList{"file taxes", "ship release", "tidy desk"}));
    EXPECT_FALSE(form->FilterVT->selectionModel()->currentIndex().isValid());
    EXPECT_TRUE(form->FilterVT->selectionModel()->selectedRows().isEmpty());
}

TEST_F(ToDosFilterPanelTest, HeadingFoldsAndMenuHidesFiltersAndThePanel)
{
    storeTwoLists();
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return filterRows().size() == 4; }));
    const int unfolded = form->FilterVT->height();

    // A click on the heading folds the panel to its heading, and another unfolds it.
    const QModelIndex heading = form->FilterModel->indexOf(form->FilterModel->root()->child(0));
    QTest::mouseClick(form->FilterVT->viewport(), Qt::LeftButton, {},
                      form->FilterVT->visualRect(heading).center());
    EXPECT_FALSE(Settings::ToDos.FilterExpanded);
    EXPECT_EQ(form->FilterVT->height() * 5, unfolded);
    EXPECT_EQ(Settings::ToDos.FilterType, ToDos::tqfNone) << "folding chooses no filter";
    QTest::mouseClick(
        form->FilterVT->viewport(), Qt::LeftButton, {},
        form->FilterVT->visualRect(form->FilterModel->indexOf(form->FilterModel->root()->child(0))).center());
    EXPECT_TRUE(Settings::ToDos.FilterExpanded);
    EXPECT_EQ(form->FilterVT->height(), unfolded);

    // The menu: its entries checked for the shown filters; hiding one drops its row.
    form->FiltersPMPopup();
    for (QAction *entry : {form->FilterAllMI, form->MenuItem12, form->MenuItem13, form->MenuItem14})
        EXPECT_TRUE(entry->isChecked()) << qPrintable(entry->objectName());
    EXPECT_FALSE(form->FiltersAutoHideMI->isChecked());
    form->MenuItem13->trigger();
    EXPECT_EQ(Settings::ToDos.FiltersHidden, 1 << ToDos::tqfFlagged);
    EXPECT_EQ(filterRows(), (Rows{{0, 7}, {1, 3}, {3, 2}}));
    form->FiltersPMPopup();
    EXPECT_FALSE(form->MenuItem13->isChecked());

    // Auto-hide drops the filters with nothing in them: without open important to-dos, that one.
    form->FiltersAutoHideMI->trigger();
    EXPECT_TRUE(Settings::ToDos.FiltersAutoHide);
    EXPECT_EQ(filterRows(), (Rows{{0, 7}, {1, 3}, {3, 2}}));
    Settings::ToDos.FiltersHidden = 0;
    // The important to-dos lowered in memory: the counts read the loaded to-dos.
    for (int i = 0; i < form->ToDos().Count(); ++i)
        if (form->ToDos().Get(i)->Priority() > 1)
            form->ToDos().Get(i)->SetPriority(0);
    form->RebuildTree(false, QString());
    EXPECT_EQ(filterRows(), (Rows{{0, 7}, {2, 1}, {3, 2}}));
    form->FiltersAutoHideMI->trigger();
    EXPECT_EQ(filterRows(), (Rows{{0, 7}, {1, 0}, {2, 1}, {3, 2}}));

    // Hiding the last shown filter hides the whole panel.
    for (QAction *entry : {form->FilterAllMI, form->MenuItem12, form->MenuItem13})
        entry->trigger();
    EXPECT_TRUE(form->FilterPan->isVisible());
    form->MenuItem14->trigger();
    EXPECT_FALSE(Settings::ToDos.Filter);
    EXPECT_FALSE(form->FilterPan->isVisible());
    EXPECT_FALSE(form->ViewToDosFilter->isChecked());

    // The view command brings it back with all four filters.
    form->ViewToDosFilter->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FilterPan->isVisible(); }));
    EXPECT_TRUE(Settings::ToDos.Filter);
    EXPECT_EQ(Settings::ToDos.FiltersHidden, 0);
    EXPECT_TRUE(form->ViewToDosFilter->isChecked());
    EXPECT_EQ(filterRows().size(), 4);

    // Close in the menu hides it again.
    form->SmartCloseMI->trigger();
    EXPECT_FALSE(form->FilterPan->isVisible());
    EXPECT_FALSE(Settings::ToDos.Filter);

    // The filter commands of the main window's menus show only while the to-dos do.
    for (QAction *action :
         {form->FilterAll, form->FilterImportant, form->FilterFlagged, form->FilterCompleted})
        EXPECT_TRUE(action->isVisible()) << qPrintable(action->objectName());
    form->hide();
    for (QAction *action :
         {form->FilterAll, form->FilterImportant, form->FilterFlagged, form->FilterCompleted})
        EXPECT_FALSE(action->isVisible()) << qPrintable(action->objectName());
}

// The rows' tags submenu and the window's AddTag on a real database: what the entries act on and
// what is stored.
class ToDosTagsTest : public ToDosFilterPanelTest
{
protected:
    void SetUp() override
    {
        ToDosFilterPanelTest::SetUp();
        knownBefore = TagTables().KnownTags;
        TagTables().KnownTags = {QStringLiteral("blue"), QStringLiteral("red")};
        home = makeList(QStringLiteral("Home"));
        a = storeToDo(home, QStringLiteral("a"), -1, 0, [](TToDo &T) { T.SetTags(QStringLiteral("red")); });
        b = storeToDo(home, QStringLiteral("b"), -1, 0,
                      [](TToDo &T) { T.SetTags(QStringLiteral("red, blue")); });
        c = storeToDo(home, QStringLiteral("c"));
        locked = storeToDo(home, QStringLiteral("locked"), -1, 0, [](TToDo &T) {
            T.SetTags(QStringLiteral("red"));
            T.SetStatusReadOnly(true);
        });
    }
    void TearDown() override
    {
        TagTables().KnownTags = knownBefore;
        ToDosFilterPanelTest::TearDown();
    }
    QAction *tagEntry(const QString &Tag) const
    {
        for (QAction *entry : form->TagsMI->actions())
            if (entry->text() == Tag)
                return entry;
        return nullptr;
    }
    // The stored tags of each to-do, in the order a, b, c, locked.
    QStringList storedTags()
    {
        QStringList tags;
        for (qint64 id : {a, b, c, locked}) {
            TToDo *toDo = storedToDo(home, id);
            tags << (toDo ? toDo->Tags() : QStringLiteral("<gone>"));
        }
        return tags;
    }
    bool storedHas(qint64 ID, const QString &Tag)
    {
        TToDo *toDo = storedToDo(home, ID);
        return toDo && toDo->HasTag(Tag);
    }

    QStringList knownBefore;
    qint64 a = 0, b = 0, c = 0, locked = 0;
};

TEST_F(ToDosTagsTest, EntriesAddAndRemoveATagOnTheWholeSelection)
{
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(selectRows({a, b, locked}));

    // In the rows' menu for a selection.
    form->ToDoPMPopup(form->ToDosVT, form->ToDosVT->visualRect(form->ToDosModel->indexOf(rowOf(a))).center());
    ASSERT_TRUE(form->ToDoPM->actions().contains(form->TagsMI->menuAction()));
    emit form->ToDoPM->aboutToShow();
    EXPECT_TRUE(form->TagsMI->menuAction()->isVisible());

    emit form->TagsMI->aboutToShow();
    ASSERT_NE(tagEntry(QStringLiteral("red")), nullptr);
    ASSERT_NE(tagEntry(QStringLiteral("blue")), nullptr);
    EXPECT_TRUE(tagEntry(QStringLiteral("red"))->isChecked()) << "every selected to-do carries red";
    EXPECT_FALSE(tagEntry(QStringLiteral("blue"))->isChecked()) << "a has no blue";
    EXPECT_TRUE(form->TagsRemoveAllMI->isEnabled());
    EXPECT_FALSE(form->TagsAddMI->isEnabled()) << "no new-tag dialog";
    EXPECT_FALSE(form->TagsEditMI->isEnabled()) << "no tag picker";

    // An unchecked tag joins every writable selected to-do.
    tagEntry(QStringLiteral("blue"))->trigger();
    EXPECT_TRUE(storedHas(a, QStringLiteral("blue")));
    EXPECT_TRUE(storedHas(b, QStringLiteral("blue")));
    EXPECT_FALSE(storedHas(c, QStringLiteral("blue"))) << "not selected";
    EXPECT_FALSE(storedHas(locked, QStringLiteral("blue"))) << "read-only";

    // A checked one leaves them all.
    emit form->TagsMI->aboutToShow();
    ASSERT_TRUE(tagEntry(QStringLiteral("red"))->isChecked());
    tagEntry(QStringLiteral("red"))->trigger();
    EXPECT_FALSE(storedHas(a, QStringLiteral("red")));
    EXPECT_FALSE(storedHas(b, QStringLiteral("red")));
    EXPECT_TRUE(storedHas(b, QStringLiteral("blue")));
    EXPECT_TRUE(storedHas(locked, QStringLiteral("red"))) << "read-only";
}

TEST_F(ToDosTagsTest, NewEditedAndRemovedTags)
{
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(selectRows({b, a}));
    QStringList offered;
    form->TagsAddHook = [](QString &Name) {
        Name = QStringLiteral(" green ");
        return true;
    };
    form->TagsChooseHook = [&offered](const QPoint &, QStringList &Tags) {
        offered = Tags;
        Tags = {QStringLiteral("blue"), QStringLiteral("gold")};
        return true;
    };
    emit form->TagsMI->aboutToShow();
    ASSERT_TRUE(form->TagsAddMI->isEnabled());
    ASSERT_TRUE(form->TagsEditMI->isEnabled());

    form->TagsAddMI->trigger();
    EXPECT_TRUE(storedHas(a, QStringLiteral("green")));
    EXPECT_TRUE(storedHas(b, QStringLiteral("green")));
    EXPECT_TRUE(storedHas(a, QStringLiteral("red"))) << "kept";
    EXPECT_FALSE(storedHas(c, QStringLiteral("green")));

    // The picker starts from the focused to-do's tags and its choice replaces every selected one's.
    form->TagsEditMI->trigger();
    EXPECT_EQ(offered, (QStringList{"red", "blue", "green"}));
    for (qint64 id : {a, b}) {
        EXPECT_TRUE(storedHas(id, QStringLiteral("gold")));
        EXPECT_TRUE(storedHas(id, QStringLiteral("blue")));
        EXPECT_FALSE(storedHas(id, QStringLiteral("red")));
        EXPECT_FALSE(storedHas(id, QStringLiteral("green")));
    }

    form->TagsRemoveAllMI->trigger();
    EXPECT_EQ(storedTags(), (QStringList{"", "", "", "red"}));

    // A cancelled dialog changes nothing.
    form->TagsAddHook = [](QString &Name) {
        Name = QStringLiteral("pink");
        return false;
    };
    form->TagsAddMI->trigger();
    EXPECT_EQ(storedTags(), (QStringList{"", "", "", "red"}));
}

TEST_F(ToDosTagsTest, AddTagTagsTheWritableSelectionOfAFocusedToDo)
{
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(selectRows({c, locked}));
    form->AddTag(QStringLiteral("urgent"));
    EXPECT_TRUE(storedHas(c, QStringLiteral("urgent")));
    EXPECT_FALSE(storedHas(locked, QStringLiteral("urgent"))) << "read-only";
    EXPECT_FALSE(storedHas(a, QStringLiteral("urgent"))) << "not selected";
    EXPECT_TRUE(rowOf(c) != nullptr && TToDosForm::NodeToDo(rowOf(c))->HasTag(QStringLiteral("urgent")))
        << "the rebuilt tree shows it";

    // Without a focused to-do nothing is tagged.
    form->ToDosVT->selectionModel()->clear();
    ASSERT_EQ(form->FocusedToDo(), nullptr);
    form->AddTag(QStringLiteral("later"));
    for (qint64 id : {a, b, c, locked})
        EXPECT_FALSE(storedHas(id, QStringLiteral("later")));
}

class ToDosFilterPanelScreenshotTest : public ToDosFilterPanelTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ToDosFilterPanelScreenshotTest, ThePanelOverTheLists)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    storeTwoLists();
    windowSize = QSize(900, 420);
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(clickFilter(ToDos::tqfImportant));
    ASSERT_EQ(filterRows(), (Rows{{0, 7}, {1, 3}, {2, 1}, {3, 2}}));
    // Above the lists, each row in sight with the more button at the heading's end.
    const int rowsEnd = form->FilterVT->mapTo(form->ListsPan, QPoint(0, form->FilterVT->height())).y();
    const int listsTop = form->ListsVT->geometry().top();
    EXPECT_LE(rowsEnd, listsTop);
    EXPECT_LE(listsTop - rowsEnd, 8) << "no gap between the filters and the lists";
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_TRUE(
            form->FilterVT->viewport()->rect().contains(form->FilterVT->visualRect(filterIndex(kind))))
            << kind;
    EXPECT_TRUE(form->FilterMoreBtn->isVisible());
    EXPECT_LE(form->FilterMoreBtn->geometry().right(), form->FilterPan->width());
    qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_filter_panel") +
                                             (dark ? QStringLiteral("_dark") : QString()));
}

INSTANTIATE_TEST_SUITE_P(Looks, ToDosFilterPanelScreenshotTest, ::testing::Values(false, true));

} // namespace
