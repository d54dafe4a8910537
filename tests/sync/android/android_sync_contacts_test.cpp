// The app's full contacts of an Android profile synced with the test app over 127.0.0.1 on a real
// database: field types, contacts and groups both ways, repeated runs, the profile's direction
// and delete rules, the right to edit fields, conflicts, files both ways and an app that leaves in
// any pass.

#include "tests/sync/android/android_sync_run_rig.h"

#include "db/database.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_services.h"
#include "items/core/item_types.h"
#include "items/modules/contact_field_ids.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "sync/android/android_attachments.h"
#include "sync/android/android_sync_contacts.h"
#include "sync/android/android_sync_scheme.h"
#include "sync/framework/sync_items.h"

namespace androidcontactsync {

using namespace androidrun;

// The app's ClientID (fake_android.py).
constexpr qint32 AppClient = 4711;

// The text is UTC in the layout the tests use for lastChanged and has no zone mark. With Seconds =
// 120 the stamp lies two minutes ahead, so an app record carrying it is newer than anything the
// program stored a moment before.
QString utcNow(int Seconds = 0)
{
    return QDateTime::currentDateTimeUtc().addSecs(Seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Wraps the array under its one inner key, the nesting the app's store uses for lists inside a
// contact: phones is {"phone": [...]}, internetFields is {"internetField": [...]}.
QJsonObject entries(const char *Name, const QJsonArray &Items)
{
    return QJsonObject{{Name, Items}};
}

// The type goes in as decimal text, not as a JSON number, like the ids, indexes and sections in
// the other records here.
QJsonObject entry(qint64 Type, const QString &Value)
{
    return QJsonObject{{"type", QString::number(Type)}, {"value", Value}};
}

// Fixture for the contact passes. A test seeds the database through short-lived lists, starts a
// run and the fake app, lets them sync, and then judges the result by reading the database afresh
// and by having the app dump its store.
class AndroidContactsSyncTest : public AndroidSyncRunTest
{
protected:
    // The base class comes first. The right to edit fields is a global, so it is set for each test
    // here, and a test that needs it withdrawn does so in its own body. Several tests also call
    // TearDown and SetUp themselves to get a new state per round, so the pair has to work
    // repeatedly within one test.
    void SetUp() override
    {
        AndroidSyncRunTest::SetUp();
        InstallAndroidContactPasses();
        // The connected user may edit contact fields.
        ContactFieldsReadOnly = false;
    }
    // Puts the global back to read-only, so that the right granted in SetUp does not leak into
    // other tests of the same process.
    void TearDown() override
    {
        AndroidSyncRunTest::TearDown();
        ContactFieldsReadOnly = true;
    }

    // Two-way without deletions is the default; tests of the direction and delete rules override
    // it. The result is the id that startRun takes.
    qint32 profile(TSyncDirection Direction = sd2Way, bool DeleteItems = false)
    {
        return addProfile({itContact}, AppUUID, [&](TThreadParam &P) {
            P.SetDirection(Direction);
            P.SetDeleteItems(DeleteItems);
        });
    }
    // A custom contact field of the program; its id.
    qint32 addField(const QString &Name, TFieldType Type)
    {
        // AddField answers a position in this list, not an id. The id is read from the field at
        // that position once the list has been stored.
        TContactFieldList fields(db.get(), false);
        const int at = fields.AddField(Name, Type);
        fields.Store(false);
        return fields.Get(at)->idField();
    }
    // Values maps field ids to text, so built-in fields and those made by addField are set the
    // same way. The id is read while the list that handed out the contact is still alive.
    qint64 addContact(const std::map<qint32, QString> &Values)
    {
        TContactList list(db.get(), false, false, false);
        list.LoadAccount(1);
        TContact *contact = list.AddNew();
        for (const auto &[id, value] : Values)
            contact->SetFieldByID(id, value);
        list.Store(false);
        return contact->idItem();
    }
    // Members are program contact ids as decimal text, and Parent is the program id of another
    // group, 0 for a top-level one. The cast holds because the list is opened with true as its
    // second argument, the form used for groups throughout.
    qint64 addGroup(const QString &Name, const QStringList &Members, qint64 Parent = 0)
    {
        TContactList list(db.get(), true, false, false);
        list.LoadAccount(1);
        auto *group = static_cast<TContactGroup *>(list.AddNew());
        group->SetFieldByID(ContactField::GroupName, Name);
        group->SetidParent(Parent);
        group->SetContacts(Members);
        list.Store(false);
        return group->idItem();
    }
    // The program's contacts by first name.
    std::map<QString, TContact *> contacts(TContactList &List)
    {
        // The map holds pointers obtained from List, so List has to outlive it. Contacts with the
        // same first name fall into one entry and the last one wins; a test that looks for doubles
        // of one name therefore checks List.Count() and not the size of the map.
        List.LoadAccount(1);
        std::map<QString, TContact *> found;
        for (int i = 0; i < List.Count(); ++i)
            found[List.Get(i)->GetFieldByID(ContactField::FirstName)] = List.Get(i);
        return found;
    }
    std::map<QString, TContactGroup *> groups(TContactList &List)
    {
        // Works like contacts() but is keyed by group name. List must have been opened for groups,
        // or the cast below would be wrong.
        List.LoadAccount(1);
        std::map<QString, TContactGroup *> found;
        for (int i = 0; i < List.Count(); ++i)
            found[List.Get(i)->GetFieldByID(ContactField::GroupName)] =
                static_cast<TContactGroup *>(List.Get(i));
        return found;
    }
    // Counts the pairs kept for this one app in the given map. The list is loaded anew on each
    // call, so the figure reflects what has reached the database.
    int mappings(qint32 Database)
    {
        TSyncInfoList map(db.get(), stAndroid);
        map.Load(AppClient, Database);
        return map.Count();
    }
    // The app's records of a store key after the run, by Name.
    std::map<QString, QJsonObject> appRecords(const char *Kind, const char *Name)
    {
        // The app first writes its present store to the file, which is then read. A failed command
        // or an unreadable file gives an empty map, the same answer as no records at all.
        std::map<QString, QJsonObject> found;
        if (!app->Command("dump", "dumped", 10000))
            return found;
        QFile file(store);
        if (!file.open(QIODevice::ReadOnly))
            return found;
        // A record without the Name member lands under the empty string, and of several records
        // with equal names the last one stays.
        for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll()).object().value(Kind).toArray())
            found[value.toObject().value(Name).toString()] = value.toObject();
        return found;
    }
    // The whole store as one object. Tests change a record in it and hand it to startApp as the
    // next starting store, which keeps the ids the app has given out and with them the stored
    // pairs. The "received" entry is taken out because it is not part of that content.
    QJsonObject appStore()
    {
        if (!app->Command("dump", "dumped", 10000))
            return {};
        QFile file(store);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
        all.remove("received");
        return all;
    }
    // The operations the app was sent in lists 22, as "kind:operation:name".
    QStringList sentOps(int From = 0)
    {
        // From is an index into received(): a test that notes the size before a run sees only what
        // that run sent.
        QStringList ops;
        const QJsonArray all = received();
        for (int i = From; i < all.size(); ++i) {
            const QJsonObject e = all[i].toObject();
            if (e.value("type").toInt() != 22)
                continue;
            for (const QJsonValue &op : e.value("ops").toArray()) {
                const QJsonObject o = op.toObject();
                const QJsonObject fields = o.value("fields").toObject();
                // A record carries either "name" or "firstName", and an absent member reads as
                // empty text, so joining the two yields whichever is there: "" + "Ada" gives "Ada"
                // for a contact.
                ops << QStringLiteral("%1:%2:%3")
                           .arg(o.value("kind").toString())
                           .arg(o.value("operation").toInt())
                           .arg(fields.value("name").toString() + fields.value("firstName").toString());
            }
        }
        return ops;
    }
    // The tests pass 1 for the first completed run after startApp and 2 for a second one with the
    // same app; a new startApp begins at 1 again, and a connection that broke off is not counted.
    // More is appended to the options, so "version=9" gives "leave-on-end new-contacts version=9".
    bool syncFull(int Ends, const QString &More = QString())
    {
        return syncOnce(Ends, QStringLiteral("leave-on-end new-contacts ") + More);
    }
    // Waits until the run reports text 4292, the status that follows when the app leaves before
    // the end. Gives false if that status does not show up in time.
    bool waitForDisconnect()
    {
        return qrvltest::waitUntil([&] { return thread->StatusText() == LangText(4292); });
    }
};

TEST_F(AndroidContactsSyncTest, FieldTypesContactsAndGroupsGoBothWaysAndARepeatedRunCarriesNothing)
{
    // A field only the program has. The app must learn it as a type before Grace's value in it can
    // arrive there.
    const qint32 rank = addField(QStringLiteral("Rank"), ftText);
    const qint64 grace = addContact({{ContactField::FirstName, QStringLiteral("Grace")},
                                     {ContactField::LastName, QStringLiteral("Hopper")},
                                     {ContactField::MobilePhone, QStringLiteral("+1 555")},
                                     {rank, QStringLiteral("Admiral")}});
    addGroup(QStringLiteral("Navy"), {QString::number(grace)});

    // The section decides the kind of field the program makes: Boat in 1 becomes a phone field,
    // Cabin in 3 an address, and Wedding in 4 with isDate set a date. Cabin names itself as
    // parentId and comes out as the head of an address.
    const QJsonArray types{
        QJsonObject{{"id", "7001"}, {"name", "Boat"}, {"section", "1"}, {"isDate", "0"}},
        QJsonObject{
            {"id", "7002"}, {"name", "Cabin"}, {"section", "3"}, {"parentId", "7002"}, {"isDate", "0"}},
        QJsonObject{{"id", "7003"}, {"name", "Wedding"}, {"section", "4"}, {"isDate", "1"}},
    };
    // Id 999 belongs to no contact of the app, so Friends must arrive with Ada and Bob only. Close
    // has 300 as its parent, which has to turn into the program's id of Friends.
    const QJsonArray phoneGroups{
        QJsonObject{{"id", "300"}, {"index", "0"}, {"name", "Friends"}, {"contactIDs", "500,501,999"}},
        QJsonObject{
            {"id", "301"}, {"index", "1"}, {"name", "Close"}, {"parentId", "300"}, {"contactIDs", "500"}},
    };
    // Type numbers are counted per list: type 1 is the mobile phone among the phones, the e-mail
    // among the internet fields and the birthday among the additional ones. The types from 7001 on
    // refer to the custom definitions above. The birthday "--03-05" has no year.
    QJsonObject ada{
        {"id", "500"},
        {"index", "0"},
        {"firstName", "Ada"},
        {"lastName", "Lovelace"},
        {"company", "Engines"},
        {"phones", entries("phone", {entry(1, "+44 1"), entry(7001, "Boat 7")})},
        {"internetFields", entries("internetField", {entry(1, "ada@example.org")})},
        {"addresses",
         QJsonObject{
             {"address", QJsonArray{QJsonObject{{"type", "7002"}, {"street", "Hill 1"}, {"city", "Lake"}}}}}},
        {"additionalFields", entries("additionalField", {entry(1, "--03-05"), entry(7003, "1835-07-08")})}};
    const QJsonArray phoneContacts{ada, QJsonObject{{"id", "501"}, {"index", "1"}, {"firstName", "Bob"}}};

    ASSERT_TRUE(startRun(profile()));
    ASSERT_TRUE(startApp(
        0, QJsonObject{{"fieldTypes", types}, {"qrvlGroups", phoneGroups}, {"qrvlContacts", phoneContacts}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncFull(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    // The program holds the app's fields, contacts and groups.
    TContactFieldList fields(db.get(), false);
    const int boatAt = fields.IndexOfField(QStringLiteral("Boat"), ftPhone, true);
    ASSERT_GE(boatAt, 0);
    const qint32 boat = fields.Get(boatAt)->idField();
    const TContactField *cabin = nullptr;
    // An address spans several fields and its name sits on the head as AddressName, so Cabin is
    // searched for by hand and not by name and type as Boat and Wedding are.
    for (int i = 0; i < fields.Count(); ++i)
        if (fields.Get(i)->IsAddressHead() && fields.Get(i)->AddressName() == QLatin1String("Cabin"))
            cabin = fields.Get(i);
    ASSERT_NE(cabin, nullptr);
    const int weddingAt = fields.IndexOfField(QStringLiteral("Wedding"), ftDate, true);
    ASSERT_GE(weddingAt, 0);
    const qint32 wedding = fields.Get(weddingAt)->idField();

    TContactList list(db.get(), false, false, false);
    auto local = contacts(list);
    ASSERT_EQ(local.count("Ada"), 1u);
    TContact &a = *local["Ada"];
    EXPECT_EQ(a.GetFieldByID(ContactField::LastName), QStringLiteral("Lovelace"));
    EXPECT_EQ(a.GetFieldByID(ContactField::Company), QStringLiteral("Engines"));
    EXPECT_EQ(a.GetFieldByID(ContactField::MobilePhone), QStringLiteral("+44 1"));
    EXPECT_EQ(a.GetFieldByID(ContactField::EMail), QStringLiteral("ada@example.org"));
    EXPECT_EQ(a.GetFieldByID(boat), QStringLiteral("Boat 7"));
    EXPECT_EQ(a.GetFieldByID(cabin->idField()), QStringLiteral("Hill 1"));
    // The city is expected in the field right after the head: the parts of an address have
    // consecutive ids, with the street on the head itself.
    EXPECT_EQ(a.GetFieldByID(cabin->idField() + 1), QStringLiteral("Lake"));
    // A birthday without a year is kept with 1900 in its place, so "--03-05" reads as 5 March
    // 1900, while the wedding keeps its real year.
    EXPECT_EQ(TextToContactDate(a.GetFieldByID(ContactField::Birthday)), qrvl::EncodeDate(1900, 3, 5));
    EXPECT_EQ(TextToContactDate(a.GetFieldByID(wedding)), qrvl::EncodeDate(1835, 7, 8));
    ASSERT_EQ(local.count("Bob"), 1u);
    ASSERT_EQ(local.count("Grace"), 1u);
    EXPECT_EQ(local["Grace"]->GetFieldByID(rank), QStringLiteral("Admiral"));

    TContactList groupList(db.get(), true, false, false);
    auto localGroups = groups(groupList);
    ASSERT_EQ(localGroups.count("Friends"), 1u);
    ASSERT_EQ(localGroups.count("Close"), 1u);
    // The member the app's contacts do not hold is dropped.
    QStringList friends = localGroups["Friends"]->Contacts();
    friends.sort();
    // The app's ids 500 and 501 must have become the program's own ids. Both lists are sorted
    // because the order of the members is not what is being tested.
    QStringList wanted{QString::number(a.idItem()), QString::number(local["Bob"]->idItem())};
    wanted.sort();
    EXPECT_EQ(friends, wanted);
    // The parent is compared with the program's id of Friends, so copying the app's 300 over
    // unchanged would fail here.
    EXPECT_EQ(localGroups["Close"]->idParent(), localGroups["Friends"]->idItem());
    EXPECT_EQ(localGroups["Close"]->Contacts(), QStringList{QString::number(a.idItem())});

    // The app holds the program's: the custom field as a new type, the contact with its value under
    // that type, the group with its member under the contact's new id.
    auto phoneTypes = appRecords("fieldTypes", "name");
    ASSERT_EQ(phoneTypes.count("Rank"), 1u) << QJsonDocument(appStore()).toJson().toStdString();
    EXPECT_EQ(phoneTypes["Rank"].value("section").toString(), QStringLiteral("4"));
    // The app gave the new type its own id. Grace's value must be filed under exactly this id, not
    // under the program's field id.
    const QString rankType = phoneTypes["Rank"].value("id").toString();
    auto phonePeople = appRecords("qrvlContacts", "firstName");
    ASSERT_EQ(phonePeople.count("Grace"), 1u);
    const QJsonObject g = phonePeople["Grace"];
    EXPECT_EQ(g.value("lastName").toString(), QStringLiteral("Hopper"));
    const QJsonArray extra = g.value("additionalFields").toObject().value("additionalField").toArray();
    // Exactly one entry: only the custom field has a value among Grace's additional fields, and
    // empty ones are not sent along.
    ASSERT_EQ(extra.size(), 1);
    EXPECT_EQ(extra[0].toObject().value("type").toString(), rankType);
    EXPECT_EQ(extra[0].toObject().value("value").toString(), QStringLiteral("Admiral"));
    const QJsonArray phones = g.value("phones").toObject().value("phone").toArray();
    ASSERT_EQ(phones.size(), 1);
    // The mobile phone goes out as type 1, the same position under which Ada's number came in.
    EXPECT_EQ(phones[0].toObject().value("type").toString(), QStringLiteral("1"));
    auto appGroups = appRecords("qrvlGroups", "name");
    ASSERT_EQ(appGroups.count("Navy"), 1u);
    EXPECT_EQ(appGroups["Navy"].value("contactIDs").toString(), g.value("id").toString());
    // The built-in fields and the app's own types are not sent back.
    EXPECT_EQ(phoneTypes.size(), 4u);
    // Four types are paired: Boat, Cabin, Wedding and Rank, where Cabin counts once although it
    // fills several fields. The contacts are Ada, Bob and Grace, the groups Friends, Close and
    // Navy. Fields known by their position, such as the mobile phone, add no pair.
    EXPECT_EQ(mappings(AnSMapContactFieldTypes), 4);
    EXPECT_EQ(mappings(AnSMapContacts), 3);
    EXPECT_EQ(mappings(AnSMapContactGroups), 3);

    // Nothing changed since: the next run asks for nothing by id and sends nothing.
    const int before = int(received().size());
    ASSERT_TRUE(syncFull(2));
    // The complete list in its order is compared, so one extra request of any kind in an unchanged
    // run fails the test.
    EXPECT_EQ(commands().mid(before), (QStringList{"4/7", "23/2", "21/2", "4/2"}));
    EXPECT_EQ(sentOps(before), QStringList());
    TContactList again(db.get(), false, false, false);
    EXPECT_EQ(contacts(again).size(), 3u);
}

// Taking the app's side and deleting what it lacks: the user's own field goes, a built-in one is
// only hidden (the program's own fields are never removed).
TEST_F(AndroidContactsSyncTest, TakingTheAppsSideWithDeletionsHidesBuiltInFieldsButNeverDeletesThem)
{
    const qint32 old = addField(QStringLiteral("Old"), ftText);
    qint32 builtIn = 0;
    {
        TContactFieldList fields(db.get(), false);
        // Takes the first shown text field with an id below 1000 that does not travel by name;
        // once builtIn is set the loop condition ends the search. Picking it at run time keeps the
        // test from depending on one particular field.
        for (int i = 0; i < fields.EnabledCount() && builtIn == 0; ++i) {
            const TContactField *field = fields.Get(i);
            if (field->idField() < 1000 && !TravelsByName(field->idField()) && field->FieldType() == ftText)
                builtIn = field->idField();
        }
    }
    ASSERT_NE(builtIn, 0);
    // The direction takes the app's side, deletions are on and the app starts with an empty store,
    // so each field that can be paired counts as gone on the app.
    ASSERT_TRUE(startRun(profile(sdToQRVL, true)));
    ASSERT_TRUE(startApp(0, QJsonObject{})) << app->Errors().toStdString();
    ASSERT_TRUE(syncFull(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    TContactFieldList fields(db.get(), false);
    EXPECT_EQ(fields.FindField(old), nullptr);
    const TContactField *kept = fields.FindField(builtIn);
    ASSERT_NE(kept, nullptr);
    // The shown fields take the positions below EnabledCount() and the hidden ones follow up to
    // Count(). A position between the two proves that the field is still there but switched off.
    EXPECT_LT(fields.IndexOfField(builtIn, false), fields.Count());
    EXPECT_GE(fields.IndexOfField(builtIn, false), fields.EnabledCount());
    // The names and the notes travel by themselves and stay as they are.
    EXPECT_GE(fields.IndexOfField(ContactField::FirstName, true), 0);
    EXPECT_GE(fields.IndexOfField(ContactNotesFieldID, true), 0);
    // Hiding and deleting happen on the program's side alone; with this direction the app is sent
    // nothing.
    EXPECT_EQ(sentOps(), QStringList());
}

// A user who may not edit contact fields takes no renaming from the app: the app gets the
// program's name back instead of a pair that hides the difference from then on.
TEST_F(AndroidContactsSyncTest, WithoutTheRightToEditFieldsTheAppGetsTheProgramsDefinitionBack)
{
    // The first run still has the right to edit fields, so Boat is created and paired. Only a
    // paired type can later arrive as a renaming.
    const QJsonArray types{QJsonObject{{"id", "7001"}, {"name", "Boat"}, {"section", "1"}, {"isDate", "0"}}};
    ASSERT_TRUE(startRun(profile()));
    ASSERT_TRUE(startApp(0, QJsonObject{{"fieldTypes", types}})) << app->Errors().toStdString();
    ASSERT_TRUE(syncFull(1));
    ASSERT_EQ(mappings(AnSMapContactFieldTypes), 1);

    // Withdrawn between the runs: had it been set from the start, the program could not have taken
    // Boat in the first place.
    ContactFieldsReadOnly = true;
    QJsonObject renamed = types[0].toObject();
    renamed["name"] = QStringLiteral("Ship");
    // Two minutes ahead makes the app's version clearly the newer one, so what stops the renaming
    // is the right and not the time.
    renamed["lastChanged"] = utcNow(120);
    // The app starts over with the type under the same id 7001, which is what ties the new name to
    // the existing pair.
    ASSERT_TRUE(startApp(0, QJsonObject{{"fieldTypes", QJsonArray{renamed}}})) << app->Errors().toStdString();
    ASSERT_TRUE(syncFull(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    TContactFieldList fields(db.get(), false);
    EXPECT_GE(fields.IndexOfField(QStringLiteral("Boat"), ftPhone, true), 0);
    // The search for Ship looks through the hidden fields too, so a renamed field that had merely
    // been switched off would also be found.
    EXPECT_LT(fields.IndexOfField(QStringLiteral("Ship"), ftPhone, false), 0);
    // Keyed by id, because the name is the very thing that may have changed.
    auto onPhone = appRecords("fieldTypes", "id");
    ASSERT_EQ(onPhone.count("7001"), 1u);
    EXPECT_EQ(onPhone["7001"].value("name").toString(), QStringLiteral("Boat"));
}

// A field the app never had keeps its value when the app's version of the contact comes down.
TEST_F(AndroidContactsSyncTest, AFieldTheAppNeverHadKeepsItsValueWhenTheAppsVersionComesDown)
{
    // The app's side only: the program's own field is never sent.
    const qint32 secret = addField(QStringLiteral("Secret"), ftText);
    const QJsonArray phone{QJsonObject{{"id", "500"},
                                       {"firstName", "Ada"},
                                       {"phones", entries("phone", {entry(1, "+44 1")})},
                                       {"lastChanged", utcNow()}}};
    ASSERT_TRUE(startRun(profile(sdToQRVL)));
    ASSERT_TRUE(startApp(0, QJsonObject{{"qrvlContacts", phone}})) << app->Errors().toStdString();
    ASSERT_TRUE(syncFull(1));
    ASSERT_EQ(mappings(AnSMapContacts), 1);
    {
        // The value is written after the first run, when Ada exists in the program, and stored in
        // a scope of its own so that the next run reads it from the database.
        TContactList list(db.get(), false, false, false);
        auto local = contacts(list);
        ASSERT_EQ(local.count("Ada"), 1u);
        local["Ada"]->SetFieldByID(secret, QStringLiteral("kept"));
        list.Store(false);
    }

    // The same id 500 with another number and a newer time: the second run must update the paired
    // contact. The app's version has no word of the program's field Secret, and that silence must
    // not be read as an empty value.
    QJsonObject changed = phone[0].toObject();
    changed["phones"] = entries("phone", {entry(1, "+44 2")});
    changed["lastChanged"] = utcNow(120);
    ASSERT_TRUE(startApp(0, QJsonObject{{"qrvlContacts", QJsonArray{changed}}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncFull(1));
    TContactList list(db.get(), false, false, false);
    auto local = contacts(list);
    // Counts the list and not the map: a second Ada would disappear in a map keyed by first name.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(local["Ada"]->GetFieldByID(ContactField::MobilePhone), QStringLiteral("+44 2"));
    EXPECT_EQ(local["Ada"]->GetFieldByID(secret), QStringLiteral("kept"));
}

// An app that leaves while the field types, the request by ids or the contacts are under way
// leaves nothing of the contacts stored; the next run completes without doubling anything.
TEST_F(AndroidContactsSyncTest, AnAppLeavingInAnyPassLeavesNothingOfItAndTheNextRunDoublesNothing)
{
    // Each option makes the fake app leave at a different point of the run. What has to hold
    // afterwards is the same for the three.
    for (const char *how : {"close-mid-page", "close-on=21/0", "close-after-pages=1"}) {
        SCOPED_TRACE(how);
        // The framework has already called SetUp once and will call TearDown once after the body.
        // Taking the state down before building it again keeps the calls in balance and gives each
        // round a new database.
        TearDown();
        SetUp();
        const qint32 rank = addField(QStringLiteral("Rank"), ftText);
        addContact({{ContactField::FirstName, QStringLiteral("Grace")}, {rank, QStringLiteral("Admiral")}});
        const QJsonArray types{
            QJsonObject{{"id", "7001"}, {"name", "Boat"}, {"section", "1"}, {"isDate", "0"}}};
        // Ada's only number is filed under the custom type 7001, so her contact can be stored
        // correctly only once the program knows Boat.
        const QJsonArray phone{QJsonObject{
            {"id", "500"}, {"firstName", "Ada"}, {"phones", entries("phone", {entry(7001, "Boat 7")})}}};
        ASSERT_TRUE(startRun(profile()));
        ASSERT_TRUE(startApp(0, QJsonObject{{"fieldTypes", types}, {"qrvlContacts", phone}}))
            << app->Errors().toStdString();
        // Goes through the connect command and not syncFull, because this run never reaches its
        // end and only the disconnect can be waited for.
        ASSERT_TRUE(app->Command(QByteArray("connect new-contacts ") + how, "connected", 10000));
        ASSERT_TRUE(waitForDisconnect()) << thread->StatusText().toStdString();
        TContactList list(db.get(), false, false, false);
        // The program still has Grace alone and the app Ada alone, with no contact paired. A pair
        // kept from the broken run would make the next one take a contact for already carried.
        EXPECT_EQ(contacts(list).size(), 1u);
        EXPECT_EQ(mappings(AnSMapContacts), 0);
        EXPECT_EQ(appRecords("qrvlContacts", "firstName").size(), 1u);

        // The same app connects again without a restart and its store is as it was. The run that
        // broke off did not count as an end, hence 1.
        ASSERT_TRUE(syncFull(1));
        // The text of the earlier disconnect may still be standing, so it is accepted next to an
        // empty status.
        EXPECT_TRUE(thread->StatusText().isEmpty() || thread->StatusText() == LangText(4292))
            << thread->StatusText().toStdString();
        TContactList after(db.get(), false, false, false);
        auto local = contacts(after);
        EXPECT_EQ(local.size(), 2u);
        TContactFieldList fields(db.get(), false);
        // Counts by name over hidden and shown fields alike, so a second Boat made by the repeated
        // run would show up wherever it lies.
        int boats = 0;
        for (int i = 0; i < fields.Count(); ++i)
            boats += fields.Get(i)->Name() == QLatin1String("Boat") ? 1 : 0;
        EXPECT_EQ(boats, 1);
        ASSERT_EQ(local.count("Ada"), 1u);
        EXPECT_EQ(local["Ada"]->GetFieldByID(
                      fields.Get(fields.IndexOfField(QStringLiteral("Boat"), ftPhone, true))->idField()),
                  QStringLiteral("Boat 7"));
        // The pairs are Ada and Grace for the contacts, Boat and Rank for the field types. A
        // higher number would mean that the repeated run paired something twice.
        EXPECT_EQ(mappings(AnSMapContacts), 2);
        EXPECT_EQ(mappings(AnSMapContactFieldTypes), 2);
        auto phoneTypes = appRecords("fieldTypes", "name");
        EXPECT_EQ(phoneTypes.size(), 2u);
        EXPECT_EQ(appRecords("qrvlContacts", "firstName").size(), 2u);
    }
}

// A contact or group the user may not write takes nothing from the app; the app gets the
// program's version back, or the renewed pair would hide the difference for good.
TEST_F(AndroidContactsSyncTest, AContactOrGroupTheUserMayNotWriteSendsItsOwnVersionBack)
{
    // One round per kind of item: Key is the list of the app's store that gets changed and Field
    // the member that is overwritten in it.
    struct TCase
    {
        const char *Key;
        const char *Name;
        const char *Field;
    };
    for (const TCase &c :
         {TCase{"qrvlContacts", "firstName", "lastName"}, TCase{"qrvlGroups", "name", "notes"}}) {
        SCOPED_TRACE(c.Key);
        TearDown();
        SetUp();
        const qint64 ada = addContact({{ContactField::FirstName, QStringLiteral("Ada")},
                                       {ContactField::LastName, QStringLiteral("Lovelace")}});
        addGroup(QStringLiteral("Navy"), {QString::number(ada)});
        {
            // Both items are locked in each round and before the first run. That run must still
            // send them out, since being read-only here does not keep an item from reaching the
            // app.
            TContactList people(db.get(), false, false, false);
            people.LoadAccount(1);
            TContactList teams(db.get(), true, false, false);
            teams.LoadAccount(1);
            ASSERT_EQ(people.Count(), 1);
            ASSERT_EQ(teams.Count(), 1);
            people.Get(0)->SetStatusReadOnly(true);
            teams.Get(0)->SetStatusReadOnly(true);
            people.Store(false);
            teams.Store(false);
        }
        ASSERT_TRUE(startRun(profile()));
        ASSERT_TRUE(startApp(0, QJsonObject{})) << app->Errors().toStdString();
        ASSERT_TRUE(syncFull(1));
        // Taken after the first run, so the records carry the ids the app gave them. Only the list
        // under test is replaced below; the rest goes back unchanged and stays paired.
        const QJsonObject all = appStore();
        // The app changes it after the program's last store.
        QJsonArray records = all.value(c.Key).toArray();
        ASSERT_EQ(records.size(), 1);
        QJsonObject changed = records[0].toObject();
        changed[c.Field] = QStringLiteral("from the app");
        changed["lastChanged"] = utcNow(120);
        QJsonObject next = all;
        next[c.Key] = QJsonArray{changed};
        ASSERT_TRUE(startApp(0, next)) << app->Errors().toStdString();
        ASSERT_TRUE(syncFull(1));
        EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

        TContactList people(db.get(), false, false, false);
        people.LoadAccount(1);
        // Both items are checked in both rounds: the contact keeps its last name and the group its
        // empty notes, whichever of them the app has changed.
        EXPECT_EQ(people.Get(0)->GetFieldByID(ContactField::LastName), QStringLiteral("Lovelace"));
        TContactList teams(db.get(), true, false, false);
        teams.LoadAccount(1);
        EXPECT_EQ(teams.Get(0)->GetFieldByID(ContactNotesFieldID), QString());
        const QJsonArray after = appStore().value(c.Key).toArray();
        ASSERT_EQ(after.size(), 1);
        // Only the app's text is ruled out, because the value sent back differs by round:
        // "Lovelace" for the contact, nothing for the notes of the group.
        EXPECT_NE(after[0].toObject().value(c.Field).toString(), QStringLiteral("from the app"));
    }
}

// Below sync version 10 notes travel as plain text; from 10 on as the program's marked-up text.
TEST_F(AndroidContactsSyncTest, NotesTravelPlainBelowVersionTenAndMarkedUpFromIt)
{
    // The two versions on either side of the limit, fed with the same notes text.
    for (const int version : {9, 10}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        const QJsonArray phone{
            QJsonObject{{"id", "500"}, {"firstName", "Ada"}, {"notes", "Line <b>bold</b>"}}};
        ASSERT_TRUE(startRun(profile()));
        ASSERT_TRUE(startApp(0, QJsonObject{{"qrvlContacts", phone}})) << app->Errors().toStdString();
        ASSERT_TRUE(syncFull(1, QStringLiteral("version=%1").arg(version)));
        TContactList list(db.get(), false, false, false);
        auto local = contacts(list);
        ASSERT_EQ(local.count("Ada"), 1u);
        if (version < 10) {
            // As plain text the tags are ordinary characters and must survive literally.
            EXPECT_EQ(local["Ada"]->GetFieldByID(ContactNotesFieldID), QStringLiteral("Line <b>bold</b>"));
        } else {
            // Read as markup, the tags vanish from the plain text and come back in the HTML form.
            // White space at the ends, which the conversion may add, is left out of the
            // comparison.
            EXPECT_EQ(local["Ada"]->GetFieldByID(ContactNotesFieldID).trimmed(), QStringLiteral("Line bold"));
            EXPECT_TRUE(local["Ada"]->GetFieldByIDHTML(ContactNotesFieldID).contains(QLatin1String("<b>")));
        }
    }
}

// The app's field types: a custom one is paired under its section and id, built-in positions by
// the table alone (no mapping), and a date flag makes a date field.
TEST_F(AndroidContactsSyncTest, TheAppsFieldTypesArePairedBySectionAndPosition)
{
    const QJsonArray types{QJsonObject{{"id", "77"}, {"name", "Handle"}, {"section", "2"}, {"isDate", "0"}},
                           QJsonObject{{"id", "78"}, {"name", "Met"}, {"section", "4"}, {"isDate", "1"}},
                           // Position 1 of the phones is the mobile phone; nobody renamed it here.
                           QJsonObject{{"id", "1"},
                                       {"name", "Cell"},
                                       {"section", "1"},
                                       {"isDate", "0"},
                                       {"lastChanged", "2000-01-01 00:00:00"}}};
    QString mobile;
    {
        // The present name is remembered and not written into the test, so the check below holds
        // whatever the field is called.
        TContactFieldList fields(db.get(), false);
        ASSERT_NE(fields.FindField(ContactField::MobilePhone), nullptr);
        mobile = fields.FindField(ContactField::MobilePhone)->Name();
    }
    ASSERT_TRUE(startRun(profile()));
    ASSERT_TRUE(startApp(0, QJsonObject{{"fieldTypes", types}})) << app->Errors().toStdString();
    ASSERT_TRUE(syncFull(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    TContactFieldList fields(db.get(), false);
    const int handle = fields.IndexOfField(QStringLiteral("Handle"), ftInternet, true);
    ASSERT_GE(handle, 0);
    const int met = fields.IndexOfField(QStringLiteral("Met"), ftDate, true);
    EXPECT_GE(met, 0);
    EXPECT_EQ(fields.FindField(ContactField::MobilePhone)->Name(), mobile);
    TSyncInfoList map(db.get(), stAndroid);
    map.Load(AppClient, AnSMapContactFieldTypes);
    // Handle and Met make two pairs. Cell stands at a built-in position and gets none.
    EXPECT_EQ(map.Count(), 2);
    // The key joins the section and the app's id in one 64-bit number, with the section in the
    // upper 32 bits: 2 * 4294967296 + 77 = 8589934669. Equal ids in different sections thus stay
    // apart.
    const int m = map.IndexOfSyncInfo(qint64(8589934669LL), false);
    ASSERT_GE(m, 0);
    EXPECT_EQ(map.Get(m)->idLocalRecord(), fields.Get(handle)->idField());
    // Nothing of the built-in field goes back.
    EXPECT_EQ(sentOps().filter(QStringLiteral("type:")), QStringList());
}

// Changed on both sides: the change list asks; confirmed, the app's version is taken, cancelled
// the pair stays as it was and comes up again.
TEST_F(AndroidContactsSyncTest, AContactChangedOnBothSidesGoesToTheChangeList)
{
    // Both rounds run the same conflict and differ only in what the change list answers.
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        TearDown();
        SetUp();
        const qint64 ada = addContact({{ContactField::FirstName, QStringLiteral("Ada")},
                                       {ContactField::LastName, QStringLiteral("Lovelace")}});
        ASSERT_TRUE(startRun(profile()));
        ASSERT_TRUE(startApp(0, QJsonObject{})) << app->Errors().toStdString();
        ASSERT_TRUE(syncFull(1));
        const QJsonObject all = appStore();
        {
            // The program's half of the conflict, stored after the first run so that it counts as
            // a change since the pair was made.
            TContactList list(db.get(), false, false, false);
            list.Load(QString::number(ada));
            ASSERT_EQ(list.Count(), 1);
            list.Get(0)->SetFieldByID(ContactField::Company, QStringLiteral("here"));
            list.Store(false);
        }
        QJsonObject changed = all.value("qrvlContacts").toArray()[0].toObject();
        // The app's half: the same field of the same record, with a later time. In a two-way
        // profile neither side wins by itself.
        changed["company"] = QStringLiteral("on the phone");
        changed["lastChanged"] = utcNow(120);
        QJsonObject next = all;
        next["qrvlContacts"] = QJsonArray{changed};
        ASSERT_TRUE(startApp(0, next)) << app->Errors().toStdString();
        int offered = 0;
        QString shown;
        // Stands in for the dialog and must be set before the run that is to call it. It notes how
        // many items were offered and what the first one showed, and chooses the app's version.
        // The return value plays the user's confirming or cancelling, so the chosen action takes
        // effect only in the round that returns true.
        SyncPromptHooks().ShowSyncChangeList = [&](std::vector<TSyncItems> &Items, const QString &,
                                                   const QString &) {
            offered = int(Items.size());
            if (!Items.empty()) {
                shown = Items[0].FullText;
                Items[0].Action = saTakePhone;
            }
            return confirm;
        };
        ASSERT_TRUE(syncFull(1));
        EXPECT_EQ(offered, 1);
        EXPECT_TRUE(shown.contains(QLatin1String("on the phone"))) << shown.toStdString();
        TContactList list(db.get(), false, false, false);
        list.Load(QString::number(ada));
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Get(0)->GetFieldByID(ContactField::Company),
                  confirm ? QStringLiteral("on the phone") : QStringLiteral("here"));
        // Reset, because the hook may not be called at all in the next run. After confirming, the
        // pair is up to date and nothing is offered; after cancelling, the same contact is offered
        // once more.
        offered = 0;
        ASSERT_TRUE(syncFull(2));
        EXPECT_EQ(offered, confirm ? 0 : 1);
    }
}

// A member the other side does not hold is left out: a private contact stays here, and the group
// goes to the app without it.
TEST_F(AndroidContactsSyncTest, AGroupGoesToTheAppWithoutTheMembersItDoesNotHold)
{
    // Private items stay on this computer.
    ItemModelSettings().ExportPrivate = false;
    // The setting is global. Restoring it in a destructor also covers a failing ASSERT, which
    // returns from the test body at once.
    struct TRestore
    {
        ~TRestore() { ItemModelSettings().ExportPrivate = true; }
    } restore;
    const qint64 ada = addContact({{ContactField::FirstName, QStringLiteral("Ada")}});
    const qint64 eve = addContact({{ContactField::FirstName, QStringLiteral("Eve")}});
    {
        TContactList list(db.get(), false, false, false);
        list.Load(QString::number(eve));
        ASSERT_EQ(list.Count(), 1);
        // Access 0 makes Eve private. The check that she cannot be exported confirms the starting
        // point; otherwise the test could pass or fail for another reason.
        list.Get(0)->SetAccess(0);
        list.Store(false);
        ASSERT_FALSE(list.Get(0)->CanExport());
    }
    addGroup(QStringLiteral("Navy"), {QString::number(ada), QString::number(eve)});
    ASSERT_TRUE(startRun(profile()));
    ASSERT_TRUE(startApp(0, QJsonObject{})) << app->Errors().toStdString();
    ASSERT_TRUE(syncFull(1));
    auto people = appRecords("qrvlContacts", "firstName");
    ASSERT_EQ(people.size(), 1u);
    ASSERT_EQ(people.count("Ada"), 1u);
    auto teams = appRecords("qrvlGroups", "name");
    ASSERT_EQ(teams.count("Navy"), 1u);
    // The whole text is compared: the list must be exactly Ada's id on the app, with neither Eve's
    // program id nor an empty place for her.
    EXPECT_EQ(teams["Navy"].value("contactIDs").toString(), people["Ada"].value("id").toString());
    // The program keeps both members.
    TContactList groupList(db.get(), true, false, false);
    // Leaving Eve out concerns only what is sent. The shortened list must not come back and cut
    // the group here.
    EXPECT_EQ(groups(groupList)["Navy"]->Contacts().size(), 2);
}

// A synced group that becomes private while private items stay home sits the next runs out: the
// app keeps its copy (with deletions on too) and the program keeps the group.
TEST_F(AndroidContactsSyncTest, AGroupThatBecomesPrivateStaysOnTheApp)
{
    ItemModelSettings().ExportPrivate = false;
    struct TRestore
    {
        ~TRestore() { ItemModelSettings().ExportPrivate = true; }
    } restore;
    const qint64 ada = addContact({{ContactField::FirstName, QStringLiteral("Ada")}});
    const qint64 navy = addGroup(QStringLiteral("Navy"), {QString::number(ada)});
    // Deletions are on because that is the hard case: a group that is no longer offered for the
    // app could be taken for one deleted here, and its copy on the app removed.
    ASSERT_TRUE(startRun(profile(sd2Way, true)));
    ASSERT_TRUE(startApp(0, QJsonObject{})) << app->Errors().toStdString();
    ASSERT_TRUE(syncFull(1));
    ASSERT_EQ(appRecords("qrvlGroups", "name").count("Navy"), 1u);
    {
        // The group becomes private only after it has been paired and has reached the app, which
        // the line before made sure of.
        TContactList list(db.get(), true, false, false);
        list.Load(QString::number(navy));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->SetAccess(0);
        list.Store(false);
        ASSERT_FALSE(list.Get(0)->CanExport());
    }
    ASSERT_TRUE(syncFull(2));
    // Looks at both sides, since a wrong reading of the absence could remove the group on either
    // one.
    EXPECT_EQ(appRecords("qrvlGroups", "name").count("Navy"), 1u);
    TContactList groupList(db.get(), true, false, false);
    EXPECT_EQ(groups(groupList).count("Navy"), 1u);
}

// File contents stand in the app's JSON store as base64 text, so test data is put in this way and
// decoded again when compared.
QString base64(const QByteArray &Data)
{
    return QString::fromLatin1(Data.toBase64());
}

// Grace, stored with the file cv.txt.
qint64 addGraceWithFile(TDB &DB)
{
    // The attachment hangs on the contact and goes to the database with it through the one Store
    // call; the contact's id is read afterwards.
    TContactList list(&DB, false, false, false);
    list.LoadAccount(1);
    TContact *contact = list.AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Grace"));
    TAttachment *file = contact->Attachments().AddNew();
    file->SetFileName(QStringLiteral("cv.txt"));
    file->SetData(QByteArray("compilers"));
    list.Store(false);
    return contact->idItem();
}

TEST_F(AndroidContactsSyncTest, FilesOfContactsGoBothWaysAndTheNextRunCarriesNothing)
{
    const qint64 grace = addGraceWithFile(*db);
    // The contact names its file only by id 95; name and contents are a separate record in the
    // app's "attachments" list. Both have to be given for the file to arrive.
    const QJsonArray phone{
        QJsonObject{{"id", "500"}, {"index", "0"}, {"firstName", "Ada"}, {"attachmentIDs", "95"}}};
    const QJsonArray files{QJsonObject{{"id", "95"}, {"filename", "engine.png"}, {"data", base64("gears")}}};
    ASSERT_TRUE(startRun(profile()));
    ASSERT_TRUE(startApp(0, QJsonObject{{"qrvlContacts", phone}, {"attachments", files}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncFull(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    auto sent = appRecords("attachments", "filename");
    ASSERT_EQ(sent.count("cv.txt"), 1u);
    EXPECT_EQ(QByteArray::fromBase64(sent["cv.txt"].value("data").toString().toLatin1()),
              QByteArray("compilers"));
    // It is not enough that the file arrived: Grace's record on the app must name it by the id the
    // app gave to cv.txt.
    EXPECT_EQ(appRecords("qrvlContacts", "firstName")["Grace"].value("attachmentIDs").toString(),
              sent["cv.txt"].value("id").toString());
    TContactList list(db.get(), false, false, false);
    auto local = contacts(list);
    ASSERT_EQ(local.count("Ada"), 1u);
    const auto got = storedFiles(local["Ada"]->idItem());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got.begin()->first, QStringLiteral("engine.png"));
    EXPECT_EQ(got.begin()->second, QByteArray("gears"));
    // Grace still has one file, so her own cv.txt did not come back as a second copy. The two
    // pairs below are cv.txt and engine.png.
    EXPECT_EQ(storedFiles(grace).size(), 1u);
    EXPECT_EQ(mappings(AnSAttachmentsMap(itContact)), 2);

    const int before = int(commands().size());
    ASSERT_TRUE(syncFull(2));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    const QStringList second = commands().mid(before);
    // Checks that these particular commands are absent instead of comparing the whole exchange, so
    // other traffic of an unchanged run does not matter here.
    for (const char *command : {"22/0", "23/0", "24/0"})
        EXPECT_FALSE(second.contains(command)) << command << ": " << second.join(' ').toStdString();
    // Still one file at Ada and two in the app's store, so the second run doubled nothing on
    // either side.
    EXPECT_EQ(storedFiles(local["Ada"]->idItem()).size(), 1u);
    EXPECT_EQ(appRecords("attachments", "filename").size(), 2u);
}

TEST_F(AndroidContactsSyncTest, AnAppLeavingWhileAContactsFileArrivesStoresNoHalfFile)
{
    const QJsonArray phone{
        QJsonObject{{"id", "500"}, {"index", "0"}, {"firstName", "Ada"}, {"attachmentIDs", "95"}}};
    // The 4000 equal bytes give the app something to break off in the middle of, and the
    // comparison of the full contents at the end would reveal a shortened file.
    const QJsonArray files{
        QJsonObject{{"id", "95"}, {"filename", "notes.txt"}, {"data", base64(QByteArray(4000, 'n'))}}};
    ASSERT_TRUE(startRun(profile()));
    ASSERT_TRUE(startApp(0, QJsonObject{{"qrvlContacts", phone}, {"attachments", files}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(app->Command("connect new-contacts close-mid-data", "connected", 10000));
    ASSERT_TRUE(waitForDisconnect()) << thread->StatusText().toStdString();
    TSyncInfoList map(db.get(), stAndroid);
    map.Load(AppClient, AnSMapContacts);
    // Finds the pair by the app's id 500 and takes the program's id from it, which is then used to
    // look at the files before and after the second run.
    const int ada = map.IndexOfSyncInfo(500, false);
    ASSERT_GE(ada, 0) << "the contacts were committed before the file was asked for";
    const qint64 local = map.Get(ada)->idLocalRecord();
    // Neither a partial file nor a pair may be left. Without a pair the next run still regards the
    // file as not yet carried and asks for it again.
    EXPECT_TRUE(storedFiles(local).empty());
    EXPECT_EQ(mappings(AnSAttachmentsMap(itContact)), 0);

    // The next run fetches the file whole.
    ASSERT_TRUE(syncFull(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    const auto stored = storedFiles(local);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->second, QByteArray(4000, 'n'));
    EXPECT_EQ(mappings(AnSAttachmentsMap(itContact)), 1);
}

TEST_F(AndroidContactsSyncTest, TheFilePairsOfAContactDeletedHereGoWithIt)
{
    const qint64 grace = addGraceWithFile(*db);
    // Deletions have to be on, so that removing Grace here also removes her from the app and ends
    // her contact pair.
    ASSERT_TRUE(startRun(profile(sd2Way, true)));
    ASSERT_TRUE(startApp()) << app->Errors().toStdString();
    ASSERT_TRUE(syncFull(1));
    ASSERT_EQ(mappings(AnSAttachmentsMap(itContact)), 1);
    {
        TContactList list(db.get(), false, false, false);
        list.LoadAccount(1);
        // No Store follows: the next run, which reads the database, must already find Grace gone.
        list.DeleteItem(grace, false, false);
    }
    ASSERT_TRUE(syncFull(2));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    EXPECT_EQ(appRecords("qrvlContacts", "firstName").count("Grace"), 0u);
    // The contact's own pair and those of its files live in different maps, so each is checked by
    // itself. File pairs left behind would refer to a contact that no longer exists on either
    // side.
    EXPECT_EQ(mappings(AnSMapContacts), 0);
    EXPECT_EQ(mappings(AnSAttachmentsMap(itContact)), 0) << "no pair outlives its contact";
}

} // namespace androidcontactsync
