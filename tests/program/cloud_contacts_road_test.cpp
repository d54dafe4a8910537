// Contacts carried by a cloud profile as a new user meets it in the main window: contacts with
// phones, mail addresses and a picture, and a group of two of them, made in one database, go up when the
// profile runs from File > Sync > its name (a self-hosted server) or File > Cloud > Sync now (the maker's
// service), and come down into a second database by the same road, whose contacts window then shows them;
// another run adds nothing. Servers: tests/servers/dav_peers.py --cloud.

#include "tests/program/cloud_road_fixture.h"
#include "tests/ui/main/main_form_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "items/modules/contact_field_ids.h"
#include "app/widgets/tree_model.h"
#include "items/modules/contacts.h"
#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/contacts_form.h"
#include "modules/contacts/contacts_services.h"
#include "program/contacts_setup.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/navigation_panel.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

namespace cf = ContactField;

// Both tests run the same road in carryContacts. The helpers below read whatever database form has
// open at the moment, so after openSecondDatabase the same calls describe the second one.
class CloudContactsRoadTest : public TCloudRoad<MainFormTest>
{
protected:
    // The removal comes before the base SetUp, and its result is ignored because the directory may
    // not exist yet. Books left behind on the server would come down as extra contacts and break
    // the exact comparison with the three made here.
    void SetUp() override
    {
        // The address books of an earlier test are not this one's.
        QDir(peers->work(QStringLiteral("caldav/radicale-data/collection-root/") +
                         QString::fromLatin1(csrUser)))
            .removeRecursively();
        TCloudRoad<MainFormTest>::SetUp();
        InstallContactsModuleServices();
    }
    void TearDown() override
    {
        // Loader threads are stopped and waited for, up to 60 seconds, before the base TearDown,
        // so none is still reading while the fixture is taken down. The wait is an EXPECT, so a
        // timeout is reported and the rest of the teardown still runs.
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        TCloudRoad<MainFormTest>::TearDown();
        TContactsForm::FreeContactsUndoStack();
        // The services are reached through a shared reference that outlasts the test. Assigning an
        // empty value takes back what SetUp installed, and the next SetUp installs it again.
        ContactsServices() = {};
    }

    // A 48 by 48 PNG, drawn rather than read from a file. The ellipse with centre (24, 20) and
    // radius 11 reaches from about 13 to 35 across and 9 to 31 down, so it lies fully inside the
    // image.
    static QByteArray portrait()
    {
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(QColor(70, 130, 180));
        QPainter painter(&image);
        painter.setBrush(QColor(250, 220, 180));
        painter.drawEllipse(QPoint(24, 20), 11, 11);
        // The painter has to let go of the image before it is saved.
        painter.end();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return buffer.data();
    }
    void addContacts()
    {
        struct Person
        {
            const char *First, *Last, *Phone, *EMail;
            bool Picture;
        };
        const Person people[] = {{"Anna", "Berg", "+49 30 111 222", "anna@example.com", true},
                                 {"Bernd", "Holm", "+49 40 333 444", "bernd@example.com", false},
                                 {"Carla", "Lind", "+49 89 555 666", "carla@example.com", false}};
        TContactList list(&form->Database(), false, false, false);
        QStringList friends;
        for (const Person &p : people) {
            TContact *c = list.AddNew();
            c->SetFieldByID(cf::FirstName, QString::fromLatin1(p.First));
            c->SetFieldByID(cf::LastName, QString::fromLatin1(p.Last));
            c->SetFieldByID(cf::MobilePhone, QString::fromLatin1(p.Phone));
            c->SetFieldByID(cf::EMail, QString::fromLatin1(p.EMail));
            if (p.Picture)
                c->SetPicture(portrait());
            c->Store(false);
            // Wrapping the name in QByteArray compares the text; two plain char pointers would be
            // compared by address. Carla stays out of the group, so a group that came down holding
            // every contact would not match. The id is read after Store.
            if (QByteArray(p.First) != "Carla")
                friends << QString::number(c->idItem());
        }
        // The first flag set to true makes this a list of groups, which is what allows the cast of
        // its items to TContactGroup.
        TContactList groups(&form->Database(), true, false, false);
        auto *group = static_cast<TContactGroup *>(groups.AddNew());
        group->SetFieldByID(cf::GroupName, QStringLiteral("Friends"));
        group->Store(false);
        // The members are set after the group itself has been stored.
        group->SetContacts(friends);
    }
    // name: member first names of every group of the open database, sorted.
    QStringList storedGroups()
    {
        TContactList groups(&form->Database(), true, false, false);
        groups.LoadAccount(1);
        // Members are kept as ids, which belong to one database. Looking up the first names gives
        // text that can be compared across databases, such as "Friends:Anna,Bernd". An id without
        // a contact is skipped, so a lost member shows as a shorter line.
        TContactList contacts(&form->Database(), false, false, false);
        contacts.LoadAccount(1);
        QStringList lines;
        for (int i = 0; i < groups.Count(); ++i) {
            auto *group = static_cast<TContactGroup *>(groups.Get(i));
            QStringList members;
            for (const QString &id : group->Contacts())
                if (TQRVLItem *member = contacts.FindItem(id.toLongLong()))
                    members << static_cast<TContact *>(member)->GetFieldByID(cf::FirstName);
            members.sort();
            lines << group->GetFieldByID(cf::GroupName) + u':' + members.join(u',');
        }
        lines.sort();
        return lines;
    }
    // first|last|phone|mail|picture size of every contact of the open database, sorted.
    QStringList storedContacts()
    {
        TContactList list(&form->Database(), false, false, false);
        list.LoadAccount(1);
        QStringList lines;
        for (int i = 0; i < list.Count(); ++i) {
            TContact *c = list.Get(i);
            lines << QStringList{c->GetFieldByID(cf::FirstName), c->GetFieldByID(cf::LastName),
                                 c->GetFieldByID(cf::MobilePhone), c->GetFieldByID(cf::EMail),
                                 QString::number(c->Picture().size())}
                         .join(u'|');
        }
        lines.sort();
        return lines;
    }
    // Sorted, so the check does not depend on the order in which the window lists its contacts.
    static QStringList shownNames(TContactsForm *contacts)
    {
        QStringList names;
        for (TContact *contact : contacts->ShownContacts())
            names << contact->Subject();
        names.sort();
        return names;
    }

