/*
 * Turns the state of a field dialog and a group dialog into results the dialogs can apply. For
 * fields, HiddenFieldDefinitions yields positions in the definition list, and ApplyPassFieldChoice
 * takes such a position back as HiddenIndex, so the list must not change in between. The group
 * functions only compute from their arguments and change nothing.
 */
#include "modules/passwords/core/pass_dialog_rules.h"

#include "items/modules/pass_entries.h"

namespace Passwords {

std::vector<int> HiddenFieldDefinitions(const TPassEntryFieldList &Defs)
{
    std::vector<int> hidden;
    for (int i = 0; i < Defs.Count(); ++i)
        if (Defs.Get(i)->Enabled() <= 0)
            hidden.push_back(i);
    return hidden;
}

// A valid EditIndex wins over a valid HiddenIndex, and that over a typed name. A blank name while
// editing keeps the old name but still applies Masked.
int ApplyPassFieldChoice(TPassEntryFieldList &Defs, const TPassFieldChoice &Choice)
{
    int index = -1;
    if (Choice.EditIndex >= 0 && Choice.EditIndex < Defs.Count()) {
        index = Choice.EditIndex;
        if (!Choice.Name.trimmed().isEmpty())
            Defs.Get(index)->SetName(Choice.Name.trimmed());
    } else if (Choice.HiddenIndex >= 0 && Choice.HiddenIndex < Defs.Count()) {
        index = Defs.AddField(QString(), Defs.Get(Choice.HiddenIndex)->idField());
    } else if (!Choice.Name.trimmed().isEmpty()) {
        index = Defs.AddField(Choice.Name.trimmed(), 0);
    }
    if (index >= 0)
        Defs.Get(index)->SetMasked(Choice.Masked);
    return index;
}

TPassGroupAccessBox PassGroupAccessBox(const TPassGroupAccess &Group)
{
    TPassGroupAccessBox box;
    // Both 0 and all bits set count as no custom access remembered.
    const bool customKnown = Group.NewItemAccess != 0 && Group.NewItemAccess != ~quint64(0);
    for (const int entry : {pgsPublic, pgsPrivate, pgsCustom}) {
        if (entry == pgsCustom && !customKnown && Group.Status != pgsCustom)
            continue;
        // A status that is none of the three kinds leaves Selected at -1.
        if (entry == Group.Status)
            box.Selected = int(box.Entries.size());
        box.Entries.push_back(entry);
    }
    if (Group.MultiUser && !Group.NetworkReadOnly)
        box.Entries.push_back(pgsChangeAccess);
    return box;
}

TPassGroupLocks PassGroupLocksOf(const TPassGroupAccess &Group)
{
    TPassGroupLocks locks;
    locks.Editable = (!Group.ReadOnlyTicked || Group.MultiUser) && !Group.NetworkReadOnly;
    locks.ReadOnlyBox = !Group.NetworkReadOnly;
    return locks;
}

TPassGroupParent PassGroupParentOf(qint64 idParent, bool Found, const QString &Title)
{
    // A parent that was not found is dropped to 0, so its stale id is not handed on.
    if (idParent == 0 || !Found)
        return {0, passGroupTextTopLevel, QString()};
    return {idParent, 0, Title};
}

} // namespace Passwords
