// Copy, cut and paste of contacts and groups in the contacts window on a real database: a cut
// sent to the trash and pasted back under its id and name, copy names, pastes into a group, into
// the collected addresses and of whole group subtrees, damaged clipboard data (also placed by
// another program on a real X server), and a failing store that leaves nothing behind.

#include "tests/modules/contacts/contacts_form_fixture.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "db/db_connection.h"
#include "desktop_peers.h"
#include "items/core/item_services.h"
#include "items/core/attachments.h"
#include "items/core/item_stream.h"
#include "items/core/item_types.h"
#include "items/modules/contact_field_ids.h"
#include "modules/contacts/contact_clipboard.h"
#include "modules/contacts/contact_clipboard_stream.h"

#include <QBuffer>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QMimeData>
#include <QProcess>

#include <cstdio>

namespace {

// Drives the contacts window's copy, cut and paste the way a user would, then checks the database,
// the window's lists and the recorded messages. The fixture opens the window with a hook that
// answers its messages, gives one of the two trees the focus, and triggers the menu handlers; the
// focused tree decides whether groups or only contacts are copied and pasted. Results are mostly
// read back from the database, so a change made only in memory does not pass. The final part runs
// this same test binary a second time on a private X server, where xclip owns the clipboard, and
// judges that run by the lines it prints.
class ContactsClipboardTest : public ContactsFormTest
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp ends only that function, so it has to be passed on
        // here, or the lines below would run on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ContactsFormTest::SetUp());
        RegisterClipboardFormats();
        // Clearing makes this process the owner of the clipboard. Most tests want that, since
        // leftovers of an earlier test could pass for a fresh copy; the peer fixture turns it off
        // because it would throw away the data it has come to paste.
        if (startsWithEmptyClipboard())
            QApplication::clipboard()->clear();
        // The setting outlives a single test, so the old value is kept for TearDown. The trash is
        // on by default here because a cut is refused without it.
        m_savedTrash = ItemModelSettings().TrashEnabled;
        ItemModelSettings().TrashEnabled = true;
    }
    void TearDown() override
    {
        ItemModelSettings().TrashEnabled = m_savedTrash;
        ContactsFormTest::TearDown();
    }
    virtual bool startsWithEmptyClipboard() const { return true; }
    // From here on a message from the window opens no dialog: its text is added to `said` and the
    // answer is Yes. A question the window should not ask therefore shows up as an entry in `said`
    // instead of blocking the run.
    void openHearing()
    {
        ASSERT_NO_FATAL_FAILURE(open());
        form->ContactsMessageHook = [this](const QString &Text, const QString &, unsigned) {
            said << Text;
            return int(IDYES);
        };
    }
    // Focus only arrives in an active window, hence the activation first and the wait after. Copy
    // and paste depend on the tree that has the focus, so tests call this right before them, and
    // again after choosing a group row. The last event round lets pending focus handling finish.
    void focusTree(QWidget *Tree)
    {
        QApplication::setActiveWindow(form.get());
        Tree->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return Tree->hasFocus(); })) << "the tree takes the focus";
        QApplication::processEvents();
    }
    // Opens the window and copies the contacts from the contact list.
    void copyContacts(const QList<qint64> &IDs)
    {
        ASSERT_NO_FATAL_FAILURE(openHearing());
        ASSERT_NO_FATAL_FAILURE(focusTree(form->ContactsVT));
        selectContacts(IDs);
        ASSERT_TRUE(form->CopyMIClick());
    }
    // For pastes that succeed. The counter is read before the click, so a refresh that happens
    // during the click is counted too; the wait also needs loading to be over, since a refresh may
    // start another load. A refused paste may bring no refresh and would run into the time limit,
    // so those tests call PasteMIClick directly.
    void pasteAndWait()
    {
        const int before = refreshes;
        form->PasteMIClick();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > before && !form->Loading(); }))
            << "the list shows the paste";
    }
    // Reads the stored row and not the window's object. In these tests 0 is a live contact and 1
    // is one in the trash.
    int contactStatus(qint64 ID)
    {
        return db->ReadFieldAsInteger(
            QStringLiteral("select Status from ContactEditView where idContact=:P0"), ID);
    }
    int count(const QString &SQL) { return db->ReadFieldAsInteger(SQL); }
    int contactRows() { return count(QStringLiteral("select count(*) from ContactEditView")); }
    int groupRows() { return count(QStringLiteral("select count(*) from GroupEditView")); }
    // The live contacts of the ordinary book by their first names.
    QMultiHash<QString, qint64> liveByFirstName()
    {
        // A new list is loaded from the database on each call, independent of the one the window
        // holds. The first flag is false for contacts and true for the group lists further down. A
        // multi-hash is used because two contacts with the same first name are an expected result
        // in some tests.
        TContactList list(db.get(), false, false, false);
        list.LoadAll();
        QMultiHash<QString, qint64> byName;
        for (int i = 0; i < list.Count(); ++i)
            byName.insert(list.Get(i)->GetFieldByID(ContactField::FirstName), list.Get(i)->idItem());
        return byName;
    }
    QByteArray clipboardStream()
    {
        QByteArray stream;
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one. On failure the caller goes on with whatever the stream holds.
        EXPECT_TRUE(GetContactClipboardStream(stream));
        return stream;
    }
    // Puts only the private format on the clipboard, with no text beside it. The clipboard takes
    // ownership of the QMimeData, so it must not be deleted here.
    static void placeStream(const QByteArray &Bytes)
    {
        auto *data = new QMimeData;
        data->setData(ContactClipboardFormat, Bytes);
        QApplication::clipboard()->setMimeData(data);
    }

    // Message texts in the order the window showed them. Tests that provoke several messages clear
    // it between steps and compare the whole list, so a second, unexpected message fails as well.
    QStringList said;
    // GoogleTest calls TearDown even when SetUp stops at a fatal failure, so this needs a defined
    // value before SetUp has saved the real one.
    bool m_savedTrash = true;
};

