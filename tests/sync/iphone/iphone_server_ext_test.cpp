// The to-do and password protocol against the test phone (tests/servers/fake_iphone.py) over
// 127.0.0.1: to-dos in parts ordered by level, the master-password check, change batches with
// their statuses, and a log that keeps no password.

#include "sync/iphone/iphone_scramble.h"
#include "sync/iphone/iphone_server_ext.h"
#include "tests/sync/iphone/iphone_server_rig.h"

#include <gtest/gtest.h>

namespace {

using TRun = iphonetest::TPhoneRun<TiPhoneServerExt>;

// The ö keeps the key from being plain ASCII, so the two sides must agree on its encoding before
// the check text can match.
const QString Master = QString::fromUtf8("Sesam-öffne-dich 7");

// A to-do as the phone stores it. Lists and parents are named by their recordId, so task("T1a",
// "L1", "T1") is "Do T1a" in list L1 under T1. Without Parent it stands at the top level.
QJsonObject task(const QString &Id, const QString &List, const QString &Parent = QString())
{
    return {{"recordId", Id}, {"subject", "Do " + Id}, {"listId", List}, {"parentId", Parent}};
}

QJsonObject password(int I)
{
    return {{"recordId", QStringLiteral("P%1").arg(I)},
            {"title", QStringLiteral("Bank %1").arg(I)},
            {"groupId", "G1"},
            {"password", QString::fromUtf8("pw-Ünïcode-%1").arg(I)},
            {"username", QStringLiteral("user%1").arg(I)},
            {"url", QStringLiteral("https://bank%1.example").arg(I)},
            {"notes", QStringLiteral("PIN hint %1").arg(I)}};
}

// Two groups, the sub-group first, and Count passwords, all under the phone's master password.
QJsonObject passwordPhone(int Count, const QString &Key = Master)
{
    // With Count 0 the array stays empty but the groups and the key are still there, which is what
    // the sending test starts from.
    QJsonArray passwords;
    for (int i = 1; i <= Count; ++i)
        passwords.append(password(i));
    return {{"masterPassword", Key},
            {"passwordGroups",
             QJsonArray{QJsonObject{{"recordId", "G1"}, {"title", "Money"}, {"parentId", ""}},
                        QJsonObject{{"recordId", "G2"}, {"title", "Cards"}, {"parentId", "G1"}}}},
            {"passwords", passwords}};
}

// Gives the ids in the order the documents came. toInt() turns a missing or non-numeric id into 0,
// so a 0 in an expected list is also what a document without an id would give.
QList<int> ids(const QList<QJsonObject> &Documents)
{
    QList<int> found;
    for (const QJsonObject &document : Documents)
        found << document.value("id").toInt();
    return found;
}

TEST(iPhoneServerExtTest, AMatchingCheckTextOpensThePasswordsPartByPart)
{
    // The second argument is the part size: five passwords, two to a part, come as 2, 2 and 1.
    TRun run(passwordPhone(5), 2);
    ASSERT_TRUE(run.Phone->Started()) << run.Phone->Errors().toStdString();
    ASSERT_TRUE(run.Connect());
    int received = 0;
    QList<int> done;
    run.Rig.Phone.OnPasswordsReceived = [&](TiPhoneServerExt *) { ++received; };
    // Done is a running total and not the size of the part, so the three parts report 2, 4 and 5
    // while Total stays at 5.
    run.Rig.Phone.OnPasswordsReceiveProgress = [&](int Done, int Total, bool &) {
        done << Done;
        EXPECT_EQ(Total, 5);
    };
    run.Rig.Phone.OnWrongPassword = [&](TiPhoneServerExt *) { ADD_FAILURE() << "the check text matches"; };
    run.Rig.Phone.RequestPasswords(Master);
    ASSERT_TRUE(run.Rig.ServeUntil([&] { return received > 0; })) << run.Rig.Errors.join("; ").toStdString();
    // The callback belongs to the whole transfer. Three parts came in, yet it ran once.
    EXPECT_EQ(received, 1);
    EXPECT_TRUE(run.Rig.Phone.PasswordChecked);
    EXPECT_EQ(done, (QList<int>{2, 4, 5}));
    EXPECT_EQ(ids(run.Received(12)), (QList<int>{2, 0, 1})) << "12/0 after the check, 12/1 after that";
    ASSERT_EQ(run.Rig.Phone.PasswordCount(), 5);
    // Index 4 is the lone entry of the third part, so its readable fields show that the key still
    // serves after the first part is done.
    const TiPSPassword *last = run.Rig.Phone.GetPassword(4);
    EXPECT_EQ(last->Title, "Bank 5");
    EXPECT_EQ(last->Password, QString::fromUtf8("pw-Ünïcode-5"));
    EXPECT_EQ(last->Username, "user5");
    EXPECT_EQ(last->Url, "https://bank5.example");
    EXPECT_EQ(last->Notes, "PIN hint 5");
    ASSERT_EQ(run.Rig.Phone.PassGroupCount(), 2);
    EXPECT_EQ(last->Group, run.Rig.Phone.FindPassGroup("G1"));
    EXPECT_EQ(run.Rig.Phone.GetPassGroup(0)->Title, "Money");
    // Parent is resolved to the group object itself, not kept as the recordId that the phone sent.
    EXPECT_EQ(run.Rig.Phone.GetPassGroup(1)->Parent, run.Rig.Phone.GetPassGroup(0));
    // The key lives until the server starts again.
    EXPECT_EQ(run.Rig.Phone.MasterPassword, Master);
    // The state is looked at only after both calls, so the test doesn't settle which of the two
    // clears the key. Code that needs the key after a restart has to call RequestPasswords with it
    // again.
    run.Rig.Phone.Stop();
    run.Rig.Phone.Start();
    EXPECT_FALSE(run.Rig.Phone.PasswordChecked);
    EXPECT_TRUE(run.Rig.Phone.MasterPassword.isEmpty());
}

TEST(iPhoneServerExtTest, ContactsStillPassToTheContactDispatcher)
{
    // This phone holds contacts only, while the server is the extended class that adds to-dos and
    // passwords. The contact documents have to get through it unharmed.
    TRun run({{"contacts", QJsonArray{QJsonObject{{"recordId", 4}, {"firstName", "Ada"}}}}});
    ASSERT_TRUE(run.Connect());
    // The device name arrives with the phone's hello, so this also shows that the greeting was
    // read before any contact is asked for.
    EXPECT_EQ(run.Rig.Phone.DeviceName, QString::fromUtf8("Zoë's phone"));
    ASSERT_TRUE(run.ReceiveContacts());
    ASSERT_EQ(run.Rig.Phone.ContactCount(), 1);
    EXPECT_EQ(run.Rig.Phone.GetContact(0)->FirstName, "Ada");
}

TEST(iPhoneServerExtTest, AWrongOrMissingCheckTextKeepsNothing)
{
    // One way for the check to fail. Calls is how often OnWrongPassword must run and Error is the
    // joined text of the errors that the rig collected.
    struct TCase
    {
        const char *Switches;
        bool Callback;
        int Calls;
        const char *Error;
    };
    // Without a handler a wrong check text is reported as an error. A phone that has no master
    // password is a different matter: it is an error even with a handler set, and the handler
    // isn't called.
    const TCase cases[] = {{"wrong-check", true, 1, ""},
                           {"wrong-check", false, 0, "Wrong password"},
                           {"empty-check", true, 0, "No master password on client"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Switches) + (c.Callback ? " with callback" : " alone"));
        // A new run for every case, so a count of zero can't be left over from the case before.
        // The phone holds three passwords and two groups that would show up if the check let them
        // through.
        TRun run(passwordPhone(3), 2);
        ASSERT_TRUE(run.Connect(c.Switches));
        int calls = 0;
        int received = 0;
        if (c.Callback)
            run.Rig.Phone.OnWrongPassword = [&](TiPhoneServerExt *) { ++calls; };
        run.Rig.Phone.OnPasswordsReceived = [&](TiPhoneServerExt *) { ++received; };
        run.Rig.Phone.RequestPasswords(Master);
        // Each case ends in a callback or in an error, so the wait has to watch for both; waiting
        // for one alone would time out in the other cases.
        ASSERT_TRUE(run.Rig.ServeUntil([&] { return calls > 0 || !run.Rig.Errors.isEmpty(); }));
        EXPECT_EQ(calls, c.Calls);
        EXPECT_EQ(run.Rig.Errors.join("; "), QString::fromLatin1(c.Error));
        EXPECT_FALSE(run.Rig.Phone.PasswordChecked);
        EXPECT_EQ(run.Rig.Phone.PasswordCount(), 0);
        EXPECT_EQ(run.Rig.Phone.PassGroupCount(), 0);
        EXPECT_EQ(received, 0);
        EXPECT_EQ(run.Rig.Logged("Requesting data..."), 0) << "nothing is asked for after a failed check";
    }
}

