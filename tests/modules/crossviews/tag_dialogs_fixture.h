#pragma once

// The tag property box and the tag picker on a fresh copy of a new database with three contacts,
// driven as a user would: a step runs on the dialog once it shows modally, and every message box
// it raises is answered with the chosen button, its text kept for the test.

#include "modules/crossviews/select_tags_dialog.h"
#include "modules/crossviews/tag_dialog_services.h"
#include "modules/crossviews/tag_prop_dialog.h"

#include "tests/common/modal_drive.h"
#include "tests/common/wait_until.h"
#include "tests/db/database_copy.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "items/core/tags.h"
#include "items/modules/contacts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

class TagDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettings();
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("tags.fdb"), db));
        TagTables() = {};
        contacts = std::make_unique<TContactList>(db.get(), false, false, false);
    }
    void TearDown() override
    {
        contacts.reset();
        TagTables() = {};
        TagDialogServices() = {};
        ResetSettings();
    }

    TContact &storeContact(const QString &Name, const QString &Tags)
    {
        TContact *contact = contacts->AddNew();
        contact->SetFieldByID(ContactField::FirstName, Name);
        contact->SetTags(Tags);
        contacts->Store(false);
        return *contact;
    }
    QString idOf(const TContact &Contact) const { return QString::number(Contact.idItem()); }
    // The ids of the stored items carrying the tag, as the database has them.
    QStringList carriers(const QString &Tag) const
    {
        return IDsOfItemsWithTag(*db, Tag).split(u',', Qt::SkipEmptyParts);
    }

    // Runs Command; once a dialog of type T is the modal window, Step runs on it (once). Every
    // message box is answered with Answer and its text kept in boxes.
    template <class T> void drive(const std::function<void(T &)> &Step, const std::function<void()> &Command)
    {
        EXPECT_TRUE(qrvltest::driveModal<T>(Step, Command, Answer, &boxes)) << "the dialog showed";
    }

    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TContactList> contacts;
    QMessageBox::StandardButton Answer = QMessageBox::Yes;
    QStringList boxes;
};
