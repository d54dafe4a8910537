#pragma once

// What the header routines keep of a list's layout: its columns, its sort order and the user's
// remembered column widths. The stored views of the item model (items/views) live above this layer:
// a module window derives its layout from this class and copies its view's columns and sort keys in
// Load and back in Store. The sort-field rules are here because every list header obeys them the
// same way.

#include <QStringList>

#include <optional>
#include <vector>

// One column of a list view.
struct THeaderColumn
{
    int idField = 0;
    bool Visible = true;
    int Width = 0;
    int Index = 0; // position among the columns on screen
    QString Name;
};

class THeaderLayout
{
public:
    virtual ~THeaderLayout();

    std::vector<THeaderColumn> Fields; // one per header column, in the header's column order
    // Decimal field ids: entry 0 the primary sort field, the rest secondary ones; negative ids sort
    // descending.
    QStringList SortFields;
    int DefaultSortField = 0;
    // "id=width" per column, the user's own widths; none until first needed.
    std::optional<QStringList> PersistentWidths;
    bool Modified = false;

    // The primary sort field (the default when there is none); setting it replaces all sort
    // fields, and the default empties them.
    int SortField() const;
    void setSortField(int value);
    // Toggles the direction of a field that already sorts, else appends it ascending.
    void AddSortFiled(int fieldId);
    // The field id of a column, 0 outside the column list.
    int GetFieldID(int column) const;
    // The column of a field id (searched from the last), -1 when none.
    int IndexOfField(int fieldId) const;

    // Reading and writing the stored view belong to the module window's layout.
    virtual void Load(qint64 viewId);
    virtual void Store();
};
