// File > Export > contacts, passwords and to-dos: the items are chosen, loaded into a list view
// (private ones only when ExportPrivate is on) and written by the format's writer.

#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/commands/impexp_common.h"
#include "exchange/importexport/commands/impexp_hooks.h"

#include "app/core/item_kind.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/utils/file_utils.h"
#include "exchange/importexport/contacts/contact_export.h"
#include "exchange/importexport/contacts/vcard_files.h"
#include "exchange/importexport/dialogs/contact_select_dialog.h"
#include "exchange/importexport/dialogs/notes_select_dialog.h"
#include "exchange/importexport/icalendar/ical_export.h"
#include "items/core/item_rows_by_id.h"
#include "items/modules/contacts.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/modules/todo_lists.h"
#include "items/views/contact_views.h"
#include "items/views/todo_view.h"
#include "items/views/tree_views.h"

#include <QApplication>

using namespace impexp;

namespace {

const QString CSVFilter = QStringLiteral("*.csv (*.csv)");

void showAllColumns(TView &View)
{
    for (int i = 0; i < View.Fields().Count(); ++i)
        View.Fields().Get(i)->SetVisible(true);
}

void hideColumns(TView &View, std::initializer_list<qint32> Ids)
{
    for (qint32 id : Ids)
        if (TField *field = View.Fields().FindField(id))
            field->SetVisible(false);
}

// Every column that holds data for some item shown; the items are dropped again.
void showFilledColumns(TItemListView &View)
{
    showAllColumns(View);
    View.DataList().LoadAll();
    View.HideEmptyFields();
    View.DataList().Clear();
}

bool collectedAddresses()
{
    return ActiveViewMode() == 4 && ImpExpHost().ShowsCollectedAddresses &&
           ImpExpHost().ShowsCollectedAddresses(ActiveForm());
}

int idCount(const QString &IDs)
{
    return int(IDs.split(u',', Qt::SkipEmptyParts).size());
}

// The lines of a multi-line text (the language layer hands them over separated by CR).
QStringList lines(int Text)
{
    return LangText(Text).split(u'\r');
}

} // namespace

bool PrepareContactExport(TContactView &Contacts, TGroupView &Groups, bool ForCSV, bool OwnFormat)
{
    if (!OwnFormat) {
        Contacts.Load(0);
        Groups.Load(0);
        showFilledColumns(Contacts);
        hideColumns(Contacts, {ContactField::Created, ContactField::LastChanged});
        showFilledColumns(Groups);
        const QStringList chosen = Settings::Contacts.ExportFields.split(u',', Qt::SkipEmptyParts);
        if (!chosen.isEmpty())
            for (int i = 0; i < Contacts.Fields().Count(); ++i) {
                TField *field = Contacts.Fields().Get(i);
                field->SetVisible(chosen.contains(QString::number(field->idField())));
            }
    }
    int flags = 1;
    TDB *db = OpenDatabase();
    const QString selection = ModuleSelection(4);
    if (OwnFormat) {
        if (!ChooseExportContacts(flags, idCount(selection) > 1))
            return false;
    } else if (!db || !ChooseContactsForExport(*db, selection, flags, &Contacts.Fields(), &Groups.Fields(),
                                               ForCSV, QApplication::activeWindow())) {
        return false;
    }
    // A CSV file holds one kind of row: with the groups chosen it holds only the groups.
    if (ForCSV && (flags & 8))
        flags = 8;
    if (!OwnFormat) {
        QStringList visible;
        for (int i = 0; i < Contacts.Fields().Count(); ++i)
            if (Contacts.Fields().Get(i)->Visible())
                visible << QString::number(Contacts.Fields().Get(i)->idField());
        Settings::Contacts.ExportFields = visible.join(u',');
    }
    TContactList &contacts = Contacts.Contacts();
    TContactList &groups = Groups.Groups();
    contacts.SetLoadPrivate(Settings::Options.ExportPrivate);
    groups.SetLoadPrivate(Settings::Options.ExportPrivate);
    if (flags & 1)
        contacts.LoadAll();
    else if (flags & 2)
        contacts.Load(ContactIDsOfSelectedGroups(*db, selection));
    else if (flags & 4)
        contacts.Load(selection);
    if (flags & 8)
        groups.LoadAll();
    else if (flags & 16)
        groups.Load(FilterCommaIDsByType(selection, itContGroup));
    Contacts.Sort();
    Groups.Sort();
    return true;
}

