// The side bar's to-do pane's rows on a real database: how high they are (wrapped titles, tag
// chips, the width), what their text says, ticking rows off (stored, ancestors reopened by the
// parent rule) and the clicks a toggle swallows, the typing row storing a new to-do, folds
// remembered, the follow-up icon and the badges' hints.

#include "tests/modules/todos/todos_pane_fixture.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "app/core/exception.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/tag_text_draw.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_input_rules.h"
#include "modules/todos/core/todo_pane_rows.h"
#include "modules/todos/todo_pane_delegate.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QDateTime>
#include <QFontMetrics>
#include <QKeyEvent>

namespace {

// Adds a hand-driven clock, mouse helpers and stored-state lookups to the pane fixture. A test
// stores its to-dos first, opens the pane, then clicks and moves the clock; the outcome is read
// back both from the tree and from the database, since the two can change at different moments.
class ToDosPaneRowsTest : public ToDosPaneTest
{
protected:
    // These options come after the base SetUp, which writes options of its own, and before a pane
    // exists, so the pane's first load already sees them.
    void SetUp() override
    {
        ToDosPaneTest::SetUp();
        Settings::ToDos.ShowSubCount = true;
        Settings::ToDos.DisplCat = 1;
        Settings::Tasks.ToDosDateMode = 0;
    }
    // The order matters: the base TearDown destroys the pane, so whatever needs it alive comes
    // before. The pane can be null here, because a test may have reset it itself or failed before
    // making it.
    void TearDown() override
    {
        // The side bar's date mode outlives the pane.
        if (pane)
            pane->View().SetDateMode(ToDos::dmNone);
        Settings::ToDos.CollapsedSections = 0;
        Settings::ToDos.CollapsedDateSections.clear();
        Settings::Tasks.ToDosDateMode = 0;
        // Tests install handlers that capture their local variables by reference. Those locals are
        // gone once the test body returns, so the handlers must not outlive it.
        MainWindowServices().EditItem = {};
        MainWindowServices().SelectRecord = {};
        ToDosPaneTest::TearDown();
    }
    // The pane on List with its clock in the test's hand.
    void openWithClock(qint64 List)
    {
        // A fatal assertion leaves just the function it stands in, so a failed openPane has to be
        // passed on here; the next line would otherwise use a pane that may not have loaded.
        ASSERT_NO_FATAL_FAILURE(openPane(List));
        // The clock is read through the member at the time of the call, so adding to now takes
        // effect at the pane's next look at the time.
        pane->InputClock = [this] { return now; };
    }
    // The height the view has really laid out, so it follows wrapping and the current width. It is
    // looked up by ID because a rebuild can replace the nodes.
    int rowHeight(qint64 ID) const
    {
        return pane->ToDosVT->visualRect(pane->ToDosModel->indexOf(paneRow(ID))).height();
    }
    // Waits until no background load runs: the pane ignores ticks and skips rebuilds meanwhile.
    void settle()
    {
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !pane->Loading(); }));
    }
    // Completed to-dos keep their rows.
    void showCompleted()
    {
        ASSERT_NO_FATAL_FAILURE(settle());
        // The choice is stored in the view and the tree rebuilt, as rows already filtered out do
        // not come back by the setting alone. The wait above comes first, or the rebuild could be
        // skipped.
        pane->View().SetHideCompleted(false);
        pane->View().Store();
        pane->RebuildTree(QString());
        ASSERT_FALSE(pane->View().HideCompleted());
    }
    // The middle of the row's check box in viewport coordinates. Ask for it anew before a click:
    // ticking, rebuilding or resizing can move the row.
    QPoint boxOf(qint64 ID) const
    {
        const QModelIndex index = pane->ToDosModel->indexOf(paneRow(ID));
        return TToDoPaneDelegate::CheckBoxRect(pane.get(), pane->ToDosVT, index).center();
    }
    // A click as the user makes it, and what the pane does with it afterwards.
    void click(TListTreeView *Tree, QPoint At, Qt::KeyboardModifiers Modifiers = {})
    {
        // Waiting first keeps a tick from being ignored by a pane that is still loading; the
        // events processed afterwards let queued reactions to the click run before the caller
        // looks.
        settle();
        QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Modifiers, At);
        QCoreApplication::processEvents();
    }
    // The first click of a double click selects the row, as the user's does.
    void doubleClick(TListTreeView *Tree, QPoint At)
    {
        settle();
        QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, At);
        QTest::mouseDClick(Tree->viewport(), Qt::LeftButton, {}, At);
        QCoreApplication::processEvents();
    }
    // Reads the database, not the pane. An open to-do without progress has -1, a completed one
    // 100, so -2 is left to mean that no such to-do is stored.
    int storedCompletion(qint64 List, qint64 ID)
    {
        TToDo *toDo = storedToDo(List, ID);
        return toDo ? toDo->Completion() : -2;
    }
    // Milliseconds. The value moves when a test adds to it, so the pane's time limits after a
    // toggle do not depend on how fast the machine runs.
    qint64 now = 1000000;
};

