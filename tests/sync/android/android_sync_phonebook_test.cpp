// The phone's own address book of an Android profile synced with the test app over 127.0.0.1 on
// a real database: contacts and groups both ways, the change list, the profile's direction and
// deletion rules, repeated runs, and sends the app refuses, confirms without an id or leaves in
// the middle of.

#include "tests/sync/android/android_sync_run_rig.h"

#include "db/database.h"
#include "items/core/item_services.h"
#include "items/core/sync_info.h"
#include "items/modules/contact_field_ids.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "sync/android/android_sync_phonebook.h"
#include "sync/android/android_sync_scheme.h"
#include "sync/framework/sync_items.h"

#include <map>

namespace {

using namespace androidrun;

// The app's ClientID (fake_android.py).
constexpr qint32 BookClient = 4711;

// The value's key differs by kind: numbers use "number", e-mails "value". labelled("Boat",
// "number", "0170 55") gives {"type": "Boat", "number": "0170 55"}.
QJsonObject labelled(const char *Type, const char *Key, const QString &Value)
{
    return QJsonObject{{"type", QString::fromLatin1(Type)}, {QString::fromLatin1(Key), Value}};
}

// Builds one contact in the form the test app takes as content. The id is written as a string and
// serves as contactId too. More is inserted last, so a key it shares with the basic fields
// replaces them.
QJsonObject phoneContact(int Id, const QString &First, const QString &Last, const QJsonObject &More = {})
{
    QJsonObject fields{{"id", QString::number(Id)},
                       {"contactId", QString::number(Id)},
                       {"firstName", First},
                       {"lastName", Last}};
    for (auto it = More.begin(); it != More.end(); ++it)
        fields.insert(it.key(), it.value());
    return QJsonObject{{"fields", fields}};
}

// Keeps the order of Numbers, which matters where several numbers of one label are joined into one
// program field. The tests store the result under "phones" either bare or inside a one-element
// array; the app's own store is read back in the array form.
QJsonObject phones(std::initializer_list<std::pair<const char *, const char *>> Numbers)
{
    QJsonArray list;
    for (const auto &[type, number] : Numbers)
        list.append(labelled(type, "number", QString::fromUtf8(number)));
    return QJsonObject{{"phone", list}};
}

QJsonObject phoneGroup(int Id, const QString &Name)
{
    return QJsonObject{{"fields", QJsonObject{{"id", QString::number(Id)}, {"name", Name}}}};
}

// Drives whole runs instead of single passes. A test calls startProfile() once and then syncWith()
// for each run, handing appStore() back in as content so that the phone keeps its state although a
// new app is started. The program's side is read fresh from the database by local() and
// mappings(), the phone's by appRecords() and sentOps().
class AndroidPhoneBookSyncTest : public AndroidSyncRunTest
{
protected:
    void SetUp() override
    {
        AndroidSyncRunTest::SetUp();
        InstallAndroidPhoneBookPasses();
        // Stands in for the dialog: it notes the text of the items listed, gives them all the same
        // answer and confirms. The hook reads choice when it is called, so a test has to set it
        // before the run, not before the profile starts.
        SyncPromptHooks().ShowSyncChangeList = [this](std::vector<TSyncItems> &Items, const QString &,
                                                      const QString &) {
            for (TSyncItems &item : Items) {
                shown << item.ShortText;
                item.Action = choice;
            }
            return true;
        };
    }
    // Sets back two global settings that single tests switch off, so that they don't leak into the
    // next test. The table tests also call this by hand between their rows.
    void TearDown() override
    {
        AndroidSyncRunTest::TearDown();
        ContactFieldsReadOnly = true;
        ItemModelSettings().ExportPrivate = true;
    }

