// The contacts window's groups tree on a real database: contacts dropped onto accounts, groups and
// the collected addresses (each drop read back by fresh list loads, a failing statement storing
// nothing), groups and accounts dragged inside the tree, the list dragged into an order of one's
// own, renames in place, folds remembered, counts, the double-click rule, the tags submenu, hover
// hints, Ctrl-clicks on links, the scrolling while a drag rests at an edge, and a picture.

#include "tests/common/screenshot.h"
#include "tests/modules/contacts/contacts_form_fixture.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/tree_edit_link.h"
#include "app/widgets/window_look.h"
#include "db/db_connection.h"
#include "items/core/tags.h"
#include "items/modules/contact_field_ids.h"
#include "items/views/contact_views.h"
#include "items/views/tree_views.h"
#include "ui/common/inplace_editors.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_text_inplace_edit.h"

#include <QAction>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

namespace {

// A contact as a fresh load of the database finds it.
struct TStoredContact
{
    // Stays false when neither the contacts nor the collected addresses hold the id. The other two
    // fields mean something only when this one is true.
    bool Found = false;
    bool Collected = false;
    qint32 Account = 0;
};

// Adds to the window fixture what the tree tests share: lookups of rows by role, reads of what is
// really stored, and the reset of the program-wide settings these tests change.
class GroupsTreeTest : public ContactsFormTest
{
protected:
    // These values belong to the program and would leak into the next test. The link handler goes
    // first because the ones set by the tests capture their local variables, which no longer exist
    // at this point; the base then destroys the window and the database.
    void TearDown() override
    {
        SetOpenLinkTargetHandler(nullptr);
        TagTables().KnownTags.clear();
        Settings::Options.DisableTooltips = false;
        Settings::Contacts.ShowCount = true;
        ContactsFormTest::TearDown();
    }

    // Looks the contact up in two complete fresh loads, first the ordinary contacts and then the
    // collected addresses, because one list holds one kind. The window's lists are not consulted,
    // so a change that was made in memory and not stored shows up as a difference.
    TStoredContact stored(qint64 ID)
    {
        TStoredContact result;
        for (bool collected : {false, true}) {
            TContactList list(db.get(), false, collected, false);
            list.LoadAll();
            if (TQRVLItem *item = list.FindItem(ID)) {
                result.Found = true;
                result.Collected = collected;
                result.Account = static_cast<TContact *>(item)->idAccount();
            }
        }
        return result;
    }
    // A group as a fresh load finds it.
    std::unique_ptr<TContactList> storedGroups()
    {
        // The list is handed to the caller, who has to keep it while using the groups found in it.
        auto groups = std::make_unique<TContactList>(db.get(), true, false, false);
        groups->LoadAll();
        return groups;
    }
    // Returns null when the tree has no such row, which is the case while no collected address is
    // stored.
    TTreeNode *collectedNode() const
    {
        TTreeNode *root = form->GroupsModel->root();
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->kind == Contacts::gkCollected)
                return root->child(i);
        return nullptr;
    }
    TTreeNode *closingNode() const
    {
        // Relies on the closing row being the last at the top level, and on the tree being filled.
        TTreeNode *root = form->GroupsModel->root();
        return root->child(root->childCount() - 1);
    }
    QModelIndex indexOf(TTreeNode *Node) const { return form->GroupsModel->indexOf(Node); }
    // The top-level rows' account ids, in order (0 for the other rows).
    QList<qint64> topAccounts() const
    {
        QList<qint64> ids;
        TTreeNode *root = form->GroupsModel->root();
        // With accounts 1 and 7, a collected row and the closing row, this gives 1, 7, 0, 0. The
        // zeros show that the two special rows stay behind the accounts.
        for (int i = 0; i < root->childCount(); ++i)
            ids << (root->child(i)->account ? root->child(i)->account->idAccount() : 0);
        return ids;
    }
    // The group rows directly under a row, by name.
    QStringList childNames(TTreeNode *Node) const
    {
        QStringList names;
        for (int i = 0; i < Node->childCount(); ++i)
            if (TContact *group = RowContact(Node->child(i)))
                names << group->GetFieldByID(ContactField::GroupName);
        return names;
    }
    // Focuses and selects the rows of the groups tree (the first one focused), as clicks do.
    void selectGroupRows(const QList<TTreeNode *> &Nodes)
    {
        // The first row replaces the former selection and takes the focus; the others are added
        // without moving it. The list of rows must not be empty, since first() is called on it.
        QItemSelectionModel *selection = form->GroupsVT->selectionModel();
        selection->setCurrentIndex(indexOf(Nodes.first()),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        for (TTreeNode *node : Nodes.mid(1))
            selection->select(indexOf(node), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void waitIdle()
    {
        // Both conditions are needed. Between the start of the timer and its firing nothing is
        // loading yet, though a refresh is still to come.
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return !form->Loading() && !form->ShowContactsTimer->isActive(); }));
    }
    void reopen()
    {
        // The old window is destroyed and its loading threads are stopped before the new one is
        // made. Row pointers taken earlier belong to the old tree, so look the rows up again after
        // this call. The program-wide fold flags are not reset here; only SetUp does that.
        form.reset();
        StopViewLoadThreads();
        ASSERT_NO_FATAL_FAILURE(open());
    }
    QList<qint64> shownIDs() const
    {
        QList<qint64> ids;
        for (TContact *contact : form->ShownContacts())
            ids << contact->idItem();
        return ids;
    }
};

// ---- contacts dropped onto the tree

enum class TDropSource { GroupA, Collected, Team };
// Source and target are roles and not ids, because the groups and contacts get their ids when the
// test body stores them, long after the table of cases is written.
enum class TDropTarget { GroupB, GroupA, Team, Collected };

// One drop and everything expected of it. Contacts are given by the names that the test body uses
// as keys of its id table, and a name missing there would be compared as id 0.
struct TContactDropCase
{
    // Becomes part of the test's name, so it has to be unique among the cases and made of letters
    // and digits.
    const char *Name;
    TDropSource From;
    const char *Dragged; // "anna", "c1", "teamer"
    TDropTarget Onto;
    bool Ctrl;
    // Also decides which of the window's two contact lists must hold the contact after the drop,
    // and which must not.
    bool ExpectCollected;
    qint32 ExpectAccount;
    QStringList ExpectA; // names of the members of group A
    QStringList ExpectB;
    bool StillShown; // the dragged contact still shows in the list it came from
};

class ContactDropTest : public GroupsTreeTest, public ::testing::WithParamInterface<TContactDropCase>
{
};

