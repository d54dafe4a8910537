// Changes made elsewhere reach the contacts window: the database's alerts set the change flags and
// start background reloads of the changed lists while the window shows; their results are merged
// into the lists by id, keeping the objects the rows and the tree point to, and the list is
// refreshed keeping its selection. A result that comes while the list is being filled waits for
// the fill's end, so no row ever names a freed contact.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/core/contact_filter_rules.h"

#include "app/widgets/list_header.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "items/views/tree_views.h"
#include "ui/common/view_header_layout.h"
#include "ui/common/view_load_threads.h"

#include <QScrollBar>
#include <QSet>
#include <QTimer>

void TContactsForm::HandleContactsDBEvent(const QString &EventName)
{
    const bool shown = isVisible();
    if (EventName == QLatin1String("CONTACTFIELD")) {
        FieldsChanged = true;
        if (shown)
            PostDataChanged(this);
    } else if (EventName == QLatin1String("CONTACT") || EventName == QLatin1String("REMINDER")) {
        ContactsChanged = true;
        if (shown) {
            FContactsReloadStarted = true;
            StartViewLoadThread(&ContactList(), this);
            StartViewLoadThread(FCollectedContacts.get(), this);
        }
    } else if (EventName == QLatin1String("GROUP")) {
        GroupsChanged = true;
        if (shown)
            StartViewLoadThread(&GroupList(), this);
    }
}

void TContactsForm::FormShow()
{
    // The panes take their stored sizes once the window has its own.
    if (FPaneSizesDue) {
        FPaneSizesDue = false;
        applyPaneSizes();
    }
    if (!FDB || !FDB->Connected())
        return;
    if (GroupsChanged)
        StartViewLoadThread(&GroupList(), this);
    if (ContactsChanged) {
        FContactsReloadStarted = true;
        StartViewLoadThread(&ContactList(), this);
    }
    UpdateStatusText();
}

void TContactsForm::FormHide()
{
    CancelViewLoadThread(&ContactList());
    CancelViewLoadThread(&GroupList());
    ShowContactsTimer->stop();
    ShowContactTimer->stop();
}

void TContactsForm::WMRefreshView()
{
    if (FDB && FDB->Connected() && !Loading())
        RefreshContacts(QString());
}

void TContactsForm::WMAttachmentsChanged()
{
    // The names are read again when the rows are painted.
    if (!FDB || !FDB->Connected() || Loading())
        return;
    ContactList().ClearAttNamesLoaded();
    ContactsVT->viewport()->update();
}

bool TContactsForm::mergeContacts(TContactList &List, bool &Changed)
{
    Changed = false;
    TQRVLItemList *loaded = nullptr;
    QStringList *deleted = nullptr;
    if (!TakeViewLoadResult(&List, loaded, deleted))
        return false;
    {
        // Merged changes are no user edits: the undo stack does not hear of them.
        TMergeHandlerGuard handler(List);
        auto &changedContacts = static_cast<TContactList &>(*loaded);
        if (changedContacts.Count() > 0)
            changedContacts.LoadGroupNames();
        // Into an empty list every contact is new: no look-ups.
        const bool hadItems = List.Count() > 0;
        for (int i = 0; i < changedContacts.Count(); ++i) {
            TQRVLItem *changed = changedContacts.Get(i);
            TQRVLItem *existing = hadItems ? List.FindItem(changed->idItem()) : nullptr;
            if (!existing)
                existing = List.AddNew();
            existing->Assign(*changed, true);
        }
        Changed = changedContacts.Count() > 0;
        if (deleted && !deleted->isEmpty()) {
            // The rows go before their contacts: a row must never name a freed contact.
            DeleteNodesByIDs(ContactsVT, *deleted);
            QSet<qint64> gone;
            for (const QString &id : *deleted)
                gone.insert(id.toLongLong());
            List.DeleteWhere([&gone](TQRVLItem *Item) { return gone.contains(Item->idItem()); });
        }
    }
    CancelViewLoadThread(&List);
    return true;
}

