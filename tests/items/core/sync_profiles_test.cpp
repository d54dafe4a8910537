// Sync profiles against a real database: the view fills the user, the login column keeps the
// password enciphered, and deleting a profile takes what it created along.

#include "items/core/kind_enabled.h"
#include "items/core/sync_profiles.h"

#include "bookkeeping_rows.h"
#include "tests/items/schema_database.h"

#include "app/utils/digests.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

using bookkeeping::exec;
using bookkeeping::exists;

// Runs sync profiles through store, reload and delete against a real database, and checks the
// login and parameter enciphering on plain strings without one. The fixture catches each stop
// request in a list. Its helper stores a profile, loads it again by id and hands out the reloaded
// object, so the tests start from what the tables hold. They then edit or delete through the
// profile list and read the rows back with SQL of their own. Both hooks set here live outside the
// fixture and have to be cleared before it goes.
class SyncProfiles : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because every test relies on the db it provides. The hook
        // captures this, so its life is tied to the fixture and ends in TearDown.
        SchemaDatabaseTest::SetUp();
        SetStopSyncThreadHook([this](int id) { stopped << id; });
    }
    void TearDown() override
    {
        // The stop hook refers to this fixture and would dangle once the test object is gone. The
        // kind hook is cleared here too and not in the test that sets it, since a failed ASSERT
        // leaves that test early.
        SetStopSyncThreadHook({});
        SetItemKindEnabledHook({});
        // The rows have to go while db is still open, so before the base class tears down. Without
        // this a later LoadAll could meet profiles of an earlier test.
        exec(*db, QStringLiteral("delete from Threads"), {});
        SchemaDatabaseTest::TearDown();
    }
    // A stored profile, loaded back.
    TThreadParam *storedProfile(TThreadParamList &list, const QString &params, TSyncType kind = stCalDav)
    {
        TThreadParam *p = list.AddNew();
        p->SetSyncType(kind);
        p->SetName(QStringLiteral("Work calendar"));
        p->SetURL(QStringLiteral("https://dav.example.org/cal/"));
        p->SetLogin(QStringLiteral("me@example.org"));
        // The space and the non-ASCII letter send the password through enciphering as more than
        // plain ASCII.
        p->SetPassword(QStringLiteral("s3cret pässword"));
        p->Params().SetText(params);
        p->Store(false);
        // The id is read before Load, and the profile is then looked up afresh instead of reusing
        // p. FindParam may give null, which callers check with ASSERT_NE.
        const qint32 id = p->idThreadParam();
        list.Load(id);
        return list.FindParam(id);
    }
    QString rawLogin(qint32 id)
    {
        // Reads the column past the profile class, so the test sees the text as stored and not the
        // deciphered password.
        return db->ReadFieldAsUTF8String(QStringLiteral("select Login from Threads where idThread=:P0"), id);
    }
    // Ids in the order the hook received them. Tests compare the whole list, so a second stop for
    // the same profile would fail as well.
    QList<int> stopped;
};