// One body serves all the cases: store the same starting state, focus the row the contact comes
// from, ask whether the drop is allowed, make it, and then compare the database, the shown list
// and the window's own lists with the case. Group A starts with Anna and Berta, group B is empty.
TEST_P(ContactDropTest, IsStoredAsTheCaseSays)
{
    const TContactDropCase &c = GetParam();
    addAccount(7, QStringLiteral("Team"));
    QHash<QString, qint64> ids;
    ids[QStringLiteral("anna")] = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    ids[QStringLiteral("berta")] = addContact({{ContactField::FirstName, QStringLiteral("Berta")}});
    ids[QStringLiteral("teamer")] = addContact({{ContactField::FirstName, QStringLiteral("Teamer")}}, 7);
    ids[QStringLiteral("c1")] =
        addContact({{ContactField::EMail, QStringLiteral("seen@example.com")}}, 1, true);
    const qint64 a = addGroup(
        QStringLiteral("A"), 1, 0,
        {QString::number(ids[QStringLiteral("anna")]), QString::number(ids[QStringLiteral("berta")])});
    const qint64 b = addGroup(QStringLiteral("B"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NE(collectedNode(), nullptr);

    TTreeNode *from = c.From == TDropSource::GroupA      ? groupNode(a)
                      : c.From == TDropSource::Collected ? collectedNode()
                                                         : accountNode(7);
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(from));
    const qint64 dragged = ids[QString::fromLatin1(c.Dragged)];
    // Dragging takes the selected rows of the shown list, so a contact that isn't listed would
    // make the drop an empty one.
    ASSERT_TRUE(shownIDs().contains(dragged)) << "the list shows the contact to drag";
    selectContacts({dragged});
    TTreeNode *onto = c.Onto == TDropTarget::GroupB   ? groupNode(b)
                      : c.Onto == TDropTarget::GroupA ? groupNode(a)
                      : c.Onto == TDropTarget::Team   ? accountNode(7)
                                                      : collectedNode();
    const QRect target = form->GroupsVT->visualRect(indexOf(onto));
    // Asking is separate from dropping: GroupsVTDragOver tells whether this place would take the
    // contacts, and the drop is made further down by GroupsVTDragDrop.
    EXPECT_TRUE(form->GroupsVTDragOver(form->ContactsVT, target.center(), onto, TDropMode::OnNode));
    EXPECT_FALSE(form->GroupsVTDragOver(form->ContactsVT, target.center(), onto, TDropMode::Above))
        << "contacts land on a row, never between rows";
    // The handler is called directly with the state of the Ctrl key, so no mouse has to be moved
    // and the key needs no simulated press.
    ASSERT_TRUE(form->GroupsVTDragDrop(form->ContactsVT, onto, TDropMode::OnNode, c.Ctrl));
    ASSERT_NO_FATAL_FAILURE(waitIdle());

    const TStoredContact contact = stored(dragged);
    ASSERT_TRUE(contact.Found);
    EXPECT_EQ(contact.Collected, c.ExpectCollected);
    EXPECT_EQ(contact.Account, c.ExpectAccount);
    // Turns names into ids and sorts them as text, just as storedMembers does. Text order puts
    // "10" before "9", which does no harm as long as both sides are sorted the same way.
    const auto names = [&](const QStringList &Names) {
        QStringList out;
        for (const QString &name : Names)
            out << QString::number(ids[name]);
        out.sort();
        return out;
    };
    EXPECT_EQ(storedMembers(a), names(c.ExpectA));
    EXPECT_EQ(storedMembers(b), names(c.ExpectB));
    // This looks at the list of the row the contact came from. A move takes the contact out of it,
    // while a copy, or a drop onto the same group, leaves it there.
    EXPECT_EQ(shownIDs().contains(dragged), c.StillShown) << "the list shows the drop at once";
    // The window's own lists hold the contact as stored.
    TContactList &list = c.ExpectCollected ? form->CollectedContacts() : form->ContactList();
    ASSERT_NE(list.FindItem(dragged), nullptr);
    EXPECT_EQ(static_cast<TContact *>(list.FindItem(dragged))->idAccount(), c.ExpectAccount);
    // A contact that crosses between the ordinary and the collected ones has to leave one list
    // when it enters the other; found in both, it would show twice.
    EXPECT_EQ((c.ExpectCollected ? form->ContactList() : form->CollectedContacts()).FindItem(dragged),
              nullptr);
}

// These four must be spelled like the keys the test body puts into its id table. Some tests
// further down declare local ids called anna, berta or c1, and inside those tests the local ones
// hide these.
const QString anna = QStringLiteral("anna");
const QString berta = QStringLiteral("berta");
const QString c1 = QStringLiteral("c1");
const QString teamer = QStringLiteral("teamer");

// The values follow the order of the struct's fields. Moving Anna from A to B leaves A with Berta
// and gives B Anna; with Ctrl, A keeps both. Onto an account, the contact leaves the group it was
// dragged from and changes account. Out of the collected addresses it becomes an ordinary contact,
// with the account of the row it lands on.
INSTANTIATE_TEST_SUITE_P(
    Drops, ContactDropTest,
    ::testing::Values(TContactDropCase{"MovedToAnotherGroup",
                                       TDropSource::GroupA,
                                       "anna",
                                       TDropTarget::GroupB,
                                       false,
                                       false,
                                       1,
                                       {berta},
                                       {anna},
                                       false},
                      TContactDropCase{"CopiedWithCtrl",
                                       TDropSource::GroupA,
                                       "anna",
                                       TDropTarget::GroupB,
                                       true,
                                       false,
                                       1,
                                       {anna, berta},
                                       {anna},
                                       true},
                      TContactDropCase{"OntoAnAccount",
                                       TDropSource::GroupA,
                                       "anna",
                                       TDropTarget::Team,
                                       false,
                                       false,
                                       7,
                                       {berta},
                                       {},
                                       false},
                      // The account the collected address is dropped on is its account afterwards.
                      TContactDropCase{"OutOfTheCollectedOntoAnAccount",
                                       TDropSource::Collected,
                                       "c1",
                                       TDropTarget::Team,
                                       false,
                                       false,
                                       7,
                                       {anna, berta},
                                       {},
                                       false},
                      TContactDropCase{"OutOfTheCollectedIntoAGroup",
                                       TDropSource::Collected,
                                       "c1",
                                       TDropTarget::GroupB,
                                       false,
                                       false,
                                       1,
                                       {anna, berta},
                                       {c1},
                                       false},
                      // A contact of another account becomes a collected address of account 1.
                      TContactDropCase{"IntoTheCollected",
                                       TDropSource::Team,
                                       "teamer",
                                       TDropTarget::Collected,
                                       false,
                                       true,
                                       1,
                                       {anna, berta},
                                       {},
                                       false},
                      TContactDropCase{"OntoItsOwnGroup",
                                       TDropSource::GroupA,
                                       "anna",
                                       TDropTarget::GroupA,
                                       false,
                                       false,
                                       1,
                                       {anna, berta},
                                       {},
                                       true}),
    [](const ::testing::TestParamInfo<TContactDropCase> &Info) { return std::string(Info.param.Name); });

// A drop of collected addresses onto a group writes several things: the collected flag, the
// account and the group's members. The test makes the members fail and expects the earlier writes
// to be undone with them, in the database as well as in the window.
TEST_F(GroupsTreeTest, AFailingStatementStoresNothingOfTheDrop)
{
    addAccount(7, QStringLiteral("Team"));
    addContact({{ContactField::FirstName, QStringLiteral("Teamer")}}, 7);
    const qint64 c1 = addContact({{ContactField::EMail, QStringLiteral("one@example.com")}}, 1, true);
    const qint64 c2 = addContact({{ContactField::EMail, QStringLiteral("two@example.com")}}, 1, true);
    const qint64 sales = addGroup(QStringLiteral("Sales"), 7);
    // The member rows of Sales are refused: the last write of the drop fails.
    db->ExecWriteSQL(1, QStringLiteral("create exception QRVL_TEST_REFUSED 'refused'"), false);
    // The trigger refuses member rows of Sales alone, told by idTask, so other writes go through
    // and the failure comes after the contacts themselves have been written.
    db->ExecWriteSQL(1,
                     QStringLiteral("create trigger QRVL_TEST_REFUSE for Assignees before insert as begin if "
                                    "(new.idTask = %1) then exception QRVL_TEST_REFUSED; end")
                         .arg(sales),
                     false);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(collectedNode()));
    selectContacts({c1, c2});
    // The error leaves the drop handler and reaches its caller; it isn't turned into a return
    // value of false.
    EXPECT_THROW(form->GroupsVTDragDrop(form->ContactsVT, groupNode(sales), TDropMode::OnNode, false),
                 Exception);
    // Both contacts are checked, since keeping just one of them would also be half a drop.
    for (qint64 id : {c1, c2}) {
        const TStoredContact contact = stored(id);
        EXPECT_TRUE(contact.Collected) << "the collected flag written before the failure is not kept";
        EXPECT_EQ(contact.Account, 1) << "neither is the account";
    }
    EXPECT_EQ(storedMembers(sales), QStringList());
    // The group in the window's memory must not list the two contacts either, or it would show
    // members that the database doesn't have.
    auto *windowSales = static_cast<TContactGroup *>(form->GroupList().FindItem(sales));
    ASSERT_NE(windowSales, nullptr);
    EXPECT_EQ(windowSales->Contacts(), QStringList()) << "the window's group holds what is stored";
    EXPECT_EQ(shownIDs().size(), 2) << "the collected addresses still show";
    // The next drop goes through: nothing of the failed one stays open.
    selectContacts({c1});
    // The trigger is still in place, but a drop onto an account adds no members to Sales and so
    // does not meet it. If the failed drop had left its work unfinished, this one could not be
    // stored cleanly.
    ASSERT_TRUE(form->GroupsVTDragDrop(form->ContactsVT, accountNode(7), TDropMode::OnNode, false));
    EXPECT_FALSE(stored(c1).Collected);
    EXPECT_EQ(stored(c1).Account, 7);
}

