// The passwords window's commands on entries and groups: add, edit, delete (Shift+Del for good),
// cut, copy and paste through the "QRVL PassEntry" clipboard, copy link, select all, copy user name
// and password, the read-only and private switches, the user's own keys, and the entry list's menu. A command
// shared by both trees acts on groups when the group tree was entered last; a focused editing control takes
// the editing commands first.

#include "modules/passwords/passwords_form.h"

#include "modules/passwords/core/pass_command_rules.h"
#include "modules/passwords/core/pass_group_rules.h"
#include "modules/passwords/core/pass_list_rules.h"
#include "modules/passwords/pass_clipboard.h"
#include "modules/passwords/pass_tree_rows.h"
#include "modules/passwords/passwords_services.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/list_header.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_services.h"
#include "items/core/item_stream.h"
#include "items/core/undo_database.h"
#include "items/modules/field_items.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/views/contact_views.h"
#include "items/views/tree_views.h"
#include "ui/common/main_window_services.h"
#include "ui/common/view_header_layout.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>

#include <unordered_set>

using namespace Passwords;

namespace {

enum : int {
    cmdTxtEdit = 20, // "Edit"
    cmdTxtAdd = 6806,
    cmdTxtAddGroup = 213,
    cmdTxtDelete = 221,
    cmdTxtCut = 113,
    cmdTxtCopy = 114,
    cmdTxtPaste = 115,
    cmdTxtCopyLink = 118,
    cmdTxtSelectAll = 116,
    cmdTxtCopyUser = 6809,
    cmdTxtCopyPassword = 6810,
    cmdTxtDamagedPaste = 6848,
    cmdTxtTags = 225,
    cmdTxtReadOnly = 3456,
    cmdTxtAccess = 239, // "Public|Private|Custom access": the switch is named by its second word
};

// The commands that take the user's own keys, by the numbers the settings store them under.
const struct TCmdUserShortcut
{
    QAction *TPasswordsForm::*Action;
    int Command;
} cmdUserShortcuts[] = {
    {&TPasswordsForm::AddGroup, 900},     {&TPasswordsForm::HideGroup, 901},
    {&TPasswordsForm::CopyUsername, 902}, {&TPasswordsForm::CopyPassword, 903},
    {&TPasswordsForm::Add, 904},          {&TPasswordsForm::AutoType, 905},
    {&TPasswordsForm::ReadOnly, 706},     {&TPasswordsForm::AccessToggle, 707},
};
// Entry and group rows as the database's trash lists them.
const QString cmdTrashGroups = QStringLiteral(
    "update PassGroupEditView set Status=1,Deleted=CURRENT_TIMESTAMP,LastChanged=CURRENT_TIMESTAMP "
    "where idPassGroup=:P0 and Status=0");

} // namespace

