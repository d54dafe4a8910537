/*
 * Adds the range, style and option controls for to-dos, notes, contacts, Today and passwords to
 * the shared print dialog, and runs each of them from opening to output. A Run function calls
 * Prepare, which shows the saved settings, and then opens the dialog; a cancelled one returns
 * before settings are stored. Otherwise the choices go into a TPrintJob, the views it points to
 * are loaded with the chosen ids, and the builder turns the job into a report for Finish. The
 * field choosers work directly on the field lists of those views, which is why a view handed to a
 * dialog is created before it.
 */
#include "reports/dialogs/print_dialogs.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "exchange/importexport/dialogs/select_dialogs.h"
#include "items/core/item_list.h"
#include "items/modules/contact_field_ids.h"
#include "items/views/contact_views.h"
#include "items/views/todo_view.h"
#include "items/views/tree_views.h"
#include "reports/dialogs/print_target.h"
#include "reports/engine/report.h"
#include "ui/common/category_picker.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The contacts' photo and the groups' notes are printable though no list shows them as columns.
void addPrintableField(TFieldList &Fields, qint32 Id)
{
    // A field that is already listed keeps its visibility. A new one starts hidden, so it is
    // printed only if it is switched on later.
    if (Fields.IndexOfField(Id) >= 0)
        return;
    TField *field = Fields.AddNew();
    field->SetidField(Id);
    field->SetVisible(false);
}

// The range group of the dialogs that print all items or the selected ones.
void addAllOrSelected(QGroupBox *Group, QVBoxLayout *Layout, QRadioButton *&All, int AllText,
                      QRadioButton *&Selected, int SelectedText)
{
    // All and Selected are references to the dialog's own pointers, so the buttons made here end
    // up in its members. Both have the same parent, which makes them exclude each other.
    All = NewTextControl<QRadioButton>(Group, "AllRB", AllText);
    All->setChecked(true);
    Selected = NewTextControl<QRadioButton>(Group, "SelectedRB", SelectedText);
    Layout->addWidget(All);
    Layout->addWidget(Selected);
    Layout->addStretch();
}

QString printedIds(const TPrintSource &Source, bool All)
{
    return All ? Source.Displayed : Source.Selection;
}

// Loads the ids into the view's list (private items only when they may leave the program) and
// sorts it.
void loadPrinted(TItemListView &View, const QString &Ids)
{
    // Set before the load it is meant for. printableCount sets the same option, so the count shown
    // in the dialog follows the same rule as the printed list.
    View.DataList().SetLoadPrivate(Settings::Options.ExportPrivate);
    if (!Ids.isEmpty())
        View.DataList().Load(Ids);
    View.Sort();
}

// How many items of Ids the view's list would print.
int printableCount(TItemListView &View, const QString &Ids)
{
    // An empty selection counts as 0 without a load.
    if (Ids.isEmpty())
        return 0;
    View.DataList().SetLoadPrivate(Settings::Options.ExportPrivate);
    View.DataList().Load(Ids);
    // Counts the rows that were loaded, not the ids in the text, so an id that yields no row in
    // this view is left out. The view's earlier rows are not to be relied on afterwards, so
    // callers pass one kept for counting.
    return View.DataList().Count();
}

// Builds through Build and previews or prints; nothing without a builder.
void finishJob(TPrintDialogBase &Dialog, const TPrintBuilder &Build, const TPrintJob &Job, int ReportText)
{
    // The report lives until Finish returns, because Finish is what prepares or previews it. The
    // views named in Job belong to the caller and have to last just as long.
    TReport report;
    Build(report, Job);
    Dialog.Finish(report, ReportText);
}

} // namespace

// To-dos.