TEST(iPhoneServerExtTest, ToDosAreOrderedByLevelAfterEveryPart)
{
    // In the order the phone sends them, two to a part: a parent always comes before its children.
    TRun run({{"taskLists", QJsonArray{QJsonObject{{"recordId", "L1"}, {"title", "Home"}}}},
              {"tasks", QJsonArray{task("T1", "L1"), task("T1a", "L1", "T1"), task("T2", "L1"),
                                   task("T1a1", "L1", "T1a"), task("T3", "")}}},
             2);
    ASSERT_TRUE(run.Connect());
    int received = 0;
    int parts = 0;
    run.Rig.Phone.OnTasksReceived = [&](TiPhoneServerExt *) { ++received; };
    // The order is checked inside the callback because it must hold after each part, not just at
    // the end. A view that fills up during the transfer can then place each to-do under a parent
    // it already has.
    run.Rig.Phone.OnTasksReceiveProgress = [&](int Done, int Total, bool &) {
        ++parts;
        EXPECT_EQ(Total, 5);
        EXPECT_EQ(run.Rig.Phone.TaskCount(), Done);
        // Levels may be equal but never fall. After the second part the four to-dos are T1, T2,
        // T1a, T1a1: T2 came later than T1a but stands before it.
        for (int i = 1; i < run.Rig.Phone.TaskCount(); ++i)
            EXPECT_LE(run.Rig.Phone.GetTask(i - 1)->Level(), run.Rig.Phone.GetTask(i)->Level())
                << "after part " << parts << " at " << i;
    };
    run.Rig.Phone.RequestTasks();
    ASSERT_TRUE(run.Rig.ServeUntil([&] { return received > 0; })) << run.Rig.Errors.join("; ").toStdString();
    EXPECT_EQ(parts, 3);
    // The first request has id 0 and the later ones id 1. Five to-dos at two to a part take three
    // requests, and nothing more is asked for after the last part.
    EXPECT_EQ(ids(run.Received(9)), (QList<int>{0, 1, 1}));
    QStringList order;
    for (int i = 0; i < run.Rig.Phone.TaskCount(); ++i)
        order << run.Rig.Phone.GetTask(i)->RecordId;
    // Sorted by level, and within a level in the order received: T1, T2 and T3 at the top, then
    // T1a, then T1a1. T3 arrived last and still moves ahead of both children.
    EXPECT_EQ(order, (QStringList{"T1", "T2", "T3", "T1a", "T1a1"}));
    EXPECT_EQ(run.Rig.Phone.FindTask("T1a1")->Parent, run.Rig.Phone.FindTask("T1a"));
    EXPECT_EQ(run.Rig.Phone.FindTask("T2")->List, run.Rig.Phone.FindTaskList("L1"));
    // A to-do outside every list has a null List, so code that walks the to-dos must test the
    // pointer before using it.
    EXPECT_EQ(run.Rig.Phone.FindTask("T3")->List, nullptr);
}

