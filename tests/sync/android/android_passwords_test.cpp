// The password records of the app: the masking of their secret fields (checked against the test
// app's own, tests/servers/phone_scramble.py), their XML both ways, the group tree, and the pages,
// id requests and send lists with the test app (tests/servers/fake_android.py) over 127.0.0.1.

#include "sync/android/android_passwords.h"
#include "sync/android/android_server_ext.h"

#include "app/core/exception.h"
#include "sync/iphone/iphone_scramble.h"
#include "tests/common/peer_process.h"
#include "tests/common/system_python.h"
#include "tests/common/test_support.h"
#include "tests/sync/android/android_server_rig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace android_passwords {

const QString AppKey = QStringLiteral("Kiwi-7é");

// What the test app makes of a text: "scramble" or "descramble".
QString appSide(const char *Mode, const QString &Key, const QString &Text)
{
    QProcess python;
    python.start(SystemPython(), {qrvltest::sourceDir() + "/tests/servers/phone_scramble.py",
                                  QString::fromLatin1(Mode), Key, Text});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QStringLiteral("<python failed: %1>").arg(QString::fromUtf8(python.readAllStandardError()));
    return QString::fromUtf8(python.readAllStandardOutput());
}

// A key whose bytes XOR to Start, so that masking starts at that table position.
QString keyStartingAt(int Start)
{
    // "a" is 0x61; a second character makes up the difference (both ASCII, none zero).
    const int second = Start ^ 0x61;
    QString key = QStringLiteral("a");
    if (second != 0)
        key += QChar(second);
    return key;
}

