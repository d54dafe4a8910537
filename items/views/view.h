#pragma once

// The view of a list: which columns it can show (TField), which are visible, how wide they are
// and where they stand (TFieldList), by which columns its items are sorted, and which item was
// selected last (TView). A layout is kept per user, per view number and per container: 0 is the
// general layout of a list, a container id (contact group, to-do list, note tree, password group,
// mail folder) its own layout, -2 the compact lists of the links frame, and -9999 / -9998 read the
// default layout (the latter with the short column set of the links frame).
//
// A concrete view derives from TView, names its view number and default sort key in the
// constructor, and gives the column captions, its data list, the cell texts and the sort value of
// a cell. Sorting computes each item's sort values once per Sort (collation keys for texts), then
// orders by the sort keys in precedence (a negative key descending), then by the view's fixed
// tie-break columns.
//
// A view and its columns belong to the thread of its connection.

#include "app/core/exception.h"

#include <QCollatorSortKey>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class TDB;
class TFieldList;
class TIBSQL;
class TQRVLItem;
class TQRVLItemList;
class TView;

// A layout the database cannot hold (a sort list longer than its column).
class EViewError : public Exception
{
public:
    using Exception::Exception;
};

// Reserved containers of a layout.
inline constexpr qint64 LinksFrameLayout = -2;
inline constexpr qint64 DefaultLayout = -9999;
inline constexpr qint64 DefaultShortLayout = -9998;

// One column of a view.
class TField
{
public:
    // A new column: visible, modified, width 0, position 0.
    explicit TField(TFieldList *List);

