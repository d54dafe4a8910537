// The card's membership button on a real database, as a user presses it on the classic card and on
// the new-style one: the dialog offers the accounts with their contact groups, no password group,
// and OK stores the contact's groups (and an account they move it to) and nothing else.

#include "tests/modules/contacts/contacts_form_fixture.h"
#include "tests/ui/common/modal_helper.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/item_types.h"
#include "items/modules/contact_field_ids.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "modules/contacts/dialogs/membership_dialog.h"
#include "modules/contacts/field_grid.h"
#include "modules/contacts/new_card_row.h"
#include "ui/common/main_window_services.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// Group members are stored and compared as ids in decimal text, so the expected lists are built
// from this form too.
QString idText(qint64 ID)
{
    return QString::number(ID);
}

// The parameter is the view number handed to open(), and it also decides where the helpers look: 3
// reads the rows of the new-style card, the other value the classic card's grid. A new value needs
// a look at membershipButton() and shownGroups().
class ContactsMembershipTest : public ContactsFormTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ContactsFormTest::SetUp());
        // The dialog side gets its database through this global service. The pointer is fetched at
        // each call, but the function holds this fixture, so it must not outlive the test.
        MainWindowServices().Database = [this] { return db.get(); };
        // The settings are global, so a dialog place left by an earlier test is cleared.
        Settings::MainForm.ContMembersh = QRect();
    }
    void TearDown() override
    {
        // The services go first, while the fixture they refer to still stands; the base class
        // clears up after that.
        MainWindowServices() = {};
        ContactsFormTest::TearDown();
    }

    qint64 addPassEntry(const QString &Title)
    {
        TPassEntryList list(db.get(), false);
        TPassEntry *entry = list.AddNew();
        entry->SetFieldByID(PassTitleFieldID, Title);
        entry->Store(false);
        // The id is read after Store and while the list, through which the entry was made, is
        // still alive.
        return entry->idItem();
    }
    qint64 addPassGroup(const QString &Title, const QStringList &Members)
    {
        TPassGroupList list(db.get(), false);
        TPassGroup *group = list.AddNew();
        group->SetTitle(Title);
        group->Store(false);
        // The members are set on a group that is already stored, and no second Store follows.
        group->SetPassEntries(Members);
        return group->idItem();
    }
    // Every password group's members as a fresh load finds them, by group.
    QMap<qint64, QStringList> passMembers()
    {
        QMap<qint64, QStringList> members;
        TPassGroupList groups(db.get(), false);
        groups.LoadAll();
        for (int i = 0; i < groups.Count(); ++i) {
            TPassGroup *group = groups.Get(i);
            QStringList ids = group->PassEntries();
            // Sorted so that two snapshots compare equal whatever order the ids were loaded in.
            // The order is that of text, with "10" before "9", which does no harm as both sides
            // are sorted alike.
            ids.sort();
            members.insert(group->idItem(), ids);
        }
        return members;
    }
    // The card's button that opens the contact's groups, once the card shows the contact.
    QToolButton *membershipButton(qint64 Contact)
    {
        QToolButton *button = nullptr;
        // The focused contact is checked first, since the card may still show the previous one,
        // whose button would look just as ready. The button is looked up anew on each try, because
        // the card's rows can change meanwhile.
        const bool shown = qrvltest::waitUntil([&] {
            TContact *focused = form->FocusedContact();
            if (!focused || focused->idItem() != Contact)
                return false;
            if (GetParam() == 3) {
                const std::vector<TNewCardRow *> rows = form->NewCardRows(form->ContNewMembPan);
                button = rows.empty() ? nullptr : rows.front()->Button;
            } else {
                // A negative row number means that the classic card has no groups row at present.
                button = form->AllSG->MembershipRow >= 0 ? form->MembershBtn : nullptr;
            }
            return button && button->isVisible() && button->isEnabled();
        });
        // When the wait runs out, the variable may still hold a hidden or disabled button, so null
        // is returned instead.
        return shown ? button : nullptr;
    }
    QString shownGroups()
    {
        // With no row, or with an editor that isn't a label, the text is empty. Callers that poll
        // for a certain text then simply keep waiting.
        if (GetParam() == 3) {
            const std::vector<TNewCardRow *> rows = form->NewCardRows(form->ContNewMembPan);
            auto *text = rows.empty() ? nullptr : qobject_cast<QLabel *>(rows.front()->Editor);
            return text ? text->text() : QString();
        }
        return form->AllSG->MembershipRow >= 0 ? form->AllSG->Cell(form->AllSG->MembershipRow) : QString();
    }
    // Shows the contact's card, presses its membership button and runs Act in the dialog it
    // opens; a failed check leaves the dialog open, and it goes without a change. The number of
    // dialogs shown.
    int pressMembershipButton(qint64 Contact, const std::function<void(TMembershDialog *)> &Act)
    {
        form->ContactsVT->setFocus();
        selectContacts({Contact});
        form->UpdatePreview(true);
        QToolButton *button = membershipButton(Contact);
        // ASSERT macros need a function that returns void, so this one records the failure and
        // returns 0, which then fails the caller's check of the number of dialogs.
        EXPECT_NE(button, nullptr) << "the card shows the contact's groups with their button";
        if (!button)
            return 0;
        int shown = 0;
        // The handler is set up before the click, because a modal dialog keeps mouseClick from
        // returning until it is closed. That is also why capturing local variables by reference
        // works here.
        qrvltest::onNextModal<TMembershDialog>(
            [&](TMembershDialog *dialog) {
                // An ASSERT that fails inside Act leaves just Act, with the dialog still open. The
                // reject below closes it, so the click can return and the test doesn't hang.
                Act(dialog);
                if (dialog->isVisible())
                    dialog->reject();
            },
            &shown);
        QTest::mouseClick(button, Qt::LeftButton);
        return shown;
    }
    // The user puts the focus on a row of the dialog's tree and presses Space.
    static void tick(TMembershDialog *Dialog, TTreeNode *Node)
    {
        ASSERT_NE(Node, nullptr);
        // Makes the node's row current and the sole selected one, so the key press acts on this
        // node and on no row selected earlier.
        Dialog->GroupsVT->selectionModel()->setCurrentIndex(Dialog->GroupsModel->indexOf(Node, 1),
                                                            QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
        QTest::keyClick(Dialog->GroupsVT, Qt::Key_Space);
    }
};

