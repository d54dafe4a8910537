// The notes window's search box menu and quick-filter panel on a real database: the search fields
// (a note found only by its page text), the with-parents switch, which searches the recent list
// keeps and shows, the filter commands and their way back, the panel's counts, rows and menu,
// choosing a row; screenshots of the search box with its menu, of its no-hit state and of the
// panel in the light and the dark look.

#include "tests/modules/notes/notes_form_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/window_look.h"
#include "modules/notes/core/note_filter_rules.h"
#include "ui/common/main_window_services.h"
#include "ui/common/quick_filter_row_delegate.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

// Drives the notes form through its own actions, clicks and handlers, then reads the outcome from
// the shown tree, the filter model and the global Settings. A test stores its notebooks and notes
// first, calls open(), and only then acts on the form. The tree can be rebuilt after the
// triggering call has returned, so the helpers remember the rebuilds counter, act, and wait until
// it has grown and ShowNotesTimer is idle. Settings are shared by the whole process and are
// therefore reset before and after each test. The screenshot suite further down reuses these
// helpers and runs its tests once per look.
class NotesSearchFilterTest : public NotesFormTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base only leaves the base's own function; the macro makes this
        // set-up stop as well.
        ASSERT_NO_FATAL_FAILURE(NotesFormTest::SetUp());
        ResetSettings();
        // Tests compare the whole list of recent searches, so it has to start out empty.
        Settings::NotesFind.clear();
    }
    void TearDown() override
    {
        // The base goes first, so that nothing it may still write to the settings is carried into
        // the next test.
        NotesFormTest::TearDown();
        ResetSettings();
        Settings::NotesFind.clear();
        // The screenshot suite inherits this tear-down and may have switched the whole application
        // to the dark look.
        ApplyProgramLook(false);
    }

    // Sets the box's text and waits for the tree the search builds.
    bool search(const QString &Text)
    {
        // Read before the text is set: a rebuild that came at once would otherwise be counted in
        // already, and the wait would run out. With 4 here, the wait ends at 5 or more, and only
        // once no further rebuild is pending on the timer.
        const int before = rebuilds;
        form->FindCB->setText(Text);
        return qrvltest::waitUntil([&] { return rebuilds > before && !form->ShowNotesTimer->isActive(); });
    }
    QStringList sortedTitles() const
    {
        // Sorted, so that expectations don't depend on the order of the tree.
        QStringList titles = shownTitles();
        titles.sort();
        return titles;
    }
    void setFavorite(qint64 ID)
    {
        // Writes through a list of its own, past the form. The tests call it before open(), so the
        // form loads the note with the flag already set.
        TNoteList list(db.get(), false);
        list.Load(QString::number(ID));
        ASSERT_EQ(list.Count(), 1);
        list.Items(0)->SetFavorite(true);
        list.Items(0)->Store(false);
    }
    QModelIndex filterRow(int Kind) const
    {
        // The kind of a row is also its filter mode: 0 all notes, 1 favourites, 2 viewed, 3
        // modified. A kind without a row, such as a hidden one, gives an invalid index.
        for (const TTreeNode *node : form->FilterModel->allNodes())
            if (node->kind == Kind)
                return form->FilterModel->indexOf(node);
        return {};
    }
    QList<int> listedKinds() const
    {
        QList<int> kinds;
        // The header is a node of the same model; it is left out so that the result can be
        // compared with plain mode numbers, in the model's order.
        for (const TTreeNode *node : form->FilterModel->allNodes())
            if (node->kind != TNotesForm::FilterHeaderKind)
                kinds << node->kind;
        return kinds;
    }
    // Triggers a filter command and waits for the tree it rebuilds.
    bool runFilter(QAction *Action)
    {
        // A rebuild is expected even when the active filter is triggered again, since that leaves
        // the filter.
        const int before = rebuilds;
        Action->trigger();
        return qrvltest::waitUntil([&] { return rebuilds > before && !form->ShowNotesTimer->isActive(); });
    }
};