// Four rows cross a short and a long title with and without a tag. Heights are compared with one
// another and with the pane's default, so the test holds for different fonts.
TEST_F(ToDosPaneRowsTest, RowsGrowWithTheirWrappedTextAndGiveTheirChipsALineWhenNeeded)
{
    const QString longTitle = QStringLiteral(
        "write the long letter to the insurance about the broken kitchen window and the water damage");
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 shortRow = storeToDo(home, QStringLiteral("tea"));
    const qint64 longRow = storeToDo(home, longTitle);
    const qint64 shortTagged =
        storeToDo(home, QStringLiteral("milk"), -1, 0, [](TToDo &T) { T.SetTags(QStringLiteral("shop")); });
    const qint64 longTagged =
        storeToDo(home, longTitle, -1, 0, [](TToDo &T) { T.SetTags(QStringLiteral("paperwork")); });
    ASSERT_NO_FATAL_FAILURE(openPane(home));

    const int one = pane->DefaultRowHeight();
    // The height one line of chips adds: with a font 14 pixels high it is 14 + 7 = 21. It has to
    // follow the row layout if the chips' spacing changes.
    const int chipLine = QFontMetrics(pane->ToDosVT->font()).height() + 7;
    EXPECT_EQ(rowHeight(shortRow), one);
    EXPECT_EQ(rowHeight(shortTagged), one) << "the chips share a short title's line";
    // Half a row more rules out a difference of mere padding: with a default of 20 the wrapped row
    // must be higher than 30.
    EXPECT_GT(rowHeight(longRow), one + one / 2) << "the title wraps";
    // The exact sum holds because both rows have the same title at the same width and level, so
    // their text wraps alike and the chips are the one difference.
    EXPECT_EQ(rowHeight(longTagged), rowHeight(longRow) + chipLine) << "the chips get a line of their own";

    // The text lies inside the row, right of the check box.
    const QRect text = pane->RowTextRect(paneRow(longRow), pane->ToDosVT);
    const QRect row = pane->RowRect(paneRow(longRow), pane->ToDosVT);
    EXPECT_TRUE(row.contains(text.topLeft()));
    EXPECT_GT(text.left(), boxOf(longRow).x());
    EXPECT_LT(text.right(), pane->ToDosVT->viewport()->width());

    // A narrower pane wraps the title over more lines.
    const int wide = rowHeight(longRow);
    // From 280 to 190 pixels. The new layout may arrive with later events, hence the wait instead
    // of an immediate comparison.
    pane->resize(paneSize.width() - 90, paneSize.height());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowHeight(longRow) > wide; }));
    EXPECT_EQ(rowHeight(shortRow), one);

    // The hidden twin of the typing row takes no room; the typing row above has its own tree.
    const TTreeNode *twin = pane->ToDosModel->root()->child(0);
    ASSERT_TRUE(ToDos::ToDoRowIsAddNew(twin->kind));
    EXPECT_EQ(pane->ToDosVT->visualRect(pane->ToDosModel->indexOf(twin)).height(), 0);
    EXPECT_EQ(pane->ToDosAddNewVT->visualRect(pane->AddNewModel->index(0, 0)).height(),
              ToDos::PaneAddNewRowHeight(true, one, 96).Height);
}