TPrintToDosDialog::TPrintToDosDialog(QWidget *Owner, TDB *DB, TFieldList *Fields)
    : TPrintDialogBase(Owner, Settings::ToDos.PrintDate, Settings::ToDos.PrintPageNum), FDB(DB),
      FFields(Fields)
{
    setObjectName(QStringLiteral("PrintToDosDialog"));
    addAllOrSelected(GroupBox3, RangeLayout, AllRB, 1791, SelectedRB, 1752);
    FieldsBtn = NewTextControl<QPushButton>(GroupBox4, "FieldsBtn", 1762);
    CategoriesBtn = NewTextControl<QPushButton>(GroupBox4, "CategoriesBtn", 1794);
    HideEmptyFieldCB = NewTextControl<QCheckBox>(GroupBox4, "HideEmptyFieldCB", 1759);
    BGColorsCB = NewTextControl<QCheckBox>(GroupBox4, "BGColorsCB", 1785);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FieldsBtn);
    buttons->addWidget(CategoriesBtn);
    OptionsLayout->addLayout(buttons);
    OptionsLayout->addWidget(HideEmptyFieldCB);
    OptionsLayout->addWidget(BGColorsCB);
    connect(FieldsBtn, &QPushButton::clicked, this, &TPrintToDosDialog::FieldsBtnClick);
    connect(CategoriesBtn, &QPushButton::clicked, this, &TPrintToDosDialog::CategoriesBtnClick);
}

void TPrintToDosDialog::Prepare(bool ToDoGiven)
{
    FormShow();
    // A checked radio button in an exclusive group cannot be unchecked directly, only by checking
    // another. Setting both buttons works for either value: with PrintAll false this line checks
    // SelectedRB and thereby clears AllRB, with PrintAll true the next line does the reverse.
    SelectedRB->setChecked(!Settings::ToDos.PrintAll);
    AllRB->setChecked(Settings::ToDos.PrintAll);
    // The box says hide while the setting says print, so the value is turned round here and again
    // in StoreSettings: PrintEmptyFields true shows as an unticked box.
    HideEmptyFieldCB->setChecked(!Settings::ToDos.PrintEmptyFields);
    BGColorsCB->setChecked(Settings::ToDos.PrintBgColor);
    // With one to-do given there is no range to choose. The buttons still show the saved choice,
    // so StoreSettings writes it back unchanged.
    GroupBox3->setEnabled(!ToDoGiven);
}

void TPrintToDosDialog::StoreSettings()
{
    Settings::ToDos.PrintAll = AllRB->isChecked();
    Settings::ToDos.PrintEmptyFields = !HideEmptyFieldCB->isChecked();
    Settings::ToDos.PrintBgColor = BGColorsCB->isChecked();
    StoreCommon();
}

void TPrintToDosDialog::FieldsBtnClick()
{
    // The list may be missing; the button then does nothing. Otherwise the chooser gets the
    // caller's list itself, not a copy.
    if (FFields)
        ChooseFieldsDialog(*FFields, this);
}

void TPrintToDosDialog::CategoriesBtnClick()
{
    PickCategories(FDB, Categories);
}

void RunPrintToDosDialog(const TPrintSource &Source, qint64 ToDoId, const TPrintBuilder &Build)
{
    // Created before the dialog and kept to the end: the dialog holds a pointer to its fields, and
    // later the job points to the view.
    TToDoView view(Source.DB, 3);
    view.Load(0);
    TPrintToDosDialog dialog(Source.Owner, Source.DB, &view.Fields());
    // Gives the category picker its starting value; the result is read back from the same member
    // once the dialog is accepted.
    dialog.Categories = view.ShowCategories();
    dialog.Prepare(ToDoId != 0);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return;
    dialog.StoreSettings();
    TPrintJob job;
    job.DB = Source.DB;
    // A given to-do wins over the radio buttons: id 42 gives "42". With 0 the ids come from the
    // displayed items or the selection.
    job.Ids = ToDoId ? QString::number(ToDoId) : printedIds(Source, dialog.AllRB->isChecked());
    job.Organiser = dialog.Organiser();
    job.View = &view;
    job.Categories = dialog.Categories;
    // The chosen categories reach the view before its items are loaded; DeleteCategories follows
    // once the list is filled and sorted.
    view.SetShowCategories(dialog.Categories);
    loadPrinted(view, job.Ids);
    view.DeleteCategories();
    finishJob(dialog, Build, job, 122);
}

// Notes.

