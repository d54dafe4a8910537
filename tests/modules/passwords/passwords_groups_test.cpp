// The passwords window's group tree on a real database: where groups hang (orphans and the
// children of hidden private groups under the all-entries row), the counts, the new-group line
// (typed into after a click, skipped by the arrow keys), entries dropped on groups with and
// without Ctrl, dragged groups, the delete questions of read-only sub-groups, and the sort.

#include "tests/modules/passwords/passwords_form_fixture.h"

#include "tests/ui/common/tagedit/qstring_print.h"

#include "app/widgets/control_routines.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/views/tree_views.h"
#include "modules/passwords/core/pass_group_rules.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace Passwords;

// The helpers build nested groups and turn the window's tree into lines of text, so a test can
// compare structure, order and counts in one list. Others read groups back from the database
// through new lists, which lets a test check the stored state beside the displayed one. The tests
// store their groups, open the window and then act by keys, clicks, drops, commands or a second
// connection. Where the tree follows a change only later, they wait for the expected row or focus
// before going on.
class PasswordsGroupsTest : public PasswordsFormTest
{
protected:
    // The parent id is stored as given, without a check that such a group exists; 0 makes a
    // top-level group. The flags are set before the one store, so the group is never stored
    // without them.
    qint64 addChild(const QString &Title, qint64 Parent, bool Private = false, bool ReadOnly = false)
    {
        TPassGroupList list(db.get(), false);
        TPassGroup *group = list.AddNew();
        group->SetTitle(Title);
        group->SetidParent(Parent);
        if (Private)
            group->SetStatus(isPrivate);
        if (ReadOnly)
            group->SetStatusReadOnly(true);
        group->Store(false);
        return group->idItem();
    }
    // The tree as text: each row's title indented by its depth, the count after a bar.
    QStringList treeRows() const
    {
        QStringList rows;
        // The lambda calls itself, which needs a named std::function type instead of auto. It
        // walks the model and not the view, so collapsed rows are listed too.
        std::function<void(const TTreeNode *, int)> walk = [&](const TTreeNode *Node, int Depth) {
            for (int i = 0; i < Node->childCount(); ++i) {
                const TTreeNode *child = Node->child(i);
                // The rows directly below the root have depth 0. A group inside a first-level
                // group has depth 2 and gets four spaces.
                QString text = QString(Depth * 2, u' ');
                // The new-group line is told by its kind; of the rest, a row without a group is
                // the all-entries row and becomes an asterisk.
                if (child->kind == gkNewGroupLine)
                    text += QStringLiteral("+");
                else if (const TPassGroup *group = RowGroup(child))
                    text += group->Subject();
                else
                    text += QStringLiteral("*");
                // An empty count adds no bar, so "Work|1" and "Servers" can stand in the same
                // list.
                const QString count = form->GroupRowCount(child);
                if (!count.isEmpty())
                    text += QStringLiteral("|") + count;
                rows << text;
                walk(child, Depth + 1);
            }
        };
        walk(form->GroupsModel->root(), 0);
        return rows;
    }
    QStringList storedMembers(qint64 Group)
    {
        TPassGroupList list(db.get(), false);
        list.Load(QString::number(Group));
        // A group that no longer exists gives the word "missing", which keeps it apart from an
        // existing group without members.
        if (list.Count() != 1)
            return {QStringLiteral("missing")};
        QStringList ids = list.Get(0)->PassEntries();
        // The ids are sorted as text, so "10" comes before "9"; an expected list of several ids
        // would need the same order.
        ids.sort();
        return ids;
    }
    QStringList storedGroupTitles()
    {
        TPassGroupList list(db.get(), false);
        list.LoadAll();
        QStringList titles;
        for (int i = 0; i < list.Count(); ++i)
            titles << list.Get(i)->Subject();
        // Sorting by title makes the expected lists independent of the order in which the groups
        // were stored.
        titles.sort();
        return titles;
    }
};