TEST_F(ToDosPaneRowsTest, TheRowTextShowsThePeriodAndAnOpenCompletion)
{
    // A whole number is midnight of a day and the fraction its time: 46010.375 is 9:00 on day
    // 46010, and the end, 46012, is the midnight that closes day 46011.
    const TDateTime day = 46010;
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 plain = storeToDo(home, QStringLiteral("tea"));
    const qint64 half = storeToDo(home, QStringLiteral("fence"), 40);
    const qint64 dated = storeToDo(home, QStringLiteral("trip"), -1, 0, [day](TToDo &T) {
        T.SetStartTime(day + 0.375);
        T.SetEndTime(day + 2); // due on the whole day day + 1
    });
    ASSERT_NO_FATAL_FAILURE(openPane(home));

    EXPECT_EQ(pane->RowText(paneRow(half), pane->ToDosVT), QStringLiteral("fence")) << "the setting is off";
    // Changing the setting does not by itself promise new rows, so the tree is rebuilt before the
    // texts are read again.
    pane->SetShowDateTimeSetting(true);
    pane->RebuildTree(QString());
    EXPECT_EQ(pane->RowText(paneRow(plain), pane->ToDosVT), QStringLiteral("tea"));
    // The percentage follows the title in grey. The row before it, with completion -1, gets no
    // such addition, so -1 must not be shown as a number.
    EXPECT_EQ(pane->RowText(paneRow(half), pane->ToDosVT),
              QStringLiteral("fence  <font color=\"#888888\">40%</font>"));
    // The expected period comes from the same function and the program's own formats, so the test
    // checks where the period stands in the text and not how a locale writes dates.
    const QString period = ToDos::PaneRowPeriod(day + 0.375, day + 2,
                                                ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat());
    // An empty period would make the startsWith check below pass for whatever text the row has.
    ASSERT_FALSE(period.trimmed().isEmpty());
    const QString text = pane->RowText(paneRow(dated), pane->ToDosVT);
    EXPECT_TRUE(text.startsWith(period.trimmed())) << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("trip"))) << qPrintable(text);
    // Title and period may share a line or be split over two, depending on the room; both forms
    // are right, but nothing else may stand between them.
    EXPECT_TRUE(text == period.trimmed() + u' ' + QStringLiteral("trip") ||
                text == period.trimmed() + QStringLiteral("\r\ntrip"))
        << qPrintable(text);

    // Section rows say what their section is, with the number of rows when folded.
    pane->DateModeExecute(pane->ByDueDate);
    const TTreeNode *section = nullptr;
    // Takes the topmost section; the condition on section keeps later ones from replacing it.
    for (const TTreeNode *node : pane->ToDosModel->allNodes())
        if (ToDos::ToDoRowIsSection(node->kind) && !section)
            section = node;
    ASSERT_NE(section, nullptr);
    // The index stays usable for the checks below because collapsing a row does not rebuild the
    // model, whereas RebuildTree would call for a new lookup.
    const QModelIndex index = pane->ToDosModel->indexOf(section);
    pane->ToDosVT->collapse(index);
    EXPECT_TRUE(pane->RowText(section, pane->ToDosVT).contains(QString::number(section->childCount())));
    // The expected height takes the section's position among its siblings into account, so the
    // first section may differ from those further down.
    EXPECT_EQ(pane->ToDosVT->visualRect(index).height(),
              ToDos::PaneSectionRowHeight(pane->NormalRowHeight(), section->row()).Height);
}

// One child is ticked and reopened under both parent rules. With rule 0 the garden goes from 50 to
// -1 once mow is open again; with rule 1 its completion is worked out from the children and must
// not end at -1.
TEST_F(ToDosPaneRowsTest, TickingARowOffIsStoredAndReopeningFollowsTheParentRule)
{
    const struct
    {
        int ParentRule;
        int ParentAfter;
    } cases[] = {
        {0, -1}, // parents keep their own completion: reopening a sub-to-do reopens them
        {1, 50}, // parents follow their sub-to-dos anyway
    };
    for (const auto &c : cases) {
        // The rule is kept in two places, the program's settings and the to-do module's, and both
        // must agree before the pane is made.
        Settings::ToDos.CalcParentCompletion = c.ParentRule;
        ToDoSettings().CalcParentCompletion = c.ParentRule;
        // A list for each round, so the rows of the first round cannot be mistaken for those of
        // the second.
        const qint64 home = makeList(QStringLiteral("Home %1").arg(c.ParentRule));
        const qint64 parent = storeToDo(home, QStringLiteral("garden"), 50);
        const qint64 child = storeToDo(home, QStringLiteral("mow"), -1, parent);
        ASSERT_NO_FATAL_FAILURE(openWithClock(home));

        click(pane->ToDosVT, boxOf(child));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return storedCompletion(home, child) == 100; }));
        // Completing a to-do can rebuild the tree, so the row is looked up in each poll and may be
        // missing for a moment; a node pointer kept from before could dangle.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return paneRow(child) && paneRow(child)->checked; }));
        EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(u'\n'));

        // Without this step both clicks would fall in the same instant, and a click right after a
        // toggle is one the pane may swallow.
        now += 600;
        click(pane->ToDosVT, boxOf(child));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return storedCompletion(home, child) == -1; }));
        if (c.ParentRule == 0)
            EXPECT_EQ(storedCompletion(home, parent), c.ParentAfter) << c.ParentRule;
        else
            EXPECT_NE(storedCompletion(home, parent), -1) << c.ParentRule;
        // openPane builds the new pane before the assignment releases the old one. Resetting here
        // keeps two panes from existing together and lets the rule change while there is none.
        pane.reset();
    }
}