TPrintNotesDialog::TPrintNotesDialog(QWidget *Owner)
    : TPrintDialogBase(Owner, Settings::Notes.PrintDate, Settings::Notes.PrintPageNum)
{
    setObjectName(QStringLiteral("PrintNotesDialog"));
    AllRB = NewTextControl<QRadioButton>(GroupBox3, "AllRB", 1791);
    AllRB->setChecked(true);
    SelectedRB = NewTextControl<QRadioButton>(GroupBox3, "SelectedRB", 1765);
    AllLeafsCB = NewTextControl<QCheckBox>(GroupBox3, "AllLeafsCB", 1763);
    AllLeafsCB->setChecked(true);
    SelTextRB = NewTextControl<QRadioButton>(GroupBox3, "SelTextRB", 1766);
    RangeLayout->addWidget(AllRB);
    RangeLayout->addWidget(SelectedRB);
    auto *leafs = new QHBoxLayout;
    // Indents the box under SelectedRB, the choice it belongs to.
    leafs->addSpacing(20);
    leafs->addWidget(AllLeafsCB);
    RangeLayout->addLayout(leafs);
    RangeLayout->addWidget(SelTextRB);
    RangeLayout->addStretch();
    HeadersCB = NewTextControl<QCheckBox>(GroupBox4, "HeadersCB", 3817);
    HeadersCB->setChecked(true);
    LeafsOnPagesCB = NewTextControl<QCheckBox>(GroupBox4, "LeafsOnPagesCB", 3824);
    OptionsLayout->addWidget(HeadersCB);
    OptionsLayout->addWidget(LeafsOnPagesCB);
    for (QRadioButton *button : {AllRB, SelectedRB, SelTextRB})
        connect(button, &QRadioButton::toggled, this, &TPrintNotesDialog::AllRBClick);
}

void TPrintNotesDialog::Prepare(bool NoteGiven)
{
    FormShow();
    // Range 0 needs no branch, since the constructor has already checked AllRB. With a note given
    // the whole group is switched off and the saved range is not shown.
    if (NoteGiven) {
        GroupBox3->setEnabled(false);
    } else if (Settings::Notes.PrintRange == 1) {
        SelectedRB->setChecked(true);
    } else if (Settings::Notes.PrintRange == 2) {
        SelTextRB->setChecked(true);
    }
    HeadersCB->setChecked(Settings::Notes.PrintHeaders);
    LeafsOnPagesCB->setChecked(Settings::Notes.PrintLeafsOnPages);
    AllLeafsCB->setChecked(Settings::Notes.PrintAllLeafs);
    // The toggled signal comes only when a button changes. With range 0 none does, and without
    // this call AllLeafsCB would stay enabled beside AllRB.
    AllRBClick();
}

void TPrintNotesDialog::AllRBClick()
{
    AllLeafsCB->setEnabled(SelectedRB->isChecked());
}

void TPrintNotesDialog::StoreSettings()
{
    // Stored as 1 for the selected notes, 2 for the selected text and 0 for all, the numbers
    // Prepare reads.
    Settings::Notes.PrintRange = SelectedRB->isChecked() ? 1 : SelTextRB->isChecked() ? 2 : 0;
    Settings::Notes.PrintHeaders = HeadersCB->isChecked();
    Settings::Notes.PrintLeafsOnPages = LeafsOnPagesCB->isChecked();
    // Stored even while the box is disabled, so its state is kept for the next time SelectedRB is
    // used.
    Settings::Notes.PrintAllLeafs = AllLeafsCB->isChecked();
    StoreCommon();
}

void RunPrintNotesDialog(const TPrintSource &Source, qint64 NoteId, const TPrintBuilder &Build)
{
    TPrintNotesDialog dialog(Source.Owner);
    // This dialog takes no field list, so it can open before the note view exists.
    dialog.Prepare(NoteId != 0);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return;
    dialog.StoreSettings();
    TNoteView view(Source.DB, false);
    view.Load(0);
    // Ids stays empty when the selected text is to be printed, and loadPrinted then skips its
    // load.
    TPrintJob job;
    job.DB = Source.DB;
    // The selected text is the open note's to hand over; the builder asks the notes window.
    if (NoteId)
        job.Ids = QString::number(NoteId);
    else if (!dialog.SelTextRB->isChecked())
        job.Ids = printedIds(Source, dialog.AllRB->isChecked());
    job.Organiser = dialog.Organiser();
    job.View = &view;
    loadPrinted(view, job.Ids);
    finishJob(dialog, Build, job, 123);
}

