// An Android profile's run on its own sync thread against the test app
// (tests/servers/fake_android.py) over 127.0.0.1, on a real database: the port, the checks of the
// hello, the steps of a run and their order, runs that break off, and the master password.

#include "sync/android/android_passwords.h"
#include "sync/android/android_phonebook.h"
#include "tests/sync/android/android_sync_run_rig.h"

#include <vector>

namespace {

using namespace androidrun;

TEST(AndroidSyncPortTest, AMissingOrBrokenPortIsTheDefault)
{
    const std::pair<const char *, quint16> cases[] = {{nullptr, 21114}, {"", 21114},      {"abc", 21114},
                                                      {"0", 21114},     {"70000", 21114}, {" 22000 ", 22000}};
    for (const auto &[value, expected] : cases) {
        SCOPED_TRACE(value ? value : "(none)");
        TStringList_ params;
        if (value)
            params.SetValue(QStringLiteral("Port"), QString::fromLatin1(value));
        EXPECT_EQ(AndroidSyncPort(params), expected);
    }
}

TEST_F(AndroidSyncRunTest, AProfileWithoutPortListensOn21114)
{
    if (freePort(AnSDefaultPort) == 0)
        GTEST_SKIP() << "another program holds port 21114";
    const qint32 profile =
        addProfile({}, AppUUID, [](TThreadParam &p) { p.Params().SetValue("Port", QString()); });
    ASSERT_TRUE(startRun(profile, AnSDefaultPort));
    if (thread->StatusText() == LangText(4254))
        GTEST_SKIP() << "another program took port 21114 meanwhile";
    ASSERT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    ASSERT_TRUE(startApp(AnSDefaultPort)) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_EQ(commands(), (QStringList{"4/7", "23/2", "4/2"}));
}

// A port another program holds leaves the thread idle with the text that says so.
TEST_F(AndroidSyncRunTest, APortInUseIsShownAndTheThreadIdles)
{
    const int holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr *>(&address), &size), 0);
    port = ntohs(address.sin_port);
    ASSERT_TRUE(startRun(addProfile({}, AppUUID), port));
    EXPECT_EQ(thread->StatusText(), LangText(4254));
    EXPECT_TRUE(thread->HintText().isEmpty()) << thread->HintText().toStdString();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return thread->Waiting(); }));
    EXPECT_FALSE(thread->Finished());
    thread.reset();
    ::close(holder);
}

