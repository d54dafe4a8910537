// Contact groups as group cards and back, on a real database: members through the contact
// mappings, the parent through the group mappings, the program's own properties, cards written by
// another program (python3-vobject) and read back by it.

#include "sync/cloud/cloud_contact_groups.h"
#include "sync/cloud/cloud_contact_card.h"

#include "tests/exchange/importexport/contacts/contacts_fixture.h"

#include "app/core/exception.h"
#include "app/utils/digests.h"
#include "app/vcard/vcard.h"
#include "items/core/sync_info.h"
#include "items/modules/contact_fields.h"
#include "sync/cloud/cloud_links.h"

#include <gtest/gtest.h>

namespace {

namespace cf = ContactField;

class CloudContactGroupCard : public ContactsTest
{
protected:
    void SetUp() override
    {
        ContactsTest::SetUp();
        people = contacts();
        groups = std::make_unique<TContactList>(fresh.get(), true, false, false);
        contactMappings = std::make_unique<TSyncInfoList>(fresh.get(), stOwnCloud);
        groupMappings = std::make_unique<TSyncInfoList>(fresh.get(), stOwnCloud);
        fieldMappings = std::make_unique<TSyncInfoList>(fresh.get(), stOwnCloud);
        links = std::make_unique<TWDLinkList>(QStringLiteral("/data/Home.qrvl"));
        context = std::make_unique<TGroupCardContext>(
            TGroupCardContext{*groupMappings, *contactMappings, *fieldMappings, *links, &changed,
                              [this](const QString &line) { log << line; }});
    }

    // A stored contact; with a file name it is mapped to that card.
    qint64 person(const QString &last, const QString &file = QString())
    {
        TContact *c = people->AddNew();
        c->SetFieldByID(cf::LastName, last);
        people->Store(false);
        if (!file.isEmpty())
            contactMappings->Add(TextHashID(file), c->idItem(), file, QString());
        return c->idItem();
    }
    TContactGroup *group(const QString &name, const QStringList &members = {})
    {
        auto *g = static_cast<TContactGroup *>(groups->AddNew());
        g->SetFieldByID(cf::GroupName, name);
        for (const QString &id : members)
            g->AddContact(id);
        return g;
    }
    void copyDown(TCDContact &card, TContactGroup &g, bool expected = true)
    {
        fresh->StartTransaction(1);
        EXPECT_EQ(CopyCardToGroup(card, g, *context), expected);
        groups->Store(true);
        fresh->CommitTransaction(1);
    }
    // The group as stored, read again.
    TContactGroup *reloaded(qint64 id)
    {
        reloadedList = std::make_unique<TContactList>(fresh.get(), true, false, false);
        reloadedList->Load(QString::number(id));
        return reloadedList->Count() == 1 ? static_cast<TContactGroup *>(reloadedList->Get(0)) : nullptr;
    }
    // The values of python3-vobject's reading of the card, by property name (upper case).
    QMultiMap<QString, QString> vobjectLines(TCDContact &card, bool &skipped)
    {
        return readWithVobject(writeFile(QStringLiteral("group.vcf"), card.GetVCardText().toUtf8()), skipped);
    }