TEST(iPhoneServerExtTest, AConfirmedListDeletionDropsItsToDosWithoutSendingThem)
{
    TRun run({{"taskLists", QJsonArray{QJsonObject{{"recordId", "L1"}, {"title", "Home"}},
                                       QJsonObject{{"recordId", "L2"}, {"title", "Work"}}}},
              {"tasks", QJsonArray{task("T1", "L1"), task("T2", "L1", "T1"), task("T3", "L2")}}});
    ASSERT_TRUE(run.Connect());
    int received = 0;
    run.Rig.Phone.OnTasksReceived = [&](TiPhoneServerExt *) { ++received; };
    run.Rig.Phone.RequestTasks();
    ASSERT_TRUE(run.Rig.ServeUntil([&] { return received > 0; }));
    ASSERT_EQ(run.Rig.Phone.TaskCount(), 3);
    // The flag only marks the list. The object stays until the send below has the phone's answer,
    // and only then do the list and its to-dos go.
    run.Rig.Phone.FindTaskList("L1")->Deleted = true;
    int sent = 0;
    run.Rig.Phone.OnTasksSent = [&](TiPhoneServerExt *) { ++sent; };
    // With true the call returns after the phone has answered, so the results can be checked at
    // once without ServeUntil.
    run.Rig.Phone.SendTaskListsAndTasks(true);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(run.Rig.Phone.TaskListCount(), 1);
    // T1 and its child T2 were both in L1 and are gone; T3 in L2 is untouched. The counts here are
    // the server's own, the dump at the end gives the phone's.
    ASSERT_EQ(run.Rig.Phone.TaskCount(), 1);
    EXPECT_EQ(run.Rig.Phone.GetTask(0)->RecordId, "T3");
    const QList<QJsonObject> batches = run.Received(10);
    ASSERT_EQ(batches.size(), 1) << "no batch for the list's to-dos";
    const QJsonArray ops = batches[0].value("ops").toArray();
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0].toObject().value("container").toString(), "taskLists");
    EXPECT_EQ(ops[0].toObject().value("operation").toInt(), 2);
    EXPECT_EQ(ops[0].toObject().value("fields").toObject().value("recordId").toString(), "L1");
    // The phone drops the deleted list's to-dos by itself, which is why sending them would be
    // needless: one of three is left.
    EXPECT_EQ(run.Dump().value("tasks").toArray().size(), 1);
}