// Two children are needed: ticking the first brings the question, ticking the second shows that
// the answer was kept.
TEST_F(ToDosPaneRowsTest, TheFirstTickAsksOnceWhetherParentsFollowTheirSubToDos)
{
    leaveParentRuleUnchosen();
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 parent = storeToDo(home, QStringLiteral("garden"));
    const qint64 child = storeToDo(home, QStringLiteral("mow"), -1, parent);
    const qint64 other = storeToDo(home, QStringLiteral("weed"), -1, parent);
    ASSERT_NO_FATAL_FAILURE(openWithClock(home));
    // The message hook returns this at the moment the question comes up, so it must be set before
    // the click.
    answer = IDNO;

    click(pane->ToDosVT, boxOf(child));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedCompletion(home, child) == 100; }));
    ASSERT_EQ(asked.size(), 1);
    // The hook records the text and the caption joined by a slash, so the question is compared by
    // its beginning.
    EXPECT_TRUE(asked.front().startsWith(LangText(ToDos::ParentCompletionQuestionText)));
    EXPECT_EQ(Settings::ToDos.CalcParentCompletion, ToDos::CalcParentCompletionAfterAnswer(false));

    now += 2000;
    click(pane->ToDosVT, boxOf(other));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedCompletion(home, other) == 100; }));
    EXPECT_EQ(asked.size(), 1) << "asked only once";
}

// The first toggle falls at 1000000. The Alt click follows 200 ms later, the double clicks at 900
// and 1100 ms. The second toggle comes at 1003100, and the icon is clicked 300 and 600 ms after
// it. Changing one step shifts all the later ones.
TEST_F(ToDosPaneRowsTest, ClicksRightAfterAToggleDoNothingMore)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 tea = storeToDo(home, QStringLiteral("tea"));
    const qint64 reply =
        storeToDo(home, QStringLiteral("answer Ann"), -1, 0, [](TToDo &T) { T.SetFollowUpID(777); });
    ASSERT_NO_FATAL_FAILURE(openWithClock(home));
    // Completed rows must stay visible, or tea would leave the tree when ticked and there would be
    // no row for the clicks that follow.
    ASSERT_NO_FATAL_FAILURE(showCompleted());
    // The editor the pane's Edit command opens.
    QList<qint64> edited;
    MainWindowServices().EditItem = [&](qint64 ID, int, bool, const QString &, TUndoStack *) {
        edited << ID;
    };

    // Alt with a click shows the row's to-do in its module window.
    QList<qint64> shown;
    MainWindowServices().SelectRecord = [&](int, qint64 ID, const QString &) { shown << ID; };
    click(pane->ToDosVT, pane->RowTextRect(paneRow(reply), pane->ToDosVT).center(), Qt::AltModifier);
    EXPECT_EQ(shown, QList<qint64>({reply}));
    // There may be no focused to-do; 0 then stands in, which no stored to-do has, and the
    // comparison fails instead of crashing.
    EXPECT_EQ(pane->FocusedToDo() ? pane->FocusedToDo()->idItem() : 0, reply);

    click(pane->ToDosVT, boxOf(tea));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedCompletion(home, tea) == 100; }));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneRow(tea) != nullptr; }));
    now += 200;
    click(pane->ToDosVT, pane->RowTextRect(paneRow(tea), pane->ToDosVT).center(), Qt::AltModifier);
    EXPECT_EQ(shown.size(), 1) << "too soon after the toggle";

    // A double click within a second of the toggle edits nothing; after it, it edits the row.
    QApplication::setActiveWindow(pane.get());
    pane->ToDosVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->ToDosVT->hasFocus(); }));
    now += 700; // 900 ms after the toggle
    doubleClick(pane->ToDosVT, pane->RowTextRect(paneRow(tea), pane->ToDosVT).center());
    EXPECT_TRUE(edited.isEmpty());
    now += 200;
    doubleClick(pane->ToDosVT, pane->RowTextRect(paneRow(tea), pane->ToDosVT).center());
    EXPECT_EQ(edited, QList<qint64>({tea}));

    // Within half a second of a toggle the follow-up icon's click does nothing; later it removes
    // the follow-up.
    now += 2000;
    click(pane->ToDosVT, boxOf(tea));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedCompletion(home, tea) == -1; }));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneRow(reply) != nullptr; }));
    // Works out the middle of the icon at each call, since the toggle and the rebuild after it can
    // give the row another node and another place.
    const auto followUpIcon = [&] {
        const TTreeNode *node = paneRow(reply);
        return ToDos::PaneFollowUpIconBox(pane->RowRect(node, pane->ToDosVT),
                                          pane->RowTreeIndent(node, pane->ToDosVT) + 16, 4, pane->TextTop(),
                                          TToDosSubForm::RowIsFirst(node), QSize(16, 16))
            .center();
    };
    now += 300;
    click(pane->ToDosVT, followUpIcon());
    // The ignored click is checked in the tree and in the database, as a removal could show in one
    // before the other.
    EXPECT_NE(paneRow(reply), nullptr);
    EXPECT_NE(storedToDo(home, reply), nullptr);
    now += 300;
    click(pane->ToDosVT, followUpIcon());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneRow(reply) == nullptr; }));
    // Reads the status column directly, because the list lookup used elsewhere cannot tell a
    // trashed to-do from one deleted for good.
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select Status from ToDos where idToDo=:P0"), reply), 1)
        << "in the trash, not gone for good";
    EXPECT_NE(storedToDo(home, tea), nullptr) << "only the follow-up goes";
}

