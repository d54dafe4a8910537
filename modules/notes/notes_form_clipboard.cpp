// Copy, cut and paste of notes in the notes window. The clipboard carries the notes twice: their
// plain text for other programs, and the note stream with every sub-note, page and attachment
// for a paste here.

#include "modules/notes/notes_form.h"

#include "app/core/language.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/attachment_store.h"
#include "items/core/id_lists.h"
#include "items/core/item_services.h"
#include "items/core/item_stream.h"
#include "items/core/item_types.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QScopeGuard>

#include <algorithm>

namespace {

const struct ClipActionRow
{
    const char *Name;
    int Text;
    QAction *TNotesForm::*Member;
    void (TNotesForm::*Click)();
} clipActionRows[] = {
    {"Cut", 113, &TNotesForm::Cut, &TNotesForm::CutMIClick},
    {"Copy", 114, &TNotesForm::Copy, &TNotesForm::CopyMIClick},
    {"Paste", 115, &TNotesForm::Paste, &TNotesForm::PasteMIClick},
    {"CopyLink", 118, &TNotesForm::CopyLink, &TNotesForm::CopyLinkMIClick},
};

// A command picked from a menu finds the focus in the menu; the tree's notes are meant when the
// tree held the keyboard before the menu took it.
bool treeTakesCommands(const QWidget *Tree)
{
    return Tree->hasFocus() || ActiveEditFocusWidget() == Tree;
}

bool clipboardHoldsNotes()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasFormat(NoteClipboardFormat);
}

// The listed notes and every loaded descendant, parents first.
QStringList withDescendants(TNoteList &Loaded, const QStringList &IDs)
{
    QMultiHash<qint64, qint64> children;
    for (int i = 0; i < Loaded.Count(); ++i)
        children.insert(Loaded.Items(i)->idParent(), Loaded.Items(i)->idItem());
    QStringList result;
    QSet<qint64> seen;
    QList<qint64> queue;
    for (const QString &id : IDs)
        queue << id.toLongLong();
    while (!queue.isEmpty()) {
        const qint64 id = queue.takeFirst();
        if (id <= 0 || seen.contains(id))
            continue;
        seen.insert(id);
        result << QString::number(id);
        queue << children.values(id);
    }
    return result;
}

// The ids of the notes of Ids that lie in the trash.
QSet<qint64> trashedNotes(TDB *DB, const QList<qint64> &IDs)
{
    QSet<qint64> trashed;
    for (qint64 id : IDs)
        if (DB->ReadFieldAsInteger(
                QStringLiteral("select count(*) from NoteEditView where idNote=:P0 and Status=1"), id) > 0)
            trashed.insert(id);
    return trashed;
}

} // namespace

void TNotesForm::setupClipboard()
{
    for (const ClipActionRow &row : clipActionRows) {
        QAction *action = AddWindowCommand(this, row.Name, row.Text);
        this->*row.Member = action;
        connect(action, &QAction::triggered, this, row.Click);
    }
    Cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    Copy->setShortcut(QKeySequence::Copy);
    Paste->setShortcut(QKeySequence::Paste);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TNotesForm::UpdateClipboardCommands);
    connect(NotesVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TNotesForm::UpdateClipboardCommands);
    connect(this, &TNotesForm::treeRebuilt, this, &TNotesForm::UpdateClipboardCommands);
    UpdateClipboardCommands();
}

void TNotesForm::UpdateClipboardCommands()
{
    const bool treeFocused = treeTakesCommands(NotesVT);
    const bool selected = !SelectedIDsText(NotesVT, false, true).isEmpty();
    const bool notesChosen = selected && (treeFocused || !ActiveEditCanCopy());
    Copy->setEnabled(notesChosen || ActiveEditCanCopy());
    CopyLink->setEnabled(selected);
    // A cut sends the notes to the trash; without it a cut would destroy what the paste needs.
    Cut->setEnabled(ItemModelSettings().TrashEnabled && !SelectedIDsText(NotesVT, true, true).isEmpty());
    Paste->setEnabled((clipboardHoldsNotes() && !FocusedTreeReadOnly()) ||
                      (!treeFocused && ActiveEditCanPaste()));
}

void TNotesForm::CopyMIClick()
{
    if (!treeTakesCommands(NotesVT) && ActiveEditCopy())
        return;
    CopyNotesToClipboard();
}

void TNotesForm::CopyLinkMIClick()
{
    if (!GetSelection(false).isEmpty())
        CopySelectedItemLinks(NotesVT, true);
}

bool TNotesForm::CopyNotesToClipboard()
{
    const QStringList selected = SelectedIDsText(NotesVT, false, true).split(u',', Qt::SkipEmptyParts);
    if (selected.isEmpty())
        return false;
    // Other programs see the selected notes only, as text.
    TNoteList text(FDB, false);
    text.Load(selected.join(u','));
    text.LoadTabs(false);
    if (!PutTextOnClipboard(text.FullText().trimmed(), true))
        return false;
    // A paste here gets the whole subtrees with formatted pages and attachments.
    TNoteList full(FDB, false);
    full.Load(withDescendants(Notes(), selected).join(u','));
    full.SortByLevel(false);
    full.LoadTabs(true);
    for (int i = 0; i < full.Count(); ++i)
        LoadAttachments(full.Items(i)->Attachments(), true);
    full.LoadNonTextLinks();
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    full.StoreToStream(stream);
    return PutStreamOnClipboard(stream.data(), NoteClipboardFormat, false);
}

