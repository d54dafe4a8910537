#pragma once

// The passwords window on a fresh copy of a new database: entries and groups stored through the
// item model (on the test's connection or another one), the window opened and shown as the main
// window opens it, and waits for its rebuilds and merges.

#include "tests/common/wait_until.h"
#include "tests/db/database_copy.h"

#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/window_look.h"
#include "db/database.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/modules/pass_undo.h"
#include "modules/passwords/pass_tree_rows.h"
#include "modules/passwords/passwords_form.h"
#include "modules/passwords/passwords_services.h"
#include "ui/common/main_window_services.h"
#include "ui/common/view_load_threads.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include <gtest/gtest.h>

class PasswordsFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("passwords.qrvl"), db));
        RegisterPassUndoKind();
        PassEntriesOffset = 0;
        // What the main window would do with a copied secret and a status text, kept for the test.
        MainWindowServices().PutPasswordOnClipboard = [this](const QString &Password) { copied << Password; };
        MainWindowServices().SetStatusText = [this](int Panel, const QString &Text) { status[Panel] = Text; };
    }
    void TearDown() override
    {
        form.reset();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(20000));
        StopViewLoadThreads();
        // The shared undo stack holds the test's database: it goes before the database does.
        TPasswordsForm::FreePasswordsUndoStack();
        PasswordsServices() = {};
        MainWindowServices() = {};
        PrivateHiddenInModule[PasswordsModule] = false;
        db.reset();
        ResetSettings();
        Settings::Sync.FullLogs = false;
    }

    // A stored entry; Values are field id and value pairs (801 the title, 802 the user name, 803
    // the password, 805 the web address).
    qint64 addEntry(std::initializer_list<std::pair<qint32, QString>> Values, TDB *On = nullptr)
    {
        TPassEntryList list(On ? On : db.get(), false);
        TPassEntry *entry = list.AddNew();
        for (const auto &[field, value] : Values)
            entry->SetFieldByID(field, value);
        entry->Store(false);
        return entry->idItem();
    }
    // Moves the entry to the trash, as a delete does.
    void trashEntry(qint64 ID, TDB *On = nullptr)
    {
        TPassEntryList list(On ? On : db.get(), false);
        list.Load(QString::number(ID));
        ASSERT_EQ(list.Count(), 1);
        list.DeleteItem(list.Get(0), true, false);
    }
    qint64 addGroup(const QString &Title, const QStringList &Members = {})
    {
        TPassGroupList list(db.get(), false);
        TPassGroup *group = list.AddNew();
        group->SetTitle(Title);
        group->Store(false);
        if (!Members.isEmpty())
            group->SetPassEntries(Members);
        return group->idItem();
    }

    // Opens the window as the main window does (made, its data updated, shown) in the table or
    // the card layout, and waits until the background load of the entries is merged.
    void open(bool Cards = false)
    {
        Settings::Passwords.VerticalSplit = Cards;
        Settings::Passwords.VertEntryMode = Cards;
        form = std::make_unique<TPasswordsForm>(db.get());
        QObject::connect(form.get(), &TPasswordsForm::entriesReloaded, [this] { ++reloads; });
        QObject::connect(form.get(), &TPasswordsForm::dataMerged, [this] { ++merges; });
        form->resize(780, 560);
        form->UpdateData();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return !ViewLoadPending(&form->Entries()) && !form->Loading();
        })) << "the first background load is merged";
    }
    // The listed entries' titles, in order.
    QStringList shownTitles() const
    {
        QStringList titles;
        for (TPassEntry *entry : form->ShownEntries())
            titles << entry->GetFieldByID(801);
        return titles;
    }
    TPassEntry *shownEntry(qint64 ID) const { return RowEntry(form->EntryNode(ID)); }
    // The list's cell of the entry in the column of the field.
    QModelIndex cellOf(qint64 ID, qint32 Field) const
    {
        TTreeNode *node = form->EntryNode(ID);
        const int column = form->ColumnOfField(Field);
        return node && column >= 0 ? form->EntriesModel->indexOf(node, column) : QModelIndex();
    }
    void focusCell(const QModelIndex &Cell)
    {
        form->PassEntriesVT->setFocus();
        form->PassEntriesVT->selectionModel()->setCurrentIndex(Cell, QItemSelectionModel::ClearAndSelect);
    }
    // Focuses the group row of the tree, as a click does.
    void focusGroup(qint64 ID)
    {
        TTreeNode *node = form->GroupNode(ID);
        ASSERT_NE(node, nullptr);
        form->GroupsVT->setFocus();
        form->GroupsVT->selectionModel()->setCurrentIndex(form->GroupsModel->indexOf(node),
                                                          QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
    }
    // Waits for the merge after another connection's change.
    bool waitForMerge(int Before) const
    {
        return qrvltest::waitUntil([&] { return merges > Before && !form->Loading(); });
    }

    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TPasswordsForm> form;
    int reloads = 0;
    int merges = 0;
    QStringList copied;
    std::map<int, QString> status;
};

// The same tests in the light and the dark look (the parameter: dark), for the screenshots.
class PasswordsLooksTest : public PasswordsFormTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PasswordsFormTest::SetUp());
        dark = GetParam();
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
    }
    void TearDown() override
    {
        PasswordsFormTest::TearDown();
        ApplyProgramLook(false);
    }
    bool dark = false;
};
