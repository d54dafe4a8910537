// A phone profile's run on its own sync thread against the test phone
// (tests/servers/fake_iphone.py) over 127.0.0.1, on a real database: pairing, the end of a run,
// contacts and groups both ways, and records the phone refuses.

#include "sync/iphone/iphone_sync.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "items/modules/contacts.h"
#include "sync/framework/sync_hooks.h"
#include "sync/framework/sync_thread.h"
#include "sync/iphone/iphone_contacts.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/sync/iphone/iphone_sync_rig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDateTime>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace {

using iphonetest::freePort;
using iphonetest::PhoneUUID;

class iPhoneSyncRunTest : public iphonetest::iPhoneSyncRig
{
};

QJsonObject twoContactsInAGroup()
{
    return {{"groups", QJsonArray{QJsonObject{{"id", 7}, {"name", "Family"}}}},
            {"contacts", QJsonArray{QJsonObject{{"recordId", 1},
                                                {"firstName", "Ada"},
                                                {"lastName", "Lovelace"},
                                                {"groupIds", QJsonArray{7}}},
                                    QJsonObject{{"recordId", 2},
                                                {"firstName", "Charles"},
                                                {"lastName", "Babbage"},
                                                {"groupIds", QJsonArray{7}}}}}};
}

TEST_F(iPhoneSyncRunTest, OnlyThePairedPhoneIsSyncedWith)
{
    struct TCase
    {
        const char *DeviceID;
        const char *Expected;
    };
    // An empty pairing matches no phone; a wrong one neither; only the paired phone is asked.
    const TCase cases[] = {
        {"", "4/6"}, {"0F3C-PHONE-8", "4/6"}, {"0f3c-phone-7", "4/6"}, {"0F3C-PHONE-7", "2/0"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.DeviceID);
        port = freePort();
        ASSERT_TRUE(startRun(addProfile({itContact}, QString::fromLatin1(c.DeviceID))));
        ASSERT_TRUE(startPhone(twoContactsInAGroup())) << phone->Errors().toStdString();
        ASSERT_TRUE(phone->Command("connect", "connected", 10000));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !commands().isEmpty(); }));
        EXPECT_EQ(commands().first(), QString::fromLatin1(c.Expected));
        thread.reset();
        phone.reset();
        if (QString::fromLatin1(c.Expected) == u"4/6")
            EXPECT_TRUE(storedNames().isEmpty());
    }
}

TEST_F(iPhoneSyncRunTest, AProfileWithoutKindsEndsTheRunAtOnce)
{
    ASSERT_TRUE(startRun(addProfile({itNote}, PhoneUUID)));
    ASSERT_TRUE(startPhone(twoContactsInAGroup())) << phone->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_EQ(commands(), QStringList{"4/2"});
}

TEST_F(iPhoneSyncRunTest, ContactsAndGroupsComeInAndGoOutFromTheMappings)
{
    ASSERT_TRUE(startRun(addProfile({itContact}, PhoneUUID)));
    ASSERT_TRUE(startPhone(twoContactsInAGroup())) << phone->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_EQ(storedNames(), (QStringList{"Ada Lovelace", "Charles Babbage"}));
    EXPECT_EQ(mappings(iPSMapContacts), 2);
    EXPECT_EQ(mappings(iPSMapContGroups), 1);
    {
        TContactList groups(db.get(), true, false, false);
        groups.LoadAccount(1);
        ASSERT_EQ(groups.Count(), 1);
        auto *group = dynamic_cast<TContactGroup *>(groups.Get(0));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetFieldByID(80), "Family");
        EXPECT_EQ(group->Contacts().size(), 2);
    }
    // Nothing was new here: the phone got no change batch.
    EXPECT_FALSE(commands().contains("3/0"));

    // A contact made here goes to the phone at the next connection; the two known ones are
    // found by their mappings and not made twice.
    {
        auto list = storedContacts();
        TContact *grace = list->AddNew();
        grace->SetFieldByID(1, QStringLiteral("Grace"));
        grace->SetFieldByID(2, QStringLiteral("Hopper"));
        list->Store(false);
    }
    ASSERT_TRUE(syncOnce(2));
    EXPECT_EQ(storedNames(), (QStringList{"Ada Lovelace", "Charles Babbage", "Grace Hopper"}));
    QStringList phoneNames;
    for (const QJsonValue &c : dump().value("contacts").toArray())
        phoneNames << c.toObject().value("firstName").toString();
    phoneNames.sort();
    EXPECT_EQ(phoneNames, (QStringList{"Ada", "Charles", "Grace"}));
    EXPECT_EQ(mappings(iPSMapContacts), 3);
}

