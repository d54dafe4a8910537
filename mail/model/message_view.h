#pragma once

// TMessageView: the columns and the order of the mail window's message list (view 7). It owns the
// message list the window shows, gives each cell's text, sorts flat or as conversation threads,
// and keeps the window's grouping mode and category filter with the stored view.
//
// Sorting computes each message's sort values once per Sort (subjects without their reply
// prefixes among them); CompareItem gives the same order for a single pair.
//
// A view and its messages belong to the thread of its connection.

#include "items/views/view.h"

#include <memory>
#include <optional>

class TMailFolderView;
class TMessage;
class TMessageList;

class TMessageView : public TItemListView
{
public:
    static constexpr int ViewNumber = 7;

    explicit TMessageView(TDB *DB);
    ~TMessageView() override;

    TMessageList &Messages() const { return *FMessages; }
    TQRVLItemList &DataList() const override;

    // 0 a flat list; any other value shows conversation threads.
    int ViewMode() const { return FViewMode; }
    void SetViewMode(int Value) { FViewMode = Value; }
    // Gives the accounts and folders of the account and folder columns; not owned, may be null.
    TMailFolderView *FolderView() const { return FFolderView; }
    void SetFolderView(TMailFolderView *Value) { FFolderView = Value; }
    // Kept for the window only.
    int LayoutViewMode() const { return FLayoutViewMode; }
    void SetLayoutViewMode(int Value) { FLayoutViewMode = Value; }
    int GroupBy() const { return FGroupBy; }
    void SetGroupBy(int Value);

    // The categories the window filters on: sorted, without duplicates; a change marks the view
    // modified.
    const QStringList &ShowCategories() const { return FShowCategories; }
    void SetShowCategories(const QStringList &Value);
    void AddShowCategory(const QString &Name);
    void RemoveShowCategory(const QString &Name);
    QString ShowCategoriesText() const;

    QString GetFieldName(qint32 idField) override;
    QString GetFieldText(void *Item, qint32 idField, bool ExportFormat) override;
    int CompareItem(void *Item1, void *Item2) override;
    void Sort() override;
    // The columns and sort keys; a last sort key "~N" gives GroupBy N and leaves the list.
    void Load(qint64 idParent) override;
    // When modified: the category filter, and "~GroupBy" stored as the last sort key (never kept in
    // memory).
    void Store() override;

    // The folder column's text: the folder as the folder tree shows it, after its ancestors
    // (TMailFolder::ShownPath), cached in the message; empty without a folder view or when the
    // folder is unknown.
    QString FolderText(TMessage &Message);
    // The account's position among the folder view's accounts; -1 when unknown or without a view.
    int AccountIndex(TMessage &Message) const;

protected:
    TSortValue SortValue(void *Item, qint32 idField) override;

private:
    // A text column's sort text; none for a column that sorts by number (sortNumber).
    std::optional<QString> sortText(TMessage &Message, qint32 idField);
    qint64 sortNumber(TMessage &Message, qint32 idField);
    // The message whose dates a date column sorts by: the newest of its thread in thread view.
    TMessage &threadDateItem(TMessage &Message) const;
    // The sort keys followed by the newest thread date, descending.
    std::vector<qint32> flatColumns() const;

    std::unique_ptr<TMessageList> FMessages;
    int FViewMode = 0;
    TMailFolderView *FFolderView = nullptr;
    int FLayoutViewMode = 0;
    QStringList FShowCategories;
    int FGroupBy = 0;
};
