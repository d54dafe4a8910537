/*
 * Saves edited notes into their item, then reloads the editor from the item's own text with
 * Loading raised; the flag gets its former value back on return.
 */
#include "modules/calendar/editor/preview_notes.h"

#include "items/modules/base_task.h"
#include "ui/common/tagedit/tag_edit_frame.h"

#include <QScopedValueRollback>

bool StorePreviewNotes(TTagEditFrame &Notes, TBaseTask &Item, bool &Loading)
{
    if (Loading || !Notes.Modified() || Item.ReadOnly())
        return false;
    const QString text = Notes.SaveTagText();
    if (text == Item.TextHTML())
        return false;
    Item.SetTextHTML(text);
    Item.Store(false);
    const QScopedValueRollback<bool> loading(Loading, true);
    Notes.LoadTagText(Item.TextHTML());
    return true;
}
