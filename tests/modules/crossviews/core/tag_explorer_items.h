#pragma once

// A fresh database with tagged items of several modules, for the tag explorer: the contacts Anna
// ("red") and Bert ("red,blue"), the note "Plan" ("blue"), the contact Cora ("green"), the contact
// group "Club" ("club"), and the weekly series "Yoga" whose three occurrences and one moved
// occurrence carry "yoga". The tag tables start empty.

#include "tests/db/database_copy.h"

#include "items/core/item_types.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/tags.h"
#include "items/modules/contacts.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/notes.h"

#include <QList>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

class TagExplorerItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettings();
        TagTables() = {};
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("tagexp.fdb"), db));
    }
    void TearDown() override
    {
        db.reset();
        TagTables() = {};
        ResetSettings();
    }

    qint64 storeContact(const QString &Name, const QString &Tags, bool Group = false)
    {
        TContactList list(db.get(), Group, false, false);
        TContact *contact = list.AddNew();
        contact->SetFieldByID(Group ? 80 : 1, Name);
        contact->SetTags(Tags);
        list.Store(false);
        return contact->idItem();
    }
    void storeItems()
    {
        anna = storeContact(QStringLiteral("Anna"), QStringLiteral("red"));
        bert = storeContact(QStringLiteral("Bert"), QStringLiteral("red,blue"));
        cora = storeContact(QStringLiteral("Cora"), QStringLiteral("green"));
        club = storeContact(QStringLiteral("Club"), QStringLiteral("club"), true);
        TNoteList notes(db.get());
        TNote *note = notes.AddNew();
        note->SetTitle(QStringLiteral("Plan"));
        note->SetTags(QStringLiteral("blue"));
        note->Store(false);
        plan = note->idItem();
    }
    // Three weekly occurrences and a moved one; the first is the series' head.
    void storeSeries()
    {
        TTaskList list(db.get(), false);
        const qint32 calendar = EnsureDefaultCalendar(*db, 0, false);
        const double today = int(NowDateTime());
        for (const auto &[day, repeating] : {std::pair{1, 1}, {8, 1}, {15, 1}, {22, 2}}) {
            TTask *e = list.AddNew();
            e->SetTitle(QStringLiteral("Yoga"));
            e->SetidCalendar(calendar);
            e->SetStartTime(today + day + 0.75);
            e->SetEndTime(today + day + 0.8);
            if (!series.isEmpty())
                e->SetidParent(series.first());
            e->SetRepeating(qint8(repeating));
            e->SetTags(QStringLiteral("yoga"));
            e->Store(false);
            series << e->idItem();
        }
        db->StartTransaction(1);
        db->PrepareWriteSQL(
              1, QStringLiteral("update Tasks set idParent=idTask where idTask=%1").arg(series.first()))
            ->ExecQuery();
        db->CommitTransaction(1);
    }

    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    qint64 anna = 0, bert = 0, cora = 0, club = 0, plan = 0;
    QList<qint64> series;
};