// The search fields decide whether a note whose only match is in a page's text is found.
TEST_F(NotesSearchFilterTest, SearchFieldsDecideWhatIsFound)
{
    const qint32 home = makeNotebook(QStringLiteral("Home"));
    // Each note tests one field: "zebra" stands only in the page text of Animals, only in the
    // title of Zebra crossing, only in the tags of Stripes, and nowhere in Garden.
    storeNote(home, QStringLiteral("Animals"), 0, {QStringLiteral("A zebra lives here.")});
    storeNote(home, QStringLiteral("Zebra crossing"), 0, {QStringLiteral("Look both ways.")});
    const qint64 tagged = storeNote(home, QStringLiteral("Stripes"), 0, {QStringLiteral("Black and white.")});
    storeNote(home, QStringLiteral("Garden"), 0, {QStringLiteral("Beans.")});
    {
        TNoteList list(db.get(), false);
        list.Load(QString::number(tagged));
        ASSERT_EQ(list.Count(), 1);
        list.Items(0)->SetTags(QStringLiteral("zebra"));
        list.Items(0)->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open(true));

    // FindField counts down from 0: 0 searches title, page text and tags together, -1 the title,
    // -2 the page text, -3 the tags.
    const struct
    {
        QAction *Entry;
        int FindField;
        QStringList Found;
    } cases[] = {
        {form->MenuItem1, 0, {"Animals", "Stripes", "Zebra crossing"}},
        {form->MenuItem2, -1, {"Zebra crossing"}},
        {form->MenuItem3, -2, {"Animals"}},
        {form->MenuItem4, -3, {"Stripes"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Entry->objectName().toStdString());
        // Emptied before the field changes, because choosing a field while the box holds text
        // starts a search of its own. It also makes the same word a real change of text in the
        // next round.
        form->FindCB->clear();
        c.Entry->trigger();
        EXPECT_EQ(Settings::Notes.FindField, c.FindField);
        // "Search", a blank and the field's caption without its "&" (then the shortcut, if any).
        EXPECT_TRUE(
            form->FindCB->GrayText().startsWith(LangText(209) + u' ' + QString(c.Entry->text()).remove(u'&')))
            << form->FindCB->GrayText().toStdString();
        // The check above only covers the start of the text; a "&" in the rest would be shown as a
        // plain character.
        EXPECT_FALSE(form->FindCB->GrayText().contains(u'&'));
        ASSERT_TRUE(search(QStringLiteral("zebra")));
        EXPECT_EQ(sortedTitles(), c.Found);
        // The handler that prepares the menu is called directly, so the check marks are brought up
        // to date without opening a menu. Just the chosen one of the four field entries may be
        // checked.
        form->FindFieldsPMPopup();
        for (QAction *entry : {form->MenuItem1, form->MenuItem2, form->MenuItem3, form->MenuItem4})
            EXPECT_EQ(entry->isChecked(), entry == c.Entry) << entry->objectName().toStdString();
    }

    // Choosing another field while the box holds text searches again at once.
    const int before = rebuilds;
    // The last round left "zebra" in the box with only tags searched, which showed Stripes alone.
    // Going from one title to three proves the new search, as no text is typed here.
    form->MenuItem1->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before; }));
    EXPECT_EQ(sortedTitles(), QStringList({"Animals", "Stripes", "Zebra crossing"}));
}

