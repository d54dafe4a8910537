// The password fields, groups and entries of an Android profile synced with the test app over
// 127.0.0.1 on a real database: both ways, repeated runs, pairing, conflicts, what the user may
// not write, the master-password check, an app that leaves in either pass, and the logs.

#include "tests/sync/android/android_sync_run_rig.h"

#include "app/core/datetime.h"
#include "app/core/program_folders.h"
#include "db/database.h"
#include "items/core/attachments.h"
#include "items/core/field_definitions.h"
#include "items/core/item_services.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "sync/android/android_passwords.h"
#include "sync/android/android_sync_passwords.h"
#include "sync/android/android_sync_scheme.h"
#include "sync/framework/sync_items.h"
#include "sync/iphone/iphone_scramble.h"

#include <QProcess>

namespace android_sync_passwords {

using namespace androidrun;

// The app's ClientID (fake_android.py).
constexpr qint32 AppClient = 4711;

// Gives a moment relative to now in the form the phone's lastModified fields use: appTime(-60) is
// a minute ago, appTime(600) ten minutes ahead. The text carries no zone, so it is built from UTC;
// local time would shift the comparisons that decide which version is later.
QString appTime(int SecondsFromNow)
{
    return QDateTime::currentDateTimeUtc()
        .addSecs(SecondsFromNow)
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Fixture over the run rig: it fills the program's database, starts the app with a JSON store, and
// reads both sides back after a run. Looping tests call TearDown() and SetUp() themselves at the
// top of each round, so the two must stay repeatable in that order and leave one SetUp() for the
// framework's last TearDown().
class AndroidPasswordsSyncTest : public AndroidSyncRunTest
{
protected:
    void SetUp() override
    {
        AndroidSyncRunTest::SetUp();
        InstallAndroidPasswordPasses();
        // With this flag set, a phone field type unknown here gets no definition, so the tests
        // start with it off. ConflictReplace off means that a pair changed on both sides goes to
        // the change list instead of being settled by date.
        ContactFieldsReadOnly = false;
        Settings::Sync.ConflictReplace = false;
    }
    void TearDown() override
    {
        // The lists were built on db.get(), so they go before the base class takes down its part.
        // Pointers handed out by entries() and groups() are dangling from here on.
        lists.clear();
        groupLists.clear();
        AndroidSyncRunTest::TearDown();
        // These are settings of the process, not of the fixture. They are put back here because a
        // failed ASSERT leaves a test early and would otherwise pass its changed settings on to
        // the next one.
        ContactFieldsReadOnly = true;
        Settings::Sync.ConflictReplace = false;
        ItemModelSettings().ExportPrivate = true;
    }

    // Makes a profile for password entries only, with the right master password stored, so the run
    // asks for nothing. More is called last and can therefore override what was set before it.
    qint32 passProfile(const std::function<void(TThreadParam &)> &More = {})
    {
        return addProfile({itPassEntry}, AppUUID, [&](TThreadParam &p) {
            SetSecretSyncParam(p.Params(), QStringLiteral("MasterPass"), AppMasterPass);
            if (More)
                More(p);
        });
    }
    // More works on the entry before Store(), so whatever it sets, such as notes, files or an
    // older LastChanged, is saved in the same step. Tests that need an entry older than the
    // phone's rely on that date surviving Store().
    qint64 addEntry(const QString &Title, const QString &User, const QString &Password,
                    const std::function<void(TPassEntry &)> &More = {})
    {
        TPassEntryList list(db.get(), false);
        TPassEntry *entry = list.AddNew();
        entry->SetFieldByID(PassTitleFieldID, Title);
        entry->SetFieldByID(AnSPassUserNameField, User);
        entry->SetFieldByID(PassPasswordFieldID, Password);
        if (More)
            More(*entry);
        list.Store(false);
        return entry->idItem();
    }
    // Parent 0 puts the group at the top level. Members are entry ids written as decimal strings,
    // and they are set after the group has been stored; no second Store() follows, so the helper
    // relies on SetPassEntries() to save them itself.
    qint64 addGroup(const QString &Title, qint64 Parent, const QStringList &Members)
    {
        TPassGroupList list(db.get(), false);
        TPassGroup *group = list.AddNew();
        group->SetTitle(Title);
        group->SetidParent(Parent);
        list.Store(false);
        if (!Members.isEmpty())
            group->SetPassEntries(Members);
        return group->idItem();
    }
    qint32 customField(const QString &Name)
    {
        TPassEntryList list(db.get(), false);
        const int position = list.Fields().AddField(Name, 0);
        // AddField() gives a position in the list, not the id, so the id is read from that
        // position once the list is stored. A failure is reported with EXPECT because ASSERT
        // cannot be used in a function that returns a value; the caller then gets 0.
        EXPECT_GE(position, 0);
        list.Fields().Store(false);
        return position >= 0 ? list.Fields().Get(position)->idField() : 0;
    }
    // The program's entries by title, kept loaded until the test ends.
    std::map<QString, TPassEntry *> entries()
    {
        // Each call loads a new list, so the result shows the database as it is now, while
        // pointers from earlier calls stay valid: when the vector grows it moves the owning
        // pointers, not the lists.
        lists.push_back(std::make_unique<TPassEntryList>(db.get(), false));
        TPassEntryList &list = *lists.back();
        list.LoadAll();
        std::map<QString, TPassEntry *> byTitle;
        // Entries of the same title overwrite each other, so size() counts titles, not entries.
        // Tests with equal titles read the list themselves. Indexing the map with a title it lacks
        // yields a null pointer, so check count() before dereferencing.
        for (int i = 0; i < list.Count(); ++i)
            byTitle[list.Get(i)->GetFieldByID(PassTitleFieldID)] = list.Get(i);
        return byTitle;
    }
    std::map<QString, TPassGroup *> groups()
    {
        // Works like entries(): the groups belong to the list kept in groupLists, and the last
        // group of a repeated title is the one found.
        groupLists.push_back(std::make_unique<TPassGroupList>(db.get(), false));
        TPassGroupList &list = *groupLists.back();
        list.LoadAll();
        std::map<QString, TPassGroup *> byTitle;
        for (int i = 0; i < list.Count(); ++i)
            byTitle[list.Get(i)->Subject()] = list.Get(i);
        return byTitle;
    }
    // The custom value of the entry in the definition of that name.
    QString customValue(TPassEntry &Entry, const QString &Field)
    {
        const TPassEntryFieldList &fields = Entry.Fields();
        // The index runs over the enabled definitions and is the same position that GetField()
        // takes. A missing definition gives a marker text, so it cannot be confused with a
        // definition whose value is empty.
        for (int i = 0; i < fields.EnabledCount(); ++i)
            if (fields.Get(i)->Name() == Field)
                return Entry.GetField(i);
        return QStringLiteral("<no field>");
    }
    // Counts the stored pairs of one kind between the program and this app. The map is loaded from
    // the database on each call, so it tells what a run has saved, not what it held in memory
    // while running.
    int mappings(qint32 Database)
    {
        TSyncInfoList map(db.get(), stAndroid);
        map.Load(AppClient, Database);
        return map.Count();
    }
    // Turns a program id into the id the phone uses for the same record. An unpaired item gives
    // -1, which matches none of the phone ids used here.
    qint64 phoneIdOf(qint32 Database, qint64 Local)
    {
        TSyncInfoList map(db.get(), stAndroid);
        map.Load(AppClient, Database);
        const int m = map.IndexOfSyncInfo(Local, true);
        return m < 0 ? -1 : map.Get(m)->idRecord();
    }
    QJsonObject appStore()
    {
        // The app writes its store to the file only when told to, so the answer has to arrive
        // before the file is read. A failed command or an unreadable file gives an empty object,
        // in which every lookup finds nothing.
        if (!app->Command("dump", "dumped", 10000))
            return {};
        QFile file(store);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // The app's records of a kind by a field.
    std::map<QString, QJsonObject> appRecords(const char *Kind, const char *Name)
    {
        // Takes a fresh dump on each call, so keep the result when several checks should see the
        // same state. Records with an equal value in the Name field overwrite each other, and a
        // kind the store lacks gives an empty map.
        std::map<QString, QJsonObject> found;
        for (const QJsonValue &value : appStore().value(Kind).toArray())
            found[value.toObject().value(Name).toString()] = value.toObject();
        return found;
    }
    // The app keeps what it was sent; a new connection starts from that store.
    bool restartAppWith(const std::function<void(QJsonObject &)> &Change)
    {
        // The store is fetched while the old app still runs, since it is the app that writes it.
        // The list of received messages is dropped so that it does not enter the new app as
        // content. The program's run is left alone; after a restart the tests wait with
        // syncOnce(1) again, whereas a second run on the same app is syncOnce(2).
        QJsonObject content = appStore();
        content.remove("received");
        if (Change)
            Change(content);
        app.reset();
        return startApp(0, content);
    }
    bool waitForDisconnect()
    {
        // The broken connection shows up only as the run's status text and at a moment the test
        // does not control, so the text is polled instead of read once.
        return qrvltest::waitUntil([&] { return thread->StatusText() == LangText(4292); });
    }

    std::vector<std::unique_ptr<TPassEntryList>> lists;
    std::vector<std::unique_ptr<TPassGroupList>> groupLists;
};

// Builds an app entry without lastModified or notes unless More brings them. Inserting replaces an
// existing key, so More may also override the four basic fields.
QJsonObject phoneEntry(int Id, const QString &Title, const QString &User, const QString &Password,
                       const QJsonObject &More = {})
{
    QJsonObject entry{{"id", Id}, {"title", Title}, {"username", User}, {"password", Password}};
    for (auto it = More.begin(); it != More.end(); ++it)
        entry.insert(it.key(), it.value());
    return entry;
}

// Builds the array form of passwordIDs, for content as well as for comparison. Arrays compare
// element by element, so the order of the ids counts.
QJsonArray ids(std::initializer_list<qint64> Ids)
{
    QJsonArray array;
    for (const qint64 id : Ids)
        array.append(id);
    return array;
}

// Each side starts with items the other lacks: the program has the field PIN, the entry Mail and
// the group Web, the phone has the type Account, two entries and three groups. Nothing pairs by
// name, so the first run has to create everything across, and the second proves that the stored
// pairs are enough to recognise it.
TEST_F(AndroidPasswordsSyncTest, FieldsGroupsAndEntriesGoBothWaysAndARepeatedRunCarriesNothing)
{
    const qint32 pin = customField(QStringLiteral("PIN"));
    const qint64 mail =
        addEntry(QStringLiteral("Mail"), QStringLiteral("ann"), QStringLiteral("pw-mail é"),
                 [](TPassEntry &Entry) { Entry.SetFieldByID(AnSPassURLField, "https://mail.test"); });
    {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(mail));
        ASSERT_EQ(list.Count(), 1);
        // SetField() takes a position while customField() returned an id, so the id is looked up
        // in the field list of the very list that is changed.
        const int at = list.Fields().IndexOfField(pin, true);
        ASSERT_GE(at, 0);
        list.Get(0)->SetField(at, QStringLiteral("1234"));
        list.Store(false);
    }
    const qint64 web = addGroup(QStringLiteral("Web"), 0, {QString::number(mail)});

    const QJsonObject content{
        {"passwordTypes", QJsonArray{QJsonObject{{"id", 3001}, {"name", "Account"}}}},
        {"passwordGroups",
         QJsonArray{QJsonObject{{"id", 5}, {"name", "Money"}, {"parentId", 0}, {"passwordIDs", ids({7})}},
                    // A child listed before its parent, whose parent is new here too.
                    QJsonObject{{"id", 6}, {"name", "Cards"}, {"parentId", 9}, {"passwordIDs", ids({8})}},
                    QJsonObject{{"id", 9}, {"name", "Wallet"}, {"parentId", 5}, {"passwordIDs", ids({})}}}},
        {"passwords", QJsonArray{phoneEntry(7, "Bank", "bob", "pw-bank ü",
                                            {{"additionalFields",
                                              QJsonArray{QJsonObject{{"type", 3001}, {"value", "DE12"}}}},
                                             {"url", "https://bank.test"}}),
                                 // A blank user name pairs and travels as blank.
                                 phoneEntry(8, "Visa", "", "4111")}},
    };
    // The order here is the one the other tests follow: start the program's run with a profile,
    // start the app with its store, then let the app connect. Program items the first run should
    // see are stored before it.
    ASSERT_TRUE(startRun(passProfile()));
    ASSERT_TRUE(startApp(0, content)) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    // A run that fails leaves its message in the status text, so an empty text means it went
    // through to its end.
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    auto local = entries();
    // Mail from here plus Bank and Visa from the phone.
    ASSERT_EQ(local.size(), 3u);
    ASSERT_EQ(local.count("Bank"), 1u);
    EXPECT_EQ(local["Bank"]->GetFieldByID(AnSPassUserNameField), QStringLiteral("bob"));
    EXPECT_EQ(local["Bank"]->GetFieldByID(PassPasswordFieldID), QStringLiteral("pw-bank ü"));
    EXPECT_EQ(local["Bank"]->GetFieldByID(AnSPassURLField), QStringLiteral("https://bank.test"));
    EXPECT_EQ(customValue(*local["Bank"], QStringLiteral("Account")), QStringLiteral("DE12"));
    ASSERT_EQ(local.count("Visa"), 1u);
    EXPECT_EQ(local["Visa"]->GetFieldByID(PassPasswordFieldID), QStringLiteral("4111"));

    auto here = groups();
    ASSERT_EQ(here.size(), 4u);
    EXPECT_EQ(here["Money"]->idParent(), 0);
    // The phone's ids form the chain 5, 9, 6, but Cards (6) is read before its parent Wallet (9).
    // The checks compare program ids, so they fail if a phone id was stored as the parent or if
    // the child was left at the top level.
    EXPECT_EQ(here["Wallet"]->idParent(), here["Money"]->idItem());
    EXPECT_EQ(here["Cards"]->idParent(), here["Wallet"]->idItem());
    // The phone lists entry 7 in Money and entry 8 in Cards; here the members must be the
    // program's own ids for Bank and Visa.
    EXPECT_EQ(here["Money"]->PassEntries(), QStringList{QString::number(local["Bank"]->idItem())});
    EXPECT_EQ(here["Cards"]->PassEntries(), QStringList{QString::number(local["Visa"]->idItem())});

    auto phone = appRecords("passwords", "title");
    ASSERT_EQ(phone.count("Mail"), 1u) << QJsonDocument(appStore()).toJson().toStdString();
    EXPECT_EQ(phone["Mail"].value("username").toString(), QStringLiteral("ann"));
    EXPECT_EQ(phone["Mail"].value("password").toString(), QStringLiteral("pw-mail é"));
    EXPECT_EQ(phone["Mail"].value("url").toString(), QStringLiteral("https://mail.test"));
    // PIN did not exist on the phone, so its id there came into being during the run. The value in
    // the entry must refer to that id and not to the program's field id.
    const qint64 pinOnPhone = phoneIdOf(AnSMapPasswordFieldTypes, pin);
    ASSERT_GT(pinOnPhone, 0);
    const QJsonArray extra = phone["Mail"].value("additionalFields").toArray();
    // Mail has no value for Account, the definition that came from the phone. One element
    // therefore also shows that an empty custom field is not sent.
    ASSERT_EQ(extra.size(), 1);
    EXPECT_EQ(extra[0].toObject().value("type").toInteger(), pinOnPhone);
    EXPECT_EQ(extra[0].toObject().value("value").toString(), QStringLiteral("1234"));
    auto phoneTypes = appRecords("passwordTypes", "name");
    EXPECT_EQ(phoneTypes.count("PIN"), 1u);
    auto phoneGroups = appRecords("passwordGroups", "name");
    ASSERT_EQ(phoneGroups.count("Web"), 1u);
    EXPECT_EQ(phoneGroups["Web"].value("passwordIDs").toArray(), ids({phoneIdOf(AnSMapPasswords, mail)}));
    EXPECT_EQ(phoneGroups["Web"].value("id").toInteger(), phoneIdOf(AnSMapPasswordGroups, web));
    // Two field types (PIN, Account), three entries (Mail, Bank, Visa) and four groups (Web,
    // Money, Cards, Wallet): each item has one pair, whichever side it came from.
    EXPECT_EQ(mappings(AnSMapPasswordFieldTypes), 2);
    EXPECT_EQ(mappings(AnSMapPasswords), 3);
    EXPECT_EQ(mappings(AnSMapPasswordGroups), 4);

    // Nothing changed since: the next run asks for nothing by id and sends nothing.
    const int before = int(received().size());
    // Each string is the type and id of one message the app received. Type 12 with id 0 asks for
    // entries by id and type 13 carries changes; neither appears here. Taking the tail from before
    // relies on commands() having one string for each element of received().
    ASSERT_TRUE(syncOnce(2));
    EXPECT_EQ(commands().mid(before), (QStringList{"4/7", "23/2", "12/2", "4/2"}));
    EXPECT_EQ(entries().size(), 3u);
    EXPECT_EQ(groups().size(), 4u);
}

// New on both sides with the same title and user name: one pair, the later version on both
// sides; an entry of the same title but another user name is another entry.
TEST_F(AndroidPasswordsSyncTest, NewEntriesPairByTitleAndUserNameAndTheLaterWins)
{
    // NowDateTime() - 1 lies further back than the phone's version of a minute ago, so the phone
    // wins this pair.
    addEntry(QStringLiteral("Shop"), QStringLiteral("carl"), QStringLiteral("old-local"),
             [](TPassEntry &Entry) { Entry.SetLastChanged(NowDateTime() - 1); });
    // Stored just now against a phone version three days old, so the program wins. The other two
    // Forum entries, eve here and fred there, share the title only and must both cross over as
    // new.
    addEntry(QStringLiteral("Forum"), QStringLiteral("dora"), QStringLiteral("newer-local"));
    addEntry(QStringLiteral("Forum"), QStringLiteral("eve"), QStringLiteral("eve-local"));
    const QJsonObject content{
        {"passwords",
         QJsonArray{phoneEntry(11, "Shop", "carl", "new-phone", {{"lastModified", appTime(-60)}}),
                    phoneEntry(12, "Forum", "dora", "older-phone", {{"lastModified", appTime(-86400 * 3)}}),
                    phoneEntry(13, "Forum", "fred", "fred-phone")}}};
    ASSERT_TRUE(startRun(passProfile()));
    ASSERT_TRUE(startApp(0, content)) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));

