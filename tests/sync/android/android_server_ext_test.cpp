// The full item kinds of the server: record ids, the server info, the replies to the desktop's
// lists, the categories-only page and the master-password check, against a bare client.

#include "sync/android/android_server_ext.h"

#include "sync/iphone/iphone_scramble.h"
#include "tests/sync/android/android_server_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using androidtest::TBareClient;
using androidtest::TTestOutgoing;

// Two objects here answer to App: Rig.App is the server under test, while App on its own is the
// bare client that plays the phone's side. Each test case builds a fresh run, so no password,
// handler or received text carries over between cases.
struct TExtRun : androidtest::TGreetedApp
{
    TExtRun()
    {
        // A fixed version, which the server info test looks for in the bytes the client receives.
        Rig.App.WinVersion = QStringLiteral("8.2.1");
        App = std::make_unique<TBareClient>(Rig.Port());
    }
    // Serves until the app has Text among what it received.
    bool Got(const QByteArray &Text)
    {
        // The search covers everything received so far, so a text that came earlier matches at
        // once. Tests that wait for a new command clear Received first.
        return Rig.ServeUntil([&] {
            App->ReadWaiting();
            return App->Received.contains(Text);
        });
    }
};

// Builds one command as the app would send it; Body goes in as it stands, without escaping. For
// item pages the tests use id 1 for "more pages follow" and id 0 for the last page.
QByteArray page(int Type, int Id, const QByteArray &Body)
{
    return "<command><type>" + QByteArray::number(Type) + "</type><id>" + QByteArray::number(Id) + "</id>" +
           Body + "</command>";
}

TEST(AndroidServerExtTest, ElementIDIsTheRootsOwnFirstId)
{
    struct TCase
    {
        const char *Element;
        qint64 Expected;
    };
    // The depth of the id decides, not its position: an id inside a list is skipped even when it
    // comes before the root's own, so the fourth case gives 6 and not 5. No id at all gives -1, an
    // id that is no number gives 0, and 9000000000 shows that the value does not pass through 32
    // bits.
    const TCase cases[] = {
        {"<task><id>12</id><title>a</title></task>", 12},
        {"<task><title>a</title><id>9000000000</id><id>3</id></task>", 9000000000},
        {"<task><list><id>5</id></list></task>", -1},
        {"<task><list><id>5</id></list><id>6</id></task>", 6},
        {"<task><id>abc</id></task>", 0},
        {"<task/>", -1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Element);
        EXPECT_EQ(TAndroidServerExt::ElementID(c.Element), c.Expected);
    }
}

TEST(AndroidServerExtTest, TheServerInfoTellsTheVersionAndWhetherAttachmentsSync)
{
    // The flag is set before the greeting, and a closing command tag is awaited, so that the
    // checks look at a whole command and not at its first bytes.
    for (const bool noAttachments : {false, true}) {
        SCOPED_TRACE(noAttachments);
        TExtRun run;
        run.Rig.App.NoAttachments = noAttachments;
        ASSERT_TRUE(run.Greet());
        ASSERT_TRUE(run.Got("</command>"));
        EXPECT_TRUE(run.App->Received.contains("<qrvlWinVersion>8.2.1</qrvlWinVersion>"))
            << run.App->Received.data();
        EXPECT_TRUE(run.App->Received.contains(noAttachments ? "<syncAttachments>0</syncAttachments>"
                                                             : "<syncAttachments>1</syncAttachments>"))
            << run.App->Received.data();
    }
}