// With parents on, a found sub-note shows under its parent (drawn as context); off, alone.
TEST_F(NotesSearchFilterTest, WithParentsShowsTheParentsOfWhatIsFound)
{
    const qint32 home = makeNotebook(QStringLiteral("Home"));
    const qint64 garden = storeNote(home, QStringLiteral("Garden"));
    // "prune" occurs only in this note's page text, in another case. Garden doesn't match by
    // itself and can only appear as the parent.
    const qint64 roses =
        storeNote(home, QStringLiteral("Roses"), garden, {QStringLiteral("Prune in March.")});
    ASSERT_NO_FATAL_FAILURE(open(true));
    // The rest relies on the switch being on after the settings reset.
    ASSERT_TRUE(Settings::Notes.FindWithParents);
    ASSERT_TRUE(search(QStringLiteral("prune")));
    EXPECT_EQ(sortedTitles(), QStringList({"Garden", "Roses"}));
    // Only the note shown for context counts as a search parent; the hit itself doesn't.
    EXPECT_TRUE(form->IsSearchParent(garden));
    EXPECT_FALSE(form->IsSearchParent(roses));

    form->FindFieldsPMPopup();
    EXPECT_TRUE(form->WithParentsMI->isChecked());
    const int before = rebuilds;
    // The box still holds "prune", so the switch alone has to rebuild the tree.
    form->WithParentsMI->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before && !form->ShowNotesTimer->isActive(); }));
    EXPECT_FALSE(Settings::Notes.FindWithParents);
    EXPECT_EQ(shownTitles(), QStringList({"Roses"}));
    form->FindFieldsPMPopup();
    EXPECT_FALSE(form->WithParentsMI->isChecked());
}

// Leaving the box keeps searches of two characters or more; a shorter one is searched all the same.
TEST_F(NotesSearchFilterTest, OneCharacterSearchIsSearchedButNotKept)
{
    const qint32 home = makeNotebook(QStringLiteral("Home"));
    storeNote(home, QStringLiteral("Xylophone"));
    storeNote(home, QStringLiteral("Garden"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    form->activateWindow();
    // The box needs the focus first, as the test is about leaving it with a finished search.
    form->FindCB->setFocus();

    // The rows run as one sequence, since Kept builds up from row to row. " g " is three
    // characters long but counts as one without its blanks: Garden is found and the list stays at
    // "xy". "XY" equals "xy" apart from case, so it replaces that entry in front, and "ga", "xy"
    // becomes "XY", "ga".
    const struct
    {
        const char *Text;
        QStringList Shown;
        QStringList Kept;
    } cases[] = {
        {"x", {"Xylophone"}, {}},         {"xy", {"Xylophone"}, {"xy"}},       {" g ", {"Garden"}, {"xy"}},
        {"ga", {"Garden"}, {"ga", "xy"}}, {"XY", {"Xylophone"}, {"XY", "ga"}}, // the same search again moves
                                                                               // to the top
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        ASSERT_TRUE(search(QString::fromUtf8(c.Text)));
        EXPECT_EQ(sortedTitles(), c.Shown);
        // Typing alone has already searched; the list is checked after Return, which ends the
        // search.
        QTest::keyClick(form->FindCB, Qt::Key_Return);
        EXPECT_EQ(Settings::NotesFind, c.Kept);
    }
}

// The recent searches submenu lists at most fifteen; an entry searches again and moves to the top.
TEST_F(NotesSearchFilterTest, RecentSearchesListFifteenAndSearchAgain)
{
    const qint32 home = makeNotebook(QStringLiteral("Home"));
    storeNote(home, QStringLiteral("note 5"));
    storeNote(home, QStringLiteral("Garden"));
    ASSERT_NO_FATAL_FAILURE(open(true));

    form->RecentSMIPopup();
    // Without recent searches the submenu still holds one entry, a disabled caption.
    ASSERT_EQ(form->RecentSMI->actions().size(), 1);
    EXPECT_EQ(form->RecentSMI->actions().front()->text(), LangText(899));
    EXPECT_FALSE(form->RecentSMI->actions().front()->isEnabled());

    // Counts down because the front of the list is the newest: "note 19" comes first and "note 0"
    // last. That makes twenty searches, five more than the submenu lists.
    for (int i = 19; i >= 0; --i)
        Settings::NotesFind << QStringLiteral("note %1").arg(i);
    // The submenu is filled when it pops up, so it has to be prepared again after the list has
    // changed. The exact size below also shows that the disabled caption is gone.
    form->RecentSMIPopup();
    const QList<QAction *> entries = form->RecentSMI->actions();
    ASSERT_EQ(entries.size(), 15);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(entries[i]->text(), QStringLiteral("note %1").arg(19 - i));
        EXPECT_TRUE(entries[i]->isEnabled());
    }
    const int before = rebuilds;
    // Entry 14 is "note 5" (19 - 14), the one recent search that is also the title of a stored
    // note.
    entries[14]->trigger(); // the last one listed
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before && !form->ShowNotesTimer->isActive(); }));
    EXPECT_EQ(form->FindCB->text(), QStringLiteral("note 5"));
    EXPECT_EQ(Settings::NotesFind.front(), QStringLiteral("note 5"));
    EXPECT_EQ(Settings::NotesFind.at(1), QStringLiteral("note 19"));
    // Still twenty: the entry was moved to the front, not added a second time, and the five
    // searches beyond the submenu's limit are kept.
    EXPECT_EQ(Settings::NotesFind.size(), 20);
    EXPECT_EQ(shownTitles(), QStringList({"note 5"}));
}