// Only the paired app, and one recent enough, is synced with: any other is told to abort before
// the database is touched, and its leaving shows as a broken-off run.
TEST_F(AndroidSyncRunTest, OnlyThePairedRecentAppIsSynced)
{
    struct TCase
    {
        const char *Name;
        const char *DeviceID;
        const char *Switches;
        QStringList Commands;
        QStringList Asked;
    };
    const TCase cases[] = {
        {"paired", "A-7F3C", "", {"4/7", "23/2", "4/2"}, {}},
        {"another app", "A-7F3C", "uuid=B-0001", {"4/7", "4/6"}, {}},
        {"case differs", "a-7f3c", "", {"4/7", "4/6"}, {}},
        {"not paired", "", "", {"4/7", "4/6"}, {}},
        {"not paired, an app without id", "", "uuid=", {"4/7", "4/6"}, {}},
        {"an app too old", "A-7F3C", "version=8", {"4/7", "4/6"}, {"box: " + LangText(4250)}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        port = freePort();
        asked.clear();
        ASSERT_TRUE(startRun(addProfile({}, QString::fromLatin1(c.DeviceID))));
        ASSERT_TRUE(startApp()) << app->Errors().toStdString();
        ASSERT_TRUE(syncOnce(1, QStringLiteral("leave-on-end ") + c.Switches));
        EXPECT_EQ(commands(), c.Commands);
        if (c.Commands.last() == u"4/6") {
            // The app's leaving is seen once the box (if any) is closed.
            EXPECT_TRUE(qrvltest::waitUntil([&] { return thread->StatusText() == LangText(4292); }))
                << thread->StatusText().toStdString();
            EXPECT_EQ(asked, c.Asked);
            EXPECT_FALSE(finishedRecord());
        } else {
            EXPECT_TRUE(qrvltest::waitUntil([&] { return finishedRecord(); }));
            EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
            EXPECT_TRUE(asked.isEmpty());
        }
        thread.reset();
        app.reset();
    }
}

// The kinds this program does not carry yet are skipped: the run ends after the attachments, and
// without the attachments when the profile says so.
TEST_F(AndroidSyncRunTest, WithoutKindsToCarryTheRunEndsAfterTheAttachments)
{
    struct TCase
    {
        const char *Name;
        TItemTypes Kinds;
        const char *SyncAttachm;
        QStringList Commands;
        const char *Attachments;
    };
    const TItemTypes all{itContact, itTask, itToDo, itNote, itPassEntry};
    const TCase cases[] = {
        {"no kinds", {}, "1", {"4/7", "23/2", "4/2"}, "1"},
        {"every kind, none carried", all, "", {"4/7", "23/2", "4/2"}, "1"},
        {"no attachments", all, "0", {"4/7", "4/2"}, "0"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        port = freePort();
        ASSERT_TRUE(startRun(addProfile(c.Kinds, AppUUID, [&](TThreadParam &p) {
            p.Params().SetValue(QStringLiteral("SyncAttachm"), QString::fromLatin1(c.SyncAttachm));
        })));
        ASSERT_TRUE(startApp()) << app->Errors().toStdString();
        ASSERT_TRUE(syncOnce(1));
        const QJsonArray got = received();
        EXPECT_EQ(commands(), c.Commands);
        EXPECT_EQ(got.first().toObject().value("info").toObject().value("syncAttachments").toString(),
                  QString::fromLatin1(c.Attachments));
        thread.reset();
        app.reset();
    }
}

// The kinds go in their fixed order, each once its pass is through, and a second connection is a
// run of its own that does them all again.
TEST_F(AndroidSyncRunTest, KindsRunInOrderAndEachConnectionIsACompleteRun)
{
    QStringList started;
    AndroidKindPasses()[itPassEntry].Start = [&](TAndroidSync &Sync) {
        started << QStringLiteral("passwords");
        Sync.Server().RequestAllPasswords();
    };
    AndroidKindPasses()[itNote].Start = [&](TAndroidSync &Sync) {
        started << QStringLiteral("notes");
        Sync.Server().RequestAllNotes();
    };
    ASSERT_TRUE(startRun(addProfile({itPassEntry, itContact, itNote}, AppUUID, [](TThreadParam &p) {
        SetSecretSyncParam(p.Params(), QStringLiteral("MasterPass"), AppMasterPass);
    })));
    ASSERT_TRUE(startApp()) << app->Errors().toStdString();
    const QStringList run = {"4/7", "23/2", "15/2", "12/2", "4/2"};
    ASSERT_TRUE(syncOnce(1));
    EXPECT_EQ(commands(), run);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return finishedRecord(); }));
    ASSERT_TRUE(syncOnce(2));
    EXPECT_EQ(commands(), run + run);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    thread.reset();
    EXPECT_EQ(started, (QStringList{"notes", "passwords", "notes", "passwords"}));
}

