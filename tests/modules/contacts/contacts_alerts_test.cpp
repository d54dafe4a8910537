// Changes made through another connection reach an open contacts window as the database's real
// CONTACT, GROUP and CONTACTFIELD alerts: the window merges them by id and keeps what the user
// had chosen; a hidden window only remembers that something changed.

#include "contacts_form_fixture.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/contact_fields.h"
#include "items/views/contact_views.h"
#include "modules/contacts/field_grid.h"
#include "ui/common/attachments_frame.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Opens a contacts window on a real database, changes contacts, groups and fields through a second
// connection, and waits for the window to catch up. Each test records a counter or clears a flag,
// makes the change, then polls until the window has caught up, because alerts arrive later and
// through the event loop. Whether rows were updated in place or read anew is told by comparing
// object pointers taken before the change. The attachment test is the exception: it stores through
// the fixture's own connection and sends the window its event directly.
class ContactsAlertsTest : public ContactsFormTest
{
protected:
    // Before must be read ahead of the change. With Before = 3 the wait ends once merges reaches 4
    // and no load is still running, or fails after 20 seconds.
    bool waitForMerge(int Before)
    {
        return qrvltest::waitUntil([&] { return merges > Before && !form->Loading(); }, 20000);
    }
    // Searches only the contacts on show, so null says the contact has no row, not that the
    // window's list has dropped it.
    TContact *listed(qint64 ID) const
    {
        for (TContact *contact : form->ShownContacts())
            if (contact->idItem() == ID)
                return contact;
        return nullptr;
    }
    // Works on a list of its own, so the window's objects stay untouched. A failed ASSERT only
    // leaves this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test as
    // well.
    void changeName(TDB &On, qint64 ID, const QString &Name)
    {
        TContactList list(&On, false, false, false);
        list.Load(QString::number(ID));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->SetFieldByID(ContactField::FirstName, Name);
        list.Get(0)->Store(false);
    }
    void trash(TDB &On, qint64 ID)
    {
        TContactList list(&On, false, false, false);
        list.Load(QString::number(ID));
        ASSERT_EQ(list.Count(), 1);
        list.DeleteItem(list.Get(0), true, false);
    }
};

TEST_F(ContactsAlertsTest, AnotherConnectionsEditsAndDeletionsAreMergedKeepingTheFocus)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 bert = addContact({{ContactField::FirstName, QStringLiteral("Bert")}});
    const qint64 carl = addContact({{ContactField::FirstName, QStringLiteral("Carl")}});
    ASSERT_NO_FATAL_FAILURE(open());
    selectContacts({bert});
    // The pointer is kept for the whole test: a merge that replaced the object would fail the
    // identity checks even if the name came out right.
    TContact *bertRow = listed(bert);
    ASSERT_NE(bertRow, nullptr);
    ASSERT_EQ(form->FocusedContact(), bertRow);
    std::unique_ptr<TDB> other = CloneDBConnection(*db);

    // Edited elsewhere: the same object takes the new value and keeps the focus.
    int before = merges;
    ASSERT_NO_FATAL_FAILURE(changeName(*other, bert, QStringLiteral("Bertha")));
    ASSERT_TRUE(waitForMerge(before));
    // The counter only proves that some merge has ended. Waiting for the name itself ties the
    // result to this edit.
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return bertRow->GetFieldByID(ContactField::FirstName) == QLatin1String("Bertha"); }));
    EXPECT_EQ(listed(bert), bertRow) << "updated in place, not replaced";
    EXPECT_EQ(form->FocusedContact(), bertRow);
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Bertha", "Carl"}));

    // Deleted elsewhere while nothing else changed: its row goes without a new fill.
    before = merges;
    // Taken only after the rename has settled, so a fill caused by the rename is not counted
    // against the deletion.
    const int refreshesBefore = refreshes;
    ASSERT_NO_FATAL_FAILURE(trash(*other, carl));
    ASSERT_TRUE(waitForMerge(before));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return listed(carl) == nullptr; }));
    EXPECT_EQ(refreshes, refreshesBefore) << "a deletion alone needs no refill";
    // The contact must be gone from the list behind the view too, not merely from the rows on
    // show.
    EXPECT_EQ(form->ContactList().FindItem(carl), nullptr);
    EXPECT_EQ(form->FocusedContact(), bertRow);
    EXPECT_NE(listed(anna), nullptr);
    EXPECT_EQ(form->ContactCount(), 2);
}