// A paste after a cut is a restore: the same row goes from status 0 to 1 and back to 0. With Anna
// and Bert stored the row count stays 2; a paste that inserted would make it 3 and could also
// rename her as a copy.
TEST_F(ContactsClipboardTest, ACutGoesToTheTrashAndItsPasteBringsItBackUnderItsIdAndName)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactField::LastName, QStringLiteral("Berg")}});
    addContact({{ContactField::FirstName, QStringLiteral("Bert")}});
    ASSERT_NO_FATAL_FAILURE(openHearing());
    ASSERT_NO_FATAL_FAILURE(focusTree(form->ContactsVT));
    selectContacts({anna});
    // Shift held must not make a cut final.
    form->CommandModifiers = [] { return Qt::KeyboardModifiers(Qt::ShiftModifier); };
    form->CutMIClick();
    EXPECT_TRUE(said.isEmpty()) << "a cut asks nothing";
    EXPECT_EQ(contactStatus(anna), 1) << "in the trash, not gone";
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Anna")))
        << "the text for other programs";

    ASSERT_NO_FATAL_FAILURE(pasteAndWait());
    EXPECT_EQ(contactStatus(anna), 0) << "back under its id";
    EXPECT_EQ(contactRows(), 2) << "no copy was made";
    const QMultiHash<QString, qint64> live = liveByFirstName();
    EXPECT_EQ(live.values(QStringLiteral("Anna")), QList<qint64>{anna}) << "the cut contact keeps its name";
    EXPECT_TRUE(shownNames().contains(QStringLiteral("Anna Berg"))) << qPrintable(shownNames().join(u'|'));
}