    // More runs before Store, so extra fields are saved together with the name. The id is taken
    // after Store and is the one the mappings are later searched for.
    qint64 addContact(const QString &First, const QString &Last,
                      const std::function<void(TContact &)> &More = {})
    {
        TContactList list(db.get(), false, false, false);
        list.LoadAccount(1);
        TContact *contact = list.AddNew();
        contact->SetFieldByID(ContactField::FirstName, First);
        contact->SetFieldByID(ContactField::LastName, Last);
        if (More)
            More(*contact);
        list.Store(false);
        return contact->idItem();
    }
    // The contact is looked up by id in a newly loaded list, so a change made by a sync in between
    // is kept. A failed ASSERT leaves this helper only; the calling test goes on, marked as
    // failed.
    void changeContact(qint64 Id, const std::function<void(TContact &)> &Change)
    {
        TContactList list(db.get(), false, false, false);
        list.LoadAccount(1);
        const int at = list.IndexOfItem(Id);
        ASSERT_GE(at, 0);
        Change(*list.Get(at));
        list.Store(false);
    }
    // The program's contacts (or groups) by first name (group name).
    std::map<QString, QString> local(qint32 Field, bool Groups = false, const char *Of = nullptr)
    {
        // Loaded anew on each call, so the result shows what the run stored. Names are the keys:
        // of two items with the same name the later one replaces the earlier, and the map's size
        // counts distinct names.
        TContactList list(db.get(), Groups, false, false);
        list.LoadAccount(1);
        std::map<QString, QString> found;
        for (int i = 0; i < list.Count(); ++i) {
            TContact *item = list.Get(i);
            const QString key =
                item->GetFieldByID(Groups ? ContactField::GroupName : ContactField::FirstName);
            // Of is only tested for null, its text isn't read. When set, the value is the group's
            // member ids joined by commas, such as "3,8". The cast needs a list loaded with Groups
            // true, so Of must not be passed without it.
            found[key] =
                Of ? static_cast<TContactGroup *>(item)->Contacts().join(u',') : item->GetFieldByID(Field);
        }
        return found;
    }
    int mappings(qint32 Database)
    {
        // Counts the stored pairs of the test app's client in one of its databases, contacts or
        // groups; a pair links a program item's id to the phone's.
        TSyncInfoList map(db.get(), stAndroid);
        map.Load(BookClient, Database);
        return map.Count();
    }
    // The app's records of "contacts" or "groups" after the run, by first name or name.
    std::map<QString, QJsonObject> appRecords(const char *Kind = "contacts")
    {
        std::map<QString, QJsonObject> found;
        // The app writes its store to the file on request, so the file is read only after it
        // answered "dumped". If the command or the opening fails, the map comes back empty.
        if (!app->Command("dump", "dumped", 10000))
            return found;
        QFile file(store);
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QJsonValue &value :
             QJsonDocument::fromJson(file.readAll()).object().value(Kind).toArray()) {
            const QJsonObject fields = value.toObject().value("fields").toObject();
            // Groups are keyed by "name", contacts by "firstName". The value is the record's inner
            // "fields" object, so callers read "id" or "phones" from it directly.
            found[fields.value(QLatin1String(strcmp(Kind, "groups") == 0 ? "name" : "firstName"))
                      .toString()] = fields;
        }
        return found;
    }
    // The operations of the desktop's lists 3 the app was sent, "operation:firstName" (or name).
    QStringList sentOps()
    {
        QStringList ops;
        for (const QJsonValue &entry : received()) {
            const QJsonObject e = entry.toObject();
            if (e.value("type").toInt() != 3)
                continue;
            for (const QJsonValue &op : e.value("ops").toArray()) {
                const QJsonObject fields = op.toObject().value("fields").toObject();
                // A deletion carries the phone's ids alone.
                const QString name = fields.contains("firstName") ? fields.value("firstName").toString()
                                     : fields.contains("name")
                                         ? fields.value("name").toString()
                                         : QStringLiteral("#") + fields.value("id").toString();
                // Operation 0 for Gus gives "0:Gus"; operation 2 with nothing but the id 12 gives
                // "2:#12". The order is the order of sending, and tests compare the joined list as
                // it is.
                ops << QStringLiteral("%1:%2").arg(op.toObject().value("operation").toInt()).arg(name);
            }
        }
        return ops;
    }
    // A run of the profile with the app holding Content; the app stays for its store to be read.
    void syncWith(const QJsonObject &Content, const QString &Switches = QStringLiteral("leave-on-end"),
                  int Ends = 1)
    {
        // The previous app goes before the new one starts. Calls such as syncWith(appStore())
        // still work, because the argument is evaluated first, while the old app is there to dump
        // its store.
        app.reset();
        ASSERT_TRUE(startApp(0, Content)) << app->Errors().toStdString();
        ASSERT_TRUE(syncOnce(Ends, Switches));
    }
    // The app's store after the last run, as the next run's content.
    QJsonObject appStore()
    {
        if (!app->Command("dump", "dumped", 10000))
            return {};
        QFile file(store);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QJsonObject content = QJsonDocument::fromJson(file.readAll()).object();
        // The store also holds the record of what the app received. Left in, it would be handed to
        // the next app as part of its content.
        content.remove("received");
        return content;
    }
    // The direction and the deletion rule are set on the profile before the run starts. Later
    // syncWith() calls of the same test use the same running profile. Deletions are off unless a
    // test asks for them.
    bool startProfile(TSyncDirection Direction = sd2Way, bool DeleteItems = false)
    {
        return startRun(addProfile({itContact}, AppUUID, [&](TThreadParam &P) {
            P.SetDirection(Direction);
            P.SetDeleteItems(DeleteItems);
        }));
    }

