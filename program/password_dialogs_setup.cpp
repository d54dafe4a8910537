#include "program/password_dialogs_setup.h"

#include "items/modules/pass_groups.h"
#include "modules/passwords/pass_group_dialog.h"
#include "modules/passwords/passwords_form.h"
#include "ui/main/main_form.h"
#include "ui/main/main_form_hooks.h"

void InstallPasswordDialogServices()
{
    // Centred on the main window; the passwords window's stack records the store when it has one.
    ItemEditorHooks().ShowPassGroupEditor = [](TPassGroup &Group) {
        return ShowPassGroupEditor(Group, PasswordsUndoStack, nullptr, MainForm());
    };
}
