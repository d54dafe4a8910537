// The app's contact, group and field-type records: their XML both ways (read back by Python's XML
// reader), the group depths, the pages and id requests of the test app
// (tests/servers/fake_android_contacts.py) over 127.0.0.1, and the desktop's changes a page at a
// time with the app's statuses settling them.

#include "sync/android/android_qrvl_contacts.h"
#include "sync/android/android_server_ext.h"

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

namespace android_contacts {

using androidtest::androidFixture;
using androidtest::seenPaths;
using androidtest::seenValue;

QByteArray elementText(TAnSQRVLBaseItem &Record, int Operation = -1, qint64 OpNum = -1)
{
    return androidtest::recordText(Record, Operation, OpNum);
}

// Texts unstripped, but with the indentation of elements that hold elements left out.
QStringList readByPython(const QByteArray &Xml)
{
    return androidtest::xmlSeenByPython(Xml, {.RawText = true});
}

TEST(AndroidContactRecords, ContactsWriteTheirElementsAndReadThemBack)
{
    struct TCase
    {
        const char *Name;
        bool Phones;
        // An address whose parts are all empty.
        bool EmptyAddress;
        QString Notes;
        QStringList Expected;
    };
    const TCase cases[] = {
        {"every section",
         true,
         false,
         QStringLiteral("first\nsecond"),
         {"<root>",
          "id",
          "index",
          "firstName",
          "lastName",
          "middleName",
          "nickName",
          "company",
          "notes",
          "thumbnail",
          "phones",
          "phones/phone",
          "phones/phone/type",
          "phones/phone/value",
          "phones/phone",
          "phones/phone/type",
          "phones/phone/value",
          "internetFields",
          "internetFields/internetField",
          "internetFields/internetField/type",
          "internetFields/internetField/value",
          "addresses",
          "addresses/address",
          "addresses/address/type",
          "addresses/address/street",
          "addresses/address/city",
          "addresses/address/zip",
          "additionalFields",
          "additionalFields/additionalField",
          "additionalFields/additionalField/type",
          "additionalFields/additionalField/value",
          "attachmentIDs",
          "tags"}},
        {"no phones, an empty address, blank notes",
         false,
         true,
         QStringLiteral("  "),
         {"<root>",
          "id",
          "index",
          "firstName",
          "lastName",
          "middleName",
          "nickName",
          "company",
          "thumbnail",
          "internetFields",
          "internetFields/internetField",
          "internetFields/internetField/type",
          "internetFields/internetField/value",
          "addresses",
          "addresses/address",
          "addresses/address/type",
          "additionalFields",
          "additionalFields/additionalField",
          "additionalFields/additionalField/type",
          "additionalFields/additionalField/value",
          "attachmentIDs",
          "tags"}},
    };
    const QByteArray picture("\x89PNG\r\n\x1a\n", 8);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSQRVLContact contact(nullptr, nullptr);
        contact.ID = 9000000000123;
        contact.Index = 4;
        contact.FirstName = QStringLiteral("Zoë");
        contact.LastName = QStringLiteral("O'Neil <&>");
        contact.MiddleName = QStringLiteral("M");
        contact.NickName = QStringLiteral("Zo");
        contact.Company = QStringLiteral("Acme\x01 Ltd");
        contact.Notes = c.Notes;
        contact.Thumbnail = picture.repeated(20);
        if (c.Phones) {
            TAnSQRVLField *mobile = contact.AddPhone();
            mobile->TypeID = 1;
            mobile->Value = QStringLiteral("+49 170 1");
            TAnSQRVLField *custom = contact.AddPhone();
            custom->TypeID = 1234567;
            custom->Value = QStringLiteral("boat");
        }
        TAnSQRVLField *mail = contact.AddInternetField();
        mail->TypeID = 1;
        mail->Value = QStringLiteral("zoe@example.org");
        TAnSQRVLAddressField *address = contact.AddAddress();
        address->TypeID = 2;
        if (!c.EmptyAddress) {
            address->Street = QStringLiteral("Main St 1\r\nBack door");
            address->City = QStringLiteral("Köln");
            address->Zip = QStringLiteral("50667");
        }
        TAnSQRVLField *birthday = contact.AddAdditionalField();
        birthday->TypeID = 1;
        birthday->Value = QStringLiteral("--03-05");
        contact.AttachmentIDs = QStringList{"7", "8"};
        contact.Tags = QStringLiteral("friends");

        const QByteArray xml = elementText(contact);
        const QStringList seen = readByPython(xml);
        ASSERT_FALSE(seen.isEmpty()) << xml.toStdString();
        EXPECT_EQ(seenPaths(seen), c.Expected);
        EXPECT_EQ(seenValue(seen, "<root>"), "contact");
        EXPECT_EQ(seenValue(seen, "id"), "9000000000123");
        EXPECT_EQ(seenValue(seen, "lastName"), "O'Neil <&>");
        EXPECT_EQ(seenValue(seen, "company"), "Acme  Ltd") << "control characters become blanks";
        EXPECT_EQ(seenValue(seen, "addresses/address/type"), "2");
        EXPECT_EQ(seenValue(seen, "attachmentIDs"), "7,8");
        const QString thumbnail = seenValue(seen, "thumbnail");
        EXPECT_EQ(thumbnail.indexOf(QStringLiteral("\r\n")), -1) << "the reader sees CR LF as LF";
        EXPECT_EQ(thumbnail.indexOf(u'\n'), 76) << "a line break after every 76 characters";

        TAnSQRVLContact back(nullptr, nullptr);
        back.Changed = true;
        back.SetXML(xml);
        EXPECT_EQ(back.ID, contact.ID);
        EXPECT_EQ(back.Index, 4);
        EXPECT_EQ(back.FirstName, contact.FirstName);
        EXPECT_EQ(back.LastName, contact.LastName);
        EXPECT_EQ(back.MiddleName, "M");
        EXPECT_EQ(back.NickName, "Zo");
        EXPECT_EQ(back.Company, "Acme  Ltd");
        EXPECT_EQ(back.Notes, c.Phones ? QStringLiteral("first\r\nsecond") : QString());
        EXPECT_EQ(back.Thumbnail, contact.Thumbnail);
        ASSERT_EQ(back.PhoneCount(), c.Phones ? 2 : 0);
        if (c.Phones) {
            EXPECT_EQ(back.GetPhone(1)->TypeID, 1234567);
            EXPECT_EQ(back.GetPhone(1)->Value, "boat");
        }
        ASSERT_EQ(back.InternetFieldCount(), 1);
        EXPECT_EQ(back.GetInternetField(0)->Value, "zoe@example.org");
        ASSERT_EQ(back.AddressCount(), 1);
        EXPECT_EQ(back.GetAddress(0)->TypeID, 2);
        EXPECT_EQ(back.GetAddress(0)->Street,
                  c.EmptyAddress ? QString() : QStringLiteral("Main St 1\r\nBack door"));
        EXPECT_EQ(back.GetAddress(0)->City, c.EmptyAddress ? QString() : QStringLiteral("Köln"));
        EXPECT_EQ(back.GetAddress(0)->State, QString());
        ASSERT_EQ(back.AdditionalFieldCount(), 1);
        EXPECT_EQ(back.GetAdditionalField(0)->Value, "--03-05");
        EXPECT_EQ(back.AttachmentIDs, contact.AttachmentIDs);
        EXPECT_EQ(back.Tags, "friends");
        EXPECT_TRUE(back.OnPhone);
        EXPECT_TRUE(back.Changed) << "reading keeps the desktop's change state";
    }
}