    // Both members outlive a TearDown() and SetUp() called by hand, since the fixture object stays
    // the same. The table tests therefore set choice again for each row that needs it and clear
    // shown before the run they check.
    int choice = saKeepLocal;
    QStringList shown;
};

// Covers the three fates of a contact in a first sync: Ann exists on both sides, Bob in the
// program, Cleo on the phone. Ann's mobile numbers differ on purpose, 999 against 555, so a copy
// in either direction would show.
TEST_F(AndroidPhoneBookSyncTest, AFirstSyncPairsAddsBothWaysAndARepeatedRunCarriesNothing)
{
    // Ann agrees with the phone's on names, home e-mail and organisation: paired, nothing copied.
    const qint64 ann = addContact("Ann", "Lee", [](TContact &C) {
        C.SetFieldByID(ContactField::EMail, QStringLiteral("ann@example.org"));
        C.SetFieldByID(ContactField::Company, QStringLiteral("Acme"));
        C.SetFieldByID(ContactField::MobilePhone, QStringLiteral("999"));
    });
    addContact("Bob", "Stone",
               [](TContact &C) { C.SetFieldByID(ContactField::MobilePhone, QStringLiteral("111, 222")); });
    // Cleo has a work number between two mobile ones, which shows that numbers are gathered by
    // label and not by position. She is in both groups, of which just one is to reach the program.
    const QJsonArray contacts{
        phoneContact(11, "Ann", "Lee",
                     {{"organization", "Acme"},
                      {"emails", QJsonObject{{"email", QJsonArray{labelled("_$!<Home>!$_", "value",
                                                                           "ann@example.org")}}}},
                      {"phones", phones({{"_$!<Mobile>!$_", "555"}})}}),
        phoneContact(
            12, "Cleo", "Park",
            {{"phones",
              phones({{"_$!<Mobile>!$_", "301"}, {"_$!<Work>!$_", "302"}, {"_$!<Mobile>!$_", "303"}})},
             {"groupID", QJsonArray{"7", "9"}}}),
    };
    const QJsonArray groups{phoneGroup(7, "Friends"), phoneGroup(9, "My Contacts")};
    ASSERT_TRUE(startProfile());
    syncWith(QJsonObject{{"contacts", contacts}, {"groups", groups}});
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    auto mobiles = local(ContactField::MobilePhone);
    ASSERT_EQ(mobiles.size(), 3u);
    EXPECT_EQ(mobiles["Ann"], "999") << "a pair made by names is not copied";
    // Numbers of one label share a single program field, joined in the phone's order: 301 and 303
    // become "301, 303", while 302 goes to the business phone.
    EXPECT_EQ(mobiles["Cleo"], "301, 303");
    EXPECT_EQ(local(ContactField::BusinessPhone)["Cleo"], "302");
    auto phoneSide = appRecords();
    ASSERT_EQ(phoneSide.count("Bob"), 1u) << QJsonDocument(received()).toJson().toStdString();
    // The way back splits the field again: Bob's "111, 222" has to arrive as two entries, the
    // second being "222".
    const QJsonArray bobPhones =
        phoneSide["Bob"].value("phones").toArray().at(0).toObject().value("phone").toArray();
    ASSERT_EQ(bobPhones.size(), 2);
    EXPECT_EQ(bobPhones.at(1).toObject().value("number").toString(), "222");
    EXPECT_EQ(sentOps().filter("Ann").size(), 0);

    // "My Contacts" stays the phone's; Friends arrives with Cleo in it.
    auto members = local(0, true, "members");
    EXPECT_EQ(members.count("My Contacts"), 0u);
    ASSERT_EQ(members.count("Friends"), 1u);
    TSyncInfoList map(db.get(), stAndroid);
    map.Load(BookClient, AnSMapAppContacts);
    // The flag picks the side that is searched: false looks for the phone's record id, as here
    // with 12, and true for the program's item id, as below with Ann.
    const int cleo = map.IndexOfSyncInfo(12, false);
    ASSERT_GE(cleo, 0);
    // Cleo is the sole member, so the joined list is just her program id without a comma.
    EXPECT_EQ(members["Friends"], QString::number(map.Get(cleo)->idLocalRecord()));
    EXPECT_GE(map.IndexOfSyncInfo(ann, true), 0);
    // Bob's mapping holds the id the phone keeps him under.
    const int bob = map.IndexOfSyncInfo(phoneSide["Bob"].value("id").toString().toLongLong(), false);
    EXPECT_GE(bob, 0);
    // Ann, Bob and Cleo make three pairs. The groups make one, because the phone's "My Contacts"
    // gets no mapping.
    EXPECT_EQ(map.Count(), 3);
    EXPECT_EQ(mappings(AnSMapAppGroups), 1);

    const int before = sentOps().size();
    // The second run starts from the store the first one left. An operation sent now would mean
    // that the first run recorded a pair with a state that doesn't match what is on the two sides.
    syncWith(appStore());
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    EXPECT_EQ(sentOps().size(), 0) << sentOps().join(' ').toStdString() << " after " << before;
    EXPECT_EQ(local(ContactField::MobilePhone).size(), 3u);
    EXPECT_EQ(mappings(AnSMapAppContacts), 3);
}