TEST_F(ContactsAlertsTest, AGroupAnotherUserMadeAppearsInTheTree)
{
    addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    ASSERT_NO_FATAL_FAILURE(open());
    std::unique_ptr<TDB> other = CloneDBConnection(*db);
    const int before = merges;
    qint64 friends = 0;
    {
        // The second constructor argument is true wherever these tests handle groups and false for
        // contacts. The block ends the list's life before the wait, so only the id is carried out.
        TContactList list(other.get(), true, false, false);
        auto *group = static_cast<TContactGroup *>(list.AddNew());
        group->SetidAccount(1);
        group->SetFieldByID(ContactField::GroupName, QStringLiteral("Friends"));
        group->Store(false);
        friends = group->idItem();
    }
    ASSERT_TRUE(waitForMerge(before));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return groupNode(friends) != nullptr; }))
        << "the tree is refilled with the new group";
    EXPECT_NE(form->GroupList().FindItem(friends), nullptr);
}

TEST_F(ContactsAlertsTest, AGroupMergeKeepsEveryChosenGroupChosen)
{
    // Two groups will be chosen and the third one changed, so the merge refills the tree for a
    // reason that has nothing to do with the selection.
    const qint64 family = addGroup(QStringLiteral("Family"));
    const qint64 friends = addGroup(QStringLiteral("Friends"));
    const qint64 golf = addGroup(QStringLiteral("Golf"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(family)));
    // Friends added to the selection with the focus staying on Family (Shift+click, or Space).
    QItemSelectionModel *selection = form->GroupsVT->selectionModel();
    // Select without Clear adds the row to what is already selected, and select() does not move
    // the current index, so Family keeps the focus.
    selection->select(form->GroupsModel->indexOf(groupNode(friends)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Another user renames Golf: the merge refills the tree.
    std::unique_ptr<TDB> other = CloneDBConnection(*db);
    const int before = merges;
    {
        TContactList groups(other.get(), true, false, false);
        groups.Load(QString::number(golf));
        ASSERT_EQ(groups.Count(), 1);
        groups.Get(0)->SetFieldByID(ContactField::GroupName, QStringLiteral("Golf club"));
        groups.Get(0)->Store(false);
    }
    ASSERT_TRUE(waitForMerge(before));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        // The node is looked up again on each poll, since a refill may replace it, and may be null
        // while the tree is being filled.
        TTreeNode *node = groupNode(golf);
        return node && RowContact(node)->GetFieldByID(ContactField::GroupName) == QLatin1String("Golf club");
    })) << "the tree shows the merged group";
    // The selection comes as comma-separated ids. Both sides are sorted as text, so the order of
    // the rows does not matter; ids 9 and 10 would give "10", "9" on either side.
    QStringList chosen = form->GetGroupSelection().split(u',', Qt::SkipEmptyParts);
    chosen.sort();
    QStringList expected{QString::number(family), QString::number(friends)};
    expected.sort();
    EXPECT_EQ(chosen, expected) << "both groups stay chosen";
    EXPECT_EQ(form->FocusedGroupID(), family);
}

TEST_F(ContactsAlertsTest, ANewCustomFieldReloadsTheFieldsAndKeepsTheSelection)
{
    addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 bert = addContact({{ContactField::FirstName, QStringLiteral("Bert")}});
    ASSERT_NO_FATAL_FAILURE(open());
    selectContacts({bert});
    // The card shows Bert's rows, which point at the field definitions the alert replaces.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return form->AllSG->Item() && form->AllSG->Item()->idItem() == bert;
    })) << "the card follows the selection";
    std::unique_ptr<TDB> other = CloneDBConnection(*db);
    qint32 added = 0;
    {
        TContactList list(other.get(), false, false, false);
        // AddField returns an index that holds only for this list. The field's id is read from it
        // because that is what can be looked up in the window's own definitions.
        const int index = list.Fields().AddField(QStringLiteral("Shoe size"), ftText);
        ASSERT_GE(index, 0);
        added = list.Fields().Get(index)->idField();
        list.Fields().Store(false);
    }
    const int before = refreshes;
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] {
            // The new definition alone is not enough: the list must also have been filled again
            // and have finished loading before the selection can be judged.
            return form->ContactList().Fields().FindField(added) != nullptr && refreshes > before &&
                   !form->Loading();
        },
        20000))
        << "the window reloads its field definitions and refills the list";
    EXPECT_FALSE(FieldsChanged) << "the columns were rebuilt";
    ASSERT_NE(form->FocusedContact(), nullptr);
    // Compared by id and not by pointer, because the full reload replaces the contact objects,
    // unlike a merge of single changes.
    EXPECT_EQ(form->FocusedContact()->idItem(), bert) << "the selection survives the full reload";
    EXPECT_EQ(form->ContactCount(), 2);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->AllSG->Item() == form->FocusedContact(); }))
        << "the card shows the contact as reloaded, not the one the reload freed";
    const TContactFieldList &fields = form->ContactList().Fields();
    // Compares addresses only and never reads through the row's field pointer, so a pointer left
    // over from before the reload is simply reported as not found. Rows without a field are
    // skipped.
    for (int row = 0; row < form->AllSG->rowCount(); ++row)
        if (const TContactField *field = form->AllSG->RowField(row)) {
            bool current = false;
            for (int i = 0; i < fields.Count(); ++i)
                current = current || fields.Get(i) == field;
            EXPECT_TRUE(current) << "card row " << row << " names a field definition of the reload";
        }
}

