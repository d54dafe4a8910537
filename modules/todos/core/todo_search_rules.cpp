/*
 * Translates between the stored search-field setting and positions in the search-field menu, and
 * from there to the fields a term is matched against and the prompt. A setting above zero is a
 * field id; zero or below is a negated menu position. The entry list has to be built from the
 * view's fields first and passed to the other functions, because a position means something only
 * within that list.
 */
#include "modules/todos/core/todo_search_rules.h"

#include "app/core/language.h"
#include "modules/todos/core/todo_tree_rules.h"

#include <algorithm>
#include <iterator>

namespace ToDos {

namespace {

const int searchTextLead = 209;
const int searchRecentShown = 15;

// The fixed entries from all fields on, in menu order.
const TToDoSearchEntry searchFixedEntries[] = {
    {0, 208},           {tfStart, 1918},    {tfDue, 1901},
    {tfLocation, 1938}, {tfCategory, 1916}, {tfCompletion, 1903},
    {tfTitle, 1902},    {tfNotes, 226},     {tfAssignees, 1917},
    {tfTags, 225},      {tfPath, 1966},
};
const int searchFixedCount = int(std::size(searchFixedEntries));

// The entry a setting names; all fields for a value that names none.
int searchEntryOf(const QList<TToDoSearchEntry> &Entries, int FindField)
{
    // Example: -2 names position 2, the tfDue entry, while -11 lies past the eleven fixed entries
    // and falls back to 0. When a field id occurs twice, the first entry wins.
    if (FindField > 0) {
        for (int i = 0; i < Entries.size(); ++i)
            if (Entries.at(i).Field == FindField)
                return i;
        return 0;
    }
    // Only the fixed entries are named by position; a field of the user is named by its id.
    const int index = -FindField;
    return index < searchFixedCount && index < Entries.size() ? index : 0;
}

} // namespace

QList<TToDoSearchEntry> ToDoSearchEntries(const QList<TToDoViewField> &ViewFields)
{
    QList<TToDoSearchEntry> entries(std::begin(searchFixedEntries), std::end(searchFixedEntries));
    // The zero Text marks an appended entry as the user's; captions and stored settings tell the
    // two sorts apart by it.
    for (const TToDoViewField &field : ViewFields)
        if (field.Field >= tfFirstCustom)
            entries.append({field.Field, 0, field.Name});
    return entries;
}

QString ToDoSearchEntryCaption(const TToDoSearchEntry &Entry)
{
    return Entry.Text != 0 ? LangText(Entry.Text) : Entry.Name.toUpper();
}

int ToDoFindFieldOfEntry(const QList<TToDoSearchEntry> &Entries, int Index)
{
    if (Index < 0 || Index >= Entries.size())
        return 0;
    // The fixed entry at position 3 stores -3. A user field stores its id instead, since its
    // position shifts with the fields of the view.
    return Entries.at(Index).Text != 0 ? -Index : Entries.at(Index).Field;
}

QList<int> ToDoCheckedSearchEntries(const QList<TToDoSearchEntry> &Entries, int FindField)
{
    QList<int> checked;
    if (FindField > 0)
        for (int i = 0; i < Entries.size(); ++i)
            if (Entries.at(i).Field == FindField)
                checked.append(i);
    // Reached for a setting of zero or below, and for a field id that no entry carries; the latter
    // ends at entry 0.
    if (checked.isEmpty() && !Entries.isEmpty())
        checked.append(searchEntryOf(Entries, FindField));
    return checked;
}

QList<qint32> ToDoSearchedFields(const QList<TToDoSearchEntry> &Entries, int FindField)
{
    const int entry = searchEntryOf(Entries, FindField);
    if (entry > 0)
        return {Entries.at(entry).Field};
    QList<qint32> fields;
    // Starts at 1 because entry 0 stands for all fields and has no field of its own to look in.
    for (int i = 1; i < Entries.size(); ++i)
        fields.append(Entries.at(i).Field);
    // Every to-do is asked at every keystroke: the dates, which are formatted first, come last.
    std::stable_partition(fields.begin(), fields.end(), [](qint32 F) { return F != tfStart && F != tfDue; });
    return fields;
}

int ToDoFindFieldKept(int FindField, const QList<TToDoViewField> &ViewFields)
{
    // Zero and negative settings name fixed entries, which do not depend on the view, so they pass
    // unchanged.
    if (FindField <= 0)
        return FindField;
    const bool inView = std::any_of(ViewFields.begin(), ViewFields.end(),
                                    [&](const TToDoViewField &F) { return F.Field == FindField; });
    return inView ? FindField : 0;
}

QString ToDoSearchPrompt(const QList<TToDoSearchEntry> &Entries, int FindField, const QString &FindShortcut)
{
    QString name;
    if (!Entries.isEmpty()) {
        const TToDoSearchEntry &entry = Entries.at(searchEntryOf(Entries, FindField));
        name = entry.Text != 0 ? LangText(entry.Text) : entry.Name;
    }
    QString prompt = LangText(searchTextLead) + QLatin1Char(' ') + name;
    if (!FindShortcut.isEmpty())
        prompt += QLatin1String("  <") + FindShortcut + QLatin1Char('>');
    return prompt;
}

bool ToDoMatchesSearchTerm(const QList<qint32> &Fields, const std::function<QString(qint32)> &FieldText,
                           const QString &UpperTerm)
{
    // Stops at the first field that holds the term, so the texts of later fields are not built;
    // this is what makes the field order matter. Only the field text is upper-cased here, so the
    // caller must upper-case the term. An empty term matches as soon as there is one field, and an
    // empty field list matches nothing.
    return std::any_of(Fields.begin(), Fields.end(),
                       [&](qint32 F) { return FieldText(F).toUpper().contains(UpperTerm); });
}

bool ToDoWithParentsEntryShown(int ViewMode)
{
    return ViewMode > 0;
}

QStringList ToDoRecentSearches(const QStringList &History)
{
    return History.mid(0, searchRecentShown);
}

} // namespace ToDos
