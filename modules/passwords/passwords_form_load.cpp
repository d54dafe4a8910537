// Changes made elsewhere reach the passwords window: the database's alerts set the change flags
// and start background reloads of the changed lists while the window shows; their results are
// merged into the lists by id, keeping the objects the rows point to, and the list is rebuilt
// keeping its selection. A result that comes while the list is rebuilt or a cell is edited waits
// for that to end, so no row ever names a freed entry and no typing is lost.

#include "modules/passwords/passwords_form.h"

#include "modules/passwords/pass_tree_rows.h"
#include "modules/passwords/passwords_services.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/list_header.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/views/contact_views.h"
#include "items/views/search_text_cache.h"
#include "items/views/tree_views.h"
#include "ui/common/view_header_layout.h"
#include "ui/common/view_load_threads.h"

#include <QSet>
#include <QTimer>

void TPasswordsForm::HandlePasswordsDBEvent(const QString &EventName)
{
    const bool shown = isVisible();
    if (EventName == QLatin1String("PASSENTRYFIELD")) {
        PassFieldsChanged = true;
        if (shown)
            PostDataChanged(this);
    } else if (EventName == QLatin1String("PASSENTRY")) {
        PassEntriesChanged = true;
        if (shown)
            StartViewLoadThread(&Entries(), this);
    } else if (EventName == QLatin1String("PASSGROUP")) {
        PassGroupsChanged = true;
        if (shown)
            StartViewLoadThread(&FGroupView->Groups(), this);
    }
}

void TPasswordsForm::FormShow()
{
    // The panes take their stored sizes once the window has its own.
    if (FPaneSizesDue) {
        FPaneSizesDue = false;
        applyPaneSizes();
    }
    if (FDB && FDB->Connected()) {
        if (PassGroupsChanged)
            StartViewLoadThread(&FGroupView->Groups(), this);
        if (PassEntriesChanged)
            StartViewLoadThread(&Entries(), this);
    }
    ApplySplitLayout();
    UpdateStatusText();
    QTimer::singleShot(0, this, [this] { placeNewEntryLine(); });
}

void TPasswordsForm::FormHide()
{
    CancelViewLoadThread(&Entries());
    CancelViewLoadThread(&FGroupView->Groups());
    ShowPassEntryTimer->stop();
    // Whoever comes back to the module finds the secrets masked again.
    maskDetailSecrets();
}

void TPasswordsForm::WMRefreshView()
{
    if (FDB && FDB->Connected() && !Loading())
        ReloadEntries(QString(), false);
}

bool TPasswordsForm::editing() const
{
    return PassEntriesVT->IsEditing() || PassEntriesAddNewVT->IsEditing();
}

void TPasswordsForm::mergeGroups(bool &Changed, bool &Merged)
{
    Changed = false;
    Merged = false;
    TQRVLItemList *loaded = nullptr;
    QStringList *deleted = nullptr;
    TPassGroupList &groups = FGroupView->Groups();
    if (!TakeViewLoadResult(&groups, loaded, deleted))
        return;
    Merged = true;
    ++FEntriesGeneration;
    const int changedCount = loaded ? loaded->Count() : 0;
    {
        // Merged changes are no user edits: the undo stack does not hear of them.
        TMergeHandlerGuard handler(groups);
        for (int i = 0; i < changedCount; ++i) {
            TQRVLItem *changed = loaded->Get(i);
            auto *existing = static_cast<TPassGroup *>(groups.FindItem(changed->idItem()));
            if (!existing)
                existing = groups.AddNew();
            existing->Assign(*changed, true);
            existing->LoadPassEntries();
        }
        if (deleted && !deleted->isEmpty()) {
            // The rows go before their groups: a row must never name a freed group.
            const TPassGroup *focused = FocusedGroup();
            if (focused && deleted->contains(QString::number(focused->idItem())))
                GroupsVT->selectionModel()->clearCurrentIndex();
            DeleteNodesByIDs(GroupsVT, *deleted);
            QSet<qint64> gone;
            for (const QString &id : *deleted)
                gone.insert(id.toLongLong());
            groups.DeleteWhere([&gone](TQRVLItem *Item) { return gone.contains(Item->idItem()); });
        }
    }
    CancelViewLoadThread(&groups);
    Changed = changedCount > 0;
}

