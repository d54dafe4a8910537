#pragma once

// What the editor of locations and mail header names decides, apart from its window: the header
// name cleaning, which buttons are enabled, and the list and chosen index that OK hands back.

#include "app/core/colors.h"

#include <QList>
#include <QString>
#include <QStringList>

// Letters A-Z, a-z and digits stay, a blank or a hyphen becomes a hyphen, anything else goes.
QString CleanHeaderName(const QString &Text);

// A new category's colour: red, green and blue each 128 plus RandomBelow(128), so it stays light.
TColor LightCategoryColor(int (*RandomBelow)(int Bound));

// The category ids of the items being edited, as a comma text, seen as one id each.
QList<qint32> CategoryIdsOfItems(const QString &CommaText);

// At most this many locations.
inline constexpr int MaxLocations = 20;

struct TListEditorRow
{
    QString Text;
    bool Checked = false;
};
using TListEditorRows = QList<TListEditorRow>;

// Categories: the event and to-do categories of the open database, with colours.
// To-do lists: the lists of the open database under their accounts.
enum class TListEditorMode { HeaderNames, Locations, Categories, ToDoLists };

struct TListEditorButtons
{
    bool Add = true, Delete = false, MoveUp = false, MoveDown = false, OK = true, Color = false;
    bool operator==(const TListEditorButtons &) const = default;
};
// Focused: the focused row, -1 for none.
TListEditorButtons ListEditorButtonStates(TListEditorMode Mode, const TListEditorRows &Rows, int Focused);

// A to-do list row: Position among its account's lists (-1: none focused), Siblings how many the
// account shows. The last list of an account stays; read-only lists move but keep the rest.
TListEditorButtons ToDoListButtonStates(int Position, int Siblings, bool ReadOnly);

struct TListEditorResult
{
    QStringList List;
    int Selected = -1;
    bool operator==(const TListEditorResult &) const = default;
};
// The non-empty rows in order; Selected the index of the ticked one in the new list, else
// SelectedBefore (header names pass -1; locations pass -1, or 0 once a tick changed).
TListEditorResult ListEditorResult(const TListEditorRows &Rows, int SelectedBefore);