TEST(iPhoneServerExtTest, ToDosGoInBatchesAndTakeThePhonesIds)
{
    TRun run({{"taskLists", QJsonArray{QJsonObject{{"recordId", "L1"}, {"title", "Home"}}}}});
    ASSERT_TRUE(run.Connect());
    int received = 0;
    run.Rig.Phone.OnTasksReceived = [&](TiPhoneServerExt *) { ++received; };
    // The first transfer brings in L1. Without it FindTaskList("L1") would have no list to give to
    // the new to-dos.
    run.Rig.Phone.RequestTasks();
    ASSERT_TRUE(run.Rig.ServeUntil([&] { return received > 0; }));
    TiPSTaskList *list = run.Rig.Phone.AddTaskList();
    list->Title = "Garden";
    list->Changed = true;
    // 25 is more than one batch holds: the first takes 20 and the second the remaining 5.
    for (int i = 0; i < 25; ++i) {
        TiPSTask *task = run.Rig.Phone.AddTask();
        task->Subject = QStringLiteral("New %1").arg(i);
        task->List = run.Rig.Phone.FindTaskList("L1");
        task->Changed = true;
    }
    QList<int> progress;
    // Progress counts to-dos only. The batch with the new list brings no call, so the values are
    // 20 and 25 and the total is 25, not 26.
    run.Rig.Phone.OnTasksSendProgress = [&](int Done, int Total, bool &) {
        progress << Done;
        EXPECT_EQ(Total, 25);
    };
    int sent = 0;
    run.Rig.Phone.OnTasksSent = [&](TiPhoneServerExt *) { ++sent; };
    run.Rig.Phone.SendTaskListsAndTasks(true);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(progress, (QList<int>{20, 25}));
    // Nothing is left waiting for a status, so every change was answered by the phone.
    EXPECT_EQ(run.Rig.Phone.PendingTaskOpCount(), 0);
    EXPECT_FALSE(list->RecordId.isEmpty());
    // A set shows two mistakes at once: an id given twice makes it smaller than 25, and a to-do
    // left without an id puts an empty string into it.
    QSet<QString> taken;
    for (int i = 0; i < run.Rig.Phone.TaskCount(); ++i) {
        EXPECT_FALSE(run.Rig.Phone.GetTask(i)->Changed);
        taken << run.Rig.Phone.GetTask(i)->RecordId;
    }
    EXPECT_EQ(taken.size(), 25);
    EXPECT_FALSE(taken.contains(QString()));
    QList<int> batches;
    for (const QJsonObject &batch : run.Received(10))
        batches << int(batch.value("ops").toArray().size());
    // A to-do names its list by recordId, and a new list gets one only with the phone's answer.
    // Sending the list in a batch of its own first means the id is known before any to-do goes
    // out.
    EXPECT_EQ(batches, (QList<int>{1, 20, 5})) << "the list alone first";
    const QJsonObject phone = run.Dump();
    EXPECT_EQ(phone.value("taskLists").toArray().size(), 2);
    EXPECT_EQ(phone.value("tasks").toArray().size(), 25);
    EXPECT_EQ(phone.value("tasks").toArray()[0].toObject().value("listId").toString(), "L1");
}