TEST_F(ContactsClipboardTest, WithTheTrashOffACutDoesNothing)
{
    // Overrides the fixture's setting before the window opens; TearDown still puts back the value
    // saved in SetUp.
    ItemModelSettings().TrashEnabled = false;
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    ASSERT_NO_FATAL_FAILURE(openHearing());
    ASSERT_NO_FATAL_FAILURE(focusTree(form->ContactsVT));
    selectContacts({anna});
    EXPECT_FALSE(TContactsForm::CutAllowed());
    form->CutMIClick();
    EXPECT_EQ(contactStatus(anna), 0);
    QByteArray stream;
    // This proves something only because SetUp emptied the clipboard: a stream found here could
    // only come from the refused cut.
    EXPECT_FALSE(GetContactClipboardStream(stream)) << "nothing was copied either";
}

// The pasted contact equals a stored one, so it gets the copy word and the first free number.
// After two pastes the live first names are "Anna", "Anna (word 1)" and "Anna (word 2)", where the
// word is LangText(114); the three ids must all differ.
TEST_F(ContactsClipboardTest, CopyAndPasteTwiceMakesTwoNewContactsWithCopyNames)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactField::LastName, QStringLiteral("Berg")}});
    ASSERT_NO_FATAL_FAILURE(copyContacts({anna}));
    ASSERT_NO_FATAL_FAILURE(pasteAndWait());
    ASSERT_NO_FATAL_FAILURE(pasteAndWait());
    const QString copy = LangText(114);
    const QMultiHash<QString, qint64> live = liveByFirstName();
    ASSERT_EQ(live.size(), 3);
    EXPECT_EQ(live.values(QStringLiteral("Anna")), QList<qint64>{anna}) << "the original stays as it was";
    const QList<qint64> first = live.values(QStringLiteral("Anna (%1 1)").arg(copy));
    const QList<qint64> second = live.values(QStringLiteral("Anna (%1 2)").arg(copy));
    ASSERT_EQ(first.size(), 1) << qPrintable(QStringList(live.keys()).join(u'|'));
    ASSERT_EQ(second.size(), 1) << qPrintable(QStringList(live.keys()).join(u'|'));
    EXPECT_NE(first.front(), anna);
    EXPECT_NE(second.front(), anna);
    EXPECT_NE(first.front(), second.front());
    EXPECT_TRUE(said.isEmpty());
}

// Counterpart of the test above: the copy name is given only when a stored contact matches in
// full. Each case changes one field of the stored contact, for example the last name from Berg to
// Lind, so the pasted Anna Berg has no equal and both keep the first name Anna.
TEST_F(ContactsClipboardTest, AContactDifferingInAnyFieldKeepsItsName)
{
    const struct
    {
        qint32 Field;
        const char *Value;
    } cases[] = {{ContactField::LastName, "Lind"},
                 {ContactField::EMail, "anna@example.org"},
                 {ContactField::Company, "Acme"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Field);
        const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                        {ContactField::LastName, QStringLiteral("Berg")}});
        ASSERT_NO_FATAL_FAILURE(copyContacts({anna}));
        // The stored one changes after the copy: the pasted one equals no stored contact.
        ASSERT_NO_FATAL_FAILURE(storeFieldHTML(anna, c.Field, QLatin1String(c.Value)));
        ASSERT_NO_FATAL_FAILURE(pasteAndWait());
        const QMultiHash<QString, qint64> live = liveByFirstName();
        EXPECT_EQ(live.count(QStringLiteral("Anna")), 2) << qPrintable(QStringList(live.keys()).join(u'|'));
        // The order matters: the window goes first, then its load threads have to be idle, and
        // only then are the rows deleted, so nothing is still reading them. Without the deletion
        // the next round would start with two Annas and the expected count of 2 would be wrong.
        form.reset();
        ASSERT_TRUE(WaitViewLoadThreadsIdle(20000));
        db->ExecWriteSQL(1, QStringLiteral("delete from ContactEditView"), false);
    }
}

