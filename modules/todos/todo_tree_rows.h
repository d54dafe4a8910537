#pragma once

// The rows of the to-do window's trees name their to-do, account or list through small adapters,
// so the shared list operations (find, select and delete by id) work on them. The window owns the
// adapters; a rebuild makes them anew. UI thread only.

#include "app/widgets/tree_model.h"
#include "items/modules/todo.h"
#include "modules/todos/core/todo_lists_rules.h"

#include <QBuffer>

class TToDoRowItem : public TTreeItem
{
public:
    explicit TToDoRowItem(TToDo *T) : ToDo(T) {}

    qint64 idItem() const override { return ToDo ? ToDo->idItem() : 0; }
    qint64 idParent() const override { return ToDo ? ToDo->idParent() : 0; }
    void setIdParent(qint64 id) override
    {
        if (ToDo)
            ToDo->SetidParent(id);
    }
    int Level() const override { return ToDo ? ToDo->Level() : 0; }
    void setIndex(int index) override
    {
        if (ToDo)
            ToDo->SetIndex(index);
    }
    bool ReadOnly() const override { return ToDo && ToDo->ReadOnly(); }
    bool HasReadOnlyChild() const override { return false; }
    bool HasParent(qint64 id) const override { return ToDo && ToDo->HasParent(id); }
    QString Link() const override { return ToDo ? ToDo->Link() : QString(); }
    void StoreLinkToStream(QByteArray &Stream) const override
    {
        if (!ToDo)
            return;
        QBuffer buffer(&Stream);
        buffer.open(QIODevice::Append);
        ToDo->StoreLinkToStream(buffer);
    }

    TToDo *ToDo; // not owned: a to-do of the view's list or the quick-add list; null once deleted
};

// A row of the lists pane: an account row answers its account id, a list row its list id.
class TListsPaneRowItem : public TTreeItem, public TTreeAccount
{
public:
    explicit TListsPaneRowItem(const ToDoListsPane::TListsRow &R) : Row(R) {}

    qint64 idAccount() const override { return Row.idAccount(); }
    qint64 idItem() const override { return Row.Kind == ToDoListsPane::TRowKind::List ? Row.idList() : 0; }
    qint64 idParent() const override { return 0; }
    void setIdParent(qint64) override {}
    int Level() const override { return 0; }
    void setIndex(int) override {}
    bool ReadOnly() const override { return true; }
    bool HasReadOnlyChild() const override { return false; }
    bool HasParent(qint64) const override { return false; }
    QString Link() const override { return QString(); }
    void StoreLinkToStream(QByteArray &) const override {}

    ToDoListsPane::TListsRow Row;
};
