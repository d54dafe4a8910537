#include "program/event_editor_setup.h"

#include "app/utils/usage_stats.h"
#include "db/db_connection.h"
#include "exchange/importexport/icalendar/ical_import.h"
#include "items/modules/field_items.h"
#include "modules/calendar/editor/rem_adv_dialog.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/contacts/contacts_services.h"
#include "modules/contacts/dialogs/contact_dialogs_services.h"
#include "modules/mail/core/companion_hooks.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/notes/notes_services.h"
#include "program/program_services.h"
#include "ui/common/main_window_services.h"
#include "ui/main/main_form_hooks.h"

#include <QStringLiteral>

namespace {

// An unchanged occurrence opened by id (from a search, a link, a reminder) is edited alone: only
// the calendar's own commands ask whether the whole series is meant.
bool editsWholeSeries(qint64 idItem)
{
    TDB *db = MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
    if (!db || idItem == 0)
        return true;
    return db->ReadFieldAsInteger(QStringLiteral("select Repeating from TaskEditView where idTask=:P0"),
                                  idItem) != 1;
}

} // namespace

void InstallEventEditorServices()
{
    TItemEditorHooks &editors = ItemEditorHooks();
    editors.ShowTaskEditor = [](qint64 id, TUndoStack *undo, bool editSeries, bool deleted) {
        ShowTaskEditor(id, undo, editSeries, deleted, 0);
    };
    // The description arrives as plain text: "<" in a note or message must stay text.
    editors.ShowNewTaskEditor = [](const QString &titleHTML, const QString &text) {
        CreateTaskFromItem(titleHTML, PlainTextToTagText(text), nullptr, nullptr, false);
    };
    // Events; the note editor puts its own entry in front of this one, and the other types have no
    // modal editor in the program yet (their callers treat false as "not edited").
    editors.ShowEditorModal = [](TItemType type, qint64 id, bool deleted, qint64) {
        if (type != itTask)
            return false;
        return ShowTaskEditorModal(id, deleted, editsWholeSeries(id), false, false);
    };
    ShowTaskEditorModalHook() = [](TDB &, qint64 id, int) {
        return ShowTaskEditorModal(id, false, true, false, false);
    };
    MailModuleHooks().CreateTaskFromItem = [](TDB &, const QString &titleHTML, const QString &text,
                                              TAttachmentList *attachments, TQRVLItem *source, bool silent) {
        CreateTaskFromItem(titleHTML, PlainTextToTagText(text), attachments, source, silent);
    };
    // A note's pages arrive as plain text, as a message's do.
    NotesServices().CreateTaskFromItem = MailModuleHooks().CreateTaskFromItem;
    ContactsServices().CreateTaskFromItem = MailModuleHooks().CreateTaskFromItem;
    TTaskDialog::UsageEvent() = [](const QString &Name, const QString &Value) {
        PostUsageEvent(Name, Value, QString(), ProgramUsageSettings());
    };
    MailCompanionHooks().EditReminderAdvanced = [](QWidget *owner, TReminder &reminder) {
        return EditReminderAdvanced(owner, reminder);
    };
    // The yearly reminders of contact dates share the event editor's advanced settings.
    ContactDialogsServices().EditReminderAdvanced = MailCompanionHooks().EditReminderAdvanced;
}
