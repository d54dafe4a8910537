// Undo and redo of contacts and contact groups on a database made from the schema script, in both
// address books: an edited contact gets its values and picture back, a renamed group its name and
// members, and rows deleted for good come back from their copies. Every row is read back fresh
// through its own book, so a collected address that came back as an ordinary contact fails.

#include "items/modules/contact_undo.h"
#include "items/modules/contacts.h"
#include "tests/items/fresh_database.h"

#include "items/core/undo_database.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The picture column takes any bytes; these start as a PNG file does.
const QByteArray OldPicture("\x89PNG\r\n\x1a\nold face", 16);
const QByteArray NewPicture("\x89PNG\r\n\x1a\nnew face", 16);

// The parameter: the collected addresses' book rather than the ordinary one.
class ContactUndo : public FreshDatabaseTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        RegisterContactUndoKind();
    }
    void TearDown() override
    {
        RegisterUndoKind(itContact, {});
        RegisterUndoKind(itContGroup, {});
        FreshDatabaseTest::TearDown();
    }

    bool collected() const { return GetParam(); }
    std::unique_ptr<TContactList> book(bool Groups)
    {
        return std::make_unique<TContactList>(fresh.get(), Groups, collected(), false);
    }
    // The row as List's book reads it; null when that book does not hold it.
    static TContact *read(TContactList &List, qint64 ID)
    {
        List.Load(QString::number(ID));
        return List.Count() == 1 ? List.Get(0) : nullptr;
    }
    // The row's CollAdr; -1 without a row.
    int collAdrOf(qint64 ID, bool Groups)
    {
        return fresh->ReadFieldAsInteger(
            Groups ? QStringLiteral("select CollAdr from GroupEditView where idContact=:P0")
                   : QStringLiteral("select CollAdr from ContactEditView where idContact=:P0"),
            ID);
    }
    qint64 storeContact(const QString &First)
    {
        auto list = book(false);
        TContact *contact = list->AddNew();
        contact->SetFieldByID(ContactField::FirstName, First);
        contact->SetFieldByID(ContactField::LastName, QStringLiteral("Lee"));
        contact->SetPicture(OldPicture);
        contact->SetImageCropRect({1, 2, 30, 40});
        contact->Store(false);
        return contact->idItem();
    }
    // A collected group hangs under its mail account (account 1 is the schema's own).
    qint64 storeGroup(const QString &Name, const QStringList &Members)
    {
        auto list = book(true);
        TContact *group = list->AddNew();
        group->SetFieldByID(ContactField::GroupName, Name);
        group->LoadBaseFields(collected() ? 1 : 0, group->ReadAccess(), group->WriteAccess(),
                              group->idEditor());
        static_cast<TContactGroup *>(group)->AddContacts(Members.join(u','));
        group->Store(false);
        return group->idItem();
    }
};

struct ContactState
{
    QString First;
    QString Company;
    QString Subject;
    QByteArray Picture;
    TCropRect Crop;
};

TEST_P(ContactUndo, AnEditedContactGoesBackAndForthInItsBook)
{
    const qint64 id = storeContact(QStringLiteral("Ann"));
    const ContactState before{
        QStringLiteral("Ann"), QString(), QStringLiteral("Ann Lee"), OldPicture, {1, 2, 30, 40}};
    const ContactState after{QStringLiteral("Anna"),
                             QStringLiteral("Acme"),
                             QStringLiteral("Anna Lee"),
                             NewPicture,
                             {0, 0, 16, 16}};
    const auto expectRow = [&](const ContactState &State, const char *When) {
        auto list = book(false);
        TContact *row = read(*list, id);
        ASSERT_NE(row, nullptr) << When << ": the row is in its own book";
        EXPECT_EQ(collAdrOf(id, false), collected() ? 1 : 0) << When;
        EXPECT_EQ(row->GetFieldByID(ContactField::FirstName), State.First) << When;
        EXPECT_EQ(row->GetFieldByID(ContactField::LastName), QStringLiteral("Lee")) << When;
        EXPECT_EQ(row->GetFieldByID(ContactField::Company), State.Company) << When;
        EXPECT_EQ(row->Subject(), State.Subject) << When;
        EXPECT_EQ(row->Picture(), State.Picture) << When;
        EXPECT_EQ(row->ImageCropRect(), State.Crop) << When;
    };

    TItemUndoStack stack(fresh.get());
    auto list = book(false);
    stack.RegisterList(*list);
    TContact *contact = read(*list, id);
    ASSERT_NE(contact, nullptr);
    // The first value set records the copy; the picture changes after it, in the same save.
    contact->SetFieldByID(ContactField::FirstName, after.First);
    contact->SetFieldByID(ContactField::Company, after.Company);
    contact->SetPicture(after.Picture);
    contact->SetImageCropRect(after.Crop);
    contact->Store(false);
    expectRow(after, "edited");

    ASSERT_TRUE(stack.CanUndo());
    stack.Undo();
    expectRow(before, "undone");
    ASSERT_TRUE(stack.CanRedo());
    stack.Redo();
    expectRow(after, "redone");
}