// Contacts.

TPrintContactsDialog::TPrintContactsDialog(QWidget *Owner, TFieldList *ContactFields, TFieldList *GroupFields)
    : TPrintDialogBase(Owner, Settings::Contacts.PrintDate, Settings::Contacts.PrintPageNum),
      FContactFields(ContactFields), FGroupFields(GroupFields)
{
    // The same card holds for both field lists: they are the caller's, and the field buttons
    // change them in place.
    setObjectName(QStringLiteral("PrintContactsDialog"));
    addAllOrSelected(GroupBox3, RangeLayout, AllRB, 1797, SelectedRB, 1752);
    GroupBox5 = NewTextControl<QGroupBox>(this, "GroupBox5", 3808);
    auto *style = new QHBoxLayout(GroupBox5);
    TableRB = NewTextControl<QRadioButton>(GroupBox5, "TableRB", 3814);
    TableRB->setChecked(true);
    CardRB = NewTextControl<QRadioButton>(GroupBox5, "CardRB", 3815);
    FieldNamesCB = NewTextControl<QCheckBox>(GroupBox5, "FieldNamesCB", 3816);
    FieldNamesCB->setChecked(true);
    style->addWidget(TableRB);
    style->addWidget(CardRB);
    style->addWidget(FieldNamesCB);
    style->addStretch();
    // Takes the row the base class keeps free, between the copies and the options.
    AddStyleGroup(GroupBox5);

    auto *rows = new QGridLayout;
    ContactsCB = NewTextControl<QCheckBox>(GroupBox4, "ContactsCB", 124);
    ContactsCB->setChecked(true);
    GroupsCB = NewTextControl<QCheckBox>(GroupBox4, "GroupsCB", 233);
    GroupsCB->setChecked(true);
    ContFieldsBtn = NewTextControl<QPushButton>(GroupBox4, "ContFieldsBtn", 1762);
    GrFieldsBtn = NewTextControl<QPushButton>(GroupBox4, "GrFieldsBtn", 1762);
    rows->addWidget(ContactsCB, 0, 0);
    rows->addWidget(ContFieldsBtn, 0, 1);
    rows->addWidget(GroupsCB, 1, 0);
    rows->addWidget(GrFieldsBtn, 1, 1);
    OptionsLayout->addLayout(rows);
    HideEmptyFieldCB = NewTextControl<QCheckBox>(GroupBox4, "HideEmptyFieldCB", 1759);
    OptionsLayout->addWidget(HideEmptyFieldCB);

    connect(ContactsCB, &QCheckBox::toggled, this, &TPrintContactsDialog::CBClick);
    connect(GroupsCB, &QCheckBox::toggled, this, &TPrintContactsDialog::CBClick);
    connect(FieldNamesCB, &QCheckBox::toggled, this, &TPrintContactsDialog::FieldNamesCBClick);
    connect(ContFieldsBtn, &QPushButton::clicked, this, &TPrintContactsDialog::ContFieldsBtnClick);
    connect(GrFieldsBtn, &QPushButton::clicked, this, &TPrintContactsDialog::GrFieldsBtnClick);
}

void TPrintContactsDialog::Prepare()
{
    FormShow();
    // In this order: a changed field-names box selects the card style.
    CardRB->setChecked(!Settings::Contacts.PrintTable);
    TableRB->setChecked(Settings::Contacts.PrintTable);
    FieldNamesCB->setChecked(Settings::Contacts.PrintFieldNames);
    SelectedRB->setChecked(!Settings::Contacts.PrintAll);
    AllRB->setChecked(Settings::Contacts.PrintAll);
    ContactsCB->setChecked(Settings::Contacts.PrintContacts);
    GroupsCB->setChecked(Settings::Contacts.PrintGroups);
    HideEmptyFieldCB->setChecked(!Settings::Contacts.PrintEmptyFields);
    // The boxes start ticked, so saved values that are also true send no signal. This call sets
    // the buttons in any case, and as it comes after FormShow has translated the controls, the
    // label with the count is written last.
    CBClick();
}