    std::unique_ptr<TContactList> people, groups, reloadedList;
    std::unique_ptr<TSyncInfoList> contactMappings, groupMappings, fieldMappings;
    std::unique_ptr<TWDLinkList> links;
    std::unique_ptr<TGroupCardContext> context;
    QStringList changed;
    QStringList log;
};

TEST_F(CloudContactGroupCard, WhatWeWriteVobjectReadsAndItComesBack)
{
    const qint64 ann = person(QStringLiteral("Ann"), QStringLiteral("ann-card.vcf"));
    const qint64 bob = person(QStringLiteral("Bob"), QStringLiteral("bob-card.vcf"));
    const qint64 nobody = person(QStringLiteral("Nobody")); // never sent: no mapping
    TContactGroup *parent = group(QStringLiteral("Family"));
    groupMappings->Add(TextHashID(QStringLiteral("family.vcf")), parent->idItem(),
                       QStringLiteral("family.vcf"), QString());
    TContactGroup *g = group(QStringLiteral("Friends; and others"),
                             {QString::number(bob), QString::number(nobody), QString::number(ann)});
    g->SetidParent(parent->idItem());
    g->SetIndex(7);
    g->SetExpanded(true);
    g->SetFieldByID(cf::GroupPhone, QStringLiteral("+1 555 0100"));
    g->SetFieldByID(cf::GroupFax, QStringLiteral("+1 555 0101"));
    g->SetFieldByID(cf::GroupEMail, QStringLiteral("friends@example.com"));
    g->SetFieldByID(cf::GroupWebPage, QStringLiteral("https://friends.example"));
    g->SetFieldByID(cf::GroupStreet, QStringLiteral("Main Street 1"));
    g->SetFieldByID(cf::GroupCity, QStringLiteral("Springfield"));
    g->SetFieldByID(ContactNotesFieldID, QStringLiteral("Meets on Fridays, at eight"));
    g->SetTags(QStringLiteral("Private,Sports"));
    TContactFieldList &fields = groups->Fields();
    TContactField *custom = fields.Get(fields.AddField(QStringLiteral("Meeting place"), ftText));
    fieldMappings->Add(4242, custom->idField(), QString(), QString());
    g->SetFieldByID(custom->idField(), QStringLiteral("The old mill"));

    TCDContact card;
    card.AddOtherField(QStringLiteral("X-ADDRESSBOOKSERVER-KIND:group"));
    CopyGroupToCard(*g, card, *context);
    EXPECT_TRUE(card.ToStore);
    bool skipped = false;
    const QMultiMap<QString, QString> seen = vobjectLines(card, skipped);
    if (skipped)
        GTEST_SKIP() << "python3-vobject is not installed";
    EXPECT_EQ(seen.value(QStringLiteral("FN")), u"Friends; and others");
    EXPECT_EQ(seen.value(QStringLiteral("X-ADDRESSBOOKSERVER-KIND")), u"group");
    // The members, the one without a mapping left out.
    QStringList members = seen.values(QStringLiteral("X-ADDRESSBOOKSERVER-MEMBER"));
    members.sort();
    EXPECT_EQ(members,
              (QStringList{QStringLiteral("urn:uuid:ann-card"), QStringLiteral("urn:uuid:bob-card")}));
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-IDPARENT")), u"family.vcf");
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-INDEX")), u"7");
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-EXPANDED")), u"1");
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-TAGS")), g->Tags());
    EXPECT_TRUE(seen.value(QStringLiteral("X-QRVL-HTML.4242")).contains(QStringLiteral("The old mill")))
        << seen.value(QStringLiteral("X-QRVL-HTML.4242")).toStdString();
    EXPECT_EQ(seen.value(QStringLiteral("EMAIL")), u"friends@example.com");
    EXPECT_EQ(seen.value(QStringLiteral("NOTE")), u"Meets on Fridays, at eight");
    EXPECT_FALSE(seen.contains(QStringLiteral("PHOTO")));

    // Down into a new group of another database's shape: the same values, the parent through its
    // mapping, the unmapped member gone.
    TCDContact down;
    down.SetVCardText(card.GetVCardText());
    TContactGroup *copy = group(QString());
    copyDown(down, *copy);
    TContactGroup *stored = reloaded(copy->idItem());
    ASSERT_TRUE(stored);
    for (qint32 id : {qint32(cf::GroupName), qint32(cf::GroupPhone), qint32(cf::GroupFax),
                      qint32(cf::GroupEMail), qint32(cf::GroupWebPage), qint32(cf::GroupStreet),
                      qint32(cf::GroupCity), qint32(ContactNotesFieldID), custom->idField()})
        EXPECT_EQ(stored->GetFieldByID(id), g->GetFieldByID(id)) << "field " << id;
    QStringList storedMembers = stored->Contacts();
    storedMembers.sort();
    QStringList sentMembers{QString::number(bob), QString::number(ann)};
    sentMembers.sort();
    EXPECT_EQ(storedMembers, sentMembers);
    EXPECT_EQ(stored->idParent(), parent->idItem());
    EXPECT_EQ(copy->Index(), 7);
    EXPECT_TRUE(copy->Expanded());
    EXPECT_EQ(stored->Tags(), g->Tags());
    EXPECT_EQ(changed, QStringList{QString::number(copy->idItem())});
}

TEST_F(CloudContactGroupCard, AGroupCardOfAnotherClientComesIn)
{
    const qint64 ann = person(QStringLiteral("Ann"), QStringLiteral("0A1B-ann.vcf"));
    const qint64 dotted = person(QStringLiteral("Dotted"), QStringLiteral("dotted.name.vcf"));
    Q_UNUSED(dotted);
    const QString script = QStringLiteral(R"(
import vobject
c = vobject.vCard()
c.add('uid').value = 'other-group-1'
c.add('n').value = vobject.vcard.Name(family='Climbers')
c.add('fn').value = 'Climbers'
c.add('x-addressbookserver-kind').value = 'group'
for member in ['urn:uuid:0A1B-ann', 'URN:UUID:unknown-person', ' ', 'urn:uuid:dotted']:
    c.add('x-addressbookserver-member').value = member
c.add('x-other-client').value = 'kept'
print(c.serialize(), end='')
)");
    bool skipped = false;
    const QByteArray text = runVobject(script, {}, skipped);
    if (skipped)
        GTEST_SKIP() << "python3-vobject is not installed";
    TCDContact card;
    card.SetVCardText(QString::fromUtf8(text));
    ASSERT_TRUE(IsGroupCard(card));
    TContactGroup *g = group(QString());
    copyDown(card, *g);
    TContactGroup *stored = reloaded(g->idItem());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetFieldByID(cf::GroupName), u"Climbers");
    // The member written with a "." in its file name is not found again, nor one nobody mapped.
    EXPECT_EQ(stored->Contacts(), QStringList{QString::number(ann)});
    EXPECT_EQ(stored->idParent(), 0);