// Choosing a filter again leaves it: all notes goes back to the notebooks, the others to all notes.
TEST_F(NotesSearchFilterTest, FilterCommandsToggle)
{
    const qint32 home = makeNotebook(QStringLiteral("Home"));
    const qint32 work = makeNotebook(QStringLiteral("Work"));
    const qint64 garden = storeNote(home, QStringLiteral("Garden"));
    storeNote(home, QStringLiteral("Recipes"));
    storeNote(work, QStringLiteral("Budget"));
    ASSERT_NO_FATAL_FAILURE(setFavorite(garden));
    ASSERT_NO_FATAL_FAILURE(open(true));
    // Gives the start the table needs: mode -1, in which the tree follows the chosen notebook, and
    // a notebook to come back to.
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));

    // The rows form one chain in which each Before is the After of the row above: -1, 1, 0, -1, 0,
    // 3, 0. Reordering them breaks the test. Budget lies in the other notebook, so it shows
    // whether the tree is limited to Home.
    const struct
    {
        QAction *Action;
        int Before;
        int After;
        QStringList Shown;
    } cases[] = {
        {form->FilterFavorite, -1, 1, {"Garden"}},
        {form->FilterFavorite, 1, 0, {"Budget", "Garden", "Recipes"}},
        {form->FilterAll, 0, -1, {"Garden", "Recipes"}}, // back to the chosen notebook
        {form->FilterAll, -1, 0, {"Budget", "Garden", "Recipes"}},
        {form->FilterModified, 0, 3, {"Budget", "Garden", "Recipes"}},
        {form->FilterModified, 3, 0, {"Budget", "Garden", "Recipes"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Action->objectName().toStdString() + " in mode " + std::to_string(c.Before));
        // Stops at the first broken link of the chain, as the later rows would only fail for the
        // same reason.
        ASSERT_EQ(Settings::Notes.FilterType, c.Before);
        ASSERT_TRUE(runFilter(c.Action));
        EXPECT_EQ(Settings::Notes.FilterType, c.After);
        EXPECT_EQ(sortedTitles(), c.Shown);
        // Triggering a checkable action flips its own mark, so the marks have to be set from the
        // mode afterwards. Leaving favourites, for example, must check all notes and uncheck
        // favourites.
        for (QAction *action :
             {form->FilterAll, form->FilterFavorite, form->FilterViewed, form->FilterModified})
            EXPECT_EQ(action->isChecked(), action->data().toInt() == c.After)
                << action->objectName().toStdString();
        // In mode -1 the selection is tested and not the current index, because a view can keep a
        // current row with nothing selected.
        const QModelIndex current = form->FilterVT->currentIndex();
        if (c.After >= 0)
            EXPECT_EQ(current, filterRow(c.After)) << "the panel's row of the mode is the focused one";
        else
            EXPECT_FALSE(form->FilterVT->selectionModel()->hasSelection());
    }
    // The part number of the caption is the filter mode.
    EXPECT_EQ(form->FilterAll->text(), LangTextPart(996, 0));
    EXPECT_EQ(form->FilterModified->text(), LangTextPart(996, 3));

    // The commands stand in the window's View menu and show only while the notes module does.
    auto *view = form->findChild<QMenu *>(QStringLiteral("NoteViewMI"));
    ASSERT_NE(view, nullptr);
    for (QAction *action : {form->FilterAll, form->FilterFavorite, form->FilterViewed, form->FilterModified})
        EXPECT_TRUE(view->actions().contains(action)) << action->objectName().toStdString();
    // The services are global and one of the functions set below captures this test. The guard
    // clears it on every way out, so that it can't be called after the test object is gone.
    auto unwire = qScopeGuard([] { MainWindowServices().CurrentModuleWindow = nullptr; });
    // First some other window than the notes form is current, here none, which hides the commands;
    // then the form itself, which shows them. FilterUpdate has to run after each switch.
    MainWindowServices().CurrentModuleWindow = []() -> TSyncForm * { return nullptr; };
    form->FilterUpdate();
    EXPECT_FALSE(form->FilterViewed->isVisible());
    MainWindowServices().CurrentModuleWindow = [this]() -> TSyncForm * { return form.get(); };
    form->FilterUpdate();
    EXPECT_TRUE(form->FilterViewed->isVisible());
}