void TPrintContactsDialog::CBClick()
{
    ContFieldsBtn->setEnabled(ContactsCB->isChecked());
    GrFieldsBtn->setEnabled(GroupsCB->isChecked());
    // With both boxes off there is nothing to print, so neither OK nor Preview can be pressed.
    const bool printable = ContactsPrintable(ContactsCB->isChecked(), GroupsCB->isChecked());
    OKBtn->setEnabled(printable);
    PreviewBtn->setEnabled(printable);
    // A negative number means that no counts were handed over and the plain label stays. Otherwise
    // only the ticked kinds are added up: 3 contacts and 2 groups show 5, or 3 once the groups box
    // is off.
    if (FSelectedContacts >= 0)
        SelectedRB->setText(QStringLiteral("%1 (%2)")
                                .arg(LangText(1752))
                                .arg((ContactsCB->isChecked() ? FSelectedContacts : 0) +
                                     (GroupsCB->isChecked() ? FSelectedGroups : 0)));
}

void TPrintContactsDialog::SetSelectionCounts(int Contacts, int Groups)
{
    // Raised to at least 0, because CBClick takes a negative contact count as no count at all.
    FSelectedContacts = std::max(0, Contacts);
    FSelectedGroups = std::max(0, Groups);
    CBClick();
}

void TPrintContactsDialog::FieldNamesCBClick()
{
    // Ticking and unticking both lead to the card style; the radio group clears TableRB by itself.
    CardRB->setChecked(true);
}

void TPrintContactsDialog::ContFieldsBtnClick()
{
    if (FContactFields)
        ChooseFieldsDialog(*FContactFields, this);
}

void TPrintContactsDialog::GrFieldsBtnClick()
{
    if (FGroupFields)
        ChooseFieldsDialog(*FGroupFields, this);
}

void TPrintContactsDialog::StoreSettings()
{
    // Taken from CardRB, the opposite of how Prepare sets it.
    Settings::Contacts.PrintTable = !CardRB->isChecked();
    Settings::Contacts.PrintFieldNames = FieldNamesCB->isChecked();
    Settings::Contacts.PrintAll = AllRB->isChecked();
    Settings::Contacts.PrintContacts = ContactsCB->isChecked();
    Settings::Contacts.PrintGroups = GroupsCB->isChecked();
    Settings::Contacts.PrintEmptyFields = !HideEmptyFieldCB->isChecked();
    StoreCommon();
}

QString LoadContactPrintFields(TDB &DB)
{
    return DB.ReadFieldAsString(QStringLiteral("select ContPrintFields from ParamView"));
}

void StoreContactPrintFields(TDB &DB, const QString &Ids)
{
    // The write has a transaction of its own, so the field choice is saved whether or not printing
    // later succeeds. The statement has no where clause and so sets the column in every row of
    // ParamView.
    DB.StartTransaction(1);
    try {
        TSQL *sql = DB.PrepareWriteSQL(1, QStringLiteral("update ParamView set ContPrintFields=:P0"));
        sql->Params().Vars(0).SetAsString(Ids);
        sql->ExecQuery();
        DB.CommitTransaction(1);
    } catch (...) {
        // Ends the failed transaction instead of leaving it open, then passes the error on to the
        // caller. A failing commit comes here too.
        DB.RollbackTransaction(1);
        throw;
    }
}