TEST_F(AndroidSyncRunTest, TheRunReadsTheAppsCategoriesAndEvents)
{
    std::atomic<int> categories{-1}, events{-1};
    std::atomic<qint64> parent{0};
    AndroidKindPasses()[itTask].Start = [](TAndroidSync &Sync) { Sync.Server().RequestAllQRVLEvents(); };
    AndroidKindPasses()[itTask].Received = [&](TAndroidSync &Sync) {
        categories = Sync.QRVLEvents().QRVLCategoryCount();
        events = Sync.QRVLEvents().QRVLEventCount();
        if (const TAnSQRVLEvent *occurrence = Sync.QRVLEvents().FindQRVLEvent(31))
            parent = occurrence->idParent;
        Sync.KindDone(itTask);
    };
    ASSERT_TRUE(startRun(addProfile({itTask}, AppUUID)));
    const QJsonObject head{{"id", "30"},
                           {"subject", "Head"},
                           {"starts", "2030-01-01 08:00:00"},
                           {"ends", "2030-01-01 09:00:00"},
                           {"repeating", "1"},
                           {"idParent", "30"}};
    const QJsonObject occurrence{{"id", "31"},
                                 {"subject", "Moved"},
                                 {"starts", "2030-01-03 10:00:00"},
                                 {"ends", "2030-01-03 11:00:00"},
                                 {"repeating", "2"},
                                 {"idParent", "30"}};
    ASSERT_TRUE(
        startApp(0, QJsonObject{{"categories", QJsonArray{QJsonObject{{"id", "5"}, {"text", "Work"}}}},
                                {"events", QJsonArray{head, occurrence}}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_EQ(commands(), (QStringList{"4/7", "23/2", "18/2", "4/2"}));
    EXPECT_EQ(categories, 1);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(parent, 30);
}

TEST_F(AndroidSyncRunTest, TheRunReadsThePhonesOwnAddressBook)
{
    std::atomic<int> contacts{-1}, groups{-1};
    std::atomic<bool> inGroup{false};
    AndroidContactForms().PhoneBook.Start = [](TAndroidSync &Sync) { Sync.Server().RequestPhoneContacts(); };
    AndroidContactForms().PhoneBook.Received = [&](TAndroidSync &Sync) {
        contacts = Sync.PhoneBook().ContactCount();
        groups = Sync.PhoneBook().ContGroupCount();
        inGroup = contacts > 0 &&
                  Sync.PhoneBook().GetContact(0)->InGroup(Sync.PhoneBook().FindContGroup(7)) &&
                  Sync.PhoneBook().GetContact(0)->GroupCount() == 1;
        Sync.KindDone(itContact);
    };
    ASSERT_TRUE(startRun(addProfile({itContact}, AppUUID)));
    const QJsonObject ann{
        {"fields", QJsonObject{{"id", "3"}, {"contactId", "30"}, {"firstName", "Ann"}, {"groupID", "7"}}}};
    const QJsonObject bob{{"fields", QJsonObject{{"id", "4"}, {"contactId", "40"}, {"firstName", "Bob"}}}};
    ASSERT_TRUE(startApp(
        0, QJsonObject{{"groups",
                        QJsonArray{QJsonObject{{"fields", QJsonObject{{"id", "7"}, {"name", "Friends"}}}}}},
                       {"contacts", QJsonArray{ann, bob}}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_EQ(contacts, 2);
    EXPECT_EQ(groups, 1);
    EXPECT_TRUE(inGroup);
}

// The contacts kind runs the form the app's hello asks for: its own full contacts with
// "newContactsType", else the phone's address book; one run per connection, either way.
TEST_F(AndroidSyncRunTest, TheContactsKindRunsTheFormTheAppSpeaks)
{
    QStringList ran;
    AndroidContactForms().Full.Start = [&](TAndroidSync &Sync) {
        ran << QStringLiteral("full");
        Sync.Server().RequestAllQRVLContacts();
    };
    AndroidContactForms().PhoneBook.Start = [&](TAndroidSync &Sync) {
        ran << QStringLiteral("phone book");
        Sync.Server().RequestPhoneContacts();
    };
    ASSERT_TRUE(startRun(addProfile({itContact}, AppUUID)));
    ASSERT_TRUE(startApp()) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1, QStringLiteral("leave-on-end new-contacts")));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return finishedRecord(); }));
    ASSERT_TRUE(syncOnce(2));
    thread.reset();
    EXPECT_EQ(ran, (QStringList{"full", "phone book"}));
    EXPECT_EQ(commands(), (QStringList{"4/7", "23/2", "21/2", "4/2", "4/7", "23/2", "2/0", "4/2"}));
}

// A command that fails aborts the run with its message shown; an app that leaves before the end
// leaves 4292. Either way the next connection is served and a sound run clears the text.
TEST_F(AndroidSyncRunTest, ARunThatBreaksOffShowsWhyAndTheNextConnectionIsServed)
{
    struct TCase
    {
        const char *Switches;
        const char *Last;
        QString Status;
    };
    const TCase cases[] = {
        {"leave-on-end bad-count", "4/6",
         QStringLiteral("Transfered and received numbers of items do not match!")},
        {"close-on=23", "23/2", LangText(4292)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Switches);
        port = freePort();
        ASSERT_TRUE(startRun(addProfile({}, AppUUID)));
        ASSERT_TRUE(startApp()) << app->Errors().toStdString();
        ASSERT_TRUE(app->Command(QByteArray("connect ") + c.Switches, "connected", 10000));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return thread->StatusText() == c.Status; }))
            << thread->StatusText().toStdString();
        EXPECT_EQ(commands().last(), QString::fromLatin1(c.Last));
        EXPECT_FALSE(commands().contains("4/2"));
        EXPECT_FALSE(finishedRecord());

        const int before = int(commands().size());
        ASSERT_TRUE(syncOnce(commands().count("4/6") + 1));
        EXPECT_EQ(commands().mid(before), (QStringList{"4/7", "23/2", "4/2"}));
        EXPECT_TRUE(qrvltest::waitUntil([&] { return finishedRecord(); }));
        EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
        thread.reset();
        app.reset();
    }
}