bool TPasswordsForm::mergeEntries(bool &Changed)
{
    Changed = false;
    TQRVLItemList *loaded = nullptr;
    QStringList *deleted = nullptr;
    TPassEntryList &list = Entries();
    if (!TakeViewLoadResult(&list, loaded, deleted))
        return false;
    ++FEntriesGeneration;
    {
        TMergeHandlerGuard handler(list);
        auto &changedEntries = static_cast<TPassEntryList &>(*loaded);
        if (changedEntries.Count() > 0)
            changedEntries.LoadGroupNames();
        // Into an empty list every entry is new: no look-ups.
        const bool hadItems = list.Count() > 0;
        for (int i = 0; i < changedEntries.Count(); ++i) {
            TQRVLItem *changed = changedEntries.Get(i);
            TQRVLItem *existing = hadItems ? list.FindItem(changed->idItem()) : nullptr;
            if (!existing)
                existing = list.AddNew();
            existing->Assign(*changed, true);
        }
        Changed = changedEntries.Count() > 0;
        if (deleted && !deleted->isEmpty()) {
            // The rows go before their entries: a row must never name a freed entry.
            DeleteNodesByIDs(PassEntriesVT, *deleted);
            QSet<qint64> gone;
            for (const QString &id : *deleted)
                gone.insert(id.toLongLong());
            list.DeleteWhere([&gone, this](TQRVLItem *Item) {
                if (!gone.contains(Item->idItem()))
                    return false;
                FEntryRowItems.erase(static_cast<TPassEntry *>(Item));
                return true;
            });
        }
    }
    CancelViewLoadThread(&list);
    return true;
}

void TPasswordsForm::WMDataChanged()
{
    if (!FDB || !FDB->Connected())
        return;
    // A result waits for an edit of the user's to end; an empty quick-add line that the focus
    // opened would otherwise hold the window's first lists back until the user left it.
    if (Loading() || editHoldsTyping()) {
        FMergePending = true;
        return;
    }
    FMergePending = false;
    const bool fieldsReloaded = PassFieldsChanged;
    if (PassFieldsChanged) {
        // A field definition changed: every entry is read again with the new definitions, and the
        // columns are laid out anew keeping the user's widths and order.
        if (!FColumnFields.empty()) {
            TViewHeaderLayout layout(*FEntryView);
            try {
                SaveHeaderLayout(PassEntriesVT->header(), &layout);
            } catch (const EViewError &) {
                // More sort fields than the stored view holds: they stay in memory.
            }
        }
        const QString selection = SelectedEntryIDs(false);
        ++FEntriesGeneration;
        // The rows name entries that the full reload frees.
        EntriesModel->clear();
        FEntryRowItems.clear();
        Entries().Fields().LoadAll();
        Entries().LoadAll();
        Entries().LoadGroupNames();
        FSearchTexts->Clear();
        PassEntriesChanged = false;
        ReloadEntries(selection, false);
    }

    bool groupsChanged = false;
    bool groupsMerged = false;
    mergeGroups(groupsChanged, groupsMerged);
    if (groupsMerged) {
        if (groupsChanged) {
            const TPassGroup *before = FocusedGroup();
            const qint64 beforeID = before ? before->idItem() : 0;
            FGroupSelection = SelectedGroupIDs().split(u',', Qt::SkipEmptyParts);
            LoadGroups();
            const TPassGroup *after = FocusedGroup();
            if (after && after->idItem() != beforeID)
                ReloadEntries(SelectedEntryIDs(false), false);
        } else {
            PassGroupsChanged = false;
        }
    }

    bool entriesChanged = false;
    const bool entriesMerged = mergeEntries(entriesChanged);
    if (entriesMerged)
        PassEntriesChanged = false;
    if (entriesChanged) {
        ReloadEntries(SelectedEntryIDs(false), false);
    } else if (!entriesMerged && groupsMerged) {
        Entries().LoadGroupNames();
        ReloadEntries(SelectedEntryIDs(false), false);
    } else if (entriesMerged) {
        // Only deletions: the rows went without a rebuild.
        UpdateStatusText();
    }
    // New, deleted and moved entries change the counts beside the groups: they are read again.
    if (fieldsReloaded || groupsMerged || entriesMerged)
        FGroupCounts.clear();
    GroupsVT->viewport()->update();
    emit dataMerged();
}
