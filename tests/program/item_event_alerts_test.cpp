/*
 * Opens a copied template database, registers the item tables' event alerts twice and dispatches
 * two alerts by hand, checking that each one moves the item model's event serial by one and that
 * only the contact date alert marks contact dates dirty.
 */
#include "program/item_model_services.h"

#include "db/database.h"
#include "db/engine/ib_events.h"
#include "items/core/item_types.h"
#include "tests/db/db_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace dbtest;

TEST(ItemEventAlertsTest, ChangesOfItemTablesReachTheItemModel)
{
    PrepareQuietOpen();
    QTemporaryDir dir;
    QString file = dir.path() + QStringLiteral("/events.qrvl");
    ASSERT_TRUE(QFile::copy(NewDatabaseTemplate(), file));
    TDatabase db;
    ASSERT_TRUE(db.Open(file, QString()));
    RegisterItemEventAlerts(db);
    // Registering again after the same open adds nothing.
    RegisterItemEventAlerts(db);
    const QStringList names = db.Events().Events();
    for (const char *name : {"CONTACT", "CONTACTDATEFIELD", "TASK", "NOTE", "TODO", "PASSENTRY"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    EXPECT_FALSE(names.contains(QStringLiteral("TAGCOLORS")));

    // The flag and the serial live outside the database object, so the flag is cleared first and
    // the serial is compared with its value here, not with a fixed number.
    SetContactDatesDirty(false);
    const quint64 before = ItemDBEventSerial();
    db.DispatchEventAlert(QStringLiteral("NOTE"));
    EXPECT_EQ(ItemDBEventSerial(), before + 1);
    EXPECT_FALSE(ContactDatesDirty());
    db.DispatchEventAlert(QStringLiteral("CONTACTDATEFIELD"));
    EXPECT_EQ(ItemDBEventSerial(), before + 2);
    EXPECT_TRUE(ContactDatesDirty());
    db.Close();
}