// A reply whose "statuses" leaves operations out settles them as done, whatever kind it is;
// a status of its own settles with its code, a bare opNum as done.
TEST(AndroidServerExtTest, AReplySettlesItsStatusesAndWhatItLeftOutAsDone)
{
    struct TCase
    {
        // The operation numbers are known only at run time, so each case builds its statuses from
        // the first of the three.
        const char *Name;
        // The statuses for the page's three opNums, from the first.
        std::function<QByteArray(qint64 First)> Statuses;
        // The code each record must end with, in the order the records were queued.
        qint64 Codes[3];
    };
    const TCase cases[] = {
        {"a code, a bare opNum, one left out",
         [](qint64 First) {
             // With First = 10 this answers 10 with code 3 and names 11 as a bare number; 12 is
             // missing. The records must then hold 3, 0 and 0.
             return "<statuses><status><opNum>" + QByteArray::number(First) +
                    "</opNum><code>3</code><description>full</description></status><status>" +
                    QByteArray::number(First + 1) + "</status></statuses>";
         },
         {3, 0, 0}},
        {"no status at all", [](qint64) { return QByteArray("<statuses></statuses>"); }, {0, 0, 0}},
        {"an empty element", [](qint64) { return QByteArray("<statuses/>"); }, {0, 0, 0}},
        {"a status for no pending operation",
         [](qint64 First) {
             // With First = 10 the number 60 belongs to no record and must change nothing, while
             // 12 gets code 7. 10 and 11 are left out and settle with 0.
             return "<statuses><status><opNum>" + QByteArray::number(First + 50) +
                    "</opNum><code>0</code></status><status><opNum>" + QByteArray::number(First + 2) +
                    "</opNum><code>7</code></status></statuses>";
         },
         {0, 0, 7}},
    };
    for (const TCase &c : cases) {
        for (int index = 0; index < TAndroidServerExt::kiCount; ++index) {
            TExtRun run;
            TAnSFullKind &kind = run.Rig.App.Kinds[index];
            SCOPED_TRACE(testing::Message() << c.Name << ", reply " << kind.ReplyType);
            ASSERT_TRUE(run.Greet());
            // This vector owns the records; Ops.Records holds plain pointers to them, so they have
            // to stay alive until the list has been sent and settled.
            std::vector<std::unique_ptr<TTestOutgoing>> records;
            for (int i = 0; i < 3; ++i) {
                records.push_back(std::make_unique<TTestOutgoing>());
                // A start value that no case expects, so a final 0 proves that the code was really
                // written.
                records.back()->ReplyCode = -5;
                kind.Ops.Records.push_back(records.back().get());
            }
            int sent = 0;
            kind.OnSent = [&](TAndroidServer *) { ++sent; };
            bool replied = false;
            // SendList runs this hook while it waits for the reply. The hook therefore has to do
            // both sides' work: it polls the server and then reads and answers as the app.
            run.Rig.App.OnProcessMessages = [&] {
                run.Rig.App.Poll(20);
                run.App->ReadWaiting();
                // Received is not cleared in this test, so the opNum stays in it; without the flag
                // every further call would send another reply.
                if (replied || !run.App->Received.contains("<opNum>"))
                    return;
                replied = true;
                // OpNum is the last number given out. With three records and OpNum at 12, the
                // numbers are 10, 11 and 12, so OpNum - 2 is the first.
                run.App->Send(page(kind.ReplyType, 0, c.Statuses(run.Rig.App.OpNum - 2)));
            };
            // By the time this returns the hook has sent the reply and the server has handled it,
            // so the checks below need no further serving.
            run.Rig.App.SendList(kind.ReplyType, kind.Ops, nullptr, true);
            EXPECT_TRUE(replied);
            EXPECT_FALSE(run.Rig.App.Waiting);
            EXPECT_TRUE(kind.Ops.Pending.empty());
            // The event belongs to the list as a whole: three records still raise it once.
            EXPECT_EQ(sent, 1);
            for (int i = 0; i < 3; ++i) {
                // Exactly one settlement per record: one that is named in the statuses must not be
                // settled again with those left out.
                EXPECT_EQ(records[size_t(i)]->Settled, 1) << i;
                EXPECT_EQ(records[size_t(i)]->ReplyCode, c.Codes[i]) << i;
            }
        }
    }
}