// Each row first syncs Dora with the number 100, so both sides agree and a mapping exists. Then
// 888 is set in the program, 777 on the phone or both, and the next run has to tell a one-sided
// change from a conflict.
TEST_F(AndroidPhoneBookSyncTest, ChangesOnOneSideTravelAndBothSidesGoToTheChangeList)
{
    struct Case
    {
        const char *Name;
        bool PhoneChanges;
        bool ProgramChanges;
        int Choice;
        // Program's mobile afterwards, and the phone's.
        const char *Program;
        const char *Phone;
        bool Asked;
    };
    // In the last row both sides changed and the answer is saSkip, so the program keeps 888, the
    // phone keeps 777 and the list was shown. In the first two rows Choice has no effect, as
    // nothing is asked.
    const Case cases[] = {
        {"phone only", true, false, saKeepLocal, "777", "777", false},
        {"program only", false, true, saKeepLocal, "888", "888", false},
        {"both, the program's kept", true, true, saKeepLocal, "888", "888", true},
        {"both, the phone's taken", true, true, saTakePhone, "777", "777", true},
        {"both, skipped", true, true, saSkip, "888", "777", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Ends the SetUp() made for the test or for the previous row and starts a new one, so the
        // calls stay paired up to the framework's final TearDown(). The row relies on the clean
        // start: the phone must hold exactly one contact after the first sync.
        TearDown();
        SetUp();
        const qint64 id = addContact("Dora", "Hill", [](TContact &C) {
            C.SetFieldByID(ContactField::MobilePhone, QStringLiteral("100"));
        });
        ASSERT_TRUE(startProfile());
        syncWith(QJsonObject{});
        QJsonObject content = appStore();
        ASSERT_EQ(content.value("contacts").toArray().size(), 1);
        if (c.ProgramChanges)
            changeContact(
                id, [](TContact &C) { C.SetFieldByID(ContactField::MobilePhone, QStringLiteral("888")); });
        if (c.PhoneChanges) {
            // Qt's JSON values are copies. The changed fields must be put back into the record,
            // the record into the list and the list into the content, or the edit is lost on the
            // way.
            QJsonArray list = content.value("contacts").toArray();
            QJsonObject record = list.at(0).toObject();
            QJsonObject fields = record.value("fields").toObject();
            fields.insert("phones", QJsonArray{phones({{"_$!<Mobile>!$_", "777"}})});
            record.insert("fields", fields);
            list.replace(0, record);
            content.insert("contacts", list);
        }
        choice = c.Choice;
        shown.clear();
        syncWith(content);
        EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
        EXPECT_EQ(local(ContactField::MobilePhone)["Dora"], c.Program);
        const QJsonObject phone = appRecords()["Dora"];
        EXPECT_EQ(
            phone.value("phones").toArray().at(0).toObject().value("phone").toArray().at(0).toObject().value(
                "number"),
            c.Phone);
        EXPECT_EQ(shown.size(), c.Asked ? 1 : 0);
        if (c.Asked)
            EXPECT_EQ(shown.value(0), QStringLiteral("Dora Hill"));

        // In step afterwards, except a skipped conflict, which comes back.
        shown.clear();
        syncWith(appStore());
        // choice is still the row's answer here. The skipped row is therefore asked and skipped
        // once more, and even then nothing is sent; the other rows must not be asked again.
        EXPECT_EQ(shown.size(), c.Choice == saSkip ? 1 : 0);
        EXPECT_EQ(sentOps().size(), 0) << sentOps().join(' ').toStdString();
    }
}

// The app's store with Dora's mobile numbers replaced.
QJsonObject withMobile(QJsonObject Content, const char *Number)
{
    // Content came by value, so the caller's object is untouched. Contacts with another first name
    // stay as they are, and the new entry replaces all of Dora's numbers, not just the mobile one.
    QJsonArray list = Content.value("contacts").toArray();
    for (int i = 0; i < list.size(); ++i) {
        QJsonObject record = list.at(i).toObject();
        QJsonObject fields = record.value("fields").toObject();
        if (fields.value("firstName").toString() != "Dora")
            continue;
        fields.insert("phones", QJsonArray{phones({{"_$!<Mobile>!$_", Number}})});
        record.insert("fields", fields);
        list.replace(i, record);
    }
    Content.insert("contacts", list);
    return Content;
}

// Takes the first number of the first block whatever its label. Qt gives an undefined value for a
// missing key or index, so a contact without numbers, or one not found at all, yields an empty
// string.
QString appMobile(const QJsonObject &Fields)
{
    return Fields.value("phones")
        .toArray()
        .at(0)
        .toObject()
        .value("phone")
        .toArray()
        .at(0)
        .toObject()
        .value("number")
        .toString();
}

TEST_F(AndroidPhoneBookSyncTest, AContactTheUserMayNotWriteSendsItsOwnVersionBack)
{
    const qint64 id = addContact("Dora", "Hill", [](TContact &C) {
        C.SetFieldByID(ContactField::MobilePhone, QStringLiteral("100"));
    });
    ASSERT_TRUE(startProfile());
    syncWith(QJsonObject{});
    // Stored now, so the next run sends the program's version once more, with the phone's hash
    // unchanged: the pair is in step afterwards all the same.
    changeContact(id, [](TContact &C) { C.SetStatusReadOnly(true); });
    syncWith(appStore());
    // The phone now says 777 against the program's read-only 100. The program can't take the
    // change, so the run has to put 100 back on the phone, or the two sides would stay different
    // for good.
    syncWith(withMobile(appStore(), "777"));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    EXPECT_EQ(local(ContactField::MobilePhone)["Dora"], "100");
    EXPECT_EQ(appMobile(appRecords()["Dora"]), "100") << "the phone keeps a change the program never took";
    syncWith(appStore());
    EXPECT_EQ(sentOps().size(), 0) << sentOps().join(' ').toStdString();
}

// Two contacts are needed to tell the cases apart: the first add is confirmed without an id, the
// other with one. A mapping can't be made without the phone's id, so one pair is stored and the
// next run sends exactly the one that is missing.
TEST_F(AndroidPhoneBookSyncTest, AnAddConfirmedWithoutAnIdEndsTheRunAndIsSentAgainNextTime)
{
    addContact("Bob", "Stone");
    addContact("Eve", "Moss");
    ASSERT_TRUE(startProfile());
    syncWith(QJsonObject{}, QStringLiteral("leave-on-end no-id-first"));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    // The app keeps what it confirmed with an id only: one of the two.
    ASSERT_EQ(appRecords().size(), 1u);
    EXPECT_EQ(mappings(AnSMapAppContacts), 1);

    syncWith(appStore());
    auto phone = appRecords();
    EXPECT_EQ(phone.size(), 2u);
    EXPECT_EQ(sentOps().size(), 1) << sentOps().join(' ').toStdString();
    EXPECT_EQ(mappings(AnSMapAppContacts), 2);
    syncWith(appStore());
    EXPECT_EQ(sentOps().size(), 0) << sentOps().join(' ').toStdString();
}

// After the refusal the program has 888 and the phone still 100. If the pair were recorded as in
// step, the next run could take the phone's old 100 for the newer value and overwrite 888; the
// change must stay pending instead.
TEST_F(AndroidPhoneBookSyncTest, AChangeThePhoneRefusedIsSentAgainInsteadOfTakenBack)
{
    const qint64 id = addContact("Dora", "Hill", [](TContact &C) {
        C.SetFieldByID(ContactField::MobilePhone, QStringLiteral("100"));
    });
    ASSERT_TRUE(startProfile());
    syncWith(QJsonObject{});
    changeContact(id, [](TContact &C) { C.SetFieldByID(ContactField::MobilePhone, QStringLiteral("888")); });
    syncWith(appStore(), QStringLiteral("leave-on-end error-first"));
    // Makes sure the refusal really happened before the retry is judged; with 888 already here,
    // the rest of the test would prove nothing.
    EXPECT_EQ(appMobile(appRecords()["Dora"]), "100");
    syncWith(appStore());
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    EXPECT_EQ(local(ContactField::MobilePhone)["Dora"], "888");
    EXPECT_EQ(appMobile(appRecords()["Dora"]), "888");
}

TEST_F(AndroidPhoneBookSyncTest, AnAppThatLeavesMidSendKeepsTheMappingsOfWhatItConfirmed)
{
    // 60 new program contacts go in two pages; the app answers the first and leaves at the second.
    for (int i = 0; i < 60; ++i)
        addContact(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), "Local");
    const QJsonArray contacts{phoneContact(12, "Cleo", "Park")};
    ASSERT_TRUE(startProfile());
    app.reset();
    ASSERT_TRUE(startApp(0, QJsonObject{{"contacts", contacts}}));
    // The connection is commanded directly instead of through syncWith(), which expects the run to
    // reach its end. Here the run breaks off, and the status text is what shows it.
    ASSERT_TRUE(app->Command("connect close-after-pages=1", "connected", 10000));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return thread->StatusText() == LangText(4292); }));
    const auto kept = appRecords();
    // The first page holds 50 contacts; with Cleo, who was there before, that makes 51. The
    // remaining 10 were in the page without an answer.
    ASSERT_EQ(kept.size(), 51u);
    // The confirmed page and Cleo, nothing of the page the app never answered; stored once the
    // send returns, after the thread showed the app's leaving.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return mappings(AnSMapAppContacts) >= 51; }));
    EXPECT_EQ(mappings(AnSMapAppContacts), 51);

    syncWith(appStore());
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    EXPECT_EQ(appRecords().size(), 61u);
    EXPECT_EQ(local(ContactField::LastName).size(), 61u);
    EXPECT_EQ(mappings(AnSMapAppContacts), 61);
    // Only the unanswered page went again.
    EXPECT_EQ(sentOps().size(), 10) << sentOps().join(' ').toStdString();
}