TEST(iPhoneServerExtTest, PasswordsGoScrambledInBatchesOrAreRefused)
{
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "refused" : "taken");
        // No passwords but both groups, so every stored entry at the end came from this test and
        // G2 can be looked up.
        TRun run(passwordPhone(0));
        ASSERT_TRUE(run.Connect(refuse ? "refuse" : ""));
        int received = 0;
        run.Rig.Phone.OnPasswordsReceived = [&](TiPhoneServerExt *) { ++received; };
        // The check has to pass before anything is sent, since the entries are scrambled with the
        // key it confirms.
        run.Rig.Phone.RequestPasswords(Master);
        ASSERT_TRUE(run.Rig.ServeUntil([&] { return received > 0; }));
        // 22 entries make a full batch of 20 and a second one of 2, hence the progress values 20
        // and 22.
        for (int i = 0; i < 22; ++i) {
            TiPSPassword *entry = run.Rig.Phone.AddPassword();
            entry->Title = QStringLiteral("Shop %1").arg(i);
            entry->Password = QString::fromUtf8("geheim-ß-%1").arg(i);
            entry->Group = run.Rig.Phone.FindPassGroup("G2");
            entry->Changed = true;
        }
        int sent = 0;
        run.Rig.Phone.OnPasswordsSent = [&](TiPhoneServerExt *) { ++sent; };
        QList<int> progress;
        run.Rig.Phone.OnPasswordsSendProgress = [&](int Done, int, bool &) { progress << Done; };
        run.Rig.Phone.SendPassGroupsAndPasswords(true);
        EXPECT_EQ(sent, 1);
        EXPECT_EQ(progress, (QList<int>{20, 22}));
        // Zero in both cases: a refusal is an answer too, and settles the change as far as waiting
        // is concerned.
        EXPECT_EQ(run.Rig.Phone.PendingPasswordOpCount(), 0);
        const QJsonObject phone = run.Dump();
        const QJsonArray stored = phone.value("passwords").toArray();
        if (refuse) {
            EXPECT_EQ(stored.size(), 0);
            // A refused entry keeps its Changed flag along with the phone's error code, so the
            // user's edit isn't lost and is still marked as unsent.
            for (int i = 0; i < run.Rig.Phone.PasswordCount(); ++i) {
                EXPECT_EQ(run.Rig.Phone.GetPassword(i)->ErrorCode, 5);
                EXPECT_TRUE(run.Rig.Phone.GetPassword(i)->Changed);
            }
            // Once for each entry, not once for each batch.
            EXPECT_EQ(run.Rig.Logged("error 5: Refused by the phone"), 22);
            continue;
        }
        ASSERT_EQ(stored.size(), 22);
        // The phone reads them back with its own key.
        QSet<QString> titles, secrets;
        for (const QJsonValue &entry : stored) {
            titles << entry.toObject().value("title").toString();
            secrets << entry.toObject().value("password").toString();
            EXPECT_EQ(entry.toObject().value("groupId").toString(), "G2");
        }
        // The first and the last entry added must both be there, as an error at the edge of a
        // batch would lose one of them.
        EXPECT_TRUE(titles.contains("Shop 0") && titles.contains("Shop 21"));
        EXPECT_TRUE(secrets.contains(QString::fromUtf8("geheim-ß-7")));
        for (int i = 0; i < run.Rig.Phone.PasswordCount(); ++i) {
            // An accepted entry takes the phone's recordId and has an error code of 0.
            EXPECT_FALSE(run.Rig.Phone.GetPassword(i)->RecordId.isEmpty());
            EXPECT_EQ(run.Rig.Phone.GetPassword(i)->ErrorCode, 0);
        }
    }
}