// The group row is chosen first and the focus then moved back to the contact list, which makes the
// group the target while the paste still handles contacts. The original Anna is still live, so the
// new one is named "Anna (word 1)", and only the new id becomes a member.
TEST_F(ContactsClipboardTest, APasteIntoAFocusedGroupMakesMembers)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 friends = addGroup(QStringLiteral("Friends"));
    ASSERT_NO_FATAL_FAILURE(copyContacts({anna}));
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(friends)));
    ASSERT_NO_FATAL_FAILURE(focusTree(form->ContactsVT));
    ASSERT_NO_FATAL_FAILURE(pasteAndWait());
    const QList<qint64> pasted = liveByFirstName().values(QStringLiteral("Anna (%1 1)").arg(LangText(114)));
    ASSERT_EQ(pasted.size(), 1);
    EXPECT_EQ(storedMembers(friends), QStringList{QString::number(pasted.front())});
    EXPECT_EQ(groupRows(), 1) << "the contact list was active: no group is pasted";
}

// One copy puts two different things on the clipboard. For the chosen Family the text names the
// group and its own member Anna, while the stream also holds the child group Cousins and its
// member Bert. Work is in neither, although it shares both members.
TEST_F(ContactsClipboardTest, AGroupCopyCarriesItsSubtreeAndMembersTheTextOnlyTheChosenGroups)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 bert = addContact({{ContactField::FirstName, QStringLiteral("Bert")}});
    const QString a = QString::number(anna);
    const QString b = QString::number(bert);
    const qint64 family = addGroup(QStringLiteral("Family"), 1, 0, {a});
    const qint64 cousins = addGroup(QStringLiteral("Cousins"), 1, family, {b});
    addGroup(QStringLiteral("Work"), 1, 0, {a, b});
    ASSERT_NO_FATAL_FAILURE(openHearing());
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(family)));
    ASSERT_NO_FATAL_FAILURE(focusTree(form->GroupsVT));
    ASSERT_TRUE(form->CopyMIClick());

    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("Family"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Anna"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Cousins"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Bert"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Work"))) << qPrintable(text);

    TContactList groups(db.get(), true, false, false);
    TContactList contacts(db.get(), false, false, false);
    ReadContactClipboardStream(clipboardStream(), groups, contacts);
    ASSERT_EQ(groups.Count(), 2);
    EXPECT_EQ(groups.Get(0)->idItem(), family) << "parents first";
    EXPECT_EQ(groups.Get(1)->idItem(), cousins);
    // The counts are checked before each access, so a list that came out too short gives a 0 and a
    // failed comparison instead of a read past its end. Both sides are sorted because the order of
    // the contacts in the stream is not part of what is tested; the order of the groups is.
    QList<qint64> contactIDs{contacts.Count() > 0 ? contacts.Get(0)->idItem() : 0,
                             contacts.Count() > 1 ? contacts.Get(1)->idItem() : 0};
    std::sort(contactIDs.begin(), contactIDs.end());
    QList<qint64> expected{anna, bert};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contactIDs, expected) << "every member of the subtree";

    // With the groups tree active the groups come too, under new ids, members as copied.
    const int before = groupRows();
    ASSERT_NO_FATAL_FAILURE(pasteAndWait());
    EXPECT_EQ(groupRows(), before + 2);
    TContactList stored(db.get(), true, false, false);
    stored.LoadAll();
    // The pasted groups carry the same subjects as the originals, so they can only be told apart
    // by id: the two known ids are skipped and the rest matched by subject.
    TContactGroup *newFamily = nullptr;
    TContactGroup *newCousins = nullptr;
    for (int i = 0; i < stored.Count(); ++i) {
        auto *group = static_cast<TContactGroup *>(stored.Get(i));
        if (group->idItem() == family || group->idItem() == cousins)
            continue;
        if (group->Subject() == u"Family")
            newFamily = group;
        if (group->Subject() == u"Cousins")
            newCousins = group;
    }
    ASSERT_NE(newFamily, nullptr);
    ASSERT_NE(newCousins, nullptr);
    // The parent link must be translated to the new ids. A link copied as it stood would put the
    // new Cousins under the old Family.
    EXPECT_EQ(newCousins->idParent(), newFamily->idItem()) << "the subtree keeps its shape";
    EXPECT_EQ(newFamily->idParent(), 0);
    // The new groups list the ids of the existing contacts, so a group paste joins the live
    // originals and does not make members out of copies.
    EXPECT_EQ(storedMembers(newFamily->idItem()), QStringList{a});
    EXPECT_EQ(storedMembers(cousins), QStringList{b}) << "the original keeps its members";
    EXPECT_EQ(storedMembers(newCousins->idItem()), QStringList{b});
    // The tree may catch up later than the contact list that pasteAndWait watches, so the new node
    // is waited for.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return groupNode(newCousins->idItem()) != nullptr; }))
        << "the tree shows the pasted groups";
}

