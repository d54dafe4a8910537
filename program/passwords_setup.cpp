#include "program/passwords_setup.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "items/core/item.h"
#include "modules/contacts/dialogs/membership_dialog.h"
#include "modules/crossviews/links_frame.h"
#include "modules/crossviews/select_tags_dialog.h"
#include "modules/crossviews/trash_pickers.h"
#include "modules/message/tags_frame.h"
#include "modules/passwords/password_generator_dialog.h"
#include "modules/passwords/passwords_form.h"
#include "modules/passwords/passwords_services.h"
#include "ui/common/main_window_services.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_form.h"
#include "ui/main/main_form_hooks.h"

namespace {

std::unique_ptr<TSyncForm> createPasswordsForm(QWidget *Parent)
{
    TMainForm *main = MainForm();
    return std::make_unique<TPasswordsForm>(main ? &main->Database() : nullptr, Parent);
}

} // namespace

void InstallPasswordsModuleServices()
{
    RegisterModuleForm(PasswordsModule, createPasswordsForm);
    TPasswordsServices &services = PasswordsServices();
    services.ModuleToolbarChanged = [] {
        if (TMainForm *main = MainForm())
            main->TBXToolbar2Resize();
    };
    // The entry editor opens once the program has one; until then the window edits in place.
    services.EditEntry = [](qint64 ID) {
        TMainForm *main = MainForm();
        if (!main || !ItemEditorHooks().ShowPassEntryEditor)
            return false;
        main->EditItem(ID, itPassEntry, false, QString(), PasswordsUndoStack);
        return true;
    };
    services.AddEntry = [] {
        TMainForm *main = MainForm();
        if (!main || !ItemEditorHooks().ShowPassEntryEditor)
            return false;
        main->EditItem(0, itPassEntry, false, QString(), PasswordsUndoStack);
        return true;
    };
    // The window has no OK button: links are stored as they change.
    services.CreateLinksFrame = [](QWidget *Parent, TDB &DB, TQRVLItem *Item) -> QWidget * {
        auto *frame = new TLinksFrame(DB, Parent);
        frame->Load(Item, QString(), true, false);
        return frame;
    };
    services.ChooseItemTags = [](QWidget *Owner, const QPoint &, TQRVLItem *Item) {
        const TMainWindowServices &main = MainWindowServices();
        TDB *db = main.Database ? main.Database() : nullptr;
        return db && Item && Item->idItem() != 0 && ChooseItemTags(Owner, *db, *Item, true);
    };
    // The explorer the tag strips of every window open, asking for the database password first
    // where private items are hidden; looked up when clicked, as it is installed after this.
    services.OpenTagExplorer = [](const QString &Tags, const QString &Tag) {
        if (TagsFrameHooks().OpenTagExplorer)
            TagsFrameHooks().OpenTagExplorer(Tags, Tag);
    };
    services.ChooseGroupMembership = [](QWidget *Owner, qint64 idItem) {
        return idItem != 0 && ChooseGroupMembership(Owner, idItem);
    };
    services.StartClearCBTimer = [] {
        if (TMainForm *main = MainForm())
            main->StartClearCBTimer();
    };
    services.AskDateRange = [](double &From, double &To) { return AskDateRange(From, To); };
    // The main window asks the database password and shows the module again.
    services.ShowPrivateItems = [] {
        TMainForm *main = MainForm();
        if (!main)
            return false;
        main->ShowPrivateExecute();
        return !PrivateHiddenInModule[PasswordsModule];
    };
    // The Tools menu's generator is a window of its own beside the main window.
    MainCommandHooks().ShowPasswordGenerator = [] { ShowPasswordGenerator(MainForm(), true); };
}
