/*
 * Drives the membership dialog through its two entry functions, ChooseContactGroups for a contact
 * and ChooseGroupMembership for a password entry, against the fixture's database. A test first
 * stores its accounts, groups and items, then registers a callback for the next modal dialog, and
 * only then calls the entry function. That order is needed because the call returns only after the
 * dialog is closed, and the callback is what ticks, clicks and closes it. Results are then read
 * back through newly made lists, so the checks see what was stored and not what the dialog held in
 * memory.
 */
#include "modules/contacts/dialogs/membership_dialog.h"

#include "custom_field_fixture.h"

#include "tests/common/accessible_tree.h"
#include "tests/common/screenshot.h"
#include "tests/ui/common/modal_helper.h"

#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/core/accounts.h"
#include "items/core/item_types.h"
#include "items/modules/contacts.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "ui/common/main_window_services.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>

namespace {

// Sets up the services the dialog looks up and offers two kinds of helpers: some write rows and
// hand back their ids, others act on the open dialog as a user would. The writing helpers use a
// list of their own that ends with the call, so tests keep ids and never pointers to items.
class MembershipDialogTest : public CustomFieldDbTest
{
protected:
    void SetUp() override
    {
        CustomFieldDbTest::SetUp();
        // The lambda asks fresh for its pointer at each call, so nothing is held here that could
        // outlive the database.
        MainWindowServices().Database = [this] { return fresh.get(); };
        // A null rectangle replaces whatever an earlier test left in this shared setting.
        Settings::MainForm.ContMembersh = QRect();
    }
    void TearDown() override
    {
        // The service lambdas capture the fixture or locals of a test body, and those locals are
        // gone by now. They are dropped before the base class tears down, so that nothing can call
        // them late.
        MainWindowServices() = {};
        // A test may have set a hook that counts into one of its own locals; a commit during the
        // base teardown would write to a dead variable. It must be cleared while fresh still
        // exists, thus before the base call.
        fresh->OnCommitTransaction = {};
        CustomFieldDbTest::TearDown();
    }