TEST_P(ContactsMembershipTest, TheCardsButtonChoosesTheContactsGroupsOnly)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactField::LastName, QStringLiteral("Berg")}});
    const qint64 bob = addContact({{ContactField::FirstName, QStringLiteral("Bob")}});
    const qint64 family = addGroup(QStringLiteral("Family"), 1, 0, {idText(anna)});
    const qint64 friends = addGroup(QStringLiteral("Friends"), 1, 0, {idText(bob)});
    const qint64 bank = addPassEntry(QStringLiteral("Bank"));
    const qint64 money = addPassGroup(QStringLiteral("Money"), {idText(bank)});
    const qint64 spare = addPassGroup(QStringLiteral("Spare"), {});
    // The snapshot for the comparison at the end. The check after it makes sure both groups are in
    // it, as two empty snapshots would also be equal.
    const QMap<qint64, QStringList> passBefore = passMembers();
    ASSERT_TRUE(passBefore.contains(money) && passBefore.contains(spare));

    ASSERT_NO_FATAL_FAILURE(open(GetParam()));
    // Starts as true and is cleared inside the dialog, so a dialog that never opened can't pass
    // for one without password groups.
    bool offeredPasswordGroups = true;
    const int shown = pressMembershipButton(anna, [&](TMembershDialog *dialog) {
        EXPECT_FALSE(dialog->PasswordMode());
        offeredPasswordGroups = false;
        // Nodes without an item are passed over; any item that isn't a contact group sets the flag
        // again.
        for (TTreeNode *node : dialog->GroupsModel->allNodes())
            if (node->item && ItemTypeOfID(node->item->idItem()) != itContGroup)
                offeredPasswordGroups = true;
        EXPECT_EQ(dialog->GroupNode(money), nullptr);
        EXPECT_EQ(dialog->GroupNode(spare), nullptr);
        ASSERT_NE(dialog->AccountNode(1), nullptr) << "the contact's account";
        ASSERT_NE(dialog->GroupNode(family), nullptr);
        ASSERT_NE(dialog->GroupNode(friends), nullptr);
        // The starting state must mirror the database: Anna is in Family and not in Friends. Space
        // flips a check mark, so the tick below adds her to Friends only because it was clear
        // before.
        EXPECT_TRUE(dialog->GroupNode(family)->checked);
        EXPECT_FALSE(dialog->GroupNode(friends)->checked);
        ASSERT_NO_FATAL_FAILURE(tick(dialog, dialog->GroupNode(friends)));
        ASSERT_TRUE(dialog->GroupNode(friends)->checked);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    ASSERT_EQ(shown, 1) << "the button opens the groups dialog";
    EXPECT_FALSE(offeredPasswordGroups) << "the dialog lists contact groups only";

    // Family is compared in full: Anna must be neither dropped nor entered twice when the dialog
    // stores a group she was already in.
    EXPECT_EQ(storedMembers(family), QStringList{idText(anna)});
    QStringList both{idText(anna), idText(bob)};
    both.sort();
    EXPECT_EQ(storedMembers(friends), both);
    EXPECT_EQ(passMembers(), passBefore) << "no password group changes";
    // The card may be refreshed some time after the dialog has closed, hence the wait. Only the
    // two names are looked for, so their order doesn't matter.
    EXPECT_TRUE(qrvltest::waitUntil([&] {
        const QString groups = shownGroups();
        return groups.contains(QStringLiteral("Family")) && groups.contains(QStringLiteral("Friends"));
    })) << "the card shows the groups chosen: "
        << shownGroups().toStdString();
}

// A group of another account takes the contact there: its account is stored with its groups, as
// the contact editor stores them, and the card names the new account.
TEST_P(ContactsMembershipTest, AGroupOfAnotherAccountMovesTheContactThere)
{
    addAccount(5, QStringLiteral("Work"));
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 family = addGroup(QStringLiteral("Family"), 1, 0, {idText(anna)});
    const qint64 team = addGroup(QStringLiteral("Team"), 5);
    ASSERT_NO_FATAL_FAILURE(open(GetParam()));
    const int shown = pressMembershipButton(anna, [&](TMembershDialog *dialog) {
        // A single tick on Team must change three marks before OK is pressed: Team itself, its
        // account 5, and Family in account 1, which is cleared.
        ASSERT_NO_FATAL_FAILURE(tick(dialog, dialog->GroupNode(team)));
        EXPECT_TRUE(dialog->AccountNode(5)->checked);
        EXPECT_FALSE(dialog->GroupNode(family)->checked) << "the old account's groups go";
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    ASSERT_EQ(shown, 1);

    EXPECT_EQ(storedMembers(team), QStringList{idText(anna)});
    EXPECT_EQ(storedMembers(family), QStringList());
    // A new list reads the contact from the database, so the check doesn't rest on what the form
    // holds in memory. The count is checked before Get(0) is used.
    TContactList stored(db.get(), false, false, false);
    stored.Load(idText(anna));
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Get(0)->idAccount(), 5) << "the account is stored with the groups";
    // The whole text is compared, account name, colon and group, so a leftover "Family" would fail
    // as well.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return shownGroups() == QStringLiteral("Work: Team"); }))
        << shownGroups().toStdString();
}

// The values are the view numbers for open(): 1 shows the classic card and 3 the new-style one.
INSTANTIATE_TEST_SUITE_P(Cards, ContactsMembershipTest, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int> &Info) {
                             return Info.param == 3 ? std::string("NewStyleCard")
                                                    : std::string("ClassicCard");
                         });

} // namespace