void TPasswordsForm::createCommands()
{
    const auto command = [this](QAction *&Action, const char *Name, int Text, const QKeySequence &Keys) {
        Action = AddWindowCommand(this, Name, Text);
        if (!Keys.isEmpty())
            Action->setShortcut(Keys);
    };
    command(Add, "Add", cmdTxtAdd, {});
    command(Edit, "Edit", cmdTxtEdit, {});
    command(Delete, "Delete", cmdTxtDelete, QKeySequence(Qt::Key_Delete));
    command(Cut, "Cut", cmdTxtCut, QKeySequence::Cut);
    command(Copy, "Copy", cmdTxtCopy, QKeySequence::Copy);
    command(Paste, "Paste", cmdTxtPaste, QKeySequence::Paste);
    command(CopyLink, "CopyLink", cmdTxtCopyLink, {});
    command(SelectAll, "SelectAll", cmdTxtSelectAll, QKeySequence::SelectAll);
    command(CopyUsername, "CopyUsername", cmdTxtCopyUser, {});
    command(CopyPassword, "CopyPassword", cmdTxtCopyPassword, {});
    command(ReadOnly, "ReadOnly", cmdTxtReadOnly, {});
    ReadOnly->setCheckable(true);
    AccessToggle = AddWindowCommand(this, "AccessToggle", 0);
    // The language switch leaves the word alone: the window sets it from its list.
    SetTag(AccessToggle, 0);
    AccessToggle->setText(LangTextPart(cmdTxtAccess, 1));
    AccessToggle->setCheckable(true);
    // Shift+Del is Delete for good. Its own command, as the key that ran a command is not known
    // to it, and the keyboard asked afterwards may already have let go of Shift.
    QAction *deleteForGood = AddWindowCommand(this, "DeleteForGood", cmdTxtDelete);
    deleteForGood->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    connect(deleteForGood, &QAction::triggered, this, [this] {
        UpdateCommands();
        if (Delete->isEnabled())
            runDelete(true);
    });
    connect(Add, &QAction::triggered, this, [this] { runAdd(); });
    connect(Edit, &QAction::triggered, this, [this] { EditMIClick(); });
    connect(Delete, &QAction::triggered, this, [this] { DeleteSBClick(); });
    connect(Cut, &QAction::triggered, this, [this] { CutMIClick(); });
    connect(Copy, &QAction::triggered, this, [this] { CopyMIClick(); });
    connect(Paste, &QAction::triggered, this, [this] { PasteMIClick(); });
    connect(CopyLink, &QAction::triggered, this, [this] { CopyLinkExecute(); });
    connect(SelectAll, &QAction::triggered, this, [this] { SelectAllExecute(); });
    connect(CopyUsername, &QAction::triggered, this, [this] { CopyUserMIClick(); });
    connect(CopyPassword, &QAction::triggered, this, [this] { CopyPassMIClick(); });
    connect(ReadOnly, &QAction::triggered, this, [this] { ReadOnlyMIClick(); });
    connect(AccessToggle, &QAction::triggered, this, [this] { AccessToggleExecute(); });

    PassEntryPM = new QMenu(this);
    PassEntryPM->setObjectName(QStringLiteral("PassEntryPM"));
    PassEntryPM->addAction(Edit);
    PassEntryPM->setDefaultAction(Edit);
    PassEntryPM->addAction(Add);
    PassEntryPM->addAction(AddGroup);
    PassEntryPM->addAction(Delete);
    PassEntryPM->addSeparator();
    PassEntryPM->addAction(CopyUsername);
    PassEntryPM->addAction(CopyPassword);
    PassEntryPM->addSeparator();
    PassEntryPM->addAction(Cut);
    PassEntryPM->addAction(Copy);
    PassEntryPM->addAction(CopyLink);
    PassEntryPM->addAction(Paste);
    PassEntryPM->addSeparator();
    PassEntryPM->addMenu(IconSMI);
    PassEntryPM->addAction(AutoType);
    TagsMI = PassEntryPM->addMenu(LangText(cmdTxtTags));
    TagsMI->setObjectName(QStringLiteral("TagsMI"));
    SetTag(TagsMI->menuAction(), -cmdTxtTags);
    connect(TagsMI, &QMenu::aboutToShow, this, [this] { TagsMIPopup(); });
    PassEntryPM->addAction(ReadOnly);
    PassEntriesVT->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PassEntriesVT, &QWidget::customContextMenuRequested, this, [this](QPoint Pos) {
        PassEntryPMPopup();
        PassEntryPM->popup(PassEntriesVT->viewport()->mapToGlobal(Pos));
    });

    // The group tree's menu offers the shared commands after its own.
    QAction *sortItem = GrSortMI->menuAction();
    GroupPM->insertSeparator(sortItem);
    for (QAction *action : {Cut, Copy, CopyLink, Paste})
        GroupPM->insertAction(sortItem, action);
    GroupPM->insertSeparator(sortItem);
    GroupPM->insertAction(sortItem, ReadOnly);

    // The states follow the focus, the selections and the clipboard.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateCommands(); });
    connect(PassEntriesVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateCommands(); });
    connect(GroupsVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateCommands(); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateCommands(); });
    // A switch's change comes back through the merge: the ticks follow it.
    connect(this, &TPasswordsForm::dataMerged, this, [this] { UpdateCommands(); });
    for (QMenu *menu : {PassEntryPM, GroupPM})
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
    ApplyUserShortcuts();
}

void TPasswordsForm::ApplyUserShortcuts()
{
    for (const TCmdUserShortcut &row : cmdUserShortcuts)
        if (QAction *action = this->*row.Action)
            action->setShortcut(ShortCutToKeySequence(LookupShortcut(row.Command, true)));
}