TEST_F(ToDosPaneRowsTest, TheTypingRowStoresANewToDoAndSelectsIt)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    storeToDo(home, QStringLiteral("tea"));
    ASSERT_NO_FATAL_FAILURE(openWithClock(home));
    ASSERT_TRUE(pane->ToDosAddNewVT->isVisible());
    // This point can be reused for the whole test: the typing row is the first row of a tree of
    // its own, so new to-dos do not push it down.
    const QPoint typingRow = pane->ToDosAddNewVT->visualRect(pane->AddNewModel->index(0, 0)).center();

    // Escape on an untouched title stores nothing and shows the prompt again.
    click(pane->ToDosAddNewVT, typingRow);
    // The keys below go to whichever widget has the focus, so the title's editor must be open
    // before they are sent.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->ToDosAddNewVT->IsEditing(); }));
    EXPECT_EQ(pane->AddNewModel->root()->child(0)->kind, ToDos::rkAddNewActive);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return pane->AddNewModel->root()->child(0)->kind == ToDos::rkAddNewIdle; }));
    EXPECT_EQ(reload(home)->Count(), 1);

    // A typed title is stored in the pane's list, gets its row and is selected.
    now += 2000;
    click(pane->ToDosAddNewVT, typingRow);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->ToDosAddNewVT->IsEditing(); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("call mum"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return reload(home)->Count() == 2; }));
    // The list owns its to-dos, so it must live as long as made is used below.
    std::unique_ptr<TToDoList> stored = reload(home);
    TToDo *made = nullptr;
    for (int i = 0; i < stored->Count(); ++i)
        if (stored->Get(i)->Title() == QStringLiteral("call mum"))
            made = stored->Get(i);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneRow(made->idItem()) != nullptr; }));
    ASSERT_NE(pane->FocusedToDo(), nullptr);
    EXPECT_EQ(pane->FocusedToDo()->idItem(), made->idItem());
    EXPECT_EQ(pane->AddNewModel->root()->child(0)->kind, ToDos::rkAddNewIdle);
    ASSERT_NE(pane->BlankToDo(), nullptr);
    // Had the typing row kept the stored to-do, the next typed title would overwrite call mum
    // instead of adding a third to-do.
    EXPECT_NE(pane->BlankToDo()->idItem(), made->idItem()) << "the next row types a fresh to-do";

    // A double click on the typing row opens its editor a moment later.
    now += 2000;
    // The handler is called directly here, without the click helper that would have waited for the
    // load.
    settle();
    EXPECT_TRUE(pane->ToDosVTDblClick(pane->ToDosAddNewVT, typingRow));
    EXPECT_TRUE(pane->EditAddNewTimer->isActive());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->ToDosAddNewVT->IsEditing(); }));

    // Down from the typing row goes to the first to-do of the tree.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !pane->ToDosAddNewVT->IsEditing(); }));
    pane->ToDosAddNewVT->setFocus();
    QTest::keyClick(pane->ToDosAddNewVT, Qt::Key_Down);
    EXPECT_TRUE(pane->ToDosVT->hasFocus());
    ASSERT_NE(pane->FocusedToDo(), nullptr);

    // Up from the first to-do lands on the hidden twin: the typing row takes over.
    const QModelIndex first = pane->ToDosVT->currentIndex();
    // Makes sure the starting point is right: the current row is the first to-do, with just the
    // hidden twin above it.
    ASSERT_EQ(pane->ToDosVT->indexAbove(first), pane->ToDosModel->index(0, 0));
    // Stands for the Up key by making the twin current, which is the change the pane has to react
    // to.
    pane->ToDosVT->setCurrentIndex(pane->ToDosModel->index(0, 0));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->ToDosAddNewVT->IsEditing(); }));
    EXPECT_TRUE(pane->ToDosVT->selectionModel()->selectedRows().isEmpty());
}

