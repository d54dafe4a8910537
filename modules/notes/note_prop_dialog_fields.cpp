/*
 * Moves the note's properties between the note object and the dialog's controls, and stores them
 * on OK. The lists are filled from the rule functions, and their rows carry their value as item
 * data, so later code reads that data rather than row numbers or texts. FidParent, FIconIndex and
 * FListRow hold choices that the controls do not keep themselves. A change of notebook runs on
 * into UpdateParentCaption, which may replace FidParent, so the notebook box must be settled
 * before the caption is worked out. OKBtnClick gathers the whole state, asks NotePropStoreOf what
 * to write, and applies the answer in a fixed order.
 */
#include "modules/notes/note_prop_dialog.h"

#include "modules/notes/core/note_prop_rules.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/select_combos.h"
#include "db/db_connection.h"
#include "items/core/accounts.h"
#include "items/core/item_services.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "ui/common/icon_picker.h"
#include "ui/common/note_icon_images.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tree_form.h"
#include "ui/common/tree_form_logic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

// The icon, access, read-only, notebook and parent controls, and the store on OK.

namespace {

constexpr int txtStatuses = 239;
constexpr int txtChangeAccess = 3464;

} // namespace

void TNotePropDialog::loadStatusEntries()
{
    Notes::TNoteStatusInput in;
    in.Status = int(FNote->Status());
    in.NewItemAccess = ItemUserRights().NewItemAccess;
    in.MultiUser = ItemUserRights().NetworkMode;
    in.NetworkReadOnly = FNote->NetworkReadOnly();
    const Notes::TNoteStatusEntries entries = Notes::NoteStatusEntries(in);
    QSignalBlocker block(StatusCB);
    StatusCB->clear();
    // The entry number goes in as item data because a row's position need not equal it;
    // StatusCBChange and OKBtnClick read it back from there.
    for (const int entry : entries.Entries)
        StatusCB->addItem(entry == Notes::nseChangeAccess ? LangText(txtChangeAccess)
                                                          : LangTextPart(txtStatuses, entry),
                          entry);
    StatusCB->setCurrentIndex(entries.Selected);
}

void TNotePropDialog::loadNotebooks()
{
    TDB *db = FNote->NoteList()->DB();
    TAccountList accounts(db, itNote);
    accounts.Load();
    FNoteTrees = std::make_unique<TNoteTreeInfoList>(db);
    FNoteTrees->Load();
    std::vector<Notes::TNotePropAccount> accountRows;
    for (int i = 0; i < accounts.Count(); ++i)
        accountRows.push_back({accounts.Get(i)->idAccount(), accounts.Get(i)->Name()});
    std::vector<Notes::TNotePropNotebook> notebooks;
    for (int i = 0; i < FNoteTrees->Count(); ++i) {
        TTreeInfo *tree = FNoteTrees->Items(i);
        notebooks.push_back(
            {tree->idTree(), tree->idAccount(), tree->Name(), tree->Color(), tree->ReadOnly()});
    }
    const Notes::TNotePropNotebookList list =
        Notes::NotePropNotebookEntries(accountRows, notebooks, FNote->idTree());
    QSignalBlocker block(ListCB);
    ListCB->clear();
    for (const Notes::TNotePropListEntry &entry : list.Entries) {
        // A row without a notebook gets no item data: SelectedNotebook then finds an invalid
        // variant and returns 0, and ListCBSelect passes 0 for it too.
        if (entry.idNotebook == 0) {
            ListCB->addItem(entry.Name);
            continue;
        }
        ListCB->addItem(entry.Name, entry.idNotebook);
        ListCB->setItemData(ListCB->count() - 1, qint64(entry.Color), ComboColorRole);
    }
    ListCB->setCurrentIndex(list.Selected);
    // With signals blocked nothing else records the preselected row, and ListCBSelect needs it as
    // the previous choice.
    FListRow = list.Selected;
}