// Each kind's pages are read record by record into its readers (a field of the same name as the
// record is no record of its own), counted against the page's count and followed by the request
// for the next page; the last page raises the kind's event. A progress handler that stops ends
// the reading with 4/5.
TEST(AndroidServerExtTest, EachKindsPagesAreReadRecordByRecordAndAskedForInTurn)
{
    struct TCase
    {
        TAndroidServerExt::TKindIndex Kind;
        const char *Container;
        const char *Record;
    };
    const TCase cases[] = {
        {TAndroidServerExt::kiTasks, "tasks", "task"},
        {TAndroidServerExt::kiPasswords, "passwords", "password"},
        {TAndroidServerExt::kiNotes, "notes", "note"},
        {TAndroidServerExt::kiQRVLEvents, "qrvlEvents", "qrvlEvent"},
        {TAndroidServerExt::kiQRVLContacts, "contacts", "contact"},
        {TAndroidServerExt::kiAttachments, "attachments", "attachment"},
    };
    for (const TCase &c : cases) {
        for (const bool stop : {false, true}) {
            TExtRun run;
            TAnSFullKind &kind = run.Rig.App.Kind(c.Kind);
            SCOPED_TRACE(testing::Message() << kind.ItemType << (stop ? ", stopped" : ""));
            QList<qint64> read;
            // The reader gets the whole element of one record, and its id is noted to show which
            // records were read and in what order.
            kind.Readers[QString::fromLatin1(c.Record)].Read = [&](const QByteArray &Element) {
                read << TAndroidServerExt::ElementID(Element);
                return QString();
            };
            QList<std::pair<int, int>> progress;
            // Stop is passed by reference, so the handler's answer goes back through it. When stop
            // is true, the very first call ends the reading.
            kind.OnProgress = [&](int Done, int Total, bool &Stop) {
                progress << std::pair{Done, Total};
                Stop = stop;
            };
            int received = 0;
            kind.OnReceived = [&](TAndroidServer *) { ++received; };
            // Passwords are read once the app's check phrase matches ours.
            run.Rig.App.SetMasterPassword(QStringLiteral("Kiwi"));
            // Item type 11 is the passwords page, which needs the masked phrase on both of its
            // pages; the other kinds send none.
            const QByteArray check =
                kind.ItemType == 11
                    ? "<checkText>" + ScrambleField(QStringLiteral("Kiwi"), iPSCheckText()).toUtf8() +
                          "</checkText>"
                    : QByteArray();
            ASSERT_TRUE(run.Greet());
            ASSERT_TRUE(run.Got("</command>"));
            // Drops what came with the greeting, so that the matches below can come only from the
            // answer to the page.
            run.App->Received.clear();
            // A QByteArray and not a plain char pointer, because "<" + record below needs a class
            // type on one side to join the texts.
            const QByteArray record = c.Record;
            // For a task this gives <task><id>21</id><task>inner</task></task>. Were the inner
            // field taken for a record, the reader would also note -1, as that element has no id.
            const auto element = [&](int Id) {
                return "<" + record + "><id>" + QByteArray::number(Id) + "</id><" + record + ">inner</" +
                       record + "></" + record + ">";
            };
            // The count of 3 covers both pages, though this one holds two records.
            run.App->Send(page(kind.ItemType, 1,
                               "<count>3</count>" + check + "<" + c.Container + ">" + element(21) +
                                   element(22) + "</" + c.Container + ">"));
            // The line break and the two spaces are part of the match, so this also depends on how
            // the server lays out its commands.
            const QByteArray next =
                "<type>" + QByteArray::number(kind.RequestType) + "</type>\r\n  <id>1</id>";
            if (stop) {
                // Type 4 with id 5 is what the app is told when the reading is stopped.
                ASSERT_TRUE(run.Got("<type>4</type>\r\n  <id>5</id>")) << run.App->Received.data();
                EXPECT_EQ(read, QList<qint64>{21});
                // A stopped reading still raises the kind's event, so whoever waits for it is not
                // left waiting.
                EXPECT_EQ(received, 1);
                EXPECT_FALSE(run.App->Received.contains(next));
                continue;
            }
            ASSERT_TRUE(run.Got(next)) << run.App->Received.data();
            EXPECT_EQ(read, (QList<qint64>{21, 22}));
            // After the first page the event must still be outstanding, since the app announced
            // more.
            EXPECT_EQ(received, 0);
            run.App->Send(
                page(kind.ItemType, 0,
                     check + "<" + QByteArray(c.Container) + ">" + element(23) + "</" + c.Container + ">"));
            ASSERT_TRUE(run.Rig.ServeUntil([&] { return received == 1; }));
            EXPECT_EQ(read, (QList<qint64>{21, 22, 23}));
            // Done runs on across the pages, and the total stays at 3 although the second page
            // carries no count.
            EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
        }
    }
}

