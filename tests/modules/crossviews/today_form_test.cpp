// The Today window on a real database: which panes show and where the anniversaries go, the New
// button's entries as modules are switched off, the customised-view bar, the to-do pane handed the
// Today filter, and the messages pane's one recount per burst of new mail.

#include "tests/modules/crossviews/today_form_fixture.h"

#include "app/core/language.h"
#include "db/db_events.h"
#include "mail/model/mail_events.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <QTreeView>

namespace {

// Checks the window from outside, by looking up its widgets by object name, and from inside,
// through the panes it hands out. The helper returns null for an unknown name, so the names in the
// tests have to match those set in the window. A test prepares the data and settings, calls open()
// from the fixture, and calls it again when a change needs a fresh window. Clicks and editor
// requests are caught by lambdas in the service structs, while pane refreshes are followed through
// signals.
QWidget *todayTestChild(QWidget *Form, const char *Name)
{
    return Form->findChild<QWidget *>(QString::fromLatin1(Name));
}

TEST_F(TodayFormTest, FourPanesWithTheirItems)
{
    fillDatabase();
    open();
    const TTodayPaneLayout &l = form->PaneLayout();
    EXPECT_TRUE(l.TasksVisible && l.ToDosVisible && l.EdgeVisible);
    EXPECT_EQ(l.ToDosWidth, 300);
    EXPECT_EQ(l.EdgeWidth, 250);
    // An account row followed by its Inbox: Rows()[0] holds the account, Rows()[1] the folder.
    ASSERT_EQ(form->MessagesSubForm()->Rows().size(), 2u);
    EXPECT_EQ(form->MessagesSubForm()->Rows()[1].Folder->UnreadCount(), 3);
    ASSERT_EQ(form->ContSubForm()->Dates().size(), 1u);
    EXPECT_EQ(form->ContSubForm()->Dates()[0]->FullName, QStringLiteral("Anna Berg"));
    // With the mail column on, the anniversaries share the edge pane with it; the next test covers
    // the other places.
    EXPECT_EQ(todayTestChild(form.get(), "ContPan")->parentWidget(), todayTestChild(form.get(), "EdgePan"));
    const auto *events = form->TasksSubForm()->findChild<QListWidget *>();
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->count(), 1);
    // An event row may have other text before the title, so just the end is compared, while a
    // to-do row must equal its title.
    EXPECT_TRUE(events->item(0)->text().endsWith(QStringLiteral("Dentist")));
    const auto *toDos = form->ToDosSubForm()->findChild<QListWidget *>();
    ASSERT_NE(toDos, nullptr);
    ASSERT_EQ(toDos->count(), 1);
    EXPECT_EQ(toDos->item(0)->text(), QStringLiteral("Pay the rent"));
}

TEST_F(TodayFormTest, AnniversariesMoveWithThePanesAndHideWhenEmpty)
{
    fillDatabase();
    // Host is the object name of the panel that must hold the anniversaries. The cases switch the
    // panes off one by one, so the anniversaries move from the to-dos to the events and finally
    // take the whole area.
    const struct
    {
        const char *Name;
        bool Task, ToDo, Mail;
        const char *Host;
        int Height; // 0: not fixed
    } cases[] = {
        {"mail off: under the to-dos", true, true, false, "ToDosPan", 150},
        {"only events: under them", true, false, false, "TasksPan", 157},
        {"alone: the whole area", false, false, false, "Panel2", 0},
    };
    for (const auto &c : cases) {
        Settings::Today.Task = c.Task;
        Settings::Today.ToDo = c.ToDo;
        Settings::Today.Mail = c.Mail;
        // A new window per case, opened after the three settings have been changed.
        open();
        QWidget *cont = todayTestChild(form.get(), "ContPan");
        EXPECT_TRUE(cont->isVisible()) << c.Name;
        EXPECT_EQ(cont->parentWidget(), todayTestChild(form.get(), c.Host)) << c.Name;
        if (c.Height)
            EXPECT_EQ(cont->height(), c.Height) << c.Name;
        else
            EXPECT_GT(cont->height(), 500) << c.Name;
        // The edge pane goes with the mail setting, even though the anniversaries stay visible
        // elsewhere.
        EXPECT_EQ(todayTestChild(form.get(), "EdgePan")->isVisible(), c.Mail) << c.Name;
    }
    // Without birthdays in the coming days the pane hides even with "Anniversaries" on.
    db->ExecSQLStrings(1, QStringLiteral("delete from Contacts"), false, false);
    // The SQL statement bypasses the contact lists, so the shared dates have to be marked out of
    // date by hand, or the window could still show Anna.
    SetContactDatesDirty(true);
    // The settings of the last case still apply: without the birthday, the pane that had the whole
    // area must now be hidden.
    open();
    EXPECT_FALSE(todayTestChild(form.get(), "ContPan")->isVisible());
}