void FileExpContMIClick(QWidget *Owner, int Format)
{
    static const char *const filters[] = {"*.csv (*.csv)", "*.htm;*.html (*.htm *.html)", "*.rtf (*.rtf)",
                                          "*.txt (*.txt)"};
    static const char *const extensions[] = {".csv", ".htm", ".rtf", ".txt"};
    TDB *db = OpenDatabase();
    if (!db || Format < 0 || Format > 3 || !UnlockModule(4))
        return;
    SaveActive();
    TContactView contacts(db, collectedAddresses(), false);
    TGroupView groups(db);
    if (!PrepareContactExport(contacts, groups, Format == 0, false) ||
        !UnlockPrivate(itContact, contacts.Contacts()) || !UnlockPrivate(itContGroup, groups.Groups()))
        return;
    const QString file =
        AskExportFile(Owner, QString(), QLatin1String(filters[Format]), QLatin1String(extensions[Format]));
    if (file.isEmpty())
        return;
    int result = 0;
    {
        TStatusScope status(QString(), 1);
        if (Format == 1)
            result = ExportContactsToHTML(contacts, &groups, file);
        else if (Format >= 2)
            result = ExportContactsToTextFile(contacts, &groups, file);
        else if (groups.Groups().Count() == 0) {
            hideColumns(contacts, {ContactField::Access, ContactField::Attachments, ContactField::Photo});
            ExportViewToCSV(contacts, contacts.Contacts(), file);
        } else
            ExportViewToCSV(groups, groups.Groups(), file);
    }
    if (result < 0)
        return ExportFailed(Owner);
    QString counts;
    if (contacts.Contacts().Count() > 0)
        counts += ItemCountText(contacts.Contacts().Count(), itContact) + QStringLiteral("\r\n");
    if (groups.Groups().Count() > 0)
        counts += LangText(1727).replace(QStringLiteral("%d"), QString::number(groups.Groups().Count())) +
                  QStringLiteral("\r\n");
    ExportSummary(Owner, counts);
}

void FileExpContvCardMIClick(QWidget *Owner)
{
    TDB *db = OpenDatabase();
    if (!db || !UnlockModule(4))
        return;
    SaveActive();
    TContactView view(db, collectedAddresses(), false);
    int line = 0;
    if (!ImpExpDialogs().SelectItems(Owner, db, LangText(1756), lines(1773), line, false, nullptr, nullptr))
        return;
    TContactList &contacts = view.Contacts();
    contacts.SetLoadPrivate(Settings::Options.ExportPrivate);
    if (line == 1)
        contacts.Load(ModuleSelection(4));
    else
        contacts.LoadAll();
    if (!UnlockPrivate(itContact, contacts))
        return;
    const QString proposed = contacts.Count() == 1
                                 ? SanitizeFileName(contacts.Get(0)->Subject()) + QStringLiteral(".vcf")
                                 : QString();
    const QString file =
        AskExportFile(Owner, proposed, QStringLiteral("*.vcf (*.vcf)"), QStringLiteral(".vcf"));
    if (file.isEmpty())
        return;
    int count;
    {
        TStatusScope status(QString(), 1);
        count = ExportContactsToVCard(view, QString(), file);
    }
    if (count < 0)
        return ExportFailed(Owner);
    ExportSummary(Owner, ItemCountText(count, itContact));
}

