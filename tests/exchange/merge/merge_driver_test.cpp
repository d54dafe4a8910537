// The whole merge of two real files through its one entry, and the item-file import and export
// built on it.

#include "tests/exchange/merge/merge_fixture.h"

#include "exchange/merge/merge_driver.h"
#include "exchange/merge/merge_file_exchange.h"
#include "exchange/merge/merge_settings.h"

#include "items/core/database_params.h"
#include "items/core/sync_profiles.h"
#include "items/core/templates.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/pgp/pgp_store.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "db/db_password_change.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Tests the merge of whole files through MergeDatabases, the export and import of item files built
// on it, and the parameters, counters and summaries that go with them. The fixture has helpers
// that write one kind of record into a file and helpers that read a kind back from a newly opened
// list, mostly as sorted lines that compare as a whole. In an export first is the source; in an
// import it is the open database that receives. Rights, counters and hooks are program-wide, so a
// test has to set those it depends on.
class MergeDriver : public MergeTest
{
protected:
    void SetUp() override
    {
        MergeTest::SetUp();
        ProgramVersionText = QStringLiteral("12.1.0");
        Settings::Options.DBSameUserWarning = false;
        Settings::Files.FileClosed = true;
        Settings::Backup.Error = false;
        // Emptied before the parameter hooks are installed, and not after, so that no callback of
        // an earlier test remains and the new ones are not wiped.
        DatabaseHooks = {};
        InstallDatabaseParamHooks();
    }
    void TearDown() override
    {
        // Some tests install a lambda that refers to their local variables. Those are gone by now,
        // so the hooks are dropped before the base class takes down the files.
        DatabaseHooks = {};
        MergeTest::TearDown();
    }

    void merge(quint8 Mode, int ItemTypes, const QString &Filter = {})
    {
        MergeDatabases(*first, *second, Mode, ItemTypes, false, Filter, QString(), stQRVLSync);
    }

    // A file of our kind made by the creation code, in the test's folder; its path.
    QString newFile(const QString &Name)
    {
        // The folder is shared, so a fresh UUID keeps the file apart from those of other tests;
        // Name adds a readable ending.
        const QString path = s_dir->path() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + Name;
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value, which a
        // function with a result cannot do.
        EXPECT_TRUE(qrvltest::copySharedTestFile(s_made[1], path));
        return path;
    }

    int syncRows(TDB &DB, int Device)
    {
        // Counts the rows of one partner file, which the records know by its database id as the
        // device.
        return DB.ReadFieldAsInteger(
            QStringLiteral("select count(*) from SyncInfoView where SyncType=%1 and idDevice=%2")
                .arg(int(stQRVLSync))
                .arg(Device));
    }

    void addUser(TDB &DB, const QString &Name, bool FullAccess)
    {
        TUserList users(&DB);
        users.Load();
        TUser *user = users.AddNew();
        user->SetName(Name);
        user->SetFullAccess(FullAccess);
        user->SetActive(1);
        users.Store();
    }

    QStringList userLines(TDB &DB)
    {
        TUserList users(&DB);
        users.Load();
        QStringList out;
        // The suffix makes a change of rights visible in the line: BOB turning into BOB:full is a
        // difference, although the name is the same.
        for (int i = 0; i < users.Count(); ++i)
            out.append(users.Get(i)->Name() +
                       (users.Get(i)->FullAccess() ? QStringLiteral(":full") : QString()));
        out.sort();
        return out;
    }

    void addProfile(TDB &DB, const QString &Name, const QString &URL)
    {
        TThreadParamList list(&DB);
        TThreadParam *p = list.AddNew();
        p->SetSyncType(stCalDav);
        p->SetName(Name);
        p->SetURL(URL);
        // Login and password are filled in so that the export test has something that must stay
        // behind.
        p->SetLogin(QStringLiteral("someone"));
        p->SetPassword(QStringLiteral("s3cret"));
        // The start bit and the interval make this a profile with a schedule, not just an address.
        p->SetRun(ThreadRunBit(trOnStart));
        p->SetRunEvery(5);
        list.Store(false);
    }

    std::unique_ptr<TThreadParamList> profiles(TDB &DB)
    {
        auto list = std::make_unique<TThreadParamList>(&DB);
        list->LoadAll();
        return list;
    }