TEST_F(TodayFormTest, AnniversariesBesideAnEmptyMailPaneKeepTheWindowSize)
{
    // No folder on the Today page: the messages tree wants hardly any room, so the anniversaries
    // take the rest of the edge pane, which must never push the window to grow.
    storeBirthday(QStringLiteral("Anna Berg"),
                  QDate::currentDate().addYears(-40).toString(qrvl::GlobalFormatSettings().ShortDateFormat));
    // The low window matters as much as the normal one, since there the edge pane has little
    // height to give away.
    for (const QSize size : {QSize(1100, 640), QSize(900, 420)}) {
        open(size.width(), size.height());
        ASSERT_TRUE(todayTestChild(form.get(), "ContPan")->isVisible());
        // Several rounds of events, because a layout that pushes the window larger may do so a
        // little at a time.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        EXPECT_EQ(form->size(), size);
        QWidget *edge = todayTestChild(form.get(), "EdgePan");
        // The pane's geometry is relative to its parent, so its bottom edge can be compared
        // directly with the height of the edge pane.
        EXPECT_LE(todayTestChild(form.get(), "ContPan")->geometry().bottom(), edge->height());
    }
}

TEST_F(TodayFormTest, SplitterMovesLeaveTheOtherPanesTheirRoom)
{
    fillDatabase();
    open();
    QSplitter *splitter = form->Splitter();
    // The limits below are measured against the panel that holds the panes, not against the
    // window.
    const int width = todayTestChild(form.get(), "Panel2")->width();
    const QList<int> before = splitter->sizes();
    ASSERT_EQ(before.size(), 3);
    // The to-do pane dragged far to the left keeps room for the events beside the mail.
    splitter->setSizes({0, width - before[2], before[2]});
    // QSplitter does not emit splitterMoved for setSizes(), so the handler is called directly. The
    // second argument is the handle: 1 lies between events and to-dos, 2 between to-dos and mail.
    form->SplitterMoved(0, 1);
    const QList<int> moved = splitter->sizes();
    // At least 228 pixels must remain for the events. With a panel of 1100 and mail at 250, the
    // to-dos could take at most 1100 - 228 - 250 = 622.
    EXPECT_LE(moved[1], width - 228 - moved[2]);
    // The drag is cut down to the limit and not undone: the to-dos still end up wider than before.
    EXPECT_GT(moved[1], before[1]);
    // The setting must hold the corrected width, not the one that was dragged to.
    EXPECT_EQ(Settings::MainForm.TodayToDosWidth, moved[1]);
    // The mail column dragged over the to-dos is refused: the last sizes come back.
    splitter->setSizes({0, 0, width});
    form->SplitterMoved(0, 2);
    // The sizes to return to are the corrected ones from the first drag, not those the window
    // opened with.
    EXPECT_EQ(splitter->sizes(), moved);
    // Without the to-dos the mail column is limited instead.
    Settings::Today.ToDo = false;
    open();
    // Fetched again, because open() has deleted the former window together with its splitter.
    splitter = form->Splitter();
    splitter->setSizes({0, 0, width});
    form->SplitterMoved(0, 2);
    const QList<int> alone = splitter->sizes();
    // With the to-dos off, 225 pixels stay reserved. A panel of 1100 would let the mail column
    // grow to 875.
    EXPECT_LE(alone[2], width - 225);
    // The lower bound shows that the drag was shortened and not refused, as it was with the to-dos
    // on.
    EXPECT_GT(alone[2], 600);
    EXPECT_EQ(Settings::MainForm.TodayMessagesWidth, alone[2]);
}

