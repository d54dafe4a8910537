// The calendar's list printout: one row per event, one column per visible column of the list
// view, the captions repeated on every page; and the callbacks its cells name.

#include "app/core/colors.h"
#include "app/widgets/colors.h"
#include "app/start/settings.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "reports/calendar_report.h"
#include "reports/engine/report.h"
#include "reports/engine/report_engine.h"
#include "reports/layout_tags.h"
#include "reports/page_setup.h"
#include "reports/report_cells.h"
#include "reports/reports_dm.h"

#include <cmath>

namespace {

// Default widths by event field id 202 to 219; 0 shares what the fixed columns leave.
const int kListColumnWidths[] = {16, 18, 156, 156, 0, 40, 0, 16, 16, 0, 122, 122, 122, 122, 18, 16, 0, 80};

// Columns that print an icon in place of text, found by event field id in BuildEventListReport.
// Both strings are bracketed expressions, one for the caption and one for the row's cell. The
// column's width still comes from kListColumnWidths, so an id added here needs a non-zero entry
// there to stay a fixed column.
const struct
{
    int field;
    const char *caption;
    const char *cell;
} kListPictureColumns[] = {
    {202, "[Captions.\"Priority.Img\"]", "[Tasks.\"Priority.Img\"]"},
    {209, "[Captions.\"Attachments.Img\"]", "[Tasks.\"Attachments.Img\"]"},
    {210, "[Captions.\"Private.Img\"]", "[Tasks.\"Private.Img\"]"},
    {216, "[Captions.\"Reminder.Img\"]", "[Tasks.\"Reminder.Img\"]"},
    {217, "[Captions.\"Repeating.Img\"]", "[Tasks.\"Repeating.Img\"]"},
};

// Turns a colour value from the data set into a Qt colour. A null or invalid variant converts to 0
// and so gives the colour for TColor 0, not a missing colour.
QColor listColor(const QVariant &value)
{
    return ToQColor(TColor(value.toUInt()));
}

// Works out an object's layout tag against the engine's page size while printing. Tags hold shares
// of the page, so they can't be resolved when the report is built.
void listApplyTag(TReportCallbackArgs &args)
{
    if (args.Object)
        ApplyLayoutTag(*args.Object, args.Object->TagStr, args.Engine->PageWidth(),
                       args.Engine->PageHeight());
}

// Adds the colour square of a category: 12 wide with 3 free on each side, which fills an 18 wide
// column and an 18 high row (3 + 12 + 3). The tag gives its place across the page, and
// CategoryOnAfterData gives its colour for each row.
TShapeView *listSquare(TReportBand &band, const QString &tag)
{
    auto *square = band.Add<TShapeView>();
    square->Name = band.Page->Report->UniqueName(QStringLiteral("Shape"));
    square->Left = 3;
    square->Top = 3;
    square->Width = 12;
    square->Height = 12;
    square->TagStr = tag;
    square->Events.OnAfterData = QStringLiteral("CategoryOnAfterData");
    return square;
}

} // namespace

// Gives the unscaled width of a column. Zero marks a flexible column, and ids outside 202 to 219
// count as flexible too.
int EventColumnDefaultWidth(int FieldId)
{
    // The category column depends on a setting and doesn't use its entry in the table: 72 when the
    // name is printed, 18 when a colour square is.
    if (FieldId == 203)
        return Settings::Tasks.DisplCat == 0 ? 72 : 18;
    return FieldId >= 202 && FieldId <= 219 ? kListColumnWidths[FieldId - 202] : 0;
}

int EventColumnWidth(int FieldId, double Scale)
{
    return int(std::lround(EventColumnDefaultWidth(FieldId) * Scale));
}

// Splits the printable width between fixed and flexible columns. Fixed columns keep their default
// width unless they would leave the flexible ones less than a tenth of the page each; then all
// fixed widths shrink by one common factor.
TEventListColumns EventListColumns(const std::vector<int> &FieldIds, double PrintableWidth)
{
    TEventListColumns out;
    out.PrintableWidth = PrintableWidth;
    for (const int id : FieldIds) {
        // Field 299 gets no column of its own. BuildEventListReport prints it inside the Subject
        // cell.
        if (id == 299)
            continue;
        out.Fields.push_back(id);
        const int width = EventColumnDefaultWidth(id);
        out.Fixed += width;
        if (width == 0)
            ++out.Flexible;
    }
    // For example, fields 204, 205, 206, 212, 213 and 214 on a width of 700 give Fixed 678 and one
    // flexible column, which reserves 70. As 748 exceeds 700, Scale becomes 630 / 678, about
    // 0.929, and Fixed becomes 630.
    const double flexible = out.Flexible * PrintableWidth / 10;
    if (out.Fixed > 0 && out.Fixed + flexible > PrintableWidth) {
        out.Scale = (PrintableWidth - flexible) / out.Fixed;
        out.Fixed = int(std::lround(out.Fixed * out.Scale));
    }
    // Each width is rounded by itself, so their sum can differ slightly from Fixed. In the example
    // above 156 becomes 145 and 122 becomes 113, which adds up to 629 against 630.
    for (const int id : out.Fields)
        out.Widths.push_back(EventColumnWidth(id, out.Scale));
    return out;
}

