// File > Export > notes: one document through a save dialog, or one file per note (or page) into
// a chosen folder with generated names and the overwrite question.

#include "exchange/importexport/commands/export_names.h"
#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/commands/impexp_common.h"
#include "exchange/importexport/commands/impexp_hooks.h"

#include "app/core/item_kind.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "exchange/importexport/dialogs/notes_select_dialog.h"
#include "exchange/importexport/notes_html/note_export.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/views/tree_views.h"

#include <QFileInfo>

using namespace impexp;

namespace {

const char *const Extensions[] = {".htm", ".rtf", ".txt", ".docx"};
const char *const Filters[] = {"*.htm;*.html (*.htm *.html)", "*.rtf (*.rtf)", "*.txt (*.txt)",
                               "*.docx (*.docx)"};

struct TNoteChoice
{
    bool Headers = false;
    bool AsOne = false;
    bool SplitPages = false;
    int Naming = 0;
};

// Keeps of the note only its current page: the one recorded as selected, else the first.
void keepCurrentPage(TNote &Note)
{
    TNoteTabList &tabs = Note.Tabs();
    if (tabs.Count() <= 1)
        return;
    int keep = tabs.IndexOfItem(Note.SelectedTab());
    if (keep < 0)
        keep = 0;
    for (int i = tabs.Count() - 1; i >= 0; --i)
        if (i != keep)
            tabs.Delete(i);
}

// The overwrite state of one folder run.
struct TOverwriteRun
{
    bool OverwriteAll = false;
    bool SkipAll = false;
};

// Writes the notes of Work into File unless the user keeps an existing file. The number written,
// 0 when skipped, -1 when cancelled or failed.
int writeOne(QWidget *Owner, TNoteList &Work, const QString &File, bool Headers, TOverwriteRun &Run)
{
    // The exclusive creation is the existence check: a file that appears between the name being
    // chosen and the write is asked about like any other.
    if (Run.OverwriteAll || CreateFileExclusively(File))
        return ExportNotesToFile(Work, File, Headers);
    if (Run.SkipAll)
        return 0;
    const QString text = LangText(8822).replace(QStringLiteral("%s"), QFileInfo(File).fileName());
    switch (ImpExpDialogs().Overwrite(Owner, text)) {
    case TOverwriteAnswer::Yes:
        return ExportNotesToFile(Work, File, Headers);
    case TOverwriteAnswer::No:
        return 0;
    case TOverwriteAnswer::NoToAll:
        Run.SkipAll = true;
        return 0;
    case TOverwriteAnswer::YesToAll:
        Run.OverwriteAll = true;
        return ExportNotesToFile(Work, File, Headers);
    case TOverwriteAnswer::Cancel:
        break;
    }
    return -1;
}

} // namespace

bool PrepareNoteExport(TNoteView &View, bool &Headers, bool &AsOne, bool &SplitPages, int &Naming,
                       bool OwnFormat)
{
    int scope = 2;
    bool allPages = true;
    if (!ChooseNotesForExport(scope, allPages, Headers, AsOne, SplitPages, Naming, OwnFormat))
        return false;
    TNoteList &notes = View.Notes();
    notes.SetLoadPrivate(Settings::Options.ExportPrivate);
    if (scope == 2)
        notes.LoadAll();
    else
        notes.Load(scope == 1 ? ModuleDisplayed(3) : ModuleSelection(3));
    View.Load(0);
    View.Sort();
    notes.LoadTabs(true);
    if (scope == 0 && !allPages)
        for (int i = 0; i < notes.Count(); ++i)
            keepCurrentPage(*notes.Items(i));
    return true;
}

void FileExpNotesMIClick(QWidget *Owner, int Format)
{
    TDB *db = OpenDatabase();
    if (!db || Format < 0 || Format > 3 || !UnlockModule(3))
        return;
    SaveActive();
    TNoteView view(db, false);
    TNoteChoice choice;
    if (!PrepareNoteExport(view, choice.Headers, choice.AsOne, choice.SplitPages, choice.Naming, false))
        return;
    TNoteList &notes = view.Notes();
    if (!UnlockPrivate(itNote, notes))
        return;
    TNoteTreeInfoList trees(db);
    trees.Load();
    TNoteExportNames names(choice.Naming, QString(), QString());
    names.SetTrees(&trees);
    const QString extension = QLatin1String(Extensions[Format]);

    const bool onePage = notes.Count() == 1 && notes.Items(0)->Tabs().Count() == 1;
    const bool oneDocument =
        choice.AsOne || (!choice.SplitPages && notes.Count() == 1) || (choice.SplitPages && onePage);
    if (oneDocument) {
        QString proposed;
        if (choice.SplitPages && !choice.AsOne && onePage)
            proposed = names.NotePageExportFileName(*notes.Items(0)->Tabs().Items(0), notes);
        else if (notes.Count() == 1)
            proposed = names.NoteExportFileName(*notes.Items(0));
        const QString file = AskExportFile(Owner, proposed, QLatin1String(Filters[Format]), extension);
        if (file.isEmpty())
            return;
        int count;
        {
            TStatusScope status(QString(), 1);
            count = ExportNotesToFile(notes, file, choice.Headers);
        }
        if (count < 0)
            return ExportFailed(Owner);
        return ExportSummary(Owner, ItemCountText(count, itNote));
    }

    const QString folder = AskExportFolder(Owner);
    if (folder.isEmpty())
        return;
    names.SetFolder(folder);
    names.SetExtension(extension);
    TOverwriteRun run;
    int total = 0;
    int result = 0;
    {
        TStatusScope status(QString(), notes.Count());
        for (int i = 0; i < notes.Count() && result >= 0; ++i) {
            TNote &note = *notes.Items(i);
            const int files = choice.SplitPages ? note.Tabs().Count() : 1;
            for (int page = 0; page < files && result >= 0; ++page) {
                TNoteList work(db);
                TNote *copy = static_cast<TNote *>(work.AddNew());
                copy->Assign(note, true);
                QString file;
                if (choice.SplitPages) {
                    for (int other = copy->Tabs().Count() - 1; other >= 0; --other)
                        if (other != page)
                            copy->Tabs().Delete(other);
                    file = names.ClaimExportFileName(
                        names.NotePageExportFileName(*note.Tabs().Items(page), notes));
                } else {
                    file = names.ClaimExportFileName(names.NoteExportFileName(note));
                }
                result = writeOne(Owner, work, file, choice.Headers, run);
                if (result >= 0) {
                    total += result;
                    names.SetCounter(names.Counter() + 1);
                }
                if (StatusCancelled())
                    result = -1;
            }
            StatusStep();
        }
    }
    if (result < 0)
        return ExportFailed(Owner);
    ExportSummary(Owner, ItemCountText(total, choice.SplitPages ? itNoteTab : itNote));
}