    // Three entries are called Forum in the end, which entries() would fold into one. The key
    // therefore joins title and user name, the same two values that decide the pairing.
    std::map<QString, QString> here;
    lists.push_back(std::make_unique<TPassEntryList>(db.get(), false));
    lists.back()->LoadAll();
    for (int i = 0; i < lists.back()->Count(); ++i) {
        TPassEntry *entry = lists.back()->Get(i);
        here[entry->GetFieldByID(PassTitleFieldID) + "/" + entry->GetFieldByID(AnSPassUserNameField)] =
            entry->GetFieldByID(PassPasswordFieldID);
    }
    EXPECT_EQ(here, (std::map<QString, QString>{{"Shop/carl", "new-phone"},
                                                {"Forum/dora", "newer-local"},
                                                {"Forum/eve", "eve-local"},
                                                {"Forum/fred", "fred-phone"}}));
    std::map<QString, QString> phone;
    for (const QJsonValue &value : appStore().value("passwords").toArray()) {
        const QJsonObject e = value.toObject();
        phone[e.value("title").toString() + "/" + e.value("username").toString()] =
            e.value("password").toString();
    }
    // Both maps must agree in full: each side now holds the later password of a pair and the other
    // side's new entry. Three plus three entries with two pairs among them make four mappings.
    EXPECT_EQ(phone, here);
    EXPECT_EQ(mappings(AnSMapPasswords), 4);
}