// ---- rows dragged inside the tree

TEST_F(GroupsTreeTest, AGroupDroppedOntoAGroupOfAnotherAccountTakesItWithItsSubGroups)
{
    addAccount(7, QStringLiteral("Team"));
    addContact({{ContactField::FirstName, QStringLiteral("Teamer")}}, 7);
    const qint64 family = addGroup(QStringLiteral("Family"));
    // Cousins lies under Family and is never dragged itself; it shows what happens to the rest of
    // a moved branch.
    const qint64 cousins = addGroup(QStringLiteral("Cousins"), 1, family);
    const qint64 sales = addGroup(QStringLiteral("Sales"), 7);
    addContact({{ContactField::EMail, QStringLiteral("seen@example.com")}}, 1, true);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(family)));
    EXPECT_FALSE(form->GroupsDragCancelled());
    // One point serves all the questions that follow. The answers differ because of the row and
    // the drop mode passed along with it.
    const QPoint at = form->GroupsVT->visualRect(indexOf(groupNode(sales))).center();
    // Family dropped onto its own sub-group would become its own ancestor, and the branch would
    // lose its connection to an account.
    EXPECT_FALSE(form->GroupsVTDragOver(form->GroupsVT, at, groupNode(cousins), TDropMode::OnNode))
        << "not into its own branch";
    EXPECT_FALSE(form->GroupsVTDragOver(form->GroupsVT, at, collectedNode(), TDropMode::OnNode));
    EXPECT_FALSE(form->GroupsVTDragOver(form->GroupsVT, at, accountNode(7), TDropMode::Below))
        << "a group goes onto an account, not between accounts";
    ASSERT_TRUE(form->GroupsVTDragOver(form->GroupsVT, at, groupNode(sales), TDropMode::OnNode));
    ASSERT_TRUE(form->GroupsVTDragDrop(form->GroupsVT, groupNode(sales), TDropMode::OnNode, false));
    // The rows in the tree are moved by the drop itself, before any refill.
    EXPECT_EQ(groupNode(family)->parent, groupNode(sales));

    const auto groups = storedGroups();
    auto *storedFamily = static_cast<TContact *>(groups->FindItem(family));
    auto *storedCousins = static_cast<TContact *>(groups->FindItem(cousins));
    ASSERT_TRUE(storedFamily && storedCousins);
    EXPECT_EQ(storedFamily->idAccount(), 7);
    EXPECT_EQ(storedFamily->idParent(), sales);
    EXPECT_EQ(storedCousins->idAccount(), 7) << "the sub-group follows its group's account";
    // Just the top of the moved branch gets a new parent. Cousins still names Family as its
    // parent, and changes its account from 1 to 7 because a sub-group has to be in the same
    // account as the group above it.
    EXPECT_EQ(storedCousins->idParent(), family);

    // A new window builds its tree from the stored accounts and parents, so this proves the two
    // agree with each other.
    ASSERT_NO_FATAL_FAILURE(reopen());
    ASSERT_NE(groupNode(family), nullptr);
    EXPECT_EQ(groupNode(family)->parent, groupNode(sales)) << "a new window shows it under Sales";
    EXPECT_EQ(groupNode(cousins)->parent, groupNode(family));

    // Back onto the first account: a top group of it again.
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(family)));
    // An account as the target means a top group: the parent goes back to 0, and the account
    // passes down to Cousins again.
    ASSERT_TRUE(form->GroupsVTDragDrop(form->GroupsVT, accountNode(1), TDropMode::OnNode, false));
    const auto again = storedGroups();
    EXPECT_EQ(static_cast<TContact *>(again->FindItem(family))->idParent(), 0);
    EXPECT_EQ(static_cast<TContact *>(again->FindItem(family))->idAccount(), 1);
    EXPECT_EQ(static_cast<TContact *>(again->FindItem(cousins))->idAccount(), 1);
}

TEST_F(GroupsTreeTest, GroupsDroppedBetweenGroupsKeepThatOrderAndOntoAGroupSortByName)
{
    // The names are chosen so that their alphabetical order is plain, and Zed is already under
    // Parent so that a newcomer has something to be sorted against.
    const qint64 alpha = addGroup(QStringLiteral("Alpha"));
    addGroup(QStringLiteral("Beta"));
    const qint64 gamma = addGroup(QStringLiteral("Gamma"));
    const qint64 parent = addGroup(QStringLiteral("Parent"));
    addGroup(QStringLiteral("Zed"), 1, parent);
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(childNames(accountNode(1)), QStringList({"Alpha", "Beta", "Gamma", "Parent"}));

    // Onto a group while the groups sort by name: its sub-groups stay sorted.
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(alpha)));
    // Alpha arrives after Zed was there and still comes first. Had the drop simply added it at the
    // end, the result would be Zed, Alpha.
    ASSERT_TRUE(form->GroupsVTDragDrop(form->GroupsVT, groupNode(parent), TDropMode::OnNode, false));
    EXPECT_EQ(childNames(groupNode(parent)), QStringList({"Alpha", "Zed"}));

    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(gamma)));
    ASSERT_TRUE(form->GroupsVTDragOver(form->GroupsVT, QPoint(5, 5), groupNode(parent), TDropMode::Above));
    // Dropped above a row, the place itself counts, so the view can no longer sort by name. Its
    // sort field becomes "0", the order made by hand.
    ASSERT_TRUE(form->GroupsVTDragDrop(form->GroupsVT, groupNode(parent), TDropMode::Above, false));
    EXPECT_EQ(childNames(accountNode(1)), QStringList({"Beta", "Gamma", "Parent"}));
    EXPECT_EQ(form->GroupView().SortFields(), QStringList({"0"})) << "the groups keep the order made";

    // The order made by hand must be stored for both levels: the top groups and the two under
    // Parent, which were placed while names still decided.
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(childNames(accountNode(1)), QStringList({"Beta", "Gamma", "Parent"}));
    EXPECT_EQ(childNames(groupNode(parent)), QStringList({"Alpha", "Zed"}));
}

TEST_F(GroupsTreeTest, AccountsDraggedAmongAccountsKeepThatOrderAndNothingGoesAboveTheFirst)
{
    addAccount(7, QStringLiteral("Team"));
    addContact({{ContactField::FirstName, QStringLiteral("Teamer")}}, 7);
    addAccount(8, QStringLiteral("Phone"));
    addContact({{ContactField::FirstName, QStringLiteral("Caller")}}, 8);
    addContact({{ContactField::EMail, QStringLiteral("seen@example.com")}}, 1, true);
    ASSERT_NO_FATAL_FAILURE(open());
    // The two zeros are the collected addresses and the closing row.
    ASSERT_EQ(topAccounts(), QList<qint64>({1, 7, 8, 0, 0}));

    selectGroupRows({accountNode(1)});
    EXPECT_TRUE(form->GroupsDragCancelled()) << "the first account stays where it is";
    // Account 7 has the focus here and account 1 is merely selected with it. The drag is refused
    // all the same, because the whole selection would be moved.
    selectGroupRows({accountNode(7), accountNode(1)});
    EXPECT_TRUE(form->GroupsDragCancelled()) << "also among other rows";
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(collectedNode()));
    EXPECT_TRUE(form->GroupsDragCancelled()) << "so do the collected addresses";

    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(accountNode(8)));
    EXPECT_FALSE(form->GroupsDragCancelled());
    // The four refusals are the first account's upper edge, the middle of another account
    // (accounts are not nested), and the two special rows at the end, above which an account could
    // otherwise slip in among them.
    EXPECT_FALSE(form->GroupsVTDragOver(form->GroupsVT, QPoint(5, 5), accountNode(1), TDropMode::Above))
        << "nothing goes above the first account";
    EXPECT_FALSE(form->GroupsVTDragOver(form->GroupsVT, QPoint(5, 5), accountNode(7), TDropMode::OnNode));
    EXPECT_FALSE(form->GroupsVTDragOver(form->GroupsVT, QPoint(5, 5), collectedNode(), TDropMode::Above));
    EXPECT_FALSE(form->GroupsVTDragOver(form->GroupsVT, QPoint(5, 5), closingNode(), TDropMode::Above));
    // Account 8 goes above 7, which turns 1, 7, 8 into 1, 8, 7.
    ASSERT_TRUE(form->GroupsVTDragDrop(form->GroupsVT, accountNode(7), TDropMode::Above, false));
    EXPECT_EQ(topAccounts(), QList<qint64>({1, 8, 7, 0, 0}));

    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(topAccounts(), QList<qint64>({1, 8, 7, 0, 0})) << "a new window keeps the order";
}