    void addKey(TDB &DB, qint64 Id, const QByteArray &Data)
    {
        TPGPKeyList keys(&DB);
        TPGPKey *key = keys.Add();
        key->idKey = Id;
        key->PublicData = Data;
        key->SetEmails({QStringLiteral("owner@example.org")});
        keys.StoreAll(false);
    }

    QStringList keyLines(TDB &DB)
    {
        TPGPKeyList keys(&DB);
        keys.LoadAll();
        QStringList out;
        // Id and key data stand in one line, so a key replaced under its old id shows just as an
        // added one does.
        for (int i = 0; i < keys.Count(); ++i)
            out.append(QString::number(keys.Get(i)->idKey) + u'=' +
                       QString::fromLatin1(keys.Get(i)->PublicData));
        out.sort();
        return out;
    }

    // Returns the id of the new list, which addToDo needs to put a to-do into it.
    qint64 addList(TDB &DB, const QString &Name)
    {
        TToDoListInfoList list(&DB);
        TTreeInfo *info = list.AddNew();
        info->SetName(Name);
        list.Store(false);
        return info->idTree();
    }

    qint64 addToDo(TDB &DB, qint64 List, const QString &Title)
    {
        TToDoList list(&DB, false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(Title);
        todo->SetidList(qint32(List));
        list.Store(false);
        return todo->idItem();
    }

    QStringList listNames(TDB &DB)
    {
        TToDoListInfoList lists(&DB);
        lists.Load();
        QStringList out;
        for (int i = 0; i < lists.Count(); ++i)
            out.append(lists.Items(i)->Name());
        out.sort();
        return out;
    }
};

// Two files with one id: the records of that device go in both, the first file gets a new id that
// is stored, and records of another device stay.
TEST_F(MergeDriver, IdClashDropsThatDevicesRecordsAndRenumbersTheFirst)
{
    const int shared = second->idDB();
    // The id is changed both in the stored row and in the open object, so that the file and idDB()
    // agree on the clash before the merge starts.
    first->ExecWriteSQL(1, QStringLiteral("update DBParams set ID=:P0"), shared, false);
    first->SetidDB(shared);
    // Each file gets one record for the clashing id and one for device 777. The second one shows
    // that rows are removed by device and not all together.
    for (TDB *db : {first.get(), second.get()}) {
        TSyncInfoList list(db, stQRVLSync);
        list.Load(shared, mkContacts);
        list.Add(11, 12, QString(), QString());
        list.Store(true, false);
        TSyncInfoList other(db, stQRVLSync);
        other.Load(777, mkContacts);
        other.Add(13, 14, QString(), QString());
        other.Store(true, false);
        // Makes sure there is a row to lose; otherwise the zero expected after the merge would
        // prove nothing.
        ASSERT_EQ(syncRows(*db, shared), 1);
    }
    addContact(*first, QStringLiteral("Ada"), QStringLiteral("Lovelace"));

    merge(MergeFirstToSecond, MergeContactsBit);

    EXPECT_NE(first->idDB(), shared);
    EXPECT_GE(first->idDB(), 1);
    // The new id must be in the file as well as in the object, or the next opening would bring the
    // clash back.
    EXPECT_EQ(first->ReadFieldAsInteger(QStringLiteral("select ID from DBParams")), first->idDB());
    EXPECT_EQ(syncRows(*first, shared), 0);
    EXPECT_EQ(syncRows(*second, shared), 0);
    EXPECT_EQ(syncRows(*first, 777), 1);
    EXPECT_EQ(syncRows(*second, 777), 1);
    // The merge went on as a first one.
    EXPECT_EQ(contactNames(*second), QStringList{QStringLiteral("Ada Lovelace")});
}

// No item group and no Filter: users, templates and the whole-database parameters travel, items do
// not.
TEST_F(MergeDriver, NoItemTypesStillCarriesTheSettingsOfTheWholeFile)
{
    // This contact is here to stay behind: with no item type chosen, it must not turn up in the
    // second file.
    addContact(*first, QStringLiteral("Ada"), QStringLiteral("Lovelace"));
    addUser(*first, QStringLiteral("ALICE"), false);
    TTemplateList templates(first.get());
    TTemplate *t = templates.AddNew();
    t->SetTemplateType(ttSearch);
    t->SetName(QStringLiteral("Unread"));
    t->SetText({QStringLiteral("Read=0")});
    templates.Store(false);
    WriteDatabaseParam(*first, QStringLiteral("Tags"), QStringLiteral("red,blue"));
    // Set in the second file alone, to see what a one-way merge does with a parameter its source
    // does not have.
    WriteDatabaseParam(*second, QStringLiteral("TagsShortcuts"), QStringLiteral("F5"));

    merge(MergeFirstToSecond, 0);

    EXPECT_TRUE(contactNames(*second).isEmpty());
    EXPECT_TRUE(userLines(*second).contains(QStringLiteral("ALICE")));
    TTemplateList copied(second.get());
    copied.LoadAll();
    ASSERT_EQ(copied.Count(), 1);
    EXPECT_EQ(copied.Get(0)->Name(), QStringLiteral("Unread"));
    EXPECT_EQ(copied.Get(0)->Text(), QStringList{QStringLiteral("Read=0")});
    EXPECT_EQ(ReadDatabaseParam(*second, QStringLiteral("Tags")), QStringLiteral("red,blue"));
    // Absent in the source: deleted in the target.
    EXPECT_TRUE(ReadDatabaseParam(*second, QStringLiteral("TagsShortcuts")).isEmpty());

    // Repeated: the user and the template are paired, not doubled.
    merge(MergeFirstToSecond, 0);
    EXPECT_EQ(userLines(*second).count(QStringLiteral("ALICE")), 1);
    // Loaded again, so that the count is what the file holds after the second merge and not what
    // the list read before it.
    copied.LoadAll();
    EXPECT_EQ(copied.Count(), 1);
}

// A user new to the file: stored there with its write right in its own mask bit, and its record names
// the stored id on both sides (not the 0 of a user not yet stored).
TEST_F(MergeDriver, ExportedUserIsPairedByItsStoredId)
{
    addUser(*first, QStringLiteral("ALICE"), false);
    merge(MergeFirstToSecond, 0);

    // Both lists are loaded after the merge, so the ids compared below are the stored ones.
    TUserList firstUsers(first.get()), secondUsers(second.get());
    firstUsers.Load();
    secondUsers.Load();
    const TUser *a = firstUsers.FindUserByName(QStringLiteral("ALICE"));
    const TUser *b = secondUsers.FindUserByName(QStringLiteral("ALICE"));
    ASSERT_TRUE(a && b);
    EXPECT_NE(b->WriteAccessMask(), 0);
    EXPECT_EQ(b->WriteAccessMask(), b->ReadAccessMask());
    std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkUsers, *first, *second, stQRVLSync);
    // FindLocal takes the id of the first file, and idRecord then gives the partner's id in the
    // second.
    const TSyncInfo *record = records->FindLocal(a->idUser());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->idRecord(), b->idUser());
    EXPECT_EQ(record->Hash(), 0);
}