// Nothing on either side: the run asks for the list and sends nothing.
TEST_F(AndroidPasswordsSyncTest, AnEmptyStoreOnBothSidesSendsNothing)
{
    ASSERT_TRUE(startRun(passProfile()));
    ASSERT_TRUE(startApp(0, QJsonObject{})) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    // These are the same four messages as in a repeated run without changes, so an empty store
    // costs no additional question.
    EXPECT_EQ(commands(), (QStringList{"4/7", "23/2", "12/2", "4/2"}));
    EXPECT_EQ(mappings(AnSMapPasswords) + mappings(AnSMapPasswordGroups) + mappings(AnSMapPasswordFieldTypes),
              0);
}

// Two new program entries match one new phone entry: one pair, and the other goes up as new.
TEST_F(AndroidPasswordsSyncTest, OfTwoMatchingProgramEntriesOneIsPairedAndTheOtherGoesUp)
{
    // The phone's version is a day old, so the program's version wins whichever twin gets the
    // pair, and the password "phone" disappears. Which twin is paired is left open: the passwords
    // are sorted before they are compared.
    addEntry(QStringLiteral("Twin"), QStringLiteral("tom"), QStringLiteral("first"));
    addEntry(QStringLiteral("Twin"), QStringLiteral("tom"), QStringLiteral("second"));
    ASSERT_TRUE(startRun(passProfile()));
    ASSERT_TRUE(
        startApp(0, QJsonObject{{"passwords", QJsonArray{phoneEntry(91, "Twin", "tom", "phone",
                                                                    {{"lastModified", appTime(-86400)}})}}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    lists.push_back(std::make_unique<TPassEntryList>(db.get(), false));
    lists.back()->LoadAll();
    // Both entries are titled Twin, so the list is read directly; entries() would show only one of
    // them.
    QStringList here;
    for (int i = 0; i < lists.back()->Count(); ++i)
        here << lists.back()->Get(i)->GetFieldByID(PassPasswordFieldID);
    here.sort();
    EXPECT_EQ(here, (QStringList{"first", "second"}));
    QStringList phone;
    for (const QJsonValue &value : appStore().value("passwords").toArray())
        phone << value.toObject().value("password").toString();
    phone.sort();
    EXPECT_EQ(phone, here);
    // Entry 91 is paired with one twin and the other twin has a new entry on the phone, which
    // makes two pairs and no third entry on either side.
    EXPECT_EQ(mappings(AnSMapPasswords), 2);
}

// Many new entries on both sides: the app is asked for its entries 50 ids at a time and the
// program's go up in pages of 50.
TEST_F(AndroidPasswordsSyncTest, ManyNewEntriesAreAskedForAndSentFiftyAtATime)
{
    // The titles differ between the sides, so nothing pairs and everything is new. The numbers are
    // chosen to end in a partial page: 120 ids make 50, 50 and 20, and 60 entries make 50 and 10.
    for (int i = 0; i < 60; ++i)
        addEntry(QStringLiteral("Here %1").arg(i), QStringLiteral("u"), QStringLiteral("p%1").arg(i));
    QJsonArray phone;
    for (int i = 0; i < 120; ++i)
        phone.append(
            phoneEntry(1000 + i, QStringLiteral("There %1").arg(i), "v", QStringLiteral("q%1").arg(i)));
    ASSERT_TRUE(startRun(passProfile()));
    ASSERT_TRUE(startApp(0, QJsonObject{{"passwords", phone}})) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    std::vector<int> asked, sent;
    for (const QJsonValue &value : received()) {
        const QJsonObject e = value.toObject();
        // A message of type 12 with another id, such as the request for the list, carries no page
        // of ids, so only id 0 is counted.
        if (e.value("type").toInt() == 12 && e.value("id").toInt() == 0)
            asked.push_back(int(e.value("ids").toArray().size()));
        if (e.value("type").toInt() == 13)
            sent.push_back(int(e.value("ops").toArray().size()));
    }
    EXPECT_EQ(asked, (std::vector<int>{50, 50, 20}));
    EXPECT_EQ(sent, (std::vector<int>{50, 10}));
    // 60 of the program's plus 120 of the phone's, on both sides and in the pairs. A page boundary
    // that lost or repeated an entry would show in one of these three numbers.
    EXPECT_EQ(entries().size(), 180u);
    EXPECT_EQ(appStore().value("passwords").toArray().size(), 180);
    EXPECT_EQ(mappings(AnSMapPasswords), 180);
}

// Both sides changed a pair: the change list decides, or the later change when conflicts are
// replaced unasked.
TEST_F(AndroidPasswordsSyncTest, AnEntryChangedOnBothSidesGoesByTheChoice)
{
    // One round: how the conflict is answered and which password each side must hold afterwards.
    // Program and Phone differ only where the conflict stays unsettled.
    struct TCase
    {
        const char *Name;
        bool Replace;
        // The list is shown and confirmed with this choice, or cancelled.
        bool Confirm;
        int Action;
        QString Program;
        QString Phone;
    };
    // Cancelling leaves each side with its own password although saTakePhone was set on the item,
    // so the choice counts only once the list is confirmed. In the last case no list appears and
    // Action goes unused; the phone's date, ten minutes ahead, decides.
    const TCase cases[] = {
        {"the phone's version chosen", false, true, saTakePhone, "on-phone", "on-phone"},
        {"the program's version chosen", false, true, saKeepLocal, "here", "here"},
        {"the list cancelled", false, false, saTakePhone, "here", "on-phone"},
        {"replaced unasked: the phone changed later", true, false, saSkip, "on-phone", "on-phone"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        // Has to follow SetUp(), which switches the setting off again.
        Settings::Sync.ConflictReplace = c.Replace;
        const qint64 id = addEntry(QStringLiteral("Cloud"), QStringLiteral("gus"), QStringLiteral("first"));
        ASSERT_TRUE(startRun(passProfile()));
        ASSERT_TRUE(startApp(0, QJsonObject{})) << app->Errors().toStdString();
        ASSERT_TRUE(syncOnce(1));
        {
            // The entry is changed only after the first run has paired it; changed earlier, it
            // would go up as new and there would be no conflict.
            TPassEntryList list(db.get(), false);
            list.Load(QString::number(id));
            ASSERT_EQ(list.Count(), 1);
            list.Get(0)->SetFieldByID(PassPasswordFieldID, QStringLiteral("here"));
            list.Store(false);
        }
        ASSERT_TRUE(restartAppWith([](QJsonObject &Content) {
            QJsonArray entries = Content.value("passwords").toArray();
            // The app started empty, so the entry from the first run is the only one and sits at
            // index 0. Its date moves together with the password, as it would after an edit on the
            // phone.
            QJsonObject entry = entries[0].toObject();
            entry["password"] = "on-phone";
            entry["lastModified"] = appTime(600);
            entries[0] = entry;
            Content["passwords"] = entries;
        }));
        std::atomic<int> shown{0};
        // The hook refers to this round's counter and case, so it is set anew each time around.
        SyncPromptHooks().ShowSyncChangeList = [&](std::vector<TSyncItems> &Items, const QString &,
                                                   const QString &) {
            ++shown;
            for (TSyncItems &item : Items) {
                // The list shows the phone's version as the program would.
                EXPECT_TRUE(item.ShortText.contains(QStringLiteral("Cloud"))) << item.ShortText.toStdString();
                item.Action = c.Action;
            }
            return c.Confirm;
        };
        const int before = int(received().size());
        ASSERT_TRUE(syncOnce(1));
        EXPECT_EQ(shown.load(), c.Replace ? 0 : 1);
        // The phone's version is fetched by id in each case, even when the list is then cancelled:
        // the list needs its text, and the comparison its content.
        EXPECT_TRUE(commands().mid(before).contains("12/0"));
        auto here = entries();
        ASSERT_EQ(here.count("Cloud"), 1u);
        EXPECT_EQ(here["Cloud"]->GetFieldByID(PassPasswordFieldID), c.Program);
        auto phone = appRecords("passwords", "title");
        EXPECT_EQ(phone["Cloud"].value("password").toString(), c.Phone);
        // However the conflict ends, the pair remains one; neither version turns into a second
        // entry.
        EXPECT_EQ(mappings(AnSMapPasswords), 1);
    }
}

// What the user may not write keeps its version, and the phone gets that version back instead
// of a pair renewed over the phone's change, which would never come again.
TEST_F(AndroidPasswordsSyncTest, WhatTheUserMayNotWriteSendsItsOwnVersionBack)
{
    const qint64 entry = addEntry(QStringLiteral("Locked"), QStringLiteral("hal"), QStringLiteral("kept"));
    const qint64 group = addGroup(QStringLiteral("Shared"), 0, {QString::number(entry)});
    ASSERT_TRUE(startRun(passProfile()));
    ASSERT_TRUE(startApp(0, QJsonObject{})) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    ASSERT_EQ(mappings(AnSMapPasswords), 1);
    ASSERT_EQ(mappings(AnSMapPasswordGroups), 1);
    // The right to write is taken away directly in the tables, and after the first run, because
    // both items must already be paired. LastChanged is not touched, so only the phone's side
    // counts as changed and the way back cannot be explained by a change made here.
    for (const auto &[table, column, id] :
         {std::tuple{"PassEntries", "idPassEntry", entry}, std::tuple{"PassGroups", "idPassGroup", group}})
        db->ExecSQLStrings(1,
                           QStringLiteral("update %1 set WriteAccess=0 where %2=%3")
                               .arg(QLatin1String(table), QLatin1String(column))
                               .arg(id),
                           false, false);
    ASSERT_TRUE(restartAppWith([](QJsonObject &Content) {
        QJsonArray entries = Content.value("passwords").toArray();
        QJsonObject changed = entries[0].toObject();
        changed["password"] = "phone-change";
        changed["lastModified"] = appTime(600);
        entries[0] = changed;
        Content["passwords"] = entries;
        QJsonArray groups = Content.value("passwordGroups").toArray();
        QJsonObject renamed = groups[0].toObject();
        renamed["name"] = "Renamed";
        renamed["lastModified"] = appTime(600);
        groups[0] = renamed;
        Content["passwordGroups"] = groups;
    }));
    ASSERT_TRUE(syncOnce(1));
    auto here = entries();
    ASSERT_EQ(here.count("Locked"), 1u);
    // Makes sure the program sees the entry as read-only. Without that, the kept password below
    // would not show that the missing right was the reason.
    ASSERT_TRUE(here["Locked"]->StatusReadOnly());
    EXPECT_EQ(here["Locked"]->GetFieldByID(PassPasswordFieldID), QStringLiteral("kept"));
    EXPECT_EQ(groups().count("Shared"), 1u);
    // The phone held "phone-change" with a later date, yet ends with "kept". The same goes for the
    // group: its old name is back in place of "Renamed".
    EXPECT_EQ(appRecords("passwords", "title")["Locked"].value("password").toString(),
              QStringLiteral("kept"));
    EXPECT_EQ(appRecords("passwordGroups", "name").count("Shared"), 1u);
}

// Custom fields: an emptied value leaves the phone entry, a new phone field type makes a
// definition only for a user who may edit them, and never one of a name the program holds.
TEST_F(AndroidPasswordsSyncTest, CustomFieldsFollowTheRightToEditThem)
{
    struct TCase
    {
        const char *Name;
        bool MayEdit;
        bool DefinitionMade;
        int FieldMappings;
    };
    // The phone brings Code, unknown here, and PIN, which the program has too. With the right to
    // edit, both get a pair and Code a definition; without it, only PIN is paired, by its name.
    const TCase cases[] = {{"may edit", true, true, 2}, {"may not edit", false, false, 1}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        const qint32 pin = customField(QStringLiteral("PIN"));
        // Older than the phone's version, which the pair takes.
        const qint64 id = addEntry(QStringLiteral("Card"), QStringLiteral("ida"), QStringLiteral("x"),
                                   [](TPassEntry &Entry) { Entry.SetLastChanged(NowDateTime() - 1); });
        // Set after customField(), so PIN is created while definitions may still be edited and the
        // flag affects the run alone.
        ContactFieldsReadOnly = !c.MayEdit;
        const QJsonObject content{
            {"passwordTypes", QJsonArray{QJsonObject{{"id", 3002}, {"name", "Code"}},
                                         QJsonObject{{"id", 3003}, {"name", "PIN"}}}},
            {"passwords", QJsonArray{phoneEntry(21, "Card", "ida", "x",
                                                {{"additionalFields",
                                                  QJsonArray{QJsonObject{{"type", 3003}, {"value", "9876"}}}},
                                                 {"lastModified", appTime(-60)}})}}};
        ASSERT_TRUE(startRun(passProfile()));
        ASSERT_TRUE(startApp(0, content)) << app->Errors().toStdString();
        ASSERT_TRUE(syncOnce(1));
        EXPECT_EQ(mappings(AnSMapPasswordFieldTypes), c.FieldMappings);
        // The phone's PIN is the program's.
        EXPECT_EQ(phoneIdOf(AnSMapPasswordFieldTypes, pin), 3003);
        TPassEntryFieldList fields(db.get());
        fields.LoadAll();
        EXPECT_EQ(fields.IndexOfFieldByName(QStringLiteral("Code")) >= 0, c.DefinitionMade);
        auto here = entries();
        ASSERT_EQ(here.count("Card"), 1u);
        EXPECT_EQ(customValue(*here["Card"], QStringLiteral("PIN")), QStringLiteral("9876"));

        // Emptied here: the phone entry loses the field.
        ContactFieldsReadOnly = false;
        {
            TPassEntryList list(db.get(), false);
            list.Load(QString::number(id));
            ASSERT_EQ(list.Count(), 1);
            list.Get(0)->SetField(list.Fields().IndexOfField(pin, true), QString());
            list.Store(false);
        }
        ContactFieldsReadOnly = !c.MayEdit;
        // An empty function changes nothing, so the app comes back with the store it had and the
        // only change in this run is the emptied value here.
        ASSERT_TRUE(restartAppWith({}));
        ASSERT_TRUE(syncOnce(1));
        const QJsonObject card = appRecords("passwords", "title")["Card"];
        // A missing field and an empty array both pass, since a missing value converts to an empty
        // array.
        EXPECT_TRUE(card.value("additionalFields").toArray().isEmpty())
            << QJsonDocument(card).toJson().toStdString();
    }
}

// Deleted on one side, deleted on the other: a field type, a group and an entry the phone
// dropped leave the program, and a group and an entry the program dropped leave the phone.
TEST_F(AndroidPasswordsSyncTest, DeletionsOnEitherSideReachTheOther)
{
    // The names tell what will happen to each item. Stays holds all three entries, so its member
    // list has to shrink from both sides: 81 is deleted on the phone and 82 in the program, which
    // leaves 83.
    const QJsonObject content{
        {"passwordTypes", QJsonArray{QJsonObject{{"id", 3101}, {"name", "Seat"}},
                                     QJsonObject{{"id", 3102}, {"name", "Gate"}}}},
        {"passwordGroups",
         QJsonArray{
             QJsonObject{{"id", 71}, {"name", "Gone there"}, {"parentId", 0}, {"passwordIDs", ids({81})}},
             QJsonObject{{"id", 72}, {"name", "Gone here"}, {"parentId", 0}, {"passwordIDs", ids({82})}},
             QJsonObject{
                 {"id", 73}, {"name", "Stays"}, {"parentId", 0}, {"passwordIDs", ids({81, 82, 83})}}}},
        {"passwords",
         QJsonArray{phoneEntry(81, "Dropped there", "a", "1"), phoneEntry(82, "Dropped here", "b", "2"),
                    phoneEntry(83, "Kept", "c", "3")}}};
    ASSERT_TRUE(startRun(passProfile([](TThreadParam &p) { p.SetDeleteItems(true); })));
    ASSERT_TRUE(startApp(0, content)) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    ASSERT_EQ(entries().size(), 3u);
    ASSERT_EQ(groups().size(), 3u);
    {
        TPassGroupList list(db.get(), false);
        list.LoadAll();
        // DeleteItem() works on an item of its own list, so everything is loaded first and the
        // item is looked up by the id taken from groups() or entries(), whose pointers belong to
        // other lists.
        list.DeleteItem(list.FindItem(groups()["Gone here"]->idItem()), false, false);
        TPassEntryList entryList(db.get(), false);
        entryList.LoadAll();
        entryList.DeleteItem(entryList.FindItem(entries()["Dropped here"]->idItem()), false, false);
    }
    ASSERT_TRUE(restartAppWith([](QJsonObject &Content) {
        // Takes one record of each kind out of the store, which is how a deletion on the phone
        // appears to the run: a paired id that is no longer listed.
        for (const auto &[key, id] : {std::pair{"passwordTypes", 3101}, std::pair{"passwordGroups", 71},
                                      std::pair{"passwords", 81}}) {
            QJsonArray kept;
            for (const QJsonValue &value : Content.value(key).toArray())
                if (value.toObject().value("id").toInteger() != id)
                    kept.append(value);
            Content[key] = kept;
        }
        // The app takes a deleted entry out of its groups, which changes them.
        QJsonArray groups = Content.value("passwordGroups").toArray();
        for (int i = 0; i < groups.size(); ++i) {
            QJsonObject group = groups[i].toObject();
            QJsonArray members;
            for (const QJsonValue &id : group.value("passwordIDs").toArray())
                if (id.toInteger() != 81)
                    members.append(id);
            // Only a group that lost a member gets a new date. Stays goes from 81, 82, 83 to 82,
            // 83 and counts as changed; Gone here holds only 82 and stays as it was, so its
            // deletion in the program meets no change on the phone.
            if (members.size() != group.value("passwordIDs").toArray().size()) {
                group["passwordIDs"] = members;
                group["lastModified"] = appTime(60);
            }
            groups[i] = group;
        }
        Content["passwordGroups"] = groups;
    }));
    ASSERT_TRUE(syncOnce(1));

    auto here = entries();
    EXPECT_EQ(here.count("Dropped there"), 0u);
    EXPECT_EQ(here.count("Kept"), 1u);
    // The count also rules out that Dropped here, still on the phone when the run began, was
    // brought back into the program.
    EXPECT_EQ(here.size(), 1u);
    auto localGroups = groups();
    EXPECT_EQ(localGroups.count("Gone there"), 0u);
    ASSERT_EQ(localGroups.count("Stays"), 1u);
    EXPECT_EQ(localGroups.size(), 1u);
    EXPECT_EQ(localGroups["Stays"]->PassEntries(), QStringList{QString::number(here["Kept"]->idItem())});
    TPassEntryFieldList fields(db.get());
    fields.LoadAll();
    EXPECT_LT(fields.IndexOfFieldByName(QStringLiteral("Seat")), 0);
    EXPECT_GE(fields.IndexOfFieldByName(QStringLiteral("Gate")), 0);

    EXPECT_EQ(appRecords("passwords", "title").count("Dropped here"), 0u);
    auto phoneGroups = appRecords("passwordGroups", "name");
    EXPECT_EQ(phoneGroups.count("Gone here"), 0u);
    ASSERT_EQ(phoneGroups.count("Stays"), 1u);
    EXPECT_EQ(phoneGroups["Stays"].value("passwordIDs").toArray(), ids({83}));
    // The pairs of deleted items go as well: entries and groups fall from three to one, field
    // types from two to one. A pair left behind would keep pointing to a record that neither side
    // has.
    EXPECT_EQ(mappings(AnSMapPasswords), 1);
    EXPECT_EQ(mappings(AnSMapPasswordGroups), 1);
    EXPECT_EQ(mappings(AnSMapPasswordFieldTypes), 1);
}

// Private groups and entries stay on this computer; a group paired before it became private is
// neither deleted on the phone nor changed there.
TEST_F(AndroidPasswordsSyncTest, PrivateGroupsAndEntriesStayHome)
{
    const qint64 diary = addGroup(QStringLiteral("Diary"), 0, {});
    // Deletions are switched on so that the test can fail: a paired group that is held back from
    // the run could be mistaken for one deleted here and then be removed on the phone.
    ASSERT_TRUE(startRun(passProfile([](TThreadParam &p) { p.SetDeleteItems(true); })));
    ASSERT_TRUE(startApp(0, QJsonObject{})) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    ASSERT_EQ(appRecords("passwordGroups", "name").count("Diary"), 1u);
    const qint64 secret = addGroup(QStringLiteral("Secret"), 0, {});
    const qint64 hidden = addEntry(QStringLiteral("Hidden"), QStringLiteral("me"), QStringLiteral("h"));
    // Diary is already paired, while Secret and Hidden are new since the first run. Raising
    // LastChanged makes the items look edited, so that a run which ignored their privacy would
    // have a reason to send them.
    for (const auto &[table, column, id] :
         {std::tuple{"PassGroups", "idPassGroup", diary}, std::tuple{"PassGroups", "idPassGroup", secret},
          std::tuple{"PassEntries", "idPassEntry", hidden}})
        db->ExecSQLStrings(1,
                           QStringLiteral("update %1 set ReadAccess=0, LastChanged=LastChanged+1 where %2=%3")
                               .arg(QLatin1String(table), QLatin1String(column))
                               .arg(id),
                           false, false);
    // The program's option that keeps private items from leaving it.
    ItemModelSettings().ExportPrivate = false;
    ASSERT_TRUE(restartAppWith({}));
    ASSERT_TRUE(syncOnce(1));
    // The setting must stay off until the run is over. TearDown() restores it too, for the case
    // that one of the two ASSERTs above ends the test.
    ItemModelSettings().ExportPrivate = true;
    auto phoneGroups = appRecords("passwordGroups", "name");
    EXPECT_EQ(phoneGroups.count("Diary"), 1u) << "a paired group that became private is not deleted there";
    EXPECT_EQ(phoneGroups.count("Secret"), 0u);
    EXPECT_EQ(appRecords("passwords", "title").count("Hidden"), 0u);
    // Holding the items back must not cost the program anything: Diary and Secret are both still
    // here, and so is Hidden.
    EXPECT_EQ(groups().size(), 2u);
    EXPECT_EQ(entries().size(), 1u);
}

// Under the phone's direction an entry deleted here while the phone holds it comes back.
TEST_F(AndroidPasswordsSyncTest, TowardsTheProgramAnEntryDeletedHereIsRecreatedFromThePhone)
{
    const qint32 profile = passProfile([](TThreadParam &p) { p.SetDirection(sdToQRVL); });
    ASSERT_TRUE(startRun(profile));
    ASSERT_TRUE(startApp(0, QJsonObject{{"passwords", QJsonArray{phoneEntry(31, "Router", "jo", "r0uter")}}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    ASSERT_EQ(mappings(AnSMapPasswords), 1);
    ASSERT_EQ(entries().count("Router"), 1u);
    // The id is kept as a number because the entry is loaded again in a list of its own for the
    // deletion. The pair from the first run stays in the map.
    const qint64 id = entries()["Router"]->idItem();
    {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(id));
        ASSERT_EQ(list.Count(), 1);
        list.DeleteItem(list.Get(0), false, false);
    }
    ASSERT_TRUE(entries().empty());
    const int before = int(received().size());
    ASSERT_TRUE(syncOnce(2));
    // The phone's entry has not changed since the last run, so its content must be asked for by id
    // because it is gone here, not because of a newer date.
    EXPECT_TRUE(commands().mid(before).contains("12/0"));
    auto here = entries();
    ASSERT_EQ(here.count("Router"), 1u);
    EXPECT_EQ(here["Router"]->GetFieldByID(PassPasswordFieldID), QStringLiteral("r0uter"));
    // The recreated entry takes over the place of the old pair; a second mapping to the same phone
    // entry would make this two.
    EXPECT_EQ(mappings(AnSMapPasswords), 1);
}

// Notes go as plain text to an app of version 9 and as HTML from 10 on.
TEST_F(AndroidPasswordsSyncTest, NotesTravelByTheAppsVersion)
{
    // The text "a < b" tells the two forms apart: plain text keeps the sign, HTML has to write it
    // as &lt;. The version is given to the app as an option when it connects.
    for (const int version : {9, 10}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        addEntry(QStringLiteral("Note"), QStringLiteral("kim"), QStringLiteral("n"),
                 [](TPassEntry &Entry) { Entry.SetFieldByID(PassNotesFieldID, QStringLiteral("a < b")); });
        ASSERT_TRUE(startRun(passProfile()));
        ASSERT_TRUE(startApp(0, QJsonObject{})) << app->Errors().toStdString();
        ASSERT_TRUE(syncOnce(1, QStringLiteral("leave-on-end version=%1").arg(version)));
        const QString notes = appRecords("passwords", "title")["Note"].value("notes").toString();
        EXPECT_EQ(notes, version == 9 ? QStringLiteral("a < b") : QStringLiteral("a &lt; b"));
    }
}

// The stored master password is wrong: the prompt's answer reads the app's entries into the
// program; an empty answer ends the run with nothing of them.
TEST_F(AndroidPasswordsSyncTest, AWrongMasterPasswordIsAskedForAgain)
{
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right);
        TearDown();
        SetUp();
        asked.clear();
        // With no answers prepared, the prompt gets an empty answer in the second round.
        answers = right ? QStringList{AppMasterPass} : QStringList{};
        // Does not use passProfile(), which would store the right password; the run has to find
        // out that the stored one does not fit.
        const qint32 profile = addProfile({itPassEntry}, AppUUID, [](TThreadParam &p) {
            SetSecretSyncParam(p.Params(), QStringLiteral("MasterPass"), QStringLiteral("Apple"));
        });
        ASSERT_TRUE(startRun(profile));
        ASSERT_TRUE(
            startApp(0, QJsonObject{{"passwords", QJsonArray{phoneEntry(41, "Safe", "lu", "s3cret")}}}))
            << app->Errors().toStdString();
        ASSERT_TRUE(syncOnce(1));
        // Exactly one prompt in both rounds: a right answer is not asked for again, and an empty
        // one ends the run instead of repeating the question.
        EXPECT_EQ(asked, QStringList{QStringLiteral("prompt: ") + LangText(4247)});
        auto here = entries();
        if (right) {
            ASSERT_EQ(here.count("Safe"), 1u);
            EXPECT_EQ(here["Safe"]->GetFieldByID(PassPasswordFieldID), QStringLiteral("s3cret"));
        } else {
            EXPECT_TRUE(here.empty());
            // The last message is the same 4/2 that closes a normal run, so the program ends the
            // exchange in order rather than dropping the connection.
            EXPECT_EQ(commands().back(), QStringLiteral("4/2"));
        }
    }
}

// An app that leaves while the first pass waits for its entries, or while the changes go up,
// leaves nothing of that pass stored; the next run starts from there.
TEST_F(AndroidPasswordsSyncTest, AnAppLeavingInEitherPassLeavesNothingStored)
{
    // The first option makes the app leave when its entries are asked for, the second when changes
    // are sent to it. Each side needs an entry the other lacks, or one of these messages would not
    // occur.
    for (const char *how : {"close-on=12/0", "close-on=13/0"}) {
        SCOPED_TRACE(how);
        TearDown();
        SetUp();
        addEntry(QStringLiteral("Here"), QStringLiteral("mo"), QStringLiteral("h"));
        const QJsonObject content{
            {"passwordGroups",
             QJsonArray{
                 QJsonObject{{"id", 51}, {"name", "There"}, {"parentId", 0}, {"passwordIDs", ids({52})}}}},
            {"passwords", QJsonArray{phoneEntry(52, "There", "ned", "t")}}};
        ASSERT_TRUE(startRun(passProfile()));
        ASSERT_TRUE(startApp(0, content)) << app->Errors().toStdString();
        // The connection is started directly because the run will not finish; the test waits for
        // the disconnect instead.
        ASSERT_TRUE(app->Command(QByteArray("connect ") + how, "connected", 10000));
        ASSERT_TRUE(waitForDisconnect()) << thread->StatusText().toStdString();
        // Only the program's own entry is left. In the 13/0 round the phone's entry and group had
        // already been read, so their absence shows that the work of the first pass was taken back
        // together with the pairs.
        EXPECT_EQ(entries().size(), 1u);
        EXPECT_TRUE(groups().empty());
        EXPECT_EQ(mappings(AnSMapPasswords), 0);
        EXPECT_EQ(mappings(AnSMapPasswordGroups), 0);

        ASSERT_TRUE(syncOnce(1));
        EXPECT_EQ(entries().size(), 2u);
        EXPECT_EQ(groups().size(), 1u);
        EXPECT_EQ(mappings(AnSMapPasswords), 2);
        // Here and There, each once. A leftover from the broken run would show as a third entry on
        // the phone or as a duplicate here.
        EXPECT_EQ(appStore().value("passwords").toArray().size(), 2);
    }
}

// The app keeps a file's id as text and its bytes as Base64, since JSON strings cannot hold
// arbitrary bytes. An entry refers to the file by the same text in attachmentIDs.
QJsonObject phoneFile(int Id, const QString &Name, const QByteArray &Data)
{
    return QJsonObject{
        {"id", QString::number(Id)}, {"filename", Name}, {"data", QString::fromLatin1(Data.toBase64())}};
}

// A file on an entry here goes to the app with its bytes, one on the app's entry comes here
// whole, and the next run carries no file either way.
TEST_F(AndroidPasswordsSyncTest, FilesOfEntriesGoBothWaysAndTheNextRunCarriesNothing)
{
    const qint64 mail =
        addEntry(QStringLiteral("Mail"), QStringLiteral("ann"), QStringLiteral("m"), [](TPassEntry &Entry) {
            TAttachment *file = Entry.Attachments().AddNew();
            file->SetFileName(QStringLiteral("recovery.txt"));
            file->SetData(QByteArray("codes 1 2 3"));
        });
    // The length is given because the data contain a zero byte: without it the array would end
    // after the first four bytes, and the test would not notice a transfer that stops at a zero.
    const QByteArray card("\x89PNG\0card", 9);
    const QJsonObject content{
        {"passwords", QJsonArray{phoneEntry(7, "Bank", "bob", "b", {{"attachmentIDs", "90"}})}},
        {"attachments", QJsonArray{phoneFile(90, "card.png", card)}}};
    ASSERT_TRUE(startRun(passProfile()));
    ASSERT_TRUE(startApp(0, content)) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    auto local = entries();
    ASSERT_EQ(local.count("Bank"), 1u);
    const qint64 bank = local["Bank"]->idItem();
    // Files are read from the database by name, with their bytes, and kept to compare with the
    // state after the second run.
    const auto stored = storedFiles(bank);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->first, QStringLiteral("card.png"));
    EXPECT_EQ(stored.begin()->second, card);
    EXPECT_EQ(storedFiles(mail).size(), 1u);

    auto files = appRecords("attachments", "filename");
    ASSERT_EQ(files.size(), 2u) << QJsonDocument(appStore()).toJson().toStdString();
    ASSERT_EQ(files.count("recovery.txt"), 1u);
    EXPECT_EQ(QByteArray::fromBase64(files["recovery.txt"].value("data").toString().toLatin1()),
              QByteArray("codes 1 2 3"));
    // The new file's id on the phone must be entered in the entry it belongs to; a file that is
    // only stored would not be found from there.
    EXPECT_EQ(appRecords("passwords", "title")["Mail"].value("attachmentIDs").toString(),
              files["recovery.txt"].value("id").toString());
    // One pair for recovery.txt and one for card.png; the files of entries have a map of their
    // own.
    EXPECT_EQ(mappings(AnSAttachmentsMap(itPassEntry)), 2);

    const int before = int(received().size());
    ASSERT_TRUE(syncOnce(2));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    // No message for files is among them: the pairs are enough to tell that both files are already
    // on both sides.
    EXPECT_EQ(commands().mid(before), (QStringList{"4/7", "23/2", "12/2", "4/2"}));
    EXPECT_EQ(storedFiles(bank), stored);
    EXPECT_EQ(appRecords("attachments", "filename").size(), 2u);
    EXPECT_EQ(mappings(AnSAttachmentsMap(itPassEntry)), 2);
}

// The entries are committed before their files are asked for: an app that leaves while the data
// arrive leaves the entry without a file, and the next run fetches it whole.
TEST_F(AndroidPasswordsSyncTest, AnAppLeavingWhileTheFilesArriveStoresNoHalfFile)
{
    // Large enough for the connection to break while the data are under way.
    const QByteArray keys(4000, 'k');
    const QJsonObject content{
        {"passwords", QJsonArray{phoneEntry(30, "Vault", "vi", "v", {{"attachmentIDs", "91"}})}},
        {"attachments", QJsonArray{phoneFile(91, "keys.bin", keys)}}};
    ASSERT_TRUE(startRun(passProfile()));
    ASSERT_TRUE(startApp(0, content)) << app->Errors().toStdString();
    ASSERT_TRUE(app->Command("connect close-mid-data", "connected", 10000));
    ASSERT_TRUE(waitForDisconnect()) << thread->StatusText().toStdString();
    auto local = entries();
    ASSERT_EQ(local.count("Vault"), 1u);
    const qint64 vault = local["Vault"]->idItem();
    // The entry is there but neither a part of the file nor a pair for it. A stored pair would
    // mark the file as done, and the next run would not fetch it.
    EXPECT_TRUE(storedFiles(vault).empty());
    EXPECT_EQ(mappings(AnSAttachmentsMap(itPassEntry)), 0);

    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    const auto stored = storedFiles(vault);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->first, QStringLiteral("keys.bin"));
    // Compared byte for byte, so a file put together from the broken and the new transfer would be
    // noticed.
    EXPECT_EQ(stored.begin()->second, keys);
    EXPECT_EQ(mappings(AnSAttachmentsMap(itPassEntry)), 1);
}

// No log of the run holds the master password, the check text or a password field's value,
// masked or not.
TEST_F(AndroidPasswordsSyncTest, TheLogsHoldNoSecret)
{
    QTemporaryDir logs;
    const QString savedFolder = LogsFolder;
    LogsFolder = logs.path() + u'/';
    Settings::Sync.FullLogs = true;
    // Unusual texts, so that a match in the logs cannot be chance. They cover a password from each
    // side, a user name and notes.
    const QString secrets[] = {QStringLiteral("pw-local-Ünïq"), QStringLiteral("pw-phone-Qx7"),
                               QStringLiteral("user-phone-Zy"), QStringLiteral("notes-local-Wv")};
    addEntry(QStringLiteral("Local"), QStringLiteral("o"), secrets[0],
             [&](TPassEntry &Entry) { Entry.SetFieldByID(PassNotesFieldID, secrets[3]); });
    answers = QStringList{AppMasterPass};
    // A wrong password is stored so that the prompt and the second check also take place and can
    // leave traces in the logs.
    const qint32 profile = addProfile({itPassEntry}, AppUUID, [](TThreadParam &p) {
        SetSecretSyncParam(p.Params(), QStringLiteral("MasterPass"), QStringLiteral("Apple"));
    });
    ASSERT_TRUE(startRun(profile));
    ASSERT_TRUE(
        startApp(0, QJsonObject{{"passwords", QJsonArray{phoneEntry(61, "Phone", secrets[2], secrets[1])}}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    ASSERT_EQ(entries().size(), 2u);
    // Ends the run before the folder is switched back, so that its last lines still go to the
    // temporary folder and nothing is being written while the logs are read.
    thread.reset();
    LogsFolder = savedFolder;
    Settings::Sync.FullLogs = false;

    // The masked forms are computed with the same password the run used, so they are the texts
    // that would appear if a message were logged as it was sent.
    QStringList forbidden{AppMasterPass, iPSCheckText(), MaskFieldText(AppMasterPass, iPSCheckText())};
    for (const QString &secret : secrets)
        forbidden << secret << MaskFieldText(AppMasterPass, secret);
    // Every log, the packed ones read by an outside reader.
    QProcess reader;
    // The reader unpacks archives and writes everything to one output. Searching a packed file
    // directly would prove nothing, since compression hides the texts.
    reader.start(SystemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import os, sys, zipfile\n"
                                 "for root, _, files in os.walk(sys.argv[1]):\n"
                                 "    for name in files:\n"
                                 "        path = os.path.join(root, name)\n"
                                 "        if zipfile.is_zipfile(path):\n"
                                 "            with zipfile.ZipFile(path) as z:\n"
                                 "                for member in z.namelist():\n"
                                 "                    sys.stdout.buffer.write(z.read(member))\n"
                                 "        else:\n"
                                 "            sys.stdout.buffer.write(open(path, 'rb').read())\n"),
                  logs.path()});
    ASSERT_TRUE(reader.waitForFinished(30000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QByteArray all = reader.readAllStandardOutput();
    // The logs were written: the run's own words are there.
    ASSERT_TRUE(all.contains("PassEntriesSync1")) << all.left(2000).toStdString();
    for (const QString &secret : forbidden)
        EXPECT_FALSE(all.contains(secret.toUtf8())) << secret.toStdString();
}

} // namespace android_sync_passwords
