// Item editing and selection dispatch: every request to open or select an item reaches the editor
// or module that shows its type, after the private, module and lock checks. And the registry of
// open item windows.

#include "ui/main/main_form.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/link_opening.h"
#include "db/database.h"
#include "items/core/item.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_types.h"
#include "items/core/item_url.h"
#include "items/modules/pass_groups.h"
#include "ui/common/main_window_services.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_window_logic.h"
#include "ui/main/navigation_panel_layout.h"

#include <QAction>
#include <QApplication>

namespace {

enum : int { txtPrivateItem = 2610, txtInfoCaption = 83 };

qint64 pageIdOf(const QString &text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok ? id : 0;
}

} // namespace

// The common checks; 1 = go on, 0 = stop.
int TMainForm::editCheckAndAsk(qint64 idItem, int &ItemType)
{
    if (ItemType == -1)
        ItemType = ItemTypeOfID(idItem);
    if (ItemType < 0 || ItemType >= ItemTypeCount)
        return 0;
    TEditCheckInput in;
    in.Type = TItemType(ItemType);
    in.IsPrivate = idItem != 0 && FDB->Connected() && ReadItemStatus(*FDB, idItem) == isPrivate;
    in.PrivateHidden = PrivateHiddenForType(in.Type);
    in.TypeEnabled = IsItemTypeEnabled(in.Type);
    in.ShownModule = VisibleModule(FViewMode, isVisible(), isMinimized());
    in.LockedModules = LockedModuleSet;
    switch (EditItemCheck(in)) {
    case TEditCheck::PrivateRefused:
        question(LangText(txtPrivateItem), txtInfoCaption, MB_OK | MB_ICONINFORMATION);
        return 0;
    case TEditCheck::ModuleDisabled:
        return 0;
    case TEditCheck::AskPassword:
        return DBCheckPassword(false) ? 1 : 0;
    case TEditCheck::Open:
        return 1;
    }
    return 0;
}

void TMainForm::EditItem(qint64 idItem, int ItemType, bool Deleted, const QString &Params,
                         TUndoStack *UndoStack)
{
    if (!FDB->Connected() || !editCheckAndAsk(idItem, ItemType))
        return;
    if (FActiveForm)
        FActiveForm->SaveData();
    const TItemEditorHooks &editors = ItemEditorHooks();
    switch (TItemType(ItemType)) {
    case itContact:
        if (editors.ShowContactEditor) {
            const bool collected =
                idItem != 0 &&
                FDB->ReadFieldAsInteger(
                    QStringLiteral("select CollAdr from ContactEditView where idContact=:P0"), idItem) == 1;
            editors.ShowContactEditor(idItem, 0, UndoStack, Deleted, collected);
        }
        break;
    case itContGroup:
        if (editors.ShowContactGroupEditor)
            editors.ShowContactGroupEditor(idItem, 0, UndoStack, Deleted);
        break;
    case itNote: {
        qint64 note = idItem;
        if (note == 0) {
            // A new note exists only once its properties were confirmed.
            note = editors.CreateNoteWithProperties ? editors.CreateNoteWithProperties(*FDB) : 0;
            if (note == 0)
                break;
        }
        const qsizetype slash = Params.indexOf(u'/');
        const qint64 page = pageIdOf(slash < 0 ? Params : Params.left(slash));
        const QString anchor = slash < 0 ? QString() : Params.mid(slash + 1);
        if (editors.ShowNoteEditor)
            editors.ShowNoteEditor(note, page, Deleted, anchor, UndoStack);
        break;
    }
    case itTask:
        if (editors.ShowTaskEditor) {
            const bool single =
                FDB->ReadFieldAsInteger(QStringLiteral("select Repeating from TaskEditView where idTask=:P0"),
                                        idItem) != 1;
            editors.ShowTaskEditor(idItem, UndoStack, single, Deleted);
        }
        break;
    case itToDo:
        if (editors.ShowToDoEditor)
            editors.ShowToDoEditor(idItem, UndoStack, Deleted);
        break;
    case itNoteTab:
        if (editors.ShowNoteEditor)
            editors.ShowNoteEditor(0, idItem, Deleted, QString(), UndoStack);
        break;
    case itMessage:
        if (idItem != 0) {
            if (editors.ShowMessageWindow)
                editors.ShowMessageWindow(idItem);
        } else if (editors.ShowMessageEditor) {
            qint64 account = 0;
            if (FViewMode == 5 && FActiveForm && MainEngineHooks().CurrentMailAccount)
                account = MainEngineHooks().CurrentMailAccount(FActiveForm);
            editors.ShowMessageEditor(Params, account);
        }
        break;
    case itPassEntry:
        if (editors.ShowPassEntryEditor)
            editors.ShowPassEntryEditor(idItem, UndoStack, Deleted);
        break;
    case itPassGroup: {
        if (!editors.ShowPassGroupEditor)
            break;
        TPassGroupList groups(FDB.get(), Deleted);
        const bool isNew = idItem == 0;
        if (!isNew)
            groups.Load(QString::number(idItem));
        if (groups.Count() == 0) {
            if (!isNew)
                break;
            // The group is stored before its dialog shows, and removed again when it is cancelled.
            groups.AddNew()->Store(false);
        }
        TPassGroup *group = groups.Get(0);
        if (!editors.ShowPassGroupEditor(*group) && isNew)
            groups.DeleteItem(group->idItem(), false, false);
        break;
    }
    default:
        break;
    }
}