qint64 TNotePropDialog::SelectedNotebook() const
{
    const QVariant id = ListCB->currentData();
    return id.isValid() ? id.toLongLong() : 0;
}

void TNotePropDialog::SelectBtnClick()
{
    if (!FIcons)
        return;
    if (PickIcon(*FIcons, FIconIndex, true, false, false, this))
        IconPB->update();
}

void TNotePropDialog::IconPBPaint(QPainter &Painter)
{
    Painter.fillRect(IconPB->rect(), palette().color(QPalette::Base));
    if (FIconIndex >= 0)
        Painter.drawPixmap(0, 0, NoteIconPixmap(FIconIndex, IconPB->width(), UseDarkTheme()));
}

void TNotePropDialog::StatusCBChange()
{
    if (FNote && Notes::NoteStatusChoiceSetsAccess(StatusCB->currentData().toInt()))
        FNote->SetAccess(ItemUserRights().NewItemAccess);
}

void TNotePropDialog::ReadOnlyCBClick()
{
    const bool networkReadOnly = FNote && FNote->NetworkReadOnly();
    const Notes::TNotePropLock lock =
        Notes::NotePropLockOf(ReadOnlyCB->isChecked(), ItemUserRights().NetworkMode, networkReadOnly);
    // The loop gives the panel's direct children one common state. The lines after it set the
    // read-only, status and notebook controls by their own flags, so they must stay after the
    // loop. Disabling Panel1 itself also disables everything inside it, whatever the single flags
    // say.
    for (QWidget *control : Panel1->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (control != StickyCB) // shows whether the note sits on the desktop; nothing here changes it
            control->setEnabled(lock.PanelControls);
    Panel1->setEnabled(lock.ReadOnlyBox);
    ReadOnlyCB->setEnabled(lock.ReadOnlyBox);
    StatusCB->setEnabled(lock.PanelControls);
    ListCB->setEnabled(lock.NotebookControls);
    ParentBtn->setEnabled(lock.NotebookControls);
}

void TNotePropDialog::ListCBSelect(int Row)
{
    // The entries are rebuilt from the item data with empty names, so the rule decides by ids and
    // rows alone. FListRow tells it which row was chosen before this one.
    std::vector<Notes::TNotePropListEntry> entries;
    for (int i = 0; i < ListCB->count(); ++i)
        entries.push_back(
            {ListCB->itemData(i).isValid() ? ListCB->itemData(i).toLongLong() : 0, QString(), 0});
    const int chosen = Notes::NotePropNotebookRowChosen(entries, Row, FListRow);
    // The rule may answer with another row than the one asked for; the box is then moved with
    // signals blocked, so the correction does not come back as a new choice.
    if (chosen != ListCB->currentIndex()) {
        QSignalBlocker block(ListCB);
        ListCB->setCurrentIndex(chosen);
    }
    FListRow = chosen;
    UpdateParentCaption();
}

// Works out the button's text and, with it, which parent still holds: the rule gets the parent's
// notebook beside the selected one, and the id it returns replaces FidParent. Calling this can
// therefore change what OK stores, not just what the button shows.
void TNotePropDialog::UpdateParentCaption()
{
    Notes::TNoteParentInput in;
    in.idParent = FidParent;
    in.SelectedNotebook = SelectedNotebook();
    in.NoteStored = FNote && FNote->IsStored();
    // The parent is loaded by id only when the list does not hold it yet. If it is still not there
    // after that, the rule is asked without Found being set here.
    if (FidParent != 0 && FNotes) {
        int index = FNotes->IndexOfItem(FidParent);
        if (index < 0) {
            FNotes->Load(QString::number(FidParent));
            index = FNotes->IndexOfItem(FidParent);
        }
        if (index >= 0) {
            TNote *parent = FNotes->Items(index);
            in.Found = true;
            in.ParentNotebook = parent->idTree();
            in.ParentSubject = parent->Title();
        }
    }
    const Notes::TNoteParentCaption caption = Notes::NoteParentCaption(in);
    FidParent = caption.idParent;
    FParentCaptionText = caption.TextNo;
    ParentBtn->setText(caption.TextNo != 0 ? LangText(caption.TextNo) : caption.Subject);
}

TTreeForm *TNotePropDialog::ParentPicker() const
{
    return FParentPicker.data();
}

void TNotePropDialog::ParentBtnClick()
{
    // The click that closed the picker by taking the focus from it must not open it again.
    if (!FNote || FParentPicker || !FPickerGuard->MayOpen())
        return;
    // The picker preselects the note's parent.
    FNote->SetidParent(FidParent);
    auto *picker = new TTreeForm(this);
    picker->Item = FNote;
    picker->ListID = qint32(SelectedNotebook());
    picker->Anchor = ParentBtn;
    picker->OnClose = [this](TTreeForm &Picker) { ParentPickerClose(Picker); };
    FParentPicker = picker;
    picker->ShowAsDropDown();
}

void TNotePropDialog::ParentPickerClose(TTreeForm &Picker)
{
    if (Picker.ModalResult == QDialog::Accepted) {
        FidParent = Picker.SelectedID;
        UpdateParentCaption();
    }
    FPickerGuard->Closed();
    // This runs inside the picker's own OnClose callback, so deleting it directly would destroy
    // the object while its code is still on the stack.
    Picker.deleteLater();
    FParentPicker = nullptr;
}

// Returns true only after the commit. The setters run before the transaction, so after a failed
// store the note object already carries the new values although the method returns false.
bool TNotePropDialog::OKBtnClick()
{
    if (!FNote)
        return false;
    Notes::TNotePropOkInput in;
    in.TitleHTML = TitleEd->SaveTagText();
    in.IconIndex = FIconIndex;
    in.StatusEntry = StatusCB->currentIndex() >= 0 ? StatusCB->currentData().toInt() : Notes::nseNone;
    TDB *db = FNote->NoteList()->DB();
    in.ServerDatabase = !GetDBServerName(db->DatabaseName()).isEmpty();
    in.ReadOnlyTicked = ReadOnlyCB->isChecked();
    in.SelectedNotebook = SelectedNotebook();
    in.idParent = FidParent;
    in.Tags = FTags;
    const Notes::TNotePropStore store = Notes::NotePropStoreOf(in);

    // A read-only note takes no changes: the mark goes first when it is switched off.
    if (!store.StatusReadOnly)
        FNote->SetStatusReadOnly(false);
    FNote->SetTitleHTML(store.TitleHTML);
    FNote->SetIconIndex(store.IconIndex);
    if (store.Status) {
        FNote->SetStatus(TItemStatus(*store.Status));
        if (store.RememberAccess) {
            ItemUserRights().NewItemAccess = FNote->ReadAccess();
            ItemUserRights().NewItemReadOnly = store.StatusReadOnly;
        }
    }
    if (store.idTree != 0)
        FNote->SetidTree(qint32(store.idTree));
    FNote->SetidParent(store.idParent);
    FNote->SetTags(store.Tags);
    FNote->SetStatusReadOnly(store.StatusReadOnly);

    try {
        // An exception from either Store leaves the block before Commit, so the note is not kept
        // without its pages.
        TWriteTransaction transaction(*db, 1);
        FNote->Store(true);
        FNote->Tabs().Store(true);
        transaction.Commit();
    } catch (const std::exception &e) {
        // The program's own exceptions carry a QString; for others what() is read as UTF-8.
        const auto *own = dynamic_cast<const Exception *>(&e);
        const QString text = own ? own->message() : QString::fromUtf8(e.what());
        if (MessageHook)
            MessageHook(text, LangText(80), MB_ICONERROR);
        else
            ShowAppMessageBox(text, LangText(80), MB_ICONERROR);
        return false;
    }
    return true;
}