TEST_F(ContactsAlertsTest, AHiddenWindowOnlyRemembersAndReloadsWhenShown)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    ASSERT_NO_FATAL_FAILURE(open());
    form->hide();
    // Cleared after hiding, so that only the change made below can set it again.
    ContactsChanged = false;
    std::unique_ptr<TDB> other = CloneDBConnection(*db);
    ASSERT_NO_FATAL_FAILURE(changeName(*other, anna, QStringLiteral("Annie")));
    // The alert comes through the connection's event thread; the flag is what it leaves behind.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return ContactsChanged; }, 20000));
    EXPECT_FALSE(ViewLoadPending(&form->ContactList())) << "no reload for a hidden window";
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Anna")});

    // Read before show(), because showing the window is what starts the merge.
    const int before = merges;
    form->show();
    ASSERT_TRUE(waitForMerge(before));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shownNames() == QStringList{QStringLiteral("Annie")}; }));
}

TEST_F(ContactsAlertsTest, ShowingTheWindowAgainDoesNotMakeTheNextMergeReadEveryContact)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 bert = addContact({{ContactField::FirstName, QStringLiteral("Bert")}});
    ASSERT_NO_FATAL_FAILURE(open());
    // Anna is not edited in this test, so a different object for her afterwards would mean that
    // the whole list had been loaded again.
    TContact *annaRow = listed(anna);
    ASSERT_NE(annaRow, nullptr);
    // Each show translates the window again; the language is the same.
    form->hide();
    form->show();
    std::unique_ptr<TDB> other = CloneDBConnection(*db);
    const int before = merges;
    ASSERT_NO_FATAL_FAILURE(changeName(*other, bert, QStringLiteral("Bertha")));
    ASSERT_TRUE(waitForMerge(before));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shownNames() == QStringList({"Anna", "Bertha"}); }));
    EXPECT_EQ(listed(anna), annaRow) << "the merge took the one change in; nothing was read anew";
}

TEST_F(ContactsAlertsTest, ChangedAttachmentsAreReadAgainWhenTheListIsPainted)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    ASSERT_NO_FATAL_FAILURE(open());
    TContact *row = listed(anna);
    ASSERT_NE(row, nullptr);
    // This read is part of the setup: the check after the store is about names that were already
    // read once, while there was no attachment.
    ASSERT_EQ(row->AttachmentNames(), QString());
    {
        TContactList list(db.get(), false, false, false);
        list.Load(QString::number(anna));
        ASSERT_EQ(list.Count(), 1);
        TAttachment *file = list.Get(0)->Attachments().AddNew();
        file->SetFileName(QStringLiteral("card.txt"));
        file->SetData("hello");
        // Only the attachments are stored, through a separate list, so the row object in the
        // window has no part in the change.
        StoreAttachments(list.Get(0)->Attachments(), false);
    }
    EXPECT_EQ(row->AttachmentNames(), QString()) << "the names read before are kept until told";
    QEvent changed{QEvent::Type(WM_ATTACHMENTSCHANGED)};
    // sendEvent runs the handler before it returns, so the result can be checked without waiting,
    // and the event may live on the stack.
    QCoreApplication::sendEvent(form.get(), &changed);
    EXPECT_TRUE(row->AttachmentNames().contains(QStringLiteral("card.txt")))
        << qPrintable(row->AttachmentNames());
}

} // namespace