// ---- the list dragged into an order of one's own

TEST_F(GroupsTreeTest, TheListDraggedIntoAnOrderOfOnesOwnKeepsItInTheNextWindow)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 berta = addContact({{ContactField::FirstName, QStringLiteral("Berta")}});
    const qint64 carl = addContact({{ContactField::FirstName, QStringLiteral("Carl")}});
    // Team holds the same three contacts as the account, so the two lists differ in nothing but
    // their order, and a mix-up of the two orders would show.
    const qint64 team = addGroup(QStringLiteral("Team"), 1, 0,
                                 {QString::number(anna), QString::number(berta), QString::number(carl)});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(shownIDs(), QList<qint64>({anna, berta, carl}));

    selectContacts({carl});
    // The row is taken from the list as it stands now; after the next drop or refill it has to be
    // looked up again, as is done for Berta below.
    TTreeNode *annaRow = FindNodeByID(form->ContactsVT, anna);
    const QPoint at = form->ContactsVT->visualRect(form->ContactsModel->indexOf(annaRow)).center();
    EXPECT_FALSE(form->ContactsVTDragOver(form->ContactsVT, at, annaRow, TDropMode::OnNode))
        << "never onto a row";
    EXPECT_FALSE(form->ContactsVTDragOver(form->GroupsVT, at, annaRow, TDropMode::Above))
        << "only the list's rows";
    ASSERT_TRUE(form->ContactsVTDragOver(form->ContactsVT, at, annaRow, TDropMode::Above));
    ASSERT_TRUE(form->ContactsVTDragDrop(form->ContactsVT, annaRow, TDropMode::Above));
    // Carl was dropped above Anna, so the list reads Carl, Anna, Berta, which no sorting by first
    // name would give.
    EXPECT_EQ(shownIDs(), QList<qint64>({carl, anna, berta}));
    EXPECT_EQ(form->ContactView().SortFields(), QStringList({"0"}));
    // A sort arrow in the header would claim that a column decides the order, so it is hidden once
    // the order is made by hand.
    EXPECT_FALSE(form->ContactsVT->header()->isSortIndicatorShown());

    // The group keeps an order of its own.
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(team)));
    selectContacts({anna});
    TTreeNode *bertaRow = FindNodeByID(form->ContactsVT, berta);
    ASSERT_TRUE(form->ContactsVTDragDrop(form->ContactsVT, bertaRow, TDropMode::Below));
    const QList<qint64> inTeam = shownIDs();
    ASSERT_EQ(inTeam.size(), 3);
    // Checked is the place of Anna right after Berta and not the complete order, because the order
    // in which Team first shows its members isn't pinned down here. Berta, Anna, Carl would be one
    // that fits.
    EXPECT_EQ(inTeam.indexOf(anna), inTeam.indexOf(berta) + 1);

    ASSERT_NO_FATAL_FAILURE(reopen());
    // The new window starts on the account's list although Team was focused last; reopen() does
    // not call SaveData. Team is chosen again below to read its own order.
    EXPECT_EQ(shownIDs(), QList<qint64>({carl, anna, berta})) << "the account's order";
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(team)));
    EXPECT_EQ(shownIDs(), inTeam) << "the group's order";
}

// ---- renames in place

TEST_F(GroupsTreeTest, RenamesInPlaceStoreTheNewNamesAndKeepTheFixedOnes)
{
    addAccount(7, QStringLiteral("Team"));
    addContact({{ContactField::FirstName, QStringLiteral("Teamer")}}, 7);
    const qint64 family = addGroup(QStringLiteral("Family"));
    addContact({{ContactField::EMail, QStringLiteral("seen@example.com")}}, 1, true);
    ASSERT_NO_FATAL_FAILURE(open());
    TListTreeView *tree = form->GroupsVT;

    // EditNode answers false for rows whose names belong to the program: the default account, the
    // collected addresses and the closing row.
    EXPECT_FALSE(tree->EditNode(indexOf(accountNode(1)))) << "the default account keeps its name";
    EXPECT_FALSE(tree->EditNode(indexOf(collectedNode())));
    EXPECT_FALSE(tree->EditNode(indexOf(closingNode())));

    ASSERT_TRUE(tree->EditNode(indexOf(accountNode(7))));
    // Accounts are renamed in a plain text editor and groups, further down, in one for tag text.
    // The cast tells which editor was opened and gives access to its contents.
    auto *accountEdit = dynamic_cast<TVTTextEdit *>(tree->EditLink());
    ASSERT_NE(accountEdit, nullptr);
    accountEdit->Edit()->setText(QStringLiteral("Crew"));
    // Ending the edit is what stores the name; setting the text alone changes only the editor.
    ASSERT_TRUE(tree->EndEditNode());
    {
        TAccountList accounts(db.get(), itContact);
        accounts.Load();
        ASSERT_NE(accounts.FindAccount(7), nullptr);
        EXPECT_EQ(accounts.FindAccount(7)->Name(), QStringLiteral("Crew"));
    }

    // A click on the selected group's name starts the edit.
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(family)));
    const QPoint onName = form->GroupsTextRect(groupNode(family)).center();
    // The group's row was focused before the click. A click on the name of a row that has the
    // focus starts the edit, and does so with a delay, so the test waits for it.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, onName);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return tree->IsEditing(); })) << "edit on click";
    auto *groupEdit = dynamic_cast<TVTTagTextEdit *>(tree->EditLink());
    ASSERT_NE(groupEdit, nullptr);
    groupEdit->Frame()->LoadTagText(QStringLiteral("<b>Kin</b>"));
    ASSERT_TRUE(tree->EndEditNode());
    auto groups = storedGroups();
    // One name is read in two ways: as plain text it is "Kin", as tag text it still carries the
    // bold mark. Storing the plain text alone would pass the first check and fail the second.
    EXPECT_EQ(static_cast<TContact *>(groups->FindItem(family))->GetFieldByID(ContactField::GroupName),
              QStringLiteral("Kin"));
    EXPECT_TRUE(static_cast<TContact *>(groups->FindItem(family))
                    ->GetFieldByIDHTML(ContactField::GroupName)
                    .contains(QLatin1String("<b>")));

    ASSERT_TRUE(tree->EditNode(indexOf(groupNode(family))));
    dynamic_cast<TVTTagTextEdit *>(tree->EditLink())->Frame()->LoadTagText(QString());
    // Ending the edit succeeds even with an empty name; the empty text is dropped and the group
    // stays "Kin".
    ASSERT_TRUE(tree->EndEditNode());
    groups = storedGroups();
    EXPECT_EQ(static_cast<TContact *>(groups->FindItem(family))->GetFieldByID(ContactField::GroupName),
              QStringLiteral("Kin"))
        << "an empty name is not taken";
}

// ---- folds, counts, double clicks

