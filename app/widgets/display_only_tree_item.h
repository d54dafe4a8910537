#pragma once

// A row of a list that shows no stored item (a thread, a run): a top-level row that cannot be
// moved, edited or linked. The row says its id, and its level when it has children.

#include "app/widgets/tree_model.h"

class TDisplayOnlyTreeItem : public TTreeItem
{
public:
    qint64 idParent() const override { return 0; }
    void setIdParent(qint64) override {}
    int Level() const override { return 0; }
    void setIndex(int) override {}
    bool ReadOnly() const override { return true; }
    bool HasReadOnlyChild() const override { return false; }
    bool HasParent(qint64) const override { return false; }
    QString Link() const override { return QString(); }
    void StoreLinkToStream(QByteArray &) const override {}
};
