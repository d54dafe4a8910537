// The notes window's smaller note commands: the icon picker, select all, a new page for the shown
// note, the per-user sticky switch and the public/private key. Their states are set with the other
// commands' (notes_form_commands.cpp).

#include "modules/notes/notes_form.h"

#include "app/core/language.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/modules/note_icons.h"
#include "items/modules/notes.h"
#include "ui/common/icon_picker.h"
#include "ui/common/note_icon_images.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QKeySequence>

namespace {

// Stored per user: -1 is off, 0 and above put the note on the desktop.
constexpr int stickyOff = -1;
constexpr int stickyOn = 0;

} // namespace

void TNotesForm::setupMoreCommands()
{
    const struct
    {
        const char *Name;
        int Text;
        void (TNotesForm::*Run)();
        bool Checkable;
    } rows[] = {
        {"PickIcon", 2508, &TNotesForm::PickIconExecute, false},
        {"SelectAll", 116, &TNotesForm::SelectAllExecute, false},
        {"LeafAdd", 428, &TNotesForm::LeafAddExecute, false},
        {"Sticky", 2509, &TNotesForm::StickyExecute, true},
        {"AccessToggle", 242, &TNotesForm::AccessToggleExecute, true},
    };
    for (const auto &row : rows) {
        auto *action = new QAction(LangText(row.Text), this);
        action->setObjectName(QLatin1String(row.Name));
        SetTag(action, -row.Text);
        action->setCheckable(row.Checkable);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, Run = row.Run] { (this->*Run)(); });
    }
    CommandAction("SelectAll")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // AccessToggle is placed in no menu or bar: hiding it would disable it too.
}

void TNotesForm::PickIconExecute()
{
    TNote *focused = FocusedNote();
    if (!focused || !FDB)
        return;
    qint32 icon = focused->IconIndex();
    bool picked = false;
    if (PickIconHook) {
        picked = PickIconHook(icon);
    } else {
        TNoteIconList icons(FDB);
        icons.LoadAll();
        TNoteIconImages::Shared().EnsureLoaded(FDB);
        picked = PickIcon(icons, icon, false, false, false, this);
    }
    // The picker may have run events: the focused row is asked again.
    if (!picked || !FocusedNote())
        return;
    RichEditFrame1->SaveNote();
    bool changed = false;
    for (const QModelIndex &row : NotesVT->selectionModel()->selectedRows())
        if (TNote *note = NodeNote(NotesModel->nodeOf(row)); note && note->IconIndex() != icon) {
            note->SetIconIndex(icon);
            changed = true;
        }
    if (!changed)
        return;
    Notes().Store(false);
    NotesVT->viewport()->update();
    UpdateCommands();
}

void TNotesForm::SelectAllExecute()
{
    if (!NotesVT->hasFocus()) {
        if (ActiveEditSelectAll())
            return;
    }
    // The rows shown: sub-notes of folded notes stay out.
    NotesVT->selectAll();
}

void TNotesForm::LeafAddExecute()
{
    if (!CommandAction("LeafAdd")->isEnabled() || !FocusedNote())
        return;
    RichEditFrame1->TabAddMIClick();
}

void TNotesForm::StickyExecute()
{
    TNote *focused = FocusedNote();
    const QString ids = GetSelection(false);
    if (!FDB || ids.isEmpty())
        return;
    // The focused note leads; without one the first chosen note does.
    TNote *lead =
        focused ? focused : dynamic_cast<TNote *>(Notes().FindItem(ids.section(u',', 0, 0).toLongLong()));
    if (!lead)
        return;
    const int value = lead->IsSticky() ? stickyOff : stickyOn;
    {
        TWriteTransaction transaction(*FDB, 1);
        for (const QString &id : ids.split(u',', Qt::SkipEmptyParts)) {
            auto *note = dynamic_cast<TNote *>(Notes().FindItem(id.toLongLong()));
            if (!note)
                continue;
            // The connection reuses its statements: each is prepared right before it runs.
            TSQL *update = FDB->PrepareWriteSQL(
                1, QStringLiteral("update NoteUserDataView set Sticky=:P0 where idNote=:P1"));
            update->Params()[0].SetAsShort(qint16(value));
            update->Params()[1].SetAsInt64(note->idItem());
            update->ExecQuery();
            if (update->RowsAffected() != 0)
                continue;
            // The user's row of the note does not exist yet: it starts with what the window shows.
            TSQL *insert = FDB->PrepareWriteSQL(
                1, QStringLiteral("insert into NoteUserDataView (Sticky,Expanded,NoteIndex,Favorite,idNote) "
                                  "values(:P0,:P1,:P2,:P3,:P4)"));
            insert->Params()[0].SetAsShort(qint16(value));
            insert->Params()[1].SetAsShort(note->Expanded() ? 1 : 0);
            insert->Params()[2].SetAsShort(qint16(note->Index()));
            insert->Params()[3].SetAsShort(note->Favorite() ? 1 : 0);
            insert->Params()[4].SetAsInt64(note->idItem());
            insert->ExecQuery();
        }
        transaction.Commit();
    }
    UpdateCommands();
}

void TNotesForm::AccessToggleExecute()
{
    TNote *focused = FocusedNote();
    if (!focused || !CommandAction("AccessToggle")->isEnabled())
        return;
    // Private notes turn public, all others private.
    StatusMIClick(focused->Status() == isPrivate ? isPublic : isPrivate);
}
