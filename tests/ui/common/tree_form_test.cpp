// The tree picker on a real database: notes, to-dos and password groups offered as parents.

#include "ui/common/tree_form.h"

#include "app/start/settings.h"
#include "app/widgets/window_look.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/pass_groups.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "main_window_database.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <memory>

namespace {

// Each test stores its items in the fresh database, reloads the edited one through loaded(), shows
// a picker with open() and then reads the rows or what OnClose recorded. Pickers hang on owner and
// point at items kept in the items list, so both have to outlive the picker.
class TreeFormTest : public MainWindowDatabaseTest
{
protected:
    // The three settings sections are copied before the first key is overwritten, so TearDown can
    // put back what was there before the test.
    void SetUp() override
    {
        MainWindowDatabaseTest::SetUp();
        m_main = Settings::MainForm;
        m_toDos = Settings::ToDos;
        m_options = Settings::Options;
        // Pointers to members let one loop set the same width for the three kinds of picker. The
        // geometry test relies on these start sizes: it expects a width of 201, and 285 as the
        // untouched to-do height.
        for (int Settings::TMainFormSection::*key :
             {&Settings::TMainFormSection::NoteTreeFormWidth, &Settings::TMainFormSection::ToDoTreeFormWidth,
              &Settings::TMainFormSection::PassTreeFormWidth})
            Settings::MainForm.*key = 201;
        for (int Settings::TMainFormSection::*key : {&Settings::TMainFormSection::NoteTreeFormHeight,
                                                     &Settings::TMainFormSection::ToDoTreeFormHeight,
                                                     &Settings::TMainFormSection::PassTreeFormHeight})
            Settings::MainForm.*key = 285;
        Settings::ToDos.DontStrike = false;
        owner = std::make_unique<QWidget>();
        owner->setGeometry(40, 40, 320, 120);
        button = new QPushButton(QStringLiteral("Parent"), owner.get());
        button->setGeometry(10, 10, 120, 24);
        owner->show();
        // The picker is placed by the button's position on the screen, so the owner has to be
        // shown first. A failed assertion here skips the test body, while TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
    }
    void TearDown() override
    {
        // The owner goes before the lists: a picker still open is its child and holds a plain
        // pointer to an item in them. The lists in turn go before the base class takes the
        // database down.
        owner.reset();
        items.clear();
        Settings::MainForm = m_main;
        Settings::ToDos = m_toDos;
        Settings::Options = m_options;
        MainWindowDatabaseTest::TearDown();
    }

    qint32 notebook(const QString &Name)
    {
        // The list is only a means to write the row. The id is read before the list goes out of
        // scope, and callers keep nothing but that number.
        TNoteTreeInfoList trees(fresh.get());
        TTreeInfo *tree = trees.AddNew();
        tree->SetName(Name);
        tree->SetidAccount(1);
        tree->Store(false);
        return qint32(tree->idTree());
    }
    // Parent 0 leaves the parent unset, which makes a note of the top level. A non-empty Page
    // gives the note one tab with that text; an empty one gives it no tab at all.
    qint64 note(qint32 Tree, const QString &Title, qint64 Parent = 0, const QString &Page = QString())
    {
        TNoteList list(fresh.get(), false);
        TNote *n = list.AddNew();
        n->SetTitle(Title);
        n->SetidTree(Tree);
        if (Parent != 0)
            n->SetidParent(Parent);
        n->Store(false);
        // The page is stored after its note, so the note's row is already there when the page is
        // written.
        if (!Page.isEmpty()) {
            TNoteTab *tab = n->Tabs().AddNew();
            tab->SetName(QStringLiteral("Page"));
            tab->SetText(Page);
            tab->Store(false);
        }
        return n->idItem();
    }
    qint32 todoList(const QString &Name)
    {
        TToDoListInfoList lists(fresh.get());
        TTreeInfo *list = lists.AddNew();
        list->SetName(Name);
        list->SetidAccount(1);
        list->Store(false);
        return qint32(list->idTree());
    }
    // Completion -1 means "do not touch", which keeps 0 usable as a real value. The tests pass 100
    // for a to-do that counts as completed.
    qint64 todo(qint32 List, const QString &Title, qint64 Parent = 0, int Completion = -1)
    {
        TToDoList list(fresh.get(), false);
        TToDo *t = list.AddNew();
        t->SetTitle(Title);
        t->SetidList(List);
        if (Parent != 0)
            t->SetidParent(Parent);
        if (Completion >= 0)
            t->SetCompletion(Completion);
        // Here the list is stored and not the single item, as the other helpers do; the id is read
        // from the item afterwards.
        list.Store(false);
        return t->idItem();
    }
    // Groups belong to no notebook or list, so a title and an optional parent are enough.
    qint64 group(const QString &Title, qint64 Parent = 0)
    {
        TPassGroupList list(fresh.get(), false);
        TPassGroup *g = list.AddNew();
        g->SetTitle(Title);
        if (Parent != 0)
            g->SetidParent(Parent);
        g->Store(false);
        return g->idItem();
    }

