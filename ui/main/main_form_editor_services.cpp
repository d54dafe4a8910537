// What the rich-text editor asks of the main window: item links and back-links open their items
// through the same checks as every other open request, "#" offers the tags in use, and an event or
// to-do made from selected text opens its editor prefilled.

#include "ui/main/main_form.h"

#include "app/start/environment.h"
#include "db/database.h"
#include "items/core/item_types.h"
#include "items/core/tags.h"
#include "ui/main/main_form_hooks.h"
#include "ui/richtext/editor/editor_services.h"

void TMainForm::installEditorServices()
{
    TEditorFrameServices &services = EditorFrameServices();
    // A frame may show a page of another database (an export, a test); its items are not ours to open.
    services.EditItem = [this](TDB *DB, qint64 ID, const QString &Params) {
        if (DB == FDB.get())
            EditItem(ID, -1, false, Params);
    };
    services.SelectNote = [this](TDB *DB, qint64 NoteID) {
        if (DB == FDB.get() && FDB->Connected())
            SelectRecord(ModuleOfItemType(itNote), NoteID);
    };
    services.KnownTagNames = [] { return TagTables().KnownTags; };
    services.CreateTaskFromItem = [this](TDB *DB, const QString &TitleHTML, const QString &Text) {
        if (DB == FDB.get() && FDB->Connected() && ItemEditorHooks().ShowNewTaskEditor)
            ItemEditorHooks().ShowNewTaskEditor(TitleHTML, Text);
    };
    services.CreateToDoFromItem = [this](TDB *DB, const QString &TitleHTML, const QString &Text) {
        if (DB == FDB.get() && FDB->Connected() && ItemEditorHooks().ShowNewToDoEditor)
            ItemEditorHooks().ShowNewToDoEditor(TitleHTML, Text);
    };
}