TEST(iPhoneServerExtTest, TheLogKeepsNoPasswordCheckTextOrField)
{
    TRun run(passwordPhone(2));
    const QString logFile = run.Dir.filePath("sync.log");
    // Set before Connect, so the file holds the whole exchange from the greeting on.
    run.Rig.Phone.LogFileName = logFile;
    ASSERT_TRUE(run.Connect());
    int received = 0;
    run.Rig.Phone.OnPasswordsReceived = [&](TiPhoneServerExt *) { ++received; };
    run.Rig.Phone.RequestPasswords(Master);
    ASSERT_TRUE(run.Rig.ServeUntil([&] { return received > 0; }));
    ASSERT_EQ(run.Rig.Phone.PasswordCount(), 2);
    // The new password and the new group title exist only on the server until they are sent, so
    // they test the log of outgoing documents. The entries read before test the incoming side.
    run.Rig.Phone.GetPassword(0)->Password = "Fresh-Secret-42";
    run.Rig.Phone.GetPassword(0)->Changed = true;
    run.Rig.Phone.GetPassGroup(1)->Title = "Renamed group";
    run.Rig.Phone.GetPassGroup(1)->Changed = true;
    run.Rig.Phone.SendPassGroupsAndPasswords(true);
    ASSERT_EQ(run.Rig.Phone.PendingPasswordOpCount(), 0);
    // Both batches must have gone out, or the search below would pass merely because the new texts
    // were never logged.
    ASSERT_EQ(run.Received(13).size(), 2);

    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    // These lines prove that the secret elements were logged with their content masked. Without
    // them an empty log would pass all the searches that follow.
    EXPECT_TRUE(log.contains("<checkText>***</checkText>"));
    EXPECT_TRUE(log.contains("<password>***</password>"));
    EXPECT_TRUE(log.contains("<recordId>P1</recordId>")) << "what is not secret stays readable";
    // Group titles count as secrets just like the fields of an entry, so both the old and the new
    // ones are searched for.
    QStringList secrets{Master, iPSCheckText(), "Fresh-Secret-42", "Renamed group", "Money", "Cards"};
    for (int i = 1; i <= 2; ++i) {
        const QJsonObject entry = password(i);
        // recordId and groupId are left out on purpose: ids may stay readable, as the check for P1
        // above requires.
        for (const char *field : {"title", "password", "username", "url", "notes"})
            secrets << entry.value(field).toString();
    }
    // Adds the scrambled form of each text, since that would give away the secret to anyone who
    // has the key. The loop runs over a copy because appending to the list being walked would
    // invalidate its iterators.
    for (const QString &secret : QStringList(secrets)) {
        secrets << ScrambleField(Master, secret);
    }
    for (const QString &secret : secrets)
        EXPECT_FALSE(log.contains(secret.toUtf8())) << secret.toStdString();
    // The lines the log callback got are the same texts.
    for (const QString &secret : secrets)
        EXPECT_EQ(run.Rig.Logged(secret), 0) << secret.toStdString();
}

} // namespace