    // The stored item as its editor holds it: loaded into a list of its own.
    template <class List> TQRVLItem *loaded(qint64 ID)
    {
        // The list is made on the heap because the item returned from here has to stay valid after
        // the method ends.
        auto list = std::make_unique<List>(fresh.get(), false);
        list->Load(QString::number(ID));
        // Anything but exactly one loaded item gives nullptr, for example an id that is not in the
        // table. The item is fetched before the move below, which leaves the local pointer empty.
        TQRVLItem *item = list->Count() == 1 ? list->Get(0) : nullptr;
        // Moving the unique_ptr hands over ownership without moving the list itself, so the item
        // pointer stays good until TearDown clears the vector.
        items.push_back(std::move(list));
        return item;
    }

    // Item, ListID, Anchor and OnClose are set before the picker is shown, so it has its rows when
    // this returns and no close can go unrecorded. A second call replaces the pointer in picker
    // but does not delete the earlier picker; tests that open twice do that themselves.
    TTreeForm *open(TQRVLItem *Item, qint32 ListID)
    {
        picker = new TTreeForm(owner.get());
        picker->Item = Item;
        picker->ListID = ListID;
        picker->Anchor = button;
        // The result is copied while the picker still exists, so a test may delete the picker and
        // go on checking result and chosen.
        picker->OnClose = [this](TTreeForm &Picker) {
            ++closes;
            result = Picker.ModalResult;
            chosen = Picker.SelectedID;
        };
        picker->ShowAsDropDown();
        return picker;
    }

