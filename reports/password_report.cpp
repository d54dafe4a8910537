// The passwords report: a table of password entries, grouped by password group when the user asks
// for it, with the data sets Passwords, PassGroups and PassFields behind it. The report prints the
// stored values as they are, passwords included: that is what the user printed them for.

#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/views/contact_views.h"
#include "items/views/tree_views.h"
#include "reports/calendar_report.h"
#include "reports/engine/report.h"
#include "reports/layout_tags.h"
#include "reports/page_setup.h"
#include "reports/report_cells.h"
#include "reports/report_services.h"
#include "reports/reports_dm.h"
#include "ui/richtext/document/html_import.h"

#include <QSet>

namespace {

// The two icon columns of the entry list have no place in a printed table.
bool passIconColumn(qint32 id)
{
    return id == 891 || id == 892;
}

// Grouping needs both a group view and the setting. If either is missing, the rows come out as one
// flat list.
bool passGrouped(const TReportsDM &dm)
{
    return dm.FPassGroupView && Settings::Passwords.PrintGroups;
}

} // namespace

// Installs the callbacks through which the report engine reads the three data sets. They capture
// this and look at the views when called, not here, so BuildPasswordsReport can set other views
// for a later printout.
void TReportsDM::SetUpPasswordDataSets()
{
    PassGroups.OnGetValue = [this](const QString &) -> QVariant {
        // Row 0 is the heading for entries without a group, so group i of the view sits at row i +
        // 1: row 3 reads Groups().Get(2).
        const int row = PassGroups.RecNo();
        if (row == 0)
            return LangText(6801);
        if (!FPassGroupView || row - 1 >= FPassGroupView->Groups().Count())
            return {};
        return FPassGroupView->Groups().Get(row - 1)->Subject();
    };
    Passwords.OnFirst = [this] { PasswordsFirst(); };
    // Records count from 0. With three entries the rows are 0, 1 and 2 and the end is reached at
    // 3; a group without entries ends at once.
    Passwords.OnCheckEOF = [this] { return Passwords.RecNo() >= int(FPassEntries.size()); };
    Passwords.OnGetValue = [this](const QString &name) { return PasswordsGetValue(name); };
    // One record is enough here, because the captions are read from it by field ID and not row by
    // row.
    PassFields.RangeEndCount = 1;
    PassFields.OnGetValue = [this](const QString &name) -> QVariant {
        bool number = false;
        const int id = name.toInt(&number);
        if (!number || !FPassEntryView)
            return {};
        const TField *field = FPassEntryView->Fields().FindField(id);
        return field ? QVariant(field->Name()) : QVariant();
    };
}

// Rebuilds FPassEntries for the current PassGroups row whenever the engine rewinds the detail
// rows. The vector holds the view's own pointers, not copies, in the order of the view.
void TReportsDM::PasswordsFirst()
{
    FPassEntries.clear();
    if (!FPassEntryView)
        return;
    TPassEntryList &entries = FPassEntryView->PassEntries();
    if (passGrouped(*this)) {
        const int row = PassGroups.RecNo();
        if (row == 0) {
            // This test reads GroupNames, which is why BuildPasswordsReport calls LoadGroupNames
            // before a grouped report is made.
            for (int i = 0; i < entries.Count(); ++i)
                if (entries.Get(i)->GroupNames().isEmpty())
                    FPassEntries.push_back(entries.Get(i));
            return;
        }
        if (row - 1 >= FPassGroupView->Groups().Count())
            return;
        const QStringList &members = FPassGroupView->Groups().Get(row - 1)->PassEntries();
        // The group lists its members as ID texts, hence the conversion below. Looping over the
        // entries keeps their order and prints an ID listed twice once, while an entry that
        // belongs to two groups appears under both.
        const QSet<QString> ids(members.begin(), members.end());
        for (int i = 0; i < entries.Count(); ++i)
            if (ids.contains(QString::number(entries.Get(i)->idItem())))
                FPassEntries.push_back(entries.Get(i));
        return;
    }
    for (int i = 0; i < entries.Count(); ++i)
        FPassEntries.push_back(entries.Get(i));
}