// Registers the callbacks under the names that the cells carry in their Events. The link is by
// string alone, so a name has to change in both places.
void RegisterTasksScript(TReport &Report, TReportsDM &DM)
{
    RegisterLayoutCallbacks(Report);
    // The callbacks run while the report prints, after this function has returned, and read the
    // current record through this pointer. DM therefore has to outlive the printing of Report.
    TUserDataSet *tasks = &DM.Tasks;
    Report.SetCallback(QStringLiteral("HeaderOnAfterCalcHeight"), [](TReportCallbackArgs &args) {
        if (!args.Band)
            return;
        // Caption pictures take on the header's calculated height, so they are as tall as the band
        // when a caption has made it grow.
        for (const auto &object : args.Band->Objects())
            if (object->Kind == TObjectKind::Picture)
                object->Height = args.Band->Height;
    });
    Report.SetCallback(QStringLiteral("CategoryOnAfterData"), [tasks](TReportCallbackArgs &args) {
        const QVariant color = tasks->GetValue(QStringLiteral("Category.Color"));
        args.Object->Color = listColor(color);
        // The colour clWindow stands for a category without a colour, and its square is given no
        // width.
        if (TColor(color.toUInt()) == clWindow)
            args.Object->Width = 0;
        listApplyTag(args);
    });
    Report.SetCallback(QStringLiteral("SubjectOnAfterData2"), [tasks](TReportCallbackArgs &args) {
        listApplyTag(args);
        if (auto *memo = dynamic_cast<TMemoView *>(args.Object)) {
            memo->PrintText = tasks->GetValue(QStringLiteral("Subject")).toString();
            // Most subjects carry no markup: those print as plain lines, without a document each.
            memo->HtmlTags =
                memo->PrintText.contains(QLatin1Char('<')) || memo->PrintText.contains(QLatin1Char('&'));
        }
    });
    // Joins subject and notes: "A" and "B" print as "A<br><i>B</i>". If either is empty, the plain
    // concatenation leaves just the other, without a stray line break or empty italics.
    Report.SetCallback(QStringLiteral("SubjectOnAfterData"), [tasks](TReportCallbackArgs &args) {
        listApplyTag(args);
        auto *memo = dynamic_cast<TMemoView *>(args.Object);
        if (!memo)
            return;
        const QString subject = tasks->GetValue(QStringLiteral("Subject")).toString();
        const QString text = tasks->GetValue(QStringLiteral("Text")).toString();
        memo->PrintText = !subject.isEmpty() && !text.isEmpty()
                              ? subject + QStringLiteral("<br><i>") + text + QStringLiteral("</i>")
                              : subject + text;
    });
    // Builds the two picture callbacks, which differ only in whether the record's background
    // colour is applied. The tag is applied first because the inset is relative to the place it
    // gives: the left edge moves in by one and the right edge stays.
    const auto picture = [tasks](bool background) {
        return [tasks, background](TReportCallbackArgs &args) {
            listApplyTag(args);
            args.Object->Left += 1;
            args.Object->Width -= 1;
            if (background)
                args.Object->Color = listColor(tasks->GetValue(QStringLiteral("BackgroundColor")));
        };
    };
    Report.SetCallback(QStringLiteral("PictureOnAfterData"), picture(true));
    Report.SetCallback(QStringLiteral("TablePictureOnAfterData"), picture(false));
    Report.SetCallback(QStringLiteral("BackgroundOnAfterData"), [tasks](TReportCallbackArgs &args) {
        if (args.Object->Kind == TObjectKind::Shape)
            args.Object->Color = listColor(tasks->GetValue(QStringLiteral("BackgroundColor")));
        listApplyTag(args);
    });
}

