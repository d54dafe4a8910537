/*
 * Fills a new database with items whose search words sit in deliberately different places, then
 * offers a helper that runs a query to its end and returns the ids found. SetUp() stores
 * everything, so a test starts with the ids already in the members and can compare them with the
 * result of run(). The add helpers each open a list, store one object and return its id, and tests
 * can use them to add further items.
 */
#pragma once

// A fresh database for the global search: the word "cat" in an item of every module, "concatenate"
// alone in the note "Strings", a password entry whose password "zebra42" is found nowhere else,
// a contact with a birthday kept without its year, and two mail accounts "Home" and "Work" with
// messages in their inboxes (bodies present, as a POP account keeps them).

#include "modules/crossviews/core/global_search.h"

#include "tests/db/database_copy.h"
#include "tests/items/modules/todo_rows.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/item_visibility.h"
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
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class GlobalSearchItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Storing needs an open database, so a fatal failure here leaves SetUp() before
        // storeItems() is reached.
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("search.fdb"), db));
        storeItems();
    }
    void TearDown() override
    {
        // The visibility hooks are set through a free function and not through the fixture, so
        // they are replaced by empty ones here to keep one test's hooks from reaching the next.
        SetItemVisibilityHooks({});
        db.reset();
        ResetSettings();
    }

    // Tree 0 means that no tree is assigned. The note is stored before its pages are added, and
    // every page is then stored separately.
    qint64 addNote(const QString &Title, const QStringList &Pages, qint32 Tree = 0)
    {
        TNoteList list(db.get());
        TNote *n = list.AddNew();
        n->SetTitle(Title);
        if (Tree != 0)
            n->SetidTree(Tree);
        n->Store(false);
        for (const QString &text : Pages) {
            TNoteTab *page = n->Tabs().AddNew();
            page->SetName(QStringLiteral("Page"));
            page->SetText(text);
            page->Store(false);
        }
        return n->idItem();
    }
    // Account must be the id of a stored account, as addAccount() returns it, because its inbox is
    // looked up for the message.
    qint64 addMessage(qint32 Account, const QByteArray &Source)
    {
        TMailAccountList accounts(db.get());
        accounts.LoadAll();
        TMailAccount *account = accounts.FindAccount(Account);
        TMessageList messages(db.get());
        TMessage *m = messages.AddNew();
        m->SetidFolder(account->GetSpecialFolders(mftInbox));
        m->SetidAccount(Account);
        // A copy, because replace() changes the array in place. Callers write plain \n for
        // readability and the message gets \r\n; a source that already had \r\n would end up with
        // \r\r\n.
        QByteArray source = Source;
        m->SetSourceText(source.replace("\n", "\r\n"));
        messages.Store(false);
        return m->idItem();
    }
    qint32 addAccount(const QString &Name)
    {
        TMailAccountList accounts(db.get());
        TMailAccount *account = accounts.AddNew();
        account->SetName(Name);
        account->CreateDefaultFolders();
        // The account is stored before its folders, and its id is read only after both.
        account->Store(false);
        account->StoreFolders(false);
        return account->idAccount();
    }

    qint32 addTree(const QString &Name)
    {
        TNoteTreeInfoList trees(db.get());
        TTreeInfo *info = trees.AddNew();
        info->SetName(Name);
        info->SetidAccount(1);
        info->Store(false);
        return qint32(info->idTree());
    }

    void storeItems()
    {
        const qint32 tree = addTree(QStringLiteral("House"));
        // The word stands only on the second page, so a search that stops at the title or the
        // first page misses this note.
        pets = addNote(QStringLiteral("Pets"),
                       {QStringLiteral("Feeding times"), QStringLiteral("The cat sat.")}, tree);
        // Holds "cat" only inside a longer word, which separates whole-word matching from matching
        // parts of words.
        strings = addNote(QStringLiteral("Strings"), {QStringLiteral("concatenate them")}, tree);
        {
            TTaskList list(db.get(), false);
            TTask *e = list.AddNew();
            // The title is free of the word; only the description below has it. The to-do is the
            // reverse case, with the word in its title.
            e->SetTitle(QStringLiteral("Vet visit"));
            e->SetidCalendar(EnsureDefaultCalendar(*db, 0, false));
            e->SetStartTime(45000.4);
            e->SetEndTime(45000.45);
            e->SetTextHTML(QStringLiteral("bring the cat"));
            e->Store(false);
            event = e->idItem();
        }
        todo = AddTestToDo(*db, AddTestToDoList(*db, QStringLiteral("Home")), QStringLiteral("cat food"));
        {
            TContactList list(db.get(), false, false, false);
            TContact *c = list.AddNew();
            c->SetFieldByID(ContactField::FirstName, QStringLiteral("Anna"));
            c->SetFieldByID(ContactField::LastName, QStringLiteral("Berg"));
            c->SetNotesHTML(QStringLiteral("a cat lover"));
            // Born on 17 May, year unknown.
            c->SetFieldByID(ContactField::Birthday, ContactDateToText(qrvl::EncodeDate(1900, 5, 17)));
            list.Store(false);
            contact = c->idItem();
        }
        {
            TPassEntryList list(db.get(), false);
            TPassEntry *p = list.AddNew();
            p->SetFieldByID(801, QStringLiteral("Bank"));
            p->SetFieldByID(802, QStringLiteral("anna"));
            p->SetFieldByID(803, QStringLiteral("zebra42"));
            // Puts the word into a field other than the password, so the entry can be found by
            // "cat" without the password being searched.
            p->SetFieldByID(899, QStringLiteral("a cat, a bank"));
            p->Store(false);
            entry = p->idItem();
            // An entry with only a title, none of the search words and no password: a hit on it
            // would be a false one.
            TPassEntry *bare = list.AddNew();
            bare->SetFieldByID(801, QStringLiteral("Shop"));
            bare->Store(false);
            bareEntry = bare->idItem();
        }
        home = addAccount(QStringLiteral("Home"));
        work = addAccount(QStringLiteral("Work"));
        // Three messages split the cases: the word in the subject only, in the body only, and in
        // the subject of a message in the other account, so a search limited to one account gives
        // a different result.
        catMail = addMessage(home, "From: ann@example.org\nTo: bob@example.org\nSubject: cat\n\nno text\n");
        invoice = addMessage(
            home, "From: ann@example.org\nTo: bob@example.org\nSubject: Invoice\n\npay the cat.\n");
        workMail =
            addMessage(work, "From: carl@example.org\nTo: bob@example.org\nSubject: cat news\n\nhello\n");
    }

    void execSQL(const QString &Text)
    {
        db->StartTransaction(1);
        db->PrepareWriteSQL(1, Text)->ExecQuery();
        db->CommitTransaction(1);
    }

    // The ids a finished run lists.
    QSet<qint64> run(const GlobalSearchQuery &Query, TGlobalSearchServer Server = {})
    {
        // Server is taken by value and moved on, so a caller may pass a temporary or leave it out.
        TGlobalSearchRun search(*db, Query, std::move(Server));
        // The search works in steps, and RunSearch() returns true once it is finished; the loop
        // body is empty because the call does the work. Reading the hits earlier could give a
        // partial result.
        while (!search.RunSearch(5)) {
        }
        // A set drops the order and any repeated id, so tests compare which items were found, not
        // how they are ranked or how often they are listed.
        QSet<qint64> ids;
        for (const GlobalSearchHit &hit : search.Hits())
            ids.insert(hit.Item->idItem());
        return ids;
    }

    // Declared before the database so that it is destroyed after it, when the file inside is no
    // longer in use.
    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    qint64 pets = 0, strings = 0, event = 0, todo = 0, contact = 0, entry = 0, bareEntry = 0;
    qint64 catMail = 0, invoice = 0, workMail = 0;
    // Account ids, narrower than the item ids above because addMessage() and the account classes
    // take them as qint32.
    qint32 home = 0, work = 0;
};