// A crafted file: a full-access user named like a local one, a new user, a scheduled profile, a key
// with a stored key's id. Importing it leaves the open database's users, profiles and stored keys as
// they were; only a key new to it comes in. The offline switch is a plain setting and comes along.
TEST_F(MergeDriver, CraftedFileChangesNoUserProfileOrStoredKey)
{
    // BOB is in both files with different rights, so a merge that took over the imported user
    // would turn the line BOB into BOB:full.
    addUser(*first, QStringLiteral("BOB"), false);
    addUser(*second, QStringLiteral("BOB"), true);
    addUser(*second, QStringLiteral("MALLORY"), true);
    addProfile(*second, QStringLiteral("Nightly"), QStringLiteral("https://127.0.0.1:1/dav"));
    // Work exists on both sides with different addresses and Nightly in the second file alone,
    // which covers both overwriting a profile and adding one.
    addProfile(*first, QStringLiteral("Work"), QStringLiteral("https://127.0.0.1:2/dav"));
    addProfile(*second, QStringLiteral("Work"), QStringLiteral("https://127.0.0.1:3/evil"));
    // Id 4242 is in both files with different data and must keep the first file's; 5151 is new and
    // must come in.
    addKey(*first, 4242, "stored key");
    addKey(*second, 4242, "replacement");
    addKey(*second, 5151, "new key");
    WriteDatabaseParam(*second, QStringLiteral("OfflineMode"), QStringLiteral("1"));
    // Taken before the merge and compared as a whole afterwards, so an added user, a removed one
    // or a changed right would all show.
    const QStringList usersBefore = userLines(*first);

    merge(MergeSecondToFirst, ImportAllItemTypes);

    EXPECT_EQ(userLines(*first), usersBefore);
    auto list = profiles(*first);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0)->Name(), QStringLiteral("Work"));
    EXPECT_EQ(list->Get(0)->URL(), QStringLiteral("https://127.0.0.1:2/dav"));
    EXPECT_EQ(keyLines(*first),
              (QStringList{QStringLiteral("4242=stored key"), QStringLiteral("5151=new key")}));
    EXPECT_EQ(ReadDatabaseParam(*first, QStringLiteral("OfflineMode")), QStringLiteral("1"));
    // The users were still paired by login, for the access masks.
    EXPECT_GE(recordCount(*second, mkUsers) + recordCount(*first, mkUsers), 2);
}