TEST_F(TodayFormTest, NewButtonTakesTheFirstEnabledModule)
{
    // DisabledModules lists indexes into ModuleEnabled, with -1 filling unused places. TextNo is
    // the language text the button must show.
    const struct
    {
        const char *Name;
        int DisabledModules[2];
        int TextNo;
        bool NewToDo2;
    } cases[] = {
        {"all enabled", {-1, -1}, 2220, true},
        {"calendar off", {1, -1}, 2221, false},
        {"calendar and to-dos off", {1, 2}, 2222, false},
    };
    for (const auto &c : cases) {
        // Everything is switched on again first, so that a case does not inherit the modules its
        // predecessor disabled.
        ModuleEnabled.fill(true);
        for (int m : c.DisabledModules)
            if (m >= 0)
                ModuleEnabled[size_t(m)] = false;
        open();
        auto *button = form->findChild<QToolButton *>(QStringLiteral("NewItemBtn"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), LangText(c.TextNo)) << c.Name;
        QStringList shown;
        // Entries of disabled modules may remain in the menu as hidden actions, so just the
        // visible ones are collected.
        for (QAction *a : button->menu()->actions())
            if (a->isVisible())
                shown << a->text();
        EXPECT_FALSE(shown.contains(button->text())) << c.Name << ": the button's own entry leaves the menu";
        // The separate to-do button shows just while New itself makes events. With the calendar
        // off, New makes to-dos and the second button would repeat it.
        EXPECT_EQ(form->findChild<QAction *>(QStringLiteral("NewToDo2TBI"))->isVisible(), c.NewToDo2)
            << c.Name;
    }
    // No default mail account: the new-message entry is there but disabled.
    ModuleEnabled.fill(true);
    // The test stores no mail account, so there is none to write from. The entry is recognised by
    // its data value, 7, not by its text.
    open();
    for (QAction *a : form->findChild<QToolButton *>(QStringLiteral("NewItemBtn"))->menu()->actions())
        if (a->data().toInt() == 7) {
            EXPECT_TRUE(a->isVisible());
            EXPECT_FALSE(a->isEnabled());
        }
}

TEST_F(TodayFormTest, NewButtonOpensTheEditorOfItsItemType)
{
    QList<int> asked;
    MainWindowServices().EditItem = [&](qint64 Id, int Type, bool, const QString &, TUndoStack *) {
        // Id 0 asks for a new item; an existing one would come with its own id.
        EXPECT_EQ(Id, 0);
        asked << Type;
    };
    open();
    form->findChild<QToolButton *>(QStringLiteral("NewItemBtn"))->click();
    form->findChild<QAction *>(QStringLiteral("NewToDo2TBI"))->trigger();
    // In click order: the New button asks for type 3 and the to-do button for type 4.
    EXPECT_EQ(asked, (QList<int>{3, 4}));
}

TEST_F(TodayFormTest, CustomizedBarNamesTheFiltersAndClosesForGood)
{
    // One filter comes from the settings and one from a service hook; the bar has to collect both,
    // with the private one named first.
    Settings::Today.TasksHideCompl = true;
    TodayServices().PrivateItemsHidden = [] { return true; };
    open();
    auto *bar = todayTestChild(form.get(), "CustomizedPnl");
    auto *label = form->findChild<QLabel *>(QStringLiteral("CustomizedLbl"));
    ASSERT_TRUE(bar->isVisible());
    // The link colour is cut out so that the comparison covers wording and link targets. text()
    // returns a copy, so the label itself does not change.
    EXPECT_EQ(label->text().remove(QStringLiteral(" style=\"color:#003399\"")),
              QStringLiteral("Customized view: <a href=\"private\">private hidden</a>, "
                             "<a href=\"completed_tasks\">completed events hidden</a>"));
    form->findChild<QToolButton *>(QStringLiteral("CustHideBtn"))->click();
    EXPECT_FALSE(bar->isVisible());
    // A further filter would give the bar something new to say, so the refresh that follows is a
    // real test of whether it stays closed.
    Settings::Today.HideCompl = true;
    form->UpdateData();
    EXPECT_FALSE(bar->isVisible()) << "closed until the program ends, whatever filters change";
}

