#pragma once

// A database file of the test's own, made from the schema, with the English texts active: the
// contacts window's rules are asked about contacts and groups stored there and read back through
// the item model, as the window holds them.

#include "tests/items/modules/module_database.h"

#include "app/start/settings.h"
#include "items/core/accounts.h"
#include "items/modules/contacts.h"

#include <memory>

class ContactsCoreTest : public ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // No statement logs in the working folder.
        Settings::Sync.FullLogs = false;
        const QString file = freshSchemaFile();
        ASSERT_FALSE(file.isEmpty());
        db = openAsSysdba(file);
        contacts = std::make_unique<TContactList>(db.get(), false, false, false);
        groups = std::make_unique<TContactList>(db.get(), true, false, false);
    }
    void TearDown() override
    {
        groups.reset();
        contacts.reset();
        ModuleDatabaseTest::TearDown();
    }

    // A stored contact of the window's list; Values are field id and value pairs.
    TContact *addContact(std::initializer_list<std::pair<qint32, QString>> Values, qint32 Account = 1,
                         TContactList *List = nullptr)
    {
        TContactList &list = List ? *List : *contacts;
        TContact *contact = list.AddNew();
        contact->SetidAccount(Account);
        for (const auto &[field, value] : Values)
            contact->SetFieldByID(field, value);
        contact->Store(false);
        return contact;
    }
    TContactGroup *addGroup(const QString &Name, qint32 Account = 1, qint64 Parent = 0,
                            TContactList *List = nullptr)
    {
        TContactList &list = List ? *List : *groups;
        auto *group = static_cast<TContactGroup *>(list.AddNew());
        group->SetidAccount(Account);
        group->SetFieldByID(ContactField::GroupName, Name);
        if (Parent != 0)
            group->SetidParent(Parent);
        group->Store(false);
        return group;
    }
    // An account of the contacts module stored under its id.
    void addAccount(qint32 ID, const QString &Name)
    {
        TAccountList accounts(db.get(), itContact);
        TAccount *account = accounts.AddNew();
        account->SetidAccount(ID);
        account->SetName(Name);
        account->Store(false);
    }

    std::unique_ptr<TContactList> contacts;
    std::unique_ptr<TContactList> groups;
};