    // The caller picks the ID, because the tests later look the account up by number. They add
    // account 5 this way and use account 1 without adding it.
    void addAccount(qint32 ID, const QString &Name)
    {
        TAccountList accounts(fresh.get(), itContact);
        TAccount *account = accounts.AddNew();
        account->SetidAccount(ID);
        account->SetName(Name);
        account->Store(false);
    }
    // Whether the contact is a collected address is decided by the list it is made in, not by a
    // field set on the contact. The id is read after Store, while the list still exists.
    qint64 addContact(const QString &Name, qint32 Account = 1, bool Collected = false)
    {
        TContactList list(fresh.get(), false, Collected, false);
        TContact *contact = list.AddNew();
        contact->SetidAccount(Account);
        contact->SetFieldByID(ContactField::FirstName, Name);
        contact->Store(false);
        return contact->idItem();
    }
    // Members are ids written as text, so the contacts have to be stored before the group that
    // names them. Parent 0 puts the group directly below its account.
    qint64 addGroup(const QString &Name, qint32 Account = 1, qint64 Parent = 0,
                    const QStringList &Members = {}, bool ReadOnly = false)
    {
        TContactList list(fresh.get(), true, false, false);
        // The second constructor argument, true here and false in addContact, makes this a list of
        // groups; the cast relies on it.
        auto *group = static_cast<TContactGroup *>(list.AddNew());
        group->SetidAccount(Account);
        group->SetFieldByID(ContactField::GroupName, Name);
        if (Parent != 0)
            group->SetidParent(Parent);
        if (ReadOnly)
            group->SetStatusReadOnly(true);
        // The group is stored before its members are set, and no second Store follows: SetContacts
        // writes the member list itself, as storedGroup finds it afterwards in a list of its own.
        group->Store(false);
        if (!Members.isEmpty())
            group->SetContacts(Members);
        return group->idItem();
    }
    qint64 addPassEntry(const QString &Title)
    {
        TPassEntryList list(fresh.get(), false);
        TPassEntry *entry = list.AddNew();
        entry->SetFieldByID(PassTitleFieldID, Title);
        entry->Store(false);
        return entry->idItem();
    }
    // The counterpart of addGroup for password entries, with the same order of Store before the
    // members. Password groups belong to no account, so Parent 0 makes a top row of the tree.
    qint64 addPassGroup(const QString &Title, qint64 Parent = 0, const QStringList &Members = {},
                        bool ReadOnly = false)
    {
        TPassGroupList list(fresh.get(), false);
        TPassGroup *group = list.AddNew();
        group->SetTitle(Title);
        if (Parent != 0)
            group->SetidParent(Parent);
        if (ReadOnly)
            group->SetStatusReadOnly(true);
        group->Store(false);
        if (!Members.isEmpty())
            group->SetPassEntries(Members);
        return group->idItem();
    }
    // The members of a group and its LastChanged as a fresh load finds them.
    struct StoredGroup
    {
        QStringList Members;
        TDateTime LastChanged = 0;
        // Tells a group that is gone from one that exists without members; both have an empty
        // Members list.
        bool Found = false;
    };
    // Loads all groups into a new list at each call, so two calls around a dialog give independent
    // snapshots. An id that is not found returns the defaults, with Found false.
    StoredGroup storedGroup(qint64 ID)
    {
        StoredGroup stored;
        // The id itself tells the kind of item, so callers need not say which tree they mean.
        // Anything that is not a contact group is looked up among the password groups.
        if (ItemTypeOfID(ID) == itContGroup) {
            TContactList groups(fresh.get(), true, false, false);
            groups.LoadAll();
            if (auto *group = static_cast<TContactGroup *>(groups.FindItem(ID)))
                stored = {group->Contacts(), group->LastChanged(), true};
        } else {
            TPassGroupList groups(fresh.get(), false);
            groups.LoadAll();
            if (auto *group = static_cast<TPassGroup *>(groups.FindItem(ID)))
                stored = {group->PassEntries(), group->LastChanged(), true};
        }
        // Makes the comparison independent of the stored order. The ids are sorted as text, so
        // "10" would come before "9".
        stored.Members.sort();
        return stored;
    }
    // Returns the list and not the contact, since the caller reaches the contact through Get(0)
    // and has to keep the list alive meanwhile. Collected must match how the contact is stored
    // now: with the wrong value the list comes back empty, which the collected-address test uses
    // as its proof of the move.
    std::unique_ptr<TContactList> loadContact(qint64 ID, bool Collected = false)
    {
        auto list = std::make_unique<TContactList>(fresh.get(), false, Collected, false);
        list->Load(QString::number(ID));
        return list;
    }
    static QString id(qint64 ID) { return QString::number(ID); }