TEST_F(iPhoneSyncRunTest, ARecordThePhoneRefusedIsNotDeletedLater)
{
    ASSERT_TRUE(startRun(addProfile({itContact}, PhoneUUID, sd2Way, true)));
    qint64 graceId = 0;
    {
        auto list = storedContacts();
        TContact *grace = list->AddNew();
        grace->SetFieldByID(1, QStringLiteral("Grace"));
        grace->SetFieldByID(2, QStringLiteral("Hopper"));
        list->Store(false);
        graceId = grace->idItem();
    }
    ASSERT_TRUE(startPhone({})) << phone->Errors().toStdString();
    // The phone takes the contact but gives no id for it.
    ASSERT_TRUE(syncOnce(1, "no-record-id"));
    EXPECT_EQ(mappings(iPSMapContacts), 0) << "a mapping without the phone's id";
    // The next run deletes what it finds mapped but gone from the phone: the refused contact must
    // not look like that.
    ASSERT_TRUE(syncOnce(2));
    EXPECT_GE(storedContacts()->IndexOfItem(graceId), 0);
}

// Ada in the phone's store, changed there a minute from now (UTC), with that last name.
QJsonObject adaChangedOnPhone(const QString &LastName)
{
    const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(60);
    const QJsonArray stamp{at.date().year(), at.date().month(),  at.date().day(),
                           at.time().hour(), at.time().minute(), at.time().second()};
    return {{"contacts",
             QJsonArray{QJsonObject{
                 {"recordId", 1}, {"firstName", "Ada"}, {"lastName", LastName}, {"dateModified", stamp}}}}};
}

TEST_F(iPhoneSyncRunTest, AContactChangedOnBothSidesIsDecidedByTheUserOrTheSetting)
{
    struct TCase
    {
        const char *Name;
        bool Replace; // "ConflictReplace"
        bool Confirm; // the user's OK
        int Action;
        // Ada's last name and company here, her company on the phone, after the runs.
        const char *LocalLast;
        const char *LocalCompany;
        const char *PhoneCompany;
        int Asked; // times the change list came, over two runs
    };
    const TCase cases[] = {
        {"phone wins", false, true, saTakePhone, "Phone", "", "", 1},
        {"local wins", false, true, saKeepLocal, "Lovelace", "Local Ltd", "Local Ltd", 1},
        {"cancelled: both stay and it comes back", false, false, saTakePhone, "Lovelace", "Local Ltd", "", 2},
        {"the later change wins unasked", true, true, saKeepLocal, "Phone", "", "", 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        port = freePort();
        const QString path = freshSchemaFile();
        ASSERT_FALSE(path.isEmpty());
        db = openAsSysdba(path);
        Settings::Sync.ConflictReplace = c.Replace;
        int asked = 0;
        SyncPromptHooks().ShowSyncChangeList = [&](std::vector<TSyncItems> &Items, const QString &Captions,
                                                   const QString &) {
            ++asked;
            EXPECT_EQ(Captions, "This computer\rMy phone");
            EXPECT_EQ(Items.size(), 1u);
            for (TSyncItems &item : Items) {
                EXPECT_NE(item.PhoneContact, nullptr);
                EXPECT_TRUE(item.ShortText.contains("Phone")) << item.ShortText.toStdString();
                item.Action = c.Action;
            }
            return c.Confirm;
        };
        ASSERT_TRUE(startRun(addProfile({itContact}, PhoneUUID)));
        ASSERT_TRUE(startPhone(
            {{"contacts",
              QJsonArray{QJsonObject{{"recordId", 1}, {"firstName", "Ada"}, {"lastName", "Lovelace"}}}}}));
        ASSERT_TRUE(syncOnce(1));
        ASSERT_EQ(mappings(iPSMapContacts), 1);
        // Both sides change Ada after the mapping was stored.
        {
            auto list = storedContacts();
            ASSERT_EQ(list->Count(), 1);
            list->Get(0)->SetFieldByID(21, QStringLiteral("Local Ltd"));
            list->Store(false);
        }
        phone.reset();
        ASSERT_TRUE(startPhone(adaChangedOnPhone("Phone")));
        ASSERT_TRUE(syncOnce(1));
        if (!c.Confirm) {
            phone.reset();
            ASSERT_TRUE(startPhone(adaChangedOnPhone("Phone")));
            ASSERT_TRUE(syncOnce(1));
        }
        EXPECT_EQ(asked, c.Asked);
        auto list = storedContacts();
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(list->Get(0)->GetFieldByID(2), QString::fromLatin1(c.LocalLast));
        EXPECT_EQ(list->Get(0)->GetFieldByID(21), QString::fromLatin1(c.LocalCompany));
        const QJsonObject phoneAda = dump().value("contacts").toArray().first().toObject();
        EXPECT_EQ(phoneAda.value("organization").toString(), QString::fromLatin1(c.PhoneCompany));
        thread.reset();
        phone.reset();
        SyncPromptHooks() = {};
    }
    Settings::Sync.ConflictReplace = false;
}

TEST_F(iPhoneSyncRunTest, APhoneGoneInTheMiddleOfASendLeavesNoMappingAndTheThreadWaits)
{
    ASSERT_TRUE(startRun(addProfile({itContact}, PhoneUUID)));
    qint64 graceId = 0;
    {
        auto list = storedContacts();
        TContact *grace = list->AddNew();
        grace->SetFieldByID(1, QStringLiteral("Grace"));
        list->Store(false);
        graceId = grace->idItem();
    }
    ASSERT_TRUE(startPhone({})) << phone->Errors().toStdString();
    ASSERT_TRUE(phone->Command("connect close-mid-batch", "connected", 10000));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return commands().contains("3/0"); }));
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return thread->GetStatusText().contains("Waiting for connection"); }));
    EXPECT_FALSE(thread->Finished());
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    EXPECT_EQ(mappings(iPSMapContacts), 0);
    EXPECT_GE(storedContacts()->IndexOfItem(graceId), 0);
    // The next connection syncs from there.
    ASSERT_TRUE(syncOnce(1));
    EXPECT_EQ(mappings(iPSMapContacts), 1);
    EXPECT_EQ(storedContacts()->Count(), 1);
}