// An export carries a profile but never its login or password.
TEST_F(MergeDriver, ProfileTravelsWithoutItsCredentials)
{
    addProfile(*first, QStringLiteral("Work"), QStringLiteral("https://127.0.0.1:2/dav"));

    merge(MergeFirstToSecond, 0);

    auto list = profiles(*second);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0)->URL(), QStringLiteral("https://127.0.0.1:2/dav"));
    // The interval has to survive, which shows that the profile itself was carried over and just
    // its login and password were left out.
    EXPECT_EQ(list->Get(0)->RunEvery(), 5);
    EXPECT_TRUE(list->Get(0)->Login().isEmpty());
    EXPECT_TRUE(list->Get(0)->Password().isEmpty());
}

TEST_F(MergeDriver, ExportRepeatedIntoTheSameFileWritesNothing)
{
    const qint64 ada = addContact(*first, QStringLiteral("Ada"), QStringLiteral("Lovelace"));
    addContact(*first, QStringLiteral("Not"), QStringLiteral("Chosen"));

    // The filter names Ada alone, so the second contact has to stay behind although its type is
    // chosen.
    ExportToDatabaseFile(*first, *second, MergeContactsBit, QString::number(ada), QString());
    EXPECT_EQ(MergedItemCounts[0], 1);
    EXPECT_EQ(contactNames(*second), QStringList{QStringLiteral("Ada Lovelace")});

    ExportToDatabaseFile(*first, *second, MergeContactsBit, QString::number(ada), QString());
    // Zero and not 1: each export starts its counters anew, and a contact that is already up to
    // date is counted as skipped.
    EXPECT_EQ(MergedItemCounts[0], 0);
    EXPECT_EQ(SkippedItemCounts[0], 1);
    EXPECT_EQ(contactNames(*second), QStringList{QStringLiteral("Ada Lovelace")});
}

TEST_F(MergeDriver, ExportWithNothingChosenMergesNothing)
{
    addContact(*first, QStringLiteral("Ada"), QStringLiteral("Lovelace"));
    addUser(*first, QStringLiteral("ALICE"), false);
    // A type is chosen but both selections are empty, and then not even the users travel. That
    // differs from merging with no type at all, which carries them.
    ExportToDatabaseFile(*first, *second, MergeContactsBit, QString(), QString());
    EXPECT_EQ(MergedItemCounts[0], 0);
    EXPECT_TRUE(contactNames(*second).isEmpty());
    EXPECT_FALSE(userLines(*second).contains(QStringLiteral("ALICE")));
}