TEST(AndroidContactRecords, ReadingTakesEachElementWhereItBelongs)
{
    struct TCase
    {
        const char *Name;
        QByteArray Element;
        qint64 ID;
        qint32 Index;
        QString Notes;
        int Phones;
        qint64 FirstPhoneType;
    };
    const TCase cases[] = {
        {"an entry's type and id stay the entry's",
         "<contact><id>41</id><index>3</index><phones><phone><id>999</id><index>8</index><type>2</type>"
         "<value>1</value></phone></phones></contact>",
         41,
         3,
         {},
         1,
         2},
        {"the contact's id after its entries",
         "<contact><phones><phone><type>5</type></phone><phone/></phones><id>42</id></contact>",
         42,
         0,
         {},
         2,
         5},
        {"LF notes read as CR LF", "<contact><id>43</id><notes>a\nb\rc</notes></contact>", 43, 0,
         QStringLiteral("a\r\nb\r\nc"), 0, 0},
        {"a type that is no number",
         "<contact><id>44</id><phones><phone><type>x</type></phone></phones></contact>",
         44,
         0,
         {},
         1,
         0},
        {"no id", "<contact><firstName>A</firstName></contact>", -1, 0, {}, 0, 0},
        {"an id that is no number", "<contact><id>4x4</id></contact>", -1, 0, {}, 0, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSQRVLContact contact(nullptr, nullptr);
        contact.AddPhone();
        contact.Notes = QStringLiteral("before");
        contact.SetXML(c.Element);
        EXPECT_EQ(contact.ID, c.ID);
        EXPECT_EQ(contact.Index, c.Index);
        EXPECT_EQ(contact.Notes, c.Notes);
        ASSERT_EQ(contact.PhoneCount(), c.Phones);
        if (c.Phones) {
            EXPECT_EQ(contact.GetPhone(0)->TypeID, c.FirstPhoneType);
        }
    }
}

TEST(AndroidContactRecords, GroupsWriteTheirMembersAndParents)
{
    struct TCase
    {
        const char *Name;
        qint64 ParentID;
        QStringList Members;
        QStringList Expected;
    };
    const TCase cases[] = {
        {"no members, top level", 0, {}, {"<root>", "id", "index", "name", "notes", "contactIDs"}},
        {"parent -1", -1, {"5"}, {"<root>", "id", "index", "name", "notes", "parentId", "contactIDs"}},
        {"a parent and members",
         77,
         {"5", "9000000000001"},
         {"<root>", "id", "index", "name", "notes", "parentId", "contactIDs"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSQRVLContGroup group(nullptr, nullptr);
        group.ID = 12;
        group.Title = QStringLiteral("Family & friends");
        group.Notes = QStringLiteral("note\none");
        group.ParentID = c.ParentID;
        group.SetContactIDs(c.Members);
        EXPECT_EQ(group.Changed, !c.Members.isEmpty()) << "a change of the members flags the record";
        const QByteArray xml = elementText(group, 1, 3);
        const QStringList seen = readByPython(xml);
        EXPECT_EQ(seenPaths(seen).mid(3), c.Expected.mid(1)) << xml.toStdString();
        EXPECT_EQ(seenValue(seen, "contactIDs"), c.Members.join(u','));
        EXPECT_EQ(seenValue(seen, "parentId"), c.ParentID ? QString::number(c.ParentID) : "<missing>");
        EXPECT_EQ(seenValue(seen, "name"), "Family & friends");

        TAnSQRVLContGroup back(nullptr, nullptr);
        back.SetXML(xml);
        EXPECT_EQ(back.ID, 12);
        EXPECT_EQ(back.Title, group.Title);
        EXPECT_EQ(back.Notes, QStringLiteral("note\r\none"));
        EXPECT_EQ(back.ParentID, c.ParentID);
        EXPECT_EQ(back.ContactIDs(), c.Members);
        EXPECT_FALSE(back.Changed) << "members read from the app are no change";
    }
    TAnSQRVLContGroup broken(nullptr, nullptr);
    broken.SetXML("<group><id>3</id><parentId>p</parentId><contactIDs>1, 2,,</contactIDs></group>");
    EXPECT_EQ(broken.ParentID, 0);
    EXPECT_EQ(broken.ContactIDs(), (QStringList{"1", "2"}));
}

TEST(AndroidContactRecords, GroupDepthsEndAlsoWhenAGroupIsItsOwnAncestor)
{
    struct TCase
    {
        const char *Name;
        // Id and parent id of each group, in list order.
        std::vector<std::pair<qint64, qint64>> Groups;
        std::vector<int> Levels;
    };
    const TCase cases[] = {
        {"a tree", {{3, 2}, {1, 0}, {2, 1}, {4, 1}}, {2, 0, 1, 1}},
        {"a missing parent", {{1, 50}, {2, 1}}, {0, 1}},
        {"its own parent", {{1, 1}, {2, 1}}, {0, 1}},
        {"a ring of three", {{1, 3}, {2, 1}, {3, 2}, {4, 3}}, {2, 2, 2, 3}},
    };
    TAndroidServerExt server;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSQRVLContactStore store(server);
        for (const auto &[id, parent] : c.Groups) {
            TAnSQRVLContGroup *group = store.AddGroup();
            group->ID = id;
            group->ParentID = parent;
        }
        std::vector<int> levels;
        for (int i = 0; i < store.QRVLContGroupCount(); ++i)
            levels.push_back(store.GetQRVLContGroups(i)->Level());
        EXPECT_EQ(levels, c.Levels);
        store.SortGroups();
        for (int i = 1; i < store.QRVLContGroupCount(); ++i)
            EXPECT_LE(QRVLContGroupCompare(*store.GetQRVLContGroups(i - 1), *store.GetQRVLContGroups(i)), 0);
    }
}

// The test app with contacts, groups and field types in its store.
struct TContactApp : androidtest::TFakeApp
{
    TAnSQRVLContactStore Records{Rig.App};
    int Received = 0;

    explicit TContactApp(const QJsonObject &Content)
    {
        Records.Install();
        CountReceived(TAndroidServerExt::kiQRVLContacts, Received);
        Launch(Content);
    }
    bool Connect(const QByteArray &Switches = "new-contacts")
    {
        return TFakeApp::Connect(Switches,
                                 [this] { return Rig.App.SyncVersion != 0 && Rig.App.IsClientConnected(); });
    }
    bool Answered(int Count) { return Reached(Received, Count); }
    // What the app got of one command type.
    QList<QJsonObject> Got(int Type) { return TFakeApp::Received(Type); }
};

QJsonObject contact(qint64 Id, const QString &First)
{
    return QJsonObject{
        {"id", QString::number(Id)},
        {"firstName", First},
        {"lastChanged", "2026-05-01 12:00:00"},
        {"phones", QJsonObject{{"phone", QJsonArray{QJsonObject{{"type", 1}, {"value", "+1 555"}}}}}}};
}

TEST(AndroidContactRecords, ThePagesOfTheAppAreReadAndBrokenRecordsDropped)
{
    QJsonObject badDate = contact(23, QStringLiteral("Broken"));
    badDate.insert("lastChanged", "2026-13-45 99:00:00");
    const QJsonObject noId{{"firstName", "No id"}};
    const QJsonObject wordId{{"id", "seven"}, {"firstName", "Word id"}};
    QJsonArray contacts{contact(20, QStringLiteral("Ada")), badDate, noId, wordId};
    for (int i = 0; i < 7; ++i)
        contacts.append(contact(100 + i, QStringLiteral("Page %1").arg(i)));
    const QJsonObject content{
        {"qrvlContactsPage", 4},
        {"fieldTypes",
         QJsonArray{QJsonObject{{"id", 1}, {"name", "Mobile"}, {"section", 1}},
                    QJsonObject{{"id", 1234}, {"name", "Boat"}, {"section", 1}, {"isDate", 0}},
                    QJsonObject{{"id", "9999999999"}, {"name", "Too big"}}, QJsonObject{{"name", "No id"}}}},
        {"qrvlGroups",
         QJsonArray{QJsonObject{{"id", 3}, {"name", "Child"}, {"parentId", 2}, {"contactIDs", "20,104"}},
                    QJsonObject{{"id", 2}, {"name", "Parent"}},
                    QJsonObject{{"id", "x"}, {"name", "Bad id"}}}},
        {"qrvlContacts", contacts}};
    TContactApp run(content);
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    EXPECT_TRUE(run.Rig.App.NewContactsType);
    run.Rig.App.RequestAllQRVLContacts();
    ASSERT_TRUE(run.Answered(1));

    ASSERT_EQ(run.Records.QRVLContFieldTypeCount(), 2);
    EXPECT_EQ(run.Records.GetQRVLContFieldTypes(1)->Title, "Boat");
    EXPECT_EQ(run.Records.GetQRVLContFieldTypes(1)->Section, 1);
    ASSERT_EQ(run.Records.QRVLContGroupCount(), 2);
    EXPECT_EQ(run.Records.GetQRVLContGroups(0)->Title, "Parent") << "parents before their children";
    EXPECT_EQ(run.Records.GetQRVLContGroups(1)->ContactIDs(), (QStringList{"20", "104"}));
    EXPECT_FALSE(run.Records.GetQRVLContGroups(1)->Changed);
    ASSERT_EQ(run.Records.QRVLContactCount(), 8) << "the broken records are dropped, the others kept";
    const TAnSQRVLContact *ada = run.Records.FindQRVLContact(20);
    ASSERT_NE(ada, nullptr);
    EXPECT_EQ(ada->FirstName, "Ada");
    ASSERT_EQ(ada->PhoneCount(), 1);
    EXPECT_EQ(ada->GetPhone(0)->Value, "+1 555");
    EXPECT_TRUE(ada->FromList);
    EXPECT_NE(run.Records.FindQRVLContact(106), nullptr) << "the last page was read";
    EXPECT_EQ(run.Records.FindQRVLContact(23), nullptr);
    EXPECT_EQ(run.Records.FindQRVLContact(555), nullptr);
    EXPECT_EQ(run.Rig.Logged("Contact dropped"), 3);
    EXPECT_EQ(run.Rig.Logged("Field type dropped"), 2);
    EXPECT_EQ(run.Rig.Logged("Group dropped"), 1);
    EXPECT_EQ(run.Got(21).size(), 3) << "the request for all and two further pages";
}

TEST(AndroidContactRecords, RequestsByIdsGoOutFiftyAtATime)
{
    QJsonArray contacts;
    QStringList ids;
    for (int i = 1; i <= 120; ++i) {
        contacts.append(contact(1000 + i, QStringLiteral("Contact %1").arg(i)));
        ids << QString::number(1000 + i);
    }
    TContactApp run(QJsonObject{{"qrvlContacts", contacts},
                                {"qrvlGroups", QJsonArray{QJsonObject{{"id", 1}, {"name", "All"}}}}});
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    run.Rig.App.RequestAllQRVLContacts();
    ASSERT_TRUE(run.Answered(1));
    ASSERT_EQ(run.Records.QRVLContactCount(), 120);
    TAnSQRVLContact *edited = run.Records.FindQRVLContact(1007);
    ASSERT_NE(edited, nullptr);
    edited->FirstName = QStringLiteral("edited here");
    edited->Change(true);

    run.Rig.App.RequestIds(TAndroidServerExt::kiQRVLContacts, ids.join(u','));
    ASSERT_TRUE(run.Answered(2));
    QList<QJsonObject> requests;
    ASSERT_TRUE(run.Rig.ServeUntil([&] { return (requests = run.Got(21)).size() >= 4; }));
    ASSERT_EQ(requests.size(), 4);
    const int sizes[3] = {50, 50, 20};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i + 1].value("id").toInt(), 0);
        EXPECT_EQ(requests[i + 1].value("ids").toArray().size(), sizes[i]) << i;
    }
    EXPECT_EQ(requests[3].value("ids").toArray().last().toString(), "1120");
    EXPECT_EQ(run.Records.QRVLContactCount(), 120) << "an answer by ids renews the records in place";
    TAnSQRVLContact *renewed = run.Records.FindQRVLContact(1007);
    ASSERT_NE(renewed, nullptr);
    EXPECT_EQ(renewed->FirstName, "Contact 7");
    EXPECT_TRUE(renewed->Changed) << "the desktop's change flag stays";
    EXPECT_FALSE(renewed->FromList);

    // "none" empties the records; the bare request gets the types and groups alone.
    run.Rig.App.RequestIds(TAndroidServerExt::kiQRVLContacts, QStringLiteral("none"));
    ASSERT_TRUE(run.Answered(3));
    EXPECT_EQ(run.Records.QRVLContactCount(), 0);
    EXPECT_EQ(run.Records.QRVLContGroupCount(), 1);
}