TEST_F(iPhoneSyncRunTest, ATakenPortSaysSoAndTheThreadIdles)
{
    const int taken = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    thread = std::make_unique<TSynchrThread>(addProfile({itContact}, PhoneUUID), *db, false);
    thread->Start();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return thread->StatusText() == LangText(4254); }))
        << thread->StatusText().toStdString();
    EXPECT_FALSE(thread->Finished());
    EXPECT_TRUE(qrvltest::waitUntil([&] { return thread->Waiting(); }));
    thread.reset();
    ::close(taken);
}

TEST_F(iPhoneSyncRunTest, AnUnmappedContactPairsByNamesAndCompanyExactly)
{
    struct TCase
    {
        const char *First, *Last, *Company;
        bool Same;
    };
    // The phone's Ada Lovelace of no company against local versions.
    const TCase cases[] = {{"Ada", "Lovelace", "", true},
                           {"Ada", "Lovelace", "Engines Ltd", false},
                           {"ada", "Lovelace", "", false},
                           {"Ada", "Lovelace ", "", false},
                           {"Ada", "", "", false}};
    TiPSContactStore phoneStore;
    TiPSContact *record = phoneStore.AddContact();
    record->FirstName = QStringLiteral("Ada");
    record->LastName = QStringLiteral("Lovelace");
    record->Note = QStringLiteral("only on the phone");
    TContactList list(db.get(), false, false, false);
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.First) + "|" + c.Last + "|" + c.Company);
        TContact *contact = list.AddNew();
        contact->SetFieldByID(1, QString::fromLatin1(c.First));
        contact->SetFieldByID(2, QString::fromLatin1(c.Last));
        contact->SetFieldByID(21, QString::fromLatin1(c.Company));
        EXPECT_EQ(IsSameContactRecord(*record, *contact), c.Same);
    }
}

TEST(iPhoneSyncSettingsTest, APortThatDoesNotReadListensOnTheDefault)
{
    struct TCase
    {
        const char *Value;
        quint16 Port;
    };
    const TCase cases[] = {{"", 21113},   {"abc", 21113}, {"0", 21113},    {"70000", 21113},
                           {"-5", 21113}, {"4242", 4242}, {" 4243 ", 4243}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Value);
        TStringList_ params;
        params.Add(QStringLiteral("Port=") + QString::fromLatin1(c.Value));
        EXPECT_EQ(iPhoneSyncPort(params), c.Port);
    }
}

TEST(iPhoneSyncSettingsTest, DaysThatDoNotReadGiveTheDefault)
{
    TStringList_ params;
    params.Add(QStringLiteral("DateRangeFrom=0"));
    params.Add(QStringLiteral("DateRangeTo=x"));
    EXPECT_EQ(iPhoneSyncDays(params, QStringLiteral("DateRangeFrom"), 9125), 0);
    EXPECT_EQ(iPhoneSyncDays(params, QStringLiteral("DateRangeTo"), 9125), 9125);
}

} // namespace