TEST(SyncLogin, PasswordIsEncipheredAndSplitAtTheFirstBar)
{
    struct Case
    {
        QString login, password;
    };
    // The password "with|bar" holds the separator itself: the login has to end at the first bar
    // and the rest must come back whole. "ABCDEF12" looks like hex digits and still has to return
    // as typed.
    const Case cases[] = {{"me", "pw"},        {"me", ""},     {"", "only password"},
                          {"ann", "with|bar"}, {"ünï", "ççç"}, {"hex", "ABCDEF12"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        const QString column = JoinSyncLogin(c.login, c.password);
        EXPECT_TRUE(column.startsWith(c.login + u'|'));
        // Every string contains the empty string, so this check would fail for an empty password
        // whatever the column held.
        if (!c.password.isEmpty())
            EXPECT_FALSE(column.contains(c.password));
        // Start values that no case uses, so a split that leaves its outputs untouched is noticed.
        QString login = "x", password = "y";
        SplitSyncLogin(column, login, password);
        EXPECT_EQ(login, c.login);
        EXPECT_EQ(password, c.password);
    }
    // Rows written before passwords were enciphered read as they stand, also a password made of hex
    // digits only that would decipher to something else.
    const char *const legacy[] = {"plain pw", "ABCDEF12", "00", "0123456789ABCDEF", ""};
    // The last entry makes the column "old|". The bar is there with nothing behind it, so the
    // password has to change from "y" to empty, unlike a column with no bar at all.
    for (const char *stored : legacy) {
        SCOPED_TRACE(stored);
        QString login, password = "y";
        SplitSyncLogin(QStringLiteral("old|") + QString::fromUtf8(stored), login, password);
        EXPECT_EQ(login, "old");
        EXPECT_EQ(password.toStdString(), stored);
    }
    // A column without "|" changes nothing.
    QString login = "old", password = "plain pw";
    SplitSyncLogin(QStringLiteral("nobar"), login, password);
    EXPECT_EQ(login, "old");
    EXPECT_EQ(password, "plain pw");
}

// Secret parameters never stand in a profile's Params as typed; older plain values still read, and
// other parameters stay as they are.
TEST(SyncLogin, SecretParamsAreEnciphered)
{
    struct Case
    {
        const char *name;
        const char *value;
        bool secret;
    };
    // The flag says whether the name counts as secret. "Port" and "idCalendar" go through the same
    // setter and getter but must stay readable in the text.
    const Case cases[] = {{"Password", "server pw", true},      {"DataPassword", "data 1", true},
                          {"MasterPass", "master|x", true},     {"AccessToken", "ya29.token", true},
                          {"RefreshToken", "1//refresh", true}, {"Port", "8080", false},
                          {"idCalendar", "42", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TStringList_ params;
        // A neighbouring line, there to show that writing a secret leaves the rest of the list
        // alone.
        params.SetValue(QStringLiteral("Other"), QStringLiteral("kept"));
        SetSecretSyncParam(params, QString::fromLatin1(c.name), QString::fromUtf8(c.value));
        EXPECT_EQ(IsSecretSyncParam(QString::fromLatin1(c.name)), c.secret);
        // Searches the whole text and not just the value, so a plain copy under another name would
        // be found too.
        EXPECT_EQ(params.Text().contains(QString::fromUtf8(c.value)), !c.secret);
        EXPECT_EQ(SecretSyncParam(params, QString::fromLatin1(c.name)).toStdString(), c.value);
        // Through the stored text, as a row of Threads carries it.
        TStringList_ reread;
        reread.SetText(params.Text());
        EXPECT_EQ(SecretSyncParam(reread, QString::fromLatin1(c.name)).toStdString(), c.value);
        EXPECT_EQ(reread.Value(QStringLiteral("Other")), QStringLiteral("kept"));
        // Setting the same secret again is no change.
        int changes = 0;
        // Attached after SetText, so filling the list is not counted and only the setter calls
        // below are.
        reread.OnChange = [&] { ++changes; };
        // The list holds the enciphered form while the caller passes the plain one. The setter has
        // to recognise them as equal, or each repeated assignment would mark a profile as
        // modified.
        SetSecretSyncParam(reread, QString::fromLatin1(c.name), QString::fromUtf8(c.value));
        EXPECT_EQ(changes, 0);
        // An empty value removes the line.
        SetSecretSyncParam(reread, QString::fromLatin1(c.name), QString());
        EXPECT_TRUE(reread.Value(QString::fromLatin1(c.name)).isEmpty());
        // The counter was 0 before the removal, so taking the line out reports exactly one change.
        EXPECT_EQ(changes, 1);
    }
    // A value written before secrets were enciphered reads as it stands, hex digits or not.
    for (const char *legacy : {"plain", "ABCDEF12", "00"}) {
        SCOPED_TRACE(legacy);
        TStringList_ params;
        params.SetValue(QStringLiteral("MasterPass"), QString::fromLatin1(legacy));
        EXPECT_EQ(SecretSyncParam(params, QStringLiteral("MasterPass")).toStdString(), legacy);
        // Writing it back enciphers it.
        SetSecretSyncParam(params, QStringLiteral("MasterPass"), QString::fromLatin1(legacy));
        EXPECT_NE(params.Value(QStringLiteral("MasterPass")).toStdString(), legacy);
        EXPECT_EQ(SecretSyncParam(params, QStringLiteral("MasterPass")).toStdString(), legacy);
    }
}

TEST_F(SyncProfiles, StoreAndLoadKeepEveryField)
{
    TThreadParamList list(db.get());
    TThreadParam *p = list.AddNew();
    p->SetSyncType(stCardDav);
    p->SetName(QStringLiteral("Contacts"));
    p->SetURL(QStringLiteral("https://dav.example.org/"));
    p->SetItemTypes(TItemTypes{itContact, itPassEntry});
    p->SetLogin(QStringLiteral("me"));
    p->SetPassword(QStringLiteral("top secret"));
    // The two bits together have to read back as 3, which the check on Run() below relies on.
    p->SetRun(ThreadRunBit(trOnStart) | ThreadRunBit(trOnExit));
    p->SetRunEvery(30);
    p->SetDirection(sdToQRVL);
    p->SetDeleteItems(false);
    p->Params().SetValue(QStringLiteral("Folder"), QStringLiteral("addressbook"));
    QThread::msleep(20); // a reload must keep the stored time, not stamp its own
    p->Store(false);
    EXPECT_FALSE(p->Modified());
    const qint32 id = p->idThreadParam();
    EXPECT_FALSE(rawLogin(id).contains(QStringLiteral("top secret")));

    // The password module is off: reading leaves its kind out, storing keeps it.
    SetItemKindEnabledHook([](TItemType k) { return k != itPassEntry; });
    // A second list on the same database, so the values below come from the row and not from the
    // object that wrote it.
    TThreadParamList again(db.get());
    again.LoadAll();
    TThreadParam *q = again.FindParam(id);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->SyncType(), stCardDav);
    EXPECT_EQ(q->Name(), "Contacts");
    EXPECT_EQ(q->URL(), "https://dav.example.org/");
    EXPECT_EQ(q->ItemTypes(), TItemTypes{itContact});
    // ItemTypes() is the stored set less the disabled kinds, and StoredItemTypes() is the full
    // set. Keeping both is what lets a later store write back a kind that is hidden at the moment.
    EXPECT_EQ(q->StoredItemTypes(), (TItemTypes{itContact, itPassEntry}));
    EXPECT_EQ(q->Login(), "me");
    EXPECT_EQ(q->Password(), "top secret");
    EXPECT_EQ(q->Run(), 3);
    EXPECT_EQ(q->RunEvery(), 30);
    EXPECT_EQ(q->Direction(), sdToQRVL);
    EXPECT_FALSE(q->DeleteItems());
    EXPECT_EQ(q->Params().Value(QStringLiteral("Folder")), "addressbook");
    // Leaving out the disabled kind while reading must not count as an edit, or merely loading
    // would cause a write.
    EXPECT_FALSE(q->Modified());
    // A TDateTime counts days and a day has 86400000 milliseconds, so the tolerance is 2 ms. The
    // 20 ms pause before the store is well beyond it, so a time stamped anew would show.
    EXPECT_NEAR(q->LastChanged(), p->LastChanged(), 1.0 / 86400000 * 2);

    // Only this field changes. The store then has to update the one row and still write both item
    // kinds, although the password kind is disabled.
    q->SetRunEvery(45);
    again.Store(false);
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from Threads where idThread=:P0"), id),
              1);
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select RunEvery from Threads where idThread=:P0"), id),
              45);
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select ItemTypes from Threads where idThread=:P0"), id),
              int(TItemTypes{itContact, itPassEntry}.bits()));
}

