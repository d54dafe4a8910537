#pragma once

// The contacts window on a fresh copy of a new database: contacts, groups and accounts stored
// through the item model, the window opened and shown as the main window opens it, and waits for
// its refreshes and merges.

#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/db/database_copy.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/window_look.h"
#include "db/database.h"
#include "items/core/accounts.h"
#include "items/modules/contact_undo.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/contacts_form.h"
#include "modules/contacts/contacts_services.h"
#include "modules/contacts/core/contact_filter_rules.h"
#include "modules/contacts/core/groups_tree_rules.h"
#include "ui/common/view_load_threads.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

// The Greek fixture in the language table beside the shipped English, while it lives: a second
// alphabet for the letters bar.
struct TScopedGreekLanguage
{
    TScopedGreekLanguage() : Saved(Languages)
    {
        Registered = RegisterLanguageFile(qrvltest::fixturePath(QStringLiteral("languages/Greek.lng"))) >= 0;
    }
    ~TScopedGreekLanguage() { Languages = Saved; }
    std::vector<TLanguage> Saved;
    bool Registered = false;
};

class ContactsFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("contacts.fdb"), db));
        RegisterContactUndoKind();
        Contacts::QuickFilters() = {};
        FirstAccountExpanded = true;
        CollectedNodeExpanded = false;
        ContactsListOffset = 0;
        GroupsTreeOffset = 0;
    }
    void TearDown() override
    {
        form.reset();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(20000));
        StopViewLoadThreads();
        // The shared undo stack holds the test's database: it goes before the database does.
        TContactsForm::FreeContactsUndoStack();
        TContactsForm::FillClock = {};
        TContactsForm::CardClock = {};
        ContactsServices() = {};
        Contacts::QuickFilters() = {};
        PrivateHiddenInModule[ContactsModule] = false;
        db.reset();
        ResetSettings();
        Settings::Sync.FullLogs = false;
    }

    // A stored contact; Values are field id and value pairs.
    qint64 addContact(std::initializer_list<std::pair<qint32, QString>> Values, qint32 Account = 1,
                      bool Collected = false, TDB *On = nullptr)
    {
        TContactList list(On ? On : db.get(), false, Collected, false);
        TContact *contact = list.AddNew();
        contact->SetidAccount(Account);
        for (const auto &[field, value] : Values)
            contact->SetFieldByID(field, value);
        contact->Store(false);
        return contact->idItem();
    }
    qint64 addGroup(const QString &Name, qint32 Account = 1, qint64 Parent = 0,
                    const QStringList &Members = {}, bool Collected = false)
    {
        TContactList list(db.get(), true, Collected, false);
        auto *group = static_cast<TContactGroup *>(list.AddNew());
        group->SetidAccount(Account);
        group->SetFieldByID(ContactField::GroupName, Name);
        if (Parent != 0)
            group->SetidParent(Parent);
        group->Store(false);
        if (!Members.isEmpty())
            group->SetContacts(Members);
        return group->idItem();
    }
    void addAccount(qint32 ID, const QString &Name)
    {
        TAccountList accounts(db.get(), itContact);
        TAccount *account = accounts.AddNew();
        account->SetidAccount(ID);
        account->SetName(Name);
        account->Store(false);
    }

    // Opens the window as the main window does (made, its data updated, shown) and waits until
    // the background load of the contacts is merged when the database holds any.
    void open(int SplitMode = 1)
    {
        Settings::Contacts.VerticalSplit2 = SplitMode;
        form = std::make_unique<TContactsForm>(db.get());
        QObject::connect(form.get(), &TContactsForm::contactsRefreshed, [this] { ++refreshes; });
        QObject::connect(form.get(), &TContactsForm::dataMerged, [this] { ++merges; });
        form->resize(1200, 700);
        form->UpdateData();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return !ViewLoadPending(&form->ContactList()) && !form->Loading();
        })) << "the first background load is merged";
    }
    // The window's shown contacts' subjects (their first e-mail address without one), in order.
    QStringList shownNames() const
    {
        QStringList names;
        for (TContact *contact : form->ShownContacts())
            names << (contact->Subject().isEmpty() ? contact->FirstEMail() : contact->Subject());
        return names;
    }
    TTreeNode *groupNode(qint64 ID) const
    {
        for (TTreeNode *node : form->GroupsModel->allNodes())
            if (TContact *group = RowContact(node); group && group->idItem() == ID)
                return node;
        return nullptr;
    }
    TTreeNode *accountNode(qint32 ID) const
    {
        for (TTreeNode *node : form->GroupsModel->allNodes())
            if (node->account && node->account->idAccount() == ID)
                return node;
        return nullptr;
    }
    // Focuses a row of the groups tree as a click does and waits for the list it shows.
    void chooseGroupRow(TTreeNode *Node)
    {
        ASSERT_NE(Node, nullptr);
        const int before = refreshes;
        form->GroupsVT->selectionModel()->setCurrentIndex(form->GroupsModel->indexOf(Node),
                                                          QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > before && !form->Loading(); }))
            << "the list follows the groups tree";
    }
    // Selects the contacts' rows, the first one focused.
    void selectContacts(const QList<qint64> &IDs)
    {
        QStringList ids;
        for (qint64 id : IDs)
            ids << QString::number(id);
        SelectNodesByIDs(form->ContactsVT, ids);
    }

    // A field definition with the photo's id: the contact view then offers a photo column.
    void addPhotoField()
    {
        db->ExecWriteSQL(
            1,
            QStringLiteral("insert into ContactFields (LastChanged,Enabled,Name,GrIndex,FieldType,"
                           "TaskCategory,ShowAtBottom,FieldValues,idParent,idField) "
                           "values(CURRENT_TIMESTAMP,1,'Photo',0,0,0,0,'',0,98)"),
            false);
    }
    // The list shows exactly these columns ("id=width,..." in order) once refreshed.
    void showColumns(const QString &Layout)
    {
        TFieldList &fields = form->ContactView().Fields();
        for (int i = 0; i < fields.Count(); ++i)
            fields.Get(i)->SetVisible(false);
        fields.LoadFromStr(Layout);
        form->ContactView().Store();
        FieldsChanged = true;
        form->RefreshContacts(QString());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading(); }));
        QApplication::processEvents();
    }
    // The cell of the contact's row in the field's column (the first column for none).
    QModelIndex cellOf(qint64 ID, qint32 Field) const
    {
        for (int row = 0; row < form->ContactsModel->root()->childCount(); ++row) {
            TTreeNode *node = form->ContactsModel->root()->child(row);
            if (TContact *contact = RowContact(node); contact && contact->idItem() == ID)
                return form->ContactsModel->indexOf(node, std::max(0, form->ColumnOfField(Field)));
        }
        return {};
    }
    // Stores a tag-text value into the stored contact.
    void storeFieldHTML(qint64 ID, qint32 Field, const QString &HTML)
    {
        TContactList list(db.get(), false, false, false);
        list.Load(QString::number(ID));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->SetFieldByIDHTML(Field, HTML);
        list.Get(0)->Store(false);
    }
    // The members of the group as a fresh load finds them, sorted.
    QStringList storedMembers(qint64 Group)
    {
        TContactList groups(db.get(), true, false, false);
        groups.LoadAll();
        auto *group = static_cast<TContactGroup *>(groups.FindItem(Group));
        if (!group)
            return {QStringLiteral("no group")};
        QStringList ids = group->Contacts();
        ids.sort();
        return ids;
    }

    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TContactsForm> form;
    int refreshes = 0;
    int merges = 0;
};

// The window in the light look (false) or the dark one (true), for the tests that take pictures.
class ContactsLookTest : public ContactsFormTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ContactsFormTest::SetUp());
        dark = GetParam();
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
    }
    void TearDown() override
    {
        ContactsFormTest::TearDown();
        ApplyProgramLook(false);
    }
    QString shotName(const char *Subject) const
    {
        return QStringLiteral("contacts_screen_") + QLatin1String(Subject) + (dark ? "_dark" : "_light");
    }

    bool dark = false;
};