// The open database's own file, however spelt, is refused as a target: a new-file export would
// otherwise delete the data it exports.
TEST_F(MergeDriver, ExportRefusesTheOpenDatabasesOwnFile)
{
    addContact(*first, QStringLiteral("Ada"), QStringLiteral("Lovelace"));
    const QFileInfo own(first->DatabaseName());
    ASSERT_TRUE(own.exists());
    // The error is compared with a language text, so a language has to be active before the calls.
    ActivateLanguage(
        RegisterLanguageFile(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages/English.lng")));
    // Without this check an empty error could equal an empty language text and the comparison
    // below would pass for the wrong reason.
    ASSERT_FALSE(LangText(1610).isEmpty());
    // Both spellings lead to one file but differ as texts, as /tmp/a.qrvl and /tmp/./a.qrvl do, so
    // comparing the strings would not be enough.
    const QString spellings[] = {own.filePath(), own.path() + QStringLiteral("/./") + own.fileName()};
    // Each spelling is tried as a new file and as an existing one, since both would make the open
    // database its own target.
    for (const QString &path : spellings)
        for (const bool newFile : {true, false}) {
            QString error;
            EXPECT_FALSE(OpenExportTarget(*first, path, newFile, false, &error)) << path.toStdString();
            EXPECT_EQ(error, LangText(1610)) << path.toStdString();
        }
    EXPECT_TRUE(own.exists());
    EXPECT_EQ(contactNames(*first), QStringList{QStringLiteral("Ada Lovelace")});
    // Another file is still a target.
    QString error;
    // The counter-check: a path to a different file must still open and leave the error empty.
    EXPECT_TRUE(OpenExportTarget(*first, newFile(QStringLiteral("-other.qrvl")), true, false, &error));
    EXPECT_TRUE(error.isEmpty());
}

// Importing the open database's own file merges nothing, whatever the spelling of its path.
TEST_F(MergeDriver, ImportRefusesTheOpenDatabasesOwnFile)
{
    addContact(*first, QStringLiteral("Ada"), QStringLiteral("Lovelace"));
    const QFileInfo own(first->DatabaseName());
    ASSERT_TRUE(own.exists());
    // Counted beforehand to show that the refused import left no sync records either.
    const int syncRows = first->ReadFieldAsInteger(QStringLiteral("select count(*) from SyncInfo"));
    const QString spellings[] = {own.filePath(), own.path() + QStringLiteral("/./") + own.fileName()};
    for (const QString &path : spellings)
        EXPECT_FALSE(ImportFromDatabaseFile(*first, path, MergeContactsBit | MergeNotesBit))
            << path.toStdString();
    EXPECT_EQ(contactNames(*first), QStringList{QStringLiteral("Ada Lovelace")});
    EXPECT_EQ(first->ReadFieldAsInteger(QStringLiteral("select count(*) from SyncInfo")), syncRows);
}

// A new file: the to-dos land in a copy of their own list and the placeholder list is gone.
TEST_F(MergeDriver, NewFileExportPutsToDosIntoCopiesOfTheirLists)
{
    const qint64 todo = addToDo(*first, addList(*first, QStringLiteral("Work")), QStringLiteral("Report"));
    const QString path =
        s_dir->path() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".qrvl");
    // Puts something that is no database at the target path, so the export has to replace the file
    // and cannot just open it.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file of that name");
    old.close();

    std::unique_ptr<TDatabase> target = OpenExportTarget(*first, path, true, false);
    ASSERT_TRUE(target);
    // The placeholder's id is kept, because DropExportContainer needs it to remove that list after
    // the export. The order is prepare, export, drop.
    const qint64 placeholder = PrepareExportContainer(*target, false);
    EXPECT_NE(placeholder, 0);
    ExportToDatabaseFile(*first, *target, MergeToDosBit, QString::number(todo), QString());
    DropExportContainer(*target, false, placeholder);

    EXPECT_EQ(MergedItemCounts[4], 1);
    // If the placeholder were still there, its name would stand in this list beside Work.
    EXPECT_EQ(listNames(*target), QStringList{QStringLiteral("Work")});
    TToDoList todos(target.get(), false);
    todos.LoadAll();
    ASSERT_EQ(todos.Count(), 1);
    EXPECT_EQ(todos.Get(0)->Title(), QStringLiteral("Report"));
}

// The new file receiving password entries gets the open database's data password and cipher.
TEST_F(MergeDriver, NewFileForPasswordsTakesTheDataPassword)
{
    ChangePassword(*first, QStringLiteral("Geheim!"), craTwofish_256, {});
    const QString path = newFile(QStringLiteral("-pass.qrvl"));
    // Answers each question with the right password, so opening a protected file does not stop the
    // test.
    DatabaseHooks.AskPasswordSimple = [](QString &Password, const QString &) {
        Password = QStringLiteral("Geheim!");
        return true;
    };
    std::unique_ptr<TDatabase> target = OpenExportTarget(*first, path, true, true);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->Password(), first->Password());
    EXPECT_EQ(target->CryptoAlg(), int(craTwofish_256));
    // Read with a query to show that the password's hash was stored in the file and not just set
    // on the open object.
    EXPECT_NE(target->ReadFieldAsInt64(QStringLiteral("select PasswordHash from DBParams")), 0);

    // Other exports leave a new file without one.
    std::unique_ptr<TDatabase> plain =
        OpenExportTarget(*first, newFile(QStringLiteral("-plain.qrvl")), true, false);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->Password().isEmpty());
}

