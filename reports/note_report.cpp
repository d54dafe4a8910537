// The notes report: every note with its title and tags and its pages, each page as rich text;
// with the Notes and NoteTabs data sets it reads.

#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/views/tree_views.h"
#include "reports/engine/report.h"
#include "reports/engine/report_engine.h"
#include "reports/page_setup.h"
#include "reports/report_cells.h"
#include "reports/report_checkboxes.h"
#include "reports/reports_dm.h"
#include "reports/todo_report.h"
#include "ui/richtext/document/html_import.h"

#include <QTextDocument>

namespace {

// Null for a missing list or an index outside it, so the data set callbacks below can answer with
// an empty value.
TNote *noteAt(TNoteList *notes, int index)
{
    return notes && index >= 0 && index < notes->Count() ? static_cast<TNote *>(notes->Get(index)) : nullptr;
}

} // namespace

// The callbacks look up FNotes and the record numbers each time they run, so they follow whichever
// notes BuildNotesReport set last. Field names are compared without regard to case, and an unknown
// name gives an empty value.
void TReportsDM::InitNoteDataSets()
{
    Notes.OnGetValue = [this](const QString &name) -> QVariant {
        TNote *note = noteAt(FNotes, Notes.RecNo());
        if (!note)
            return {};
        if (name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            return note->Title();
        // Blank tags give an empty text, so that the label does not print alone.
        if (name.compare(QLatin1String("Tags"), Qt::CaseInsensitive) == 0)
            return note->Tags().trimmed().isEmpty() ? QString()
                                                    : LangText(225) + QStringLiteral(": ") + note->Tags();
        return {};
    };
    // NoteTabs has no fixed length: its end depends on the note Notes stands on. For a note with 3
    // pages, records 0 to 2 are read and record 3 is the end; without a note it ends at once.
    NoteTabs.OnCheckEOF = [this] {
        TNote *note = noteAt(FNotes, Notes.RecNo());
        return !note || NoteTabs.RecNo() >= note->Tabs().Count();
    };
    NoteTabs.OnGetValue = [this](const QString &name) -> QVariant {
        TNote *note = noteAt(FNotes, Notes.RecNo());
        if (!note || NoteTabs.RecNo() >= note->Tabs().Count())
            return {};
        auto *page = static_cast<TNoteTab *>(note->Tabs().Get(NoteTabs.RecNo()));
        if (name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            return page->Name();
        if (name.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0)
            return page->Text();
        if (name.compare(QLatin1String("FormatedText"), Qt::CaseInsensitive) != 0)
            return {};
        // Fewer than two bytes count as no formatted text, and the page's plain text is converted
        // instead.
        if (page->FormatedText().size() >= 2)
            return page->FormatedText();
        // A plain-text page goes through the rich text as its Unicode text: a single-byte code
        // page would lose every character outside it.
        QString html = page->Text().toHtmlEscaped();
        // Escaping comes first, or it would turn the inserted breaks into visible text. "\r\n" is
        // replaced before "\n", since the other order would leave a stray "\r" in front of each
        // break.
        html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
            .replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        QByteArray rtf;
        ConvertHtmlFragmentToRtf(html, rtf, QString(), 0);
        return rtf;
    };
}

// Lays out a master band per note and, through its Details, a detail band per page of that note.
// It only builds the report; the data is read when an engine prepares it. FNotes then points at
// the view's notes, so they must live until the preparing ends.
void TReportsDM::BuildNotesReport(TReport &Report, TNoteView *View, bool PrintHeaders, bool PagesOnNewSheets,
                                  bool OrgLayout, bool QuickPrint)
{
    if (!View)
        return;
    FNotes = &View->Notes();
    // The events of an earlier printout may be gone: this one prints none.
    FTaskView = nullptr;
    PrepareReport(Report);
    RegisterToDosScript(Report, *this);
    // The page's rich text is placed by its tag, and its check boxes made printable.
    Report.SetCallback(QStringLiteral("RichViewOnAfterData"), [this](TReportCallbackArgs &Args) {
        // The rich view names this callback in place of "OnAfterData", so the shared placement has
        // to be called from here or the tag would have no effect.
        if (const TReportCallback *place = Args.Engine->Report().FindCallback(QStringLiteral("OnAfterData")))
            (*place)(Args);
        if (auto *rich = dynamic_cast<TRichTextView *>(Args.Object); rich && rich->PrintDocument)
            PrepareCheckBoxes(*rich->PrintDocument);
    });
    // Set on each build, as the number of notes differs between views.
    Notes.RangeEndCount = FNotes->Count();

    TReportPage *page = Report.AddPage();
    ApplyPageSettings(*page, 0);
    // Read after ApplyPageSettings, because the printable width follows from the paper and margins
    // set there.
    const double width = page->PrintableWidth();
    // QuickPrint overrides the other choices: titles are on and new sheets are off, whatever the
    // caller passed.
    const bool headers = PrintHeaders || QuickPrint;
    const bool newSheets = PagesOnNewSheets && !QuickPrint;

    TReportBand *noteBand = page->AddBand(TBandKind::MasterData);
    noteBand->DataSet = &Notes;
    noteBand->Height = 40;
    noteBand->Stretched = true;
    // Every note page on a sheet of its own: the first page of a note too, with its title.
    noteBand->StartNewPage = newSheets;
    const auto memo = [&Report, width](TReportBand &band, double top, double height, int size, bool bold) {
        auto *m = band.Add<TMemoView>();
        m->Name = Report.UniqueName(QStringLiteral("Memo"));
        m->Top = top;
        m->Width = width;
        m->Height = height;
        m->Font.setPointSize(size);
        m->Font.setBold(bold);
        m->StretchToText = true;
        return m;
    };
    if (headers) {
        TMemoView *name = memo(*noteBand, 0, 20, 12, true);
        name->DataSet = &Notes;
        name->DataField = QStringLiteral("Name");
    }
    // The tags start at 20, right under the title's 0 to 20, and end at 38, inside the band's 40.
    // The title is there because QuickPrint also turns headers on.
    if (QuickPrint) {
        TMemoView *tags = memo(*noteBand, 20, 18, 10, false);
        tags->DataSet = &Notes;
        tags->DataField = QStringLiteral("Tags");
    }
    // The band stays even when it has nothing to show: it steps through Notes and carries the page
    // band.
    if (!headers && !QuickPrint)
        noteBand->Height = 0;

    TReportBand *pageBand = page->AddBand(TBandKind::DetailData);
    pageBand->DataSet = &NoteTabs;
    // Lets a note page longer than the rest of the sheet continue on the next one.
    pageBand->AllowSplit = true;
    pageBand->Height = 60;
    pageBand->Stretched = true;
    pageBand->StartNewPage = newSheets;
    // Ties the pages to their note: the detail rows run for each master row, while Notes stands on
    // the note that NoteTabs reads from.
    noteBand->Details.push_back(pageBand);
    // An expression inside a text instead of a DataField, so that the colon can follow the name.
    if (headers)
        memo(*pageBand, 0, 20, 10, true)->Text = QStringLiteral("[NoteTabs.\"Name\"]:");
    auto *rich = pageBand->Add<TRichTextView>();
    rich->Name = Report.UniqueName(QStringLiteral("Rich"));
    // Starts below the page name's 0 to 20, or at the top of the band when no name is printed.
    rich->Top = headers ? 20 : 0;
    rich->Width = width;
    rich->Height = 20;
    // When the callback runs, this replaces the width set above with the full printable width of
    // the page being made.
    rich->TagStr = QStringLiteral("W=100%");
    rich->DataSet = &NoteTabs;
    rich->DataField = QStringLiteral("FormatedText");
    rich->StretchToText = true;
    rich->GapY = 8;
    rich->Events.OnAfterData = QStringLiteral("RichViewOnAfterData");

    TReportBand *footer = page->AddBand(TBandKind::Footer);
    footer->Height = 20;
    noteBand->FooterBand = footer;
    // A quick print has page numbers and no date regardless of the settings; otherwise the two
    // settings decide.
    AddPageNumberAndDate(Report, OrgLayout, Settings::Notes.PrintDate && !QuickPrint,
                         Settings::Notes.PrintPageNum || QuickPrint);
}