TEST(AndroidPasswordMaskTest, MaskedValuesReadBackOnBothSides)
{
    struct TCase
    {
        const char *Name;
        QString Key;
        QString Text;
        int Digits;
    };
    const TCase cases[] = {
        {"three letters", AppKey, QStringLiteral("abc"), 6},
        {"non-ASCII", QStringLiteral("Zoë"), QStringLiteral("Grüße, 東京 €"),
         2 * int(QStringLiteral("Grüße, 東京 €").toUtf8().size())},
        {"40 bytes from table position 120 wrap the table", keyStartingAt(120), QString(40, u'x'), 80},
        {"a key longer than the text", QString(100, u'k'), QStringLiteral("pw"), 4},
        {"empty text", AppKey, QString(), 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString masked = MaskFieldText(c.Key, c.Text);
        EXPECT_EQ(masked.size(), c.Digits);
        EXPECT_EQ(masked, masked.toUpper());
        EXPECT_EQ(masked, appSide("scramble", c.Key, c.Text)) << "the app masks alike";
        EXPECT_EQ(UnmaskFieldText(c.Key, masked), c.Text);
        if (!c.Text.isEmpty()) {
            EXPECT_NE(masked, QString::fromLatin1(c.Text.toUtf8().toHex().toUpper())) << "not sent in clear";
            EXPECT_EQ(UnmaskFieldText(c.Key, appSide("scramble", c.Key, c.Text)), c.Text);
        }
    }
}

TEST(AndroidPasswordMaskTest, UnmaskingTakesWhatTheAppSends)
{
    const QString masked = MaskFieldText(AppKey, QStringLiteral("secret"));
    struct TCase
    {
        const char *Name;
        QString Key;
        QString Hex;
        // The same bytes written plainly, or the clear text.
        QString SameAs;
        QString Clear;
    };
    const TCase cases[] = {
        {"blanks and line breaks around", AppKey, " \t" + masked + "\r\n ", QString(),
         QStringLiteral("secret")},
        {"a pair that is no hex number is the byte 0",
         AppKey,
         QStringLiteral("0G41"),
         QStringLiteral("0041"),
         {}},
        {"a trailing digit alone is a byte", AppKey, QStringLiteral("41A"), QStringLiteral("410A"), {}},
        {"lower case", AppKey, masked.toLower(), QString(), QStringLiteral("secret")},
        {"no key", QString(), masked, QString(), QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.SameAs.isEmpty())
            EXPECT_EQ(UnmaskFieldText(c.Key, c.Hex), c.Clear);
        else
            EXPECT_EQ(UnmaskFieldText(c.Key, c.Hex), UnmaskFieldText(c.Key, c.SameAs));
    }
    // The pair 12 is the masked byte 18: the app's reading of that byte gives the same text.
    EXPECT_EQ(UnmaskFieldText(AppKey, QStringLiteral("12")),
              appSide("descramble", AppKey, QStringLiteral("12")));
}

TEST(AndroidPasswordMaskTest, NoFieldIsMaskedWithAKeyTheAppCannotUse)
{
    EXPECT_THROW(MaskFieldText(QString(), QStringLiteral("secret")), Exception) << "no master password";
    EXPECT_THROW(MaskFieldText(QString(256, u'k'), QStringLiteral("secret")), Exception) << "256 bytes";
    EXPECT_THROW(MaskFieldText(QString(128, QChar(0x00e9)), QStringLiteral("secret")), Exception)
        << "128 two-byte characters";
    EXPECT_NO_THROW(MaskFieldText(QString(255, u'k'), QStringLiteral("secret")));
    EXPECT_THROW(UnmaskFieldText(QString(256, u'k'), QStringLiteral("41")), Exception);
}

// The children of the root (and of its nested elements, as "parent/child"): "name=text".
QStringList readByPython(const QByteArray &Xml)
{
    return androidtest::xmlSeenByPython(Xml, {.RootLine = false});
}

QByteArray elementText(TAnSQRVLBaseItem &Record, int Operation = -1, qint64 OpNum = -1)
{
    return androidtest::recordText(Record, Operation, OpNum);
}

struct TRecordsFixture : ::testing::Test
{
    TAndroidServerExt Server;
    TAnSPasswordStore Store{Server};
    void SetUp() override
    {
        Server.SetMasterPassword(AppKey);
        Server.PasswordChecked = true;
    }
};

using AndroidPasswordRecordsTest = TRecordsFixture;

TEST_F(AndroidPasswordRecordsTest, AnEntryGoesOutWithItsSecretsMaskedAndItsCustomFieldsInClear)
{
    TAnSPassword *entry = Store.AddPassword();
    entry->ID = 77;
    entry->Title = QStringLiteral("Bank");
    entry->UserName = QStringLiteral("  \t ");
    entry->Password = QStringLiteral(" hunter2 ");
    entry->URL = QStringLiteral("https://bank.example");
    entry->Notes = QStringLiteral("line 1\r\nline 2");
    TAnSQRVLField &pin = entry->AddAdditionalField();
    pin.TypeID = 1001;
    pin.Value = QStringLiteral("4711");
    entry->Tags = QStringLiteral("money");
    const QStringList read = readByPython(elementText(*entry, 1, 9));
    EXPECT_EQ(read, (QStringList{"operation=1", "opNum=9", "id=77", "index=0", "title=Bank",
                                 "password=" + MaskFieldText(AppKey, QStringLiteral(" hunter2 ")),
                                 "url=" + MaskFieldText(AppKey, QStringLiteral("https://bank.example")),
                                 "notes=" + MaskFieldText(AppKey, QStringLiteral("line 1\r\nline 2")),
                                 "additionalFields=", "additionalFields/additionalField=",
                                 "additionalFields/additionalField/type=1001",
                                 "additionalFields/additionalField/value=4711", "tags=money"}))
        << "a blank user name is left out; the password is masked untrimmed";

    // Back in: what was left out is empty, the secrets unmasked.
    TAnSPassword back(&Server, &Store);
    back.SetXML(elementText(*entry));
    EXPECT_EQ(back.ID, 77);
    EXPECT_TRUE(back.UserName.isEmpty());
    EXPECT_EQ(back.Password, QStringLiteral(" hunter2 "));
    EXPECT_EQ(back.URL, QStringLiteral("https://bank.example"));
    EXPECT_EQ(back.Notes, QStringLiteral("line 1\r\nline 2"));
    ASSERT_EQ(back.AdditionalFieldCount(), 1);
    EXPECT_EQ(back.GetAdditionalField(0).TypeID, 1001);
    EXPECT_EQ(back.GetAdditionalField(0).Value, QStringLiteral("4711"));
    EXPECT_EQ(back.Tags, QStringLiteral("money"));
    EXPECT_TRUE(back.OnPhone);
}

TEST_F(AndroidPasswordRecordsTest, TheAppsEntryIsReadWhateverItsElementsHold)
{
    const QString m = MaskFieldText(AppKey, QStringLiteral("p\nw"));
    struct TCase
    {
        const char *Name;
        QByteArray Xml;
        QString Password;
        QString Notes;
        int Fields;
    };
    const TCase cases[] = {
        {"the nested password is the entry's",
         "<password><id>5</id><title> Mail </title><password>" + m.toUtf8() + "</password></password>",
         QStringLiteral("p\nw"), QString(), 0},
        {"notes get CR LF",
         "<password><id>5</id><notes>" + m.toUtf8() +
             "</notes><additionalFields><additionalField><type>x</type>"
             "<value>v</value></additionalField><additionalField>"
             "<type>1002</type></additionalField></additionalFields>"
             "</password>",
         QString(), QStringLiteral("p\r\nw"), 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSPassword record(&Server, &Store);
        record.Password = QStringLiteral("stale");
        record.SetXML(c.Xml);
        EXPECT_EQ(record.ID, 5);
        EXPECT_EQ(record.Password, c.Password);
        EXPECT_EQ(record.Notes, c.Notes);
        EXPECT_EQ(record.AdditionalFieldCount(), c.Fields);
        if (c.Fields == 2) {
            EXPECT_EQ(record.GetAdditionalField(0).TypeID, 0) << "a type that is no number";
            EXPECT_EQ(record.GetAdditionalField(0).Value, QStringLiteral("v"));
            EXPECT_EQ(record.GetAdditionalField(1).TypeID, 1002);
            EXPECT_TRUE(record.GetAdditionalField(1).Value.isEmpty());
        } else {
            EXPECT_EQ(record.Title, QStringLiteral("Mail")) << "the title is trimmed";
        }
    }
}

TEST_F(AndroidPasswordRecordsTest, AnEntryWithSecretsIsNotWrittenWithoutAMasterPassword)
{
    Server.SetMasterPassword(QString());
    TAnSPassword *entry = Store.AddPassword();
    entry->Title = QStringLiteral("Bank");
    EXPECT_NO_THROW(elementText(*entry)) << "nothing to mask";
    entry->Password = QStringLiteral("hunter2");
    EXPECT_THROW(elementText(*entry), Exception);
}

TEST_F(AndroidPasswordRecordsTest, GroupsWriteTheirMembersAlwaysAndTheirParentWhenTheyHaveOne)
{
    TAnSPassGroup *top = Store.AddGroup();
    top->ID = 3;
    top->Title = QStringLiteral("Top");
    EXPECT_EQ(readByPython(elementText(*top)), (QStringList{"id=3", "index=0", "name=Top", "passwordIDs="}));
    TAnSPassGroup *child = Store.AddGroup();
    child->ID = 4;
    child->Title = QStringLiteral("Child");
    child->ParentID = 3;
    child->SetPasswordIDs({QStringLiteral("7"), QStringLiteral("8")});
    EXPECT_TRUE(child->Changed);
    EXPECT_EQ(readByPython(elementText(*child, 0, 2)),
              (QStringList{"operation=0", "opNum=2", "id=4", "index=1", "name=Child", "parentId=3",
                           "passwordIDs=7,8"}));

    TAnSPassGroup back(&Server, &Store);
    back.SetXML("<group><id>4</id><name>Child</name><parentId>x</parentId><passwordIDs>7, 8,</passwordIDs>"
                "<index>2</index></group>");
    EXPECT_EQ(back.PasswordIDs(), (QStringList{"7", "8"}));
    EXPECT_EQ(back.ParentID, 0) << "a parent that is no number";
    EXPECT_EQ(back.Index, 2);
    EXPECT_FALSE(back.Changed) << "reading the members changes nothing";
}

TEST_F(AndroidPasswordRecordsTest, GroupLevelsFollowTheParentsAndEndOnACycle)
{
    // id -> parent id
    const std::pair<qint64, qint64> groups[] = {{30, 20}, {20, 10}, {10, 0}, {40, 99},
                                                {50, 60}, {60, 50}, {70, 70}};
    for (const auto &[id, parent] : groups) {
        TAnSPassGroup *group = Store.AddGroup();
        group->ID = id;
        group->ParentID = parent;
    }
    const auto level = [&](qint64 Id) {
        for (int i = 0; i < Store.PassGroupCount(); ++i)
            if (Store.GetPassGroup(i)->ID == Id)
                return Store.GetPassGroup(i)->Level();
        return -1;
    };
    EXPECT_EQ(level(10), 0);
    EXPECT_EQ(level(20), 1);
    EXPECT_EQ(level(30), 2);
    EXPECT_EQ(level(40), 0) << "a parent the app did not send";
    EXPECT_EQ(level(50), 1) << "two groups each other's parent";
    EXPECT_EQ(level(70), 0) << "its own parent";
    Store.SortGroups();
    QList<qint64> order;
    for (int i = 0; i < Store.PassGroupCount(); ++i)
        order << Store.GetPassGroup(i)->ID;
    EXPECT_LT(order.indexOf(10), order.indexOf(20));
    EXPECT_LT(order.indexOf(20), order.indexOf(30));
    EXPECT_EQ(order.size(), 7);
}

TEST_F(AndroidPasswordRecordsTest, ADeletedEntryLeavesEveryGroup)
{
    TAnSPassword *entry = Store.AddPassword();
    entry->ID = 8;
    std::vector<TAnSPassGroup *> groups;
    for (const QStringList &members : {QStringList{"7", "8"}, QStringList{"8", "9", "8"}, QStringList{"9"}}) {
        groups.push_back(Store.AddGroup());
        groups.back()->SetPasswordIDs(members);
        groups.back()->Changed = false;
    }
    entry->RemoveFromGroups();
    EXPECT_EQ(groups[0]->PasswordIDs(), QStringList{"7"});
    EXPECT_EQ(groups[1]->PasswordIDs(), QStringList{"9"});
    EXPECT_TRUE(groups[0]->Changed);
    EXPECT_TRUE(groups[1]->Changed);
    EXPECT_FALSE(groups[2]->Changed) << "it never held the entry";
}

// The test app on 127.0.0.1 with its password store.
struct TPasswordApp : androidtest::TFakeApp
{
    TAnSPasswordStore Records{Rig.App};
    int Received = 0;
    int Sent = 0;

    explicit TPasswordApp(QJsonObject Content, int PageSize = 50)
    {
        Content.insert("masterPassword", AppKey);
        Records.Install();
        CountReceived(TAndroidServerExt::kiPasswords, Received);
        Rig.App.Kind(TAndroidServerExt::kiPasswords).OnSent = [this](TAndroidServer *) { ++Sent; };
        Rig.App.SetMasterPassword(AppKey);
        Launch(Content, {QString::number(PageSize)});
    }
    bool Answered(int Count)
    {
        return Rig.ServeUntil([&] { return Received >= Count || !Rig.Errors.isEmpty(); }) &&
               Rig.Errors.isEmpty();
    }
    // What the app was sent of one command type, in order.
    QList<QJsonObject> Commands(int Type) { return TFakeApp::Received(Type); }
};

QJsonObject appEntry(qint64 Id, const QString &Title, const QString &Password)
{
    return QJsonObject{{"id", Id},
                       {"title", Title},
                       {"username", "ada"},
                       {"password", Password},
                       {"url", "https://example.org"},
                       {"notes", "first\nsecond"},
                       {"lastModified", "2026-05-01 12:00:00"}};
}

TEST(AndroidPasswordPagesTest, TheWholeStoreIsReadGroupsAfterTheirParents)
{
    QJsonObject broken = appEntry(9, QStringLiteral("Broken"), QStringLiteral("x"));
    broken.insert("lastModified", "2026-13-45 99:00:00");
    QJsonObject withField = appEntry(3, QStringLiteral("Phone"), QStringLiteral("1234"));
    withField.insert("additionalFields", QJsonArray{QJsonObject{{"type", 1001}, {"value", "PUK 99"}}});
    const QJsonObject content{
        {"passwordTypes", QJsonArray{QJsonObject{{"id", 1001}, {"name", "PUK"}}}},
        {"passwordGroups",
         QJsonArray{
             QJsonObject{{"id", 12}, {"name", "Child"}, {"parentId", 11}, {"passwordIDs", QJsonArray{1, 3}}},
             QJsonObject{{"id", 13}, {"name", "Grandchild"}, {"parentId", 12}},
             QJsonObject{{"id", 11}, {"name", "Top"}, {"passwordIDs", QJsonArray{}}}}},
        {"passwords", QJsonArray{appEntry(1, QStringLiteral("Mail"), QStringLiteral("hunter2 é")), broken,
                                 withField, appEntry(2, QStringLiteral("Shop"), QStringLiteral("pw")),
                                 QJsonObject{{"title", "No id"}, {"password", "x"}}}}};
    // Two entries a page: the answer comes in pages, each with its check.
    TPasswordApp run(content, 2);
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    run.Rig.App.RequestAllPasswords();
    ASSERT_TRUE(run.Answered(1)) << run.Rig.Errors.join(u'\n').toStdString();
    EXPECT_EQ(run.Received, 1) << "the pages end in one event";

    ASSERT_EQ(run.Records.PassFieldTypeCount(), 1);
    EXPECT_EQ(run.Records.GetPassFieldTypes(0)->Title, "PUK");
    ASSERT_EQ(run.Records.PassGroupCount(), 3);
    EXPECT_EQ(run.Records.GetPassGroup(0)->ID, 11);
    EXPECT_EQ(run.Records.GetPassGroup(1)->ID, 12);
    EXPECT_EQ(run.Records.GetPassGroup(2)->ID, 13);
    EXPECT_EQ(run.Records.GetPassGroup(1)->PasswordIDs(), (QStringList{"1", "3"}));
    ASSERT_EQ(run.Records.PasswordCount(), 3) << "the broken entries are dropped";
    EXPECT_EQ(run.Rig.Logged("Password entry dropped"), 2);
    const TAnSPassword *mail = run.Records.FindPassword(1);
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->Password, QStringLiteral("hunter2 é"));
    EXPECT_EQ(mail->UserName, QStringLiteral("ada"));
    EXPECT_EQ(mail->URL, QStringLiteral("https://example.org"));
    EXPECT_EQ(mail->Notes, QStringLiteral("first\r\nsecond"));
    EXPECT_TRUE(mail->FromList);
    const TAnSPassword *phone = run.Records.FindPassword(3);
    ASSERT_NE(phone, nullptr);
    ASSERT_EQ(phone->AdditionalFieldCount(), 1);
    EXPECT_EQ(phone->AdditionalFields[0].Value, QStringLiteral("PUK 99"));
    const QList<QJsonObject> requests = run.Commands(12);
    QStringList asked;
    for (const QJsonObject &r : requests)
        asked << QStringLiteral("12/%1").arg(r.value("id").toInt());
    EXPECT_EQ(asked, (QStringList{"12/2", "12/1", "12/1"}));

    // Asked again by ids: the entries are renewed in place, the desktop's change state kept.
    TAnSPassword *shop = run.Records.FindPassword(2);
    ASSERT_NE(shop, nullptr);
    shop->Password = QStringLiteral("changed here");
    shop->Change(true);
    run.Rig.App.RequestIds(TAndroidServerExt::kiPasswords, QStringLiteral("2,1"));
    ASSERT_TRUE(run.Answered(2));
    EXPECT_EQ(run.Records.PasswordCount(), 3);
    EXPECT_EQ(run.Records.FindPassword(2), shop);
    EXPECT_EQ(shop->Password, QStringLiteral("pw"));
    EXPECT_TRUE(shop->Changed);
    EXPECT_FALSE(shop->FromList);
    const QList<QJsonObject> again = run.Commands(12);
    ASSERT_EQ(again.size(), 4);
    EXPECT_EQ(again.last().value("ids").toArray(), (QJsonArray{"2", "1"}));
}

TEST(AndroidPasswordPagesTest, EntriesOfAPageWithoutACheckAreNotRead)
{
    // An app that leaves the check out: nothing says whose master password masked the entries.
    TAndroidServerExt server;
    TAnSPasswordStore store(server);
    server.SetMasterPassword(AppKey);
    const QByteArray entry = "<password><id>1</id><password>" +
                             MaskFieldText(AppKey, QStringLiteral("pw")).toUtf8() + "</password></password>";
    store.ReadPassword(entry);
    EXPECT_EQ(store.PasswordCount(), 0);
    server.PasswordChecked = true;
    store.ReadPassword(entry);
    ASSERT_EQ(store.PasswordCount(), 1);
    EXPECT_EQ(store.GetPassword(0)->Password, QStringLiteral("pw"));
}

TEST(AndroidPasswordPagesTest, ChangesGoOutAKindAPageAtATimeAndTheAppReadsThem)
{
    TPasswordApp run(QJsonObject{});
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    TAnSPassFieldType *type = run.Records.AddFieldType();
    type->Title = QStringLiteral("PIN");
    type->Change(true);
    for (int i = 0; i < 3; ++i) {
        TAnSPassGroup *group = run.Records.AddGroup();
        group->Title = QStringLiteral("Group %1").arg(i);
        group->Change(true);
    }
    TAnSPassGroup *never = run.Records.AddGroup();
    never->Change(true);
    never->Delete(true);
    for (int i = 0; i < 60; ++i) {
        TAnSPassword *entry = run.Records.AddPassword();
        entry->Title = QStringLiteral("Entry %1").arg(i);
        entry->Password = QStringLiteral("secret %1 ü").arg(i);
        entry->UserName = QStringLiteral("user %1").arg(i);
        if (i == 0) {
            TAnSQRVLField &field = entry->AddAdditionalField();
            field.TypeID = type->ID;
            field.Value = QStringLiteral("2468");
        }
        entry->Change(true);
    }
    run.Records.SendPasswords(true);
    EXPECT_EQ(run.Sent, 1);
    EXPECT_EQ(run.Records.PasswordsTotal, 60);
    EXPECT_EQ(run.Records.PasswordsDone, 60);
    std::vector<int> pages;
    for (const QJsonObject &page : run.Commands(13))
        pages.push_back(int(page.value("ops").toArray().size()));
    EXPECT_EQ(pages, (std::vector<int>{1, 3, 50, 10})) << "a page is one kind";
    EXPECT_EQ(run.Records.PassGroupCount(), 3) << "the group the app never had is gone";
    for (int i = 0; i < run.Records.PasswordCount(); ++i) {
        EXPECT_TRUE(run.Records.GetPassword(i)->OnPhone) << i;
        EXPECT_FALSE(run.Records.GetPassword(i)->Changed) << i;
    }
    // The app unmasked what it got with its own master password.
    const QJsonObject store = run.Dump();
    const QJsonArray entries = store.value("passwords").toArray();
    ASSERT_EQ(entries.size(), 60);
    QJsonObject first;
    for (const QJsonValue &e : entries)
        if (e.toObject().value("title").toString() == "Entry 0")
            first = e.toObject();
    EXPECT_EQ(first.value("password").toString(), QStringLiteral("secret 0 ü"));
    EXPECT_EQ(first.value("username").toString(), QStringLiteral("user 0"));
    EXPECT_EQ(first.value("additionalFields").toArray().at(0).toObject().value("value").toString(), "2468");
    EXPECT_EQ(store.value("passwordTypes").toArray().at(0).toObject().value("name").toString(), "PIN");
}

TEST(AndroidPasswordPagesTest, ADeletedEntryGoesFirstAndItsGroupsFollowWithoutIt)
{
    const QJsonObject content{
        {"passwordGroups",
         QJsonArray{QJsonObject{{"id", 11}, {"name", "A"}, {"passwordIDs", QJsonArray{1, 2}}},
                    QJsonObject{{"id", 12}, {"name", "B"}, {"passwordIDs", QJsonArray{2}}}}},
        {"passwords", QJsonArray{appEntry(1, QStringLiteral("One"), QStringLiteral("a")),
                                 appEntry(2, QStringLiteral("Two"), QStringLiteral("b"))}}};
    TPasswordApp run(content);
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    run.Rig.App.RequestAllPasswords();
    ASSERT_TRUE(run.Answered(1));
    ASSERT_NE(run.Records.FindPassword(2), nullptr);
    run.Records.FindPassword(2)->Delete(true);
    run.Records.SendPasswords(true);
    const QList<QJsonObject> pages = run.Commands(13);
    ASSERT_EQ(pages.size(), 2);
    const QJsonArray deletion = pages[0].value("ops").toArray();
    ASSERT_EQ(deletion.size(), 1);
    EXPECT_EQ(deletion[0].toObject().value("operation").toInt(), 2);
    EXPECT_EQ(pages[1].value("ops").toArray().size(), 2);
    EXPECT_EQ(run.Records.PasswordCount(), 1);
    const QJsonObject store = run.Dump();
    for (const QJsonValue &group : store.value("passwordGroups").toArray())
        EXPECT_FALSE(group.toObject().value("passwordIDs").toArray().contains(2))
            << group.toObject().value("name").toString().toStdString();
    EXPECT_EQ(store.value("passwords").toArray().size(), 1);
}

// An error answer keeps a record back for the rest of its cycle; the next cycle tries it again,
// also when the field types fill that cycle's first page.
TEST(AndroidPasswordPagesTest, ANewCycleRetriesWhatTheAppRefused)
{
    TPasswordApp run(QJsonObject{});
    ASSERT_TRUE(run.Connect("error-first")) << run.App->Errors().toStdString();
    TAnSPassFieldType *type = run.Records.AddFieldType();
    type->Title = QStringLiteral("PIN");
    type->Change(true);
    TAnSPassword *entry = run.Records.AddPassword();
    entry->Title = QStringLiteral("Refused");
    entry->Change(true);
    const auto opsPerPage = [&run] {
        std::vector<int> pages;
        for (const QJsonObject &page : run.Commands(13))
            pages.push_back(int(page.value("ops").toArray().size()));
        return pages;
    };
    run.Records.SendPasswords(true);
    EXPECT_EQ(type->ReplyCode, 7);
    EXPECT_EQ(entry->ReplyCode, 7);
    EXPECT_EQ(opsPerPage(), (std::vector<int>{1, 1}));
    run.Records.SendPasswords(true);
    EXPECT_EQ(opsPerPage(), (std::vector<int>{1, 1, 1, 1})) << "both went out again";
    EXPECT_TRUE(entry->Changed);
}

TEST(AndroidPasswordPagesTest, WithoutAMasterPasswordNoEntryGoesOut)
{
    TPasswordApp run(QJsonObject{});
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    run.Rig.App.SetMasterPassword(QString());
    TAnSPassword *entry = run.Records.AddPassword();
    entry->Title = QStringLiteral("Bank");
    entry->Password = QStringLiteral("hunter2");
    entry->Change(true);
    EXPECT_THROW(run.Records.SendPasswords(true), Exception);
    EXPECT_TRUE(run.Rig.App.Kind(TAndroidServerExt::kiPasswords).Ops.Pending.empty());
    EXPECT_TRUE(run.Commands(13).isEmpty()) << "nothing was sent";
    EXPECT_TRUE(entry->Changed);
}

TEST(AndroidPasswordPagesTest, NoLogHoldsAPasswordOrTheCheck)
{
    const QString secret = QStringLiteral("correct-horse-7");
    TPasswordApp run(QJsonObject{{"passwords", QJsonArray{appEntry(1, QStringLiteral("Mail"), secret)}}});
    run.Rig.App.LogAllText = true;
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    run.Rig.App.RequestAllPasswords();
    ASSERT_TRUE(run.Answered(1));
    TAnSPassword *entry = run.Records.FindPassword(1);
    ASSERT_NE(entry, nullptr);
    const QString mine = QStringLiteral("battery-staple-9");
    entry->Password = mine;
    entry->Change(true);
    run.Records.SendPasswords(true);
    ASSERT_EQ(run.Sent, 1);
    const QString log = run.Rig.Lines.join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("<title>Mail</title>"))) << "the log holds the commands";
    for (const QString &hidden :
         {secret, mine, MaskFieldText(AppKey, secret), MaskFieldText(AppKey, mine), AppKey,
          MaskFieldText(AppKey, iPSCheckText()), MaskFieldText(AppKey, QStringLiteral("ada"))})
        EXPECT_FALSE(log.contains(hidden)) << hidden.toStdString();
}

} // namespace android_passwords