// Names are either FormattedNotes or a field ID written as a number; another name, or a row
// outside the list, gives an empty value.
QVariant TReportsDM::PasswordsGetValue(const QString &VarName)
{
    const int row = Passwords.RecNo();
    if (row < 0 || row >= int(FPassEntries.size()))
        return {};
    TPassEntry *entry = FPassEntries[size_t(row)];
    if (VarName.compare(QLatin1String("FormattedNotes"), Qt::CaseInsensitive) == 0) {
        QByteArray rtf;
        // ReportFontName was set while the columns were built, so the rich text matches the font
        // of the captions.
        ConvertHtmlFragmentToRtf(StripTagTextLinks(entry->NotesHTML()), rtf, ReportFontName, 9);
        return rtf;
    }
    bool number = false;
    const int id = VarName.toInt(&number);
    if (!number)
        return {};
    if (id == PassNotesFieldID)
        return StripTagTextLinks(entry->NotesHTML());
    return entry->GetFieldByID(id);
}

// Lays out the bands and fills in the data set ranges. The two views are kept as plain pointers
// and read again by the callbacks while pages are made, so they must outlive the preparation.
void TReportsDM::BuildPasswordsReport(TReport &Report, TPassEntryView *EntryView, TPassGroupView *GroupView,
                                      quint8 Organiser)
{
    // This has to come before the columns are collected below, since that loop goes by Visible().
    if (EntryView && !Settings::Passwords.PrintEmptyFields)
        EntryView->HideEmptyFields();
    FPassEntryView = EntryView;
    FPassGroupView = GroupView;
    // Drops pointers into the entries of an earlier printout.
    FPassEntries.clear();
    // The events of an earlier printout may be gone: this one prints none.
    FTaskView = nullptr;
    PrepareReport(Report);
    RegisterTasksScript(Report, *this);

    TReportPage *page = Report.AddPage();
    ApplyPageSettings(*page, Organiser);
    const bool organiser = Organiser == 1 || Organiser == 2;
    if (organiser)
        AddOrganiserPageHeader(*page);

    // The master band exists without grouping too: it then has one record and no title memo, and
    // serves to run the detail rows once.
    TReportBand *groups = page->AddBand(TBandKind::MasterData);
    groups->DataSet = &PassGroups;
    if (EntryView && passGrouped(*this)) {
        // One more than the groups, for the row of ungrouped entries: four groups give five
        // records.
        PassGroups.RangeEndCount = GroupView->Groups().Count() + 1;
        EntryView->PassEntries().LoadGroupNames();
        groups->Height = 24;
        auto *title = groups->Add<TMemoView>();
        title->Name = Report.UniqueName(QStringLiteral("Memo"));
        title->Height = 24;
        title->TagStr = QStringLiteral("W=100%");
        title->Events.OnAfterData = QStringLiteral("OnAfterData");
        title->Font.setPointSize(12);
        title->Font.setBold(true);
        title->DataSet = &PassGroups;
        title->DataField = QStringLiteral("Title");
    } else {
        PassGroups.RangeEndCount = 1;
    }

    TReportBand *header = page->AddBand(TBandKind::Header);
    header->Height = 20;
    header->Stretched = true;
    header->ReprintOnNewPage = true;
    TReportBand *rows = page->AddBand(TBandKind::DetailData);
    rows->DataSet = &Passwords;
    rows->Height = 18;
    rows->Stretched = true;
    rows->HeaderBand = header;
    groups->Details = {rows};

    std::vector<qint32> columns;
    if (EntryView)
        for (int i = 0; i < EntryView->Fields().Count(); ++i) {
            const TField *field = EntryView->Fields().Get(i);
            if (field->Visible() && !passIconColumn(field->idField()))
                columns.push_back(field->idField());
        }
    int position = 0, percent = 0;
    for (const qint32 id : columns) {
        // Caption and cell share one layout tag, which keeps the heading above its column.
        QString tag;
        MakeLayoutTag(tag, position, percent, 0, 0, int(columns.size()));
        const QString field = QString::number(id);
        TMemoView *caption = AddCaptionMemo(*header, 0, tag, field);
        // The same ID text is used against two data sets: PassFields answers with the field's
        // name, Passwords with the entry's value.
        caption->DataSet = &PassFields;
        caption->Font.setBold(true);
        ReportFontName = caption->Font.family();
        // Notes are HTML, so they go through FormattedNotes into a rich text cell; other fields
        // print as plain memos. Both stretch with their text.
        if (id == PassNotesFieldID)
            AddCellRichText(*rows, 0, tag, QStringLiteral("FormattedNotes"), QString(), 2)->StretchToText =
                true;
        else
            AddCellMemo(*rows, 0, tag, field)->StretchToText = true;
    }

    TReportBand *footer = page->AddBand(TBandKind::Footer);
    footer->Height = 40;
    rows->FooterBand = footer;
    if (organiser)
        AddOrganiserPageFooter(*page);
    AddPageNumberAndDate(Report, organiser, Settings::Passwords.PrintDate, Settings::Passwords.PrintPageNum);
}