TEST_F(GroupsTreeTest, FoldsAreRememberedAcrossARefillAndANewWindow)
{
    addAccount(7, QStringLiteral("Team"));
    addContact({{ContactField::FirstName, QStringLiteral("Teamer")}}, 7);
    const qint64 family = addGroup(QStringLiteral("Family"));
    addGroup(QStringLiteral("Cousins"), 1, family);
    const qint64 sales = addGroup(QStringLiteral("Sales"), 7);
    addGroup(QStringLiteral("North"), 7, sales);
    addContact({{ContactField::EMail, QStringLiteral("seen@example.com")}}, 1, true);
    ASSERT_NO_FATAL_FAILURE(open());
    TListTreeView *tree = form->GroupsVT;
    // The starting state matters, because a fold is noticed when it changes: accounts start open
    // and groups start closed, and each of the four rows is then turned the other way.
    ASSERT_TRUE(tree->isExpanded(indexOf(accountNode(1))));
    ASSERT_TRUE(tree->isExpanded(indexOf(accountNode(7))));
    ASSERT_FALSE(tree->isExpanded(indexOf(groupNode(family))));

    tree->expand(indexOf(groupNode(family)));
    tree->collapse(indexOf(accountNode(7)));
    tree->expand(indexOf(collectedNode()));
    tree->collapse(indexOf(accountNode(1)));
    {
        auto groups = storedGroups();
        EXPECT_TRUE(static_cast<TContactGroup *>(groups->FindItem(family))->Expanded()) << "stored at once";
        TAccountList accounts(db.get(), itContact);
        accounts.Load();
        EXPECT_TRUE(accounts.FindAccount(7)->Collapsed()) << "stored at once";
        // Account 1 was closed in the tree, yet its record says nothing of it. Its fold is kept in
        // FirstAccountExpanded and that of the collected addresses in CollectedNodeExpanded, while
        // the other accounts and the groups keep theirs in the database.
        EXPECT_FALSE(accounts.FindAccount(1)->Collapsed()) << "the first row's fold is the program's";
    }
    EXPECT_FALSE(FirstAccountExpanded);
    EXPECT_TRUE(CollectedNodeExpanded);

    // The first round fills the tree of the same window again, the second makes a new window. The
    // two program-wide flags live through both, since they are set back in SetUp and not by
    // reopen().
    for (int round = 0; round < 2; ++round) {
        if (round == 0)
            form->FillGroupsTree();
        else
            ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_FALSE(form->GroupsVT->isExpanded(indexOf(accountNode(1)))) << round;
        EXPECT_TRUE(form->GroupsVT->isExpanded(indexOf(groupNode(family)))) << round;
        EXPECT_FALSE(form->GroupsVT->isExpanded(indexOf(accountNode(7)))) << round;
        EXPECT_TRUE(form->GroupsVT->isExpanded(indexOf(collectedNode()))) << round;
    }
}

TEST_F(GroupsTreeTest, CountsShowLiveMembersAndAreReadOncePerFill)
{
    addAccount(7, QStringLiteral("Team"));
    addContact({{ContactField::FirstName, QStringLiteral("Teamer")}}, 7);
    addContact({{ContactField::FirstName, QStringLiteral("Helper")}}, 7);
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 berta = addContact({{ContactField::FirstName, QStringLiteral("Berta")}});
    const qint64 gone = addContact({{ContactField::FirstName, QStringLiteral("Gone")}});
    // Status 1 puts the contact in the trash by a direct statement, before the group is made. Gone
    // still becomes a member of Family, so the group has three members stored and two that count.
    db->ExecWriteSQL(1, QStringLiteral("update Contacts set Status=1 where idContact=:P0"), gone, false);
    const qint64 family = addGroup(QStringLiteral("Family"), 1, 0,
                                   {QString::number(anna), QString::number(berta), QString::number(gone)});
    const qint64 empty = addGroup(QStringLiteral("Empty"));
    addContact({{ContactField::EMail, QStringLiteral("seen@example.com")}}, 1, true);
    Settings::Contacts.ShowCount = true;
    ASSERT_NO_FATAL_FAILURE(open());

    EXPECT_EQ(form->GroupsVTStaticText(*groupNode(family)), QStringLiteral("2"))
        << "the trashed member is not counted";
    EXPECT_EQ(form->GroupsVTStaticText(*groupNode(empty)), QString()) << "0 shows nothing";
    EXPECT_TRUE(form->GroupsStaticTextRect(groupNode(empty)).isEmpty());
    EXPECT_FALSE(form->GroupsStaticTextRect(groupNode(family)).isEmpty());
    // Account 1 counts Anna and Berta. The trashed contact is left out, and so is the collected
    // address, although it is stored with account 1; it counts for the collected row.
    EXPECT_EQ(form->GroupsVTStaticText(*accountNode(1)), QStringLiteral("2"));
    EXPECT_EQ(form->GroupsVTStaticText(*accountNode(7)), QStringLiteral("2"));
    EXPECT_EQ(form->GroupsVTStaticText(*collectedNode()), QStringLiteral("1"));
    EXPECT_EQ(form->GroupsVTStaticText(*closingNode()), QString());

    const qint64 carl = addContact({{ContactField::FirstName, QStringLiteral("Carl")}});
    {
        TContactList groups(db.get(), true, false, false);
        groups.Load(QString::number(family));
        // The member is added through a separate list, so the window's own group knows nothing of
        // it. AddContact changes the object, StoreContacts writes it.
        static_cast<TContactGroup *>(groups.Get(0))->AddContact(QString::number(carl));
        static_cast<TContactGroup *>(groups.Get(0))->StoreContacts(false);
    }
    EXPECT_EQ(form->GroupsVTStaticText(*groupNode(family)), QStringLiteral("2"))
        << "read once until the refill";
    // The numbers are read again with the refill: Family goes from 2 to 3 with Carl, and so does
    // the account, to which he was added as a contact.
    form->FillGroupsTree();
    EXPECT_EQ(form->GroupsVTStaticText(*groupNode(family)), QStringLiteral("3"));
    EXPECT_EQ(form->GroupsVTStaticText(*accountNode(1)), QStringLiteral("3"));

    // The setting is looked at each time a count is asked for, so it takes effect without a
    // refill, and the rectangle of the count becomes empty along with its text.
    Settings::Contacts.ShowCount = false;
    EXPECT_EQ(form->GroupsVTStaticText(*groupNode(family)), QString());
    EXPECT_TRUE(form->GroupsStaticTextRect(groupNode(family)).isEmpty());
}

TEST_F(GroupsTreeTest, ADoubleClickRightAfterAFoldDoesNothing)
{
    const qint64 family = addGroup(QStringLiteral("Family"));
    addGroup(QStringLiteral("Cousins"), 1, family);
    addContact({{ContactField::EMail, QStringLiteral("seen@example.com")}}, 1, true);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(family)));
    const QPoint onFamily = form->GroupsVT->visualRect(indexOf(groupNode(family))).center();

    // Sets the time of the last fold back by 5000, so that the double click is judged as if
    // nothing had been folded lately. The same line comes before each part of the test that needs
    // a clean start.
    TContactsForm::ExpandTick = TContactsForm::GroupsTick() - 5000;
    EXPECT_TRUE(form->GroupsVTDblClick(onFamily));
    TContactsForm::ExpandTick = TContactsForm::GroupsTick() - 5000;
    // Opening the row records the present time in ExpandTick, and a double click that follows at
    // once is taken for the one that did the folding.
    form->GroupsVT->expand(indexOf(groupNode(family)));
    EXPECT_GE(TContactsForm::ExpandTick, TContactsForm::GroupsTick() - 1000) << "the fold sets the tick";
    EXPECT_FALSE(form->GroupsVTDblClick(onFamily)) << "the double click that folded opens nothing";

    // A double click on the arrow folds the row; what follows at once opens nothing.
    TContactsForm::ExpandTick = TContactsForm::GroupsTick() - 5000;
    // Openings and closings are counted together, because which of the two the arrow causes
    // depends on the row's present state.
    int folds = 0;
    QObject::connect(form->GroupsVT, &QTreeView::expanded, [&] { ++folds; });
    QObject::connect(form->GroupsVT, &QTreeView::collapsed, [&] { ++folds; });
    const QRect row = form->GroupsVT->visualRect(indexOf(groupNode(family)));
    // The row's rectangle starts to the right of the space for the arrow, so half an indentation
    // to the left of it hits the arrow's middle.
    const QPoint arrow(row.left() - form->GroupsVT->indentation() / 2, row.center().y());
    // What a double click delivers: a press, a release, the double click, a release.
    QTest::mouseClick(form->GroupsVT->viewport(), Qt::LeftButton, {}, arrow);
    QTest::mouseDClick(form->GroupsVT->viewport(), Qt::LeftButton, {}, arrow);
    QTest::mouseRelease(form->GroupsVT->viewport(), Qt::LeftButton, {}, arrow);
    // A second fold by the double click would bring the row back to where it was. The number of
    // signals reveals that, while the row's final state alone could mislead.
    EXPECT_EQ(folds, 1) << "the arrow folds once; the double click itself folds nothing";
    EXPECT_FALSE(form->GroupsVTDblClick(onFamily));

    // With the tick set back, the refusal below can't be due to a recent fold; it is the row
    // itself that opens nothing.
    TContactsForm::ExpandTick = TContactsForm::GroupsTick() - 5000;
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(collectedNode()));
    EXPECT_FALSE(form->GroupsVTDblClick(form->GroupsVT->visualRect(indexOf(collectedNode())).center()))
        << "nothing over the collected addresses";
}

