/*
 * Inserts a date or time text, picked through PickDateTimeText, at the editor's caret and binds
 * the quick and the dialog variant to two frame actions that share one writable test.
 */
#include "ui/richtext/editor/date_format_commands.h"

#include "ui/richtext/editor/rich_edit_frame.h"

#include "ui/richtext/dialogs/date_format_dialog.h"

#include "items/core/item_list.h"
#include "items/modules/notes.h"

#include <QAction>

void InsDateTimeExecute(TRichEditFrame &Frame, bool ShowDialog)
{
    TRVEditor *e = Frame.ActiveEditor();
    TDB *db = Frame.Note() && Frame.Note()->List() ? Frame.Note()->List()->DB() : nullptr;
    const QString text = PickDateTimeText(Frame.window(), db, ShowDialog);
    // An empty text, or a page that is read-only once the pick returns, leaves the document
    // unchanged.
    if (!text.isEmpty() && !e->isReadOnly())
        e->textCursor().insertText(text);
}

void AttachDateInsertCommands(TRichEditFrame &Frame)
{
    TRVEditor *e = Frame.ActiveEditor();
    TRichEditFrame *f = &Frame;
    const auto writable = [e] { return !e->isReadOnly(); };
    Frame.SetActionHandler(QStringLiteral("InsDateTime"), [f] { InsDateTimeExecute(*f, false); }, writable);
    Frame.SetActionHandler(QStringLiteral("InsDateTimeDialog"), [f] { InsDateTimeExecute(*f, true); }, writable);
}
