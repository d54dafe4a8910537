#pragma once

// The trash window's tests start from a fresh copy of a new database, put rows into the trash at
// chosen times and paths, and wait for a filling to end (fillings run in queued steps).

#include "tests/db/database_copy.h"
#include "tests/items/core/bookkeeping_rows.h"

#include "modules/crossviews/trash_form.h"

#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "items/core/trash.h"
#include "items/views/trash_views.h"

#include <QApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TrashFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("trash.fdb"), db));
        Settings::Trash.InGroups = true;
        Settings::Trash.CollapsedSections = 0;
        Settings::Trash.FindField = 0;
        Settings::TrashCollapsedFieldSections.clear();
    }
    void TearDown() override
    {
        form.reset();
        // The module's stack outlives its windows and holds the test's database: it goes first.
        TTrashForm::FreeTrashUndoStack();
        db.reset();
        ResetSettings();
        DisplayFormats.FirstDay = 0;
    }

    // A Thursday, at noon.
    static TDateTime thursday() { return qrvl::DateToDateTime(QDate(2026, 10, 15)) + 0.5; }

    // Moves the row to the trash at Deleted, with Path and LastChanged.
    void trashAt(qint64 ID, TDateTime Deleted, const QString &Path = QStringLiteral("Folder"),
                 TDateTime LastChanged = 0)
    {
        bookkeeping::trash(*db, ID);
        const TItemType kind = ItemTypeOfID(ID);
        bookkeeping::exec(*db,
                          QStringLiteral("update %1 set Deleted=:P0,Path=:P1,LastChanged=:P2 where %2=:P3")
                              .arg(QLatin1String(ItemEditViews[kind]), QLatin1String(ItemIDFields[kind])),
                          {Deleted, Path, LastChanged != 0 ? LastChanged : Deleted, ID});
    }

    // Waits for the filling that runs (or was just asked) to end; false when none ended in time.
    bool waitShown()
    {
        QDeadlineTimer deadline(20000);
        while (form->Loading() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return !form->Loading();
    }
    void open(int Width = 900, int Height = 500)
    {
        form = std::make_unique<TTrashForm>(db.get());
        form->Today = [] { return thursday(); };
        form->resize(Width, Height);
        form->show();
        form->UpdateData();
        ASSERT_TRUE(waitShown());
    }
    void refill()
    {
        form->ShowItems(false, false);
        ASSERT_TRUE(waitShown());
    }

    // The top-level rows as the user reads them: sections by caption, entries by subject; the
    // entries of a section follow it indented.
    QStringList rows() const
    {
        QStringList lines;
        const TTreeNode *root = form->ItemsModel->root();
        for (int i = 0; i < root->childCount(); ++i) {
            const TTreeNode *node = root->child(i);
            if (TDeletedItem *entry = form->EntryOfNode(node)) {
                lines << entry->Subject();
                continue;
            }
            lines << form->SectionCaption(node, false);
            for (int c = 0; c < node->childCount(); ++c)
                lines << QStringLiteral("  ") + form->EntryOfNode(node->child(c))->Subject();
        }
        return lines;
    }
    TTreeNode *section(const QString &Caption) const
    {
        for (TTreeNode *node : form->SectionNodes())
            if (form->SectionCaption(node, true) == Caption)
                return node;
        return nullptr;
    }
    TTreeNode *entryNode(qint64 ID) const
    {
        for (TTreeNode *node : form->ItemsModel->allNodes())
            if (TDeletedItem *entry = form->EntryOfNode(node); entry && entry->idItem() == ID)
                return node;
        return nullptr;
    }
    void select(const QList<qint64> &IDs)
    {
        form->ItemsVT->selectionModel()->clearSelection();
        for (qint64 id : IDs) {
            TTreeNode *node = entryNode(id);
            ASSERT_NE(node, nullptr) << id;
            form->ItemsVT->selectionModel()->setCurrentIndex(
                form->ItemsModel->indexOf(node), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    bool inTrash(qint64 ID) const
    {
        return db->ReadFieldAsInt64("select count(*) from TrashView where idItem=:P0", ID) > 0;
    }

    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TTrashForm> form;
};
