/*
 * Stores sample items through the real list classes and keeps their ids, so that tests can read
 * them back through the engine's module views. A test calls storeEveryKind() first and then load()
 * for each item it needs. The engine is created by the first load(), and it works on the same
 * database object, which therefore has to outlive it.
 */
#pragma once

// A fresh database holding one item of every module a mixed list shows, each with the texts the
// column tests look for: a contact with two-line notes, an event with a category and a long
// description, a to-do in the list "Home", a note with two pages in the tree "Kitchen", a message
// under the folder path "[Gmail]\All Mail" of the account "Work", and a password entry with a
// password. The items come back through the column engine's own module views.

#include "modules/crossviews/core/crossmodule_columns.h"

#include "tests/db/database_copy.h"
#include "tests/items/modules/todo_rows.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/categories.h"
#include "items/modules/contacts.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/view.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class CrossModuleItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The helper runs its own fatal checks; this wrapper makes SetUp() return if one of them
        // fails, and the test body is then skipped.
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("columns.fdb"), db));
    }
    void TearDown() override
    {
        // The engine was built on the raw database pointer, so it goes before the database.
        columns.reset();
        db.reset();
        ResetSettings();
    }

    // Each repeat is 11 characters, 440 in total: well above the 255 a cell shows, and with tabs
    // and line breaks that have to be replaced.
    static QString longText() { return QStringLiteral("word\tline\r\n").repeated(40); }

    // Each kind is stored in a block of its own, so its list is gone before the next begins; what
    // remains is the id, read after the store. Later reads therefore come from the database.
    void storeEveryKind()
    {
        {
            TContactList list(db.get(), false, false, false);
            TContact *c = list.AddNew();
            c->SetFieldByID(ContactField::FirstName, QStringLiteral("Anna"));
            c->SetFieldByID(ContactField::LastName, QStringLiteral("Berg"));
            c->SetNotesHTML(QStringLiteral("first line\r\nsecond\tline"));
            list.Store(false);
            contact = c->idItem();
        }
        {
            TTaskList list(db.get(), false);
            TTask *e = list.AddNew();
            e->SetTitle(QStringLiteral("Dentist"));
            e->SetidCalendar(EnsureDefaultCalendar(*db, 0, false));
            e->SetStartTime(45000.4);
            e->SetEndTime(45000.45);
            e->SetTextHTML(longText());
            e->Store(false);
            event = e->idItem();
        }
        // The schema's first built-in category becomes the event's.
        categoryName = firstCategory(categoryID);
        // Written straight to the table after the event's list is gone. firstCategory() must have
        // run before, since it fills categoryID.
        execSQL(QStringLiteral("update Tasks set Category=%1 where idTask=%2").arg(categoryID).arg(event));
        todo = AddTestToDo(*db, AddTestToDoList(*db, QStringLiteral("Home")), QStringLiteral("Pay the rent"));
        {
            TNoteTreeInfoList trees(db.get());
            TTreeInfo *tree = trees.AddNew();
            tree->SetName(QStringLiteral("Kitchen"));
            tree->SetidAccount(1);
            // Stored before the note, which needs the tree's id.
            tree->Store(false);
            TNoteList list(db.get());
            TNote *n = list.AddNew();
            n->SetTitle(QStringLiteral("Recipes"));
            n->SetidTree(qint32(tree->idTree()));
            n->Store(false);
            note = n->idItem();
            // Two pages, the second with a line break, so that a test can see both the joining of
            // pages and the flattening of lines. The note itself is already stored when its pages
            // are added.
            for (const char *text : {"soup", "bread\nrolls"}) {
                TNoteTab *page = n->Tabs().AddNew();
                page->SetName(QStringLiteral("Page"));
                page->SetText(QString::fromLatin1(text));
                page->Store(false);
            }
        }
        {
            TMailAccountList accounts(db.get());
            TMailAccount *account = accounts.AddNew();
            account->SetName(QStringLiteral("Work"));
            account->CreateDefaultFolders();
            account->Store(false);
            account->StoreFolders(false);
            TMailFolder *folder =
                account->FindFolder(QStringLiteral("[Gmail]/All Mail"), u'/', true, QString(), nullptr);
            // The folders are stored again after the path lookup and before the message takes the
            // folder's id.
            account->StoreFolders(false);
            TMessageList messages(db.get());
            TMessage *m = messages.AddNew();
            m->SetidFolder(qint32(folder->idItem()));
            m->SetidAccount(account->idAccount());
            m->SetSourceText("From: p@example.org\r\nTo: x@example.org\r\nSubject: Invoice\r\n\r\nbody\r\n");
            messages.Store(false);
            message = m->idItem();
        }
        {
            TPassEntryList list(db.get(), false);
            TPassEntry *p = list.AddNew();
            p->SetFieldByID(801, QStringLiteral("Bank"));
            p->SetFieldByID(802, QStringLiteral("anna"));
            p->SetFieldByID(803, QStringLiteral("secret"));
            p->Store(false);
            passEntry = p->idItem();
            // An entry without a password, for checking that an empty value is not masked.
            TPassEntry *bare = list.AddNew();
            bare->SetFieldByID(801, QStringLiteral("Shop"));
            bare->Store(false);
            passEntryWithout = bare->idItem();
        }
    }

    // The item as the engine's module view of its module reads it.
    TQRVLItem &load(int Module, qint64 ID)
    {
        // Created on first use, so a test that builds only its own engines never has this one
        // writing a picker layout beside them.
        if (!columns)
            columns = std::make_unique<CrossModuleColumns>(db.get(), TCrossModuleHost::LinkPicker);
        auto &view = dynamic_cast<TItemListView &>(columns->ModuleView(Module));
        // Looks in the view's list first and loads by id only if the item is missing. The
        // reference returned points into that list, so changes made through it are seen by the
        // engine.
        TQRVLItem *item = view.DataList().FindItem(ID);
        if (!item) {
            view.DataList().Load(QString::number(ID));
            item = view.DataList().FindItem(ID);
        }
        EXPECT_NE(item, nullptr) << ID;
        return *item;
    }

    void execSQL(const QString &Text)
    {
        db->StartTransaction(1);
        db->PrepareWriteSQL(1, Text)->ExecQuery();
        db->CommitTransaction(1);
    }
    // Returns the name and writes the matching id to the parameter. Entries with an id of zero or
    // below, or without a name, are passed over. If none fits, the result is empty and ID keeps
    // its old value.
    QString firstCategory(qint32 &ID)
    {
        TCategoryList categories(db.get());
        categories.Load();
        for (int i = 0; i < categories.Count(); ++i)
            if (categories.Get(i)->idCategory() > 0 && !categories.Get(i)->Name().isEmpty()) {
                ID = categories.Get(i)->idCategory();
                return categories.Get(i)->Name();
            }
        return QString();
    }
    // Counts the stored column rows of one host, given its layout parent such as -3. Zero means
    // that the host has no saved layout.
    qint64 layoutRows(qint64 Parent)
    {
        TSQL *q = db->PrepareReadSQL(
            QStringLiteral("select count(*) from FIELDS where idTable=10 and idParent=:P0"));
        q->Params()[0].SetAsInt64(Parent);
        q->ExecQuery();
        const qint64 n = q->Fields(0).AsInt64();
        q->Close();
        return n;
    }

    // Declared first so that it is destroyed last: the directory is removed only after the engine
    // and the database in it have gone.
    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<CrossModuleColumns> columns;
    // Zero until storeEveryKind() has run.
    qint64 contact = 0, event = 0, todo = 0, note = 0, message = 0, passEntry = 0, passEntryWithout = 0;
    qint32 categoryID = 0;
    QString categoryName;
};