void ApplyContactPrintFields(TFieldList &Fields, const QString &Ids)
{
    // No saved list leaves the visibility as it is, rather than hiding every field.
    if (Ids.trimmed().isEmpty())
        return;
    // Parts are compared as text without trimming, so the ids must be written without spaces, as
    // VisibleFieldIds does. With "3,7" the fields 3 and 7 become visible and the others hidden; an
    // id that Fields lacks is ignored.
    const QStringList ids = Ids.split(u',', Qt::SkipEmptyParts);
    for (int i = 0; i < Fields.Count(); ++i) {
        TField *field = Fields.Get(i);
        field->SetVisible(ids.contains(QString::number(field->idField())));
    }
}

QString VisibleFieldIds(const TFieldList &Fields)
{
    // Keeps the order of the list. With no visible field the result is empty, which
    // ApplyContactPrintFields takes as no saved choice.
    QStringList ids;
    for (int i = 0; i < Fields.Count(); ++i)
        if (Fields.Get(i)->Visible())
            ids << QString::number(Fields.Get(i)->idField());
    return ids.join(u',');
}

void RunPrintContactsDialog(const TPrintSource &Source, const TPrintBuilder &Build)
{
    TContactView contacts(Source.DB, false, false);
    TGroupView groups(Source.DB);
    // The groups come first, since the contacts are loaded for the group selected there.
    groups.Load(0);
    contacts.Load(groups.SelectedID());
    // Both extra fields are added before the saved choice is applied; otherwise a saved photo id
    // would find no field to switch on.
    addPrintableField(contacts.Fields(), ContactField::Photo);
    addPrintableField(groups.Fields(), ContactNotesFieldID);
    ApplyContactPrintFields(contacts.Fields(), LoadContactPrintFields(*Source.DB));
    TPrintContactsDialog dialog(Source.Owner, &contacts.Fields(), &groups.Fields());
    // The selection names the contacts and the current row of the groups tree, which may be an
    // account: counted is what the lists would print of it.
    TContactView selectedContacts(Source.DB, false, false);
    // The counting has views of its own, because it loads the selection into them. Using contacts
    // and groups would replace the rows loaded above.
    TGroupView selectedGroups(Source.DB);
    dialog.SetSelectionCounts(printableCount(selectedContacts, Source.Selection),
                              printableCount(selectedGroups, Source.Selection));
    dialog.Prepare();
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return;
    dialog.StoreSettings();
    // Written only after OK or Preview. The field chooser has changed contacts.Fields() in place,
    // so a cancelled dialog drops the change together with the view.
    StoreContactPrintFields(*Source.DB, VisibleFieldIds(contacts.Fields()));
    TPrintJob job;
    job.DB = Source.DB;
    job.Ids = printedIds(Source, dialog.AllRB->isChecked());
    job.Organiser = dialog.Organiser();
    job.Cards = dialog.CardRB->isChecked();
    job.FieldNames = dialog.FieldNamesCB->isChecked();
    // A kind that is not ticked is neither named in the job nor loaded. Contacts and groups share
    // one text of ids, and each view is loaded with the whole of it.
    if (dialog.ContactsCB->isChecked()) {
        job.View = &contacts;
        loadPrinted(contacts, job.Ids);
    }
    if (dialog.GroupsCB->isChecked()) {
        job.GroupView = &groups;
        loadPrinted(groups, job.Ids);
    }
    finishJob(dialog, Build, job, 124);
}

// Today.

TPrintTodayDialog::TPrintTodayDialog(QWidget *Owner)
    : TPrintDialogBase(Owner, Settings::Today.PrintDate, Settings::Today.PrintPageNum)
{
    setObjectName(QStringLiteral("PrintTodayDialog"));
    // Nothing to choose a range of: the copies take the whole row.
    GroupBox3->hide();
    // Hiding the range alone would leave the copies in the right column. They are taken out of the
    // grid and put back at column 0 across both columns; GroupBox3 itself remains a hidden child
    // of the dialog.
    Grid->removeWidget(GroupBox3);
    Grid->removeWidget(GroupBox2);
    Grid->addWidget(GroupBox2, 1, 0, 1, 2);
}

void TPrintTodayDialog::Prepare()
{
    // Today has no settings beyond the date and page-number boxes, which FormShow fills in.
    FormShow();
}

void TPrintTodayDialog::StoreSettings()
{
    StoreCommon();
}