    // Our upload keeps the other client's lines.
    CopyGroupToCard(*g, card, *context);
    const QString after = card.GetVCardText();
    EXPECT_TRUE(after.contains(QStringLiteral("X-OTHER-CLIENT:kept"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("UID:other-group-1"))) << after.toStdString();
    EXPECT_EQ(after.count(QStringLiteral("X-ADDRESSBOOKSERVER-MEMBER")), 1) << after.toStdString();
}

TEST_F(CloudContactGroupCard, MemberChangesGoBothWays)
{
    const QStringList files = {QStringLiteral("m0.vcf"), QStringLiteral("m1.vcf"), QStringLiteral("m2.vcf")};
    QStringList ids;
    for (const QString &file : files)
        ids << QString::number(person(file, file));
    const QString unmapped = QString::number(person(QStringLiteral("Unmapped")));
    auto line = [&](int k) {
        return QStringLiteral("X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:") +
               (k < 0 ? QStringLiteral("elsewhere") : files[k].chopped(4));
    };
    // Members by contact index; -1 is a card no contact is mapped to.
    const struct
    {
        const char *Name;
        std::vector<int> Before, Card, After;
    } cases[] = {
        {"one joins", {0}, {0, 1}, {0, 1}},
        {"one leaves", {0, 1, 2}, {0, 2}, {0, 2}},
        {"all leave", {0, 1}, {}, {}},
        {"one in, one out", {0, 1}, {2, 1}, {1, 2}},
        {"unknown card dropped", {1}, {-1, 1}, {1}},
        {"unchanged", {1, 2}, {1, 2}, {1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList before;
        for (int k : c.Before)
            before << ids[k];
        TContactGroup *g = group(QStringLiteral("Members"), before);
        groups->Store(false);
        QStringList lines{QStringLiteral("FN:Members"), QStringLiteral("X-ADDRESSBOOKSERVER-KIND:group")};
        for (int k : c.Card)
            lines << line(k);
        TCDContact card;
        card.SetVCardText(VCard30Text(lines));
        copyDown(card, *g);
        // The members are a set: the database keeps no order.
        QStringList after;
        for (int k : c.After)
            after << ids[k];
        after.sort();
        TContactGroup *stored = reloaded(g->idItem());
        ASSERT_TRUE(stored);
        QStringList now = stored->Contacts();
        now.sort();
        EXPECT_EQ(now, after);

        // And up again: the card lists what the group holds, plus nothing for an unmapped member.
        g->AddContact(unmapped);
        CopyGroupToCard(*g, card, *context);
        QStringList written;
        for (int i = 0; i < card.GetOtherFieldCount(); ++i)
            if (card.GetOtherField(i)->Name == u"X-ADDRESSBOOKSERVER-MEMBER")
                written << card.GetOtherField(i)->Joined();
        QStringList expected;
        for (int k : c.After)
            expected << line(k).section(u':', 1);
        written.sort();
        expected.sort();
        EXPECT_EQ(written, expected);
    }
}

TEST_F(CloudContactGroupCard, AnUnreadCardNeverWipesAGroup)
{
    const qint64 ann = person(QStringLiteral("Ann"), QStringLiteral("ann.vcf"));
    TContactGroup *g = group(QStringLiteral("Kept"), {QString::number(ann)});
    g->SetFieldByID(cf::GroupEMail, QStringLiteral("kept@example.com"));
    groups->Store(false);
    // A placeholder (made from a mapping) and a card known from the listing only.
    for (const bool placeholder : {true, false}) {
        SCOPED_TRACE(placeholder);
        TCDContact card;
        card.SetHref(QStringLiteral("/book/kept.vcf"));
        card.ExistsOnServer = true;
        card.DataMissing = true;
        if (placeholder)
            card.AddOtherField(QStringLiteral("X-ADDRESSBOOKSERVER-KIND:group"));
        copyDown(card, *g, false);
        TContactGroup *stored = reloaded(g->idItem());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->GetFieldByID(cf::GroupName), u"Kept");
        EXPECT_EQ(stored->GetFieldByID(cf::GroupEMail), u"kept@example.com");
        EXPECT_EQ(stored->Contacts(), QStringList{QString::number(ann)});
    }
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(CloudContactGroupCard, ParentsGoThroughTheGroupMappings)
{
    TContactGroup *mapped = group(QStringLiteral("Mapped parent"));
    groupMappings->Add(TextHashID(QStringLiteral("p.vcf")), mapped->idItem(), QStringLiteral("p.vcf"),
                       QString());
    TContactGroup *unmapped = group(QStringLiteral("Unmapped parent"));
    struct TCase
    {
        const char *Name;
        TContactGroup *Parent;
        const char *Written; // "" : no line
    };
    for (const TCase &c :
         {TCase{"mapped", mapped, "p.vcf"}, TCase{"unmapped", unmapped, ""}, TCase{"root", nullptr, ""}}) {
        SCOPED_TRACE(c.Name);
        TContactGroup *child = group(QStringLiteral("Child"));
        child->SetidParent(c.Parent ? c.Parent->idItem() : 0);
        TCDContact card;
        card.SetOtherValue(QStringLiteral("X-QRVL-IDPARENT"), QStringLiteral("stale.vcf"));
        CopyGroupToCard(*child, card, *context);
        EXPECT_EQ(card.GetOtherValue(QStringLiteral("X-QRVL-IDPARENT")), QLatin1String(c.Written));
        TContactGroup *back = group(QString());
        back->SetidParent(unmapped->idItem());
        copyDown(card, *back);
        EXPECT_EQ(back->idParent(), c.Parent == mapped ? mapped->idItem() : 0);
    }
}

TEST_F(CloudContactGroupCard, AMemberIdThatIsNoNumberRaises)
{
    TContactGroup *g = group(QStringLiteral("Broken"), {QStringLiteral("12")});
    TCDContact card;
    EXPECT_THROW(SetGroupCardMembers(card, {QStringLiteral("12x")}, *contactMappings), EConvertError);
    // A member list of numbers only goes through.
    EXPECT_NO_THROW(CopyGroupToCard(*g, card, *context));
}

} // namespace

// --- The groups thread on its own, in whole runs against radicale behind the self-hosted server.

#include "tests/sync/cloud/cloud_run_fixture.h"
#include "tests/sync/cloud/on_worker.h"

#include "sync/dav/carddav/cdv_addressbook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <mutex>

namespace {

const QString cgtBookName = QStringLiteral("Quorvantelix");
constexpr qint32 cgtContactMappings = -7;
// The address book home's server root of the self-hosted layout, set by the fixture.
QString cgtDavRoot;

// The address book "Quorvantelix" of the account, made when missing; the client's URL becomes it.
void cgtOpenBook(TCardDAVClient &book)
{
    book.SetUserName(QString::fromLatin1(crtUser));
    book.SetPassword(QString::fromLatin1(crtPassword));
    book.SetURL(cgtDavRoot);
    QString url;
    for (const QString &line : book.LoadAddressbooks())
        if (line.section(u'=', 0, 0) == cgtBookName)
            url = line.section(u'=', 1);
    if (url.isEmpty())
        url = book.CreateAddressbook(cgtBookName);
    book.SetURL(url);
}

// What the stand-in of the contacts worker saw.
struct TCgtFacts
{
    std::atomic<bool> Ran{false};
    std::atomic<bool> Merged{false};
    std::atomic<bool> Unchanged{false};
    std::mutex Lock;
    QStringList Changed;
};
TCgtFacts cgtFacts;

// Makes the groups thread; tests stand in a thread that stops between two phases.
using TCgtGroupsMaker =
    std::function<std::unique_ptr<TContGroupsSyncThread>(TOwnCloudSyncThread &, const TContGroupsShared &)>;
TCgtGroupsMaker cgtMakeGroups;
// The stand-in leaves before its commit (it failed or was stopped there).
std::atomic<bool> cgtLeaveEarly{false};
// A contact card the stand-in's batch store left pending (the server refused it).
std::atomic<bool> cgtLeavePending{false};

// The contacts worker as far as its groups thread needs it: the address book listed unless its
// ctag is the stored one, the cards the contact mappings do not know read, the mappings made by the
// test, the lock held around the commit and the (empty) batch store, the groups thread ended
// before anything it shares goes, and the ctag stored only after a good group merge.
class TCgtStandInContacts : public TBaseOwnCloudThread
{
public:
    explicit TCgtStandInContacts(TOwnCloudSyncThread &Run) : TBaseOwnCloudThread(Run, TCloudKind::Contacts) {}
    ~TCgtStandInContacts() override { StopAndWait(); }

protected:
    void ExecuteSync() override
    {
        cgtFacts.Ran = true;
        std::unique_ptr<TDB> db = OpenConnection();
        // Made before what it shares, so it outlives all of it: Finish alone must let that go.
        std::unique_ptr<TContGroupsSyncThread> groups;
        {
            TCardDAVClient book;
            book.SetOnLog([this](const QString &text) { Log(text); });
            cgtOpenBook(book);
            const QString ctag = book.GetCTag();
            TSyncInfoList contacts(db.get(), Profile().SyncType());
            contacts.Load(ProfileID(), cgtContactMappings);
            const bool unchanged =
                !ctag.isEmpty() && ctag == Profile().Params().Value(QStringLiteral("AddressbookCTag"));
            cgtFacts.Unchanged = unchanged;
            if (!unchanged) {
                book.LoadItemList();
                for (int i = 0; i < book.GetContactCount(); ++i) {
                    TCDContact *card = book.GetContact(i);
                    if (contacts.IndexOfSyncInfo(TextHashID(card->GetFileName()), false) < 0)
                        card->NeedsMultiget = true;
                }
                book.MultigetContacts(4, 50);
            }
            std::mutex lock;
            TWDLinkList links(db->DatabaseName());
            QStringList changed;
            TManualResetEvent committed;
            const TContGroupsShared shared{
                book,     lock, contacts, links, changed, committed, FOwner.KindDone(TCloudKind::Contacts),
                unchanged};
            // Whatever ends this scope (a failure too) ends the groups thread first.
            struct TFinishFirst
            {
                std::unique_ptr<TContGroupsSyncThread> &Groups;
                ~TFinishFirst()
                {
                    if (Groups)
                        Groups->Finish();
                }
            } finishFirst{groups};
            groups = cgtMakeGroups ? cgtMakeGroups(FOwner, shared)
                                   : std::make_unique<TContGroupsSyncThread>(FOwner, shared);
            groups->Start();
            if (cgtLeaveEarly) {
                cgtFacts.Merged = groups->Finish();
                return;
            }
            {
                const std::lock_guard<std::mutex> hold(lock);
                committed.SetEvent();
                book.StoreContacts(4);
                for (int i = 0; cgtLeavePending && i < book.GetContactCount(); ++i)
                    if (TCDContact *card = book.GetContact(i); card->GetFileName() == u"Ann-card.vcf") {
                        card->FormattedName = QStringLiteral("Ann, never sent");
                        card->Store(true);
                    }
            }
            const bool merged = groups->Finish();
            cgtFacts.Merged = merged;
            {
                const std::lock_guard<std::mutex> hold(cgtFacts.Lock);
                cgtFacts.Changed = changed;
            }
            if (merged)
                Profile().Params().SetValue(QStringLiteral("AddressbookCTag"), book.GetCTag());
        }
    }
};

// One group as the database holds it: its name, its parent's name, its members' last names.
struct TCgtGroup
{
    QString Parent;
    QStringList Members;
    bool operator==(const TCgtGroup &o) const { return Parent == o.Parent && Members == o.Members; }
};
void PrintTo(const TCgtGroup &g, std::ostream *os)
{
    *os << "{parent '" << g.Parent.toStdString() << "', members '" << g.Members.join(u',').toStdString()
        << "'}";
}

// One group card as python3-vobject reads it.
struct TCgtCard
{
    QString File, Name, Parent;
    QStringList Members;
    bool Group = false;
};

class CloudContactGroups : public CloudRunFixture
{
protected:
    void SetUp() override
    {
        CloudRunFixture::SetUp();
        SetCloudStandInWorker(TCloudKind::Contacts,
                              [](TOwnCloudSyncThread &run) -> std::unique_ptr<TBaseOwnCloudThread> {
                                  return std::make_unique<TCgtStandInContacts>(run);
                              });
        cgtDavRoot = peers->selfHosted(QStringLiteral("/remote.php/dav/"));
        RunOnWorker([this] {
            TCardDAVClient book;
            cgtOpenBook(book);
            bookURL = book.GetURL();
        });
        // Two contacts of another client, known to both databases by mappings.
        for (const char *name : {"Ann", "Bob"})
            putCard(QStringLiteral("%1-card.vcf").arg(QLatin1String(name)),
                    QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1-card\r\nFN:%1\r\nN:%1;;;;\r\n"
                                   "END:VCARD\r\n")
                        .arg(QLatin1String(name))
                        .toUtf8());
        pa = contactsProfile(*a);
        pb = contactsProfile(*b);
        for (auto [db, profile] : {std::pair{a.get(), pa}, std::pair{b.get(), pb}}) {
            mappedContact(*db, profile, QStringLiteral("Ann"), QStringLiteral("Ann-card.vcf"));
            mappedContact(*db, profile, QStringLiteral("Bob"), QStringLiteral("Bob-card.vcf"));
        }
    }
    void TearDown() override
    {
        SetCloudStandInWorker(TCloudKind::Contacts, {});
        cgtMakeGroups = nullptr;
        cgtLeaveEarly = false;
        cgtLeavePending = false;
        CloudRunFixture::TearDown();
    }

    static qint32 contactsProfile(TDB &db, TSyncDirection direction = sd2Way, bool deleteItems = true)
    {
        return addProfile(db, stOwnCloud, direction, deleteItems, true, {itContact});
    }
    static void setDirection(TDB &db, qint32 profile, TSyncDirection direction, bool deleteItems)
    {
        TThreadParamList list(&db);
        list.Load(profile);
        TThreadParam *p = list.FindParam(profile);
        p->SetDirection(direction);
        p->SetDeleteItems(deleteItems);
        p->Store(false);
    }
    // Runs the profile; its failure text. The stand-in must have run.
    QString runGroups(TDB &db, qint32 profile)
    {
        cgtFacts.Ran = false;
        cgtFacts.Merged = false;
        const QString failure = run(db, profile);
        EXPECT_TRUE(cgtFacts.Ran);
        return failure;
    }
    static qint64 contact(TDB &db, const QString &last)
    {
        TContactList list(&db, false, false, false);
        TContact *c = list.AddNew();
        c->SetFieldByID(ContactField::LastName, last);
        list.Store(false);
        return c->idItem();
    }
    static void mappedContact(TDB &db, qint32 profile, const QString &last, const QString &file)
    {
        const qint64 id = contact(db, last);
        TSyncInfoList list(&db, stOwnCloud);
        list.Load(profile, cgtContactMappings);
        list.Add(TextHashID(file), id, file, QString());
        list.Store(true, false);
    }
    static qint64 contactNamed(TDB &db, const QString &last)
    {
        TContactList list(&db, false, false, false);
        list.LoadAccount(1);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->GetFieldByID(ContactField::LastName) == last)
                return list.Get(i)->idItem();
        return 0;
    }
    // A new group of account 1; members by last name.
    static qint64 addGroup(TDB &db, const QString &name, qint64 parent, const QStringList &members)
    {
        TContactList list(&db, true, false, false);
        auto *g = static_cast<TContactGroup *>(list.AddNew());
        g->SetFieldByID(ContactField::GroupName, name);
        g->SetidParent(parent);
        for (const QString &m : members)
            g->AddContact(QString::number(contactNamed(db, m)));
        list.Store(false);
        return g->idItem();
    }
    static qint64 groupNamed(TDB &db, const QString &name)
    {
        TContactList list(&db, true, false, false);
        list.LoadAccount(1);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->GetFieldByID(ContactField::GroupName) == name)
                return list.Get(i)->idItem();
        return 0;
    }
    // Changes one group in its own list and stores it.
    static void changeGroup(TDB &db, qint64 id,
                            const std::function<void(TContactGroup &, TContactList &)> &change)
    {
        TContactList list(&db, true, false, false);
        list.LoadAccount(1);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->idItem() == id)
                change(*static_cast<TContactGroup *>(list.Get(i)), list);
        list.Store(false);
    }
    // The groups of the database by name.
    static std::map<QString, TCgtGroup> groups(TDB &db)
    {
        TContactList people(&db, false, false, false);
        people.LoadAccount(1);
        std::map<qint64, QString> names;
        for (int i = 0; i < people.Count(); ++i)
            names[people.Get(i)->idItem()] = people.Get(i)->GetFieldByID(ContactField::LastName);
        TContactList list(&db, true, false, false);
        list.LoadAccount(1);
        std::map<qint64, QString> groupNames;
        for (int i = 0; i < list.Count(); ++i)
            groupNames[list.Get(i)->idItem()] = list.Get(i)->GetFieldByID(ContactField::GroupName);
        std::map<QString, TCgtGroup> found;
        for (int i = 0; i < list.Count(); ++i) {
            auto *g = static_cast<TContactGroup *>(list.Get(i));
            TCgtGroup &entry = found[g->GetFieldByID(ContactField::GroupName)];
            entry.Parent = g->idParent() ? groupNames[g->idParent()] : QString();
            for (const QString &m : g->Contacts())
                entry.Members << names[m.toLongLong()];
        }
        return found;
    }
    static int groupMappingCount(TDB &db, qint32 profile)
    {
        return int(storedMappings(db, profile, ContGroupsIDDatabase).size());
    }

    QString bookFolder() const
    {
        return peers->work(QStringLiteral("caldav/radicale-data/collection-root/") +
                           QString::fromLatin1(crtUser) + u'/' + URLFileName(bookURL.chopped(1)) + u'/');
    }
    void putCard(const QString &file, const QByteArray &text)
    {
        int code = 0;
        curl(QStringLiteral("PUT"), bookURL + file, text, QStringLiteral("text/vcard"), QString(), &code);
        ASSERT_EQ(code, 201) << file.toStdString();
    }
    // Every card of the address book as python3-vobject reads it, by file name.
    std::map<QString, TCgtCard> cards() const
    {
        const QString script = QStringLiteral(R"(
import glob, json, os, sys, vobject
out = []
for path in sorted(glob.glob(os.path.join(sys.argv[1], '*.vcf'))):
    card = vobject.readOne(open(path, encoding='utf-8').read())
    def values(name):
        return [l.value for l in card.lines() if l.name == name]
    out.append({'file': os.path.basename(path), 'fn': card.fn.value,
                'kind': ''.join(values('X-ADDRESSBOOKSERVER-KIND')),
                'parent': ''.join(values('X-QRVL-IDPARENT')),
                'members': values('X-ADDRESSBOOKSERVER-MEMBER')})
print(json.dumps(out))
)");
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, bookFolder()});
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        std::map<QString, TCgtCard> found;
        for (const QJsonValue &v : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
            const QJsonObject o = v.toObject();
            TCgtCard card{o[u"file"].toString(),
                          o[u"fn"].toString(),
                          o[u"parent"].toString(),
                          {},
                          o[u"kind"].toString() == u"group"};
            for (const QJsonValue &m : o[u"members"].toArray())
                card.Members << m.toString();
            found[card.File] = card;
        }
        return found;
    }
    // The group cards by name: parent name and member card uids.
    std::map<QString, TCgtGroup> groupCards() const
    {
        const std::map<QString, TCgtCard> all = cards();
        std::map<QString, TCgtGroup> found;
        for (const auto &[file, card] : all) {
            if (!card.Group)
                continue;
            TCgtGroup &entry = found[card.Name];
            const auto parent = all.find(card.Parent);
            entry.Parent = parent != all.end() ? parent->second.Name : card.Parent;
            for (const QString &m : card.Members) {
                const auto member = all.find(m.section(u':', 2) + QStringLiteral(".vcf"));
                entry.Members << (member != all.end() ? member->second.Name : m);
            }
        }
        return found;
    }
    QStringList fileNames() const
    {
        QStringList names;
        for (const auto &[file, card] : cards())
            names << file;
        return names;
    }

    QString bookURL;
    qint32 pa = 0, pb = 0;
};

