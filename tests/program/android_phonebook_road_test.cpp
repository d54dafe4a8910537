// The phone's own address book as a user meets it: an Android profile with contacts, started from
// File > Sync > its name, and the test app handing over its address book (its hello names no
// contact form of its own). The phone's contacts show in the contacts window, the program's go to
// the phone, and a contact changed on both sides opens the change list.

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/program/android_road_rig.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/language.h"
#include "items/modules/contact_field_ids.h"
#include "items/modules/contacts.h"
#include "modules/contacts/contacts_form.h"
#include "modules/contacts/contacts_services.h"
#include "program/contacts_setup.h"
#include "sync/widgets/sync_change_list.h"
#include "ui/common/view_load_threads.h"

#include <QTableWidget>
#include <QTest>

namespace {

using namespace androidroad;
namespace cf = ContactField;

// Takes one profile through two runs against the same waiting server. The first run exchanges
// contacts both ways, and the contacts window must then show all three. Anna's number is then
// changed in the database and in the app's store, and the second run must open the change list,
// where OK keeps the program's number. What the app holds is read from appStore, which appSyncs
// refills from the app's dump, so appContacts tells of the latest run only.
class AndroidPhoneBookRoadTest : public AndroidSyncRoadTest
{
protected:
    void SetUp() override
    {
        AndroidSyncRoadTest::SetUp();
        InstallContactsModuleServices();
    }
    void TearDown() override
    {
        // Threads that fill views are stopped and waited for first, since the rig's tear-down
        // closes the database they read.
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        AndroidSyncRoadTest::TearDown();
        // Undo stack and services are static and would otherwise carry over into the next test.
        TContactsForm::FreeContactsUndoStack();
        ContactsServices() = {};
    }
    static QStringList shownNames(TContactsForm *Contacts)
    {
        QStringList names;
        for (TContact *contact : Contacts->ShownContacts())
            names << contact->Subject();
        // Sorting makes the result independent of the order in which the window lists its
        // contacts.
        names.sort();
        return names;
    }
    // The app's contacts after the last run, by first name.
    std::map<QString, QJsonObject> appContacts() const
    {
        std::map<QString, QJsonObject> found;
        for (const QJsonValue &value : appStore.value("contacts").toArray()) {
            const QJsonObject fields = value.toObject().value("fields").toObject();
            // Of two contacts with the same first name the later one replaces the earlier, so the
            // names in the test data must differ.
            found[fields.value("firstName").toString()] = fields;
        }
        return found;
    }
};

QJsonObject phoneContact(int Id, const char *First, const char *Last, const char *Mobile)
{
    // The texts are read as UTF-8, which keeps the umlaut in Jörg. The numeric id is written as
    // text, so 11 becomes "11" in both id and contactId.
    const QJsonObject phone{{"type", "_$!<Mobile>!$_"}, {"number", QString::fromUtf8(Mobile)}};
    return QJsonObject{{"fields", QJsonObject{{"id", QString::number(Id)},
                                              {"contactId", QString::number(Id)},
                                              {"firstName", QString::fromUtf8(First)},
                                              {"lastName", QString::fromUtf8(Last)},
                                              {"phones", QJsonObject{{"phone", QJsonArray{phone}}}}}}};
}

TEST_F(AndroidPhoneBookRoadTest, ThePhonesContactsShowInTheContactsWindowAndAConflictOpensTheChangeList)
{
    form->resize(1100, 700);
    qint64 anna = 0;
    {
        // The list lives in its own block and is gone before the sync starts, so the run works
        // from what was stored. Only the id is kept, to find Anna again for the later change.
        TContactList list(&form->Database(), false, false, false);
        list.LoadAccount(1);
        TContact *contact = list.AddNew();
        contact->SetFieldByID(cf::FirstName, QStringLiteral("Anna"));
        contact->SetFieldByID(cf::LastName, QStringLiteral("Berg"));
        contact->SetFieldByID(cf::MobilePhone, QStringLiteral("0171 200"));
        list.Store(false);
        anna = contact->idItem();
    }
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    const qint32 profile = pairedProfile(port, {itContact});
    ASSERT_TRUE(startedFromMenu(profile, port));
    const QJsonArray phone{phoneContact(11, "Jörg", "Brandt", "0160 111"),
                           phoneContact(12, "Carla", "Lind", "0160 222")};
    ASSERT_TRUE(appSyncs(port, QJsonObject{{"contacts", phone}}));
    TBaseSynchrThread *thread = synctest::listedThreadOf(profile);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    // Anna went to the phone.
    ASSERT_EQ(appContacts().count("Anna"), 1u) << QJsonDocument(appStore).toJson().toStdString();

    QTest::mouseClick(navigationButton(ContactsModule), Qt::LeftButton);
    auto *contacts = qobject_cast<TContactsForm *>(form->ActiveForm());
    ASSERT_NE(contacts, nullptr);
    // One contact of the program and two of the phone make 3.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return contacts->ContactCount() == 3 && !contacts->Loading(); }))
        << shownNames(contacts).join(u',').toStdString();
    EXPECT_EQ(shownNames(contacts), (QStringList{"Anna Berg", "Carla Lind", "Jörg Brandt"}));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("android_phonebook_contacts"));