TEST_F(PasswordsGroupsTest, GroupsNestUnderTheAllEntriesRowWithTheirCounts)
{
    const qint64 mail = addEntry({{801, "Mail"}});
    const qint64 bank = addEntry({{801, "Bank"}});
    const qint64 gone = addEntry({{801, "Gone"}});
    const qint64 work = addGroup(QStringLiteral("Work"), {QString::number(mail), QString::number(gone)});
    addChild(QStringLiteral("Servers"), work);
    const qint64 secret = addChild(QStringLiteral("Secret"), 0, true);
    // The database makes a parent public when a public child is stored under it: the child of a
    // private group is private too.
    addChild(QStringLiteral("Inside secret"), secret, true);
    // A parent that no loaded group has: the group hangs under the all-entries row.
    addChild(QStringLiteral("Orphan"), 987654);
    // The test leaves the trashed entry among the members of Work, so the counts themselves must
    // pass over it: three stored entries show as 2, and the two members of Work as 1.
    trashEntry(gone);
    Q_UNUSED(bank);

    struct Case
    {
        bool HidePrivate;
        QStringList Rows;
    };
    const Case cases[] = {
        {false, {"*|2", "  Orphan", "  Secret", "    Inside secret", "  Work|1", "    Servers", "+"}},
        {true, {"*|2", "  Orphan", "  Work|1", "    Servers", "+"}},
    };
    for (const Case &c : cases) {
        PrivateHiddenInModule[PasswordsModule] = c.HidePrivate;
        // The old window goes first, because the assignment in open() builds the new one before it
        // destroys the old. The private flag is already set when the new window loads.
        form.reset();
        ASSERT_NO_FATAL_FAILURE(open());
        form->GroupsVT->expandAll();
        EXPECT_EQ(treeRows(), c.Rows) << "private hidden: " << c.HidePrivate;
    }
    // The counts may be switched off: no row shows one then.
    form->ShowNumberExecute();
    EXPECT_FALSE(Settings::Passwords.ShowCount);
    // None of the titles contains a bar, so filtering by it finds exactly the rows that still show
    // a count.
    EXPECT_EQ(treeRows().filter(QStringLiteral("|")), QStringList());
}