// The chosen book decides where a pasted contact is stored. One collected address exists
// beforehand, so after the paste there are two live rows with CollAdr=1, and still one with
// CollAdr=0, the Anna that was copied.
TEST_F(ContactsClipboardTest, APasteWithTheCollectedAddressesFocusedStoresThere)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactField::EMail, QStringLiteral("anna@example.org")}});
    addContact({{ContactField::EMail, QStringLiteral("seen@example.com")}}, 1, true);
    ASSERT_NO_FATAL_FAILURE(copyContacts({anna}));
    // The node is found by its kind, not by position or caption, so the order of the top-level
    // rows and the language do not matter.
    TTreeNode *collected = nullptr;
    for (int i = 0; i < form->GroupsModel->root()->childCount(); ++i)
        if (form->GroupsModel->root()->child(i)->kind == Contacts::gkCollected)
            collected = form->GroupsModel->root()->child(i);
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(collected));
    ASSERT_TRUE(form->ShowsCollectedAddresses());
    ASSERT_NO_FATAL_FAILURE(focusTree(form->ContactsVT));
    ASSERT_NO_FATAL_FAILURE(pasteAndWait());
    EXPECT_EQ(count(QStringLiteral("select count(*) from ContactEditView where CollAdr=1 and Status=0")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ContactEditView where CollAdr=0 and Status=0")), 1)
        << "the address book keeps only the original";
    EXPECT_EQ(form->ShownContacts().size(), 2u) << qPrintable(shownNames().join(u'|'));
}

// Stream bytes another program might place: each pastes nothing and says so.
std::vector<std::pair<const char *, QByteArray>> clipHostileStreams(const QByteArray &Good)
{
    // A group list that claims more groups than any stream could hold.
    QBuffer head;
    // Built with the same writers as the real format: the list kind, two zero counts for the field
    // definitions, then a group count of 2147483647 with no data behind it. A reader that reserved
    // room by that count, or looped without checking for the end of the data, would fail here.
    head.open(QIODevice::WriteOnly);
    WriteStreamInt8(head, qint8(itContGroup));
    WriteStreamInt32(head, 0); // no field definitions: none enabled, none at all
    WriteStreamInt32(head, 0);
    WriteStreamInt32(head, 0x7FFFFFFF);
    // Most entries are derived from a real stream, so they get past the first checks. The one that
    // is a single byte short is the sharpest: nearly everything reads well, and still nothing may
    // be stored before the whole stream has been read. The changed first byte replaces the list
    // kind.
    return {
        {"empty", QByteArray()},
        {"one byte", Good.left(1)},
        {"cut in the middle", Good.left(Good.size() / 2)},
        {"one byte short", Good.left(Good.size() - 1)},
        {"another kind of list", QByteArray(1, '\x7F') + Good.mid(1)},
        {"a count beyond the data", head.data()},
        {"noise", QByteArray(4096, '\xFF')},
    };
}

TEST_F(ContactsClipboardTest, DamagedDataPastesNothingAndSaysSo)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactField::LastName, QStringLiteral("Berg")}});
    ASSERT_NO_FATAL_FAILURE(copyContacts({anna}));
    const QByteArray good = clipboardStream();
    ASSERT_FALSE(good.isEmpty());
    for (const auto &[name, bytes] : clipHostileStreams(good)) {
        SCOPED_TRACE(name);
        placeStream(bytes);
        said.clear();
        const int before = contactRows();
        // Called directly, since a refused paste gives pasteAndWait no refresh to wait for.
        // Exactly one message must appear, and both the stored rows and the window's own list must
        // stay at one contact.
        form->PasteMIClick();
        EXPECT_EQ(said, QStringList{LangText(30146)});
        EXPECT_EQ(contactRows(), before);
        EXPECT_EQ(form->ContactList().Count(), 1);
    }
    // Two records under one id.
    TContactList twice(db.get(), false, false, false);
    twice.Load(QString::number(anna));
    // Assign with true takes over the id as well, which gives two records with the same one. The
    // program's own writer produces this stream, so its bytes are complete and the refusal has to
    // come from a check of the ids, not from running out of data.
    twice.AddNew()->Assign(*twice.Get(0), true);
    TContactList none(db.get(), true, false, false);
    placeStream(WriteContactClipboardStream(none, twice));
    said.clear();
    form->PasteMIClick();
    EXPECT_EQ(said, QStringList{LangText(30146)});
    EXPECT_EQ(contactRows(), 1);
}