bool PreparePassEntryExport(QWidget *Owner, TPassEntryView &Entries, TPassGroupView *Groups, bool OwnFormat)
{
    Entries.Load(0);
    // Several selected entries: the dialog opens on "the selected ones".
    int line = idCount(ModuleSelection(6)) > 1 ? 1 : 0;
    if (!ImpExpDialogs().SelectItems(Owner, Entries.DB(), LangText(6813), lines(1773), line, true,
                                     OwnFormat ? nullptr : &Entries.Fields(), nullptr))
        return false;
    if (Groups) {
        Groups->Groups().SetLoadPrivate(Settings::Options.ExportPrivate);
        Groups->Groups().LoadAll();
    }
    TPassEntryList &entries = Entries.PassEntries();
    entries.SetLoadPrivate(Settings::Options.ExportPrivate);
    if (line == 1)
        entries.Load(ModuleSelection(6));
    else
        entries.LoadAll();
    if (Groups && line == 1) {
        // A group none of whose entries goes along would arrive empty.
        QSet<QString> loaded;
        for (int i = 0; i < entries.Count(); ++i)
            loaded.insert(QString::number(entries.Get(i)->idItem()));
        TPassGroupList &groups = Groups->Groups();
        for (int i = groups.Count() - 1; i >= 0; --i) {
            const QStringList &members = groups.Get(i)->PassEntries();
            if (std::none_of(members.begin(), members.end(),
                             [&](const QString &id) { return loaded.contains(id); }))
                groups.Delete(i);
        }
    }
    Entries.Sort();
    return true;
}

void FileExpPassCSVMIClick(QWidget *Owner)
{
    TDB *db = OpenDatabase();
    if (!db || !UnlockModule(6))
        return;
    SaveActive();
    TPassEntryView view(db);
    if (!PreparePassEntryExport(Owner, view) || !UnlockPrivate(itPassEntry, view.PassEntries()))
        return;
    const QString file = AskExportFile(Owner, QString(), CSVFilter, QStringLiteral(".csv"));
    if (file.isEmpty())
        return;
    hideColumns(view, {891, 892});
    ExportViewToCSV(view, view.PassEntries(), file);
    ExportSummary(Owner, ItemCountText(view.PassEntries().Count(), itPassEntry));
}

bool PrepareToDoExport(QWidget *Owner, TToDoView &View, const QString &Caption, bool WithFields)
{
    View.Load(0);
    if (View.ViewMode() != 2)
        View.Load(View.SelectedID());
    showAllColumns(View);
    TToDoList &todos = View.ToDos();
    todos.LoadAll();
    View.HideEmptyFields();
    int line = 0;
    QStringList categories = View.ShowCategories();
    if (!ImpExpDialogs().SelectItems(Owner, View.DB(), Caption, lines(1760), line, false,
                                     WithFields ? &View.Fields() : nullptr, &categories))
        return false;
    View.SetShowCategories(categories);
    todos.SetLoadPrivate(Settings::Options.ExportPrivate);
    todos.Clear();
    if (line == 0)
        todos.LoadAll();
    else
        todos.Load(line == 1 ? ModuleDisplayed(2) : ModuleSelection(2));
    View.DeleteCategories();
    View.Sort();
    return true;
}

namespace {

void toDoExport(QWidget *Owner, bool Calendar)
{
    TDB *db = OpenDatabase();
    if (!db || !UnlockModule(2))
        return;
    SaveActive();
    TToDoView view(db, 3);
    if (!PrepareToDoExport(Owner, view, LangText(1758), !Calendar) || !UnlockPrivate(itToDo, view.ToDos()))
        return;
    const QString file =
        Calendar ? AskExportFile(Owner, QString(), QStringLiteral("*.ics (*.ics)"), QStringLiteral(".ics"))
                 : AskExportFile(Owner, QString(), CSVFilter, QStringLiteral(".csv"));
    if (file.isEmpty())
        return;
    int count = view.ToDos().Count();
    if (Calendar)
        count = ToDosToiCalFile(view.ToDos(), file);
    else
        ExportViewToCSV(view, view.ToDos(), file);
    ExportSummary(Owner, ItemCountText(count, itToDo));
}

} // namespace

void FileExpToDosiCalMIClick(QWidget *Owner)
{
    toDoExport(Owner, true);
}

void FileExpToDosCSVMIClick(QWidget *Owner)
{
    toDoExport(Owner, false);
}