TEST_F(PasswordsGroupsTest, CountsFollowEntriesThatAnotherConnectionAddsDeletesOrMoves)
{
    const qint64 mail = addEntry({{801, "Mail"}});
    const qint64 bank = addEntry({{801, "Bank"}});
    const qint64 shop = addEntry({{801, "Shop"}});
    // An entry in no group counts only in the all-entries row, which is why 4 stands above groups
    // of 1 and 2.
    addEntry({{801, "Loose"}});
    const qint64 work = addGroup(QStringLiteral("Work"), {QString::number(mail), QString::number(bank)});
    const qint64 home = addGroup(QStringLiteral("Home"), {QString::number(shop)});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(treeRows(), (QStringList{"*|4", "  Home|1", "  Work|2", "+"}));

    auto other = CloneDBConnection(*db);
    // A fatal assertion inside a lambda leaves only the lambda, so the loop below runs each step
    // under ASSERT_NO_FATAL_FAILURE to stop the test as well.
    const auto changeMembers = [&](qint64 Group, const std::function<void(TPassGroup &)> &Change) {
        TPassGroupList groups(other.get(), false);
        groups.Load(QString::number(Group));
        ASSERT_EQ(groups.Count(), 1);
        Change(*groups.Get(0));
        groups.Get(0)->StorePassEntries(false);
    };
    // The steps build on one another and cannot be reordered: the total runs from 4 to 5, 6, 5, 5
    // and back to 4.
    const struct
    {
        const char *name;
        std::function<void()> change;
        QStringList rows;
    } steps[] = {
        {"a new entry put into a group",
         [&] {
             // The entry is stored first because the group refers to it by id.
             const qint64 added = addEntry({{801, "Wiki"}}, other.get());
             changeMembers(work, [&](TPassGroup &G) { G.AddPassEntry(QString::number(added)); });
         },
         {"*|5", "  Home|1", "  Work|3", "+"}},
        {"a new entry in no group",
         [&] {
             addEntry({{801, "Forum"}}, other.get());
         },
         {"*|6", "  Home|1", "  Work|3", "+"}},
        {"an entry of a group moved to the trash",
         [&] { trashEntry(mail, other.get()); },
         {"*|5", "  Home|1", "  Work|2", "+"}},
        {"an entry moved to another group",
         [&] {
             // A move is two separate stores. Between them the entry is in neither group, and a
             // merge may fall just there, while the total stays at 5.
             changeMembers(work, [&](TPassGroup &G) { G.DeletePassEntry(QString::number(bank)); });
             changeMembers(home, [&](TPassGroup &G) { G.AddPassEntry(QString::number(bank)); });
         },
         {"*|5", "  Home|2", "  Work|1", "+"}},
        {"an entry of a group deleted for good",
         [&] {
             TPassEntryList list(other.get(), false);
             list.Load(QString::number(shop));
             ASSERT_EQ(list.Count(), 1);
             // The first argument is false here, where the fixture's trashEntry passes true. Home
             // held Shop and the moved Bank, so its count falls from 2 to 1.
             list.DeleteItem(list.Get(0), false, false);
         },
         {"*|4", "  Home|1", "  Work|1", "+"}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        const int before = merges;
        ASSERT_NO_FATAL_FAILURE(step.change());
        ASSERT_TRUE(waitForMerge(before));
        // A change may reach the window in more than one merge (the entry, then its group); the
        // counts are read between them too, as the tree is painted.
        const bool matched = qrvltest::waitUntil([&] {
            // Matching rows are not enough: a load still pending from this step could count as the
            // merge the next step waits for.
            return treeRows() == step.rows && !ViewLoadPending(&form->Entries()) &&
                   !ViewLoadPending(&form->GroupView().Groups());
        });
        EXPECT_TRUE(matched);
        // The rows are compared once more so that a failed wait also prints the rows that were
        // really there.
        EXPECT_EQ(treeRows(), step.rows);
        // Group 0 asks for the count of all entries. The expected number is the part behind the
        // bar of the first row, so "*|5" gives 5.
        EXPECT_EQ(CountPassEntriesOfGroup(*other, 0), step.rows.front().section(u'|', 1).toInt())
            << "the database holds what the tree shows";
    }
}

TEST_F(PasswordsGroupsTest, KeysSkipTheNewGroupLineAndAClickTypesANewGroup)
{
    addGroup(QStringLiteral("Alpha"));
    const qint64 last = addGroup(QStringLiteral("Zulu"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(focusGroup(last));
    // Zulu is the last group, so both Down and End would land on the new-group line if it took the
    // focus.
    QTest::keyClick(form->GroupsVT, Qt::Key_Down);
    QTest::keyClick(form->GroupsVT, Qt::Key_End);
    // The line gives the focus back once the selection model is done: after the queued events.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const TTreeNode *current = form->GroupsModel->nodeOf(form->GroupsVT->currentIndex());
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current->kind, gkNewGroupLine);
    // With no group focused the id becomes 0, so the comparison fails instead of following a null
    // pointer.
    EXPECT_EQ(form->FocusedGroup() ? form->FocusedGroup()->idItem() : 0, last);

    // A click on the line opens its editor; what is typed there becomes a group, chosen at once.
    focusGroup(0);
    // The rectangle is in the viewport's coordinates, so the click goes to the viewport and not to
    // the view itself.
    const QRect line = form->GroupsVT->visualRect(form->GroupsModel->indexOf(form->NewGroupLineNode()));
    QTest::mouseClick(form->GroupsVT->viewport(), Qt::LeftButton, {}, line.center());
    // The editor need not be open when the click returns, so the test lets events run until it is.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->GroupsVT->IsEditing(); }));
    auto *edit = form->GroupsVT->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->text().isEmpty());
    QTest::keyClicks(edit, QStringLiteral("Web"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The focus may be on no group while the new one is being added, so the pointer is tested
    // before its title.
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return form->FocusedGroup() && form->FocusedGroup()->Subject() == QLatin1String("Web"); }));
    EXPECT_EQ(storedGroupTitles(), (QStringList{"Alpha", "Web", "Zulu"}));
    EXPECT_EQ(RowGroup(form->GroupsModel->nodeOf(form->GroupsVT->currentIndex()))->idParent(), 0)
        << "typed with the all-entries row focused: a top-level group";
}