// Reads stored streams without a window or the clipboard, so a change of the format that can no
// longer read older bytes shows up here. An empty list is valid and must not raise. After a failed
// read both lists must be empty, so a caller never sees half a stream.
TEST_F(ContactsClipboardTest, TheSampleStreamsReadOrRaise)
{
    const struct
    {
        const char *File;
        bool Reads;
        int Groups;
        int Contacts;
    } cases[] = {
        {"contact.bin", true, 0, 1},
        {"groups.bin", true, 2, 2},
        {"empty.bin", true, 0, 0},
        {"truncated.bin", false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        QFile file(qrvltest::fixturePath(QStringLiteral("contacts/streams/") + QLatin1String(c.File)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TContactList groups(db.get(), true, false, false);
        TContactList contacts(db.get(), false, false, false);
        if (c.Reads)
            EXPECT_NO_THROW(ReadContactClipboardStream(file.readAll(), groups, contacts));
        else
            EXPECT_THROW(ReadContactClipboardStream(file.readAll(), groups, contacts), EItemStreamError);
        EXPECT_EQ(groups.Count(), c.Groups);
        EXPECT_EQ(contacts.Count(), c.Contacts);
    }
}

TEST_F(ContactsClipboardTest, AFailingStoreLeavesTheDatabaseAndTheListsAsBefore)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 boom = addContact({{ContactField::FirstName, QStringLiteral("Boom")}});
    const qint64 friends = addGroup(QStringLiteral("Friends"));
    // The database refuses a new contact named Boom, as a full disk or a lost server would refuse
    // a write halfway through.
    db->ExecWriteSQL(1, QStringLiteral("create exception NoBoom 'no boom'"), false);
    db->ExecWriteSQL(1,
                     QStringLiteral("create trigger NoBoomInsert for Contacts before insert as begin "
                                    "if (new.Subject starting with 'Boom') then exception NoBoom; end"),
                     false);
    ASSERT_NO_FATAL_FAILURE(openHearing());
    ASSERT_NO_FATAL_FAILURE(focusTree(form->ContactsVT));
    // Anna cut (so her paste is a restore), Boom copied with her.
    selectContacts({anna, boom});
    ASSERT_TRUE(form->CopyMIClick());
    // Kept before the cut below, which puts Anna alone on the clipboard. The kept stream needs
    // both: Anna to be restored and Boom to fail.
    const QByteArray stream = clipboardStream();
    // Through the window's own cut: deleting behind its back would leave its rows naming a freed
    // contact, which a repaint during the store then reads.
    selectContacts({anna});
    form->CutMIClick();
    ASSERT_EQ(contactStatus(anna), 1);

    // The group object comes from the window's own list, because the paste works on that object in
    // memory and the test checks afterwards that it gained no member.
    TContactGroup *group = nullptr;
    for (int i = 0; i < form->GroupList().Count(); ++i)
        if (form->GroupList().Get(i)->idItem() == friends)
            group = static_cast<TContactGroup *>(form->GroupList().Get(i));
    ASSERT_NE(group, nullptr);
    const int listBefore = form->ContactList().Count();
    const int rowsBefore = contactRows();
    // The paste is called below the menu handler, with the target the window would otherwise
    // supply, so that the exception reaches the test instead of being turned into a message.
    TContactPasteTarget target;
    target.Contacts = &form->ContactList();
    target.Group = group;
    target.CopyWord = LangText(114);
    EXPECT_ANY_THROW(PasteContactsStream(stream, target));
    // Three places have to agree after the failure: the database, where Anna is back at status 1
    // and no row was added; the window's contact list; and the group, both in memory and as
    // stored.
    EXPECT_EQ(contactStatus(anna), 1) << "the restore was rolled back with the insert";
    EXPECT_EQ(contactRows(), rowsBefore);
    EXPECT_EQ(form->ContactList().Count(), listBefore) << "the list holds no unstored contact";
    EXPECT_TRUE(group->Contacts().isEmpty()) << "the group holds no member that was not stored";
    EXPECT_TRUE(storedMembers(friends).isEmpty());
}

// ---- another program's data on a real X server

constexpr int clipPeerWaitMs = 30000;

// A copy of our own environment with another display. Only the child processes get it, so the
// running tests keep the display they started with.
QProcessEnvironment clipDisplayEnvironment(const QString &Display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), Display);
    return env;
}