bool TMainForm::EditItemModal(qint64 idItem, int ItemType, bool Deleted, const QString &Params)
{
    if (!FDB->Connected() || !editCheckAndAsk(idItem, ItemType))
        return false;
    const TItemEditorHooks &editors = ItemEditorHooks();
    switch (TItemType(ItemType)) {
    case itNote: {
        qint64 note = idItem;
        if (note == 0) {
            note = editors.CreateNoteWithProperties ? editors.CreateNoteWithProperties(*FDB) : 0;
            if (note == 0)
                return false;
        }
        return editors.ShowEditorModal && editors.ShowEditorModal(itNote, note, Deleted, pageIdOf(Params));
    }
    case itContact:
    case itContGroup:
    case itTask:
    case itToDo:
    case itPassEntry:
        return editors.ShowEditorModal && editors.ShowEditorModal(TItemType(ItemType), idItem, Deleted, 0);
    case itNoteTab:
        return editors.ShowEditorModal && editors.ShowEditorModal(itNoteTab, 0, Deleted, idItem);
    case itMessage:
        EditItem(idItem, itMessage, Deleted, Params, nullptr);
        return false;
    case itPassGroup: {
        if (!editors.ShowPassGroupEditor)
            return false;
        TPassGroupList groups(FDB.get(), Deleted);
        groups.Load(QString::number(idItem));
        if (groups.Count() == 0)
            groups.AddNew()->SetidItem(idItem);
        return editors.ShowPassGroupEditor(*groups.Get(0));
    }
    default:
        return false;
    }
}

void TMainForm::EditItems(const QString &IDs, int ItemType, TUndoStack *UndoStack)
{
    for (const QString &id : IDs.split(u',', Qt::SkipEmptyParts))
        EditItem(id.trimmed().toLongLong(), ItemType, false, QString(), UndoStack);
}

void TMainForm::SelectRecord(int ViewMode, qint64 ID, const QString &Params)
{
    if (isMinimized())
        showNormal();
    setViewMode(ViewMode);
    if (FViewMode == ViewMode && FActiveForm)
        FActiveForm->SelectRecord(ID, Params);
}

qint64 TMainForm::SelectedIDOfType(int ItemType)
{
    if (!FActiveForm)
        return 0;
    for (const QString &id : FActiveForm->GetSelection(false).split(u',', Qt::SkipEmptyParts)) {
        const qint64 value = id.trimmed().toLongLong();
        if (value != 0 && ItemTypeOfID(value) == ItemType)
            return value;
    }
    return 0;
}

void TMainForm::InsertModeMIClick()
{
    if (!isEnabled() || QApplication::activeModalWidget())
        return;
    auto *action = qobject_cast<QAction *>(sender());
    const TItemType type = InsertActionType(action ? action->objectName() : QString());
    const int module = ModuleOfItemType(type);
    const bool wasLocked = module >= 0 && (LockedModuleSet & (1u << module));
    if (wasLocked) {
        if (!DBCheckPassword(false))
            return;
        LockedModuleSet &= ~(1u << module);
    }
    if (type == itNote) {
        if (isMinimized())
            showNormal();
        raise();
        setViewMode(3);
    }
    EditItem(0, type, false, QString(), nullptr);
    if (wasLocked && isMinimized())
        LockedModuleSet |= 1u << module;
}

void TMainForm::ViewModeMIClick()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    raise();
    activateWindow();
    setViewMode(action->property("viewMode").toInt());
}