TEST_F(PasswordsGroupsTest, EntriesDroppedOnAGroupMoveOrWithCtrlStay)
{
    const qint64 entry = addEntry({{801, "Router"}});
    const qint64 home = addGroup(QStringLiteral("Home"), {QString::number(entry)});
    const qint64 office = addGroup(QStringLiteral("Office"));
    const qint64 lab = addGroup(QStringLiteral("Lab"));
    ASSERT_NO_FATAL_FAILURE(open());

    // The last three lists are the members each group must have after the step, counted from the
    // state the previous step left.
    struct Case
    {
        const char *Name;
        qint64 Focused, Target;
        bool Ctrl;
        QStringList Home, Office, Lab;
    };
    const QString id = QString::number(entry);
    // The entry starts in Home. Ctrl adds Office, the move trades Office for Lab, and the third
    // drop adds Office again. With the all-entries row focused there is no source group, so
    // nothing is taken away even without Ctrl.
    const Case cases[] = {
        {"Ctrl keeps the entry in its group", home, office, true, {id}, {id}, {}},
        {"without Ctrl it moves", office, lab, false, {id}, {}, {id}},
        {"from the all-entries row it is only added", 0, office, false, {id}, {id}, {id}},
        {"dropped again where it is: once only", 0, lab, false, {id}, {id}, {id}},
    };
    for (const Case &c : cases) {
        // The focused group is the one the entry is dragged from, and it decides what the list
        // shows. The entry's row must therefore be listed before it can be focused.
        ASSERT_NO_FATAL_FAILURE(focusGroup(c.Focused));
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return form->EntryNode(entry) != nullptr && !form->Loading();
        })) << c.Name;
        focusCell(cellOf(entry, 801));
        // The call names only the target; the entry dragged is the one focused in the list just
        // before.
        form->DropEntriesOnGroup(form->GroupNode(c.Target), c.Ctrl);
        EXPECT_EQ(storedMembers(home), c.Home) << c.Name;
        EXPECT_EQ(storedMembers(office), c.Office) << c.Name;
        EXPECT_EQ(storedMembers(lab), c.Lab) << c.Name;
    }
}

TEST_F(PasswordsGroupsTest, GroupsDroppedOnAGroupBecomeItsChildrenAndBetweenRowsTakeTheParent)
{
    const qint64 a = addGroup(QStringLiteral("A"));
    const qint64 b = addGroup(QStringLiteral("B"));
    const qint64 c = addChild(QStringLiteral("C"), a);
    ASSERT_NO_FATAL_FAILURE(open());
    // A group that cannot be loaded gives -1, since 0 already means a top-level group.
    const auto storedParent = [&](qint64 ID) {
        TPassGroupList list(db.get(), false);
        list.Load(QString::number(ID));
        return list.Count() == 1 ? list.Get(0)->idParent() : -1;
    };
    ASSERT_NO_FATAL_FAILURE(focusGroup(b));
    // The focused group is the one being dragged. The second argument says where it lands: 1 puts
    // it on the row as a child, 0 further down puts it above the row as a sibling.
    form->DropGroupRows(form->GroupNode(a), 1);
    EXPECT_EQ(storedParent(b), a);
    // The parent is stored at once, but the tree may follow later. Both nodes are looked up anew
    // on every try, so no pointer is kept across a rebuild.
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return form->GroupNode(b) && form->GroupNode(b)->parent == form->GroupNode(a); }));

    // Above a first-level group: a first-level group again, in the order the user made.
    ASSERT_NO_FATAL_FAILURE(focusGroup(c));
    form->DropGroupRows(form->GroupNode(a), 0);
    EXPECT_EQ(storedParent(c), 0);
    EXPECT_EQ(form->GroupSortField(), 0);
    // In the database a first-level group has parent 0; in the tree its parent is the all-entries
    // row.
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return form->GroupNode(c) && form->GroupNode(c)->parent == form->AllEntriesNode(); }));
    // The slice leaves out the all-entries row. C stands before A, which sorting by name would not
    // give, so the dropped position was kept.
    EXPECT_EQ(treeRows().mid(1, 2), (QStringList{"  C", "  A"}));
}

