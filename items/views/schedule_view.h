#pragma once

// What the list views of events and of to-dos share: the set of categories whose items the list
// shows, and the columns both kinds fill alike. Their column ids differ only in the hundreds
// (event columns 2xx, to-do columns 3xx), so the shared columns are named by id modulo 100.

#include "items/views/view.h"

#include <QStringList>

class TBaseTask;
class TBaseTaskList;

class TScheduleView : public TItemListView
{
public:
    using TItemListView::TItemListView;

    // Category ids (decimal texts), sorted and without duplicates; empty shows every category.
    const QStringList &ShowCategories() const { return FShowCategories; }
    // Blank entries are dropped; a change marks the view modified.
    void SetShowCategories(const QStringList &Value);
    void SetShowCategoriesText(const QString &CommaText);
    QString ShowCategoriesText() const;

    // 0 when either item is missing, else the comparison of the sort keys and tie-breaks.
    int CompareItem(void *Item1, void *Item2) override;

    // With a category filter: removes (in memory only) every item whose category is not shown.
    void DeleteCategories();

protected:
    // The cell text of a column both kinds have, by id modulo 100; false for the others.
    static bool SharedCellText(TBaseTask &Task, qint32 Column, QString &Text);
    // The sort value of such a column; false for the others.
    static bool SharedSortValue(TBaseTask &Task, qint32 Column, TSortValue &Value);
    // Loads the category filter from a comma text without marking the view modified.
    void LoadShowCategories(const QString &CommaText);
    TBaseTaskList &TaskList() const;

    QStringList FShowCategories;
};