TEST_F(CloudContactGroups, GroupsWithMembersAndParentsTravelBothWays)
{
    const qint64 family =
        addGroup(*a, QStringLiteral("Family"), 0, {QStringLiteral("Ann"), QStringLiteral("Bob")});
    addGroup(*a, QStringLiteral("Kids"), family, {QStringLiteral("Bob")});
    // A member never sent (no mapping) stays here and is not written.
    contact(*a, QStringLiteral("Local only"));
    addGroup(*a, QStringLiteral("Solo"), 0, {QStringLiteral("Local only"), QStringLiteral("Ann")});
    ASSERT_EQ(runGroups(*a, pa), QString()) << logs().toStdString();
    EXPECT_TRUE(cgtFacts.Merged);

    const std::map<QString, TCgtGroup> expected = {
        {QStringLiteral("Family"), {QString(), {QStringLiteral("Ann"), QStringLiteral("Bob")}}},
        {QStringLiteral("Kids"), {QStringLiteral("Family"), {QStringLiteral("Bob")}}},
        {QStringLiteral("Solo"), {QString(), {QStringLiteral("Ann")}}}};
    EXPECT_EQ(groupCards(), expected);
    EXPECT_EQ(groupMappingCount(*a, pa), 3);

    ASSERT_EQ(runGroups(*b, pb), QString()) << logs().toStdString();
    EXPECT_EQ(groups(*b), expected);
    EXPECT_EQ(groupMappingCount(*b, pb), 3);
    {
        const std::lock_guard<std::mutex> hold(cgtFacts.Lock);
        EXPECT_EQ(cgtFacts.Changed.size(), 3) << "every group that came down is handed to the link threads";
    }

    // B renames, moves and changes members; a new child goes up with its parent's card named.
    changeGroup(*b, groupNamed(*b, QStringLiteral("Kids")), [](TContactGroup &g, TContactList &) {
        g.SetFieldByID(ContactField::GroupName, QStringLiteral("Teens"));
        g.SetidParent(0);
    });
    changeGroup(*b, groupNamed(*b, QStringLiteral("Family")), [&](TContactGroup &g, TContactList &) {
        g.DeleteContact(QString::number(contactNamed(*b, QStringLiteral("Bob"))));
    });
    addGroup(*b, QStringLiteral("Club"), groupNamed(*b, QStringLiteral("Solo")), {QStringLiteral("Bob")});
    ASSERT_EQ(runGroups(*b, pb), QString()) << logs().toStdString();
    // A's run and its groups an hour ago: the server's stamps have whole seconds only.
    a->ExecWriteSQL(1, QStringLiteral("update SyncInfo set LastChanged = LastChanged - 0.0417"), false);
    a->ExecWriteSQL(1, QStringLiteral("update GroupEditView set LastChanged = LastChanged - 0.0417"), false);
    ASSERT_EQ(runGroups(*a, pa), QString()) << logs().toStdString();
    const std::map<QString, TCgtGroup> changed = {
        {QStringLiteral("Family"), {QString(), {QStringLiteral("Ann")}}},
        {QStringLiteral("Teens"), {QString(), {QStringLiteral("Bob")}}},
        {QStringLiteral("Solo"), {QString(), {QStringLiteral("Ann")}}},
        {QStringLiteral("Club"), {QStringLiteral("Solo"), {QStringLiteral("Bob")}}}};
    EXPECT_EQ(groupCards(), changed) << logs().toStdString();
    EXPECT_EQ(groups(*a), changed);
    EXPECT_EQ(groups(*b), changed);
}

