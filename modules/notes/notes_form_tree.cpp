#include "modules/notes/notes_form.h"

#include "app/core/language.h"
#include "app/widgets/tree_model.h"
#include "items/modules/notes.h"
#include "modules/notes/core/note_tree_rules.h"
#include "modules/notes/note_tree_rows.h"

QString TNotesForm::NoteRowText(const TTreeNode &Node) const
{
    if (TNote *note = NodeNote(&Node))
        return note->Title();
    return QString();
}

QString TNotesForm::NoteRowStaticText(const TTreeNode &Node) const
{
    Q_UNUSED(Node);
    return QString();
}

void TNotesForm::setupTree()
{
}