TEST_F(SyncProfiles, SettingAParamToItsValueIsNoChange)
{
    TThreadParamList list(db.get());
    TThreadParam *p = storedProfile(list, QStringLiteral("idCalendar=12\r\nColor=5"));
    ASSERT_NE(p, nullptr);
    ASSERT_FALSE(p->Modified());
    // Parameter names are matched without regard to case. Were they not, "IDCALENDAR" would add a
    // second line and set the modified mark.
    for (const char *name : {"idCalendar", "IDCALENDAR"})
        p->Params().SetValue(QLatin1String(name), QStringLiteral("12"));
    // Index 1 is the Color line, so this puts back the very text it holds.
    p->Params().Put(1, QStringLiteral("Color=5"));
    p->SetName(p->Name());
    EXPECT_FALSE(p->Modified());
    const TDateTime stamp = p->LastChanged();
    p->Params().SetValue(QStringLiteral("Color"), QStringLiteral("6"));
    EXPECT_TRUE(p->Modified());
    // Not a strict comparison, because the clock may not have moved on between the two edits.
    EXPECT_GE(p->LastChanged(), stamp);
}

TEST_F(SyncProfiles, KindZeroIsLoadedOnlyById)
{
    TThreadParamList list(db.get());
    TThreadParam *p = storedProfile(list, QString(), stUnknown);
    ASSERT_NE(p, nullptr);
    const qint32 id = p->idThreadParam();
    // LoadAll also drops the entry that storedProfile had loaded by id, hence the index of -1.
    list.LoadAll();
    EXPECT_EQ(list.IndexOfParam(id), -1);
    list.Load(id);
    EXPECT_EQ(list.IndexOfParam(id), 0);
}