// The direction "to the server" with deletions: the group cards stay the ones of the last run
// (none is deleted and none goes up again as a new card); only a group card nobody here knows goes.
TEST_F(CloudContactGroups, ToTheServerWithDeletionsKeepsTheGroupCards)
{
    const qint64 family = addGroup(*a, QStringLiteral("Family"), 0, {QStringLiteral("Ann")});
    addGroup(*a, QStringLiteral("Kids"), family, {QStringLiteral("Bob")});
    ASSERT_EQ(runGroups(*a, pa), QString()) << logs().toStdString();
    const QStringList before = fileNames();
    ASSERT_EQ(before.size(), 4);
    putCard(QStringLiteral("stranger.vcf"),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:stranger\r\nFN:Strangers\r\n"
            "N:Strangers;;;;\r\nX-ADDRESSBOOKSERVER-KIND:group\r\nEND:VCARD\r\n");

    setDirection(*a, pa, sdFromQRVL, true);
    ASSERT_EQ(runGroups(*a, pa), QString()) << logs().toStdString();
    EXPECT_EQ(fileNames(), before);
    EXPECT_TRUE(logs().contains(QStringLiteral("DeleteCDGroup1 stranger.vcf")));
    const std::map<QString, TCgtGroup> expected = {
        {QStringLiteral("Family"), {QString(), {QStringLiteral("Ann")}}},
        {QStringLiteral("Kids"), {QStringLiteral("Family"), {QStringLiteral("Bob")}}}};
    EXPECT_EQ(groupCards(), expected);
    EXPECT_EQ(groups(*a), expected);
    EXPECT_EQ(groupMappingCount(*a, pa), 2);
}