// Builds the whole list in two passes: the visible fields are gathered first, as the widths and
// tags depend on the totals, then each column adds its caption to the header band and its cell to
// the data band.
void TReportsDM::BuildEventListReport(TReport &Report, TTaskView *View, quint8 Organiser)
{
    PrepareReport(Report);
    RegisterTasksScript(Report, *this);
    // Without a view the report has no rows, and the column list below stays empty as well.
    Tasks.RangeEndCount = View ? View->Tasks().Count() : 0;
    TReportPage *page = Report.AddPage();
    ApplyPageSettings(*page, Organiser);
    const bool organiser = Organiser == 1 || Organiser == 2;
    if (organiser)
        AddOrganiserPageHeader(*page);

    TReportBand *header = page->AddBand(TBandKind::Header);
    header->Height = 20;
    header->ReprintOnNewPage = true;
    header->Events.OnAfterCalcHeight = QStringLiteral("HeaderOnAfterCalcHeight");
    TReportBand *data = page->AddBand(TBandKind::MasterData);
    data->DataSet = &Tasks;
    data->HeaderBand = header;
    data->Height = 18;
    data->Stretched = true;

    std::vector<int> ids;
    bool notesShown = false;
    if (View)
        for (int i = 0; i < View->Fields().Count(); ++i) {
            const TField *field = View->Fields().Get(i);
            if (!field->Visible())
                continue;
            ids.push_back(field->idField());
            // Noted over all the fields before any cell is made, so the Subject cell knows about
            // the notes even if field 299 comes after it.
            notesShown = notesShown || field->idField() == 299;
        }
    const TEventListColumns columns = EventListColumns(ids, page->PrintableWidth());
    const bool categoryText = Settings::Tasks.DisplCat == 0;

    int position = 0, percent = 0;
    for (size_t c = 0; c < columns.Fields.size(); ++c) {
        const int id = columns.Fields[c];
        const int width = columns.Widths[c];
        QString tag;
        // Position and percent run on from column to column, and this call is the only place in
        // the loop that can advance them. It must therefore run once for each column, before the
        // branches that read position.
        MakeLayoutTag(tag, position, percent, width, columns.Fixed, columns.Flexible);
        const auto picture = std::find_if(std::begin(kListPictureColumns), std::end(kListPictureColumns),
                                          [id](const auto &p) { return p.field == id; });
        if (picture != std::end(kListPictureColumns)) {
            AddCaptionPicture(*header, width, tag, QString::fromLatin1(picture->caption));
            AddCellPicture(*data, width, tag, QString::fromLatin1(picture->cell));
        } else if (id == 203 && categoryText) {
            AddCaptionMemo(*header, width, tag, QStringLiteral("Category"));
            AddCellMemo(*data, width, tag, QStringLiteral("Category.Name"));
        } else if (id == 203) {
            AddCaptionPicture(*header, width, tag, QStringLiteral("[Captions.\"Category.Img\"]"));
            // The empty memo fills the cell, and the square lies over it. Position is already past
            // this column here, so its offset counts back from the column's right edge: 18 - 15
            // leaves 3 on the left.
            AddCellMemo(*data, width, tag, QString());
            listSquare(*data, QStringLiteral("L=") + PositionToText(position - 15, percent));
        } else if (id == 206) {
            ReportFontName = AddCaptionMemo(*header, width, tag, QStringLiteral("Subject"))->Font.family();
            // Two objects share the same width and tag: this empty one stands for the cell, and
            // the one after it carries the text without a frame of its own.
            AddCellMemo(*data, width, tag, QString());
            if (!notesShown) {
                TMemoView *subject =
                    AddCellMemo(*data, width, tag, QString(), QStringLiteral("SubjectOnAfterData2"));
                subject->Frame.Sides = fsNone;
                // Just a starting value: SubjectOnAfterData2 decides it again for each record.
                subject->HtmlTags = true;
            } else {
                AddCellRichText(*data, width, tag, QStringLiteral("FormattedSubjectAndNotes"),
                                QStringLiteral("OnAfterData"), 2)
                    ->Frame.Sides = fsNone;
            }
        } else if (id == 207) {
            AddCaptionMemo(*header, width, tag, QStringLiteral("Completion"));
            AddCellMemo(*data, width, tag, QStringLiteral("Completion"))->Alignment =
                Qt::AlignRight | Qt::AlignTop;
        } else if (id == 219) {
            AddCaptionMemo(*header, width, tag, QStringLiteral("Calendar"));
            TMemoView *cell = AddCellMemo(*data, width, tag, QStringLiteral("Calendar"));
            if (categoryText) {
                // The cell gives up its field because a separate, narrower memo prints the name to
                // the right of the colour square. With the field left in place the name would
                // print twice.
                cell->DataSet = nullptr;
                cell->DataField.clear();
                listSquare(*data, QStringLiteral("R=") + PositionToText(position - 65, percent));
                TMemoView *name = AddCellMemo(*data, width - 15,
                                              QStringLiteral("L=") + PositionToText(position - 67, percent),
                                              QStringLiteral("Calendar"));
                name->Frame.Sides = fsTop | fsBottom;
            }
        } else {
            // The remaining fields use one name as both the caption's key and the cell's data
            // field.
            const QString field = TaskReportFieldName(id);
            AddCaptionMemo(*header, width, tag, field);
            AddCellMemo(*data, width, tag, field);
        }
    }
    // Long date texts wrap: each text cell grows with its lines and the row with its tallest cell.
    for (const auto &object : data->Objects())
        if (object->Kind == TObjectKind::Memo || object->Kind == TObjectKind::RichText)
            object->StretchToText = true;
    if (organiser)
        AddOrganiserPageFooter(*page);
}