// The counts: every note, favourites, and the recent kinds no more than their lists show.
TEST_F(NotesSearchFilterTest, CountsCapTheRecentKinds)
{
    const qint32 home = makeNotebook(QStringLiteral("Home"));
    {
        TNoteList list(db.get(), false);
        // More notes than the 25 a recent kind counts, with the first three as favourites.
        for (int i = 0; i < 40; ++i) {
            TNote *note = list.AddNew();
            note->SetTitle(QStringLiteral("note %1").arg(i));
            note->SetidTree(home);
            note->SetFavorite(i < 3);
        }
        list.Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open(true));
    EXPECT_EQ(form->FilterRowCount(0), 40);
    EXPECT_EQ(form->FilterRowCount(1), 3);
    // All 40 were stored just now, so the count is the cap of 25 and not 40.
    EXPECT_EQ(form->FilterRowCount(3), 25) << "40 notes modified today";
    // The same number through the model role that the row delegate reads.
    EXPECT_EQ(form->FilterModel->data(filterRow(3), TQuickFilterRowDelegate::CountRole).toInt(), 25);
    EXPECT_EQ(form->FilterModel->data(filterRow(1), Qt::DisplayRole).toString(), LangTextPart(996, 1));
    // Screen readers get the caption, a blank and the count. A count of zero is left out, as the
    // viewed kind shows below: its text is the caption alone.
    EXPECT_EQ(form->FilterModel->data(filterRow(3), Qt::AccessibleTextRole).toString(),
              LangTextPart(996, 3) + QStringLiteral(" 25"));
    EXPECT_EQ(form->FilterModel->data(filterRow(2), Qt::AccessibleTextRole).toString(), LangTextPart(996, 2))
        << "no count for no note";
}