// Asks the clipboard owner for its list of formats. A timeout, a non-zero exit code or a missing
// format all give false, which the caller takes as "not yet" and asks again. After a kill the
// process is still waited for, so that it has ended before its QProcess is destroyed.
bool clipXclipOffers(const QString &Display, const QString &Type)
{
    QProcess xclip;
    xclip.setProcessEnvironment(clipDisplayEnvironment(Display));
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", "TARGETS"});
    if (!xclip.waitForFinished(2000)) {
        xclip.kill();
        xclip.waitForFinished();
        return false;
    }
    return xclip.exitCode() == 0 && xclip.readAllStandardOutput().contains(Type.toUtf8());
}

// Our side: the window on its own database on the display, pasting what another program offers.
class DISABLED_ContactsClipboardPeer : public ContactsClipboardTest
{
protected:
    // The clipboard holds what the other program placed.
    bool startsWithEmptyClipboard() const override { return false; }
};

// The prefix lets the parent pick these lines out of GoogleTest's output on the same stream.
// Standard output into a pipe is buffered in blocks, so each line is flushed at once and survives
// even if the process ends badly later.
void clipPeerReport(const QString &Line)
{
    std::printf("QRVLX %s\n", Line.toUtf8().constData());
    std::fflush(stdout);
}

// The DISABLED_ prefix keeps this out of normal runs; the test below starts it by name in a second
// process. It reports what happened and leaves the verdict to the parent. If a step before the
// reports fails, no line is printed, and the parent's comparisons fail too.
TEST_F(DISABLED_ContactsClipboardPeer, Paste)
{
    addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    ASSERT_NO_FATAL_FAILURE(openHearing());
    // Data of another X client arrives through events, so the format may not be visible at once
    // after the start.
    ASSERT_TRUE(qrvltest::waitUntil(
        [] {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            return data && data->hasFormat(ContactClipboardFormat);
        },
        clipPeerWaitMs))
        << "the other program's data arrives";
    ASSERT_NO_FATAL_FAILURE(focusTree(form->ContactsVT));
    const int before = contactRows();
    form->PasteMIClick();
    clipPeerReport(QStringLiteral("said ") + said.join(u'|'));
    clipPeerReport(QStringLiteral("stored %1").arg(contactRows() - before));
}

