#pragma once

// The views of the lists that mix item kinds or show files: the trash window and the links frame
// (TTrashView), the link picker and the item lists of the attachment manager (TAllItemsView), the
// global search results (TSearchView) and the attachment lists (TAttachmentView).
//
// The trash and attachment views read their column ids modulo 100, so one class serves several
// view numbers whose ids differ only in the hundreds (view 4 uses 401 to 407, view 13 1301 to
// 1305). Trash columns: 1 kind, 2 created, 3 changed, 4 deleted, 5 subject, 6 location,
// 7 attachments. Attachment columns: 1 name, 2 changed, 3 size, 4 type.
//
// The search and attachment views have no data list: their owners sort their own lists with
// CompareItem (items of the search results are TQRVLItem, of the attachment lists TAttachment).

#include "items/views/view.h"

#include <memory>

class TAllItemList;
class TDeletedItemList;

class TTrashView : public TView
{
public:
    TTrashView(TDB *DB, int idView);
    ~TTrashView() override;

    TDeletedItemList &DeletedItems() const { return *FDeletedItems; }
    // The list the view shows and sorts (TDeletedItem rows).
    virtual TDeletedItemList &DataList() const;
    void SetDefSortField(int Value) { FDefSortField = Value; }

    QString GetFieldName(qint32 idField) override;
    QString GetFieldText(void *Item, qint32 idField, bool ExportFormat) override;
    int CompareItem(void *Item1, void *Item2) override;
    // In the links frame the subject, change and deletion times are shown, the subject first.
    void Load(qint64 idParent) override;

    int DataCount() const override;
    void *DataItem(int Index) const override;
    void ReorderData(const std::vector<int> &Order) override;

protected:
    TSortValue SortValue(void *Item, qint32 idField) override;

private:
    std::unique_ptr<TDeletedItemList> FDeletedItems;
};

class TAllItemsView : public TTrashView
{
public:
    TAllItemsView(TDB *DB, int idView);
    ~TAllItemsView() override;

    TAllItemList &AllItems() const { return *FAllItems; }
    TDeletedItemList &DataList() const override;

private:
    std::unique_ptr<TAllItemList> FAllItems;
};

// A view without a data list of its own: its owner sorts its list with CompareItem, which gives 0
// when either item is missing.
class TOwnerSortedView : public TView
{
public:
    using TView::TView;
    int CompareItem(void *Item1, void *Item2) override;
    int DataCount() const override { return 0; }
    void *DataItem(int) const override { return nullptr; }
    void ReorderData(const std::vector<int> &) override {}
};

// Columns: 1001 kind, 1002 subject, 1003 created, 1004 location, 1005 category, 1006 attachments,
// 1008 changed, 1010 tags, 1099 notes. The search window builds the cells itself.
class TSearchView : public TOwnerSortedView
{
public:
    static constexpr int ViewNumber = 10;

    explicit TSearchView(TDB *DB);

    QString GetName(qint32 idField) { return GetFieldName(idField); }
    QString GetFieldName(qint32 idField) override;

protected:
    TSortValue SortValue(void *Item, qint32 idField) override;
};

class TAttachmentView : public TOwnerSortedView
{
public:
    TAttachmentView(TDB *DB, int idView);

    QString GetFieldName(qint32 idField) override;
    QString GetFieldText(void *Item, qint32 idField, bool ExportFormat) override;

protected:
    TSortValue SortValue(void *Item, qint32 idField) override;
};