void TMainForm::AddItemWindow(qint64 idItem, QWidget *Form)
{
    FItemWindows.push_back({idItem, Form});
}

void TMainForm::DeleteItemWindow(QWidget *Form)
{
    for (auto it = FItemWindows.rbegin(); it != FItemWindows.rend(); ++it)
        if (it->Form == Form) {
            FItemWindows.erase(std::next(it).base());
            return;
        }
}

QWidget *TMainForm::FindItemWindow(qint64 idItem) const
{
    for (const TItemWindow &entry : FItemWindows) {
        // A closed window stays listed until it is freed, later: a request for its item right
        // after the close opens a new window instead of raising the closed one.
        const bool closed =
            entry.Form && entry.Form->isHidden() && entry.Form->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (entry.Id == idItem && entry.Form && !closed)
            return entry.Form;
    }
    return nullptr;
}

bool TMainForm::CloseItemWindows()
{
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
        return false;
    }
    while (!FItemWindows.empty()) {
        QPointer<QWidget> form = FItemWindows.front().Form;
        // The window's close handler may refuse (unsaved changes the user keeps).
        if (form && !form->close())
            return false;
        std::erase_if(FItemWindows,
                      [&](const TItemWindow &entry) { return !entry.Form || entry.Form == form; });
        if (form)
            form->deleteLater();
    }
    return true;
}

void TMainForm::installServices()
{
    TMainWindowServices services;
    services.EditItem = [this](qint64 id, int type, bool deleted, const QString &params, TUndoStack *undo) {
        EditItem(id, type, deleted, params, undo);
    };
    services.EditItemModal = [this](qint64 id, int type, bool deleted, const QString &params) {
        return EditItemModal(id, type, deleted, params);
    };
    services.SelectRecord = [this](int mode, qint64 id, const QString &params) {
        SelectRecord(mode, id, params);
    };
    services.ShowModule = [this](int mode) {
        if (isMinimized())
            showNormal();
        setViewMode(mode);
    };
    services.AddItemWindow = [this](qint64 id, QWidget *form) { AddItemWindow(id, form); };
    services.DeleteItemWindow = [this](QWidget *form) { DeleteItemWindow(form); };
    services.FindItemWindow = [this](qint64 id) { return FindItemWindow(id); };
    services.CheckPassword = [this](bool toEdit) { return DBCheckPassword(toEdit); };
    services.Database = [this]() -> TDB * { return FDB->Connected() ? FDB.get() : nullptr; };
    services.CurrentModuleWindow = [this] { return FActiveForm; };
    services.UpdateSideBar = [this] { UpdateSideBar(); };
    services.CheckOnline = [this](QWidget *parent) { return CheckOnline(parent, true); };
    services.AddAddressToContacts = [this](const QString &text) { AddrAddToContMIClick(text, true); };
    services.AddressMenu = [this](QWidget *control, int flags) {
        PopupAddressMenu(control, flags, QPoint(-1, -1));
        return AddressMenu();
    };
    services.SidebarFocused = [this] {
        const QWidget *focus = QApplication::focusWidget();
        return focus && SubFormPan && SubFormPan->isAncestorOf(focus);
    };
    services.SetStatusText = [this](int panel, const QString &text) { SetStatusPanelText(panel, text); };
    services.PutPasswordOnClipboard = [this](const QString &password) { PutPasswordOnClipboard(password); };
    services.HasHiddenModule = [] { return HasHiddenModule(LockedModuleSet, -1); };
    MainWindowServices() = std::move(services);

    TLinkOpeningServices links;
    links.MainWindowExists = [] { return MainForm() != nullptr; };
    links.MainDatabase = []() -> TDB * {
        return MainForm() && MainForm()->Database().Connected() ? &MainForm()->Database() : nullptr;
    };
    links.IsItemOfOpenDatabase = [](const QString &url) {
        TMainForm *form = MainForm();
        return form && form->Database().Connected() && IsItemURL(url) &&
               ItemURLMatchesDatabase(url, &form->Database());
    };
    links.OpenItem = [](const QString &url, bool selectInModule) {
        TMainForm *form = MainForm();
        if (!form)
            return;
        const qint64 id = ItemURLItemID(url);
        const int type = ItemURLItemType(url);
        if (selectInModule)
            form->SelectRecord(ModuleOfItemType(TItemType(type)), id, ItemURLParam(url));
        else
            form->EditItem(id, type, false, ItemURLParam(url));
    };
    SetLinkOpeningServices(std::move(links));
    installEditorServices();
}