    // The kind picks the server and, through runFromMenu, the menu entry; shot names the final
    // screenshot.
    void carryContacts(TSyncType kind, const QString &shot)
    {
        addContacts();
        // Read back from the database instead of written out by hand, this is the yardstick for
        // both runs on the second database. The size check keeps two empty lists from passing as
        // equal.
        const QStringList made = storedContacts();
        ASSERT_EQ(made.size(), 3);
        const qint32 first = syncProfile(kind, {itContact});
        ASSERT_EQ(runFromMenu(kind, first), QString());

        ASSERT_FALSE(openSecondDatabase().isEmpty());
        ASSERT_TRUE(storedContacts().isEmpty()) << "a new database has no contacts";
        // The second profile is made with the first one's id, as a counterpart to the profile that
        // sent the contacts up.
        const qint32 other = syncProfile(kind, {itContact}, first);
        ASSERT_EQ(runFromMenu(kind, other), QString());
        EXPECT_EQ(storedContacts(), made);
        EXPECT_EQ(storedGroups(), QStringList{QStringLiteral("Friends:Anna,Bernd")});
        // Running the same profile again would show up duplicates: a contact or group added twice
        // makes an extra line in the lists.
        ASSERT_EQ(runFromMenu(kind, other), QString());
        EXPECT_EQ(storedContacts(), made) << "another run adds nothing";
        EXPECT_EQ(storedGroups(), QStringList{QStringLiteral("Friends:Anna,Bernd")});

        form->resize(1100, 700);
        TNavButton *button = navigationButton(ContactsModule);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        auto *contacts = qobject_cast<TContactsForm *>(form->ActiveForm());
        ASSERT_NE(contacts, nullptr);
        // The window fills while the test goes on, so both the count and the end of loading are
        // awaited. On a timeout the message lists the names shown so far.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return contacts->ContactCount() == 3 && !contacts->Loading();
        })) << shownNames(contacts).join(u',').toStdString();
        EXPECT_EQ(shownNames(contacts), (QStringList{"Anna Berg", "Bernd Holm", "Carla Lind"}));
        // The group came down too and stands in the groups tree.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            // RowContact may give null for a row, so it is tested before the group name is read.
            for (TTreeNode *node : contacts->GroupsModel->allNodes())
                if (TContact *group = RowContact(node);
                    group && group->GetFieldByID(cf::GroupName) == QStringLiteral("Friends"))
                    return true;
            return false;
        }));
        qrvltest::saveScreenshot(form.get(), shot);
    }
};

TEST_F(CloudContactsRoadTest, ContactsTravelThroughASelfHostedServerFromFileSync)
{
    carryContacts(stOwnCloud, QStringLiteral("cloud_contacts_self_hosted"));
}

TEST_F(CloudContactsRoadTest, ContactsTravelThroughTheServiceFromCloudSyncNow)
{
    carryContacts(stQRVLCloud, QStringLiteral("cloud_contacts_service"));
}

} // namespace