    // Anna's number changed here and on the phone: the next run asks which to keep.
    {
        TContactList list(&form->Database(), false, false, false);
        list.LoadAccount(1);
        TContact *contact = list.Get(list.IndexOfItem(anna));
        ASSERT_NE(contact, nullptr);
        contact->SetFieldByID(cf::MobilePhone, QStringLiteral("0171 999"));
        list.Store(false);
    }
    // The second run starts from what the app held after the first, so each record stays as the
    // app knows it and only Anna's number differs.
    QJsonArray next = appStore.value("contacts").toArray();
    for (int i = 0; i < next.size(); ++i) {
        QJsonObject record = next.at(i).toObject();
        QJsonObject fields = record.value("fields").toObject();
        if (fields.value("firstName").toString() != QLatin1String("Anna"))
            continue;
        // The phones are an array holding one object here, the form in which the last check reads
        // them, while phoneContact writes a plain object.
        fields.insert("phones",
                      QJsonArray{QJsonObject{{"phone", QJsonArray{QJsonObject{{"type", "_$!<Mobile>!$_"},
                                                                              {"number", "0152 333"}}}}}});
        // Qt hands out JSON values as copies, so the change must be put back step by step, fields
        // into record and record into array, or it would be lost.
        record.insert("fields", fields);
        next.replace(i, record);
    }
    bool asked = false;
    // Armed before appSyncs, because the change list is modal and opens during that call.
    qrvltest::onNextModal<TSynchrForm>([&](TSynchrForm *list) {
        asked = true;
        // A failed ASSERT returns only from this inner function. OK is then still clicked, and the
        // modal window cannot hold up the run.
        [&] {
            QTableWidget *table = list->SyncItemsLV();
            // One row, for Anna alone: Jörg and Carla are unchanged on both sides.
            ASSERT_EQ(table->rowCount(), 1);
            EXPECT_EQ(list->TextLab()->text(), LangText(1204));
            // The column is headed with the profile's name, as pairedProfile set it.
            EXPECT_EQ(table->horizontalHeaderItem(3)->text(), QStringLiteral("Zoë's phone"));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
            qrvltest::saveScreenshot(list, QStringLiteral("android_phonebook_change_list"));
        }();
        // The program's version is proposed: OK keeps it and sends it to the phone.
        QTest::mouseClick(list->OKBtn(), Qt::LeftButton);
    });
    ASSERT_TRUE(appSyncs(port, QJsonObject{{"contacts", next}}));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    // If Anna were missing, the map would give an empty object and the comparison below would fail
    // without a crash.
    const QJsonObject sent = appContacts()["Anna"];
    EXPECT_EQ(sent.value("phones").toArray().at(0).toObject().value("phone").toArray().at(0).toObject().value(
                  "number"),
              QStringLiteral("0171 999"))
        << QJsonDocument(sent).toJson().toStdString();
}

} // namespace