TEST_F(ToDosPaneRowsTest, FoldsAreRemembered)
{
    // Dropping the time of day leaves today's midnight, so the dentist is due at noon five days
    // from now. A date relative to today keeps its section the same whenever the test runs.
    const TDateTime today = std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 parent = storeToDo(home, QStringLiteral("garden"));
    storeToDo(home, QStringLiteral("mow"), -1, parent);
    storeToDo(home, QStringLiteral("someday"));
    storeToDo(home, QStringLiteral("dentist"), -1, 0, [today](TToDo &T) { T.SetEndTime(today + 5 + 0.5); });
    ASSERT_NO_FATAL_FAILURE(openWithClock(home));

    // A to-do's fold is stored with it.
    pane->ToDosVT->collapse(pane->ToDosModel->indexOf(paneRow(parent)));
    ASSERT_NE(storedToDo(home, parent), nullptr);
    EXPECT_FALSE(storedToDo(home, parent)->Expanded());
    pane->ToDosVT->expand(pane->ToDosModel->indexOf(paneRow(parent)));
    EXPECT_TRUE(storedToDo(home, parent)->Expanded());

    // A section kind's fold and a day's fold are remembered for the next rebuild.
    const auto firstSection = [&](int Kind) -> TTreeNode * {
        for (TTreeNode *node : pane->ToDosModel->allNodes())
            if (Kind < 0 ? node->kind == ToDos::rkDateSection
                         : ToDos::ToDoRowIsSection(node->kind) && node->kind != ToDos::rkDateSection)
                return node;
        return nullptr;
    };
    pane->DateModeExecute(pane->ByDueDate);
    TTreeNode *section = firstSection(0);
    ASSERT_NE(section, nullptr);
    const int kind = ToDos::ToDoSectionKindOfRow(section->kind);
    pane->ToDosVT->collapse(pane->ToDosModel->indexOf(section));
    EXPECT_TRUE(ToDos::SectionKindCollapsed(Settings::ToDos.CollapsedSections, kind));
    pane->RebuildTree(QString());
    // The rebuild made new nodes, so the section is searched again; the fold must come from the
    // stored setting and not from the old row.
    section = firstSection(0);
    ASSERT_NE(section, nullptr);
    EXPECT_FALSE(pane->ToDosVT->isExpanded(pane->ToDosModel->indexOf(section)));
    // Unfolding everything must also clear the remembered kinds, which leaves the stored value at
    // 0.
    pane->CollapseAllSections(false);
    EXPECT_EQ(Settings::ToDos.CollapsedSections, 0);

    pane->DateModeExecute(pane->ByDetailed);
    TTreeNode *day = firstSection(-1);
    ASSERT_NE(day, nullptr);
    // The day's number is the key its fold is remembered under, so it is read before the rebuild
    // replaces the node.
    const int dayNumber = pane->SectionDay(day);
    pane->ToDosVT->collapse(pane->ToDosModel->indexOf(day));
    EXPECT_TRUE(Settings::ToDos.CollapsedDateSections.contains(QString::number(dayNumber)));
    pane->RebuildTree(QString());
    day = firstSection(-1);
    ASSERT_NE(day, nullptr);
    EXPECT_FALSE(pane->ToDosVT->isExpanded(pane->ToDosModel->indexOf(day)));
}

