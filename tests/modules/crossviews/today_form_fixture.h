/*
 * Builds the data and the window that the Today tests work on. SetUp opens the database copy and
 * puts the global switches back to their defaults; a test then stores what it needs, changes
 * Settings or the service hooks, and calls open() last, because the window is built from what is
 * there at that moment. The store functions write through short-lived lists, apart from mail
 * accounts, which stay in the shared account list. TearDown takes things down in the opposite
 * direction, window first.
 */
#pragma once

// The Today window on a fresh copy of a new database: a mail account whose Inbox is on the Today
// page with unread mail, a contact whose birthday is today, an event and a to-do due today, the
// window shown offscreen as the main window shows it.

#include "modules/crossviews/today_contacts_pane.h"
#include "modules/crossviews/today_form.h"
#include "modules/crossviews/today_messages_pane.h"
#include "modules/crossviews/today_services.h"

#include "tests/common/wait_until.h"
#include "tests/items/modules/todo_rows.h"
#include "tests/db/database_copy.h"

#include "app/core/datetime_format.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "items/modules/contact_dates.h"
#include "items/core/item_types.h"
#include "items/modules/contacts.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "ui/common/main_window_services.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

class TodayFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettings();
        // A failed ASSERT inside the called function leaves just that function; the wrapper makes
        // SetUp stop too, before a null db is used.
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("today.fdb"), db));
        accounts = std::make_unique<TMailAccountList>(db.get());
        ModuleEnabled.fill(true);
        // A static of the window class, so it outlives the window. A test that closes the bar
        // would otherwise leave it hidden for the next one.
        TTodayForm::CustomizedBarHidden = false;
    }
    void TearDown() override
    {
        // The window goes before the account list, since its message rows point to accounts and
        // folders, and before the undo stack its panes work with.
        form.reset();
        accounts.reset();
        TTodayForm::DoneTodayUndoStack();
        TodayServices() = {};
        MainWindowServices() = {};
        ModuleEnabled.fill(true);
        TTodayForm::CustomizedBarHidden = false;
        ResetSettings();
    }

    // Midnight of the current day. Times are added as fractions of a day: 0.4 is 9:36, 0.75 is
    // 18:00.
    TDateTime today() const { return qrvl::DateToDateTime(QDate::currentDate()); }

    TMailAccount &storeAccount(const QString &Name)
    {
        // The account belongs to the shared list, so the returned reference holds until TearDown
        // resets accounts.
        TMailAccount *account = accounts->AddNew();
        account->SetName(Name);
        account->CreateDefaultFolders();
        account->Store(false);
        account->StoreFolders(false);
        return *account;
    }
    void putOnToday(TMailAccount &Account, int FolderType)
    {
        TMailFolder *folder = Account.FindFolder(Account.GetSpecialFolders(FolderType));
        folder->SetInToday(true);
        folder->Store(false);
    }
    void storeMessage(TMailAccount &Account, int FolderType, bool Unread)
    {
        // A list of its own, so the message reaches the database without touching the unread count
        // of a folder already loaded.
        TMessageList messages(db.get());
        TMessage *m = messages.AddNew();
        m->SetidFolder(Account.GetSpecialFolders(FolderType));
        m->SetidAccount(Account.idAccount());
        m->SetSourceText("From: p@example.org\r\nTo: x@example.org\r\nSubject: s\r\n\r\nbody\r\n");
        m->SetUnread(Unread);
        messages.Store(false);
    }
    qint64 storeBirthday(const QString &Name, const QString &Date)
    {
        TContactList list(db.get(), false, false, false);
        TContact *contact = list.AddNew();
        // Date has to be text in the program's short date format, as the callers build it.
        contact->SetFieldByID(ContactField::FirstName, Name);
        contact->SetFieldByID(ContactField::Birthday, Date);
        list.Store(false);
        // The database's change event marks the shared list so; the tests' copies share one id.
        SetContactDatesDirty(true);
        return contact->idItem();
    }
    qint64 storeEvent(const QString &Title, TDateTime Start, TDateTime End)
    {
        const qint32 calendar = EnsureDefaultCalendar(*db, 0, false);
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(Title);
        event->SetidCalendar(calendar);
        event->SetStartTime(Start);
        event->SetEndTime(End);
        event->Store(false);
        return event->idItem();
    }
    qint64 storeToDo(const QString &Title, TDateTime Due)
    {
        return AddTestToDo(*db, AddTestToDoList(*db, QStringLiteral("Home")), Title, Due);
    }
    // Inbox of "Work" on the Today page with three unread, a birthday today, an event and a to-do.
    void fillDatabase()
    {
        TMailAccount &work = storeAccount(QStringLiteral("Work"));
        putOnToday(work, mftInbox);
        // Three unread and one read message, so that a count of 3 cannot be mistaken for the total
        // of 4.
        for (int i = 0; i < 3; ++i)
            storeMessage(work, mftInbox, true);
        storeMessage(work, mftInbox, false);
        // On 29 February, 40 years back is a leap year again, as 1984 is for 2024, so month and
        // day still match today.
        const QDate born = QDate::currentDate().addYears(-40);
        storeBirthday(QStringLiteral("Anna Berg"),
                      born.toString(qrvl::GlobalFormatSettings().ShortDateFormat));
        storeEvent(QStringLiteral("Dentist"), today() + 0.4, today() + 0.45);
        storeToDo(QStringLiteral("Pay the rent"), today() + 0.75);
    }
    void open(int Width = 1100, int Height = 640)
    {
        // A second open() in one test builds the new window before the old one is deleted.
        // Pointers to the old window or its children are invalid from then on.
        form = std::make_unique<TTodayForm>(nullptr, *db);
        form->resize(Width, Height);
        form->show();
        form->UpdateData();
        QApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the folder with the database file is removed
    // after the window, the accounts and the database are gone.
    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TMailAccountList> accounts;
    std::unique_ptr<TTodayForm> form;
};
