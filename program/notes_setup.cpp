#include "program/notes_setup.h"

#include "program/notes_status_setup.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "items/core/attachments.h"
#include "items/modules/notes.h"
#include "mail/model/mail_account_list.h"
#include "ui/common/table_pictures.h"
#include "ui/richtext/editor/editor_services.h"
#include "exchange/importexport/notes_html/note_export.h"
#include "exchange/importexport/notes_html/note_import.h"
#include "modules/notes/notes_form.h"
#include "modules/notes/notes_services.h"
#include "ui/main/main_form.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_keys_hooks.h"

#include <QApplication>
#include <QPalette>
#include <QStringList>

namespace {

constexpr int NotesModule = 3;

std::unique_ptr<TSyncForm> createNotesForm(QWidget *Parent)
{
    TMainForm *main = MainForm();
    return std::make_unique<TNotesForm>(main ? &main->Database() : nullptr, Parent);
}

// The pictures the link and tag lists of a text editor show beside each item, numbered as the
// program numbers its item pictures; drawn for the background the lists will have.
QVector<QImage> itemListPictures()
{
    const bool dark = QApplication::palette().color(QPalette::Base).lightness() < 128;
    QVector<QImage> pictures;
    for (int i = 0; i <= TablePicture::picFollowUpDone; ++i)
        pictures << TableIconPixmap(i, dark).toImage();
    return pictures;
}

// What the text editor of the notes (and of every note editor window) asks of the program: the
// private pages hidden with the notes module's private items, mail bodies made of notes, and the
// item pictures of its lists.
void installEditorFrameServices()
{
    TEditorFrameServices &services = EditorFrameServices();
    services.HidePrivateNotes = [] { return PrivateHiddenInModule[NotesModule]; };
    services.HasDefaultMailAccount = [](TDB *DB) {
        return DB && DB->Connected() && ReadDefaultMailAccountId(DB) != 0;
    };
    services.NotesToMailBody = [](TDB *DB, const QString &NoteIDs, const QString &PageIDs, bool AsHTML,
                                  TAttachmentList *Attachments) {
        TAttachmentList none(DB, 0);
        return NotesToMailBody(DB, NoteIDs, PageIDs, AsHTML, Attachments ? *Attachments : none, false);
    };
    services.ItemListPictures = [] { return itemListPictures(); };
}

} // namespace

void InstallNotesModuleServices()
{
    RegisterModuleForm(NotesModule, createNotesForm);
    InstallNotesStatusServices();
    installEditorFrameServices();
    TNotesServices &services = NotesServices();
    services.SetStatusPanelText = [](int Panel, const QString &Text) {
        if (TMainForm *main = MainForm())
            main->SetStatusPanelText(Panel, Text);
    };
    services.ImportNoteTextFiles = [](TDB *DB, QStringList &Files, qint32 idTree) {
        return ImportNoteTextFiles(DB, Files, 0, 0, idTree);
    };
    services.ExportNotesToFile = [](TNoteList &Notes, const QString &FileName) {
        return ExportNotesToFile(Notes, FileName, false);
    };
    // A tag's cross on the header's strip: the note loses the tag and is stored at once.
    services.RemoveTag = [](TNote &Note, const QString &Tag) {
        if (Note.ReadOnly() || !Note.HasTag(Tag))
            return false;
        Note.RemoveTag(Tag);
        Note.Store(false);
        return true;
    };
    // The mouse's and the keyboard's back and forward buttons while the notes show.
    MainKeyHooks().NotesHistoryStep = [](TSyncForm *Form, bool Forward) {
        if (auto *notes = qobject_cast<TNotesForm *>(Form))
            Forward ? notes->NavFwdBtnClick() : notes->NavBackBtnClick();
    };
}