TEST_F(TodayFormTest, ToDoPaneFactoryGetsTheTodayFilter)
{
    // The two due dates lie on either side of the default preview: 2.5 days ahead is shown, 3.5 is
    // not.
    const qint64 soon = storeToDo(QStringLiteral("soon"), today() + 2.5);
    const qint64 later = storeToDo(QStringLiteral("later"), today() + 3.5);
    TTodayToDoVisible handed;
    TodayServices().CreateToDosPane = [&](QWidget *Parent, TDB &DB, TUndoStack *Undo,
                                          TTodayToDoVisible Visible) {
        EXPECT_NE(Undo, nullptr);
        handed = Visible;
        return CreateTodayLeastToDosPane(Parent, DB, [Visible](TToDo &T) { return Visible(T, 0, 2, {}); });
    };
    open();
    ASSERT_TRUE(handed);
    TToDoList list(db.get(), false);
    list.Load(QStringLiteral("%1,%2").arg(soon).arg(later));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_TRUE(handed(*list.Get(0), 0, 2, {}));
    EXPECT_FALSE(handed(*list.Get(1), 0, 2, {}));
    // The last argument is a search text. The same to-do passed with an empty one, but its title
    // "soon" does not contain "rent".
    EXPECT_FALSE(handed(*list.Get(0), 0, 2, QStringLiteral("rent")));
    // Neither the window nor the filter is made again: the copy taken earlier has to accept the
    // later to-do once the preview is 4 days.
    Settings::Today.ToDosPreview = 4;
    EXPECT_TRUE(handed(*list.Get(1), 0, 2, {})) << "the filter reads the settings when it runs";
}

TEST_F(TodayFormTest, ABurstOfNewMailMakesOneRecount)
{
    fillDatabase();
    open();
    TMessagesSubForm *pane = form->MessagesSubForm();
    ASSERT_EQ(pane->Rows().size(), 2u);
    TMailFolder *inbox = pane->Rows()[1].Folder;
    // Two spies tell a recount of one folder from a rebuild of the whole pane; new mail in a
    // folder already listed must cause just the first.
    QSignalSpy recounts(pane, &TMessagesSubForm::FolderRecounted);
    QSignalSpy rebuilds(pane, &TMessagesSubForm::Rebuilt);
    TMailAccount *work = nullptr;
    for (int i = 0; i < accounts->Count(); ++i)
        if (accounts->Get(i)->Name() == QStringLiteral("Work"))
            work = accounts->Get(i);
    ASSERT_NE(work, nullptr);
    // Stored before the posts, so that the recount has something to find. Storing alone does not
    // change the folder's count in memory.
    storeMessage(*work, mftInbox, true);
    QElapsedTimer posted;
    posted.start();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(TMailEvents::Instance().PostTodayNewMail(inbox->idItem()));
    // The posts count as one burst only if they come quickly. On a stalled machine the timer could
    // fire between them and two recounts would be correct, so the test stops here.
    ASSERT_LT(posted.elapsed(), 200);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return recounts.count() > 0; }));
    // Nothing else is queued: the tick that recounted did not start the timer again.
    EXPECT_FALSE(pane->findChild<QTimer *>(QStringLiteral("UpdateMessagesTimer"))->isActive());
    EXPECT_EQ(recounts.count(), 1);
    EXPECT_EQ(rebuilds.count(), 0);
    EXPECT_EQ(recounts.at(0).at(0).toLongLong(), inbox->idItem());
    // The three unread messages of fillDatabase() plus the one just stored.
    EXPECT_EQ(inbox->UnreadCount(), 4);
}