TCommandStates TPasswordsForm::CommandStatesNow()
{
    TCommandState state;
    state.GroupsActive = GroupsActive;
    state.ListFocused = PassEntriesVT->hasFocus();
    state.GroupsFocused = GroupsVT->hasFocus();
    const QString all = SelectedEntryIDs(false);
    const QString writable = SelectedEntryIDs(true);
    state.SelectedEntries = PassEntriesVT->currentIndex().isValid() && FocusedEntry()
                                ? int(all.split(u',', Qt::SkipEmptyParts).size())
                                : 0;
    state.WritableEntries = int(writable.split(u',', Qt::SkipEmptyParts).size());
    state.GroupFocused = FocusedGroup() != nullptr;
    if (state.GroupsActive && state.GroupFocused)
        state.GroupsWritable = SelectedGroupIDsWithChildren(true) == SelectedGroupIDsWithChildren(false);
    state.MultiUser = ItemUserRights().NetworkMode;
    state.TrashEnabled = ItemModelSettings().TrashEnabled;
    state.ClipboardHasEntries = ClipboardHasPassEntries();
    if (TPassEntry *entry = FocusedEntry()) {
        state.UserNameFilled = !entry->GetFieldByID(pfUserName).isEmpty();
        state.PasswordFilled = !entry->GetFieldByID(pfPassword).isEmpty();
    }
    const TQRVLItem *item = switchItem();
    if (item) {
        state.ItemFocused = true;
        state.ItemReadOnly = item->ReadOnly();
        state.ItemStatusReadOnly = item->StatusReadOnly();
        state.ItemNetworkReadOnly = item->NetworkReadOnly();
        state.ItemPrivate = item->Status() == isPrivate;
    }
    state.SelectedItems = int(switchSelection(false).split(u',', Qt::SkipEmptyParts).size());
    return CommandStates(state);
}

void TPasswordsForm::UpdateCommands()
{
    if (!Add)
        return;
    const TCommandStates states = CommandStatesNow();
    // Where no tree has the focus an editing control may still take the clipboard commands.
    const bool trees = PassEntriesVT->hasFocus() || GroupsVT->hasFocus();
    Edit->setEnabled(states.Edit);
    Delete->setEnabled(states.Delete || (!trees && ActiveEditCanDelete()));
    Cut->setEnabled(states.Cut || (!trees && ActiveEditCanCopy() && ActiveEditCanDelete()));
    Copy->setEnabled(states.Copy || (!trees && ActiveEditCanCopy()));
    CopyLink->setEnabled(states.Copy);
    Paste->setEnabled(states.Paste || (!trees && ActiveEditCanPaste()));
    SelectAll->setEnabled(states.SelectAll || (!trees && ActiveEditCanSelectAll()));
    CopyUsername->setEnabled(states.CopyUserName);
    CopyPassword->setEnabled(states.CopyPassword);
    ReadOnly->setVisible(states.ReadOnlyVisible);
    ReadOnly->setEnabled(states.ReadOnly);
    ReadOnly->setChecked(states.ReadOnlyChecked);
    AccessToggle->setEnabled(states.AccessToggle);
    AccessToggle->setChecked(states.AccessToggleChecked);
    Add->setEnabled(FDB && FDB->Connected());
    emit commandsChanged();
}

void TPasswordsForm::PassEntryPMPopup()
{
    UpdateCommands();
}

void TPasswordsForm::EditMIClick()
{
    if (GroupsActive) {
        GrEditMIClick();
        return;
    }
    const QStringList ids = SelectedEntryIDs(false).split(u',', Qt::SkipEmptyParts);
    if (ids.isEmpty() || ids.size() > 15)
        return;
    if (!PasswordsServices().EditEntry) {
        runEdit(PassEntriesVT->currentIndex());
        return;
    }
    for (const QString &id : ids)
        if (!PasswordsServices().EditEntry(id.toLongLong())) {
            runEdit(PassEntriesVT->currentIndex());
            return;
        }
}