// Auto-hide drops the kinds without notes; favourites made from the window bring their row back.
TEST_F(NotesSearchFilterTest, AutoHideDropsEmptyKindsAndFavouritesRefreshTheCounts)
{
    const qint32 home = makeNotebook(QStringLiteral("Home"));
    const qint64 garden = storeNote(home, QStringLiteral("Garden"));
    storeNote(home, QStringLiteral("Recipes"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_TRUE(form->FilterPan->isVisible());
    // With auto-hide off, a kind without notes keeps its row.
    EXPECT_EQ(listedKinds(), QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(form->FilterRowCount(1), 0);

    form->FiltersPMPopup();
    EXPECT_FALSE(form->FiltersAutoHideMI->isChecked());
    form->FiltersAutoHideMI->trigger();
    EXPECT_TRUE(Settings::Notes.FiltersAutoHide);
    // Kind 2 isn't tested for, and the height below is worked out from the number of kinds listed,
    // so it holds with or without that row.
    const QList<int> kinds = listedKinds();
    EXPECT_FALSE(kinds.contains(1)) << "no favourites: no favourites row";
    EXPECT_TRUE(kinds.contains(0));
    EXPECT_TRUE(kinds.contains(3));
    const int rowHeight = form->FilterVT->visualRect(filterRow(0)).height();
    // The view is exactly as high as its rows, the header included: with kinds 0 and 3 listed that
    // is three row heights.
    EXPECT_EQ(form->FilterVT->height(), rowHeight * (1 + int(kinds.size())));

    // The favourite command works on the focused note.
    ASSERT_NO_FATAL_FAILURE(focusNote(garden));
    form->FavoriteExecute();
    // There is no wait here: row and count have to be up to date when the command returns.
    EXPECT_TRUE(listedKinds().contains(1));
    EXPECT_EQ(form->FilterRowCount(1), 1);
}

// The panel's menu hides kinds; hiding the last one closes the panel; the close entry too.
TEST_F(NotesSearchFilterTest, PanelMenuHidesKindsAndClosesThePanel)
{
    const qint32 home = makeNotebook(QStringLiteral("Home"));
    storeNote(home, QStringLiteral("Garden"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    QAction *entries[] = {form->MenuItem11, form->MenuItem12, form->MenuItem13, form->MenuItem14};
    form->FiltersPMPopup();
    // A checked entry means a shown kind, the reverse of its bit in FiltersHidden.
    for (QAction *entry : entries)
        EXPECT_TRUE(entry->isChecked());

    form->MenuItem12->trigger();
    // One bit for each kind, at the position of its number: hiding kind 1 sets 1 << 1 = 2. Kinds 0
    // and 2 below make it 7, and kind 3 makes it 15.
    EXPECT_EQ(Settings::Notes.FiltersHidden, 0b0010);
    EXPECT_EQ(listedKinds(), QList<int>({0, 2, 3}));
    form->FiltersPMPopup();
    EXPECT_FALSE(form->MenuItem12->isChecked());
    EXPECT_TRUE(form->MenuItem13->isChecked());

    for (QAction *entry : {form->MenuItem11, form->MenuItem13})
        entry->trigger();
    // One kind left is enough to keep the panel open.
    EXPECT_TRUE(form->FilterPan->isVisible());
    EXPECT_EQ(listedKinds(), QList<int>({3}));
    form->MenuItem14->trigger();
    EXPECT_EQ(Settings::Notes.FiltersHidden, 15);
    // Hiding the last kind also switches off the setting for the panel, not just the widget.
    EXPECT_FALSE(Settings::Notes.Filter);
    EXPECT_FALSE(form->FilterPan->isVisible());

    // The view command brings the panel back with every kind.
    form->ViewNotesFilterExecute();
    EXPECT_TRUE(form->FilterPan->isVisible());
    EXPECT_EQ(listedKinds(), QList<int>({0, 1, 2, 3}));
    form->SmartCloseMI->trigger();
    EXPECT_FALSE(Settings::Notes.Filter);
    EXPECT_FALSE(form->FilterPan->isVisible());
}

// A click on a filter row shows its notes from every notebook; a click on the header folds the panel.
TEST_F(NotesSearchFilterTest, ChoosingAFilterRowShowsItsNotes)
{
    const qint32 home = makeNotebook(QStringLiteral("Home"));
    const qint32 work = makeNotebook(QStringLiteral("Work"));
    const qint64 garden = storeNote(home, QStringLiteral("Garden"));
    storeNote(home, QStringLiteral("Recipes"));
    const qint64 budget = storeNote(work, QStringLiteral("Budget"));
    // One favourite in each notebook: the filter must add Budget from the notebook not chosen and
    // drop Recipes from the chosen one.
    ASSERT_NO_FATAL_FAILURE(setFavorite(garden));
    ASSERT_NO_FATAL_FAILURE(setFavorite(budget));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_EQ(sortedTitles(), QStringList({"Garden", "Recipes"}));

    const int before = rebuilds;
    const QRect favourites = form->FilterVT->visualRect(filterRow(1));
    // The click goes to the viewport because visualRect gives viewport coordinates.
    QTest::mouseClick(form->FilterVT->viewport(), Qt::LeftButton, {}, favourites.center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before && !form->ShowNotesTimer->isActive(); }));
    EXPECT_EQ(Settings::Notes.FilterType, 1);
    EXPECT_EQ(sortedTitles(), QStringList({"Budget", "Garden"}));
    EXPECT_FALSE(form->TreesVT->selectionModel()->hasSelection()) << "no notebook stays chosen";
    EXPECT_EQ(form->FilterVT->currentIndex(), filterRow(1));

    // The header row takes no focus; a click on it folds the panel to one row.
    const QRect header =
        form->FilterVT->visualRect(form->FilterModel->indexOf(form->FilterModel->root()->child(0)));
    QTest::mouseClick(form->FilterVT->viewport(), Qt::LeftButton, {}, header.center());
    EXPECT_FALSE(Settings::Notes.FilterExpanded);
    EXPECT_EQ(form->FilterVT->height(), header.height());
    // Folding only changes the height; the favourites filter stays active.
    EXPECT_EQ(Settings::Notes.FilterType, 1);
    form->FilterBtnClick(form->FilterVT);
    EXPECT_TRUE(Settings::Notes.FilterExpanded);
    // Unfolded again: the header and four kinds, as nothing is hidden and auto-hide is off.
    EXPECT_EQ(form->FilterVT->height(), header.height() * 5);
}

// Runs each test for both looks, with false for light and true for dark.
class NotesSearchFilterScreens : public NotesSearchFilterTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NotesSearchFilterTest::SetUp());
        dark = GetParam();
        // Look and theme are set after the base set-up, which resets the settings, and before the
        // form is opened.
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
    }
    void openWithNotes()
    {
        const qint32 home = makeNotebook(QStringLiteral("Home"));
        makeNotebook(QStringLiteral("Work"));
        const qint64 garden =
            storeNote(home, QStringLiteral("Garden"), 0, {QStringLiteral("Tomatoes and beans.")});
        storeNote(home, QStringLiteral("Recipes"), 0, {QStringLiteral("Bread")});
        // One favourite among two notes, so the panel's counts differ: 2 for all notes and 1 for
        // favourites.
        ASSERT_NO_FATAL_FAILURE(setFavorite(garden));
        ASSERT_NO_FATAL_FAILURE(open(true));
        form->UpdateColors();
        // Handling one event can post others, such as layout and then paint; several rounds let
        // them settle before a picture is taken.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    QString shotName(const char *Subject) const
    {
        // The look is part of the name, so the two runs don't overwrite each other:
        // "quick_filter_panel" gives "notes_screen_quick_filter_panel_dark" or the same with
        // "_light".
        return QStringLiteral("notes_screen_") + QLatin1String(Subject) + (dark ? "_dark" : "_light");
    }
    // Lightness runs from 0 to 255, so 127 is still dark and 128 is not.
    static bool darkPixel(const QColor &Color) { return Color.lightness() < 128; }
    bool dark = false;
};

TEST_P(NotesSearchFilterScreens, SearchBoxWithItsFieldMenu)
{
    ASSERT_NO_FATAL_FAILURE(openWithNotes());
    // Chosen before the menu opens, so that the first picture shows this entry checked and the
    // second shows its caption in the box.
    form->MenuItem3->trigger();
    form->activateWindow();
    form->FindCB->SearchButton()->click();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FindFieldsPM->isVisible(); }));
    EXPECT_TRUE(form->MenuItem3->isChecked());
    EXPECT_TRUE(form->RecentSMI->menuAction()->isVisible());
    const QImage menu = form->FindFieldsPM->grab().toImage();
    // A point in the middle, just above the lower edge, is expected to show the menu's background.
    // Comparing with the flag tests both looks in one line.
    EXPECT_EQ(darkPixel(menu.pixelColor(menu.width() / 2, menu.height() - 3)), dark);
    EXPECT_GT(qrvltest::inkedPixels(menu, form->FindFieldsPM->actionGeometry(form->MenuItem3)), 20) << "the caption is drawn";
    qrvltest::saveScreenshot(form->FindFieldsPM, shotName("search_fields_menu"));
    qrvltest::saveScreenshot(form->TopPan, shotName("search_box_texts_field"));
    // Closed here so that no popup is left open when the form is torn down.
    form->FindFieldsPM->close();
}

