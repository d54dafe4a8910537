// Deleting contacts and groups in the contacts window: to the trash unless Shift is held, with
// the questions the read-only rules and a focused group ask first.

#include "modules/contacts/contacts_form.h"

#include "app/core/language.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/core/item_services.h"
#include "items/modules/contacts.h"
#include "modules/contacts/contact_tree_rows.h"

#include <QGuiApplication>

#include <algorithm>
#include <vector>

// Turns a delete command into the removal of rows and items from whichever tree is active.
// DeleteSBClick picks the contact or the group path; each path collects the writable ids and the
// full ids of the selection, lets readOnlyRuleAllows compare them, asks for confirmation unless a
// yes was already given, and passes just the writable ids on. Questions go through askContacts,
// where ContactsMessageHook, when set, answers in place of the message box.
int TContactsForm::askContacts(const QString &Text, int CaptionID, unsigned Flags)
{
    const QString caption = LangText(CaptionID);
    return ContactsMessageHook ? ContactsMessageHook(Text, caption, Flags)
                               : ShowWindowMessageBox(this, Text, caption, Flags);
}

bool TContactsForm::shiftHeld() const
{
    // The keyboard as it is now, not the triggering event: a menu click carries no keys.
    const Qt::KeyboardModifiers keys =
        CommandModifiers ? CommandModifiers() : QGuiApplication::queryKeyboardModifiers();
    return keys & Qt::ShiftModifier;
}

// Confirmed is set to true after a yes here and otherwise left alone, so callers initialise it and
// skip their own question when it comes back true.
bool TContactsForm::readOnlyRuleAllows(const QString &Writable, const QString &All, bool &Confirmed)
{
    // Compared as text, so both lists must name their ids in the same order. With "4,7" writable
    // out of "4,7,9" the question below appears, and a yes lets 4 and 7 go while 9 stays. Two
    // empty lists also pass, so callers check for emptiness themselves.
    if (Writable == All)
        return true;
    if (Writable.isEmpty()) {
        askContacts(LangText(215), 81, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (askContacts(LangText(245), 82, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    Confirmed = true;
    return true;
}

bool TContactsForm::CutAllowed()
{
    return ItemModelSettings().TrashEnabled;
}

// A drop takes the same path as the delete command, so the questions and the Shift check apply
// here too.
void TContactsForm::DropToTrash()
{
    DeleteSBClick();
}

void TContactsForm::DeleteSBClick()
{
    // A text edit that handles the delete itself ends the command, so no item is touched.
    if (ActiveEditDelete())
        return;
    StoreOpenEdits();
    if (FGroupsActive)
        GrDeleteMIClick();
    else
        DeleteMIClick();
}

void TContactsForm::DeleteMIClick()
{
    // Read before any question opens, so releasing Shift while a box is up changes nothing.
    const bool toTrash = !shiftHeld();
    bool confirmed = false;
    if (TContactGroup *group = FocusedGroup()) {
        const QString text =
            LangText(203) + u' ' + LangText(232).replace(QStringLiteral("%s"), group->Subject());
        switch (askContacts(text, 82, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            confirmed = true;
            break;
        case IDNO:
            // Out of this group only: the contacts stay, in their other groups too.
            for (const QString &id : GetSelectionOrCurrent(true).split(u',', Qt::SkipEmptyParts))
                group->DeleteContact(id);
            group->StoreContacts(false);
            FGroupCounts.clear();
            GroupsVT->viewport()->update();
            RefreshContacts(QString());
            return;
        default:
            return;
        }
    }
    const QString writable = GetSelectionOrCurrent(true);
    // A yes to the group question does not skip the read-only one: a mixed selection still asks.
    if (!readOnlyRuleAllows(writable, GetSelectionOrCurrent(false), confirmed) || writable.isEmpty())
        return;
    if (!confirmed && askContacts(LangText(203), 82, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    deleteContacts(writable, toTrash);
}

void TContactsForm::deleteContacts(const QString &IDs, bool ToTrash)
{
    // Taken while the deleted rows still show; the rows go before their contacts are freed.
    const qint64 next = NextUnselectedItemID(ContactsVT);
    DeleteNodesByIDText(ContactsVT, IDs);
    UpdatePreview(false);
    TContactList &list = ShowsCollectedAddresses() ? CollectedContacts() : ContactList();
    list.DeleteItems(IDs, ToTrash, false);
    RefreshContacts(next != 0 ? QString::number(next) : QString());
    FGroupCounts.clear();
    GroupsVT->viewport()->update();
}

void TContactsForm::GrDeleteMIClick()
{
    const bool toTrash = !shiftHeld();
    const QString writable = GetGroupSelectionWithChildren(2);
    const QString all = GetGroupSelectionWithChildren(0);
    // Without this, two empty lists would count as equal and the user would be asked about
    // nothing.
    if (all.isEmpty())
        return;
    bool confirmed = false;
    if (!readOnlyRuleAllows(writable, all, confirmed))
        return;
    if (!confirmed && askContacts(LangText(235), 82, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    deleteGroups(writable, toTrash);
}

void TContactsForm::deleteGroups(const QString &IDs, bool ToTrash)
{
    // The neighbour has to be found while the doomed rows are still in the tree.
    if (const qint64 next = NextUnselectedItemID(GroupsVT); next != 0)
        FSelectedGroups = QStringList{QString::number(next)};
    TContactList &list = ShowsCollectedAddresses() ? CollectedGroups() : GroupList();
    // The rows go before their groups are freed; member contacts stay.
    DeleteNodesByIDText(GroupsVT, IDs);
    list.DeleteItems(IDs, ToTrash, false);
    GroupsChanged = true;
    RefreshContacts(QString());
}