// With the address book's ctag unchanged nothing is listed: a group changed here goes up through
// its placeholder, which is read first, so another client's lines on the card survive.
TEST_F(CloudContactGroups, AnUnchangedBookSendsAChangeOverTheCardsOwnData)
{
    const qint64 family = addGroup(*a, QStringLiteral("Family"), 0, {QStringLiteral("Ann")});
    ASSERT_EQ(runGroups(*a, pa), QString()) << logs().toStdString();
    QString file;
    for (const auto &[name, card] : cards())
        if (card.Group)
            file = name;
    ASSERT_FALSE(file.isEmpty());
    // Another client adds a line of its own; the next run finds the book unchanged.
    QFile stored(bookFolder() + file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    QByteArray text = stored.readAll();
    stored.close();
    text.replace("END:VCARD", "X-OTHER-CLIENT:its own\r\nEND:VCARD");
    putCard(file, text);
    ASSERT_EQ(runGroups(*a, pa), QString()) << logs().toStdString();
    ASSERT_FALSE(cgtFacts.Unchanged);
    changeGroup(*a, family, [&](TContactGroup &g, TContactList &) {
        g.AddContact(QString::number(contactNamed(*a, QStringLiteral("Bob"))));
    });
    ASSERT_EQ(runGroups(*a, pa), QString()) << logs().toStdString();
    EXPECT_TRUE(cgtFacts.Unchanged);
    const std::map<QString, TCgtGroup> expected = {
        {QStringLiteral("Family"), {QString(), {QStringLiteral("Ann"), QStringLiteral("Bob")}}}};
    EXPECT_EQ(groupCards(), expected);
    QFile after(bookFolder() + file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll().contains("X-OTHER-CLIENT:its own"));
    EXPECT_EQ(fileNames().size(), 3);
}

// The groups thread stopped by the user between two of its phases.
class TCgtStoppedGroups : public TContGroupsSyncThread
{
public:
    TCgtStoppedGroups(TOwnCloudSyncThread &Run, const TContGroupsShared &Shared, TGroupsPhase At)
        : TContGroupsSyncThread(Run, Shared), m_at(At)
    {
    }

protected:
    bool Continue(TGroupsPhase Phase) override
    {
        if (Phase == m_at)
            FOwner.Cancel();
        return TContGroupsSyncThread::Continue(Phase);
    }

private:
    TGroupsPhase m_at;
};

// A stop anywhere before the commit leaves the groups, the cards and the mappings as they were;
// the next run does the whole work once.
TEST_F(CloudContactGroups, AStopInEachPhaseStoresNothing)
{
    const qint64 family = addGroup(*a, QStringLiteral("Family"), 0, {QStringLiteral("Ann")});
    ASSERT_EQ(runGroups(*a, pa), QString()) << logs().toStdString();
    // Something for every phase: a change here, a new group here, a new card of another client.
    changeGroup(*a, family, [](TContactGroup &g, TContactList &) {
        g.SetFieldByID(ContactField::GroupName, QStringLiteral("Family, edited"));
    });
    addGroup(*a, QStringLiteral("Club"), family, {QStringLiteral("Bob")});
    putCard(QStringLiteral("foreign.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:foreign\r\nFN:Foreign\r\n"
                                           "N:Foreign;;;;\r\nX-ADDRESSBOOKSERVER-KIND:group\r\n"
                                           "X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:Bob-card\r\nEND:VCARD\r\n");
    const auto localBefore = groups(*a);
    const auto serverBefore = groupCards();
    const QStringList filesBefore = fileNames();

    for (const TGroupsPhase phase :
         {TGroupsPhase::ContactsCommitted, TGroupsPhase::ServerItems, TGroupsPhase::LocalGroups,
          TGroupsPhase::Mappings, TGroupsPhase::LocalChanges, TGroupsPhase::Multiget,
          TGroupsPhase::ServerPass, TGroupsPhase::NewLocal, TGroupsPhase::LocalStore}) {
        SCOPED_TRACE(int(phase));
        cgtMakeGroups = [phase](TOwnCloudSyncThread &run, const TContGroupsShared &shared) {
            return std::make_unique<TCgtStoppedGroups>(run, shared, phase);
        };
        runGroups(*a, pa);
        cgtMakeGroups = nullptr;
        EXPECT_FALSE(cgtFacts.Merged);
        EXPECT_EQ(groups(*a), localBefore);
        EXPECT_EQ(groupCards(), serverBefore);
        EXPECT_EQ(fileNames(), filesBefore);
        EXPECT_EQ(groupMappingCount(*a, pa), 1);
    }

    ASSERT_EQ(runGroups(*a, pa), QString()) << logs().toStdString();
    EXPECT_TRUE(cgtFacts.Merged);
    const std::map<QString, TCgtGroup> expected = {
        {QStringLiteral("Family, edited"), {QString(), {QStringLiteral("Ann")}}},
        {QStringLiteral("Club"), {QStringLiteral("Family, edited"), {QStringLiteral("Bob")}}},
        {QStringLiteral("Foreign"), {QString(), {QStringLiteral("Bob")}}}};
    EXPECT_EQ(groups(*a), expected);
    EXPECT_EQ(groupCards(), expected);
    EXPECT_EQ(groupMappingCount(*a, pa), 3);
}

// A stop after the commit: the groups are here, the server and the mappings have not changed; the
// next run matches the cards by name and sends nothing twice.
TEST_F(CloudContactGroups, AStopBeforeTheBatchStoreMakesNoDuplicates)
{
    addGroup(*a, QStringLiteral("Family"), 0, {QStringLiteral("Ann")});
    putCard(QStringLiteral("foreign.vcf"),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:foreign\r\nFN:Foreign\r\n"
            "N:Foreign;;;;\r\nX-ADDRESSBOOKSERVER-KIND:group\r\nEND:VCARD\r\n");
    cgtMakeGroups = [](TOwnCloudSyncThread &run, const TContGroupsShared &shared) {
        return std::make_unique<TCgtStoppedGroups>(run, shared, TGroupsPhase::BatchStore);
    };
    runGroups(*a, pa);
    cgtMakeGroups = nullptr;
    EXPECT_FALSE(cgtFacts.Merged);
    EXPECT_EQ(groups(*a).size(), 2);
    EXPECT_EQ(groupCards().size(), 1);
    EXPECT_EQ(groupMappingCount(*a, pa), 0);

    ASSERT_EQ(runGroups(*a, pa), QString()) << logs().toStdString();
    EXPECT_EQ(groups(*a).size(), 2);
    EXPECT_EQ(groupCards().size(), 2);
    EXPECT_EQ(groupMappingCount(*a, pa), 2);
}

} // namespace

// The contacts worker leaves before its commit: the groups thread, still waiting for it, ends at
// once and is gone before what it shares; nothing of the groups is stored.
TEST_F(CloudContactGroups, AnOwnerLeavingEarlyEndsTheGroupsThreadFirst)
{
    addGroup(*a, QStringLiteral("Family"), 0, {QStringLiteral("Ann")});
    cgtLeaveEarly = true;
    EXPECT_EQ(runGroups(*a, pa), QString()) << logs().toStdString();
    EXPECT_FALSE(cgtFacts.Merged);
    EXPECT_TRUE(groupCards().empty());
    EXPECT_EQ(groupMappingCount(*a, pa), 0);
    const QString log = logs();
    EXPECT_FALSE(log.contains(QStringLiteral("CDGroupsCount="))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Destroy TContGroupsSyncThread"))) << log.toStdString();
}

// The groups' batch store sends the group cards only: a contact card the contacts worker's store
// left pending is that worker's to send again, not this one's.
TEST_F(CloudContactGroups, TheGroupsSendOnlyTheirOwnCards)
{
    addGroup(*a, QStringLiteral("Family"), 0, {QStringLiteral("Ann")});
    cgtLeavePending = true;
    ASSERT_EQ(runGroups(*a, pa), QString()) << logs().toStdString();
    EXPECT_TRUE(cgtFacts.Merged);
    const std::map<QString, TCgtCard> all = cards();
    ASSERT_TRUE(all.count(QStringLiteral("Ann-card.vcf")));
    EXPECT_EQ(all.at(QStringLiteral("Ann-card.vcf")).Name, u"Ann");
    EXPECT_EQ(groupCards().size(), 1);
}

namespace {

// The direction "from the server" brings back a group deleted here, with its data and members,
// also when the book is unchanged and its card is only a placeholder until it is read.
TEST_F(CloudContactGroups, FromTheServerRestoresAGroupDeletedHere)
{
    const qint64 family =
        addGroup(*a, QStringLiteral("Family"), 0, {QStringLiteral("Ann"), QStringLiteral("Bob")});
    changeGroup(*a, family, [](TContactGroup &g, TContactList &) {
        g.SetFieldByID(ContactField::GroupEMail, QStringLiteral("family@example.com"));
    });
    ASSERT_EQ(runGroups(*a, pa), QString()) << logs().toStdString();
    ASSERT_EQ(runGroups(*a, pa), QString()) << logs().toStdString();
    {
        TContactList list(a.get(), true, false, false);
        list.LoadAccount(1);
        ASSERT_EQ(list.Count(), 1);
        list.DeleteItem(list.Get(0), true, false);
    }
    ASSERT_TRUE(groups(*a).empty());
    setDirection(*a, pa, sdToQRVL, true);
    ASSERT_EQ(runGroups(*a, pa), QString()) << logs().toStdString();
    EXPECT_TRUE(cgtFacts.Unchanged);
    const std::map<QString, TCgtGroup> expected = {
        {QStringLiteral("Family"), {QString(), {QStringLiteral("Ann"), QStringLiteral("Bob")}}}};
    EXPECT_EQ(groups(*a), expected);
    const qint64 back = groupNamed(*a, QStringLiteral("Family"));
    ASSERT_NE(back, 0);
    TContactList list(a.get(), true, false, false);
    list.Load(QString::number(back));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0)->GetFieldByID(ContactField::GroupEMail), u"family@example.com");
    EXPECT_EQ(groupCards(), expected);
    EXPECT_EQ(groupMappingCount(*a, pa), 1);
}

} // namespace