    TFieldList *List() const { return FList; }
    qint32 idField() const { return FidField; }
    void SetidField(qint32 Value) { FidField = Value; }
    // The container of the stored row the column was read from: 0 for the general or default layout.
    qint64 idParent() const { return FidParent; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    // The position in the list header; -1 when the stored row had none.
    int Index() const { return FIndex; }
    void SetIndex(int Value);
    // The caption written for the column, else the view's caption of its id.
    QString Name() const;
    void SetName(const QString &Value) { FName = Value; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    // Columns: idField, Visible, Width, FieldIndex, default Visible, default Width, idParent.
    void LoadFromSQL(TIBSQL &Query);
    // Update else insert in the caller's write transaction 1, under the view's current container;
    // the column list clears Modified once the transaction is committed.
    void Store();

private:
    TFieldList *FList;
    bool FModified = true;
    qint32 FidField = 0;
    qint64 FidParent = 0;
    bool FVisible = true;
    int FWidth = 0;
    int FIndex = 0;
    QString FName;
};

// The columns of one view, in the order read; owns them.
class TFieldList
{
public:
    explicit TFieldList(TView *View);
    ~TFieldList();
    TFieldList(const TFieldList &) = delete;
    TFieldList &operator=(const TFieldList &) = delete;

    TView *View() const { return FView; }
    int idTable() const { return FidTable; }
    int Count() const { return int(m_items.size()); }
    TField *Get(int Index) const { return m_items[size_t(Index)].get(); }
    bool Modified() const;
    void SetAllModified(bool Value);

    // Reads the columns of the view's number and container (its own rows over the general ones).
    void Load();
    // Writes the modified columns in write transaction 1 of its own; after a failure every column
    // keeps its modified flag.
    void Store();
    TField *AddNew();
    TField *InsertNew(int Index);
    // Removes and frees the column at Index; the database is not touched.
    void Remove(int Index);
    void Clear();
    // The last column with that id, or whose caption equals Name exactly; -1 when none.
    int IndexOfField(qint32 ID) const;
    int IndexOfField(const QString &Name) const;
    TField *FindField(qint32 ID) const;
    // Deletes the user's row of the column under the view's container; the column leaves the list
    // only when exactly one row went (a column with only a default row stays).
    void DeleteField(int Index);
    // Deletes the user's rows of the view's container and loads again.
    void Reset();
    // Applies a column string "id=width,..." in display order: a positive width shows the column,
    // zero or negative hides it with the absolute width. Ids no column has take no position. An id
    // that is no integer raises EConvertError; the entries before it stay applied.
    void LoadFromStr(const QString &Str);

private:
    TView *FView;
    int FidTable;
    std::vector<std::unique_ptr<TField>> m_items;
};

// The value a cell sorts by: a number (times in milliseconds) or a collation key of a text.
class TSortValue
{
public:
    TSortValue() = default;
    static TSortValue Number(qint64 Value);
    // Times compare with millisecond precision.
    static TSortValue Time(double Value);
    // The number a time sorts by.
    static qint64 TimeNumber(double Value);
    // Locale-aware and case-insensitive, numbers in texts by value: the order of CompareTextNoCase.
    static TSortValue Text(const QString &Value);

    // Negative, zero or positive; numbers before texts.
    int Compare(const TSortValue &Other) const;

    bool IsText() const { return m_isText; }
    const QString &TextValue() const { return m_text; }
    qint64 NumberValue() const { return m_number; }

private:
    qint64 m_number = 0;
    bool m_isText = false;
    QString m_text;
    // Made at the first comparison: most sorts decide on other keys or on equal texts.
    mutable std::optional<QCollatorSortKey> m_key;
};

class TView
{
public:
    // An empty view, modified, with no columns and no sort keys.
    TView(TDB *DB, int idView);
    virtual ~TView();
    TView(const TView &) = delete;
    TView &operator=(const TView &) = delete;

    TDB *DB() const { return FDB; }
    int idView() const { return FidView; }
    TFieldList &Fields() const { return *FFields; }
    // Sort keys in precedence, each the decimal text of a column id; negative sorts descending.
    QStringList &SortFields() { return FSortFields; }
    const QStringList &SortFields() const { return FSortFields; }
    // The first sort key, or the default key when there is none or it is no number. Writing the
    // default key empties the list; another value becomes the only key.
    int SortField() const;
    void SetSortField(int Value);
    int DefSortField() const { return FDefSortField; }
    qint64 SelectedID() const { return FSelectedID; }
    void SetSelectedID(qint64 Value);
    qint64 idParent() const { return FidParent; }
    // Another container marks the view and every column modified: the next Store writes the whole
    // layout under it.
    void SetidParent(qint64 Value);
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    // Remembered widths of the list header, "id=width" lines; created by whoever needs it.
    QStringList *PersistentWidths() const { return FPersistentWidths.get(); }
    QStringList &EnsurePersistentWidths();

    // Default caption of a column.
    virtual QString GetFieldName(qint32 idField) = 0;
    // Text of one cell (Item is an item of the data list); the base gives the empty text.
    virtual QString GetFieldText(void *Item, qint32 idField, bool ExportFormat);
    // The comparison of two items: the sort keys in order (negative = descending), the first
    // non-zero result; then the tie-break columns, ascending. A key that is no number raises
    // EConvertError.
    virtual int CompareItem(void *Item1, void *Item2);
    virtual void Load(qint64 idParent);
    // The columns, then the sort list and selection when changed. A sort list longer than the 60
    // characters its column holds raises EViewError (and is not cut: half a key is another key).
    virtual void Store();

    // The data list: its count, its item at Index, and putting it in a new order (Order[i] is the
    // old position of the item that goes to position i).
    virtual int DataCount() const = 0;
    virtual void *DataItem(int Index) const = 0;
    virtual void ReorderData(const std::vector<int> &Order) = 0;

    // The id of the column at Index; 0 outside the list.
    qint32 GetFieldID(int Index) const;
    // Flips the direction of the key idField (or -idField) or appends it ascending.
    void AddSortFiled(qint32 idField);
    // Sorts the data list: the sort values of each item are computed once.
    virtual void Sort();
    // Puts Items (items of the data list, a part of it or all) in the order Sort would give them,
    // computing each one's sort values once; the data list keeps its order.
    void SortItems(std::vector<void *> &Items);
    // Hides every visible column whose cells are all empty (all of them for an empty list).
    void HideEmptyFields();

protected:
    // The value of column idField (never negative) that Item sorts by.
    virtual TSortValue SortValue(void *Item, qint32 idField);
    // Fills Ranks[k] with the rank of Items[k] in column idField (never negative): equal values
    // share a rank, a smaller value has a smaller one, in the order SortValue gives. Only ranks
    // filled by one call compare. False when the column has no such way; SortValue is asked then.
    virtual bool SortRanks(void *const *Items, size_t Count, qint32 idField, qint64 *Ranks);
    // The ranks of Texts in the order of TSortValue::Text, equal texts sharing one.
    static std::vector<qint64> RankTexts(const std::vector<QString> &Texts);
    // The sort keys as numbers; EConvertError for one that is no number.
    std::vector<qint32> SortKeys() const;
    // The sort keys (the default key when there is none) followed by the tie-break columns.
    std::vector<qint32> CompareColumns() const;
    // Sorts the data list by the values of Columns (negative = descending), computed once per item.
    void SortByValues(const std::vector<qint32> &Columns);

    TDB *FDB;
    bool FModified = true;
    int FidView;
    qint64 FidParent = 0;
    qint64 FSelectedID = 0;
    int FDefSortField = 0;
    // Compared after the sort keys, ascending, in this order.
    std::vector<qint32> FTieBreaks;
    std::unique_ptr<TFieldList> FFields;
    QStringList FSortFields;
    std::unique_ptr<QStringList> FPersistentWidths;
};

// A view whose data list is an item list of the item model; the items are TQRVLItem.
class TItemListView : public TView
{
public:
    using TView::TView;
    virtual TQRVLItemList &DataList() const = 0;
    int DataCount() const override;
    void *DataItem(int Index) const override;
    void ReorderData(const std::vector<int> &Order) override;
};

// The ancestor of Item at tree level Level (Item itself at its own level); null when Item's level
// is below Level.
TQRVLItem *AncestorAtLevel(TQRVLItem *Item, int Level);