// A file with a data password: asked through the open hook, a wrong answer asked again; cancel
// ends the import without merging.
TEST_F(MergeDriver, ImportAsksForTheFilesDataPassword)
{
    const QString path = newFile(QStringLiteral("-locked.qrvl"));
    {
        // The block closes this file before the import opens it under the same path.
        TDatabase locked;
        QString name = path;
        ASSERT_TRUE(locked.Open(name, QString()));
        addContact(locked, QStringLiteral("Grace"), QStringLiteral("Hopper"));
        ChangePassword(locked, QStringLiteral("Geheim!"), craRijndael_128, {});
    }
    // The hook hands these out in order: first the wrong one, then the right one, which makes two
    // questions. Once none is left it returns false, which counts as cancelling.
    QStringList answers{QStringLiteral("wrong"), QStringLiteral("Geheim!")};
    int asked = 0;
    DatabaseHooks.AskPasswordSimple = [&](QString &Password, const QString &) {
        if (asked >= answers.size())
            return false;
        Password = answers[asked++];
        return true;
    };
    ASSERT_TRUE(ImportFromDatabaseFile(*first, path, MergeContactsBit));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(contactNames(*first), QStringList{QStringLiteral("Grace Hopper")});
    EXPECT_EQ(MergedItemCounts[0], 1);

    // With no answers left, the hook cancels at the first question of the next import.
    answers.clear();
    asked = 0;
    // The successful import left a 1 here, so the counter is cleared; otherwise the zero below
    // could not show that nothing was merged.
    ClearMergeCounts();
    EXPECT_FALSE(ImportFromDatabaseFile(*first, path, MergeContactsBit));
    EXPECT_EQ(MergedItemCounts[0], 0);
}

// Opening the other file reads its signed-in user's rights; the open database's rights come back.
TEST_F(MergeDriver, ImportKeepsTheSignedInUsersRights)
{
    const QString path = newFile(QStringLiteral("-rights.qrvl"));
    // The rights are set to a mix that differs from full access, so that values taken over from
    // the other file's user would show.
    CurrentFullAccess = false;
    CategoriesReadOnly = true;
    CurrentWriteAccessMask = 2;
    ContactFieldsReadOnly = false;
    // No item type is chosen, since it is opening the file that touches the rights, not the items
    // in it.
    ASSERT_TRUE(ImportFromDatabaseFile(*first, path, 0));
    EXPECT_FALSE(CurrentFullAccess);
    EXPECT_TRUE(CategoriesReadOnly);
    EXPECT_EQ(CurrentWriteAccessMask, 2);
}

TEST_F(MergeDriver, ParameterFollowsTheModeAndAnEmptySourceDeletes)
{
    // Holds both files' values before the merge and the values expected after it.
    struct Case
    {
        quint8 Mode;
        QString First, Second, ExpectFirst, ExpectSecond;
    };
    const QString a = QStringLiteral("a"), b = QStringLiteral("b");
    // One way, the source's value replaces the target's: a and b become a and a, or b and b in the
    // other direction. Both ways leaves each value alone. In the last case the first file has no
    // value, so the second file's b goes away.
    for (const Case &c :
         {Case{MergeFirstToSecond, a, b, a, a}, Case{MergeSecondToFirst, a, b, b, b},
          Case{MergeBothWays, a, b, a, b}, Case{MergeFirstToSecond, QString(), b, QString(), QString()}}) {
        WriteDatabaseParam(*first, QStringLiteral("Locations"), c.First);
        WriteDatabaseParam(*second, QStringLiteral("Locations"), c.Second);
        MergeDatabaseParam(*first, *second, c.Mode, QStringLiteral("Locations"));
        EXPECT_EQ(ReadDatabaseParam(*first, QStringLiteral("Locations")), c.ExpectFirst) << int(c.Mode);
        EXPECT_EQ(ReadDatabaseParam(*second, QStringLiteral("Locations")), c.ExpectSecond) << int(c.Mode);
    }
}

