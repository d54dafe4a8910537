#pragma once

// Two database files made by the program's own creation code (schema, seeded note icons, a random
// database id each), copied into a temporary folder per test and opened side by side as the
// engine's administrator. The rights a merge asks of the signed-in user are granted for the test.

#include "exchange/merge/merge_contacts.h"
#include "exchange/merge/merge_records.h"

#include "items/core/categories.h"
#include "items/core/users.h"
#include "items/modules/contacts.h"

#include "app/core/exception.h"
#include "app/core/progress_status.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/gds_library.h"
#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <memory>

// A progress window that, at the chosen point of the walk, cancels like the user or fails.
class InterruptingWindow : public IStatusWindow
{
public:
    enum Action { Cancel, Fail };
    InterruptingWindow(int AtPos, int OfMax, Action What) : m_at(AtPos), m_of(OfMax), m_what(What) {}
    void ShowFor(TStatus &status, bool) override { m_status = &status; }
    void SetText(const QString &) override {}
    void SetBarRange(int) override {}
    bool IsVisible() const override { return true; }
    void SetBarPosition(int) override
    {
        if (!m_status || m_status->Pos != m_at || m_status->Max != m_of)
            return;
        if (m_what == Fail)
            throw Exception(QStringLiteral("disk full"));
        m_status->Cancel = true;
    }

private:
    TStatus *m_status = nullptr;
    int m_at, m_of;
    Action m_what;
};

class MergeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (s_dir)
            return;
        s_dir = new QTemporaryDir;
        PrepareEmbeddedEngine(s_dir->path() + QStringLiteral("/firebird"));
        // Two separately created files, so each has its own database id.
        for (const char *name : {"merge-first.qrvl", "merge-second.qrvl"})
            s_made.append(
                qrvltest::sharedTestFile(QLatin1String(name), QByteArray(name), [](const QString &path) {
                    TDatabase db;
                    db.CreateDatabase(path);
                }));
    }

    void SetUp() override
    {
        ContactFieldsReadOnly = false;
        CategoriesReadOnly = false;
        NoteIconsReadOnly = false;
        ClearMergeCounts();
        first = openCopy(s_made[0]);
        second = openCopy(s_made[1]);
        ASSERT_NE(first->idDB(), second->idDB());
        args.First = first.get();
        args.Second = second.get();
        args.CopiedFromFirst = &copiedFromFirst;
        args.CopiedFromSecond = &copiedFromSecond;
    }

    void TearDown() override
    {
        StatusWindowFactory = nullptr;
        ClearAllStatuses();
        first.reset();
        second.reset();
        ContactFieldsReadOnly = true;
        CategoriesReadOnly = true;
        NoteIconsReadOnly = true;
    }

    std::unique_ptr<TDB> openCopy(const QString &made)
    {
        const QString path = s_dir->path() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                             QStringLiteral(".qrvl");
        EXPECT_TRUE(qrvltest::copySharedTestFile(made, path));
        auto db = std::make_unique<TDB>();
        db->SetDBParams({QStringLiteral("user_name=SYSDBA")});
        db->Open(path);
        return db;
    }

    TDB &db(bool firstSide) { return firstSide ? *first : *second; }

    // A stored contact of the ordinary book; returns its id.
    qint64 addContact(TDB &DB, const QString &FirstName, const QString &LastName, qint32 Account = 1)
    {
        TContactList list(&DB, false, false, false);
        TContact *c = list.AddNew();
        c->SetFieldByID(ContactField::FirstName, FirstName);
        c->SetFieldByID(ContactField::LastName, LastName);
        c->SetidAccount(Account);
        list.Store(false);
        return c->idItem();
    }

    std::unique_ptr<TContactList> contacts(TDB &DB, bool Groups = false)
    {
        auto list = std::make_unique<TContactList>(&DB, Groups, false, false);
        list->LoadAll();
        return list;
    }

    // "first last" of every contact, sorted.
    QStringList contactNames(TDB &DB)
    {
        QStringList names;
        auto list = contacts(DB);
        for (int i = 0; i < list->Count(); ++i)
            names.append(list->Get(i)->GetFieldByID(ContactField::FirstName) + u' ' +
                         list->Get(i)->GetFieldByID(ContactField::LastName));
        names.sort();
        return names;
    }

    int recordCount(TDB &DB, qint32 Kind)
    {
        TSyncInfoList list(&DB, stQRVLSync);
        list.Load(DB.idDB() == first->idDB() ? second->idDB() : first->idDB(), Kind);
        return list.Count();
    }

    // Runs the contact merge of the ordinary book with the records found; false when cancelled.
    bool mergeContacts(quint8 Mode, bool DeleteMissing = false)
    {
        args.Mode = Mode;
        args.DeleteMissing = DeleteMissing;
        std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkContacts, *first, *second, stQRVLSync);
        return DbMergeContacts(args, *records, nullptr, false, 1);
    }

    // Merges again and expects that no stamp of either file moves, nothing is copied and every pair
    // (Copied of them) is counted as passed over at Type.
    void expectRepeatWritesNothing(const std::function<bool()> &Merge,
                                   const std::function<QStringList(TDB &)> &Stamps, int Type, int Copied)
    {
        const QStringList firstStamps = Stamps(*first), secondStamps = Stamps(*second);
        ClearMergeCounts();
        ASSERT_TRUE(Merge());
        EXPECT_EQ(Stamps(*first), firstStamps);
        EXPECT_EQ(Stamps(*second), secondStamps);
        EXPECT_EQ(MergedItemCounts[size_t(Type)], 0);
        EXPECT_EQ(SkippedItemCounts[size_t(Type)], Copied);
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QStringList s_made;
    std::unique_ptr<TDB> first;
    std::unique_ptr<TDB> second;
    TMergeArgs args;
    QStringList copiedFromFirst;
    QStringList copiedFromSecond;
};