TEST_F(PasswordsGroupsTest, DeletingAsksByTheReadOnlySubGroups)
{
    const qint64 entry = addEntry({{801, "Kept"}});
    const qint64 top = addGroup(QStringLiteral("Top"), {QString::number(entry)});
    addChild(QStringLiteral("Locked"), top, false, true);
    addChild(QStringLiteral("Free"), top);
    ASSERT_NO_FATAL_FAILURE(open());
    QList<int> asked;
    // The hook stands in for the message box and answers yes. It notes only the three delete
    // questions; any other text leaves no trace in the list.
    form->MessageHook = [&](const QString &Text, const QString &, unsigned) {
        for (int number : {gtxtNothingDeletable, gtxtDeleteGroups, gtxtDeleteSome})
            if (Text == LangText(number))
                asked << number;
        return IDYES;
    };

    ASSERT_NO_FATAL_FAILURE(focusGroup(top));
    form->GrDeleteMIClick();
    // Locked is read-only and Top stands above it, which leaves only Free to delete, so the
    // question is the one for a partial delete.
    EXPECT_EQ(asked, QList<int>{gtxtDeleteSome});
    // Only the sub-group that is neither read-only nor above one goes; the entry stays.
    EXPECT_EQ(storedGroupTitles(), (QStringList{"Locked", "Top"}));
    TPassEntryList entries(db.get(), false);
    entries.Load(QString::number(entry));
    EXPECT_EQ(entries.Count(), 1);

    // The list is emptied so that the next check sees only the question of the second delete.
    asked.clear();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->GroupNode(top) != nullptr && !form->Loading(); }));
    form->GroupsVT->expandAll();
    // Free is gone, so the first child must be Locked; the title is checked before that row is
    // used for the delete.
    TTreeNode *locked = form->GroupNode(top)->child(0);
    ASSERT_EQ(RowGroup(locked)->Subject(), QStringLiteral("Locked"));
    focusGroup(RowGroup(locked)->idItem());
    form->GrDeleteMIClick();
    // The hook says yes here too, yet the stored groups stay the same: the answer cannot override
    // the read-only state.
    EXPECT_EQ(asked, QList<int>{gtxtNothingDeletable});
    EXPECT_EQ(storedGroupTitles(), (QStringList{"Locked", "Top"}));
}

TEST_F(PasswordsGroupsTest, SortByNameTwiceReversesTheSiblings)
{
    addGroup(QStringLiteral("Beta"));
    addGroup(QStringLiteral("Alpha"));
    addGroup(QStringLiteral("Gamma"));
    ASSERT_NO_FATAL_FAILURE(open());
    // Choosing a field that is already set turns its direction, so the sort is first put to 0 to
    // make the next call start ascending.
    form->SortGroupsBy(0);
    EXPECT_EQ(form->GroupSortField(), 0);
    form->SortGroupsBy(3);
    ASSERT_EQ(form->GroupSortField(), 3);
    EXPECT_EQ(treeRows().mid(1, 3), (QStringList{"  Alpha", "  Beta", "  Gamma"}));
    form->SortGroupsBy(3);
    // The sign carries the direction: 3 is ascending and -3 the same field descending.
    EXPECT_EQ(form->GroupSortField(), -3);
    EXPECT_EQ(treeRows().mid(1, 3), (QStringList{"  Gamma", "  Beta", "  Alpha"}));
}

} // namespace
