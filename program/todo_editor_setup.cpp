/*
 * Routes requests for a to-do editor, or for a to-do made from another item, to the to-do dialog's
 * functions. The main difference between the callers is the text format: mail, notes and contacts
 * hand over plain text that is converted first, while the calendar hands over HTML that goes
 * through as it is. The modal editor hook is shared between item types, so this registration
 * extends the handler already there instead of replacing it.
 */
#include "program/todo_editor_setup.h"

#include "app/utils/usage_stats.h"
#include "exchange/importexport/icalendar/ical_import.h"
#include "items/modules/field_items.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/contacts/contacts_services.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/notes/notes_services.h"
#include "modules/todos/editor/todo_dialog.h"
#include "modules/todos/editor/todo_editor_services.h"
#include "program/program_services.h"
#include "ui/main/main_form_hooks.h"

void InstallToDoEditorHooks()
{
    TItemEditorHooks &editors = ItemEditorHooks();
    editors.ShowToDoEditor = [](qint64 id, TUndoStack *undo, bool deleted) {
        ShowToDoEditor(id, undo, deleted);
    };
    // The notes arrive as plain text: "<" in a note or message must stay text.
    editors.ShowNewToDoEditor = [](const QString &titleHTML, const QString &text) {
        CreateToDoFromItem(titleHTML, PlainTextToTagText(text), nullptr, nullptr, false);
    };
    // Shared with the other modal editors: to-dos here, every other type as before.
    auto earlier = editors.ShowEditorModal;
    // The previous handler is captured by value, because the hook it came from is overwritten
    // here. Handlers registered earlier keep working, but a later plain assignment to the hook
    // would cut off this one and the chain behind it.
    editors.ShowEditorModal = [earlier](TItemType type, qint64 id, bool deleted, qint64 pageId) {
        if (type == itToDo)
            return ShowToDoEditorModal(id, deleted, false, false);
        // With no earlier handler, a type other than a to-do reports false.
        return earlier ? earlier(type, id, deleted, pageId) : false;
    };
    // The database and the last argument are ignored; the id alone selects the to-do.
    ShowToDoEditorModalHook() = [](TDB &, qint64 id, int) {
        return ShowToDoEditorModal(id, false, false, false);
    };
    MailModuleHooks().CreateToDoFromItem = [](TDB &, const QString &titleHTML, const QString &text,
                                              TAttachmentList *attachments, TQRVLItem *source, bool silent) {
        CreateToDoFromItem(titleHTML, PlainTextToTagText(text), attachments, source, silent);
    };
    // A note's pages arrive as plain text, as a message's do.
    NotesServices().CreateToDoFromItem = MailModuleHooks().CreateToDoFromItem;
    // Copies the hook set above for mail, so that assignment must come first. A later change to
    // the mail hook would not reach the copies.
    ContactsServices().CreateToDoFromItem = MailModuleHooks().CreateToDoFromItem;
    TCalendarServices &calendar = CalendarServices();
    calendar.CreateToDoFromItem = [](TDB &, const QString &titleHTML, const QString &textHTML,
                                     TAttachmentList *attachments, TQRVLItem *source, bool silent) {
        CreateToDoFromItem(titleHTML, textHTML, attachments, source, silent);
    };
    // The id 0 asks for a new to-do, here with its start and due dates filled in.
    calendar.ShowNewToDoEditor = [](TUndoStack *undo, TDateTime start, TDateTime due) {
        ShowToDoEditor(0, undo, false, start, due);
    };
    calendar.CreateEmbeddedToDoEditor = [](QWidget *parent, const QString &titleHTML, const QString &textHTML,
                                           TDateTime start, TDateTime end) {
        return CreateEmbeddedToDoEditor(parent, titleHTML, textHTML, start, end);
    };
    // The usage settings are fetched at each event, not once at registration.
    ToDoEditorServices().PostUsageEvent = [](const QString &name, const QString &value) {
        PostUsageEvent(name, value, QString(), ProgramUsageSettings());
    };
}