TEST_P(ContactUndo, ARenamedGroupGetsItsNameAndMembersBack)
{
    const QString ann = QString::number(storeContact(QStringLiteral("Ann")));
    const QString bob = QString::number(storeContact(QStringLiteral("Bob")));
    const qint64 id = storeGroup(QStringLiteral("Friends"), {ann});
    const auto expectRow = [&](const QString &Name, const QStringList &Members, const char *When) {
        auto list = book(true);
        auto *row = static_cast<TContactGroup *>(read(*list, id));
        ASSERT_NE(row, nullptr) << When << ": the row is in its own book";
        EXPECT_EQ(collAdrOf(id, true), collected() ? 1 : 0) << When;
        EXPECT_EQ(row->Subject(), Name) << When;
        EXPECT_EQ(row->Contacts(), Members) << When;
    };

    TItemUndoStack stack(fresh.get());
    auto list = book(true);
    stack.RegisterList(*list);
    auto *group = static_cast<TContactGroup *>(read(*list, id));
    ASSERT_NE(group, nullptr);
    group->SetFieldByID(ContactField::GroupName, QStringLiteral("Family"));
    group->DeleteContact(ann);
    group->AddContact(bob);
    group->Store(false);
    expectRow(QStringLiteral("Family"), {bob}, "edited");

    stack.Undo();
    expectRow(QStringLiteral("Friends"), {ann}, "undone");
    ASSERT_TRUE(stack.CanRedo());
    stack.Redo();
    expectRow(QStringLiteral("Family"), {bob}, "redone");
}

// The rows are inserted again: a collected one through its own book's statements, which keep
// CollAdr and, for a group, the account it hangs under.
TEST_P(ContactUndo, RowsDeletedForGoodComeBackFromTheirCopies)
{
    const qint64 contactID = storeContact(QStringLiteral("Ann"));
    const qint64 groupID = storeGroup(QStringLiteral("Friends"), {QString::number(contactID)});
    // The group first: deleting a contact for good deletes its memberships with it.
    for (const bool groups : {true, false}) {
        SCOPED_TRACE(groups ? "group" : "contact");
        const qint64 id = groups ? groupID : contactID;
        TItemUndoStack stack(fresh.get());
        auto list = book(groups);
        stack.RegisterList(*list);
        ASSERT_NE(read(*list, id), nullptr);
        list->DeleteItems(QString::number(id), false, false);
        ASSERT_EQ(collAdrOf(id, groups), -1) << "the row is gone, not in the trash";

        ASSERT_TRUE(stack.CanUndo());
        stack.Undo();
        auto again = book(groups);
        TContact *row = read(*again, id);
        ASSERT_NE(row, nullptr) << "the row is back in its own book";
        EXPECT_EQ(collAdrOf(id, groups), collected() ? 1 : 0);
        if (groups) {
            EXPECT_EQ(row->Subject(), QStringLiteral("Friends"));
            EXPECT_EQ(row->idParent(), collected() ? 1 : 0);
            EXPECT_EQ(static_cast<TContactGroup *>(row)->Contacts(), QStringList{QString::number(contactID)});
        } else {
            EXPECT_EQ(row->Subject(), QStringLiteral("Ann Lee"));
            EXPECT_EQ(row->Picture(), OldPicture);
            EXPECT_EQ(row->ImageCropRect(), (TCropRect{1, 2, 30, 40}));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Books, ContactUndo, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "Collected" : "Ordinary";
                         });

} // namespace
