#pragma once

// The rows of the module windows' trees name what they show through small adapters, so the shared
// list operations (find, select, move and delete by id, links to the clipboard) work on them. The
// window owns the adapters; a rebuild makes them anew. UI thread only.

#include "app/widgets/tree_model.h"
#include "items/containers/containers_pane.h"

#include <QBuffer>

// A row of a tree of items (notes, to-dos) that asks its item. Item is an item of a list the window
// owns, or null once the item went before its row.
template <class TItem> class TItemTreeRow : public TTreeItem
{
public:
    explicit TItemTreeRow(TItem *I) : Item(I) {}

    qint64 idItem() const override { return Item ? Item->idItem() : 0; }
    qint64 idParent() const override { return Item ? Item->idParent() : 0; }
    void setIdParent(qint64 id) override
    {
        if (Item)
            Item->SetidParent(id);
    }
    int Level() const override { return Item ? Item->Level() : 0; }
    void setIndex(int index) override
    {
        if (Item)
            Item->SetIndex(index);
    }
    bool ReadOnly() const override { return Item && Item->ReadOnly(); }
    // The item's list is asked: a read-only item below it keeps it from the writable selections.
    bool HasReadOnlyChild() const override { return Item && Item->HasReadOnlyChild(); }
    bool HasParent(qint64 id) const override { return Item && Item->HasParent(id); }
    QString Link() const override { return Item ? Item->Link() : QString(); }
    void StoreLinkToStream(QByteArray &Stream) const override
    {
        if (!Item)
            return;
        QBuffer buffer(&Stream);
        buffer.open(QIODevice::Append);
        Item->StoreLinkToStream(buffer);
    }

    TItem *Item; // not owned
};

// A row of an accounts-and-containers pane (to-do lists, notebooks): an account row answers its
// account id, a container row its container's id. TRow is the module's pane row, whose Key() gives
// the shared kind and id.
template <class TRow> class TContainerPaneRowItem : public TTreeItem, public TTreeAccount
{
public:
    explicit TContainerPaneRowItem(const TRow &R) : Row(R) {}

    qint64 idAccount() const override { return Row.idAccount(); }
    qint64 idItem() const override
    {
        const auto key = Row.Key();
        return int(key.Kind) == int(ContainersPane::TRowKind::Container) ? key.ID : 0;
    }
    qint64 idParent() const override { return 0; }
    void setIdParent(qint64) override {}
    int Level() const override { return 0; }
    void setIndex(int) override {}
    bool ReadOnly() const override { return true; }
    bool HasReadOnlyChild() const override { return false; }
    bool HasParent(qint64) const override { return false; }
    QString Link() const override { return QString(); }
    void StoreLinkToStream(QByteArray &) const override {}

    TRow Row;
};