// The categories the to-dos need come in one page: the app's "more" does not lead on then; the
// same page for the events asks for the next.
TEST(AndroidServerExtTest, TheCategoriesForTheToDosAreOnePage)
{
    struct TCase
    {
        bool CategoriesOnly;
        const char *Request;
        bool NextPage;
    };
    // The first request differs too: id 0 for the categories alone, id 2 for all events. Both
    // cases then get the same page with id 1, so any difference afterwards comes from
    // CategoriesOnly.
    const TCase cases[] = {{true, "<type>18</type>\r\n  <id>0</id>", false},
                           {false, "<type>18</type>\r\n  <id>2</id>", true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.CategoriesOnly);
        TExtRun run;
        int received = 0;
        run.Rig.App.Kind(TAndroidServerExt::kiQRVLEvents).OnReceived = [&](TAndroidServer *) { ++received; };
        ASSERT_TRUE(run.Greet());
        if (c.CategoriesOnly)
            run.Rig.App.RequestQRVLEvents(QStringLiteral("none"), true);
        else
            run.Rig.App.RequestAllQRVLEvents();
        EXPECT_EQ(run.Rig.App.CategoriesOnly, c.CategoriesOnly);
        ASSERT_TRUE(run.Got(c.Request)) << run.App->Received.data();
        // Without this the first request would still be in Received, and the check that no further
        // type 18 was sent would fail.
        run.App->Received.clear();
        run.App->Send(
            page(17, 1, "<count>1</count><categories><category><id>4</id></category></categories>"));
        if (c.NextPage) {
            ASSERT_TRUE(run.Got("<type>18</type>\r\n  <id>1</id>")) << run.App->Received.data();
            EXPECT_EQ(received, 0);
        } else {
            ASSERT_TRUE(run.Rig.ServeUntil([&] { return received == 1; }));
            // Takes in whatever the server sent up to the event, so that the check for a missing
            // request looks at all of it.
            run.App->ReadWaiting();
            EXPECT_FALSE(run.App->Received.contains("<type>18</type>")) << run.App->Received.data();
        }
    }
}

