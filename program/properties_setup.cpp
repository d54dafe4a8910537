/*
 * Fills two hooks of the item properties dialog, one for a contact's last mail dates and one for
 * opening an earlier version of an item. The first answers through its reference parameters; the
 * second passes the kind and history id to a switch that picks a modal editor. The main window is
 * looked up when a version is opened, so installing the hooks does not need it.
 */
#include "program/properties_setup.h"

#include "db/database.h"
#include "items/modules/contacts.h"
#include "mail/model/mail_lookups.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/contacts/contact_edit_dialog.h"
#include "modules/contacts/group_edit_dialog.h"
#include "modules/notes/note_edit_form.h"
#include "modules/todos/editor/todo_dialog.h"
#include "ui/common/properties_dialog.h"
#include "ui/main/main_form.h"

namespace {

// A stored version opens read-only in the modal editor of its kind; kinds without one (password
// entries keep versions too) open nothing.
void psShowVersion(TItemType Kind, qint32 idHistory)
{
    // Only the contact and group editors are handed the main window's database, so only they
    // depend on this pointer and do nothing when it is null.
    TMainForm *main = MainForm();
    switch (Kind) {
    case itContact:
        if (main)
            ShowContactEditorModal(main->Database(), idHistory, false, false, true);
        return;
    case itContGroup:
        if (main)
            ShowContactGroupEditorModal(main->Database(), idHistory, false, true);
        return;
    case itNote:
        ShowNoteEditorModal(idHistory, 0, false, true);
        return;
    case itTask:
        ShowTaskEditorModal(idHistory, false, false, true, false);
        return;
    case itToDo:
        ShowToDoEditorModal(idHistory, false, true, false);
        return;
    default:
        return;
    }
}

} // namespace

void InstallPropertiesServices()
{
    TPropertiesDialogHooks &hooks = PropertiesDialogHooks();
    hooks.LastContactDate = [](TDB &DB, TQRVLItem &Contact, TDateTime &Sent, TDateTime &Received,
                               qint64 &SentId, qint64 &ReceivedId) {
        // The hook gets the general item type. For anything but a TContact the four outputs stay
        // as the caller set them, so the caller must give them starting values.
        auto *contact = dynamic_cast<TContact *>(&Contact);
        if (!contact)
            return;
        const TContactMailDates dates = LastContactDate(DB, *contact);
        Sent = dates.LastWritten;
        SentId = dates.LastWrittenID;
        Received = dates.LastReceived;
        ReceivedId = dates.LastReceivedID;
    };
    hooks.ShowVersion = [](QWidget *, TItemType Kind, qint64, qint32 idHistory) {
        psShowVersion(Kind, idHistory);
    };
}