TEST_P(NotesSearchFilterScreens, SearchBoxWithoutHits)
{
    ASSERT_NO_FATAL_FAILURE(openWithNotes());
    // None of the stored titles, texts or tags contains this.
    ASSERT_TRUE(search(QStringLiteral("qqzzqq")));
    EXPECT_TRUE(shownTitles().isEmpty());
    const QColor text = form->FindCB->palette().color(QPalette::Text);
    EXPECT_GT(text.red(), 150);
    EXPECT_LT(text.green(), 100);
    // The typed text is drawn in it.
    const QImage box = form->FindCB->grab().toImage();
    // The palette alone doesn't prove what is painted, so reddish pixels are counted. A pixel of
    // 200, 40, 40 counts; white fails on green and blue. More than ten are asked for, so a few
    // stray ones don't pass.
    int red = 0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x) {
            const QColor pixel = box.pixelColor(x, y);
            red += pixel.red() > 150 && pixel.green() < 100 && pixel.blue() < 100 ? 1 : 0;
        }
    EXPECT_GT(red, 10);
    qrvltest::saveScreenshot(form->TopPan, shotName("search_box_no_hits"));
}

TEST_P(NotesSearchFilterScreens, QuickFilterPanel)
{
    ASSERT_NO_FATAL_FAILURE(openWithNotes());
    ASSERT_TRUE(runFilter(form->FilterFavorite));
    ASSERT_TRUE(form->FilterPan->isVisible());
    ASSERT_TRUE(form->FilterMoreBtn->isVisible());
    EXPECT_EQ(form->FilterMoreBtn->text(), QStringLiteral("\u2807"));
    EXPECT_EQ(form->FilterMoreBtn->toolTip(), LangText(3209));
    // Every control a user reaches is named for screen readers.
    for (QWidget *control :
         {static_cast<QWidget *>(form->FilterVT), static_cast<QWidget *>(form->FilterMoreBtn),
          static_cast<QWidget *>(form->FindCB), static_cast<QWidget *>(form->FindCB->SearchButton()),
          static_cast<QWidget *>(form->FiltersPM), static_cast<QWidget *>(form->FindFieldsPM)})
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
    EXPECT_EQ(form->FilterVT->accessibleName(), LangText(3258));
    EXPECT_EQ(form->FilterRowCount(0), 2);
    EXPECT_EQ(form->FilterRowCount(1), 1);
    const QImage panel = form->FilterPan->grab().toImage();
    // The favourites filter is active, so the row of all notes isn't the chosen one and should
    // show the plain background.
    const QRect all = form->FilterVT->visualRect(filterRow(0));
    // The notebooks pane's colour behind the rows, and the count drawn at the row's right end.
    const QColor pane = form->TreesVT->viewport()->palette().color(QPalette::Base);
    EXPECT_EQ(darkPixel(pane), dark);
    EXPECT_EQ(panel.pixelColor(all.left() + 2, all.bottom() - 2), pane);
    // The strip is 30 pixels wide and starts 40 before the right edge. The count is the single
    // digit 2, hence the low limit.
    EXPECT_GT(qrvltest::inkedPixels(panel, QRect(all.right() - 40, all.top() + 2, 30, all.height() - 4)), 5) << "the count";
    qrvltest::saveScreenshot(form->TreesPan, shotName("quick_filter_panel"));
}

// The last argument names the runs, so a failure reads "/Dark" or "/Light" and not an index.
INSTANTIATE_TEST_SUITE_P(Looks, NotesSearchFilterScreens, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
