#pragma once

// A stored earlier version as a row of the properties box's history tree.

#include "app/widgets/tree_model.h"
#include "items/core/item_history.h"
#include "ui/common/properties_logic.h"

// A version as a row of the shared tree: the row shows it and sorts by its keys; it is no item
// that could be moved, linked or edited.
class THistoryTreeRow : public TTreeItem
{
public:
    THistoryTreeRow(THistoryItem *Version, THistoryRowKeys Keys) : FVersion(Version), FKeys(std::move(Keys))
    {
    }
    THistoryItem *Version() const { return FVersion; }
    const THistoryRowKeys &Keys() const { return FKeys; }

    qint64 idItem() const override { return FVersion->idHistory; }
    qint64 idParent() const override { return 0; }
    void setIdParent(qint64) override {}
    int Level() const override { return 0; }
    void setIndex(int) override {}
    bool ReadOnly() const override { return true; }
    bool HasReadOnlyChild() const override { return false; }
    bool HasParent(qint64) const override { return false; }
    QString Link() const override { return {}; }
    void StoreLinkToStream(QByteArray &) const override {}

private:
    THistoryItem *FVersion;
    THistoryRowKeys FKeys;
};
