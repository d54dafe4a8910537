#include "program/password_dialogs_setup.h"

#include "items/modules/pass_groups.h"
#include "modules/crossviews/links_frame.h"
#include "modules/crossviews/select_tags_dialog.h"
#include "modules/passwords/pass_edit_dialog.h"
#include "modules/passwords/pass_group_dialog.h"
#include "modules/passwords/passwords_form.h"
#include "modules/passwords/passwords_services.h"
#include "ui/main/main_form.h"
#include "ui/main/main_form_hooks.h"

void InstallPasswordDialogServices()
{
    TItemEditorHooks &editors = ItemEditorHooks();
    // Centred on the main window; the passwords window's stack records the store when it has one.
    editors.ShowPassGroupEditor = [](TPassGroup &Group) {
        return ShowPassGroupEditor(Group, PasswordsUndoStack, nullptr, MainForm());
    };
    // The entry editor: from item links, the trash and the other modules' windows.
    editors.ShowPassEntryEditor = [](qint64 id, TUndoStack *undo, bool deleted) {
        ShowPassEntryEditor(id, 0, undo ? undo : PasswordsUndoStack, deleted, nullptr);
    };
    auto earlier = editors.ShowEditorModal;
    editors.ShowEditorModal = [earlier](TItemType type, qint64 id, bool deleted, qint64 pageId) {
        if (type == itPassEntry)
            return ShowPassEntryEditorModal(id, deleted, nullptr);
        return earlier ? earlier(type, id, deleted, pageId) : false;
    };

    TPasswordsServices &services = PasswordsServices();
    // A new entry from the passwords window is made in its focused group.
    services.AddEntry = [] {
        TMainForm *main = MainForm();
        if (!main)
            return false;
        auto *form = qobject_cast<TPasswordsForm *>(main->ActiveForm());
        TPassGroup *group = form ? form->FocusedGroup() : nullptr;
        ShowPassEntryEditor(0, group ? group->idItem() : 0, PasswordsUndoStack, false, nullptr);
        return true;
    };
    // The editor stores the links with the entry on OK; the mail of the entry is searched.
    services.CreateEditorLinksFrame = [](QWidget *Parent, TDB &DB, TQRVLItem *Item) -> QWidget * {
        auto *frame = new TLinksFrame(DB, Parent);
        frame->Load(Item, QString(), false, true);
        return frame;
    };
    services.ChooseEditorTags = [](QWidget *Owner, TDB &DB, TQRVLItem &Item) {
        return ChooseItemTags(Owner, DB, Item, false);
    };
    services.TrashChanged = [] {
        TMainForm *main = MainForm();
        if (main && main->ViewMode() == 7 && main->ActiveForm())
            main->ActiveForm()->UpdateData();
    };
}
