#include "modules/notes/note_edit_form.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "ui/common/main_window_services.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/common/last_edited_item_link.h"

#include <QPushButton>

// OK, Cancel, Delete and the close question.

namespace {

enum : int { noteStoreTxtCloseQuestion = 19430, noteStoreTxtConfirm = 82, noteStoreTxtUntitled = 410 };

} // namespace

void TNoteEditForm::applyTitleAndTags()
{
    TNote *note = Note();
    TNote *working = RichEditFrame1->Note();
    if (!note || !working || !Notes::TitleEditable(FSource, FReadOnly))
        return;
    // An untouched title line leaves the title alone (an untitled note may have taken its first
    // line meanwhile); a cleared one names the note as untitled.
    if (HeaderTEF->Modified()) {
        QString title = HeaderTEF->SaveTagText();
        if (HeaderTEF->RichViewEdit->toPlainText().trimmed().isEmpty())
            title = LangText(noteStoreTxtUntitled);
        if (title != working->TitleHTML())
            working->SetTitleHTML(title);
    }
    if (note->Tags() != working->Tags())
        working->SetTags(note->Tags());
}

void TNoteEditForm::OKBtnClick()
{
    TNote *note = Note();
    if (note && canStore()) {
        if (FFromItem && note->HasAttachments())
            StoreAttachments(note->Attachments(), false);
        // The text first: storing a changed page reads the note's stored title back.
        RichEditFrame1->SaveNote();
        applyTitleAndTags();
        RichEditFrame1->SaveNote();
        // The References tab that opened this editor for a new note links what was stored.
        LastEditedItemLink() = note->Link();
    }
    FModified = false;
    FModalResult = mrOK;
    close();
}

void TNoteEditForm::CancelBtnClick()
{
    // Cancel discards without asking.
    FModalResult = mrNo;
    close();
}

bool TNoteEditForm::FormCloseQuery()
{
    const auto result = [this] {
        switch (FModalResult) {
        case mrOK:
            return Notes::TNoteCloseResult::OK;
        case mrCancel:
            return Notes::TNoteCloseResult::Cancel;
        case mrNo:
            return Notes::TNoteCloseResult::No;
        case mrAbort:
            return Notes::TNoteCloseResult::Abort;
        default:
            return Notes::TNoteCloseResult::None;
        }
    }();
    if (FFromItem && FModalResult == mrAbort) {
        discardNewNote();
        return true;
    }
    if (!FCloseAsks)
        return true;
    const bool unsaved = FModified || HeaderTEF->Modified() || RichEditFrame1->ActiveEditor()->Modified();
    if (!Notes::AsksBeforeClose(FModal, result, unsaved && canStore()))
        return true;
    switch (ShowWindowMessageBox(this, LangText(noteStoreTxtCloseQuestion), LangText(noteStoreTxtConfirm),
                                 MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        OKBtnClick();
        return true;
    case IDNO:
        FModalResult = mrNo;
        return true;
    default:
        return false;
    }
}

void TNoteEditForm::discardNewNote()
{
    // The new note goes for good, also when its properties made it read-only; nothing more is saved.
    FSaveOnLeave = false;
    TNote *note = Note();
    if (!note || !FNotes)
        return;
    note->SetStatusReadOnly(false);
    note->Store(false);
    FNotes->DeleteItem(note, false, false);
}

void TNoteEditForm::DeleteBtnClick(Qt::KeyboardModifiers Shift)
{
    TNote *note = Note();
    if (!note || !FNotes || !DeleteBtn->isEnabled())
        return;
    const bool pageAlone = FidNote == 0 && FidNoteTab != 0;
    switch (Notes::NoteDeleteAction(FFromItem, FDeleted, pageAlone, Shift & Qt::ShiftModifier)) {
    case Notes::TNoteDeleteAction::DiscardNew:
        FModalResult = mrAbort;
        close();
        return;
    case Notes::TNoteDeleteAction::RestoreNote:
        SaveText();
        RestoreNotes(FNotes->DB(), QString::number(note->idItem()), 0);
        break;
    case Notes::TNoteDeleteAction::RestorePage:
        SaveText();
        RestoreNoteTabs(FNotes->DB(), QString::number(FidNoteTab), note->idItem());
        break;
    case Notes::TNoteDeleteAction::ToTrash:
    case Notes::TNoteDeleteAction::ForGood: {
        FSaveOnLeave = false;
        const bool toTrash = !(Shift & Qt::ShiftModifier);
        // The frame holds a copy of the note: it lets go first, so nothing writes the note back.
        RichEditFrame1->ReleaseNote();
        FNotes->DeleteItem(note, toTrash, false);
        break;
    }
    }
    if (FDeleted && MainWindowServices().CurrentModuleWindow)
        if (TSyncForm *module = MainWindowServices().CurrentModuleWindow())
            module->UpdateData();
    // Gone or back: nothing is left to ask about.
    FCloseAsks = false;
    FModalResult = mrOK;
    close();
}