// Gus exists only in the program and Cleo only on the phone, with no mapping for either. The
// direction alone must decide whether such an item is copied across, left alone or deleted.
TEST_F(AndroidPhoneBookSyncTest, TheProfilesDirectionDecidesWhatIsNewOnEitherSide)
{
    struct Case
    {
        const char *Name;
        TSyncDirection Direction;
        bool DeleteItems;
        // Program contacts afterwards by first name, and the operations the app was sent.
        const char *Program;
        const char *Sent;
    };
    // Names come from a sorted map, hence "Cleo Gus". Towards the phone with deletions on, Gus is
    // added and Cleo, id 12, is deleted: "0:Gus 2:#12", the add first. Both ways, the deletion
    // rule removes neither, as an item without a mapping counts as new.
    const Case cases[] = {
        {"to the program, deleting", sdToQRVL, true, "Cleo", ""},
        {"to the program, keeping", sdToQRVL, false, "Cleo Gus", ""},
        {"to the phone, deleting", sdFromQRVL, true, "Gus", "0:Gus 2:#12"},
        {"to the phone, keeping", sdFromQRVL, false, "Gus", "0:Gus"},
        {"both ways", sd2Way, true, "Cleo Gus", "0:Gus"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        addContact("Gus", "Reed");
        ASSERT_TRUE(startProfile(c.Direction, c.DeleteItems));
        syncWith(QJsonObject{{"contacts", QJsonArray{phoneContact(12, "Cleo", "Park")}}});
        EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
        QStringList names;
        for (const auto &[name, value] : local(ContactField::LastName))
            names << name;
        EXPECT_EQ(names.join(' '), c.Program);
        EXPECT_EQ(sentOps().join(' '), c.Sent);
    }
}

// Unlike a first sync, Gus is known to both sides here, so his absence on one of them means a
// deletion. Where he must stay, his mapping has to stay too; otherwise the next run would treat
// him as new and send him to the phone again.
TEST_F(AndroidPhoneBookSyncTest, ADeletionOnOneSideFollowsOnTheOtherUnlessTheItemStaysHome)
{
    struct Case
    {
        const char *Name;
        bool DeleteItems;
        bool PhoneDeletes;
        bool Private;
        bool GusStays;
        const char *Sent;
        int Mappings;
    };
    // 1001 in the last row is the id the app gave Gus when he was first sent. In the second and
    // third rows he is gone from the phone, stays in the program and is not sent back, so Sent is
    // empty while one mapping remains.
    const Case cases[] = {
        {"deleted on the phone", true, true, false, false, "", 0},
        {"deleted on the phone, deletions off", false, true, false, true, "", 1},
        {"deleted on the phone while private items stay home", true, true, true, true, "", 1},
        {"deleted in the program", true, false, false, false, "2:#1001", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        const qint64 gus = addContact("Gus", "Reed");
        ASSERT_TRUE(startProfile(sd2Way, c.DeleteItems));
        syncWith(QJsonObject{});
        ASSERT_EQ(mappings(AnSMapAppContacts), 1);
        // Taken before the deletion, so that in the last row the phone still holds Gus and the run
        // has something to delete there.
        QJsonObject content = appStore();
        if (c.PhoneDeletes) {
            content.insert("contacts", QJsonArray{});
        } else {
            TContactList list(db.get(), false, false, false);
            list.LoadAccount(1);
            list.DeleteItem(gus, true, false);
        }
        // Gus becomes private only after the first sync, because he must have a mapping first.
        // TearDown() switches the export of private items on again for the next row.
        if (c.Private) {
            changeContact(gus, [](TContact &C) { C.SetStatus(isPrivate); });
            ItemModelSettings().ExportPrivate = false;
        }
        syncWith(content);
        EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
        EXPECT_EQ(local(ContactField::LastName).count("Gus"), c.GusStays ? 1u : 0u);
        EXPECT_EQ(sentOps().join(' '), c.Sent);
        EXPECT_EQ(mappings(AnSMapAppContacts), c.Mappings);
        EXPECT_EQ(appRecords().size(), 0u);
    }
}

// Contacts changed on both sides go to the change list, groups don't: the program's name wins
// without a question. Adding Ann to the group in the same step also checks that the membership
// reaches the phone.
TEST_F(AndroidPhoneBookSyncTest, AGroupChangedOnBothSidesTakesTheProgramsVersionUnasked)
{
    const qint64 ann = addContact("Ann", "Lee");
    ASSERT_TRUE(startProfile());
    syncWith(QJsonObject{{"groups", QJsonArray{phoneGroup(7, "Friends")}}});
    auto groups = local(0, true, "members");
    ASSERT_EQ(groups.count("Friends"), 1u);
    EXPECT_EQ(groups["Friends"], "");
    {
        TContactList list(db.get(), true, false, false);
        list.LoadAccount(1);
        // The list was loaded with groups, so the cast holds, and the first entry is the group
        // that came from the phone.
        auto *group = static_cast<TContactGroup *>(list.Get(0));
        group->SetFieldByID(ContactField::GroupName, QStringLiteral("Best friends"));
        group->AddContact(QString::number(ann));
        list.Store(false);
    }
    QJsonObject content = appStore();
    content.insert("groups", QJsonArray{phoneGroup(7, "Pals")});
    shown.clear();
    syncWith(content);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(local(0, true, "members").count("Best friends"), 1u);
    auto phoneGroups = appRecords("groups");
    ASSERT_EQ(phoneGroups.count("Best friends"), 1u);
    // The id is still 7, so the phone's group was renamed in place and not replaced by a new one,
    // which would have cost it its members.
    EXPECT_EQ(phoneGroups["Best friends"].value("id").toString(), "7");
    // Ann joins the phone's group.
    const QJsonValue joined = appRecords()["Ann"].value("groupID");
    // A single group may be stored as a plain string or as an array, so both forms are accepted.
    EXPECT_TRUE(joined == QJsonValue("7") || joined.toArray().contains(QJsonValue("7")))
        << QJsonDocument(appRecords()["Ann"]).toJson().toStdString();
    syncWith(appStore());
    EXPECT_EQ(sentOps().size(), 0) << sentOps().join(' ').toStdString();
}

// The phone's contact has a name and no number, so both program contacts match it equally well.
// The test reads the mappings instead of local(), where two contacts called Ann would fall into
// one entry.
TEST_F(AndroidPhoneBookSyncTest, OfTwoProgramContactsLikeThePhonesTheLaterIsPaired)
{
    const qint64 first = addContact(
        "Ann", "Lee", [](TContact &C) { C.SetFieldByID(ContactField::MobilePhone, QStringLiteral("1")); });
    const qint64 later = addContact(
        "Ann", "Lee", [](TContact &C) { C.SetFieldByID(ContactField::MobilePhone, QStringLiteral("2")); });
    ASSERT_TRUE(startProfile());
    syncWith(QJsonObject{{"contacts", QJsonArray{phoneContact(11, "Ann", "Lee")}}});
    TSyncInfoList map(db.get(), stAndroid);
    map.Load(BookClient, AnSMapAppContacts);
    ASSERT_EQ(map.Count(), 2);
    const int paired = map.IndexOfSyncInfo(11, false);
    ASSERT_GE(paired, 0);
    EXPECT_EQ(map.Get(paired)->idLocalRecord(), later);
    // The other goes to the phone as a contact of its own.
    EXPECT_EQ(sentOps().join(' '), "0:Ann");
    const int sent = map.IndexOfSyncInfo(first, true);
    ASSERT_GE(sent, 0);
    // The first Ann must have been given an id of her own; with 11 again, two program contacts
    // would be tied to one phone record.
    EXPECT_NE(map.Get(sent)->idRecord(), 11);
}

TEST_F(AndroidPhoneBookSyncTest, ANumberOfTheUsersOwnLabelMakesOneFieldAndStaysInStep)
{
    // Must come before the run, which adds a field for the label "Boat" to the contact fields.
    ContactFieldsReadOnly = false;
    const QJsonArray contacts{phoneContact(11, "Ann", "Lee", {{"phones", phones({{"Boat", "0170 55"}})}})};
    ASSERT_TRUE(startProfile());
    syncWith(QJsonObject{{"contacts", contacts}});
    const auto hashOf = [&] {
        TSyncInfoList map(db.get(), stAndroid);
        map.Load(BookClient, AnSMapAppContacts);
        // Gives 0 unless there is exactly one mapping, so a lost or doubled pair doesn't pass on
        // some other contact's hash.
        return map.Count() == 1 ? map.Get(0)->Hash() : 0;
    };
    const qint32 hash = hashOf();
    TContactList list(db.get(), false, false, false);
    list.LoadAccount(1);
    ASSERT_EQ(list.Count(), 1);
    // Counted over all fields, since a lookup by name would stop at one and hide a second field
    // with the same label.
    int boats = 0;
    for (int i = 0; i < list.Fields().Count(); ++i)
        boats += list.Fields().Get(i)->Name() == QLatin1String("Boat") ? 1 : 0;
    EXPECT_EQ(boats, 1);
    const int boat = list.Fields().IndexOfField(QStringLiteral("Boat"), ftPhone, false);
    ASSERT_GE(boat, 0);
    // GetField takes the position in list.Fields(), unlike GetFieldByID, which takes the fixed ids
    // of the built-in fields.
    EXPECT_EQ(list.Get(0)->GetField(boat), "0170 55");

    // The phone's contact hashes the same once the field is the database's.
    syncWith(appStore());
    // In the first run the field was still being made, in the second it was loaded from the
    // database. If the hash depended on that, the contact would look changed on the phone although
    // nobody touched it.
    EXPECT_EQ(hashOf(), hash);
    EXPECT_EQ(sentOps().size(), 0) << sentOps().join(' ').toStdString();
}

} // namespace