void TPasswordsForm::DeleteSBClick()
{
    // A menu item or button clicked with Shift held deletes for good too.
    runDelete(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
}

void TPasswordsForm::runDelete(bool ForGood)
{
    if (ActiveEditDelete())
        return;
    if (GroupsActive)
        GrDeleteMIClick();
    else
        DeleteMIClick(ForGood);
}

void TPasswordsForm::forgetEntries(const QString &IDs)
{
    // The rows go before their entries: a row must never name a freed entry.
    const QStringList ids = IDs.split(u',', Qt::SkipEmptyParts);
    DeleteNodesByIDs(PassEntriesVT, ids);
    QSet<qint64> gone;
    for (const QString &id : ids)
        gone.insert(id.toLongLong());
    Entries().DeleteWhere([&gone, this](TQRVLItem *Item) {
        if (!gone.contains(Item->idItem()))
            return false;
        FEntryRowItems.erase(static_cast<TPassEntry *>(Item));
        return true;
    });
    ++FEntriesGeneration;
    FGroupCounts.clear();
}

void TPasswordsForm::deleteEntries(const QString &IDs, bool ToTrash)
{
    const qint64 next = NextUnselectedItemID(PassEntriesVT);
    TPassEntryList doomed(FDB, false);
    doomed.Load(IDs);
    doomed.DeleteItems(IDs, ToTrash, false);
    forgetEntries(IDs);
    ReloadEntries(next ? QString::number(next) : QString(), false);
    GroupsVT->viewport()->update();
}

void TPasswordsForm::DeleteMIClick(bool Shift)
{
    if (!FDB || !FDB->Connected())
        return;
    const QString writable = SelectedEntryIDs(true);
    const QString all = SelectedEntryIDs(false);
    if (all.isEmpty())
        return;
    const TDeleteAsk question = DeleteAsk(writable, all, gtxtDeleteEntries);
    if (question.Refuse) {
        ask(LangText(question.Text), 81, MB_OK | MB_ICONWARNING);
        return;
    }
    if (ask(LangText(question.Text), 82, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    deleteEntries(writable, !Shift);
}

bool TPasswordsForm::CopySelectionToClipboard()
{
    if (!FDB || !FDB->Connected())
        return false;
    if (GroupsActive) {
        const QString groups = SelectedGroupIDs();
        return !groups.isEmpty() &&
               CopyPassEntriesToClipboard(FDB, groups, SelectedGroupIDsWithChildren(false), QString());
    }
    const QString entries = SelectedEntryIDs(false);
    return !entries.isEmpty() && CopyPassEntriesToClipboard(FDB, QString(), QString(), entries);
}

void TPasswordsForm::startClearCountdown()
{
    // The copy carries the entries' secrets: they go with the user's countdown like a password.
    if (PasswordsServices().StartClearCBTimer)
        PasswordsServices().StartClearCBTimer();
}

void TPasswordsForm::CopyMIClick()
{
    if (ActiveEditCopy())
        return;
    if (CopySelectionToClipboard())
        startClearCountdown();
}

void TPasswordsForm::CutMIClick()
{
    if (ActiveEditCut())
        return;
    // Only what reached the clipboard goes, and only to the trash, from where a paste brings it
    // back under its id: the countdown may empty the clipboard before anyone pastes. Nothing is asked.
    if (!CommandStatesNow().Cut || !CopySelectionToClipboard())
        return;
    if (GroupsActive) {
        const QString groups = SelectedGroupIDsWithChildren(true);
        if (!groups.isEmpty()) {
            const qint64 next = NextUnselectedItemID(GroupsVT);
            FGroupSelection = next ? QStringList{QString::number(next)} : QStringList();
            RunForIDs(*FDB, cmdTrashGroups, groups);
            PassGroupsChanged = true;
            PassFieldsChanged = true;
            ReloadEntries(SelectedEntryIDs(false), false);
        }
    } else if (const QString entries = SelectedEntryIDs(true); !entries.isEmpty()) {
        deleteEntries(entries, true);
    }
    if (PasswordsServices().TrashChanged)
        PasswordsServices().TrashChanged();
    startClearCountdown();
}

void TPasswordsForm::PasteMIClick()
{
    if (ActiveEditPaste() || !FDB || !FDB->Connected())
        return;
    QByteArray stream;
    if (!GetPassEntryClipboardStream(stream))
        return;
    PassEntriesVT->EndEditNode();
    TPassPasteTarget target;
    target.Entries = &Entries();
    target.Groups = GroupsActive ? &FGroupView->Groups() : nullptr;
    target.Group = FocusedGroup();
    target.CopyWord = LangText(cmdTxtCopy);
    const QString fieldsBefore = Entries().Fields().GetEnabledID();
    TPassPasteResult pasted;
    try {
        pasted = PastePassEntryStream(stream, target);
    } catch (const EItemStreamError &) {
        ask(LangText(cmdTxtDamagedPaste), 81, MB_OK | MB_ICONWARNING);
        return;
    }
    if (pasted.EntryIDs.isEmpty() && pasted.GroupIDs.isEmpty())
        return;
    ++FEntriesGeneration;
    FGroupCounts.clear();
    if (Entries().Fields().GetEnabledID() != fieldsBefore && !FColumnFields.empty()) {
        // New definitions came along: their columns stay in the view's layout.
        TViewHeaderLayout layout(*FEntryView);
        try {
            SaveHeaderLayout(PassEntriesVT->header(), &layout);
        } catch (const EViewError &) {
            // More sort fields than the stored view holds: they stay in memory.
        }
        PassFieldsChanged = true;
    }
    Entries().LoadGroupNames();
    if (!pasted.GroupIDs.isEmpty()) {
        FGroupSelection = pasted.GroupIDs;
        LoadGroups();
    }
    ReloadEntries(pasted.EntryIDs.join(u','), true);
    GroupsVT->viewport()->update();
    if (PasswordsServices().TrashChanged)
        PasswordsServices().TrashChanged();
}

void TPasswordsForm::CopyLinkExecute()
{
    CopySelectedItemLinks(GroupsActive ? static_cast<QTreeView *>(GroupsVT) : PassEntriesVT, true);
}

void TPasswordsForm::SelectAllExecute()
{
    if (ActiveEditSelectAll())
        return;
    if (GroupsActive) {
        GroupsVT->selectAll();
        FGroupSelection = SelectedGroupIDs().split(u',', Qt::SkipEmptyParts);
        ReloadEntries(SelectedEntryIDs(false), false);
    } else {
        PassEntriesVT->selectAll();
    }
}

void TPasswordsForm::CopyUserMIClick()
{
    if (TPassEntry *entry = FocusedEntry(); entry && !entry->GetFieldByID(pfUserName).isEmpty())
        copyToClipboard(entry->GetFieldByID(pfUserName));
}

void TPasswordsForm::CopyPassMIClick()
{
    if (TPassEntry *entry = FocusedEntry(); entry && !entry->GetFieldByID(pfPassword).isEmpty())
        copyToClipboard(entry->GetFieldByID(pfPassword));
}

TQRVLItem *TPasswordsForm::switchItem() const
{
    if (GroupsActive)
        return FocusedGroup();
    return FocusedEntry();
}

QString TPasswordsForm::switchSelection(bool ForEdit)
{
    if (!GroupsActive)
        return SelectedEntryIDs(ForEdit);
    QStringList ids;
    for (const QString &id : SelectedGroupIDs().split(u',', Qt::SkipEmptyParts)) {
        const TQRVLItem *group = FGroupView->Groups().FindItem(id.toLongLong());
        if (group && (!ForEdit || !group->ReadOnly()))
            ids << id;
    }
    return ids.join(u',');
}

void TPasswordsForm::recordSwitchUndo(const QString &IDs)
{
    // The lists still hold the items as they were before the write: what an undo brings back.
    // The module's stack is always an item stack (the window's creation).
    if (auto *undo = static_cast<TItemUndoStack *>(PasswordsUndoStack))
        undo->AddItems(IDs,
                       GroupsActive ? static_cast<TQRVLItemList &>(FGroupView->Groups())
                                    : static_cast<TQRVLItemList &>(Entries()),
                       iaModify);
}

void TPasswordsForm::ReadOnlyMIClick()
{
    const TQRVLItem *item = switchItem();
    const TCommandStates states = CommandStatesNow();
    const QString ids = switchSelection(ItemUserRights().NetworkMode);
    if (!FDB || !FDB->Connected() || !item || !states.ReadOnly || ids.isEmpty())
        return;
    StoreItemsReadOnly(*FDB, GroupsActive ? itPassGroup : itPassEntry, !item->StatusReadOnly(), ids);
    recordSwitchUndo(ids);
    UpdateCommands();
}

void TPasswordsForm::AccessToggleExecute()
{
    const TQRVLItem *item = switchItem();
    const QString ids = switchSelection(true);
    if (!FDB || !FDB->Connected() || !item || !CommandStatesNow().AccessToggle || ids.isEmpty())
        return;
    StoreItemsStatus(*FDB, GroupsActive ? itPassGroup : itPassEntry,
                     item->Status() == isPrivate ? isPublic : isPrivate, ids);
    recordSwitchUndo(ids);
    UpdateCommands();
}