TEST_F(MergeDriver, IdsAreAppendedOnlyWhenNotYetListedWhole)
{
    QString list = QStringLiteral("112,5");
    // 12 is appended although its digits occur in 112, because it is not listed as a whole id. 5
    // and 112 are there already and are passed over, and 7 is new.
    AppendUniqueIds(list, QStringLiteral("12,5,112,7"));
    EXPECT_EQ(list, QStringLiteral("112,5,12,7"));
}

// An event of a sync profile's calendar among local ones makes the export carry the profiles; a
// contact export or local events alone do not.
TEST_F(MergeDriver, ProfilesTravelOnlyWithASelectedEventOfTheirAccount)
{
    addProfile(*first, QStringLiteral("Team calendar"), QStringLiteral("https://127.0.0.1:4/dav"));
    // The profile's id serves as the account id of its calendars, which is how a calendar is tied
    // to a profile.
    const qint32 account = profiles(*first)->Get(0)->idThreadParam();
    // Makes a calendar in the given account and one event in it, and returns the event's id as
    // text for use in a filter. An event belongs to an account through its calendar, so the
    // calendar is stored first and its id handed on.
    const auto addEvent = [&](qint32 Account, const QString &Title) {
        TCalendarList calendars(first.get());
        calendars.LoadAll();
        TCalendar *calendar = calendars.AddNew();
        calendar->SetName(Title);
        calendar->SetidAccount(Account);
        calendars.Store(false);
        TTaskList events(first.get(), false);
        TTask *event = events.AddNew();
        event->SetTitle(Title);
        event->SetidCalendar(calendar->idCalendar());
        // Date and time are one number, with days before the point and the part of the day after
        // it: .4 is 9:36 and .5 is noon.
        event->SetStartTime(46091.4);
        event->SetEndTime(46091.5);
        events.Store(false);
        return QString::number(event->idItem());
    };
    const QString local = addEvent(1, QStringLiteral("Lunch")),
                  shared = addEvent(account, QStringLiteral("Review"));
    const QString contact =
        QString::number(addContact(*first, QStringLiteral("Ada"), QStringLiteral("Lovelace")));

    EXPECT_FALSE(SelectionInSyncAccounts(*first, *second, MergeFirstToSecond, MergeEventsBit, local));
    // A single event of the profile's account is enough, even when a local one is chosen with it.
    EXPECT_TRUE(
        SelectionInSyncAccounts(*first, *second, MergeFirstToSecond, MergeEventsBit, local + u',' + shared));
    // The id belongs to an event, but the mask asks for to-dos, so it must not count.
    EXPECT_FALSE(SelectionInSyncAccounts(*first, *second, MergeFirstToSecond, MergeToDosBit, shared));
    // Mode 2 reads the second file, which has no such event.
    EXPECT_FALSE(SelectionInSyncAccounts(*first, *second, MergeSecondToFirst, MergeEventsBit, shared));

    // The three merges write into the same second file, so those that must bring no profile come
    // before the one that must.
    merge(MergeFirstToSecond, MergeContactsBit, contact);
    EXPECT_EQ(profiles(*second)->Count(), 0);
    merge(MergeFirstToSecond, MergeEventsBit, local);
    EXPECT_EQ(profiles(*second)->Count(), 0);
    merge(MergeFirstToSecond, MergeEventsBit, local + u',' + shared);
    ASSERT_EQ(profiles(*second)->Count(), 1);
    EXPECT_EQ(profiles(*second)->Get(0)->Name(), QStringLiteral("Team calendar"));
}