void TNotesForm::CutMIClick()
{
    if (!treeTakesCommands(NotesVT) && ActiveEditCut())
        return;
    // Only to the trash: the paste brings the notes back from there.
    if (!ItemModelSettings().TrashEnabled)
        return;
    if (SelectedIDsText(NotesVT, true, true).isEmpty() || !CopyNotesToClipboard())
        return;
    // The window's own delete with its question; Shift held must not make it final.
    const auto modifiers = CommandModifiers;
    const auto restore = qScopeGuard([this, modifiers] { CommandModifiers = modifiers; });
    CommandModifiers = [] { return Qt::KeyboardModifiers(); };
    DeleteMIClick();
}

void TNotesForm::PasteMIClick()
{
    if (!treeTakesCommands(NotesVT) && ActiveEditPaste())
        return;
    QByteArray stream;
    if (!GetClipboardStream(stream, NoteClipboardFormat))
        return;
    try {
        PasteNotesStream(stream);
    } catch (const EItemStreamError &) {
        // Damaged data from the clipboard: nothing was stored.
        QApplication::beep();
    }
}

QList<qint64> TNotesForm::PasteNotesStream(const QByteArray &Stream)
{
    // The ids as written, before the list gives stored ones new ids: notes of the stream that lie
    // in the trash (a cut) come back as they were.
    TNoteList written(FDB, false);
    {
        QBuffer buffer;
        buffer.setData(Stream);
        buffer.open(QIODevice::ReadOnly);
        const qint32 count = ReadStreamCount(buffer, TQRVLItem::MinStreamRecordSize);
        for (qint32 i = 0; i < count; ++i)
            written.AddNew()->LoadFromStream(buffer);
    }
    TNoteList pasted(FDB, false);
    {
        QBuffer buffer;
        buffer.setData(Stream);
        buffer.open(QIODevice::ReadOnly);
        pasted.LoadFromStream(buffer);
    }
    if (pasted.Count() != written.Count())
        throw EItemStreamError(QStringLiteral("note stream"));

    QList<qint64> writtenIDs;
    for (int i = 0; i < written.Count(); ++i)
        writtenIDs << written.Items(i)->idItem();
    // A copy of notes names each note once, by a note's id: anything else would be stored under an
    // id that clashes or that links take for another kind of item.
    if (QSet<qint64>(writtenIDs.begin(), writtenIDs.end()).size() != writtenIDs.size() ||
        std::any_of(writtenIDs.begin(), writtenIDs.end(),
                    [](qint64 id) { return ItemTypeOfID(id) != itNote; }))
        throw EItemStreamError(QStringLiteral("note stream"));
    const QSet<qint64> trashed = trashedNotes(FDB, writtenIDs);

    const qint32 treeID = TreeForNewNote();
    TNote *focused = NotesVT->selectionModel()->hasSelection() ? FocusedNote() : nullptr;
    const qint64 targetParent = focused ? focused->idItem() : 0;

    // Sub-notes of restored notes hang under them, not under a fresh copy.
    QHash<qint64, qint64> restoredAs;
    for (int i = 0; i < pasted.Count(); ++i)
        if (trashed.contains(writtenIDs.at(i)))
            restoredAs.insert(pasted.Items(i)->idItem(), writtenIDs.at(i));
    QList<qint64> result;
    QStringList restored;
    for (int i = pasted.Count() - 1; i >= 0; --i) {
        TNote *note = pasted.Items(i);
        if (restoredAs.contains(note->idItem())) {
            restored.prepend(QString::number(restoredAs.value(note->idItem())));
            pasted.Delete(i);
        }
    }
    for (int i = 0; i < pasted.Count(); ++i) {
        TNote *note = pasted.Items(i);
        if (const qint64 parent = restoredAs.value(note->idParent(), 0))
            note->SetidParent(parent);
        // The notebook's access, and the user's own: a pasted note or page is never read-only.
        note->SetidTree(treeID);
        note->SetStatusReadOnly(false);
        for (int p = 0; p < note->Tabs().Count(); ++p) {
            note->Tabs().Items(p)->SetAccess(note->ReadAccess());
            note->Tabs().Items(p)->SetStatusReadOnly(false);
        }
        if (note->idParent() == 0 && targetParent != 0)
            note->SetidParent(targetParent);
        result << note->idItem();
    }

    if (!restored.isEmpty()) {
        RestoreNotes(FDB, restored.join(u','), treeID);
        TNoteList back(FDB, false);
        back.Load(restored.join(u','));
        const QList<qint64> restoredIDs = ParseIDList(restored.join(u','));
        const QSet<qint64> restoredSet(restoredIDs.begin(), restoredIDs.end());
        for (int i = 0; i < back.Count(); ++i) {
            TNote *note = back.Items(i);
            note->SetidTree(treeID);
            if (!restoredSet.contains(note->idParent()))
                note->SetidParent(targetParent);
            result << note->idItem();
        }
        back.Store(false);
    }
    pasted.Store(false);

    FSelectedIDs.clear();
    for (qint64 id : result)
        FSelectedIDs << QString::number(id);
    return result;
}