// ---- the tags submenu

TEST_F(GroupsTreeTest, TheTagsMenuAddsAndRemovesTagsOnTheSelectedGroupsOnly)
{
    const qint64 a = addGroup(QStringLiteral("A"));
    const qint64 b = addGroup(QStringLiteral("B"));
    const qint64 c = addGroup(QStringLiteral("C"));
    // An account numbered like group C: selecting it must not tag C.
    addAccount(qint32(c), QStringLiteral("Clash"));
    // The account carries the same number as group C. If the menu gathered bare numbers from the
    // selected rows, the account's would be taken for the group's and C would get the tags.
    addContact({{ContactField::FirstName, QStringLiteral("Clasher")}}, qint32(c));
    TagTables().KnownTags = {QStringLiteral("friends"), QStringLiteral("vip")};
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NE(accountNode(qint32(c)), nullptr);
    selectGroupRows({groupNode(a), groupNode(b), accountNode(qint32(c))});

    // The submenu is filled when it is about to show, so the signal is sent before an entry is
    // looked up. Call this again after each change and don't keep an earlier pointer, as the
    // entries may have been made anew.
    const auto tagAction = [&](const QString &Tag) -> QAction * {
        emit form->GrTagsMI->aboutToShow();
        for (QAction *action : form->GrTagsMI->actions())
            if (action->text() == Tag)
                return action;
        return nullptr;
    };
    QAction *vip = tagAction(QStringLiteral("vip"));
    ASSERT_NE(vip, nullptr);
    EXPECT_FALSE(vip->isChecked());
    // Both entries depend on services that the main window provides. None are set yet, so the
    // entries are disabled, while removing all tags needs no help from outside.
    EXPECT_FALSE(form->GrTagsAddMI->isEnabled()) << "no tag properties box yet";
    EXPECT_FALSE(form->GrTagsEditMI->isEnabled()) << "no tag picker yet";
    EXPECT_TRUE(form->GrTagsRemoveAllMI->isEnabled());
    vip->trigger();
    auto groups = storedGroups();
    EXPECT_TRUE(groups->FindItem(a)->HasTag(QStringLiteral("vip")));
    EXPECT_TRUE(groups->FindItem(b)->HasTag(QStringLiteral("vip")));
    // C itself is not selected; just the account with its number is.
    EXPECT_FALSE(groups->FindItem(c)->HasTag(QStringLiteral("vip"))) << "the account's number names no group";

    vip = tagAction(QStringLiteral("vip"));
    ASSERT_NE(vip, nullptr);
    EXPECT_TRUE(vip->isChecked()) << "every selected group carries it";
    // The entry is a switch: with the mark set on both groups, triggering it takes the tag away
    // from both.
    vip->trigger();
    groups = storedGroups();
    EXPECT_FALSE(groups->FindItem(a)->HasTag(QStringLiteral("vip")));
    EXPECT_FALSE(groups->FindItem(b)->HasTag(QStringLiteral("vip")));

    ContactsServices().NewTag = [](QString &Tag) {
        Tag = QStringLiteral("new");
        return true;
    };
    ContactsServices().ChooseTags = [](const QPoint &, QStringList &Tags) {
        Tags = QStringList{QStringLiteral("x"), QStringLiteral("y")};
        return true;
    };
    // The enabled states are worked out as the menu opens, so the new services take effect after
    // this signal.
    emit form->GrTagsMI->aboutToShow();
    ASSERT_TRUE(form->GrTagsAddMI->isEnabled());
    form->GrTagsAddMI->trigger();
    groups = storedGroups();
    EXPECT_TRUE(groups->FindItem(a)->HasTag(QStringLiteral("new")));
    EXPECT_TRUE(groups->FindItem(b)->HasTag(QStringLiteral("new")));
    // The groups carry "new" at this point, and the picker answers with "x" and "y". Afterwards
    // "new" has to be gone: the answer is the complete set of tags and not an addition.
    form->GrTagsEditMI->trigger();
    groups = storedGroups();
    EXPECT_TRUE(groups->FindItem(a)->HasTag(QStringLiteral("x")));
    EXPECT_TRUE(groups->FindItem(b)->HasTag(QStringLiteral("y")));
    EXPECT_FALSE(groups->FindItem(a)->HasTag(QStringLiteral("new")))
        << "the picker's tags replace the others";
    form->GrTagsRemoveAllMI->trigger();
    groups = storedGroups();
    EXPECT_TRUE(groups->FindItem(a)->Tags().isEmpty());
    EXPECT_TRUE(groups->FindItem(b)->Tags().isEmpty());
    EXPECT_TRUE(groups->FindItem(c)->Tags().isEmpty());
}

TEST_F(GroupsTreeTest, ATagsChangeSurvivesARefreshThatFallsDueWhileItIsStored)
{
    const qint64 a = addGroup(QStringLiteral("A"));
    {
        TContactList list(db.get(), true, false, false);
        // The tag is stored before the window opens, so the window's own group starts out with it.
        list.LoadAll();
        list.FindItem(a)->SetTags(QStringLiteral("x"));
        list.Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open());
    // Waits until no earlier refresh is left, so the one started below is the only one that can
    // fall due during the store.
    ASSERT_NO_FATAL_FAILURE(waitIdle());
    selectGroupRows({groupNode(a)});
    // As after an alert of the window's own last store: the groups are to be read again, and the
    // refresh falls due while the store shows its progress.
    GroupsChanged = true;
    // With an interval of 0 the timer fires as soon as events are handled, which can be in the
    // middle of the store. A refresh at that moment would load the groups again and put the old
    // tags in place of the change being written.
    form->ShowContactsTimer->setInterval(0);
    form->ShowContactsTimer->start();
    emit form->GrTagsMI->aboutToShow();
    ASSERT_TRUE(form->GrTagsRemoveAllMI->isEnabled());
    // The count is taken right before the trigger, so the wait below is satisfied by the postponed
    // refresh and not by an earlier one.
    const int before = refreshes;
    form->GrTagsRemoveAllMI->trigger();
    EXPECT_TRUE(storedGroups()->FindItem(a)->Tags().isEmpty()) << "the change is written, not read over";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > before && !form->Loading(); }))
        << "the refresh that waited runs after the store";
    // The groups were read again, so the row is looked up anew and its group must show the stored,
    // empty tags.
    ASSERT_NE(groupNode(a), nullptr);
    EXPECT_TRUE(RowContact(groupNode(a))->Tags().isEmpty());
}

// ---- hover, links

