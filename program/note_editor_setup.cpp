/*
 * Points the note hooks of the main window, mail, calendar, contacts and notes modules at the note
 * editor's functions. The modules pass differing arguments, and the functions here bring them to
 * one form, above all by saying whether the text is plain or HTML.
 */
#include "program/note_editor_setup.h"

#include "modules/calendar/editor/calendar_services.h"
#include "modules/contacts/contacts_services.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/notes/note_edit_form.h"
#include "modules/notes/notes_services.h"
#include "ui/main/main_form_hooks.h"

#include <QStringList>

void InstallNoteEditorHooks()
{
    TItemEditorHooks &editors = ItemEditorHooks();
    editors.ShowNoteEditor = [](qint64 noteId, qint64 pageId, bool deleted, const QString &anchor,
                                TUndoStack *undo) { ShowNoteEditor(noteId, pageId, deleted, anchor, undo); };
    editors.CreateNoteWithProperties = [](TDB &db) { return CreateNoteWithProperties(db); };
    // Shared with the other modal editors: notes and pages here, every other type as before.
    auto earlier = editors.ShowEditorModal;
    // The earlier handler is captured by value and called for other types, so this must run after
    // that handler is set. A later plain assignment to the hook would cut off notes and pages.
    editors.ShowEditorModal = [earlier](TItemType type, qint64 id, bool deleted, qint64 pageId) {
        if (type == itNote)
            return ShowNoteEditorModal(id, pageId, deleted, false);
        // A page may be named by either argument, and pageId wins: id 12 with pageId 0 opens page
        // 12, with pageId 5 it opens page 5.
        if (type == itNoteTab)
            return ShowNoteEditorModal(0, pageId != 0 ? pageId : id, deleted, false);
        return earlier ? earlier(type, id, deleted, pageId) : false;
    };
    MailModuleHooks().CreateNoteFromItem = [](TDB &, const QString &titleHTML, const QString &text,
                                              TAttachmentList *attachments, bool textIsPlain, const QString &,
                                              TQRVLItem *source, bool silent) {
        CreateNoteFromItem(titleHTML, text, attachments, textIsPlain, source, silent);
    };
    CalendarServices().CreateNoteFromItem = [](TDB &, const QString &titleHTML, const QString &textHTML,
                                               TAttachmentList *attachments, TQRVLItem *source, bool silent) {
        // Calendar text is HTML, hence the fixed false; mail passes its own flag instead.
        CreateNoteFromItem(titleHTML, textHTML, attachments, false, source, silent);
    };
    // A contact's text for a note is its plain field list.
    ContactsServices().CreateNoteFromItem = [](TDB &, const QString &titleHTML, const QString &text,
                                               TAttachmentList *attachments, TQRVLItem *source, bool silent) {
        CreateNoteFromItem(titleHTML, text, attachments, true, source, silent);
    };
    // A double click on note rows: each note in its own window, the focused one first.
    NotesServices().EditNotes = [](const QString &noteIDs) {
        // Opens in the order of the list. Text that is no number converts to 0 and is skipped:
        // "12,,x, 7" opens notes 12 and 7.
        for (const QString &id : noteIDs.split(u',', Qt::SkipEmptyParts))
            if (const qint64 note = id.trimmed().toLongLong(); note > 0)
                ShowNoteEditor(note, 0, false, QString(), nullptr);
    };
}
