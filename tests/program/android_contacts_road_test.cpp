// An Android profile with contacts as a user meets it: File > Sync > its name, the app with its
// own full contacts connects, and its contacts, with a field of the app's own and their groups,
// show in the contacts window, the contact's card holding the custom field.

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/program/android_road_rig.h"

#include "items/modules/contact_field_ids.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/contacts_form.h"
#include "modules/contacts/contacts_services.h"
#include "program/contacts_setup.h"
#include "sync/android/android_sync_contacts.h"
#include "ui/common/view_load_threads.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {
using namespace androidroad;

// Runs a contact sync from a paired profile and checks the result through the contacts window. The
// fixture adds the contacts module to the shared Android set-up and takes it away again. The test
// hands the app a field type, two groups and two contacts as JSON, linked only by their ids, and
// lets it sync. It then reads the names, the groups and one custom field back from the window,
// waiting for the loading threads before it looks.
class AndroidContactsRoadTest : public AndroidSyncRoadTest
{
protected:
    // ContactFieldsReadOnly is a global that outlives the test: it is cleared here and set back to
    // true in TearDown, so later tests in the same process find it as before.
    void SetUp() override
    {
        AndroidSyncRoadTest::SetUp();
        InstallContactsModuleServices();
        ContactFieldsReadOnly = false;
    }
    // The loading threads are stopped and waited for, up to a minute, before the base class takes
    // down what they may still be using. The undo stack and the services go last, once the base
    // class is done.
    void TearDown() override
    {
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        AndroidSyncRoadTest::TearDown();
        TContactsForm::FreeContactsUndoStack();
        ContactsServices() = {};
        ContactFieldsReadOnly = true;
    }
};

// Type is the id of a field type as a string, either a plain one such as "1" or one that the app
// declares itself, such as "7001".
QJsonObject entryOf(const char *Type, const char *Value)
{
    return QJsonObject{{"type", Type}, {"value", Value}};
}

TEST_F(AndroidContactsRoadTest, TheAppsContactsWithTheirOwnFieldAndGroupsShowInTheContactsWindow)
{
    Settings::Contacts.VerticalSplit2 = 3;
    form->resize(1200, 760);
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    const qint32 profile = pairedProfile(port, {itContact});
    ASSERT_TRUE(startedFromMenu(profile, port));

    // The id ties this type to Ada's second phone entry below: her +44 7700 900123 has type "7001"
    // and so belongs under "Boat".
    const QJsonArray types{QJsonObject{{"id", "7001"}, {"name", "Boat"}, {"section", "1"}, {"isDate", "0"}}};
    // Members are listed as ids joined by commas, and parentId nests one group in another. Ada
    // (500) is in both groups, Charles (501) only in the outer one.
    const QJsonArray groups{
        QJsonObject{{"id", "300"}, {"index", "0"}, {"name", "Sailing club"}, {"contactIDs", "500,501"}},
        QJsonObject{
            {"id", "301"}, {"index", "1"}, {"name", "Crew"}, {"parentId", "300"}, {"contactIDs", "500"}}};
    // Charles comes without phones or internet fields, so the sync also has to cope with a contact
    // that lacks them.
    const QJsonArray people{
        QJsonObject{
            {"id", "500"},
            {"index", "0"},
            {"firstName", "Ada"},
            {"lastName", "Lovelace"},
            {"company", "Analytical Engines"},
            {"phones", QJsonObject{{"phone", QJsonArray{entryOf("1", "+44 20 7946 0000"),
                                                        entryOf("7001", "+44 7700 900123")}}}},
            {"internetFields", QJsonObject{{"internetField", QJsonArray{entryOf("1", "ada@example.org")}}}}},
        QJsonObject{{"id", "501"}, {"index", "1"}, {"firstName", "Charles"}, {"lastName", "Babbage"}}};
    ASSERT_TRUE(appSyncs(port,
                         QJsonObject{{"fieldTypes", types}, {"qrvlGroups", groups}, {"qrvlContacts", people}},
                         "leave-on-end new-contacts"));
    TBaseSynchrThread *thread = synctest::listedThreadOf(profile);
    ASSERT_NE(thread, nullptr);
    // An empty status text is taken as a sync that ended with nothing to report.
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    QTest::mouseClick(navigationButton(ContactsModule), Qt::LeftButton);
    auto *contacts = qobject_cast<TContactsForm *>(form->ActiveForm());
    ASSERT_NE(contacts, nullptr);
    // The count alone could be right while a load still runs, so both conditions are waited for.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return contacts->ContactCount() == 2 && !contacts->Loading(); }));
    QStringList names;
    for (TContact *contact : contacts->ShownContacts())
        names << contact->Subject();
    // Sorted, so the check does not depend on the order the window shows.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Ada Lovelace", "Charles Babbage"}));
    QStringList groupNames;
    // Rows that carry no contact give null and are skipped.
    for (TTreeNode *node : contacts->GroupsModel->allNodes())
        if (TContact *group = RowContact(node))
            groupNames << group->GetFieldByID(ContactField::GroupName);
    EXPECT_TRUE(groupNames.contains("Sailing club")) << groupNames.join(u',').toStdString();
    EXPECT_TRUE(groupNames.contains("Crew")) << groupNames.join(u',').toStdString();

    // The app's nested group shows under its parent.
    contacts->GroupsVT->expandAll();
    qrvltest::saveScreenshot(form.get(), QStringLiteral("android_contacts_list"));

    // Ada's card holds the app's own field with its number.
    int ada = -1;
    // The row is found by its shown text, since its position depends on the sorting; only one of
    // the two contacts contains "Ada".
    for (int row = 0; row < contacts->ContactsModel->rowCount(); ++row)
        if (contacts->ContactsModel->index(row, 0).data().toString().contains(QLatin1String("Ada")))
            ada = row;
    ASSERT_GE(ada, 0);
    contacts->ContactsVT->setFocus();
    contacts->ContactsVT->setCurrentIndex(contacts->ContactsModel->index(ada, 0));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return contacts->FocusedContact() &&
               contacts->FocusedContact()->GetFieldByID(ContactField::FirstName) == QLatin1String("Ada");
    }));
    TContactFieldList fields(&form->Database(), false);
    // The field is looked up by its name and phone type, and its id is then read from the
    // database's list, so the check does not assume that the app's 7001 was kept as the id.
    const int boat = fields.IndexOfField(QStringLiteral("Boat"), ftPhone, true);
    ASSERT_GE(boat, 0);
    EXPECT_EQ(contacts->FocusedContact()->GetFieldByID(fields.Get(boat)->idField()),
              QStringLiteral("+44 7700 900123"));
    // Waits for the card to finish loading, so that the picture shows it filled.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return ViewLoadThreadCount() == 0 && !contacts->Loading(); }));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("android_contacts_card"));
}

} // namespace