TEST_F(GroupsTreeTest, HoverHintsAndCursors)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 family = addGroup(QStringLiteral("Family"), 1, 0, {QString::number(anna)});
    ASSERT_NO_FATAL_FAILURE(open());
    QStringList hints;
    // The hook receives each hint's text, so the test can compare it and doesn't have to look for
    // a tooltip on the screen.
    form->GroupsHintHook = [&](QPoint, const QString &Text) { hints << Text; };
    const QRect count = form->GroupsStaticTextRect(groupNode(family));
    ASSERT_FALSE(count.isEmpty());
    const QPoint onName = form->GroupsTextRect(groupNode(family)).center();

    // The setting silences one of the two hints. What the count means is explained either way,
    // while the group's own text is given only when tooltips are on.
    for (bool tipsOff : {false, true}) {
        Settings::Options.DisableTooltips = tipsOff;
        hints.clear();
        form->GroupsVTMouseMove(count.center());
        EXPECT_EQ(hints, QStringList({LangText(3268)})) << "the count's hint, tips off: " << tipsOff;
        hints.clear();
        form->GroupsVTMouseMove(onName);
        const QString groupText = RowContact(groupNode(family))->FullText();
        // With tips off there is still one call, with an empty text. The expected list therefore
        // holds one empty string and is not an empty list; the empty text replaces a hint shown
        // before.
        EXPECT_EQ(hints, QStringList({tipsOff ? QString() : groupText}))
            << "the group's text, tips off: " << tipsOff;
    }
    hints.clear();
    form->GroupsVTMouseMove(form->GroupsTextRect(accountNode(1)).center());
    EXPECT_EQ(hints, QStringList({QString()})) << "no hint over an account's name";
    // The cursor is checked over an ordinary name first, so the hand over the closing row is seen
    // to come from that row.
    EXPECT_NE(form->GroupsVT->viewport()->cursor().shape(), Qt::PointingHandCursor);
    form->GroupsVTMouseMove(form->GroupsVT->visualRect(indexOf(closingNode())).center());
    EXPECT_EQ(form->GroupsVT->viewport()->cursor().shape(), Qt::PointingHandCursor)
        << "the closing row is a link";
}

TEST_F(GroupsTreeTest, ACtrlClickOnTheFocusedGroupsLinkOpensItAndADeadFileLinkCanGo)
{
    // The name is plain text with no link tag; it counts as a link because it looks like an
    // address. The other group has a real link tag in its name.
    const qint64 web = addGroup(QStringLiteral("www.example.com"));
    const qint64 docs = addGroup(QString());
    {
        TContactList groups(db.get(), true, false, false);
        groups.Load(QString::number(docs));
        // addGroup stores the name as plain text, so a name with a link has to be written
        // afterwards as tag text.
        groups.Get(0)->SetFieldByIDHTML(ContactField::GroupName,
                                        QStringLiteral("Docs <a href=\"/gone/notes.txt\">notes</a>"));
        groups.Get(0)->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open());
    QStringList opened;
    // The handler takes the place of opening the link and just notes it down, so nothing leaves
    // the test.
    SetOpenLinkTargetHandler([&](const QString &Link) { opened << Link; });

    const QPoint onWeb = form->GroupsTextRect(groupNode(web)).center();
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(docs)));
    // Docs has the focus while the click lands on the other group. A click has to find its own
    // group focused already, with Ctrl held; the lines below add one condition after the other.
    EXPECT_FALSE(form->GroupsVTClick(onWeb, Qt::ControlModifier)) << "only the focused group's link";
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(web)));
    EXPECT_FALSE(form->GroupsVTClick(onWeb, Qt::NoModifier)) << "Ctrl opens links";
    EXPECT_TRUE(form->GroupsVTClick(onWeb, Qt::ControlModifier));
    // The handler gets the address completed to a URL, not the bare name of the group.
    EXPECT_EQ(opened, QStringList({AddressToURL(QStringLiteral("www.example.com"))}));

    // The file is gone and the user chose to take the link out of the name.
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(docs)));
    const QRect text = form->GroupsTextRect(groupNode(docs));
    QPoint onLink;
    // Walks along the middle of the name pixel by pixel until a link is found. The word "Docs" in
    // front has none, so the first hit is the link's left edge, and two pixels more put the point
    // well inside it.
    for (int x = text.left(); x < text.right() && onLink.isNull(); ++x)
        if (!form->GroupsLinkAt(groupNode(docs), QPoint(x, text.center().y())).isEmpty())
            onLink = QPoint(x + 2, text.center().y());
    ASSERT_FALSE(onLink.isNull()) << "the link is found in the name";
    // An exception with the text "remove" is how the opener reports that the link should go. The
    // click handler takes it as an instruction and still answers that the click was used.
    SetOpenLinkTargetHandler([&](const QString &Link) {
        opened << Link;
        throw Exception(QStringLiteral("remove"));
    });
    EXPECT_TRUE(form->GroupsVTClick(onLink, Qt::ControlModifier));
    EXPECT_EQ(opened.last(), QStringLiteral("/gone/notes.txt"));
    auto groups = storedGroups();
    // The tag goes and its text stays, so the name reads "Docs notes". The check is made on the
    // stored group first and then on the window's.
    EXPECT_EQ(static_cast<TContact *>(groups->FindItem(docs))->GetFieldByIDHTML(ContactField::GroupName),
              QStringLiteral("Docs notes"));
    ASSERT_NE(groupNode(docs), nullptr);
    EXPECT_EQ(RowContact(groupNode(docs))->GetFieldByIDHTML(ContactField::GroupName),
              QStringLiteral("Docs notes"))
        << "the tree again";
}

// ---- scrolling while dragging

TEST_F(GroupsTreeTest, ADragRestingAtAnEdgeScrollsThatTree)
{
    // Forty groups and eighty contacts make both trees longer than their panes. Without something
    // to scroll, the bars could not move and the waits below would run out.
    for (int i = 0; i < 40; ++i)
        addGroup(QStringLiteral("Group %1").arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < 80; ++i)
        addContact({{ContactField::FirstName, QStringLiteral("Person %1").arg(i, 2, 10, QLatin1Char('0'))}});
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(form->ScrollTimer->interval(), 25);

    QScrollBar *groupsBar = form->GroupsVT->verticalScrollBar();
    ASSERT_GT(groupsBar->maximum(), 0) << "the tree is longer than its pane";
    groupsBar->setValue(0);
    const int height = form->GroupsVT->viewport()->height();
    // No row and no drop place are given: scrolling depends on the point alone, so it also works
    // where nothing may be dropped.
    form->GroupsVTDragOver(form->ContactsVT, QPoint(20, height / 2), nullptr, TDropMode::Nowhere);
    EXPECT_FALSE(form->ScrollTimer->isActive()) << "nothing in the middle";
    form->GroupsVTDragOver(form->ContactsVT, QPoint(20, height - 3), nullptr, TDropMode::Nowhere);
    // The tag tells which tree scrolls and which way: 1 and 2 are the groups tree up and down, 3
    // and 4 the list up and down, and 0 is no scrolling.
    EXPECT_EQ(form->ScrollTag(), 2);
    EXPECT_TRUE(form->ScrollTimer->isActive());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return groupsBar->value() > 0; })) << "scrolled down";
    const int down = groupsBar->value();
    // Moves straight from the lower edge to the upper one without ending the drag, so the
    // direction has to change while the timer is running.
    form->GroupsVTDragOver(form->ContactsVT, QPoint(20, 2), nullptr, TDropMode::Nowhere);
    EXPECT_EQ(form->ScrollTag(), 1);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return groupsBar->value() < down; })) << "scrolled up";
    // The end of the drag has to stop the timer, or the tree would go on scrolling with nothing
    // being dragged.
    form->DragEnded();
    EXPECT_FALSE(form->ScrollTimer->isActive());
    EXPECT_EQ(form->ScrollTag(), 0);

    QScrollBar *listBar = form->ContactsVT->verticalScrollBar();
    ASSERT_GT(listBar->maximum(), 0);
    listBar->setValue(0);
    // The same edges apply to the list, three pixels from the bottom and two from the top, but
    // with the list's own tags.
    form->ContactsVTDragOver(form->ContactsVT, QPoint(20, form->ContactsVT->viewport()->height() - 3),
                             nullptr, TDropMode::Nowhere);
    EXPECT_EQ(form->ScrollTag(), 4);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return listBar->value() > 0; })) << "the list scrolled down";
    form->ContactsVTDragOver(form->ContactsVT, QPoint(20, 2), nullptr, TDropMode::Nowhere);
    EXPECT_EQ(form->ScrollTag(), 3);
    form->DragEnded();
    EXPECT_FALSE(form->ScrollTimer->isActive());
}

