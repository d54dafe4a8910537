#pragma once

// The rows of the notes window's trees name their note, account or notebook through small
// adapters, so the shared list operations (find, select, move and delete by id) work on them. The
// window owns the adapters; a rebuild makes them anew. UI thread only.

#include "app/widgets/tree_model.h"
#include "items/modules/notes.h"
#include "modules/notes/core/notebooks_rules.h"

#include <QBuffer>

class TNoteRowItem : public TTreeItem
{
public:
    explicit TNoteRowItem(TNote *N) : Note(N) {}

    qint64 idItem() const override { return Note ? Note->idItem() : 0; }
    qint64 idParent() const override { return Note ? Note->idParent() : 0; }
    void setIdParent(qint64 id) override
    {
        if (Note)
            Note->SetidParent(id);
    }
    int Level() const override { return Note ? Note->Level() : 0; }
    void setIndex(int index) override
    {
        if (Note)
            Note->SetIndex(index);
    }
    bool ReadOnly() const override { return Note && Note->ReadOnly(); }
    bool HasReadOnlyChild() const override { return false; }
    bool HasParent(qint64 id) const override { return Note && Note->HasParent(id); }
    QString Link() const override { return Note ? Note->Link() : QString(); }
    void StoreLinkToStream(QByteArray &Stream) const override
    {
        if (!Note)
            return;
        QBuffer buffer(&Stream);
        buffer.open(QIODevice::Append);
        Note->StoreLinkToStream(buffer);
    }

    TNote *Note; // not owned: a note of the view's list or the quick-add list; null once deleted
};

// A row of the notebooks pane: an account row answers its account id, a notebook row its id.
class TNotebooksPaneRowItem : public TTreeItem, public TTreeAccount
{
public:
    explicit TNotebooksPaneRowItem(const NotebooksPane::TNotebooksRow &R) : Row(R) {}

    qint64 idAccount() const override { return Row.idAccount(); }
    qint64 idItem() const override
    {
        return Row.Kind == NotebooksPane::TRowKind::Notebook ? Row.idNotebook() : 0;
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

    NotebooksPane::TNotebooksRow Row;
};