// The garden has two children, mow at 100 and weed open, which gives a count of 2 with 1 done; tea
// has none and counts 0.
TEST_F(ToDosPaneRowsTest, TheBadgesCountTheSubRowsAndNameThemInTheirHints)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 parent = storeToDo(home, QStringLiteral("garden"));
    storeToDo(home, QStringLiteral("mow"), 100, parent);
    storeToDo(home, QStringLiteral("weed"), -1, parent);
    const qint64 leaf = storeToDo(home, QStringLiteral("tea"));
    ASSERT_NO_FATAL_FAILURE(openWithClock(home));
    // Mow is completed, so its row has to be shown for the badges to be checked against both
    // children.
    ASSERT_NO_FATAL_FAILURE(showCompleted());
    QStringList hints;
    pane->PopupHintHook = [&](QPoint, const QString &Text) { hints << Text; };

    // Starts at a value no count can have, so the 1 below proves that the call filled it in.
    int done = -1;
    EXPECT_EQ(pane->BadgeCounts(paneRow(parent), pane->ToDosVT, done), 2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(pane->BadgeCounts(paneRow(leaf), pane->ToDosVT, done), 0);
    const TToDoPaneDelegate::TBadgeBoxes boxes =
        TToDoPaneDelegate::RowBadgeBoxes(pane.get(), pane->ToDosVT, paneRow(parent));
    ASSERT_FALSE(boxes.Done.isNull());
    ASSERT_FALSE(boxes.Count.isNull());
    // From left to right the row holds its text, the count and the completed ones; none may
    // overlap, or a hint would belong to two areas.
    EXPECT_LT(boxes.Count.right(), boxes.Done.left()) << "the completed ones at the right end";
    EXPECT_LT(pane->RowTextRect(paneRow(parent), pane->ToDosVT).right(), boxes.Count.left());

    // The move handler is called directly, so the hints do not depend on a real pointer or on
    // hover delays. They are collected in the order of these calls.
    pane->ToDosVTMouseMove(boxes.Done.center());
    pane->ToDosVTMouseMove(boxes.Count.center());
    ASSERT_EQ(hints.size(), 2);
    EXPECT_EQ(hints[0], LangText(972));
    EXPECT_EQ(hints[1], LangText(971));

    // Elsewhere on the row the hint is the to-do's text.
    pane->ToDosVTMouseMove(pane->RowTextRect(paneRow(parent), pane->ToDosVT).topLeft() + QPoint(2, 2));
    ASSERT_EQ(hints.size(), 3);
    EXPECT_TRUE(hints[2].contains(QStringLiteral("garden"))) << qPrintable(hints[2]);
}

} // namespace

namespace {

// Adds clean-up for the link handler, which captures a test's locals, and for the purge setting,
// which one test changes in the module's copy alone; the program's own setting still has the value
// to restore.
class ToDosPaneRowsLinkTest : public ToDosPaneRowsTest
{
protected:
    void TearDown() override
    {
        SetOpenLinkTargetHandler(nullptr);
        ToDoSettings().DeleteCompletedDaysAfter = Settings::ToDos.DeleteCompletedDaysAfter;
        ToDosPaneRowsTest::TearDown();
    }
};

TEST_F(ToDosPaneRowsLinkTest, ALinkInATitleOpensAndAGoneOneIsTakenOut)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 id = storeToDo(home, QStringLiteral("call Ann"), -1, 0, [](TToDo &T) {
        T.SetTitleHTML(QStringLiteral("call <a href=\"https://example.org/ann\">Ann Marie</a> today"));
    });
    ASSERT_NO_FATAL_FAILURE(openWithClock(home));
    QWidget *viewport = pane->ToDosVT->viewport();
    const QRect text = pane->RowTextRect(paneRow(id), pane->ToDosVT);

    // The hand shows over the link's words only.
    int linkX = -1;
    bool plainSeen = false;
    // Feels along the first line in steps of 3 pixels, since the place of the link depends on the
    // font.
    for (int x = text.left() + 1; x < text.right(); x += 3) {
        pane->ToDosVTMouseMove(QPoint(x, text.top() + 4));
        const bool hand = viewport->cursor().shape() == Qt::PointingHandCursor;
        // Keeps the first hit and goes 6 pixels further, so the clicks land inside the link and
        // not on its edge: a hand first seen at 60 gives 66.
        if (hand && linkX < 0)
            linkX = x + 6;
        plainSeen = plainSeen || !hand;
    }
    ASSERT_GE(linkX, 0) << "the hand shows over the link";
    EXPECT_TRUE(plainSeen);

