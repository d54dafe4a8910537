#pragma once

// Views of the tree lists: notes (view 5), contact groups (view 6) and password groups (view 9).
// Children stay under their parent; the siblings of each level are ordered by the sort mode, the
// first sort key (default 3): 2 no own order (only the tie-breaks), 3 by title, 4 newest first,
// any other the hand-made order. A negative mode reverses the sibling order, never the nesting.

#include "items/views/view.h"

#include <memory>

class TContactList;
class TNoteList;
class TPassGroupList;

class TTreeView : public TItemListView
{
public:
    using TItemListView::TItemListView;

    // Null items compare equal. The first key must be a number (EConvertError).
    int CompareItem(void *Item1, void *Item2) override;
    // The sibling values (and for notes the newest times of each subtree) are computed once. A list
    // that has not changed since it was last sorted here is left as it is: windows sort before
    // every rebuild, most of which follow no change of the list.
    void Sort() override;

    // The sort mode: the first sort key, or the default key.
    qint32 SortMode() const;

private:
    quint64 sortInputStamp(qint32 Mode) const;
    quint64 m_sortedStamp = 0;
};

// The tree comparison with the hand-made order, for sorting lists of tree items.
int CompareTreeByIndex(TQRVLItem *Item1, TQRVLItem *Item2);

class TNoteView : public TTreeView
{
public:
    // Deleted: the notes in the trash.
    TNoteView(TDB *DB, bool Deleted);
    ~TNoteView() override;

    TNoteList &Notes() const { return *FNotes; }
    TQRVLItemList &DataList() const override;
    QString GetFieldName(qint32 idField) override;

private:
    std::unique_ptr<TNoteList> FNotes;
};

class TGroupView : public TTreeView
{
public:
    explicit TGroupView(TDB *DB);
    ~TGroupView() override;

    TContactList &Groups() const { return *FGroups; }
    TQRVLItemList &DataList() const override;
    QString GetFieldName(qint32 idField) override;
    QString GetFieldText(void *Item, qint32 idField, bool ExportFormat) override;
    // Adds a column for each enabled group field that has none; never removes one.
    void Load(qint64 idParent) override;

private:
    std::unique_ptr<TContactList> FGroups;
};

class TPassGroupView : public TTreeView
{
public:
    explicit TPassGroupView(TDB *DB);
    ~TPassGroupView() override;

    TPassGroupList &Groups() const { return *FGroups; }
    TQRVLItemList &DataList() const override;
    // The list has no columns of its own: every caption is empty.
    QString GetFieldName(qint32 idField) override;

private:
    std::unique_ptr<TPassGroupList> FGroups;
};
