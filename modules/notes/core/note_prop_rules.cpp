/*
 * Turns plain input values into the choices the dialog shows and into the values OK stores,
 * without keeping any state between calls. Rows are plain indexes into the returned lists, with -1
 * for no selection. The notebook list marks account headers by id 0, and NotePropNotebookRowChosen
 * relies on that mark to keep the selection off them.
 */
#include "modules/notes/core/note_prop_rules.h"

#include "items/core/tags.h"

namespace Notes {

TNoteStatusEntries NoteStatusEntries(const TNoteStatusInput &Input)
{
    TNoteStatusEntries result;
    // These two stay in front, so their rows equal their kinds, and a custom entry comes third.
    result.Entries = {nsePublic, nsePrivate};
    // A custom access means something only once one was chosen for new items.
    const bool remembered = Input.NewItemAccess != 0 && Input.NewItemAccess != ~quint64(0);
    if (remembered || Input.Status == nseCustom)
        result.Entries.push_back(nseCustom);
    // The status is looked up before the change-access entry joins, so that entry can't become the
    // selected row. A status without an entry leaves -1.
    for (size_t i = 0; i < result.Entries.size(); ++i)
        if (result.Entries[i] == Input.Status)
            result.Selected = int(i);
    if (Input.MultiUser && !Input.NetworkReadOnly)
        result.Entries.push_back(nseChangeAccess);
    return result;
}

TNotePropLock NotePropLockOf(bool ReadOnlyTicked, bool MultiUser, bool NetworkReadOnly)
{
    const bool locked = (ReadOnlyTicked && !MultiUser) || NetworkReadOnly;
    TNotePropLock lock;
    lock.PanelControls = !locked;
    lock.NotebookControls = !locked;
    // The box depends on the network right alone; if it followed the lock, a ticked note could not
    // be unticked.
    lock.ReadOnlyBox = !NetworkReadOnly;
    return lock;
}

TNotePropNotebookList NotePropNotebookEntries(const std::vector<TNotePropAccount> &Accounts,
                                              const std::vector<TNotePropNotebook> &Notebooks,
                                              qint64 CurrentNotebook)
{
    TNotePropNotebookList result;
    for (const TNotePropAccount &account : Accounts) {
        bool headerDone = false;
        for (const TNotePropNotebook &notebook : Notebooks) {
            if (notebook.idAccount != account.idAccount ||
                (notebook.ReadOnly && notebook.id != CurrentNotebook))
                continue;
            // The header waits for the first notebook that passes the filter, so an account with
            // nothing to offer gets no row. Notebooks of an account not in Accounts are left out.
            if (!headerDone) {
                result.Entries.push_back({0, account.Name, 0});
                headerDone = true;
            }
            result.Entries.push_back({notebook.id, notebook.Name, notebook.Color});
            if (notebook.id == CurrentNotebook)
                result.Selected = int(result.Entries.size()) - 1;
        }
    }
    // Skips the header in row 0, so a list with entries selects row 1; an empty list keeps -1.
    if (result.Selected < 0)
        for (size_t i = 0; i < result.Entries.size() && result.Selected < 0; ++i)
            if (result.Entries[i].idNotebook != 0)
                result.Selected = int(i);
    return result;
}

int NotePropNotebookRowChosen(const std::vector<TNotePropListEntry> &Entries, int Row, int Previous)
{
    if (Row < 0 || Row >= int(Entries.size()))
        return Previous;
    if (Entries[size_t(Row)].idNotebook != 0)
        return Row;
    // In the rows header, A, header, B a click on row 2 selects row 3.
    if (Row + 1 < int(Entries.size()) && Entries[size_t(Row) + 1].idNotebook != 0)
        return Row + 1;
    return Previous;
}

TNoteParentCaption NoteParentCaption(const TNoteParentInput &Input)
{
    if (Input.idParent == 0)
        return {0, Input.NoteStored ? notePropTextNoParent : notePropTextParentNew, QString()};
    // A parent that could not be loaded is dropped like one in another notebook, and a new note
    // then shows the text for no parent too.
    if (Input.Found && Input.ParentNotebook == Input.SelectedNotebook)
        return {Input.idParent, 0, Input.ParentSubject};
    return {0, notePropTextNoParent, QString()};
}

TNotePropStore NotePropStoreOf(const TNotePropOkInput &Input)
{
    TNotePropStore store;
    store.TitleHTML = Input.TitleHTML;
    store.IconIndex = Input.IconIndex;
    // For the other kinds Status stays unset and RememberAccess false, so OK doesn't touch the
    // access.
    if (Input.StatusEntry == nsePublic || Input.StatusEntry == nsePrivate) {
        store.Status = Input.StatusEntry;
        store.RememberAccess = Input.ServerDatabase;
    }
    store.idTree = Input.SelectedNotebook;
    store.idParent = Input.idParent;
    store.StatusReadOnly = Input.ReadOnlyTicked;
    store.Tags = TagListToCommaText(Input.Tags);
    return store;
}

int NotePropAddTag(QStringList &Tags, const QString &Tag)
{
    const QString tag = Tag.trimmed();
    if (tag.isEmpty())
        return -1;
    // The spelling already in the list wins: adding " work " to a list that starts with "Work"
    // returns 0 and changes nothing.
    for (int i = 0; i < Tags.size(); ++i)
        if (Tags.at(i).compare(tag, Qt::CaseInsensitive) == 0)
            return i;
    Tags << tag;
    return int(Tags.size()) - 1;
}

} // namespace Notes