TEST_F(ContactsClipboardTest, AnotherProgramsDamagedStreamPastesNothingAndSaysSo)
{
    desktoptest::TXvfb x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
    // A real copy of a contact with an attachment, cut off inside the attachment's data.
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    // The attachment is added only to this loaded list and not stored; the list serves to write a
    // stream. Its 4000 bytes are large against the 1000 cut off the end, so the cut falls within
    // the data and everything before it reads as a normal contact.
    TContactList contacts(db.get(), false, false, false);
    contacts.Load(QString::number(anna));
    TAttachment *file = contacts.Get(0)->Attachments().AddNew();
    file->SetFileName(QStringLiteral("card.txt"));
    file->SetData(QByteArray(4000, 'x'));
    TContactList none(db.get(), true, false, false);
    QByteArray stream = WriteContactClipboardStream(none, contacts);
    stream.chop(1000);
    QTemporaryDir dir;
    QFile clip(dir.filePath(QStringLiteral("clip")));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    ASSERT_EQ(clip.write(stream), stream.size());
    // Closing flushes the file; xclip reads it from disk and would otherwise see less than was
    // written.
    clip.close();

    QProcess other;
    other.setProcessEnvironment(clipDisplayEnvironment(x.display()));
    // With -quiet xclip stays in the foreground. Without it, it would go to the background and the
    // QProcess would count as ended while the clipboard was still being served.
    const QStringList arguments{"-quiet", "-selection",           "clipboard",    "-i",
                                "-t",     ContactClipboardFormat, clip.fileName()};
    other.start(QStringLiteral("xclip"), arguments);
    ASSERT_TRUE(other.waitForStarted(clipPeerWaitMs)) << "xclip is installed";
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] {
            // xclip ends if it cannot reach the display, so it is started again until the time is
            // up. Being started is not enough: the second process may only begin once the format
            // is really offered.
            if (other.state() == QProcess::NotRunning) {
                other.start(QStringLiteral("xclip"), arguments);
                other.waitForStarted(clipPeerWaitMs);
            }
            return clipXclipOffers(x.display(), ContactClipboardFormat);
        },
        clipPeerWaitMs))
        << "xclip owns the clipboard";

    QProcess ours;
    QProcessEnvironment env = clipDisplayEnvironment(x.display());
    // The child needs Qt's X11 platform to see the clipboard of that server, whatever platform
    // this process runs on.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // With inherited sharding the single test picked by the filter could fall to another shard.
    // The child would then run nothing and still exit with 0.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    ours.setProcessEnvironment(env);
    // Errors of the child appear in this test's output, while its standard output stays captured
    // for reading the report lines.
    ours.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ours.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=DISABLED_ContactsClipboardPeer.Paste")});
    // Twice the limit, because the child may spend one full limit waiting for the clipboard data
    // and still has to open its window and paste.
    ASSERT_TRUE(ours.waitForFinished(clipPeerWaitMs * 2)) << "our side ends";
    QString saidLine;
    QString storedLine;
    for (const QByteArray &raw : ours.readAllStandardOutput().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // 11 and 13 are the lengths of the prefixes, so "QRVLX stored 0" gives "0". If nothing was
        // said, trimming removes the trailing blank of the prefix, the line does not match and
        // saidLine stays empty, which fails the comparison just the same. Several messages would
        // arrive joined by a bar and fail too.
        if (line.startsWith(QStringLiteral("QRVLX said ")))
            saidLine = line.mid(11);
        if (line.startsWith(QStringLiteral("QRVLX stored ")))
            storedLine = line.mid(13);
    }
    EXPECT_EQ(saidLine, LangText(30146)) << "the user is told";
    EXPECT_EQ(storedLine, QStringLiteral("0")) << "nothing was stored";
    EXPECT_EQ(ours.exitCode(), 0);
    // xclip would go on serving the clipboard, so it is asked to end, and killed if it does not,
    // before its QProcess and the temporary directory go away.
    other.terminate();
    if (!other.waitForFinished(clipPeerWaitMs)) {
        other.kill();
        other.waitForFinished();
    }
}

} // namespace