    // Every row as "parent>text" ("-" for the top level), in tree order.
    QStringList rows() const
    {
        QStringList out;
        // A std::function, because the lambda calls itself by name for the children, which a plain
        // auto lambda cannot do.
        std::function<void(QTreeWidgetItem *, const QString &)> walk = [&](QTreeWidgetItem *row,
                                                                           const QString &parent) {
            // A row is written before its children, and only its direct parent is named. Projects
            // with Plans below it and Weekly review below that gives "->Projects",
            // "Projects>Plans", "Plans>Weekly review".
            out << parent + u'>' + row->text(0);
            for (int i = 0; i < row->childCount(); ++i)
                walk(row->child(i), row->text(0));
        };
        for (int i = 0; i < picker->TreeVT->topLevelItemCount(); ++i)
            walk(picker->TreeVT->topLevelItem(i), QStringLiteral("-"));
        return out;
    }
    // Takes a copy, so the caller's list keeps its order. Used where a test cares which rows there
    // are but not how siblings are ordered.
    static QStringList sorted(QStringList List)
    {
        List.sort();
        return List;
    }
    // Gives an empty string when no row is focused, which differs from the "(None)" row being
    // focused.
    QString current() const
    {
        return picker->TreeVT->currentItem() ? picker->TreeVT->currentItem()->text(0) : QString();
    }
    // Searches the nested rows too, not just the top level. Gives nullptr when the text is missing
    // and also when two rows share it, so titles looked up this way must be unique in the tree.
    QTreeWidgetItem *rowOf(const QString &Text) const
    {
        const QList<QTreeWidgetItem *> found =
            picker->TreeVT->findItems(Text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.size() == 1 ? found[0] : nullptr;
    }

    std::unique_ptr<QWidget> owner;
    QPushButton *button = nullptr;
    // Becomes null by itself when the picker is deleted, whether by the test, by its owner or by
    // deleteLater().
    QPointer<TTreeForm> picker;
    // Keeps alive the items that pickers point to.
    std::vector<std::unique_ptr<TQRVLItemList>> items;
    // Counts over the whole test and is not reset by open(): the close of a second picker makes it
    // 2.
    int closes = 0;
    // Starts at a value that is neither 0, the result of a cancel, nor QDialog::Accepted, so a
    // picker that has not closed can be told from both.
    int result = -1;
    // Starts at -1 because 0 is a real answer: the item gets no parent.
    qint64 chosen = -1;
    const QString none = QStringLiteral("(None)");

private:
    Settings::TMainFormSection m_main;
    Settings::TToDosSection m_toDos;
    Settings::TOptionsSection m_options;
};

// Plans is edited, so Plans and Week below it are left out, as a note cannot be put under itself
// or its own descendants. Clients is left out because it lies in the other notebook.
TEST_F(TreeFormTest, NotePickerLeavesOutTheEditedNotesBranchAndOtherNotebooks)
{
    const qint32 home = notebook(QStringLiteral("Home")), work = notebook(QStringLiteral("Work"));
    const qint64 projects = note(home, QStringLiteral("Projects"));
    const qint64 plans = note(home, QStringLiteral("Plans"), projects);
    note(home, QStringLiteral("Week"), plans);
    note(home, QStringLiteral("Archive"));
    note(work, QStringLiteral("Clients"));

    open(loaded<TNoteList>(plans), home);
    ASSERT_EQ(picker->Kind(), TTreeFormKind::Note);
    // Compared sorted, since the order of Projects and Archive is not the point here; the next
    // check pins "(None)" to the first place.
    EXPECT_EQ(sorted(rows()), sorted({"->" + none, "->Projects", "->Archive"}));
    EXPECT_EQ(rows().first(), "->" + none);
    // The note's own parent is focused.
    EXPECT_EQ(current(), QStringLiteral("Projects"));
    // SelectedID follows the focused row at once, before anything is accepted.
    EXPECT_EQ(picker->SelectedID, projects);
    EXPECT_TRUE(picker->OKBtn->isEnabled());
    qrvltest::saveScreenshot(picker, QStringLiteral("tree_picker_notes"));
}

TEST_F(TreeFormTest, NoteWhoseParentLiesOutsideTheNotebookStartsOnNoParent)
{
    const qint32 home = notebook(QStringLiteral("Home")), work = notebook(QStringLiteral("Work"));
    const qint64 projects = note(home, QStringLiteral("Projects"));
    const qint64 plans = note(home, QStringLiteral("Plans"), projects);
    note(work, QStringLiteral("Clients"));
    // The properties dialog switched the note to another notebook: the old parent is not there.
    open(loaded<TNoteList>(plans), work);
    EXPECT_EQ(sorted(rows()), sorted({"->" + none, "->Clients"}));
    EXPECT_EQ(current(), none);
    // "(None)" stands for id 0, and that is what the picker falls back to although the stored note
    // still names Projects as its parent.
    EXPECT_EQ(picker->SelectedID, 0);
    // OK can be used on "(None)": accepting it reports 0, which differs from the -1 that chosen
    // starts with.
    picker->OKBtn->click();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(chosen, 0);
}

TEST_F(TreeFormTest, TypedSearchLiftsMatchesToTheTopAndEnterTakesTheFocusedOne)
{
    const qint32 home = notebook(QStringLiteral("Home"));
    const qint64 projects = note(home, QStringLiteral("Projects"));
    const qint64 plans = note(home, QStringLiteral("Plans"), projects);
    const qint64 week = note(home, QStringLiteral("Weekly review"), plans);
    const qint64 archive = note(home, QStringLiteral("Archive"));

    open(loaded<TNoteList>(archive), home);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    // The edited note, Archive, is missing. The rows are compared in order here, because the
    // checks below depend on how a search rearranges them.
    EXPECT_EQ(rows(), (QStringList{"->" + none, "->Projects", "Projects>Plans", "Plans>Weekly review"}));
    EXPECT_TRUE(picker->SearchEd->hasFocus());

    // Capitals find "Plans", so case does not matter. The match is shown at the top level without
    // Projects above it, and Weekly review disappears although it lies below Plans, because its
    // own text does not match.
    QTest::keyClicks(picker->SearchEd, QStringLiteral("PLA"));
    EXPECT_EQ(rows(), (QStringList{"->Plans"}));
    EXPECT_EQ(current(), QStringLiteral("Plans"));
    // Without this the typed letters would be added to the old ones and the search would be for
    // "PLAweek".
    picker->SearchEd->clear();
    QTest::keyClicks(picker->SearchEd, QStringLiteral("week"));
    EXPECT_EQ(rows(), (QStringList{"->Weekly review"}));
    EXPECT_EQ(current(), QStringLiteral("Weekly review"));
    EXPECT_EQ(closes, 0);

    // The key goes to the search field and not to the tree, so the focused match is taken without
    // leaving the field.
    QTest::keyClick(picker->SearchEd, Qt::Key_Return);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(chosen, week);
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(TreeFormTest, SearchWithoutMatchesDisablesOK)
{
    const qint32 home = notebook(QStringLiteral("Home"));
    const qint64 archive = note(home, QStringLiteral("Archive"));
    note(home, QStringLiteral("Projects"));
    open(loaded<TNoteList>(archive), home);
    QTest::keyClicks(picker->SearchEd, QStringLiteral("zzz"));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(picker->OKBtn->isEnabled());
    // With no row left there is nothing to accept: Enter leaves the picker open and closes stays
    // 0. Escape still works and reports 0.
    QTest::keyClick(picker->SearchEd, Qt::Key_Return);
    EXPECT_EQ(closes, 0);
    QTest::keyClick(picker->SearchEd, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(result, 0);
}

TEST_F(TreeFormTest, EscapeCancelsAndDoubleClickAccepts)
{
    const qint32 home = notebook(QStringLiteral("Home"));
    const qint64 projects = note(home, QStringLiteral("Projects"));
    const qint64 archive = note(home, QStringLiteral("Archive"));

    open(loaded<TNoteList>(archive), home);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    // Archive lies at the top level, so the picker starts on "(None)". One press of Down moves the
    // focus into the tree and the current row on to Projects.
    QTest::keyClick(picker->SearchEd, Qt::Key_Down);
    EXPECT_TRUE(picker->TreeVT->hasFocus());
    EXPECT_EQ(current(), QStringLiteral("Projects"));
    QTest::keyClick(picker->TreeVT, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(result, 0);
    // Clears the QPointer as well, and the second picker starts without the first one around. The
    // count in closes stays at 1.
    delete picker;

    open(loaded<TNoteList>(archive), home);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    QTreeWidgetItem *row = rowOf(QStringLiteral("Projects"));
    ASSERT_NE(row, nullptr);
    // visualItemRect() gives viewport coordinates, so the clicks below are sent to the viewport
    // and not to the tree widget itself.
    const QPoint at = picker->TreeVT->visualItemRect(row).center();
    QTest::mouseClick(picker->TreeVT->viewport(), Qt::LeftButton, {}, at);
    // Still the 1 from the first picker: a single click selects a row but does not close.
    EXPECT_EQ(closes, 1);
    QTest::mouseDClick(picker->TreeVT->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(chosen, projects);
}

TEST_F(TreeFormTest, TurningToAnotherProgramCancels)
{
    const qint32 home = notebook(QStringLiteral("Home"));
    const qint64 archive = note(home, QStringLiteral("Archive"));
    note(home, QStringLiteral("Projects"));
    open(loaded<TNoteList>(archive), home);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    // A real row is focused first, so the result 0 below shows a cancel and not merely that
    // nothing was chosen.
    picker->TreeVT->setCurrentItem(rowOf(QStringLiteral("Projects")));
    // The application's own signal is emitted by hand, so the test does not need another program
    // to take the focus.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(picker->isVisible());
    // Once closed, coming back changes nothing.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(closes, 1);
}

TEST_F(TreeFormTest, CompletedToDosAreOfferedOnlyWhileTheListShowsThem)
{
    const qint32 list = todoList(QStringLiteral("Chores"));
    todo(list, QStringLiteral("Call plumber"));
    todo(list, QStringLiteral("Paint fence"), 0, 100);
    // Tidy garage is the edited to-do, so neither it nor Sort tools below it may be offered. Buy
    // bread is left out because it belongs to another list.
    const qint64 edited = todo(list, QStringLiteral("Tidy garage"));
    todo(list, QStringLiteral("Sort tools"), edited);
    const qint64 other = todoList(QStringLiteral("Errands"));
    todo(qint32(other), QStringLiteral("Buy bread"));

    open(loaded<TToDoList>(edited), list);
    ASSERT_EQ(picker->Kind(), TTreeFormKind::ToDo);
    EXPECT_EQ(rows(), (QStringList{"->" + none, "->Call plumber", "->Paint fence"}));
    QTreeWidgetItem *done = rowOf(QStringLiteral("Paint fence"));
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->font(0).strikeOut());
    EXPECT_EQ(done->foreground(0).color(), QColor(0x80, 0x80, 0x80));
    EXPECT_FALSE(rowOf(QStringLiteral("Call plumber"))->font(0).strikeOut());
    qrvltest::saveScreenshot(picker, QStringLiteral("tree_picker_todos"));
    picker->CancelBtn->click();
    EXPECT_EQ(closes, 1);
    delete picker;

    {
        // Stores the hide flag in this list's own view, in a scope that ends before the next
        // picker is built. That picker then leaves out Paint fence, which is at 100, and keeps
        // Call plumber.
        TToDoView view(fresh.get(), TToDoView::ModuleView);
        view.Load(list);
        view.SetHideCompleted(true);
        view.Store();
    }
    open(loaded<TToDoList>(edited), list);
    EXPECT_EQ(rows(), (QStringList{"->" + none, "->Call plumber"}));
}

TEST_F(TreeFormTest, DontStrikeLeavesCompletedToDosGreyOnly)
{
    // Set before the picker is opened, because the rows get their font while it is being filled.
    // TearDown puts the setting back.
    Settings::ToDos.DontStrike = true;
    const qint32 list = todoList(QStringLiteral("Chores"));
    todo(list, QStringLiteral("Paint fence"), 0, 100);
    const qint64 edited = todo(list, QStringLiteral("Tidy garage"));
    open(loaded<TToDoList>(edited), list);
    QTreeWidgetItem *done = rowOf(QStringLiteral("Paint fence"));
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->font(0).strikeOut());
    EXPECT_EQ(done->foreground(0).color(), QColor(0x80, 0x80, 0x80));
}

TEST_F(TreeFormTest, PasswordGroupPickerOffersEveryGroupButTheGroupsBranch)
{
    const qint64 bank = group(QStringLiteral("Bank"));
    const qint64 cards = group(QStringLiteral("Cards"), bank);
    group(QStringLiteral("Online"), cards);
    group(QStringLiteral("Mail"));
    const qint64 shops = group(QStringLiteral("Shops"), bank);

    // Password groups take their parent whatever ListID says.
    open(loaded<TPassGroupList>(cards), 12345);
    ASSERT_EQ(picker->Kind(), TTreeFormKind::PassGroup);
    // Cards is edited, so it and Online below it are missing, while its sibling Shops stays under
    // Bank. Mail shows that groups outside that branch are offered too.
    EXPECT_EQ(rows(), (QStringList{"->" + none, "->Bank", "Bank>Shops", "->Mail"}));
    EXPECT_EQ(current(), QStringLiteral("Bank"));
    // Group rows have no menu, unlike the note rows, whose open entry is tested below.
    EXPECT_EQ(picker->TreeVT->contextMenuPolicy(), Qt::NoContextMenu);
    picker->TreeVT->setCurrentItem(rowOf(QStringLiteral("Shops")));
    picker->OKBtn->click();
    EXPECT_EQ(chosen, shops);
    EXPECT_EQ(result, int(QDialog::Accepted));
}

TEST_F(TreeFormTest, OpenEntryOpensTheItemThroughTheMainWindowAfterClosing)
{
    const qint32 home = notebook(QStringLiteral("Home"));
    const qint64 projects = note(home, QStringLiteral("Projects"));
    const qint64 archive = note(home, QStringLiteral("Archive"));
    QList<qint64> opened;
    int closesWhenOpened = -1;
    // Stands in for the main window. It refers to locals of this test, so it is taken out again
    // before the test ends.
    MainWindowServices().EditItem = [&](qint64 ID, int Type, bool Deleted, const QString &, TUndoStack *) {
        opened << ID;
        // Keeps the number of closes at the moment the item is opened. The value 1 checked below
        // proves that the picker had closed first, and not just by the end.
        closesWhenOpened = closes;
        EXPECT_EQ(Type, -1);
        EXPECT_FALSE(Deleted);
    };

    open(loaded<TNoteList>(archive), home);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    const auto menuAt = [&](const QString &Text) {
        QTreeWidgetItem *row = rowOf(Text);
        EXPECT_NE(row, nullptr);
        // The request is emitted directly with the middle of the row, in viewport coordinates, as
        // a right click there would give it.
        emit picker->TreeVT->customContextMenuRequested(picker->TreeVT->visualItemRect(row).center());
        EXPECT_TRUE(qrvltest::waitUntil([&] { return picker->TreePM->isVisible(); }));
        // Asking for the menu also focuses the row below the pointer, so the entry acts on that
        // row and not on the one focused before.
        EXPECT_EQ(current(), Text);
    };
    // "(None)" has no item behind it, so there is nothing to open.
    menuAt(none);
    EXPECT_FALSE(picker->OpenMI->isEnabled());
    picker->TreePM->close();
    menuAt(QStringLiteral("Projects"));
    ASSERT_TRUE(picker->OpenMI->isEnabled());
    picker->OpenMI->trigger();
    EXPECT_EQ(opened, QList<qint64>{projects});
    EXPECT_EQ(closesWhenOpened, 1);
    // Opening an entry counts as a cancel: the edited note's parent is not changed by it.
    EXPECT_EQ(result, 0);

    // Without a main window there is nothing to open with.
    MainWindowServices().EditItem = nullptr;
    delete picker;
    open(loaded<TNoteList>(archive), home);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    menuAt(QStringLiteral("Projects"));
    EXPECT_FALSE(picker->OpenMI->isEnabled());
    picker->TreePM->close();
}

TEST_F(TreeFormTest, HintShowsTheNotesTextWithItsPages)
{
    const qint32 home = notebook(QStringLiteral("Home"));
    // The searched words are only in the page and not in the title, so finding them in the hint
    // shows that the page was read.
    note(home, QStringLiteral("Projects"), 0, QStringLiteral("Budget for the spring garden"));
    const qint64 archive = note(home, QStringLiteral("Archive"));
    open(loaded<TNoteList>(archive), home);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    QTreeWidgetItem *row = rowOf(QStringLiteral("Projects"));
    ASSERT_NE(row, nullptr);
    // A point of its own per run: the hint ignores the point it was last asked for.
    static int run = 0;
    // The counter lives as long as the process, so repeated runs in one process shift the point by
    // 0 to 39 pixels and then start over.
    const QPoint at = picker->TreeVT->visualItemRect(row).center() + QPoint(run++ % 40, 0);
    // The real cursor and the move event are put on the same point, so it makes no difference
    // which of them the hint code asks.
    QCursor::setPos(picker->TreeVT->viewport()->mapToGlobal(at));
    QTest::mouseMove(picker->TreeVT->viewport(), at);
    QLabel *hint = nullptr;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        // The hint is a top-level window of its own and not a child of the picker, so it is looked
        // up by its object name.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("PopupHintWindow") && w->isVisible())
                hint = static_cast<QLabel *>(w);
        return hint != nullptr;
    }));
    EXPECT_TRUE(hint->text().contains(QStringLiteral("Budget for the spring garden")))
        << hint->text().toStdString();
    // The hint stands 8 pixels to the right of the pointer and 16 below it.
    EXPECT_EQ(hint->geometry().topLeft(), picker->TreeVT->viewport()->mapToGlobal(at) + QPoint(8, 16));
    picker->CancelBtn->click();
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(TreeFormTest, OpensAboveAButtonNearTheScreensBottomAndGrowsFromItsTop)
{
    const QRect screen = owner->screen()->availableGeometry();
    // With the owner 100 pixels above the bottom and the button ending 34 pixels below the owner's
    // top, about 66 pixels are left under the button, far too few for a picker 300 high.
    const QPoint corner(screen.left() + 40, screen.bottom() - 100);
    owner->move(corner);
    // A window manager may carry out the move later, and the button's position is only right once
    // it has.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return owner->frameGeometry().topLeft() == corner; }));
    const qint32 home = notebook(QStringLiteral("Home"));
    const qint64 archive = note(home, QStringLiteral("Archive"));
    Settings::MainForm.NoteTreeFormHeight = 300;

    open(loaded<TNoteList>(archive), home);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    EXPECT_TRUE(picker->ShownAbove());
    const QPoint anchor = button->mapToGlobal(QPoint(0, 0));
    // The picker ends where the button begins: it starts 300 above the button's top and is 300
    // high. The width is the 201 from SetUp.
    EXPECT_EQ(picker->geometry(), QRect(anchor.x(), anchor.y() - 300, 201, 300));

    // A press on the top edge (the free one here) and a drag upwards.
    const auto send = [&](QEvent::Type Type, QPoint Local, Qt::MouseButtons Buttons) {
        // The event is built by hand because it needs points outside the picker during a drag. By
        // Qt's convention a move names no button as its cause, only the buttons held.
        QMouseEvent e(Type, QPointF(Local), QPointF(picker->mapToGlobal(Local)),
                      Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(picker, &e);
    };
    const int top = picker->geometry().top();
    send(QEvent::MouseButtonPress, QPoint(100, 2), Qt::LeftButton);
    // The edge goes to the pointer and does not keep the 2 pixels between them at the press. The
    // pointer ends 38 above the old top, so the top moves by 38 and the height becomes 300 + 38 =
    // 338.
    send(QEvent::MouseMove, QPoint(100, 2 - 40), Qt::LeftButton);
    // The picker has moved by now, so the same local point lies another 38 pixels higher on the
    // screen. The height stays 338, so the release itself does not resize.
    send(QEvent::MouseButtonRelease, QPoint(100, 2 - 40), Qt::NoButton);
    EXPECT_EQ(picker->geometry().top(), top - 38);
    EXPECT_EQ(picker->geometry().bottom(), anchor.y() - 1);
    EXPECT_EQ(Settings::MainForm.NoteTreeFormHeight, 338);
    // The side by the button does not move.
    send(QEvent::MouseButtonPress, QPoint(100, picker->height() - 2), Qt::LeftButton);
    // A drag of 32 pixels down from the lower edge, which touches the button while the picker
    // stands above it, leaves the height at 338.
    send(QEvent::MouseMove, QPoint(100, picker->height() + 30), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(100, picker->height() + 30), Qt::NoButton);
    EXPECT_EQ(picker->height(), 338);
    // Another class keeps its own size.
    EXPECT_EQ(Settings::MainForm.ToDoTreeFormHeight, 285);
}

TEST_F(TreeFormTest, ClickOnTheParentButtonClosesThePickerWithoutReopeningIt)
{
    const qint32 home = notebook(QStringLiteral("Home"));
    const qint64 archive = note(home, QStringLiteral("Archive"));
    TQRVLItem *item = loaded<TNoteList>(archive);
    // A clock moved by hand, read by the guard through the lambda, so the quiet time passes
    // without waiting.
    qint64 now = 5000;
    TPickerReopenGuard guard([&] { return now; });
    // The caller's own pointer, forgotten when the picker closes, as an editor keeps it.
    TTreeForm *shown = nullptr;
    int opens = 0, refused = 0;
    QObject::connect(button, &QPushButton::clicked, [&] {
        // While a picker is shown a click does nothing, and it is not counted as refused either.
        if (shown)
            return;
        if (!guard.MayOpen()) {
            ++refused;
            return;
        }
        ++opens;
        shown = open(item, home);
        // Replaces the handler set by open(), so result and chosen are not filled in this test;
        // only closes goes on counting.
        picker->OnClose = [&](TTreeForm &Picker) {
            ++closes;
            shown = nullptr;
            guard.Closed();
            // Deleted later because this runs inside a call from the picker, which still needs its
            // own object until that call has returned.
            Picker.deleteLater();
        };
    });
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(opens, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    ASSERT_EQ(QApplication::activePopupWidget(), picker.data());

    // The press outside goes through the window system, as a user's click does, and closes it.
    // Where the windowing system hands that press on to the button, the guard refuses the click.
    QTest::mouseClick(owner->windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    EXPECT_EQ(closes, 1);
    // deleteLater() takes effect only in the event loop, so the pointer is polled until it is
    // null.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return picker.isNull(); }));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(opens, 1);
    // A click within the quiet time does nothing; the next one after it opens the picker again.
    now += TPickerReopenGuard::QuietMs - 1;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opens, 1);
    // At least 1, because the earlier press may have reached the button as well and then been
    // refused too.
    EXPECT_GE(refused, 1);
    now += 1;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opens, 2);
    ASSERT_FALSE(picker.isNull());
    picker->CancelBtn->click();
    EXPECT_EQ(closes, 2);
}

TEST_F(TreeFormTest, DarkLook)
{
    const int theme = Settings::Options.Theme;
    Settings::Options.Theme = 1;
    // The look belongs to the whole program, so it is applied before the picker is built and the
    // picker comes up in the dark colours.
    ApplyProgramLook(true);
    const qint32 home = notebook(QStringLiteral("Home"));
    const qint64 projects = note(home, QStringLiteral("Projects"));
    note(home, QStringLiteral("Plans"), projects);
    const qint64 archive = note(home, QStringLiteral("Archive"));
    open(loaded<TNoteList>(archive), home);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    EXPECT_EQ(picker->TreeVT->palette().color(QPalette::Base), QColor(0x36, 0x36, 0x36));
    EXPECT_EQ(picker->SearchEd->palette().color(QPalette::Base), QColor(0x36, 0x36, 0x36));
    qrvltest::saveScreenshot(picker, QStringLiteral("tree_picker_dark"));
    picker->CancelBtn->click();
    Settings::Options.Theme = theme;
    // TearDown only restores the settings and does not apply them. Without this call the tests
    // that follow would run in the dark look.
    ApplyProgramLook(false);
}

} // namespace