// The summaries read the counters: every chosen type has its line, the passed-over part only when
// something was passed over.
TEST_F(MergeDriver, SummariesShowTheCountsOfTheChosenTypes)
{
    ActivateLanguage(
        RegisterLanguageFile(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages/English.lng")));
    // Filled by hand, without a merge, because the summaries work from the counters alone.
    MergedItemCounts[0] = 3;
    MergedItemCounts[3] = 2;
    SkippedItemCounts[3] = 1;
    MergedItemCounts[2] = 9; // notes: not chosen
    const QString import = DatabaseImportSummary(MergeContactsBit | MergeEventsBit);
    const QStringList lines = import.split(QStringLiteral("\r\n"));
    // One heading and one line for each of the two chosen types.
    ASSERT_EQ(lines.size(), 3) << import.toStdString();
    EXPECT_EQ(lines[0], LangText(1704));
    // Nothing was passed over for contacts, so their line ends after the first sentence.
    EXPECT_EQ(lines[1], LangText(3237).replace(QStringLiteral("%s"), CountWithLabel(3, 0)) + u'.');
    // One event was passed over, so a second sentence with that count follows on the same line.
    EXPECT_EQ(lines[2], LangText(3237).replace(QStringLiteral("%s"), CountWithLabel(2, 3)) +
                            QStringLiteral(". ") +
                            LangText(3238).replace(QStringLiteral("%s"), CountWithLabel(1, 3)) + u'.');
    // The notes counter is 9, but notes are not in the mask, so their count must not appear.
    EXPECT_FALSE(import.contains(CountWithLabel(9, 2)));

    // The argument is the index of one type and not a mask: 0 gives the line for contacts, with
    // their count of 3.
    EXPECT_EQ(DatabaseExportSummary(0),
              LangText(1705) + QStringLiteral("\r\n") + LangText(1742) + u' ' + CountWithLabel(3, 0) + u'.');
    // If the text had no place for the number, the replacements above would change nothing and
    // both sides would agree without a count.
    EXPECT_TRUE(LangText(3237).contains(QStringLiteral("%s")));
    ResetLanguages();
}

// The mail bit merges the accounts with their folders and the messages, and a mail-only merge
// brings no contacts.
TEST_F(MergeDriver, MailBitMergesAccountsFoldersAndMessages)
{
    qint32 inbox = 0;
    {
        TMailAccountList list(first.get());
        TMailAccount *account = list.AddNew();
        account->SetName(QStringLiteral("home"));
        account->CreateDefaultFolders();
        // The account and its folders are written in one transaction, which is committed before
        // the message that refers to them is stored.
        TWriteTransaction tr(*first, 1);
        account->Store(true);
        account->StoreFolders(true);
        tr.Commit();
        // The inbox id is read after the folders are stored, as the message and the later
        // comparison need the stored one.
        inbox = account->GetSpecialFolders(mftInbox);
        TMessageList messages(first.get());
        TMessage *m = messages.AddNew();
        m->SetidFolder(inbox);
        m->SetidAccount(account->idAccount());
        // A complete raw message: header lines, an empty line, then the body. The subject checked
        // after the merge comes from this text.
        m->SetSourceText(
            "From: ann@example.org\r\nSubject: travels\r\nMessage-ID: <d@example.org>\r\n\r\nbody\r\n");
        messages.Store(false);
    }
    // A contact that must not travel, because the merge below chooses mail alone.
    addContact(*first, QStringLiteral("Ann"), QStringLiteral("Stay"));

    merge(MergeFirstToSecond, MergeMailBit);

    TMessageList copied(second.get());
    copied.LoadAll();
    ASSERT_EQ(copied.Count(), 1);
    EXPECT_EQ(copied.Get(0)->Subject(), QStringLiteral("travels"));
    std::unique_ptr<TMergeRecords> folders = LoadMergeRecords(mkMailFolders, *first, *second, stQRVLSync);
    // The two inboxes may have different ids, so the copied message's folder is checked against
    // the record that pairs them and not against the number.
    EXPECT_TRUE(folders->FindIDs(inbox, copied.Get(0)->idFolder()));
    EXPECT_TRUE(contactNames(*second).isEmpty());
}

} // namespace