    QStringList opened;
    bool removeIt = false;
    // Stands in for opening the address. The exception is how a handler tells the pane that the
    // link is to be removed, so the pane must catch it and change the title.
    SetOpenLinkTargetHandler([&](const QString &Url) {
        opened << Url;
        if (removeIt)
            throw Exception(QStringLiteral("remove"));
    });
    click(pane->ToDosVT, QPoint(linkX, text.top() + 4));
    ASSERT_EQ(opened, QStringList{QStringLiteral("https://example.org/ann")});

    // The user chose to take a link to something gone out of the title; its words stay.
    removeIt = true;
    now += 1000;
    // The line's top is read again, as the first click may have changed the layout, while the
    // link's horizontal place is unchanged.
    click(pane->ToDosVT, QPoint(linkX, pane->RowTextRect(paneRow(id), pane->ToDosVT).top() + 4));
    ASSERT_EQ(opened.size(), 2);
    TToDo *stored = storedToDo(home, id);
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(stored->TitleHTML().contains(QStringLiteral("href"))) << qPrintable(stored->TitleHTML());
    EXPECT_EQ(stored->Title(), QStringLiteral("call Ann Marie today"));
}

TEST_F(ToDosPaneRowsLinkTest, TheTitleIsEditedInPlaceAndTheKeysEditOrTick)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 id = storeToDo(home, QStringLiteral("tea"));
    ASSERT_NO_FATAL_FAILURE(openWithClock(home));
    QList<qint64> edited;
    MainWindowServices().EditItem = [&](qint64 ID, int, bool, const QString &, TUndoStack *) {
        edited << ID;
    };
    QApplication::setActiveWindow(pane.get());
    pane->ToDosVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->ToDosVT->hasFocus(); }));
    const QModelIndex row = pane->ToDosModel->indexOf(paneRow(id));
    // The pane edits the title of the focused row, so the row must be current before the questions
    // below are asked.
    pane->ToDosVT->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);

    // Only the focused row's title is edited; sections and other rows are not.
    EXPECT_TRUE(pane->ToDosVTEditing(pane->ToDosVT, row));
    EXPECT_FALSE(pane->ToDosVTEditing(pane->ToDosVT, pane->ToDosModel->index(0, 0))) << "the hidden twin";
    ASSERT_TRUE(pane->ToDosVT->EditNode(row));
    ASSERT_TRUE(pane->ToDosVT->IsEditing());
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // Puts the caret behind the existing title and drops a selection, so the typed words are added
    // to tea and do not replace it.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral(" with lemon"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        TToDo *stored = storedToDo(home, id);
        return stored && stored->Title() == QStringLiteral("tea with lemon");
    }));
    // A row alone is not enough: Space further down would be ignored while a load still runs.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneRow(id) && !pane->Loading(); }));
    EXPECT_EQ(pane->FocusedToDo() ? pane->FocusedToDo()->idItem() : 0, id) << "the row stays focused";

    // Enter opens the editor window; Space ticks the row off.
    pane->ToDosVT->setFocus();
    QTest::keyClick(pane->ToDosVT, Qt::Key_Return);
    EXPECT_EQ(edited, QList<qint64>({id}));
    QTest::keyClick(pane->ToDosVT, Qt::Key_Space);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedCompletion(home, id) == 100; }));
}

TEST_F(ToDosPaneRowsLinkTest, AToDoPurgedAsItIsCompletedLeavesTheTree)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 tea = storeToDo(home, QStringLiteral("tea"));
    const qint64 milk = storeToDo(home, QStringLiteral("milk"));
    // With 0 days a completed to-do is purged at once. It is set before the pane opens.
    ToDoSettings().DeleteCompletedDaysAfter = 0;
    ASSERT_NO_FATAL_FAILURE(openWithClock(home));
    // With completed rows shown, a vanished row can only mean the purge and not the hiding of what
    // is done.
    ASSERT_NO_FATAL_FAILURE(showCompleted());

    click(pane->ToDosVT, boxOf(tea));
    // Checked without waiting: the row has to be gone when the click returns, since a row whose
    // to-do no longer exists must not be painted. The database may follow later.
    EXPECT_EQ(paneRow(tea), nullptr) << "the row goes with its to-do";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedToDo(home, tea) == nullptr; }));
    EXPECT_NE(storedToDo(home, milk), nullptr);
    // The tree still paints and measures the rows that are left.
    pane->ToDosVT->viewport()->repaint();
    EXPECT_NE(paneRow(milk), nullptr);
}

} // namespace