TEST_F(TodayFormTest, NewMailForAnUnknownFolderRebuildsThePane)
{
    fillDatabase();
    open();
    TMessagesSubForm *pane = form->MessagesSubForm();
    QSignalSpy rebuilds(pane, &TMessagesSubForm::Rebuilt);
    // No row has this folder id, so there is no single count to refresh. The post still returns
    // true, because the visible pane takes the report.
    ASSERT_TRUE(TMailEvents::Instance().PostTodayNewMail(987654));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds.count() > 0; }));
    EXPECT_EQ(pane->Rows().size(), 2u);
    // A hidden pane takes no reports: the next refresh rebuilds it.
    form->hide();
    // False tells the sender that nobody took the report.
    EXPECT_FALSE(TMailEvents::Instance().PostTodayNewMail(987654));
}

} // namespace

namespace {

// The user clicks a folder row, an account row and a birthday: each shows its record in its
// module.
TEST_F(TodayFormTest, ClickingARowShowsItsRecord)
{
    fillDatabase();
    QList<QPair<int, qint64>> shown;
    MainWindowServices().SelectRecord = [&](int ViewMode, qint64 ID, const QString &) {
        shown.append({ViewMode, ID});
    };
    open();
    TMessagesSubForm *messages = form->MessagesSubForm();
    ASSERT_EQ(messages->Rows().size(), 2u);
    QTreeView *tree = messages->List();
    // The account is the top-level row and the Inbox its first child, matching Rows()[0] and
    // Rows()[1].
    const QModelIndex account = tree->model()->index(0, 0);
    const QModelIndex inbox = tree->model()->index(0, 0, account);
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // tree itself.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(inbox).center());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(account).center());
    QListView *dates = form->ContSubForm()->List();
    QTest::mouseClick(dates->viewport(), Qt::LeftButton, {},
                      dates->visualRect(dates->model()->index(0, 0)).center());
    // The calls in click order: both mail rows lead to module 5, one with the folder's id and the
    // other with the account's, and the birthday leads to module 4 with the contact's id.
    EXPECT_EQ(shown, (QList<QPair<int, qint64>>{{5, messages->Rows()[1].Folder->idItem()},
                                                {5, messages->Rows()[0].Account->idAccount()},
                                                {4, form->ContSubForm()->Dates()[0]->idContact}}));
}

} // namespace

namespace {

TEST_F(TodayFormTest, WithoutADatabaseOnlyTheToolBarShows)
{
    fillDatabase();
    open();
    // Checked first, so that the hidden splitter below is known to result from the closed
    // database.
    ASSERT_TRUE(todayTestChild(form.get(), "Splitter")->isVisible());
    db->Close();
    // Close() is called without any database event, so the window learns of it through this
    // refresh, which must cope with a closed database.
    form->UpdateData();
    EXPECT_FALSE(todayTestChild(form.get(), "Splitter")->isVisible());
    EXPECT_FALSE(todayTestChild(form.get(), "ContPan")->isVisible());
    EXPECT_TRUE(todayTestChild(form.get(), "TopTB")->isVisible());
}

} // namespace

namespace {

TEST_F(TodayFormTest, PanesShareOneUndoStackUntilTheDatabaseCloses)
{
    QList<TUndoStack *> handed;
    // Records the stack that each window passes to its events pane and returns a plain pane, so
    // the windows open as usual.
    TodayServices().CreateTasksPane = [&](QWidget *Parent, TDB &DB, TUndoStack *Undo) {
        handed << Undo;
        return CreateTodayLeastTasksPane(Parent, DB);
    };
    open();
    TUndoStack *first = form->UndoStack();
    ASSERT_NE(first, nullptr);
    TTodayForm second(nullptr, *db);
    EXPECT_EQ(second.UndoStack(), first) << "every Today window of the database shares it";
    // One entry per window. The second window is not shown, so its panes are created in the
    // constructor.
    EXPECT_EQ(handed, (QList<TUndoStack *>{first, first}));
    // The main window closes the database so.
    db->Close();
    // Both windows still exist when the stack is freed, so they must give up their pointer to it.
    // From here on, first must not be dereferenced.
    TDBEvents::DoEvent(dbeAfterClose);
    EXPECT_EQ(form->UndoStack(), nullptr) << "freed with the database";
}

} // namespace