// The master password of the app's passwords: the stored one is tried first (no box when it is
// wrong), the user is asked for another (the box first from the second time on), and what the
// user gave is kept enciphered in the profile.
TEST_F(AndroidSyncRunTest, TheMasterPasswordIsAskedForWhenTheStoredOneIsWrong)
{
    const QString prompt = QStringLiteral("prompt: ") + LangText(4247);
    const QString box = QStringLiteral("box: ") + LangText(93);
    struct TCase
    {
        const char *Name;
        // Stored through the options' profile page, or as an older plain value.
        QString Stored;
        bool Plain;
        const char *Switches;
        QStringList Answers;
        QStringList Asked;
        // What the profile holds afterwards.
        QString Kept;
        // The app's entry reached the run, unmasked.
        bool Read;
    };
    const TCase cases[] = {
        {"the stored one", AppMasterPass, false, "", {}, {}, AppMasterPass, true},
        {"an older plain one", AppMasterPass, true, "", {}, {}, AppMasterPass, true},
        {"wrong, then right", "Apple", false, "", {AppMasterPass}, {prompt}, AppMasterPass, true},
        {"wrong twice",
         "Apple",
         false,
         "",
         {"Pear", AppMasterPass},
         {prompt, box, prompt},
         AppMasterPass,
         true},
        {"wrong, then none", "Apple", false, "", {}, {prompt}, "Apple", false},
        {"no check from the app", "Apple", false, "check=empty", {}, {}, "Apple", false},
    };
    const QJsonObject appStore{
        {"passwords", QJsonArray{QJsonObject{{"id", 7}, {"title", "Bank"}, {"password", "app-secret ü"}}}}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        AndroidKindPasses()[itPassEntry].Start = [](TAndroidSync &Sync) {
            Sync.Server().RequestAllPasswords();
        };
        std::mutex readLock;
        QString read;
        AndroidKindPasses()[itPassEntry].Received = [&](TAndroidSync &Sync) {
            {
                std::lock_guard<std::mutex> guard(readLock);
                if (const TAnSPassword *entry = Sync.Passwords().FindPassword(7))
                    read = entry->Password;
            }
            Sync.KindDone(itPassEntry);
        };
        port = freePort();
        asked.clear();
        promptLimits.clear();
        answers = c.Answers;
        const qint32 profile = addProfile({itPassEntry}, AppUUID, [&](TThreadParam &p) {
            if (c.Plain)
                p.Params().SetValue(QStringLiteral("MasterPass"), c.Stored);
            else
                SetSecretSyncParam(p.Params(), QStringLiteral("MasterPass"), c.Stored);
        });
        ASSERT_TRUE(startRun(profile));
        ASSERT_TRUE(startApp(0, appStore)) << app->Errors().toStdString();
        ASSERT_TRUE(syncOnce(1, QStringLiteral("leave-on-end ") + c.Switches));
        EXPECT_EQ(commands(), (QStringList{"4/7", "23/2", "12/2", "4/2"}));
        {
            std::lock_guard<std::mutex> guard(readLock);
            EXPECT_EQ(read, c.Read ? QStringLiteral("app-secret ü") : QString());
        }
        EXPECT_EQ(asked, c.Asked);
        // The app masks with at most 255 bytes of key: the prompt takes no longer one.
        // As vectors: Qt's own comparison of two empty lists hands memcmp null pointers.
        EXPECT_EQ(std::vector<int>(promptLimits.begin(), promptLimits.end()),
                  std::vector<int>(size_t(c.Asked.count(prompt)), 255));
        const TStringList_ params = storedParams(profile);
        EXPECT_EQ(SecretSyncParam(params, QStringLiteral("MasterPass")), c.Kept);
        if (!c.Answers.isEmpty())
            EXPECT_NE(params.Value(QStringLiteral("MasterPass")), c.Kept)
                << "a typed password is kept enciphered";
        thread.reset();
        app.reset();
    }
}