    // The user puts the focus on a row and presses Space.
    static void spaceOn(TMembershDialog *Dialog, TTreeNode *Node)
    {
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(Node);
        // ClearAndSelect makes the row both the current one and the sole selected one, so the
        // buttons that depend on focus and on selection see the same row.
        Dialog->GroupsVT->selectionModel()->setCurrentIndex(Dialog->GroupsModel->indexOf(Node, 1),
                                                            QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
        QTest::keyClick(Dialog->GroupsVT, Qt::Key_Space);
    }
    // A mouse click on the row's check box, where the tree's hit test finds it.
    static void clickBox(TMembershDialog *Dialog, TTreeNode *Node)
    {
        ASSERT_TRUE(Node);
        TListTreeView *tree = Dialog->GroupsVT;
        // The model is asked for its check column instead of assuming a number, so the helper does
        // not depend on where the dialog puts the boxes.
        const QRect row =
            tree->visualRect(Dialog->GroupsModel->indexOf(Node, Dialog->GroupsModel->checkColumn()));
        // The rectangle is invalid when the row is not laid out, for instance below a collapsed
        // parent.
        ASSERT_TRUE(row.isValid());
        // Walks along the middle of the cell pixel by pixel and clicks the first point that the
        // tree counts as its box. Indentation, style and box size therefore need no numbers here.
        for (int x = row.left(); x < row.right(); ++x) {
            const QPoint at(x, row.center().y());
            if (IsPointOnCheckbox(tree, at)) {
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
                return;
            }
        }
        FAIL() << "no check box on the row";
    }
};

// What the dialog shows when it opens for a contact of the local account in one group.
TEST_F(MembershipDialogTest, OpensWithTheContactsAccountAndGroupsTicked)
{
    addAccount(5, QStringLiteral("Work"));
    const qint64 ann = addContact(QStringLiteral("Ann"));
    const qint64 family = addGroup(QStringLiteral("Family"), 1, 0, {id(ann)});
    // Cousins is below Family but has no members, so it shows that a ticked parent does not tick
    // its child.
    const qint64 cousins = addGroup(QStringLiteral("Cousins"), 1, family);
    const qint64 team = addGroup(QStringLiteral("Team"), 5);
    // Needed for the button checks below: without an item editor, Edit stays disabled even on a
    // group. The returned false stands for an editor closed without saving.
    MainWindowServices().EditItemModal = [](qint64, int, bool, const QString &) { return false; };
    auto list = loadContact(ann);
    bool collected = false;
    // Set by the callback. Without it a dialog that never opened would pass as well, since the
    // entry function is expected to return false here.
    bool shown = false;
    qrvltest::onNextModal<TMembershDialog>([&](TMembershDialog *dialog) {
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), LangText(233));
        EXPECT_FALSE(dialog->PasswordMode());
        ASSERT_TRUE(dialog->AccountNode(1) && dialog->AccountNode(5));
        EXPECT_TRUE(dialog->AccountNode(1)->checked);
        EXPECT_FALSE(dialog->AccountNode(5)->checked);
        EXPECT_TRUE(dialog->GroupNode(family)->checked);
        EXPECT_FALSE(dialog->GroupNode(cousins)->checked);
        EXPECT_EQ(dialog->GroupNode(cousins)->parent, dialog->GroupNode(family));
        EXPECT_EQ(dialog->GroupNode(team)->parent, dialog->AccountNode(5));
        EXPECT_FALSE(dialog->CollectedNode()) << "an ordinary contact has no collected-addresses row";
        EXPECT_EQ(dialog->GroupsModel->data(dialog->GroupsModel->indexOf(dialog->GroupNode(team), 1),
                                            Qt::DisplayRole),
                  QStringLiteral("Team"));
        // The first row is an account: nothing to edit or delete there.
        dialog->GroupsVT->selectionModel()->setCurrentIndex(dialog->GroupsModel->index(0, 1),
                                                            QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
        EXPECT_FALSE(dialog->EditBtn->isEnabled());
        EXPECT_FALSE(dialog->DeleteBtn->isEnabled());
        // Besides moving the focus to a group, this Space ticks Cousins. That is the change which
        // Cancel has to drop, checked at the end through storedGroup.
        spaceOn(dialog, dialog->GroupNode(cousins));
        EXPECT_TRUE(dialog->EditBtn->isEnabled());
        EXPECT_TRUE(dialog->DeleteBtn->isEnabled());
        // The last ticked account keeps its tick.
        spaceOn(dialog, dialog->AccountNode(1));
        EXPECT_TRUE(dialog->AccountNode(1)->checked);
        const QStringList unnamed = qrvltest::unnamedControls(QAccessible::queryAccessibleInterface(dialog));
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
        QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    });
    // Cancel makes the entry function return false.
    EXPECT_FALSE(ChooseContactGroups(nullptr, *list->Get(0), collected));
    ASSERT_TRUE(shown);
    EXPECT_EQ(storedGroup(family).Members, QStringList{id(ann)});
    EXPECT_TRUE(storedGroup(cousins).Members.isEmpty()) << "Cancel stores no tick";
}

// Ticking a group of another account moves the contact there; OK writes both groups in one
// transaction and hands the account back.
TEST_F(MembershipDialogTest, AnotherAccountsGroupMovesTheContactInOneTransaction)
{
    addAccount(5, QStringLiteral("Work"));
    const qint64 ann = addContact(QStringLiteral("Ann"));
    const qint64 family = addGroup(QStringLiteral("Family"), 1, 0, {id(ann)});
    const qint64 team = addGroup(QStringLiteral("Team"), 5);
    // A second group in the target account that nobody ticks: moving to account 5 must tick the
    // clicked group alone.
    const qint64 board = addGroup(QStringLiteral("Board"), 5);
    int commits = 0;
    // Counts the commits on the test database. TearDown removes the hook, as it refers to this
    // local.
    fresh->OnCommitTransaction = [&](TDB *) { ++commits; };
    auto list = loadContact(ann);
    bool collected = false;
    qrvltest::onNextModal<TMembershDialog>([&](TMembershDialog *dialog) {
        // One click on Team is the only input; the changes to both accounts and to Family follow
        // from it.
        clickBox(dialog, dialog->GroupNode(team));
        EXPECT_TRUE(dialog->AccountNode(5)->checked);
        EXPECT_FALSE(dialog->AccountNode(1)->checked);
        EXPECT_FALSE(dialog->GroupNode(family)->checked) << "the old account's ticks go";
        EXPECT_FALSE(dialog->GroupNode(board)->checked);
        // Reset just before OK, so that commits made while storing the test data or opening the
        // dialog do not count.
        commits = 0;
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseContactGroups(nullptr, *list->Get(0), collected));
    EXPECT_EQ(commits, 1) << "one write transaction";
    // The caller's own contact is changed in place, while the next check loads the contact anew to
    // see that the database agrees.
    EXPECT_EQ(list->Get(0)->idAccount(), 5);
    EXPECT_EQ(loadContact(ann)->Get(0)->idAccount(), 5) << "stored in that transaction";
    EXPECT_FALSE(collected);
    EXPECT_TRUE(storedGroup(family).Members.isEmpty());
    EXPECT_EQ(storedGroup(team).Members, QStringList{id(ann)});
    EXPECT_TRUE(storedGroup(board).Members.isEmpty());
    // The names held by the caller's contact are brought up to date too, without loading it again.
    EXPECT_EQ(list->Get(0)->GroupNames(), QStringLiteral("Team"));
}

// OK with the same ticks as at the start must leave the groups untouched. Comparing members alone
// would not show a needless write, so the LastChanged stamps are compared as well.
TEST_F(MembershipDialogTest, OkWithoutChangesWritesNoMembers)
{
    const qint64 ann = addContact(QStringLiteral("Ann"));
    const qint64 family = addGroup(QStringLiteral("Family"), 1, 0, {id(ann)});
    const qint64 friends = addGroup(QStringLiteral("Friends"));
    // Both snapshots are taken before the dialog opens; they are the reference for the checks
    // after OK.
    const StoredGroup familyBefore = storedGroup(family);
    const StoredGroup friendsBefore = storedGroup(friends);
    auto list = loadContact(ann);
    bool collected = false;
    qrvltest::onNextModal<TMembershDialog>([](TMembershDialog *dialog) {
        // Ticked and unticked again: no change either.
        TTreeNode *friendsNode = dialog->GroupsModel->root()->child(0)->child(1);
        // The node was found by position: the first account's second child, which is Friends after
        // Family. Two presses bring it back to unticked.
        spaceOn(dialog, friendsNode);
        spaceOn(dialog, friendsNode);
        // Return in the tree may already confirm and close the dialog. OK is clicked only if the
        // dialog is still visible, so the test accepts either behaviour.
        QTest::keyClick(dialog->GroupsVT, Qt::Key_Return);
        if (dialog->isVisible())
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseContactGroups(nullptr, *list->Get(0), collected));
    EXPECT_EQ(storedGroup(family).Members, familyBefore.Members);
    EXPECT_EQ(storedGroup(family).LastChanged, familyBefore.LastChanged) << "no group is stamped";
    EXPECT_EQ(storedGroup(friends).LastChanged, friendsBefore.LastChanged);
    EXPECT_TRUE(storedGroup(friends).Members.isEmpty());
    EXPECT_EQ(list->Get(0)->idAccount(), 1);
}

// A collected address: the collected-addresses row comes once, last, ticked; ticking an account
// takes the contact into that account's book, and the flag comes back changed with a new stamp.
TEST_F(MembershipDialogTest, CollectedAddressMovesToAnAccount)
{
    addAccount(5, QStringLiteral("Work"));
    // Bob carries account 1 although he is a collected address, so the dialog must not tick that
    // account just because the contact names it.
    const qint64 bob = addContact(QStringLiteral("Bob"), 1, true);
    const qint64 team = addGroup(QStringLiteral("Team"), 5);
    auto list = loadContact(bob, true);
    ASSERT_EQ(list->Count(), 1);
    // Copied now, because the dialog changes this same contact in place and the old stamp would be
    // lost.
    const TDateTime stamp = list->Get(0)->LastChanged();
    // Goes in as the present state and comes back as the user's choice, here from true to false.
    bool collected = true;
    qrvltest::onNextModal<TMembershDialog>([&](TMembershDialog *dialog) {
        TTreeNode *root = dialog->GroupsModel->root();
        // Three top rows: account 1, account 5 and the collected addresses.
        ASSERT_EQ(root->childCount(), 3);
        EXPECT_EQ(root->child(2), dialog->CollectedNode());
        EXPECT_EQ(dialog->GroupsModel->data(dialog->GroupsModel->indexOf(root->child(2), 1), Qt::DisplayRole),
                  LangText(207));
        EXPECT_TRUE(dialog->CollectedAdrChecked());
        EXPECT_FALSE(dialog->AccountNode(1)->checked) << "a collected address has one ticked row";
        // Ticking the group alone is enough: its account gets the tick and the collected-addresses
        // row loses it.
        spaceOn(dialog, dialog->GroupNode(team));
        EXPECT_FALSE(dialog->CollectedAdrChecked());
        EXPECT_TRUE(dialog->AccountNode(5)->checked);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseContactGroups(nullptr, *list->Get(0), collected));
    EXPECT_FALSE(collected);
    EXPECT_EQ(list->Get(0)->idAccount(), 5);
    EXPECT_NE(list->Get(0)->LastChanged(), stamp);
    EXPECT_EQ(storedGroup(team).Members, QStringList{id(bob)});
    // The contact moved with its group: it is stored in the account's book, no longer collected.
    auto moved = loadContact(bob);
    ASSERT_EQ(moved->Count(), 1) << "an ordinary contact now";
    EXPECT_EQ(moved->Get(0)->idAccount(), 5);
    // The same id is no longer found among the collected addresses, so the contact was moved and
    // not copied.
    EXPECT_EQ(loadContact(bob, true)->Count(), 0);
}

// Password groups: a click anywhere in the check column or Space ticks one group, never its
// parent or children; OK stores the member lists.
TEST_F(MembershipDialogTest, PasswordGroupsTickOneByOne)
{
    const qint64 entry = addPassEntry(QStringLiteral("Bank"));
    const qint64 other = addPassEntry(QStringLiteral("Mail"));
    const qint64 money = addPassGroup(QStringLiteral("Money"));
    // Cards starts with two entries, so that taking Bank out can be told apart from emptying the
    // list.
    const qint64 cards = addPassGroup(QStringLiteral("Cards"), money, {id(entry), id(other)});
    const qint64 web = addPassGroup(QStringLiteral("Web"));
    qrvltest::onNextModal<TMembershDialog>([&](TMembershDialog *dialog) {
        EXPECT_TRUE(dialog->PasswordMode());
        EXPECT_FALSE(dialog->GroupsVT->isColumnHidden(0));
        ASSERT_TRUE(dialog->GroupNode(money) && dialog->GroupNode(cards) && dialog->GroupNode(web));
        EXPECT_EQ(dialog->GroupNode(cards)->parent, dialog->GroupNode(money));
        EXPECT_TRUE(dialog->GroupNode(cards)->checked);
        EXPECT_FALSE(dialog->GroupNode(money)->checked);
        // A click at the check column's right edge, outside the box itself.
        const QRect cell =
            dialog->GroupsVT->visualRect(dialog->GroupsModel->indexOf(dialog->GroupNode(web), 0));
        // QRect::right() is the last column inside the rectangle, so one less still lies in the
        // cell. Unlike clickBox, this aims beside the box on purpose.
        QTest::mouseClick(dialog->GroupsVT->viewport(), Qt::LeftButton, {},
                          QPoint(cell.right() - 1, cell.center().y()));
        EXPECT_TRUE(dialog->GroupNode(web)->checked);
        spaceOn(dialog, dialog->GroupNode(money));
        EXPECT_TRUE(dialog->GroupNode(money)->checked);
        EXPECT_TRUE(dialog->GroupNode(cards)->checked) << "no ticking down the tree";
        // Cards was ticked at the start, so this press takes its tick away.
        spaceOn(dialog, dialog->GroupNode(cards));
        EXPECT_TRUE(dialog->GroupNode(money)->checked) << "no ticking up the tree";
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseGroupMembership(nullptr, entry));
    // Traced for Bank: Money was unticked and gains it, Cards was ticked and loses it but keeps
    // Mail, and Web gains it through the click at the cell's edge.
    EXPECT_EQ(storedGroup(money).Members, QStringList{id(entry)});
    EXPECT_EQ(storedGroup(cards).Members, QStringList{id(other)}) << "the other entry stays";
    EXPECT_EQ(storedGroup(web).Members, QStringList{id(entry)});
}

// Groups that are read-only or hold a read-only one are not deleted: a warning when none may go,
// a question for the others when some may.
TEST_F(MembershipDialogTest, DeleteLeavesReadOnlyGroups)
{
    const qint64 entry = addPassEntry(QStringLiteral("Bank"));
    const qint64 shared = addPassGroup(QStringLiteral("Shared"));
    // Only the child is read-only. Shared itself is not, yet it has to stay because of what it
    // holds.
    const qint64 locked = addPassGroup(QStringLiteral("Locked"), shared, {}, true);
    const qint64 spare = addPassGroup(QStringLiteral("Spare"));
    // Gathers the texts of the message boxes in the order they appear; they are compared after the
    // dialog has closed.
    QStringList asked;
    qrvltest::onNextModal<TMembershDialog>([&](TMembershDialog *dialog) {
        // Selects rows without moving the focus, since Delete goes by the selection and may cover
        // several groups at once.
        const auto select = [dialog](const QList<TTreeNode *> &Nodes) {
            dialog->GroupsVT->selectionModel()->clearSelection();
            for (TTreeNode *node : Nodes)
                dialog->GroupsVT->selectionModel()->select(dialog->GroupsModel->indexOf(node, 1),
                                                           QItemSelectionModel::Select |
                                                               QItemSelectionModel::Rows);
        };
        {
            select({dialog->GroupNode(shared)});
            // Has to exist before the click, because the message box opens and waits inside it.
            // The block ends the answerer before the next one is made.
            QuestionAnswerer answerer(QMessageBox::Ok);
            QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
            asked << answerer.asked();
        }
        // The nodes are looked up by id after each deletion, not kept in variables, as a refill of
        // the tree replaces them.
        EXPECT_TRUE(dialog->GroupNode(shared) && dialog->GroupNode(locked));
        {
            // One group that must stay and one that may go: the question is asked, and Yes removes
            // Spare alone.
            select({dialog->GroupNode(shared), dialog->GroupNode(spare)});
            QuestionAnswerer answerer(QMessageBox::Yes);
            QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
            asked << answerer.asked();
        }
        EXPECT_FALSE(dialog->GroupNode(spare)) << "the tree is filled again without it";
        EXPECT_TRUE(dialog->GroupNode(shared) && dialog->GroupNode(locked));
        QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    });
    // The dialog ends with Cancel, yet Spare stays deleted: deleting takes effect at once and does
    // not wait for OK.
    EXPECT_FALSE(ChooseGroupMembership(nullptr, entry));
    // The first text belongs to the selection in which nothing could be deleted, the second to the
    // mixed one.
    EXPECT_EQ(asked, (QStringList{LangText(215), LangText(245)}));
    EXPECT_TRUE(storedGroup(shared).Found);
    EXPECT_TRUE(storedGroup(locked).Found);
    EXPECT_FALSE(storedGroup(spare).Found);
}

// The group commands reach the main window's item editor; without one they are shown disabled.
TEST_F(MembershipDialogTest, EditAndAddGoThroughTheItemEditor)
{
    const qint64 entry = addPassEntry(QStringLiteral("Bank"));
    const qint64 web = addPassGroup(QStringLiteral("Web"), 0, {id(entry)});
    // First round: SetUp provides the database only, so there is no item editor and both buttons
    // are disabled.
    qrvltest::onNextModal<TMembershDialog>([&](TMembershDialog *dialog) {
        EXPECT_FALSE(dialog->AddBtn->isEnabled());
        EXPECT_FALSE(dialog->EditBtn->isEnabled());
        dialog->reject();
    });
    EXPECT_FALSE(ChooseGroupMembership(nullptr, entry));

    QList<QPair<qint64, int>> opened;
    // Records which item and type the dialog asks for, then returns false, as if the user had
    // cancelled the editor.
    MainWindowServices().EditItemModal = [&](qint64 ID, int Type, bool, const QString &) {
        opened << qMakePair(ID, Type);
        return false;
    };
    qrvltest::onNextModal<TMembershDialog>([&](TMembershDialog *dialog) {
        // A tick given before a group command is not kept: the tree is read again.
        spaceOn(dialog, dialog->GroupNode(web));
        const QRect cell =
            dialog->GroupsVT->visualRect(dialog->GroupsModel->indexOf(dialog->GroupNode(web), 1));
        // The first click of a double click selects the row, as the user's does.
        QTest::mouseClick(dialog->GroupsVT->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(dialog->GroupsVT->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseClick(dialog->AddBtn, Qt::LeftButton);
        EXPECT_EQ(dialog->GroupsModel->root()->childCount(), 1) << "a cancelled new group leaves no row";
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(ChooseGroupMembership(nullptr, entry));
    // Two calls are expected: the double click edits Web under its own id, and Add asks for a
    // password group under another id.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], qMakePair(web, int(itPassGroup)));
    EXPECT_NE(opened[1].first, web);
    EXPECT_EQ(opened[1].second, int(itPassGroup));
    EXPECT_EQ(storedGroup(web).Members, QStringList()) << "the tick was given off before OK";
}

// As a new user: open the groups of a contact, tick two groups with the mouse, OK.
TEST_F(MembershipDialogTest, NewUserTicksTwoGroupsAndConfirms)
{
    const qint64 ann = addContact(QStringLiteral("Ann"));
    const qint64 family = addGroup(QStringLiteral("Family"));
    const qint64 friends = addGroup(QStringLiteral("Friends"));
    // Friends, between the two ticked groups, stays free, so a tick landing on a neighbouring row
    // would be noticed.
    const qint64 golf = addGroup(QStringLiteral("Golf"));
    auto list = loadContact(ann);
    bool collected = false;
    qrvltest::onNextModal<TMembershDialog>([&](TMembershDialog *dialog) {
        clickBox(dialog, dialog->GroupNode(family));
        clickBox(dialog, dialog->GroupNode(golf));
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseContactGroups(nullptr, *list->Get(0), collected));
    EXPECT_EQ(storedGroup(family).Members, QStringList{id(ann)});
    EXPECT_TRUE(storedGroup(friends).Members.isEmpty());
    EXPECT_EQ(storedGroup(golf).Members, QStringList{id(ann)});
    // Storing the caller's contact after the dialog must not undo the memberships that OK has
    // written.
    list->Get(0)->Store(false);
    auto again = loadContact(ann);
    // Fills in the names for the newly loaded contact before GroupNames is read. The checks use
    // contains, so they set no order for the two names.
    again->LoadGroupNames();
    EXPECT_EQ(again->Get(0)->idAccount(), 1);
    EXPECT_TRUE(again->Get(0)->GroupNames().contains(QStringLiteral("Family")));
    EXPECT_TRUE(again->Get(0)->GroupNames().contains(QStringLiteral("Golf")));
}

// One run of the screenshot test: the program look, and whether the dialog shows password groups
// or contact groups.
struct MembershipShot
{
    bool Dark;
    bool Passwords;
};

// Inherits the database helpers and adds the parameter, so each look runs against the same kind of
// stored data.
class MembershipScreenshotTest : public MembershipDialogTest,
                                 public ::testing::WithParamInterface<MembershipShot>
{
};

// Draws the real dialog, saves the picture, and compares the pixels of a ticked box with those of
// an empty one. The model's checked flag alone would not show whether the mark is painted.
TEST_P(MembershipScreenshotTest, TicksShowInTheTree)
{
    const MembershipShot shot = GetParam();
    // Applied before the dialog is created, so that it is built with this look from the start.
    ApplyProgramLook(shot.Dark);
    qint64 item = 0;
    qint64 ticked = 0;
    qint64 unticked = 0;
    // Declared outside the branch because the contact passed to the dialog lives in this list. It
    // stays null for password groups, where only the id is needed.
    std::unique_ptr<TContactList> list;
    if (shot.Passwords) {
        item = addPassEntry(QStringLiteral("Bank"));
        ticked = addPassGroup(QStringLiteral("Money"), 0, {id(item)});
        // A child below the ticked group, there for the picture; its id is not needed.
        addPassGroup(QStringLiteral("Cards"), ticked);
        unticked = addPassGroup(QStringLiteral("Web"));
    } else {
        addAccount(5, QStringLiteral("Work"));
        item = addContact(QStringLiteral("Ann"));
        ticked = addGroup(QStringLiteral("Family"), 1, 0, {id(item)});
        addGroup(QStringLiteral("Cousins"), 1, ticked);
        unticked = addGroup(QStringLiteral("Team"), 5);
        list = loadContact(item);
    }
    QImage image;
    QRect tickedBox;
    QRect untickedBox;
    QString path;
    qrvltest::onNextModal<TMembershDialog>([&](TMembershDialog *dialog) {
        // Lets pending layout and paint events run before the picture is taken and the cells are
        // measured.
        QApplication::processEvents();
        image = dialog->grab().toImage();
        const auto boxOf = [dialog](TTreeNode *Node) {
            const QModelIndex cell = dialog->GroupsModel->indexOf(Node, dialog->GroupsModel->checkColumn());
            QRect rect = dialog->GroupsVT->visualRect(cell);
            // Keeps only the left end of the cell, where the box is: a cell 150 wide is cut to 20,
            // one 16 wide stays at 16.
            rect.setWidth(std::min(rect.width(), 20));
            // visualRect counts from the tree's viewport, but the picture shows the whole dialog,
            // so the corner is mapped to dialog coordinates.
            return QRect(dialog->GroupsVT->viewport()->mapTo(dialog, rect.topLeft()), rect.size());
        };
        tickedBox = boxOf(dialog->GroupNode(ticked));
        untickedBox = boxOf(dialog->GroupNode(unticked));
        const QString name = QStringLiteral("membership_dialog") +
                             (shot.Passwords ? "_passwords" : "_contacts") + (shot.Dark ? "_dark" : "");
        path = qrvltest::saveScreenshot(dialog, name);
        dialog->reject();
    });
    bool collected = false;
    if (shot.Passwords)
        ChooseGroupMembership(nullptr, item);
    else
        ChooseContactGroups(nullptr, *list->Get(0), collected);
    // The image is filled in the callback only, so it is still null if the dialog never appeared.
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(qrvltest::mostlyDark(image), shot.Dark);
    ASSERT_TRUE(tickedBox.isValid() && untickedBox.isValid());
    // The ticked box is drawn otherwise than the empty one: its mark shows.
    const QImage tickedPart = image.copy(tickedBox.translated(0, 0));
    QImage untickedPart = image.copy(untickedBox);
    // Cut to the size of the ticked part: images of different sizes are unequal anyway, and the
    // comparison would then pass without any visible mark.
    untickedPart = untickedPart.copy(0, 0, tickedPart.width(), tickedPart.height());
    EXPECT_NE(tickedPart, untickedPart);
}

// The first value of each pair is Dark and the second Passwords, so {true, false} is the dark
// contact dialog. The four pairs cover all combinations.
INSTANTIATE_TEST_SUITE_P(Looks, MembershipScreenshotTest,
                         ::testing::Values(MembershipShot{false, false}, MembershipShot{true, false},
                                           MembershipShot{false, true}, MembershipShot{true, true}),
                         [](const ::testing::TestParamInfo<MembershipShot> &info) {
                             // Builds a readable suffix such as PasswordsDark for {true, true}.
                             // GoogleTest requires these names to be unique and made of letters,
                             // digits or underscores.
                             return std::string(info.param.Passwords ? "Passwords" : "Contacts") +
                                    (info.param.Dark ? "Dark" : "Light");
                         });

} // namespace
