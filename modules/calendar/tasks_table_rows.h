#pragma once

// The rows of the event table name their event or to-do through a small adapter, so the shared
// list operations (find by id, delete by ids, select by ids) work on them. The adapters are pooled:
// a rebuild hands each reused row a new event and takes adapters back only for rows it deletes, so
// a refill of tens of thousands of rows allocates nothing. UI thread only.

#include "app/widgets/tree_model.h"
#include "items/modules/base_task.h"

#include <QBuffer>

#include <memory>
#include <vector>

class TTaskRowItem : public TTreeItem
{
public:
    qint64 idItem() const override { return Task ? Task->idItem() : 0; }
    // Series heads and occurrences are no tree parents: the table is flat below its sections.
    qint64 idParent() const override { return 0; }
    void setIdParent(qint64) override {}
    int Level() const override { return 0; }
    void setIndex(int) override {}
    bool ReadOnly() const override { return Task && Task->ReadOnly(); }
    bool HasReadOnlyChild() const override { return false; }
    bool HasParent(qint64) const override { return false; }
    QString Link() const override { return Task ? Task->Link() : QString(); }
    void StoreLinkToStream(QByteArray &Stream) const override
    {
        if (!Task)
            return;
        QBuffer buffer(&Stream);
        buffer.open(QIODevice::Append);
        Task->StoreLinkToStream(buffer);
    }

    TBaseTask *Task = nullptr; // not owned: an item of the window's event list or add-new list
};

class TTaskRowPool
{
public:
    TTaskRowItem *Acquire(TBaseTask *Task)
    {
        TTaskRowItem *row;
        if (m_free.empty()) {
            m_all.push_back(std::make_unique<TTaskRowItem>());
            row = m_all.back().get();
        } else {
            row = m_free.back();
            m_free.pop_back();
        }
        row->Task = Task;
        return row;
    }
    void Release(TTreeItem *Item)
    {
        if (auto *row = static_cast<TTaskRowItem *>(Item)) {
            row->Task = nullptr;
            m_free.push_back(row);
        }
    }

private:
    std::vector<std::unique_ptr<TTaskRowItem>> m_all;
    std::vector<TTaskRowItem *> m_free;
};