TEST_F(SyncProfiles, DeleteTakesCalendarCategoryListAndMappingsAlong)
{
    struct Case
    {
        const char *what;
        bool color;
        qint32 account;
        bool calendarGoes;
    };
    // The calendar goes if the profile has a Color line or the calendar belongs to an account
    // other than 1. With account 1 and Color=255 it goes, with account 55 and no colour it goes,
    // with account 1 and no colour it stays.
    const Case cases[] = {{"with colour", true, 1, true},
                          {"no colour, own account", false, 55, true},
                          {"no colour, account 1", false, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 cal = bookkeeping::calendar(*db, c.account);
        // A calendar the profile does not name, in account 55 like the second case. It must
        // survive, so deleting goes by calendar and not by account.
        const qint64 keep = bookkeeping::calendar(*db, 55);
        TThreadParamList list(db.get());
        QString params = QStringLiteral("idCalendar=%1\r\n").arg(cal);
        if (c.color)
            params += QStringLiteral("Color=255\r\n");
        TThreadParam *p = storedProfile(list, params, stiCalFeed);
        ASSERT_NE(p, nullptr);
        const qint32 id = p->idThreadParam();
        TSyncInfoList mappings(db.get(), stiCalFeed);
        // Loading by the profile's id comes before Add, so that the new mapping is stored under
        // that profile.
        mappings.Load(id, 0);
        mappings.Add(1, 900, "uid", "");
        mappings.Store(false, false);

        // The cases share one fixture, so the id noted by the previous round has to go first.
        stopped.clear();
        EXPECT_TRUE(list.DeleteParam(id));
        EXPECT_EQ(stopped, QList<int>{id});
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(exists(*db, cal), !c.calendarGoes);
        EXPECT_TRUE(exists(*db, keep));
        // Reads the mappings from the database again, since the list still holds the one added
        // above.
        mappings.Load(id, 0);
        EXPECT_EQ(mappings.Count(), 0);
        EXPECT_EQ(
            db->ReadFieldAsInteger(QStringLiteral("select count(*) from Threads where idThread=:P0"), id), 0);
    }
}

TEST_F(SyncProfiles, ParamValuesThatAreNotIdsDeleteNothing)
{
    const qint64 cal = bookkeeping::calendar(*db, 55);
    const qint64 other = bookkeeping::calendar(*db, 55);
    TThreadParamList list(db.get());
    // The value starts with a real calendar id and Color is set, so a lenient reader would delete
    // that calendar. Pasted into a statement as it stands, "or 1=1" would match every row.
    TThreadParam *p = storedProfile(
        list, QStringLiteral("idCalendar=%1 or 1=1\r\nColor=1\r\nCategoryID=0 or 1=1\r\nTreeID=x").arg(cal));
    ASSERT_NE(p, nullptr);
    // The profile itself still goes, and only the unusable parameters are passed over.
    EXPECT_TRUE(list.DeleteParam(p->idThreadParam()));
    EXPECT_TRUE(exists(*db, cal));
    EXPECT_TRUE(exists(*db, other));
    EXPECT_GT(db->ReadFieldAsInteger(QStringLiteral("select count(*) from Categories")), 0);
}

TEST_F(SyncProfiles, DeletingAnUnknownProfileStopsNothing)
{
    TThreadParamList list(db.get());
    // With no such profile the result is false and the stop hook is not called.
    EXPECT_FALSE(list.DeleteParam(4242));
    EXPECT_TRUE(stopped.isEmpty());
}

} // namespace