// ---- the picture

class GroupsTreeScreensTest : public GroupsTreeTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // The base goes first because it opens the database; if that fails the test ends here,
        // before the look is changed.
        ASSERT_NO_FATAL_FAILURE(GroupsTreeTest::SetUp());
        dark = GetParam();
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
    }
    void TearDown() override
    {
        // The window is destroyed before the look changes back, so the light look is applied with
        // no window of this test left to repaint.
        GroupsTreeTest::TearDown();
        ApplyProgramLook(false);
    }
    // The rectangle of the viewport's part in the window's picture.
    QRect inWindow(const QRect &Viewport) const
    {
        // The tree's rectangles count from its own viewport, while the picture is of the whole
        // window. The corner is therefore shifted by the viewport's place in the window, and the
        // size stays the same.
        return QRect(form->GroupsVT->viewport()->mapTo(form.get(), Viewport.topLeft()), Viewport.size());
    }
    bool dark = false;
};

TEST_P(GroupsTreeScreensTest, TheGroupsTreeWithCounts)
{
    QStringList family;
    for (const char *name : {"Anna", "Berta", "Carl"})
        family << QString::number(addContact({{ContactField::FirstName, QString::fromLatin1(name)}}));
    const qint64 familyGroup = addGroup(QStringLiteral("Family"), 1, 0, family);
    addGroup(QStringLiteral("Cousins"), 1, familyGroup, {family.first()});
    const qint64 empty = addGroup(QStringLiteral("Nobody yet"));
    addGroup(QStringLiteral("info@example.com"), 1, 0, {family.last()});
    addAccount(7, QStringLiteral("Office server"));
    addContact({{ContactField::FirstName, QStringLiteral("Ivo")}}, 7);
    const qint64 sales = addGroup(QStringLiteral("Sales"), 7);
    const qint64 board = addGroup(QStringLiteral("Board"));
    addContact({{ContactField::EMail, QStringLiteral("newsletter@shop.example")}}, 1, true);
    {
        TContactList groups(db.get(), true, false, false);
        // The three groups are loaded by a list of ids and stored together, before open(), so the
        // window's first load brings them in their final form.
        groups.Load(QStringLiteral("%1,%2,%3").arg(familyGroup).arg(sales).arg(board));
        // Family is stored open, so its sub-group Cousins is a visible row in the picture.
        static_cast<TContactGroup *>(groups.FindItem(familyGroup))->SetExpanded(true);
        // A name in tag text, and a private group that shows its access picture.
        static_cast<TContact *>(groups.FindItem(sales))
            ->SetFieldByIDHTML(ContactField::GroupName, QStringLiteral("<b>Sales</b> team"));
        groups.FindItem(board)->SetStatus(isPrivate);
        groups.Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open(1));
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(familyGroup)));
    // The preview is shown a little later than the row is chosen. Waiting for its timer and
    // handling the remaining events gives a picture that no longer changes.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->ShowContactTimer->isActive(); }));
    QApplication::processEvents();
    const QImage image = form->grab().toImage();
    qrvltest::saveScreenshot(form.get(),
                             QStringLiteral("contacts_screen_groups_tree") + (dark ? "_dark" : "_light"));
    EXPECT_EQ(qrvltest::mostlyDark(image), dark);

    EXPECT_EQ(form->GroupsVTStaticText(*groupNode(familyGroup)), QStringLiteral("3"));
    const QRect count = form->GroupsStaticTextRect(groupNode(familyGroup));
    ASSERT_FALSE(count.isEmpty());
    // The text was checked above as a value; here the pixels prove it is also painted, at the
    // place the window reports for it.
    EXPECT_GT(qrvltest::inkedPixels(image, inWindow(count)), 5) << "Family's count is drawn";
    EXPECT_GT(qrvltest::inkedPixels(image, inWindow(form->GroupsStaticTextRect(accountNode(7)))), 3)
        << "the account's count";
    EXPECT_TRUE(form->GroupsStaticTextRect(groupNode(empty)).isEmpty()) << "no count for an empty group";
    const QRect emptyRow = form->GroupsVT->visualRect(indexOf(groupNode(empty)));
    // A strip 30 pixels wide, starting 4 to the right of the name and 2 away from the row's upper
    // and lower edges, where a count could stand. An empty group must leave it blank, so not even
    // a "0" may be drawn.
    const QRect afterName(form->GroupsTextRect(groupNode(empty)).right() + 4, emptyRow.top() + 2, 30,
                          emptyRow.height() - 4);
    EXPECT_EQ(qrvltest::inkedPixels(image, inWindow(afterName)), 0) << "nothing after the empty group's name";

    // The closing row and the address-like group name read as links.
    const QColor link = dark ? form->GroupsVT->palette().color(QPalette::Link) : QColor(0, 0, 255);
    // Counts the pixels close to the link colour: the differences in red, green and blue must add
    // up to less than 60. For a link of (0, 0, 255), a pixel of (20, 20, 240) differs by 20 + 20 +
    // 15 = 55 and counts, while (30, 30, 255) differs by exactly 60 and does not. The margin lets
    // in the softened edges of letters.
    const auto linkPixels = [&](const QRect &Area) {
        int found = 0;
        // Cut to the picture's bounds, because a row may reach beyond them and pixels outside have
        // no colour to compare.
        const QRect area = inWindow(Area).intersected(image.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                found += std::abs(pixel.red() - link.red()) + std::abs(pixel.green() - link.green()) +
                                     std::abs(pixel.blue() - link.blue()) <
                                 60
                             ? 1
                             : 0;
            }
        return found;
    };
    EXPECT_GT(linkPixels(form->GroupsVT->visualRect(indexOf(closingNode()))), 10);
    TTreeNode *address = nullptr;
    // The id of this group wasn't kept when it was stored, so its row is found by name.
    for (TTreeNode *node : form->GroupsModel->allNodes())
        if (RowContact(node) &&
            RowContact(node)->GetFieldByID(ContactField::GroupName) == QLatin1String("info@example.com"))
            address = node;
    ASSERT_NE(address, nullptr);
    EXPECT_GT(linkPixels(form->GroupsTextRect(address)), 10);
    const QRect boardText = form->GroupsTextRect(groupNode(board));
    const QRect boardRow = form->GroupsVT->visualRect(indexOf(groupNode(board)));
    // The private group's name starts more than 16 scaled pixels into its row, which leaves room
    // for the picture. The next check makes sure that something is painted in that room.
    EXPECT_GT(boardText.left() - boardRow.left(), ScaleToDPI(16))
        << "the private group's picture comes first";
    EXPECT_GT(
        qrvltest::inkedPixels(image, inWindow(QRect(boardRow.left(), boardRow.top(),
                                                    boardText.left() - boardRow.left(), boardRow.height()))),
        10);
    // Compared with an ordinary row and not with a fixed number, since row heights depend on the
    // font; the 8 pixels extra are scaled in the same way as the window scales them.
    EXPECT_EQ(form->GroupsVT->visualRect(indexOf(closingNode())).height(),
              form->GroupsVT->visualRect(indexOf(groupNode(empty))).height() + ScaleToDPI(8))
        << "the closing row is 8 pixels higher";
}

INSTANTIATE_TEST_SUITE_P(Looks, GroupsTreeScreensTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // Gives the two runs readable names in place of the numbers 0 and 1.
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