void TContactsForm::WMDataChanged()
{
    if (!FDB || !FDB->Connected())
        return;
    // An open editor keeps its row: the merge waits for the edit's end.
    if (Loading() || editsUnderWay()) {
        FMergePending = true;
        return;
    }
    FGroupCounts.clear();
    if (FieldsChanged) {
        // Everything below frees what the card shows: the definitions, the groups, the contacts.
        releasePreviewItem();
        GroupList().Fields().LoadEnabled();
        FillGroupsTree();
        if (!FColumnFields.empty()) {
            TViewHeaderLayout layout(*FContactView);
            try {
                SaveHeaderLayout(ContactsVT->header(), &layout);
            } catch (const EViewError &) {
                // More sort fields than the stored view holds: they stay in memory.
            }
        }
        FSelectIDs = GetSelectionOrCurrent(false).split(u',', Qt::SkipEmptyParts);
        if (ContactsModel->root()->childCount() > 0) {
            ContactsListOffset = ContactsVT->verticalScrollBar()->value();
            ContactsModel->clear();
            FContactRows.clear();
        }
        // Every contact read again with the new definitions: the values are kept by position.
        ContactList().Fields().LoadEnabled();
        ContactList().LoadAll();
        FCollectedContacts->Fields().LoadEnabled();
        FCollectedContacts->LoadAll();
        FQuickAddList->Fields().LoadEnabled();
        FSearchTexts->Clear();
        ContactsChanged = false;
        RefreshContacts(QString());
        if (Loading()) {
            FMergePending = true;
            return;
        }
    }

    bool groupsMerged = false;
    TQRVLItemList *loadedGroups = nullptr;
    QStringList *deletedGroups = nullptr;
    if (TakeViewLoadResult(&GroupList(), loadedGroups, deletedGroups)) {
        TContactList &groups = GroupList();
        const int changedCount = loadedGroups ? loadedGroups->Count() : 0;
        {
            TMergeHandlerGuard handler(groups);
            for (int i = 0; i < changedCount; ++i) {
                TQRVLItem *changed = loadedGroups->Get(i);
                TQRVLItem *existing = groups.FindItem(changed->idItem());
                if (!existing)
                    existing = groups.AddNew();
                existing->Assign(*changed, true);
                static_cast<TContactGroup *>(existing)->LoadContacts();
            }
            if (deletedGroups && !deletedGroups->isEmpty()) {
                DeleteNodesByIDs(GroupsVT, *deletedGroups);
                QSet<qint64> gone;
                for (const QString &id : *deletedGroups)
                    gone.insert(id.toLongLong());
                for (const auto &row : FGroupRows)
                    if (row->Item && gone.contains(row->Item->idItem()))
                        row->Item = nullptr;
                groups.DeleteWhere([&gone](TQRVLItem *Item) { return gone.contains(Item->idItem()); });
            }
        }
        CancelViewLoadThread(&groups);
        if (changedCount == 0) {
            GroupsChanged = false;
        } else {
            FillGroupsTree();
            UpdatePreview(true);
        }
        groupsMerged = true;
    }

    bool contactsChanged = false;
    const bool contactsMerged = mergeContacts(ContactList(), contactsChanged);
    if (contactsMerged) {
        ContactsChanged = false;
        FContactsReloadStarted = false;
    }
    if (contactsChanged || (groupsMerged && !contactsMerged)) {
        if (!contactsChanged)
            ContactList().LoadGroupNames();
        RefreshContacts(GetSelectionOrCurrent(false));
        if (Loading()) {
            FMergePending = true;
            return;
        }
    }

    bool collectedChanged = false;
    mergeContacts(*FCollectedContacts, collectedChanged);
    if (collectedChanged && ShowsCollectedAddresses()) {
        RefreshContacts(GetSelectionOrCurrent(false));
        if (Loading()) {
            FMergePending = true;
            return;
        }
    }
    UpdateStatusText();
    GroupsVT->viewport()->update();
    emit dataMerged();
}
