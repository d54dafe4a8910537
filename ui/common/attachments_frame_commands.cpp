// The frame's commands: adding files and folders, opening, saving and deleting attachments.

#include "ui/common/attachments_frame.h"

#include "ui/common/attachments_frame_parts.h"
#include "ui/common/attachments_logic.h"
#include "ui/common/choice_dialogs.h"
#include "ui/common/file_run_thread.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/utils/file_utils.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/window_utils.h"
#include "db/database.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_types.h"
#include "items/core/item_url.h"
#include "items/data/attachment_files.h"
#include "items/views/item_view_texts.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>

namespace {

// Adding, opening, saving and deleting start from the frame's view: a command takes the selected
// or shown attachments and passes them on one at a time to LaunchAttachment, ExportAttachment or
// the list. Questions and file names come from dialogs, or from AttachmentsFrameHooks where a hook
// is installed. Whether a change goes straight to the database or stays in the list depends on
// FStoreInDB; in the second case the host hears of it through OnDataChange or OnDelete. Opening
// and saving hold off reloads with THold, because they keep attachment pointers while dialogs are
// up.
constexpr int txtErrorCaption = 80;
constexpr int txtConfirmCaption = 82;
constexpr int txtDeleteMessageFiles = 2309;
constexpr int txtDeleteFiles = 2303;
constexpr int txtStoringFiles = 2305;
constexpr int txtMissingLink = 2321;
constexpr int txtAddFilesAs = 2322;
constexpr int txtAddFilesGroup = 2323;
constexpr int txtAddFilesOptions = 2324;
constexpr int txtOpenPreset = 2325;
constexpr int txtRunsCode = 2326;
constexpr int txtRunsCodeCaption = 2327;

bool IsCalendarExtension(const QString &ext)
{
    return ext == ".ics" || ext == ".ical" || ext == ".ifb" || ext == ".icalendar" || ext == ".vcs";
}

// Gives the last extension with its dot, so "Report.PDF" yields ".pdf" and "a.tar.gz" yields
// ".gz". A name without an extension yields an empty string, which matches none of the special
// types tested by the callers.
QString LowerExtension(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix.isEmpty() ? QString() : u'.' + suffix;
}

// Files that run code start only when the user says so.
bool ConfirmRunning(const QString &fileName, const QString &shownName, QWidget *control)
{
    if (!FileRunsCode(fileName))
        return true;
    // No is the default button, so pressing Enter without reading does not start the file. Only a
    // clear Yes returns true; closing the box counts as a refusal.
    return ShowWindowMessageBox(control, LangText(txtRunsCode).replace(QStringLiteral("%s"), shownName),
                                LangText(txtRunsCodeCaption),
                                MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

} // namespace

QString AskAttachmentSaveName(QWidget *Owner, const QString &Proposal, const QString &DefaultExtension)
{
    if (AttachmentsFrameHooks.AskSaveFileName)
        return AttachmentsFrameHooks.AskSaveFileName(Owner, Proposal, DefaultExtension);
    QFileDialog dialog(Owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt appends this suffix only when the user types a name without one.
    dialog.setDefaultSuffix(DefaultExtension);
    dialog.selectFile(Proposal);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

QStringList AskAttachmentOpenNames(QWidget *Owner, const QString &Preset)
{
    if (AttachmentsFrameHooks.AskOpenFileNames)
        return AttachmentsFrameHooks.AskOpenFileNames(Owner, Preset);
    QFileDialog dialog(Owner);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (!Preset.isEmpty())
        dialog.selectFile(Preset);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

// Failure has three forms here: no hook installed, a hook that returns false, or an Exception. An
// exception whose text is "Cancel" means the user backed out and is not reported; other messages
// are shown.
bool DecryptAttachmentToFile(TAttachment &Attachment, const QString &FileName, QWidget *Control)
{
    bool ok = false;
    try {
        ok = AttachmentsFrameHooks.Decrypt && AttachmentsFrameHooks.Decrypt(Attachment, FileName, Control);
    } catch (const Exception &e) {
        if (e.message() != QStringLiteral("Cancel"))
            ShowWindowMessageBox(Control, e.message(), LangText(txtErrorCaption), MB_OK | MB_ICONERROR);
    }
    // A failed decryption may have written part of its output, so the target is removed and
    // callers never find a half-finished file there.
    if (!ok)
        QFile::remove(FileName);
    return ok;
}

// Checks run from the most special case to the general one: link, calendar entry, stored mail,
// then a temporary copy, decrypted first for ".pgp". A false result makes OpenBtnClick stop with
// the rest of the selection.
bool LaunchAttachment(TAttachment &Attachment, bool ReadOnly, QWidget *Control)
{
    const QString name = Attachment.FileName();
    TAttachmentList *list = Attachment.List();
    // The list's parent wins; the attachment's own parent is used only when the list has none (0).
    // The type is then looked up only for positive ids.
    const qint64 idParent = list->idParent() != 0 ? list->idParent() : Attachment.idParent();
    const bool parentIsMessage = idParent > 0 && ItemTypeOfID(idParent) == itMessage;
    // In a message, a name with a folder part does not count as a link. It falls through to the
    // copy branch, where only the bare file name is used.
    if (HasFolderPart(name) && !parentIsMessage) {
        // Only links that are file paths are tested for existence; other links go straight on to
        // the question about running code.
        if (IsFilePathLink(name) && !QFileInfo::exists(name)) {
            if (ShowWindowMessageBox(Control, LangText(txtMissingLink).replace(QStringLiteral("%s"), name),
                                     LangText(txtErrorCaption), MB_YESNO | MB_ICONERROR) == IDYES)
                if (auto *frame = dynamic_cast<TAttachmFilesFrame *>(Control))
                    frame->DeleteMissingLink(&Attachment);
            // After DeleteMissingLink the attachment is out of the list, so Attachment must not be
            // used again. The message above could still use name because it is a copy of the
            // string.
            return false;
        }
        if (!ConfirmRunning(name, name, Control))
            return false;
        TFileRunThread::Create(list->DB(), name, Attachment.idAttachment(), false, false);
        return true;
    }
    const QString ext = LowerExtension(name);
    if (IsCalendarExtension(ext) && parentIsMessage && AttachmentsFrameHooks.ImportIcs)
        return AttachmentsFrameHooks.ImportIcs(Attachment);
    if (ext == ".eml" && AttachmentsFrameHooks.ShowMessageWindow)
        return AttachmentsFrameHooks.ShowMessageWindow(Attachment);
    QString bare = QFileInfo(name).fileName();
    // The decrypted copy is the plain file: its own type picks the program that shows it.
    if (ext == ".pgp" && bare.size() > 4)
        bare.chop(4);
    const QString copy = AttachmentCopyFileName(bare);
    if (ext == ".pgp") {
        if (!DecryptAttachmentToFile(Attachment, copy, Control))
            return false;
    } else {
        StoreAttachmentToFile(Attachment, copy);
    }
    // The copy is the user's document, never a program of its own.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The question is asked about the copy, whose name has lost ".pgp", so an encrypted program is
    // recognised by its inner type. On refusal the copy is deleted, since no run thread will look
    // after it.
    if (!ConfirmRunning(copy, QFileInfo(copy).fileName(), Control)) {
        QFile::remove(copy);
        return false;
    }
    TFileRunThread::Create(list->DB(), copy, Attachment.idAttachment(), true, ReadOnly);
    return true;
}

// A link outside the temporary folder returns silently, as its file already lies on disk. For a
// name inside that folder only the file part is proposed.
void ExportAttachment(TAttachment &Attachment, bool Decrypt, QWidget *Frame)
{
    QString proposal = Attachment.FileName();
    const bool inTemp = IsInTempFolder(proposal);
    if (HasFolderPart(proposal) && !inTemp)
        return;
    if (inTemp)
        proposal = QFileInfo(proposal).fileName();
    // With "report.pdf.pgp" the proposal becomes "report.pdf", and the default extension passed to
    // the dialog is then "pdf" rather than "pgp".
    if (Decrypt)
        proposal.chop(4);
    const QString target =
        AskAttachmentSaveName(Frame, SanitizeFileName(proposal), QFileInfo(proposal).suffix());
    if (target.isEmpty())
        return;
    if (Decrypt)
        DecryptAttachmentToFile(Attachment, target, Frame);
    else
        StoreAttachmentToFile(Attachment, target);
}

// A parent held in memory gets its change date set directly and takes precedence. Otherwise the
// stored item is touched by id, and a parent that has no id yet is left alone.
void TAttachmFilesFrame::TouchParent()
{
    if (FParent)
        FParent->SetLastChanged(NowDateTime());
    else if (FStoreInDB && FidParent > 0)
        TouchItem(*FDB, FidParent, false);
}

// A file whose name and size both match an entry is skipped without a message, so dropping the
// same file twice adds it once. A nonzero PageId ties the attachment to a page, for example
// "cid:12" for page 12.
void AddAttachmentFromFile(TAttachmentList &List, const QString &FileName, qint64 PageId, bool StoreInDB)
{
    const QFileInfo info(FileName);
    if (List.IndexOfAttachment(info.fileName(), info.size()) >= 0)
        return;
    TAttachment *attachment = List.AddNew();
    try {
        if (PageId != 0)
            attachment->SetCID(QStringLiteral("cid:") + QString::number(PageId));
        if (StoreInDB) {
            StoreAttachmentFromFile(*attachment, FileName);
        } else {
            // Without database storage the whole file is read into memory and stays with the list
            // entry.
            QFile file(FileName);
            if (!file.open(QIODevice::ReadOnly))
                throw Exception(file.errorString() + QStringLiteral(": ") + FileName);
            attachment->SetFileName(info.fileName());
            attachment->SetLastChanged(NowDateTime());
            attachment->SetData(file.readAll());
        }
    } catch (...) {
        // The entry was added before its content could be read. Removing the last one relies on
        // AddNew appending at the end; entries from earlier files stay.
        List.Delete(List.Count() - 1);
        throw;
    }
}

void TAttachmFilesFrame::AddStoredFile(const QString &FileName)
{
    AddAttachmentFromFile(Attachments(), FileName, NoteTabID, FStoreInDB);
}

void TAttachmFilesFrame::AddFiles(const QString &Files, bool Focus)
{
    if (Files.isEmpty() && !Focus)
        return;
    AddFiles(SplitFileCommaText(Files), -1, Focus);
}

// A ForceLink of -1, as the other overload and the add command pass, leaves the choice between
// copies and links to StoreOrLinkDecision, which may answer that the user must be asked. Without a
// database nothing happens at all.
void TAttachmFilesFrame::AddFiles(const QStringList &Files, int ForceLink, bool Focus)
{
    if (!FDB)
        return;
    TAddMode mode = StoreOrLinkDecision(ForceLink, FidParent, FForTemplate, ParentIsMessage(),
                                        AllFilesInTempFolder(Files));
    bool cancelled = false;
    if (mode == TAddMode::Ask) {
        int index = 0;
        // The first option, index 0, is preselected and stores copies; index 1 stores links. The
        // option texts arrive as one string separated by carriage returns.
        if (ChooseRadioOption(this, LangText(txtAddFilesAs), QString(), LangText(txtAddFilesGroup),
                              LangText(txtAddFilesOptions).split(u'\r'), index))
            mode = index == 1 ? TAddMode::StoreLinks : TAddMode::StoreCopies;
        else
            cancelled = true;
    }
    if (!cancelled) {
        // This must come before anything is stored, because files then reach the database at once
        // while the module's edits may still be pending.
        if (FStoreInDB && AttachmentsFrameHooks.SaveCurrentModuleData)
            AttachmentsFrameHooks.SaveCurrentModuleData();
        TAttachmentList &list = Attachments();
        if (mode == TAddMode::StoreCopies) {
            OpenStatusWithText(QString(), LangText(txtStoringFiles), false);
            // The destructor closes the status window on every way out of this block, including an
            // exception from a file that cannot be read.
            struct Close
            {
                ~Close() { CloseStatus(); }
            } close;
            for (const QString &name : Files) {
                const QFileInfo info(name);
                if (info.isDir()) {
                    // A folder contributes the files directly inside it, hidden ones included and
                    // in name order. Its subfolders are not entered.
                    const QFileInfoList entries =
                        QDir(name).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
                    for (const QFileInfo &entry : entries)
                        AddStoredFile(entry.absoluteFilePath());
                } else {
                    AddStoredFile(name);
                }
            }
        } else {
            // One transaction spans all the links, so a failure partway leaves none of them in the
            // database.
            if (FStoreInDB)
                FDB->StartTransaction(1);
            try {
                for (const QString &name : Files) {
                    TAttachment *attachment = list.AddNew();
                    attachment->SetFileName(name);
                    attachment->SetLastChanged(NowDateTime());
                    if (NoteTabID != 0)
                        attachment->SetCID(QStringLiteral("cid:") + QString::number(NoteTabID));
                    if (FStoreInDB)
                        StoreAttachment(*attachment, true);
                }
                if (FStoreInDB)
                    FDB->CommitTransaction(1);
            } catch (...) {
                if (FStoreInDB)
                    FDB->RollbackTransaction(1);
                throw;
            }
        }
        if (!FStoreInDB && OnDataChange)
            OnDataChange();
        if (!FForTemplate)
            TouchParent();
    }
    // Runs after a cancelled choice too, so the view is refreshed in either case.
    UpdateAttachments();
    if (Focus)
        BringWindowToFront(window());
}

void TAttachmFilesFrame::AddBtnClick()
{
    const QStringList files =
        AskAttachmentOpenNames(this, ParentIsMessage() ? QString() : LangText(txtOpenPreset));
    if (!files.isEmpty())
        AddFiles(files, -1, true);
}

void TAttachmFilesFrame::OpenBtnClick()
{
    // The dialogs opened below let events through, and a change alert could otherwise reload the
    // list and free the attachments still waiting in the loop.
    const THold hold(*this);
    try {
        for (TAttachment *attachment : SelectedAttachments())
            if (!LaunchAttachment(*attachment, FReadOnly, this))
                break;
    } catch (const Exception &) {
        // Opening fails quietly: the user sees that nothing opened.
    }
}

// Needs no code of its own, since LaunchAttachment decides on decryption by the ".pgp" extension.
void TAttachmFilesFrame::DecrOpenClick()
{
    OpenBtnClick();
}

void TAttachmFilesFrame::SaveAsBtnClick()
{
    const THold hold(*this);
    for (TAttachment *attachment : SelectedAttachments())
        ExportAttachment(*attachment, false, this);
}

void TAttachmFilesFrame::DecrSaveAsClick()
{
    const THold hold(*this);
    for (TAttachment *attachment : SelectedAttachments())
        ExportAttachment(*attachment, true, this);
}

// Goes through the attachments as shown, regardless of selection, and asks for a name for each one
// that ExportAttachment accepts.
void TAttachmFilesFrame::SaveAsAll()
{
    const THold hold(*this);
    for (TAttachment *attachment : ShownAttachments())
        ExportAttachment(*attachment, false, this);
}

void TAttachmFilesFrame::DeleteMissingLink(TAttachment *Attachment)
{
    // The selection is cleared first because DeleteBtnClick deletes everything selected, and here
    // it runs without asking. Only the missing link may be selected at that point.
    if (AttachmentViewMode == 2)
        FilesVT->clearSelection();
    else
        FilesLV->clearSelection();
    SelectAttachment(Attachment);
    FDeleteNotConfirm = true;
    DeleteBtnClick();
    UpdateAttachments();
}

void TAttachmFilesFrame::DeleteBtnClick()
{
    if (!FDeleteNotConfirm) {
        const int text = ParentIsMessage() || FForTemplate ? txtDeleteMessageFiles : txtDeleteFiles;
        if (ShowWindowMessageBox(this, LangText(text), LangText(txtConfirmCaption),
                                 MB_YESNO | MB_ICONQUESTION) != IDYES) {
            FDeleteNotConfirm = false;
            return;
        }
    }
    TAttachmentList &list = Attachments();
    for (TAttachment *attachment : SelectedAttachments()) {
        // The index is searched afresh for each attachment, because a deletion shifts the later
        // ones: after removing index 1, the former index 2 is at 1. The break matters too, as the
        // list has just changed under the loop.
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i) == attachment) {
                DeleteAttachment(list, i, false);
                break;
            }
    }
    UpdateAttachments();
    // With database storage the deletion is already done there. Otherwise the host is told,
    // through OnDelete if set and through OnDataChange only as a substitute, never both.
    if (!FStoreInDB) {
        if (OnDelete)
            OnDelete();
        else if (OnDataChange)
            OnDataChange();
    }
    TouchParent();
    // The waiver of the question holds for one deletion only, so the next one asks again.
    FDeleteNotConfirm = false;
}