std::vector<int> pageSizes(TContactApp &Run, QStringList *Kinds = nullptr)
{
    std::vector<int> pages;
    for (const QJsonObject &page : Run.Got(22)) {
        const QJsonArray ops = page.value("ops").toArray();
        pages.push_back(int(ops.size()));
        if (Kinds) {
            QStringList kinds;
            for (const QJsonValue &op : ops) {
                const QJsonObject fields = op.toObject().value("fields").toObject();
                kinds << (fields.contains("section")      ? "type"
                          : fields.contains("contactIDs") ? "group"
                                                          : "contact");
            }
            kinds.removeDuplicates();
            *Kinds << kinds.join(u'+');
        }
    }
    return pages;
}

TEST(AndroidContactRecords, TheDesktopsChangesGoOutTypesFirstFiftyAtATime)
{
    struct TCase
    {
        const char *Name;
        int Types;
        int Contacts;
        int Groups;
        std::vector<int> Pages;
        QStringList Kinds;
        std::vector<int> Progress;
    };
    const TCase cases[] = {
        {"contacts only", 0, 120, 0, {50, 50, 20}, {"contact", "contact", "contact"}, {50, 100, 120, 120}},
        {"types, contacts, groups",
         3,
         60,
         2,
         {3, 50, 10, 2},
         {"type", "contact", "contact", "group"},
         {50, 60, 60, 60}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TContactApp run(QJsonObject{});
        ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
        std::vector<int> progress;
        run.Records.OnQRVLContactsSendProgress = [&](int Done, int Total, bool &) {
            EXPECT_EQ(Total, c.Contacts);
            progress.push_back(Done);
        };
        for (int i = 0; i < c.Types; ++i) {
            TAnSQRVLContFieldType *type = run.Records.AddFieldType();
            type->Title = QStringLiteral("Type %1").arg(i);
            // The head of an address group goes out after the fields without a parent.
            type->ParentID = i == 0 ? type->ID : -1;
            type->Change(true);
        }
        // Made here and deleted before it went out: the app never hears of it.
        TAnSQRVLContFieldType *never = run.Records.AddFieldType();
        never->Change(true);
        never->Delete(true);
        TAnSQRVLContact *neverContact = run.Records.AddContact();
        neverContact->Delete(true);
        for (int i = 0; i < c.Contacts; ++i) {
            TAnSQRVLContact *record = run.Records.AddContact();
            record->FirstName = QStringLiteral("Contact %1").arg(i);
            record->Change(true);
        }
        for (int i = 0; i < c.Groups; ++i) {
            TAnSQRVLContGroup *group = run.Records.AddGroup();
            group->Title = QStringLiteral("Group %1").arg(i);
            group->Change(true);
        }
        run.Records.SendQRVLContacts(true);
        QStringList kinds;
        EXPECT_EQ(pageSizes(run, &kinds), c.Pages);
        EXPECT_EQ(kinds, c.Kinds) << "a page is one kind";
        EXPECT_EQ(progress, c.Progress);
        EXPECT_EQ(run.Records.QRVLContactsDone, c.Contacts);
        EXPECT_EQ(run.Records.QRVLContFieldTypeCount(), c.Types);
        EXPECT_EQ(run.Records.QRVLContactCount(), c.Contacts);
        if (c.Types) {
            const QList<QJsonObject> pages = run.Got(22);
            const QJsonArray first = pages[0].value("ops").toArray();
            EXPECT_EQ(first.last().toObject().value("fields").toObject().value("name").toString(), "Type 0")
                << "a field with a parent after those without";
        }
        for (int i = 0; i < run.Records.QRVLContactCount(); ++i) {
            EXPECT_TRUE(run.Records.GetQRVLContact(i)->OnPhone) << i;
            EXPECT_FALSE(run.Records.GetQRVLContact(i)->Changed) << i;
        }
    }
}

TEST(AndroidContactRecords, TheAppsAnswersSettleTheRecords)
{
    struct TCase
    {
        const char *Name;
        QByteArray Switches;
        // Contacts still flagged changed after the cycle, and whether the deletion was confirmed.
        int StillChanged;
        bool Deleted;
    };
    const TCase cases[] = {
        {"all confirmed", "new-contacts", 0, true},
        {"an error code keeps the record out of the cycle", "new-contacts error-first", 1, true},
        {"gone in the middle of the page", "new-contacts close-mid-page", 3, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TContactApp run(QJsonObject{});
        ASSERT_TRUE(run.Connect(c.Switches)) << run.App->Errors().toStdString();
        std::vector<TAnSQRVLContact *> changed;
        for (int i = 0; i < 3; ++i) {
            changed.push_back(run.Records.AddContact());
            changed.back()->Change(true);
        }
        TAnSQRVLContact *gone = run.Records.AddContact();
        gone->OnPhone = true;
        gone->Delete(true);
        const qint64 goneId = gone->ID;
        TAnSQRVLContGroup *group = run.Records.AddGroup();
        group->OnPhone = true;
        group->SetContactIDs({QString::number(changed[0]->ID), QString::number(goneId)});
        group->Changed = false;
        try {
            run.Records.SendQRVLContacts(true);
        } catch (const Exception &) {
            // The app left: the next page finds no one to send to.
        }
        int still = 0;
        for (int i = 0; i < run.Records.QRVLContactCount(); ++i)
            still += run.Records.GetQRVLContact(i)->Changed ? 1 : 0;
        EXPECT_EQ(still, c.StillChanged);
        EXPECT_EQ(run.Records.FindQRVLContact(goneId) == nullptr, c.Deleted);
        EXPECT_EQ(group->ContactIDs(), QStringList{QString::number(changed[0]->ID)})
            << "a deleted contact leaves its groups";
        if (c.Switches.contains("error-first")) {
            EXPECT_EQ(changed[0]->ReplyCode, 7);
        }
        if (!c.Switches.contains("close-mid-page")) {
            const std::vector<int> pages = pageSizes(run);
            ASSERT_EQ(pages.size(), 2u);
            EXPECT_EQ(pages[0], 4);
            EXPECT_EQ(pages[1], 1) << "the group that lost a member";
        }
    }
    TAndroidServerExt alone;
    TAnSQRVLContactStore store(alone);
    EXPECT_THROW(store.SendQRVLContacts(true), Exception);
}

// Each path with its text, sorted, without the change time (which the desktop never sends).
QStringList sortedElements(const QStringList &Seen)
{
    QStringList out;
    for (const QString &line : Seen)
        if (!line.startsWith(QLatin1String("lastChanged=")))
            out << line;
    out.sort();
    return out;
}

TEST(AndroidContactRecords, AContactRenewedWhileItsOperationWaitsIsSettledByItsStatus)
{
    androidtest::TGreetedApp run;
    TAnSQRVLContactStore store(run.Rig.App);
    store.Install();
    ASSERT_TRUE(run.Greet());
    TAnSQRVLContact *ada = store.AddContact();
    ada->ID = 41;
    ada->FirstName = QStringLiteral("Ada");
    ada->Change(true);
    run.SendUnanswered([&] { store.SendQRVLContacts(true); });
    const auto &pending = run.Rig.App.Kind(TAndroidServerExt::kiQRVLContacts).Ops.Pending;
    ASSERT_EQ(pending.size(), 1u);
    const qint64 opNum = pending.begin()->first;

    store.ReadContact("<contact><id>41</id><firstName>Ada L.</firstName></contact>");
    TAnSQRVLContact *renewed = store.FindQRVLContact(41);
    ASSERT_NE(renewed, nullptr);
    EXPECT_EQ(renewed->FirstName, "Ada L.");
    EXPECT_TRUE(renewed->Changed) << "the desktop's change is still to be confirmed";

    run.Rig.App.HandleQRVLContactStatus(QByteArray::number(opNum));
    EXPECT_FALSE(renewed->Changed) << "the status of the operation settles the renewed record";
    EXPECT_TRUE(pending.empty());
}

TEST(AndroidContactRecords, TheAppsElementsGoBackAsTheyCame)
{
    struct TCase
    {
        const char *File;
        qint64 ID;
    };
    const TCase cases[] = {
        {"contact.xml", 9000000000777},
        {"contact_group.xml", 31},
        {"contact_field_type.xml", 1234567},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File);
        const QByteArray text = androidFixture(QString::fromLatin1(c.File));
        ASSERT_FALSE(text.isEmpty());
        std::unique_ptr<TAnSQRVLBaseItem> record;
        if (text.startsWith("<contact>"))
            record = std::make_unique<TAnSQRVLContact>(nullptr, nullptr);
        else if (text.startsWith("<group>"))
            record = std::make_unique<TAnSQRVLContGroup>(nullptr, nullptr);
        else
            record = std::make_unique<TAnSQRVLContFieldType>(nullptr, nullptr);
        record->SetXML(text);
        EXPECT_EQ(record->ID, c.ID);
        EXPECT_NE(record->LastChanged == 0, text.contains("lastChanged"));
        const QStringList original = readByPython(text);
        ASSERT_FALSE(original.isEmpty());
        EXPECT_EQ(sortedElements(readByPython(elementText(*record))).join(u'\n').toStdString(),
                  sortedElements(original).join(u'\n').toStdString());
    }
}

} // namespace android_contacts