// What the runs told the status window about their sessions, in order: false when one opened
// (the window is not to close itself), true when it closed.
class SessionsSeen : public ISyncStatusView
{
public:
    SessionsSeen() { current = this; }
    ~SessionsSeen() override { current = nullptr; }
    void ThreadAdded(TBaseSynchrThread *) override {}
    void ThreadToTop(TBaseSynchrThread *) override {}
    void ThreadRemoved(TBaseSynchrThread *) override {}
    void ClearClosedAfterError() override {}
    void SetWaitingHidden(bool Hidden) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        told.push_back(Hidden);
    }
    static std::vector<bool> Told()
    {
        if (!current)
            return {true, true, true}; // no window: matches no case
        std::lock_guard<std::mutex> guard(current->mutex);
        return current->told;
    }

    static inline SessionsSeen *current = nullptr;

private:
    std::mutex mutex;
    std::vector<bool> told;
};

// Between the app's replies the thread idles in its loop. A run under way keeps the status window
// open however it waits, and however it ends (4/2 or an abort with the app still there, the app
// gone, the thread stopped) the window is told at once, and once; an app turned away at its hello
// opens no session at all.
TEST_F(AndroidSyncRunTest, ARunInProgressKeepsTheStatusWindowOpenUntilItEnds)
{
    SyncFrameworkHooks().CreateStatusWindow = [] { return std::make_unique<SessionsSeen>(); };
    ASSERT_NE(OpenSyncRegistry(), nullptr);
    struct TCase
    {
        const char *Name;
        const char *DeviceID;
        const char *Switches;
        // The command the app gets last; none: the notes' pass sends nothing, so the run waits
        // for the app, which waits for us, until the thread is stopped.
        const char *Last;
        // Seen by the notes' pass, when it ran.
        std::vector<bool> InPass;
        std::vector<bool> Told;
    };
    const std::vector<bool> open = {false};
    const std::vector<bool> openAndClosed = {false, true};
    const TCase cases[] = {
        {"a complete run, the app stays", "A-7F3C", "", "4/2", open, openAndClosed},
        {"an app not paired", "", "leave-on-end", "4/6", {}, {}},
        {"the app leaves in the middle", "A-7F3C", "close-on=15", "15/2", open, openAndClosed},
        {"a command that fails, the app stays", "A-7F3C", "bad-count", "4/6", {}, openAndClosed},
        {"the thread stopped in the middle", "A-7F3C", "", nullptr, open, openAndClosed},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::mutex passMutex;
        std::vector<bool> inPass;
        bool passRan = false;
        AndroidKindPasses()[itNote].Start = [&](TAndroidSync &Sync) {
            {
                std::lock_guard<std::mutex> guard(passMutex);
                inPass = SessionsSeen::Told();
                passRan = true;
            }
            if (c.Last)
                Sync.Server().RequestAllNotes();
        };
        port = freePort();
        ASSERT_TRUE(startRun(addProfile({itNote}, QString::fromLatin1(c.DeviceID))));
        ASSERT_NE(SessionsSeen::current, nullptr);
        ASSERT_TRUE(SessionsSeen::Told().empty()) << "waiting for the app keeps nothing open";
        ASSERT_TRUE(startApp()) << app->Errors().toStdString();
        ASSERT_TRUE(app->Command(QByteArray("connect ") + c.Switches, "connected", 10000));
        if (c.Last) {
            ASSERT_TRUE(qrvltest::waitUntil([&] { return commands().contains(QString::fromLatin1(c.Last)); }))
                << commands().join(u' ').toStdString();
            // The session ends with the run, not only when the thread goes.
            EXPECT_TRUE(qrvltest::waitUntil([&] { return SessionsSeen::Told() == c.Told; }));
        } else {
            ASSERT_TRUE(qrvltest::waitUntil([&] {
                std::lock_guard<std::mutex> guard(passMutex);
                return passRan;
            }));
            // Idle in its loop, yet the run is under way.
            ASSERT_TRUE(qrvltest::waitUntil([&] { return thread->Waiting(); }));
            EXPECT_EQ(SessionsSeen::Told(), open);
        }
        thread.reset();
        app.reset();
        EXPECT_EQ(SessionsSeen::Told(), c.Told);
        {
            std::lock_guard<std::mutex> guard(passMutex);
            EXPECT_EQ(inPass, c.InPass);
        }
        // The next case starts with a fresh window.
        FreeSyncRegistry();
        ASSERT_NE(OpenSyncRegistry(), nullptr);
    }
}

} // namespace