void RunPrintTodayDialog(const TPrintSource &Source, const TPrintBuilder &Build)
{
    TPrintTodayDialog dialog(Source.Owner);
    dialog.Prepare();
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return;
    dialog.StoreSettings();
    TPrintJob job;
    job.DB = Source.DB;
    job.Organiser = dialog.Organiser();
    // Does the work of finishJob in separate steps, because the pages have to be reset after Build
    // has made them and before Finish lays them out. By now CurrentPrinter() is the printer chosen
    // in the dialog.
    TReport report;
    Build(report, job);
    // The Today pages take the printer's paper with 10 mm margins whatever the page setup says.
    ResetPagesToPrinter(report, CurrentPrinter());
    dialog.Finish(report, 803);
}

// Passwords.

TPrintPasswordsDialog::TPrintPasswordsDialog(QWidget *Owner, TFieldList *Fields)
    : TPrintDialogBase(Owner, Settings::Passwords.PrintDate, Settings::Passwords.PrintPageNum),
      FFields(Fields)
{
    setObjectName(QStringLiteral("PrintPasswordsDialog"));
    addAllOrSelected(GroupBox3, RangeLayout, AllRB, 1798, SelectedRB, 1752);
    // Decides whether the group view becomes part of the job.
    GroupsCB = NewTextControl<QCheckBox>(GroupBox4, "GroupsCB", 1771);
    GroupsCB->setChecked(true);
    FieldsBtn = NewTextControl<QPushButton>(GroupBox4, "FieldsBtn", 1762);
    HideEmptyFieldCB = NewTextControl<QCheckBox>(GroupBox4, "HideEmptyFieldCB", 1759);
    OptionsLayout->addWidget(GroupsCB);
    OptionsLayout->addWidget(FieldsBtn);
    OptionsLayout->addWidget(HideEmptyFieldCB);
    connect(FieldsBtn, &QPushButton::clicked, this, &TPrintPasswordsDialog::FieldsBtnClick);
}

void TPrintPasswordsDialog::Prepare()
{
    FormShow();
    // Works for either saved value because checking one button clears the other.
    SelectedRB->setChecked(!Settings::Passwords.PrintAll);
    AllRB->setChecked(Settings::Passwords.PrintAll);
    GroupsCB->setChecked(Settings::Passwords.PrintGroups);
    HideEmptyFieldCB->setChecked(!Settings::Passwords.PrintEmptyFields);
}

void TPrintPasswordsDialog::FieldsBtnClick()
{
    if (FFields)
        ChooseFieldsDialog(*FFields, this);
}

void TPrintPasswordsDialog::StoreSettings()
{
    Settings::Passwords.PrintAll = AllRB->isChecked();
    Settings::Passwords.PrintGroups = GroupsCB->isChecked();
    Settings::Passwords.PrintEmptyFields = !HideEmptyFieldCB->isChecked();
    StoreCommon();
}

void RunPrintPasswordsDialog(const TPrintSource &Source, const TPrintBuilder &Build)
{
    TPassEntryView entries(Source.DB);
    TPassGroupView groups(Source.DB);
    // Loaded before the entries, which are read for the selected group.
    groups.Load(0);
    entries.Load(groups.SelectedID());
    // Only the entries' fields can be chosen here; the groups have no field button.
    TPrintPasswordsDialog dialog(Source.Owner, &entries.Fields());
    dialog.Prepare();
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return;
    dialog.StoreSettings();
    TPrintJob job;
    job.DB = Source.DB;
    // From here on the ids decide what the views hold, not the group loaded at the start.
    job.Ids = printedIds(Source, dialog.AllRB->isChecked());
    job.Organiser = dialog.Organiser();
    job.View = &entries;
    loadPrinted(entries, job.Ids);
    // Without the tick the groups are left out of the job. With it they are loaded from the same
    // ids as the entries.
    if (dialog.GroupsCB->isChecked()) {
        job.GroupView = &groups;
        loadPrinted(groups, job.Ids);
    }
    finishJob(dialog, Build, job, 128);
}
