#pragma once

// What the to-do window's search box decides without a display: the entries of its search-field
// menu (all fields, the fixed fields, then the view's own fields), which entry a setting checks
// and which setting an entry stores, the fields a term is looked for in, the grey prompt, and when
// the with-parents entry shows. QtCore only; the prompt reads the language tables, so UI thread.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace ToDos {

// One field of the view, as the menu needs it.
struct TToDoViewField
{
    qint32 Field = 0;
    QString Name;
};

// One entry of the menu's field part.
struct TToDoSearchEntry
{
    qint32 Field = 0; // 0 for all fields
    int Text = 0;     // the caption's language text; 0 for a field of the user
    QString Name;     // a field of the user: its name
    bool operator==(const TToDoSearchEntry &) const = default;
};

// The menu's entries before the field part: the recent searches and a separator.
inline constexpr int ToDoSearchFirstEntry = 2;

// All fields, the fixed fields in menu order, then every field of the user the view has (id 1000
// and above), in view order.
QList<TToDoSearchEntry> ToDoSearchEntries(const QList<TToDoViewField> &ViewFields);

// The menu caption of an entry: its language text, or the user field's name upper-cased.
QString ToDoSearchEntryCaption(const TToDoSearchEntry &Entry);

// The setting ([ToDos] "FindField") that choosing entry Index (0 all fields) stores: a fixed entry
// minus its index, a field of the user its field id.
int ToDoFindFieldOfEntry(const QList<TToDoSearchEntry> &Entries, int Index);

// The entries a setting checks: a field id checks every entry of that field; otherwise the entry
// at minus the setting. A setting that names no entry checks all fields.
QList<int> ToDoCheckedSearchEntries(const QList<TToDoSearchEntry> &Entries, int FindField);

// The fields a search looks in: every entry's field for all fields (the dates last), else the one
// chosen field. A setting that names no entry searches all fields.
QList<qint32> ToDoSearchedFields(const QList<TToDoSearchEntry> &Entries, int FindField);

// A field id no longer among the view's fields goes back to all fields.
int ToDoFindFieldKept(int FindField, const QList<TToDoViewField> &ViewFields);

// The grey prompt: "Search", a blank and the chosen field's name (a field of the user by its own
// name, not upper-cased), then "  <shortcut>" when the find command has one.
QString ToDoSearchPrompt(const QList<TToDoSearchEntry> &Entries, int FindField, const QString &FindShortcut);

// Whether a to-do matches one upper-cased term: the upper-cased text of one of the fields holds
// it. FieldText gives the to-do's text of a field as its column shows it.
bool ToDoMatchesSearchTerm(const QList<qint32> &Fields, const std::function<QString(qint32)> &FieldText,
                           const QString &UpperTerm);

// The with-parents entry means something only where to-dos have parents: the tree modes.
bool ToDoWithParentsEntryShown(int ViewMode);

// The recent searches the menu lists: at most 15, newest first.
QStringList ToDoRecentSearches(const QStringList &History);

} // namespace ToDos
