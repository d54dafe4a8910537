#pragma once

// The global search window on the searching database of the core tests: opened, driven through
// its controls, and waited for until a search run (walk and server searches) has ended.

#include "tests/modules/crossviews/core/global_search_items.h"

#include "modules/crossviews/global_search_form.h"
#include "tests/common/wait_until.h"

#include "app/widgets/tree_model.h"
#include "modules/crossviews/crossmodule_item_list.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

class GlobalSearchFormTest : public GlobalSearchItemsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GlobalSearchItemsTest::SetUp());
        Settings::SearchHistory.clear();
    }
    void TearDown() override
    {
        CloseGlobalSearch();
        GlobalSearchItemsTest::TearDown();
    }
    void open()
    {
        OpenGlobalSearch(*db);
        form = GlobalSearchWindow();
        ASSERT_NE(form, nullptr);
        form->resize(900, 640);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->isVisible(); }));
    }
    // Runs Find (or the Replace page's search) and waits for the run to end.
    bool find(bool Replacing = false)
    {
        if (Replacing)
            form->ReplaceBtn->click();
        else
            form->FindBtn->click();
        return qrvltest::waitUntil([&] { return !form->Searching(); });
    }
    QSet<qint64> listed() const
    {
        QSet<qint64> ids;
        for (TQRVLItem *item : form->ResultItems())
            ids.insert(item->idItem());
        return ids;
    }
    // Runs Command, answering every message box with Answer; the boxes' texts come back.
    static QStringList answering(QMessageBox::StandardButton Answer, const std::function<void()> &Command)
    {
        QStringList texts;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text();
            if (QAbstractButton *button = box->button(Answer))
                button->click();
            else
                box->accept();
        });
        timer.start(5);
        Command();
        timer.stop();
        return texts;
    }
    // Selects the rows of the ids, the first one focused.
    void select(const QList<qint64> &IDs)
    {
        form->ResultVT->clearSelection();
        for (TTreeNode *node : form->ResultVT->Model().allNodes()) {
            TQRVLItem *item = form->ResultVT->NodeItem(node);
            if (!item || !IDs.contains(item->idItem()))
                continue;
            const QModelIndex index = form->ResultVT->Model().indexOf(node);
            // Focusing must not take back the rows selected before.
            if (item->idItem() == IDs.first())
                form->ResultVT->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            form->ResultVT->selectionModel()->select(index,
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    QPointer<TGlobalSearchFrm> form;
};