// The app masks a fixed phrase with its master password; a page is read only when ours unmasks
// it. The handler may give another password, and giving none drops the page.
TEST(AndroidServerExtTest, APasswordPageIsReadOnlyWithTheAppsMasterPassword)
{
    // The last letter takes two bytes in UTF-8, so the comparison is also tried with a password
    // beyond ASCII.
    const QString appPassword = QStringLiteral("Kiwi-7é");
    // Stored in the table below is a pointer into this array, so it must outlive the cases.
    const QByteArray LongKey(300, 'k');
    struct TCase
    {
        const char *Name;
        const char *Stored;
        // What the handler gives, one answer per call; null: no handler.
        std::vector<const char *> Answers;
        // When set, the checkText element is sent without content.
        bool Empty;
        // Serves for two counters, the kind's event and the entries read, as the page holds one
        // entry.
        int Received;
        int Asked;
        bool WrongPassword;
        int EmptyEvents;
    };
    // In "wrong, then right" Apple fails and the handler gives Pear; that fails too, and the
    // second call gives the right one, hence two calls and one page read. Without a check phrase
    // the handler is not asked, even though the stored password is right.
    const TCase cases[] = {
        {"the stored one is right", "Kiwi-7é", {}, false, 1, 0, false, 0},
        {"wrong, no handler", "Apple", {}, false, 0, 0, true, 0},
        {"wrong, then right", "Apple", {"Pear", "Kiwi-7é"}, false, 1, 2, false, 0},
        {"wrong, then none", "Apple", {""}, false, 0, 1, false, 0},
        {"no check phrase", "Kiwi-7é", {"Kiwi-7é"}, true, 0, 0, false, 1},
        {"too long for the app, then right", LongKey.constData(), {"Kiwi-7é"}, false, 1, 1, false, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TExtRun run;
        TAndroidServerExt &server = run.Rig.App;
        int received = 0, asked = 0, empty = 0;
        server.Kind(TAndroidServerExt::kiPasswords).OnReceived = [&](TAndroidServer *) { ++received; };
        server.OnPasswordCheckEmpty = [&](TAndroidServer *) { ++empty; };
        // The handler is set only for cases with answers, since a wrong password without a handler
        // has to end in an error instead.
        if (!c.Answers.empty())
            server.OnAskPassword = [&](TAndroidServer *) {
                // The number of calls so far picks the answer, so a case has to list one for each
                // call it causes.
                server.SetMasterPassword(QString::fromUtf8(c.Answers[size_t(asked)]));
                ++asked;
            };
        // The entry's reader sees the page only once the check passed.
        int entries = 0;
        server.Kind(TAndroidServerExt::kiPasswords).Readers[QStringLiteral("password")].Read =
            [&](const QByteArray &) {
                EXPECT_TRUE(server.PasswordChecked);
                ++entries;
                return QString();
            };
        ASSERT_TRUE(run.Greet());
        server.SetMasterPassword(QString::fromUtf8(c.Stored));
        // Masked with the app's password and not with the stored one, which is what makes the
        // stored one right or wrong.
        const QByteArray check = c.Empty ? QByteArray() : ScrambleField(appPassword, iPSCheckText()).toUtf8();
        run.App->Send(page(11, 0,
                           "<count>1</count><checkText>" + check +
                               "</checkText><passwords><password><id>7</id><password>" +
                               ScrambleField(appPassword, QStringLiteral("secret")).toUtf8() +
                               "</password></password></passwords>"));
        // A page can end in an event, in an error or, when the handler gives an empty password, in
        // neither. The last condition catches that third end, which would otherwise leave nothing
        // to wait for.
        ASSERT_TRUE(run.Rig.ServeUntil([&] {
            return received + empty > 0 || !run.Rig.Errors.isEmpty() ||
                   (asked > 0 && server.MasterPassword.isEmpty());
        }));
        EXPECT_EQ(received, c.Received) << run.Rig.Lines.join(u'\n').toStdString();
        EXPECT_EQ(entries, c.Received);
        EXPECT_EQ(asked, c.Asked);
        EXPECT_EQ(empty, c.EmptyEvents);
        EXPECT_EQ(run.Rig.Errors.contains(QStringLiteral("Wrong password")), c.WrongPassword)
            << run.Rig.Errors.join(u'\n').toStdString();
        EXPECT_EQ(run.Rig.Logged(QStringLiteral("Empty checkText")), c.EmptyEvents);
    }
}

// The full log of the commands never holds the check phrase or a masked field.
TEST(AndroidServerExtTest, TheFullLogMasksThePasswordFields)
{
    TExtRun run;
    run.Rig.App.LogAllText = true;
    run.Rig.App.SetMasterPassword(QStringLiteral("Kiwi"));
    ASSERT_TRUE(run.Greet());
    const QByteArray check = ScrambleField(QStringLiteral("Kiwi"), iPSCheckText()).toUtf8();
    // The same masked text fills the username, password, url and notes below, so one search of the
    // log covers all four fields.
    const QByteArray secret = ScrambleField(QStringLiteral("Kiwi"), QStringLiteral("hunter2")).toUtf8();
    int received = 0;
    run.Rig.App.Kind(TAndroidServerExt::kiPasswords).OnReceived = [&](TAndroidServer *) { ++received; };
    run.App->Send(page(11, 0,
                       "<count>1</count><checkText>" + check +
                           "</checkText><passwords><password><id>7</id><title>Bank</title>"
                           "<username>" +
                           secret + "</username><password>" + secret + "</password><url>" + secret +
                           "</url><notes>" + secret + "</notes></password></passwords>"));
    ASSERT_TRUE(run.Rig.ServeUntil([&] { return received == 1; }));
    const QString log = run.Rig.Lines.join(u'\n');
    // The title is not masked and has to appear. This proves that the page's text was logged at
    // all; with an empty log the two checks that follow would pass without meaning anything.
    EXPECT_TRUE(log.contains(QStringLiteral("<title>Bank</title>"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QString::fromUtf8(check))) << log.toStdString();
    EXPECT_FALSE(log.contains(QString::fromUtf8(secret))) << log.toStdString();
    // The element itself stays in the log and only its content is replaced.
    EXPECT_TRUE(log.contains(QStringLiteral("<checkText>***</checkText>"))) << log.toStdString();
}

} // namespace
